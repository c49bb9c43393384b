// Amount field texts and the cash discount.
#include "amount.h"
#include "qstringprint.h"

#include <QLocale>
#include <clocale>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <optional>

using namespace records;

namespace {

constexpr QChar kComma = u',';
constexpr QChar kPeriod = u'.';

// Nothing here may depend on the locale; a German default locale makes a
// reading that asks the locale disagree with the separator passed in for
// the period cases.
class GermanLocale : public testing::Environment {
public:
    // Runs once before the first test and changes only Qt's default locale, not the C locale. The
    // case tables hold plain literals, so it does not matter that they are built earlier.
    void SetUp() override { QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany)); }
};
// The initializer of a namespace-scope variable registers the environment before the tests run.
// GoogleTest owns the object and deletes it, so it must not be deleted here.
const auto *const kLocale = testing::AddGlobalTestEnvironment(new GermanLocale);

// One text for both readers. No value means parseAmount refuses the text. Values are compared
// exactly as long double, so an expected number needs the L suffix: 12.34 as a double is a
// different number.
struct ParseCase {
    const char *name;
    const char16_t *text;
    QChar separator;
    std::optional<long double> value;
};
class ParseAmount : public testing::TestWithParam<ParseCase> {};
TEST_P(ParseAmount, Value)
{
    const auto &c = GetParam();
    const QString text = QString::fromUtf16(c.text);
    EXPECT_EQ(parseAmount(text, c.separator), c.value);
    // The two readers differ only on blank text: for "" parseAmount gives no value, while
    // readAmount gives 0. A text such as "abc" is refused by both, so a typing error does not turn
    // into zero.
    EXPECT_EQ(readAmount(text, c.separator), text.trimmed().isEmpty() ? std::optional(0.0L) : c.value);
}
// A lone period under the comma format is a decimal sign in 12.34, while in 1.234,50 it groups
// thousands. Reading does not limit the range: 1000000000 comes back whole. The lambda makes the
// name field the test's name, so names must be unique and consist of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Amount, ParseAmount,
    testing::Values(
        ParseCase{"commaDecimals", u"12,34", kComma, 12.34L},
        ParseCase{"periodDecimals", u"12.34", kPeriod, 12.34L},
        ParseCase{"integer", u"100", kComma, 100.0L},
        ParseCase{"leadingSeparator", u",5", kComma, 0.5L},
        ParseCase{"trailingSeparator", u"5,", kComma, 5.0L},
        ParseCase{"negative", u"-5", kComma, -5.0L},
        ParseCase{"plusSign", u"+3,5", kComma, 3.5L},
        ParseCase{"surroundingSpaces", u" 7,25 ", kComma, 7.25L},
        ParseCase{"aboveRangeKept", u"1000000000", kComma, 1000000000.0L},
        ParseCase{"otherSeparator", u"12.34", kComma, 12.34L},
        ParseCase{"commaWhilePeriod", u"12,34", kPeriod, 12.34L},
        ParseCase{"thousandsSeparator", u"1.234,50", kComma, 1234.5L},
        ParseCase{"thousandsSeparatorPeriodFormat", u"1,234.50", kPeriod, 1234.5L},
        ParseCase{"twoSeparators", u"1,2,3", kComma, std::nullopt},
        ParseCase{"exponent", u"1e3", kPeriod, std::nullopt},
        ParseCase{"currency", u"12,00 EUR", kComma, std::nullopt},
        ParseCase{"spaceInside", u"1 000", kComma, std::nullopt},
        ParseCase{"signOnly", u"-", kComma, std::nullopt},
        ParseCase{"separatorOnly", u",", kComma, std::nullopt},
        ParseCase{"empty", u"", kComma, std::nullopt},
        ParseCase{"letters", u"abc", kComma, std::nullopt},
        ParseCase{"arabicIndicDigits", u"\u0661\u0662", kComma, std::nullopt}),
    [](const auto &info) { return std::string(info.param.name); });

