// Bank working days: Easter and the next working day after a given day.
#include "bankdays.h"

#include <gtest/gtest.h>

namespace {

// These tests check two date functions against fixed calendar days. easterSunday gives the Sunday
// for a year, and nextBankWorkingDay gives the first bank day strictly after a given date. The
// second set has cases around Good Friday and Easter Monday, two days before and one day after
// that Sunday, so a wrong Easter date would show there too.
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
// The last two rows are the limits of the Gregorian calendar: Easter falls no later than 25 April
// and no earlier than 22 March.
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
    EXPECT_EQ(sepa::nextBankWorkingDay(GetParam().today), GetParam().next);
}
// The start day itself is never the answer, even when it is a working day. From Thursday 24
// December 2026 the search passes the holiday on Friday and the weekend and ends on Monday the
// 28th. From Thursday 2 April 2026 it passes Good Friday, the weekend and Easter Monday and ends
// on Tuesday the 7th. The last three rows guard against too many holidays: these days count as
// working days.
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

} // namespace
