// A date as typed into a date field: the forms users type, in the order of
// the format in force, and what is no date.
#include "qstringprint.h"
#include "typeddate.h"

#include <gtest/gtest.h>
#include <string>

using namespace records;

namespace {

// Feeds a table of typed texts, each with a date format, to readTypedDate and compares the result
// with the expected date. Today is fixed at 3 January 2027 and passed in, because missing and
// two-digit years are completed from it; with a running clock the expected results would change
// from year to year. An invalid date in the table means that the text must be refused. A further
// form needs just one more row with a unique name.
const QDate kToday(2027, 1, 3);

struct TypedCase {
    const char *name;
    const char *format;
    const char *typed;
    QDate expected; // invalid: no date
};

class TypedDate : public testing::TestWithParam<TypedCase> {};

TEST_P(TypedDate, ReadsInTheFormatsOrder)
{
    const auto &c = GetParam();
    EXPECT_EQ(readTypedDate(QString::fromUtf8(c.typed), QString::fromLatin1(c.format), kToday), c.expected);
}

// A default QDate is invalid and compares equal to another invalid one, so refusals go through the
// same comparison as dates.
const QDate kNone;

// Two-digit years reach at most 50 years past today: 77 gives 2077, exactly 50 ahead of 2027,
// while 78 would be 51 ahead and becomes 1978. Digits without separators are cut in the format's
// order, so 150227 is read as 15, 02, 27, and 1502 takes its year from today.
INSTANTIATE_TEST_SUITE_P(Dates, TypedDate, testing::Values(
    TypedCase{"full", "dd.MM.yyyy", "15.02.2027", QDate(2027, 2, 15)},
    TypedCase{"singleDigits", "dd.MM.yyyy", "5.2.2027", QDate(2027, 2, 5)},
    TypedCase{"twoDigitYear", "dd.MM.yyyy", "15.2.27", QDate(2027, 2, 15)},
    TypedCase{"twoDigitYearLastCentury", "dd.MM.yyyy", "1.3.80", QDate(1980, 3, 1)},
    TypedCase{"twoDigitYearAtMost50Ahead", "dd.MM.yyyy", "1.3.77", QDate(2077, 3, 1)},
    TypedCase{"twoDigitYear51AheadIsPast", "dd.MM.yyyy", "1.3.78", QDate(1978, 3, 1)},
    TypedCase{"withoutYear", "dd.MM.yyyy", "24.12.", QDate(2027, 12, 24)},
    TypedCase{"withoutYearOrDot", "dd.MM.yyyy", "24.12", QDate(2027, 12, 24)},
    TypedCase{"blanksAround", "dd.MM.yyyy", "  15.02.2027 ", QDate(2027, 2, 15)},
    TypedCase{"otherSeparators", "dd.MM.yyyy", "15/2 - 2027", QDate(2027, 2, 15)},
    TypedCase{"eightDigits", "dd.MM.yyyy", "15022027", QDate(2027, 2, 15)},
    TypedCase{"sixDigits", "dd.MM.yyyy", "150227", QDate(2027, 2, 15)},
    TypedCase{"fourDigits", "dd.MM.yyyy", "1502", QDate(2027, 2, 15)},
    TypedCase{"leapDay", "dd.MM.yyyy", "29.2.2028", QDate(2028, 2, 29)},
    TypedCase{"monthFirst", "M/d/yyyy", "2/15/27", QDate(2027, 2, 15)},
    TypedCase{"monthFirstDigits", "MM/dd/yyyy", "02152027", QDate(2027, 2, 15)},
    TypedCase{"yearFirst", "yyyy-MM-dd", "2027-2-15", QDate(2027, 2, 15)},
    TypedCase{"yearFirstWithoutYear", "yyyy-MM-dd", "2-15", QDate(2027, 2, 15)},
    TypedCase{"yearFirstDigits", "yyyy-MM-dd", "20270215", QDate(2027, 2, 15)},
    TypedCase{"noLeapDay", "dd.MM.yyyy", "29.2.2027", kNone},
    TypedCase{"dayThirteenMonth", "dd.MM.yyyy", "1.13.2027", kNone},
    TypedCase{"dayZero", "dd.MM.yyyy", "0.1.2027", kNone},
    TypedCase{"threeDigitDay", "dd.MM.yyyy", "015.2.2027", kNone},
    TypedCase{"threeDigitYear", "dd.MM.yyyy", "15.2.202", kNone},
    TypedCase{"oneDigitYear", "dd.MM.yyyy", "15.2.7", kNone},
    TypedCase{"fourParts", "dd.MM.yyyy", "15.2.20.27", kNone},
    TypedCase{"onePart", "dd.MM.yyyy", "15", kNone},
    TypedCase{"fiveDigits", "dd.MM.yyyy", "15022", kNone},
    TypedCase{"letters", "dd.MM.yyyy", "15. Feb 2027", kNone},
    TypedCase{"empty", "dd.MM.yyyy", "", kNone},
    TypedCase{"onlySeparators", "dd.MM.yyyy", " .. ", kNone}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