// What a field shows after a text was typed: the amount with two decimals, or no result when the
// text is refused.
struct ShownCase {
    const char *name;
    const char16_t *typed;
    QChar separator;
    const char16_t *shown; // nullptr: no number, the field keeps its text
};
class NormalizeAmount : public testing::TestWithParam<ShownCase> {};
TEST_P(NormalizeAmount, ShownText)
{
    const auto &c = GetParam();
    const auto shown = normalizeAmountText(QString::fromUtf16(c.typed), c.separator);
    // A refusal needs its own comparison, because an optional holding an empty string is not equal
    // to nullopt.
    if (c.shown)
        EXPECT_EQ(shown, QString::fromUtf16(c.shown));
    else
        EXPECT_EQ(shown, std::nullopt);
}
// Out-of-range amounts are pulled to the nearest limit: -5 gives 0,00 and 1000000000 gives
// 999999999,00. Digits beyond the cents are refused instead, even where the limit would have
// applied: 999999999,999 and -0,001 give no result. Nothing typed is therefore rounded silently.
// 1.234 under the comma format is a grouped 1234, not three decimals.
INSTANTIATE_TEST_SUITE_P(
    Amount, NormalizeAmount,
    testing::Values(
        ShownCase{"twoDecimalsAdded", u"12,5", kComma, u"12,50"},
        ShownCase{"periodFormat", u"12.5", kPeriod, u"12.50"},
        ShownCase{"zero", u"0", kComma, u"0,00"},
        ShownCase{"noThousandsSeparators", u"1234567,8", kComma, u"1234567,80"},
        ShownCase{"aboveRange", u"1000000000", kComma, u"999999999,00"},
        ShownCase{"aboveRangePeriod", u"1000000000", kPeriod, u"999999999.00"},
        ShownCase{"justAboveRangeRefused", u"999999999,999", kComma, nullptr},
        ShownCase{"top", u"999999999,00", kComma, u"999999999,00"},
        ShownCase{"hugeNumber", u"99999999999999999999999999999", kComma, u"999999999,00"},
        ShownCase{"negative", u"-5", kComma, u"0,00"},
        ShownCase{"negativeSmallRefused", u"-0,001", kComma, nullptr},
        ShownCase{"notANumber", u"abc", kComma, nullptr},
        ShownCase{"digitsButNoNumber", u"12a", kComma, nullptr},
        ShownCase{"empty", u"", kComma, u"0,00"},
        ShownCase{"blank", u"  ", kPeriod, u"0.00"},
        ShownCase{"grouped", u"1.234,56", kComma, u"1234,56"},
        ShownCase{"otherSeparator", u"12,34", kPeriod, u"12.34"},
        ShownCase{"otherSeparatorGroups", u"1.234", kComma, u"1234,00"},
        ShownCase{"roundDownRefused", u"12,0315", kComma, nullptr},
        ShownCase{"roundUpRefused", u"0,996", kComma, nullptr},
        ShownCase{"halfCentUpRefused", u"0,125", kComma, nullptr},
        ShownCase{"halfCentBinaryBelowRefused", u"1,005", kComma, nullptr},
        ShownCase{"halfCentBinaryBelow2Refused", u"2,675", kComma, nullptr},
        ShownCase{"belowHalfCentRefused", u"0,004999", kComma, nullptr},
        ShownCase{"halfOfSmallestCentRefused", u"0,005", kComma, nullptr},
        ShownCase{"largeWithCents", u"987654321,99", kComma, u"987654321,99"},
        ShownCase{"largeRoundsToNextUnitRefused", u"123456788,995", kComma, nullptr}),
    [](const auto &info) { return std::string(info.param.name); });

// Formatting starts from a number and so rounds where normalizeAmountText refuses: 12.0315 is
// 1203.15 cents and shows as 12,03. Every input here gives a text: NaN becomes zero, infinity the
// upper limit, and negative zero loses its sign.
TEST(FormatAmount, Values)
{
    EXPECT_EQ(formatAmount(12.0315L, kComma), QStringLiteral("12,03"));
    EXPECT_EQ(formatAmount(-0.0L, kComma), QStringLiteral("0,00"));
    EXPECT_EQ(formatAmount(std::numeric_limits<long double>::quiet_NaN(), kComma),
              QStringLiteral("0,00"));
    EXPECT_EQ(formatAmount(std::numeric_limits<long double>::infinity(), kPeriod),
              QStringLiteral("999999999.00"));
    EXPECT_EQ(formatAmount(1e-30L, kComma), QStringLiteral("0,00"));
}

