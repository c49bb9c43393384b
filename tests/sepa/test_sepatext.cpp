// The character set of SEPA texts and the replacement of other characters.
#include "sepatext.h"

#include <gtest/gtest.h>

namespace {

// Used by both suites of this file, once with the larger SEPA set and once with the basic set. The
// name becomes part of the test's name, so it takes letters and digits only.
struct TextCase {
    const char *name;
    const char16_t *in;
    const char16_t *out;
};
class SepaText : public testing::TestWithParam<TextCase> {};
TEST_P(SepaText, ReplacesByNearestLetters)
{
    const QString out = sepa::toSepaText(QString::fromUtf16(GetParam().in));
    // Compared as UTF-8 strings, so that a failure prints readable text.
    EXPECT_EQ(out.toStdString(), QString::fromUtf16(GetParam().out).toStdString());
    // Ties the replacement to the predicate: an expected text that itself held a character outside
    // the set would fail here. For the empty text the loop does not run.
    for (const QChar c : out)
        EXPECT_TRUE(sepa::isSepaCharacter(c)) << QString(c).toStdString();
}
// The result can be longer than the input, as "€" becomes "EUR" and "Æ" becomes "AE". Blanks are
// neither merged nor trimmed: "\r\n" gives two of them, and "½" alone gives one.
INSTANTIATE_TEST_SUITE_P(Sepa, SepaText, testing::Values(
    TextCase{"allowedPunctuationKept", u"a/b-c?d:e(f)g.h,i'j+k", u"a/b-c?d:e(f)g.h,i'j+k"},
    TextCase{"germanLettersAndSymbolsKept", u"Müller & Söhne ÄÖÜß 5*3$ 10%", u"Müller & Söhne ÄÖÜß 5*3$ 10%"},
    TextCase{"acuteAndCedilla", u"José García François Ça", u"Jose Garcia Francois Ca"},
    TextCase{"caronTildeDiaeresis", u"Škoda Žiga Ñandú naïve Ÿves ÿ", u"Skoda Ziga Nandu naive Yves y"},
    TextCase{"graveCircumflexRing", u"À là Ôte Åse", u"A la Ote Ase"},
    TextCase{"ligatures", u"Ærø Æsop Œuvre cœur", u"AEro AEsop OEuvre coeur"},
    TextCase{"strokeAndThorn", u"Øre søn Þór Ðóra", u"Ore son THor Dora"},
    TextCase{"doubleQuoteToApostrophe", u"Firma \"Nord\"", u"Firma 'Nord'"},
    TextCase{"typographicQuotes", u"„Süd“ «x» ‚y‘ ’z’", u"'Süd' 'x' 'y' 'z'"},
    TextCase{"dashes", u"A–B—C", u"A-B-C"},
    TextCase{"semicolonAndExclamation", u"x;y!", u"x,y."},
    TextCase{"brackets", u"[1] {2}", u"(1) (2)"},
    TextCase{"slashes", u"a\\b|c", u"a/b/c"},
    TextCase{"underscore", u"re_nr", u"re-nr"},
    TextCase{"euroSign", u"50 €", u"50 EUR"},
    TextCase{"superscriptsAndOrdinals", u"m² 1ª 2º", u"m2 1a 2o"},
    TextCase{"fractionBecomesBlank", u"½", u" "},
    TextCase{"noNearLetterBecomesBlank", u"a@b#c<d>e=f~g^h", u"a b c d e f g h"},
    TextCase{"controlsBecomeBlanks", u"Zeile\tZwei\r\nDrei", u"Zeile Zwei  Drei"},
    TextCase{"noBreakSpaceBecomesBlank", u"a\u00A0b", u"a b"},
    TextCase{"empty", u"", u""}),
    [](const auto &info) { return std::string(info.param.name); });

class BasicText : public testing::TestWithParam<TextCase> {};
// The raw text goes in, without toSepaText before it, so toBasicText has to replace accents and
// quotes by itself.
TEST_P(BasicText, HoldsOnlyTheBasicSet)
{
    const QString out = sepa::toBasicText(QString::fromUtf16(GetParam().in));
    EXPECT_EQ(out.toStdString(), QString::fromUtf16(GetParam().out).toStdString());
    for (const QChar c : out)
        EXPECT_TRUE(sepa::isBasicCharacter(c)) << QString(c).toStdString();
}
// Each character without a counterpart becomes one blank beside those already there: "5*3$ 10%"
// turns into "5 3  10 ", with two blanks before the 10 and one at the end. Capital umlauts and "ß"
// give two capitals even in front of small letters.
INSTANTIATE_TEST_SUITE_P(Sepa, BasicText, testing::Values(
    TextCase{"basicSetKept", u"Az09 /?:().,'+-", u"Az09 /?:().,'+-"},
    TextCase{"umlautsSpeltOut", u"Äpfel Öl Über ärger öde üppig", u"AEpfel OEl UEber aerger oede ueppig"},
    TextCase{"sharpSAsSS", u"Weiß Straße", u"WeiSS StraSSe"},
    TextCase{"ampersandAsPlus", u"Müller & Söhne", u"Mueller + Soehne"},
    TextCase{"starDollarPercentBlank", u"5*3$ 10%", u"5 3  10 "},
    TextCase{"accentsAsUsual", u"Café Øre «x»", u"Cafe Ore 'x'"},
    TextCase{"euroSign", u"50 €", u"50 EUR"}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
