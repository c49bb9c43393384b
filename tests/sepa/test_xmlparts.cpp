// Texts of a SEPA-XML file made straight from a record's stored bytes:
// what the replacements, the trimming and the cut to a length make of them.
#include "cp1252.h"
#include "sepatext.h"
#include "xmlparts.h"

#include <gtest/gtest.h>
#include <string>

using sepa::xml::StoredText;

namespace {

// Copies the view into a string of its own while the temporary StoredText still exists, so the
// result does not depend on it.
QString fileTextOf(std::string_view bytes, qsizetype length, bool basic = false)
{
    return StoredText::fileText(bytes, length, basic).view().toString();
}

// Every byte alone, between letters and between blanks, and cut right
// behind it, comes out as the string functions make it.
TEST(StoredText, EveryByteAsTheStringFunctionsMakeIt)
{
    using namespace sepa::xml;
    // The counter is an int because a byte-sized one could never reach 256 and the loop would not
    // end.
    for (int b = 0; b < 256; ++b) {
        // Built from a count and a character, so the zero byte is kept as a text of length 1.
        const std::string one(1, char(b));
        for (const std::string &bytes : {one, "a" + one + "b", "  " + one + one + " ", "abc" + one + one + one}) {
            // The reference: the same bytes turned into a string first and then handled by the
            // string functions.
            const QString text = stored(bytes);
            // Length 2 cuts right behind the byte in "a?b" and 4 right behind the first one after
            // "abc": with the euro sign, "abcEUREUREUR" becomes "abcE". 70 cuts nothing, as the
            // longest text here has 12 characters.
            for (const qsizetype length : {2, 4, 70}) {
                const QString usual = fileText(text, length);
                EXPECT_EQ(fileTextOf(bytes, length), usual) << "byte " << b << " length " << length;
                // The basic set can lengthen the text and put blanks at its ends, so the reference
                // is cut and trimmed again: "ÄÄ" at length 2 becomes "AEAE" and then "AE".
                EXPECT_EQ(fileTextOf(bytes, length, true), sepa::toBasicText(usual).left(length).trimmed())
                    << "byte " << b << " length " << length;
            }
            EXPECT_EQ(StoredText::compact(bytes).view(), compact(text)) << "byte " << b;
            EXPECT_EQ(StoredText::stored(bytes).view(), text) << "byte " << b;
        }
    }
}

// The unnamed namespace keeps this type apart from the other tests' type of the same name, which
// has different members.
struct TextCase {
    const char *name;
    // Ends at its first zero byte, so that byte can only be tested in the loop above.
    const char *bytes; // Windows-1252
    // Counts characters after the replacement, not stored bytes.
    qsizetype length;
    bool basic;
    const char16_t *text;
};

class StoredTexts : public testing::TestWithParam<TextCase> {};

TEST_P(StoredTexts, InTheFileSet)
{
    const TextCase &c = GetParam();
    EXPECT_EQ(fileTextOf(c.bytes, c.length, c.basic), QString::fromUtf16(c.text));
}

// The cut comes after the replacing: 24 euro signs make 72 characters and lose two, five make 15
// and keep "EUREUREURE" at length 10. Trimming follows the cut, so "abc  def" at 4 leaves "abc".
// The literal before "Caf" is split because C, a and f are hex digits and would be read as part of
// \x84.
INSTANTIATE_TEST_SUITE_P(
    Texts, StoredTexts,
    testing::Values(
        TextCase{"euroSignsCutAfterReplacing", "\x80\x80\x80\x80\x80\x80\x80\x80\x80\x80\x80\x80"
                 "\x80\x80\x80\x80\x80\x80\x80\x80\x80\x80\x80\x80",
                 70, false, u"EUREUREUREUREUREUREUREUREUREUREUREUR"
                            u"EUREUREUREUREUREUREUREUREUREUREURE"},
        TextCase{"cutInsideAReplacement", "\x80\x80\x80\x80\x80", 10, false, u"EUREUREURE"},
        TextCase{"blankAtTheCutDropped", "abc  def", 4, false, u"abc"},
        TextCase{"tabAndNoBreakSpaceAround", "\t\xa0 Anna \xa0", 70, false, u"Anna"},
        TextCase{"replacedByBlanksAndTrimmed", "@@Anna <Berg>@", 70, false, u"Anna  Berg"},
        TextCase{"germanLettersKept", "M\xfcller & S\xf6hne", 70, false, u"Müller & Söhne"},
        TextCase{"germanLettersInTheBasicSet", "M\xfcller & S\xf6hne", 70, true, u"Mueller + Soehne"},
        TextCase{"basicSetCutAfterReplacing", "\xc4\xc4\xc4", 5, true, u"AEAEA"},
        TextCase{"basicSetBlankAtTheFrontDropped", "$Preis", 70, true, u"Preis"},
        TextCase{"accentsAndQuotes", "\xe9t\xe9 \x84" "Caf\xe9\x93", 70, false, u"ete 'Cafe'"},
        TextCase{"nothingLeft", "@#@#", 70, false, u""}),
    [](const auto &info) { return std::string(info.param.name); });

struct PurposeCase {
    const char *name;
    const char *line1, *line2;
    const char16_t *text;
};

class Purposes : public testing::TestWithParam<PurposeCase> {};

// Both lines go in as stored, and the length of 140 applies to the joined text; no row comes near
// it.
TEST_P(Purposes, JoinedByOneBlank)
{
    const PurposeCase &c = GetParam();
    EXPECT_EQ(StoredText::purpose(c.line1, c.line2, 140).view(), QString::fromUtf16(c.text));
}

// A line counts as empty once it is replaced and trimmed: "@" becomes a blank and vanishes, so no
// joining blank is left in front of "Kunde 7".
INSTANTIATE_TEST_SUITE_P(
    Texts, Purposes,
    testing::Values(PurposeCase{"both", "  Rechnung 1 ", " Kunde 7", u"Rechnung 1 Kunde 7"},
                    PurposeCase{"firstEmpty", "", "Kunde 7", u"Kunde 7"},
                    PurposeCase{"secondBlank", "Rechnung 1", "   ", u"Rechnung 1"},
                    PurposeCase{"firstOnlyReplaced", "@", "Kunde 7", u"Kunde 7"},
                    PurposeCase{"neither", "", "", u""}),
    [](const auto &info) { return std::string(info.param.name); });

// The longest stored texts, every byte replaced by three characters, come
// out whole when the length allows, in the basic set too.
TEST(StoredText, LongestTextsFitWhole)
{
    // Each line grows from 255 bytes to 765 characters, and the joined purpose has 765 + 1 + 765 =
    // 1531, far below the 10000 allowed. Anything missing is thus lost to storage, not to the cut.
    const std::string euros(255, '\x80');
    const QString written = QStringLiteral("EUR").repeated(255);
    EXPECT_EQ(fileTextOf(euros, 10000), written);
    EXPECT_EQ(fileTextOf(euros, 10000, true), written);
    EXPECT_EQ(StoredText::purpose(euros, euros, 10000, true).view(), written + u' ' + written);
}

// IBANs and BICs as typed: without any blank, in capitals.
TEST(StoredText, CompactDropsEveryBlank)
{
    // Tab and no-break space count as blanks too, inside the text as well as at its ends.
    EXPECT_EQ(StoredText::compact(" de89 3704\t0044 0532 0130 00\xa0").view(), u"DE89370400440532013000");
    EXPECT_EQ(StoredText::compact("cobade ff").view(), u"COBADEFF");
    EXPECT_TRUE(StoredText::compact("  ").isEmpty());
}

} // namespace