// Hundredths rounded half away from zero on the value written with 18
// digits: a value shown as a half cent rounds up, whatever binary value
// lies below it.
TEST(ToCents, RoundsAsTheValueIsShown)
{
    // 1.005 is 100.5 cents and gives 101, while 1.0049999999 must stay at 100, so the digits may
    // not be shortened too early. 1e13 lies far above the amount limit and still converts in full:
    // limiting the range is not done here.
    const struct {
        long double value;
        std::int64_t cents;
    } cases[] = {
        {0.0L, 0},          {0.004999L, 0},      {0.005L, 1},           {0.125L, 13},
        {1.005L, 101},      {2.675L, 268},       {12.0315L, 1203},      {0.1L + 0.2L, 30},
        {1234.5L, 123450},  {0.996L, 100},       {999999999.99L, 99999999999}, {123456788.995L, 12345678900},
        {1e13L, 1000000000000000}, {1.0049999999L, 100}, {97.0L * 100.0L / 100.0L, 9700}, {1e-30L, 0},
    };
    for (const auto &c : cases)
        EXPECT_EQ(toCents(c.value), c.cents) << double(c.value);
}

// Plain amounts are their digits in cents, whichever separator is in
// force, as the readers above take them; every other text is left to them.
TEST(PlainCents, DigitsAndUpToTwoDecimals)
{
    const struct {
        const char16_t *text;
        std::int64_t cents;
    } plain[] = {
        {u"1234", 123400}, {u"0", 0},           {u"0,5", 50},  {u"12.34", 1234},
        {u"7,05", 705},    {u"999999999,99", 99999999999}, {u"10.5", 1050},
    };
    for (const auto &c : plain) {
        const QString text = QString::fromUtf16(c.text);
        // The QString and the std::string overload must agree on each text, here and in the
        // refused list below.
        EXPECT_EQ(plainCents(text), c.cents) << text.toStdString();
        EXPECT_EQ(plainCents(text.toStdString()), c.cents) << text.toStdString();
        // A refusal by readAmount becomes -1, which cannot pass for an expected value, as none is
        // negative; 0 would hide it in the row for "0".
        for (const QChar separator : {kComma, kPeriod})
            EXPECT_EQ(toCents(readAmount(text, separator).value_or(-1)), c.cents) << text.toStdString();
    }
    // No result here does not mean that the text is no amount: ",5" and "1.234,56" are left to the
    // readers, which accept them. At most nine digits may stand before the separator, and leading
    // zeros, signs and spaces are not plain. The last text has digits that are not ASCII.
    for (const char16_t *text : {u"", u" 12", u"12 ", u"007", u"1.234,56", u"1,234", u"1,", u",5", u"-5", u"+5",
                                 u"1234567890", u"12a", u"1,2,3", u"1.2.3", u"١٢"}) {
        EXPECT_EQ(plainCents(QString::fromUtf16(text)), std::nullopt) << QString::fromUtf16(text).toStdString();
        EXPECT_EQ(plainCents(QString::fromUtf16(text).toStdString()), std::nullopt);
    }
}

TEST(ClampAmount, Range)
{
    EXPECT_EQ(clampAmount(-5.0L), 0.0L);
    // Negative zero compares equal to zero, so only the sign bit shows whether the minus was
    // dropped.
    EXPECT_FALSE(std::signbit(clampAmount(-0.0L)));
    EXPECT_EQ(clampAmount(1000000000.0L), 999999999.0L);
    // Within the range the value passes unchanged; clamping does not round to cents.
    EXPECT_EQ(clampAmount(12.345L), 12.345L);
}

