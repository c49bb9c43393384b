// The one reader of decimal numbers, under the number format the program
// takes from the system and under the German format. This program runs
// once per system locale (C, de_DE, en_US; see CMakeLists.txt), so each row
// is read with every separator the program can have in force.
#include "amount.h"
#include "decimalnumber.h"
#include "numberformats.h"
#include "qstringprint.h"

#include <QLocale>
#include <cstdlib>
#include <gtest/gtest.h>
#include <cmath>
#include <optional>
#include <string>
#include <tuple>

using namespace records;

namespace {

// The separator the system locale of this run gives.
QChar systemSeparator()
{
    // LC_ALL may be unset, and getenv() then returns null; a std::string must not be built from
    // null, so the next line puts an empty text in its place, and such a run expects the period.
    const char *lcAll = std::getenv("LC_ALL");
    const std::string name = lcAll ? lcAll : "";
    // Searching from position 0 only matches at the start, so a name with an encoding behind it,
    // such as "de_DE.UTF-8", gives the comma as well.
    if (name.rfind("de_DE", 0) == 0)
        return u',';
    return u'.'; // C, en_US
}

using Value = std::optional<long double>;
// An empty optional equals only another empty one, so a refused text can never pass for a number
// read as 0.
constexpr Value kNoNumber = std::nullopt;

// One text and the value it must give under each separator. The name becomes part of the test's
// name, so it has to be unique and made of letters, digits and underscores.
struct ReadCase {
    const char *name;
    const char16_t *text;
    Value underComma;  // the comma in force
    Value underPeriod; // the period in force
};

// The two values differ only where a single separator has exactly three digits after it: "1.234"
// is 1234 with the comma in force and 1.234 with the period. A leading 0 settles it, as "0,125"
// cannot be a group, and so do four digits in front: "1234.567" is either a decimal number or
// none.
const ReadCase kCases[] = {
    {"commaDecimals", u"12,34", 12.34L, 12.34L},
    {"periodDecimals", u"12.34", 12.34L, 12.34L},
    {"savedBeforeTheSwitch", u"123.45", 123.45L, 123.45L},
    {"integer", u"100", 100.0L, 100.0L},
    {"periodThreeDigitsAfter", u"1.234", 1234.0L, 1.234L},
    {"commaThreeDigitsAfter", u"1,234", 1.234L, 1234.0L},
    {"zeroBeforeThreeDigits", u"0,125", 0.125L, 0.125L},
    {"trailingZeroDecimals", u"1,250", 1.25L, 1250.0L},
    {"periodFourDigitsAfter", u"1.2345", 1.2345L, 1.2345L},
    {"germanGrouped", u"1.234,56", 1234.56L, 1234.56L},
    {"englishGrouped", u"1,234.56", 1234.56L, 1234.56L},
    {"germanGroupedMillions", u"1.234.567,89", 1234567.89L, 1234567.89L},
    {"largestAmount", u"999.999.999,99", 999999999.99L, 999999999.99L},
    {"periodsGroup", u"1.234.567", 1234567.0L, 1234567.0L},
    {"commasGroup", u"1,234,567", 1234567.0L, 1234567.0L},
    {"groupedNoDecimals", u"1.234,", 1234.0L, 1234.0L},
    {"leadingSeparator", u",5", 0.5L, 0.5L},
    {"trailingSeparator", u"5,", 5.0L, 5.0L},
    {"negative", u"-5", -5.0L, -5.0L},
    {"negativeGrouped", u"-1.234,5", -1234.5L, -1234.5L},
    {"plusSign", u"+3,5", 3.5L, 3.5L},
    {"blanksAround", u"  7,25 ", 7.25L, 7.25L},
    {"tabAround", u"\t2,5\t", 2.5L, 2.5L},
    {"longFirstGroupOtherSeparator", u"1234.567", kNoNumber, 1234.567L},
    {"longFirstGroupComma", u"1234,567", 1234.567L, kNoNumber},
    {"letterAfter", u"12a", kNoNumber, kNoNumber},
    {"letterBefore", u"a12", kNoNumber, kNoNumber},
    {"commasNotInThrees", u"1,2,3", kNoNumber, kNoNumber},
    {"doubleSign", u"--5", kNoNumber, kNoNumber},
    {"signAfter", u"5-", kNoNumber, kNoNumber},
    {"blankAfterSign", u"- 5", kNoNumber, kNoNumber},
    {"blankInside", u"1 234", kNoNumber, kNoNumber},
    {"groupOfTwo", u"1.23,45", kNoNumber, kNoNumber},
    {"lastGroupShort", u"1.234.56", kNoNumber, kNoNumber},
    {"groupsMixed", u"1,234.567,89", kNoNumber, kNoNumber},
    {"decimalsTwice", u"1,234.5,6", kNoNumber, kNoNumber},
    {"groupingAfterDecimals", u"1,5.000", kNoNumber, kNoNumber},
    {"emptyFirstGroup", u".234,5", kNoNumber, kNoNumber},
    {"zeroFirstGroup", u"0.123.456", kNoNumber, kNoNumber},
    {"exponent", u"1e3", kNoNumber, kNoNumber},
    {"currency", u"12,00 EUR", kNoNumber, kNoNumber},
    {"separatorOnly", u",", kNoNumber, kNoNumber},
    {"signOnly", u"-", kNoNumber, kNoNumber},
    {"blank", u"   ", kNoNumber, kNoNumber},
    {"empty", u"", kNoNumber, kNoNumber},
    {"fullWidthDigits", u"\uff11\uff12", kNoNumber, kNoNumber},
};

class ReadDecimal : public testing::TestWithParam<std::tuple<ReadCase, bool>> {
protected:
    // The format in force lies outside the fixture and is shared by the whole program, so it is
    // set anew before each row.
    void SetUp() override
    {
        if (std::get<1>(GetParam()))
            formats::useGermanFormats();
        else
            formats::useSystemFormats();
    }
    // Goes back to the system format, so that a test run after this one does not inherit the
    // German one.
    void TearDown() override { formats::useSystemFormats(); }
};

TEST_P(ReadDecimal, ValueUnderTheFormatInForce)
{
    const auto &[c, german] = GetParam();
    const QChar separator = formats::decimalSeparator();
    // Stops the row if the wrong separator is in force, as the expected value below is picked by
    // it.
    ASSERT_EQ(separator, german ? QChar(u',') : systemSeparator()) << "LC_ALL=" << std::getenv("LC_ALL");
    // Chosen by the separator and not by the flag: under de_DE the system format uses the comma
    // too.
    const Value expected = separator == u',' ? c.underComma : c.underPeriod;
    const QString text = QString::fromUtf16(c.text);
    // Compared without a tolerance, so the reader has to arrive at the very long double that the
    // literal in the table stands for.
    EXPECT_EQ(readDecimal(text, separator), expected);
    // An amount field reads the same, except that blank means 0 and a number
    // with more than two decimals is refused, never rounded.
    const bool pastCents = expected && std::fabs(*expected * 100 - std::round(*expected * 100)) > 1e-6L;
    // Blank is asked first, because the table has no number for it. The cents test goes by value,
    // not by digits typed: "0,125" makes 12.5 cents and is refused, while "1,250" under the comma
    // makes 125 and is read as 1.25.
    EXPECT_EQ(readAmount(text, separator), isBlankText(text) ? Value(0.0L) : pastCents ? kNoNumber : expected);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, ReadDecimal, testing::Combine(testing::ValuesIn(kCases), testing::Bool()),
    [](const auto &info) {
        return std::string(std::get<0>(info.param).name) + (std::get<1>(info.param) ? "_german" : "_system");
    });

TEST(NotANumberMessage, NamesTextAndField)
{
    EXPECT_EQ(amountNotANumberMessage(u"12a"), QStringLiteral("Der Betrag „12a“ ist keine Zahl."));
    EXPECT_EQ(amountNotANumberMessage(u"1,250x"), QStringLiteral("Der Betrag „1,250x“ ist keine Zahl."));
    // Each of these has more than two decimals whichever separator is in force, so the message is
    // the same in every run. The last one also shows that the text is quoted with its blanks.
    for (const char16_t *text : {u"0,005", u"0.005", u"1.234,567", u"0,606", u" 2,1250 "})
        EXPECT_EQ(amountNotANumberMessage(text),
                  QStringLiteral("Der Betrag „%1“ hat mehr als zwei Nachkommastellen.").arg(QStringView(text)));
    // The label is passed with its colon, and the message names the field without it.
    EXPECT_EQ(notANumberMessage(u"Beginn des Formulars von links:", u"2,5x"),
              QStringLiteral("Der Wert „2,5x“ im Feld „Beginn des Formulars von links“ ist keine Zahl."));
}

} // namespace
