// Bank working days: Easter, the next working day after a given day, and
// the collection date of a direct debit file.
#include "bankdays.h"

#include <gtest/gtest.h>

namespace {

// Checks the calendar behind a direct debit's collection date with tables of days and expected
// results. The rules build on one another: Easter Sunday fixes Good Friday and Easter Monday,
// these decide the next working day together with weekends and fixed holidays, and the second
// working day is the earliest collection date. The last table asks for a certain collection date
// and expects it to be kept, moved with a note or refused with an error. Today is passed in, so
// the results do not depend on the day the tests run.
struct EasterCase {
    const char *name;
    int year;
    QDate easter;
};
class Easter : public testing::TestWithParam<EasterCase> {};
TEST_P(Easter, IsTheKnownSunday)
{
    EXPECT_EQ(sepa::easterSunday(GetParam().year), GetParam().easter);
}
// Besides ordinary years the table holds both ends of the range in which Easter can fall, 22 March
// and 25 April.
INSTANTIATE_TEST_SUITE_P(BankDays, Easter, testing::Values(
    EasterCase{"y2000", 2000, QDate(2000, 4, 23)},
    EasterCase{"y2019", 2019, QDate(2019, 4, 21)},
    EasterCase{"y2024", 2024, QDate(2024, 3, 31)},
    EasterCase{"y2025", 2025, QDate(2025, 4, 20)},
    EasterCase{"y2026", 2026, QDate(2026, 4, 5)},
    EasterCase{"y2027", 2027, QDate(2027, 3, 28)},
    EasterCase{"latestPossible2038", 2038, QDate(2038, 4, 25)},
    EasterCase{"earliestPossible2285", 2285, QDate(2285, 3, 22)}),
    [](const auto &info) { return std::string(info.param.name); });

struct NextCase {
    const char *name;
    QDate today;
    QDate next;
};
class NextWorkingDay : public testing::TestWithParam<NextCase> {};
TEST_P(NextWorkingDay, SkipsWeekendsAndHolidays)
{
    // The result lies after the given day even when that day is a working day itself: a Wednesday
    // gives Thursday.
    EXPECT_EQ(sepa::nextBankWorkingDay(GetParam().today), GetParam().next);
}
// The holidays covered are 1 January, Good Friday, Easter Monday, 1 May and 25 and 26 December;
// Ascension Day and 3 October count as working days although they are public holidays in Germany.
// From Thursday 24 December 2026 the search passes Friday 25, Saturday 26 and Sunday 27 and ends
// on Monday 28.
INSTANTIATE_TEST_SUITE_P(BankDays, NextWorkingDay, testing::Values(
    NextCase{"wednesdayGivesThursday", QDate(2026, 12, 16), QDate(2026, 12, 17)},
    NextCase{"fridayGivesMonday", QDate(2026, 12, 18), QDate(2026, 12, 21)},
    NextCase{"saturdayGivesMonday", QDate(2026, 12, 19), QDate(2026, 12, 21)},
    NextCase{"sundayGivesMonday", QDate(2026, 12, 20), QDate(2026, 12, 21)},
    NextCase{"christmasEveToMondayAfter", QDate(2026, 12, 24), QDate(2026, 12, 28)},
    NextCase{"secondChristmasDayOnMonday", QDate(2022, 12, 23), QDate(2022, 12, 27)},
    NextCase{"newYearOnFriday", QDate(2026, 12, 31), QDate(2027, 1, 4)},
    NextCase{"newYearOnWednesday", QDate(2024, 12, 31), QDate(2025, 1, 2)},
    NextCase{"goodFridayAndEasterMonday2026", QDate(2026, 4, 2), QDate(2026, 4, 7)},
    NextCase{"goodFridayAndEasterMonday2027", QDate(2027, 3, 25), QDate(2027, 3, 30)},
    NextCase{"onGoodFriday", QDate(2026, 4, 3), QDate(2026, 4, 7)},
    NextCase{"firstMayOnFriday", QDate(2026, 4, 30), QDate(2026, 5, 4)},
    NextCase{"firstMayOnWednesday", QDate(2024, 4, 30), QDate(2024, 5, 2)},
    NextCase{"ascensionIsAWorkingDay", QDate(2026, 5, 13), QDate(2026, 5, 14)},
    NextCase{"germanUnityDayIsAWorkingDay", QDate(2024, 10, 2), QDate(2024, 10, 3)},
    NextCase{"christmasEveIsAWorkingDay", QDate(2025, 12, 23), QDate(2025, 12, 24)}),
    [](const auto &info) { return std::string(info.param.name); });

// The bank needs a direct debit file one working day before the collection
// date, so the earliest collection date is the second working day after
// today.
struct EarliestCase {
    const char *name;
    QDate today;
    QDate earliest;
};
class EarliestCollection : public testing::TestWithParam<EarliestCase> {};
TEST_P(EarliestCollection, IsTheSecondWorkingDayAfterToday)
{
    EXPECT_EQ(sepa::earliestCollectionDate(GetParam().today), GetParam().earliest);
}
// Friday 18 and Saturday 19 December 2026 both give Tuesday 22, because the first working day
// after either is Monday 21. From 31 December 2026 the first is Monday 4 January and the second
// Tuesday 5, as 1 January is a Friday.
INSTANTIATE_TEST_SUITE_P(BankDays, EarliestCollection, testing::Values(
    EarliestCase{"wednesdayGivesFriday", QDate(2026, 12, 16), QDate(2026, 12, 18)},
    EarliestCase{"thursdayGivesMonday", QDate(2026, 12, 17), QDate(2026, 12, 21)},
    EarliestCase{"fridayGivesTuesday", QDate(2026, 12, 18), QDate(2026, 12, 22)},
    EarliestCase{"saturdayGivesTuesday", QDate(2026, 12, 19), QDate(2026, 12, 22)},
    EarliestCase{"acrossChristmas", QDate(2026, 12, 23), QDate(2026, 12, 28)},
    EarliestCase{"acrossNewYear", QDate(2026, 12, 30), QDate(2027, 1, 4)},
    EarliestCase{"onNewYearsEve", QDate(2026, 12, 31), QDate(2027, 1, 5)},
    EarliestCase{"acrossEaster", QDate(2027, 3, 24), QDate(2027, 3, 30)},
    EarliestCase{"beforeGoodFriday", QDate(2027, 3, 25), QDate(2027, 3, 31)},
    EarliestCase{"acrossFirstMay", QDate(2026, 4, 29), QDate(2026, 5, 4)}),
    [](const auto &info) { return std::string(info.param.name); });

// An invalid date stands for a refusal, and then error is filled; note is filled when the day was
// moved. Both are empty when the requested day is kept.
struct CollectionCase {
    const char *name;
    QDate today, requested, date;
    const char *note, *error;
};
class CollectionDay : public testing::TestWithParam<CollectionCase> {};
TEST_P(CollectionDay, IsMovedToAWorkingDayOrRefused)
{
    const auto &c = GetParam();
    // The requested day comes first and today second. Both are QDate, so swapped arguments would
    // still compile.
    const sepa::CollectionDate r = sepa::collectionDateFor(c.requested, c.today);
    EXPECT_EQ(r.date, c.date);
    EXPECT_EQ(r.note.toStdString(), c.note);
    EXPECT_EQ(r.error.toStdString(), c.error);
}
// A day that is no working day is judged by the day it moves to: on 24 March 2027 the earliest
// date is 30 March, so Easter Monday the 29th is accepted and becomes the 30th. A working day that
// is too early is refused, not moved: on 23 December 2026 the 24th is rejected because the
// earliest date is the 28th.
INSTANTIATE_TEST_SUITE_P(BankDays, CollectionDay, testing::Values(
    CollectionCase{"earliestItself", QDate(2026, 12, 16), QDate(2026, 12, 18), QDate(2026, 12, 18), "", ""},
    CollectionCase{"saturdayMovesToMonday", QDate(2026, 12, 16), QDate(2026, 12, 19), QDate(2026, 12, 21),
                   "Der 19.12.2026 ist kein Bankarbeitstag (TARGET2); die Lastschriften werden am 21.12.2026 "
                   "eingezogen.", ""},
    CollectionCase{"christmasMovesToMonday", QDate(2026, 12, 16), QDate(2026, 12, 25), QDate(2026, 12, 28),
                   "Der 25.12.2026 ist kein Bankarbeitstag (TARGET2); die Lastschriften werden am 28.12.2026 "
                   "eingezogen.", ""},
    CollectionCase{"newYearMovesIntoTheYear", QDate(2026, 12, 16), QDate(2027, 1, 1), QDate(2027, 1, 4),
                   "Der 01.01.2027 ist kein Bankarbeitstag (TARGET2); die Lastschriften werden am 04.01.2027 "
                   "eingezogen.", ""},
    CollectionCase{"easterMondayMovesToTheEarliest", QDate(2027, 3, 24), QDate(2027, 3, 29), QDate(2027, 3, 30),
                   "Der 29.03.2027 ist kein Bankarbeitstag (TARGET2); die Lastschriften werden am 30.03.2027 "
                   "eingezogen.", ""},
    CollectionCase{"tomorrowIsTooEarly", QDate(2026, 12, 16), QDate(2026, 12, 17), QDate(), "",
                   "Das Fälligkeitsdatum 17.12.2026 ist zu früh: die Bank braucht die Datei einen Bankarbeitstag "
                   "vorher, frühestens möglich ist der 18.12.2026."},
    CollectionCase{"christmasEveBeforeTheHolidaysIsTooEarly", QDate(2026, 12, 23), QDate(2026, 12, 24), QDate(), "",
                   "Das Fälligkeitsdatum 24.12.2026 ist zu früh: die Bank braucht die Datei einen Bankarbeitstag "
                   "vorher, frühestens möglich ist der 28.12.2026."},
    CollectionCase{"pastDay", QDate(2026, 12, 16), QDate(2026, 12, 1), QDate(), "",
                   "Das Fälligkeitsdatum 01.12.2026 ist zu früh: die Bank braucht die Datei einen Bankarbeitstag "
                   "vorher, frühestens möglich ist der 18.12.2026."},
    CollectionCase{"missing", QDate(2026, 12, 16), QDate(), QDate(), "", "Das Fälligkeitsdatum fehlt."}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