// Both fields are texts as typed, so a case covers reading, discount and display together.
struct DiscountCase {
    const char *name;
    const char16_t *amount;
    const char16_t *percent;
    QChar separator;
    const char16_t *result; // nullptr: no number in one of the fields
};
class CashDiscount : public testing::TestWithParam<DiscountCase> {};
TEST_P(CashDiscount, ShownAmount)
{
    const auto &c = GetParam();
    const auto result =
        discountedAmountText(QString::fromUtf16(c.amount), QString::fromUtf16(c.percent), c.separator);
    if (c.result)
        EXPECT_EQ(result, QString::fromUtf16(c.result));
    else
        EXPECT_EQ(result, std::nullopt);
}
// 2,5 percent off 12,34 leaves 12.0315, shown as 12,03; 75 percent off 0,50 leaves 0.125, shown as
// 0,13. The percentage may have three decimals, the amount may not. An empty field counts as zero,
// and 150 percent ends at 0,00 instead of a negative amount.
INSTANTIATE_TEST_SUITE_P(
    Amount, CashDiscount,
    testing::Values(
        DiscountCase{"threePercent", u"100,00", u"3", kComma, u"97,00"},
        DiscountCase{"fractionalPercent", u"12,34", u"2,5", kComma, u"12,03"},
        DiscountCase{"periodFormat", u"12.34", u"2.5", kPeriod, u"12.03"},
        DiscountCase{"twoPercent", u"100,00", u"2", kComma, u"98,00"},
        DiscountCase{"twoPercentAgain", u"98,00", u"2", kComma, u"96,04"},
        DiscountCase{"aboveHundredPercent", u"100,00", u"150", kComma, u"0,00"},
        DiscountCase{"hundredPercent", u"100,00", u"100", kComma, u"0,00"},
        DiscountCase{"zeroPercent", u"100,00", u"0", kComma, u"100,00"},
        DiscountCase{"emptyPercent", u"100,00", u"", kComma, u"100,00"},
        DiscountCase{"percentNotANumber", u"100,00", u"drei", kComma, nullptr},
        DiscountCase{"percentDigitsButNoNumber", u"100,00", u"3x", kComma, nullptr},
        DiscountCase{"percentOtherSeparator", u"100,00", u"2.5", kComma, u"97,50"},
        DiscountCase{"negativePercentIsZero", u"100,00", u"-10", kComma, u"100,00"},
        DiscountCase{"amountNotANumber", u"zehn", u"3", kComma, nullptr},
        DiscountCase{"amountEmpty", u"", u"3", kComma, u"0,00"},
        DiscountCase{"amountAboveRange", u"1000000000", u"0", kComma, u"999999999,00"},
        // An amount with three decimals is refused, not rounded first.
        DiscountCase{"amountWithThreeDecimalsRefused", u"10,005", u"2", kComma, nullptr},
        DiscountCase{"percentWithThreeDecimals", u"100,00", u"2,125", kComma, u"97,88"},
        DiscountCase{"resultHalfCent", u"0,50", u"75", kComma, u"0,13"}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(CashDiscount, EachPressTakesTheShownAmount)
{
    QString amount = QStringLiteral("100,00");
    // Each result is the next input, so the discount compounds: the second press takes 2 percent
    // of 98,00 and gives 96,04, not 96,00. Then 94.1192 shows as 94,12, and 92.2376 as 92,24.
    for (const char *expected : {"98,00", "96,04", "94,12", "92,24"}) {
        amount = discountedAmountText(amount, QStringLiteral("2"), kComma).value_or(QString());
        EXPECT_EQ(amount, QLatin1String(expected));
    }
}

TEST(CashDiscount, RawValue)
{
    // The raw value is neither rounded nor limited: 12.0315 keeps its decimals, and 150 percent
    // gives -50, which discountedAmountText shows as 0,00. The tolerance allows for binary
    // rounding and is far below a cent.
    EXPECT_NEAR(double(cashDiscount(12.34L, 2.5L)), 12.0315, 1e-12);
    EXPECT_EQ(cashDiscount(100.0L, 150.0L), -50.0L);
    EXPECT_EQ(cashDiscount(100.0L, 3.0L), 97.0L);
}

} // namespace
