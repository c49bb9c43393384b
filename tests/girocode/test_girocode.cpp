// The GiroCode's payload from a transfer, the refusals with their messages,
// the QR encoder's level and size, and the pictures of a code.
#include "qstringprint.h"
#include "girocode.h"
#include "qrmatrix.h"
#include "qrpicture.h"

#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <ostream>
#include <string>

namespace {

using girocode::Problem;
using girocode::Transfer;

// "0123456789" repeated to `n` characters.
QString digits(int n)
{
    // The digit tells the position, so a text cut at the wrong place or joined wrongly shows in
    // the comparison: digits(12) is "012345678901".
    QString s;
    for (int i = 0; i < n; ++i)
        s += QChar(u'0' + i % 10);
    return s;
}

// One transfer and the exact bytes expected for it. The separator is the decimal sign in force
// when the amount is read.
struct PayloadCase {
    const char *name;
    // The rows fill this by position: name, IBAN, BIC, currency, amount and the two purposes. The
    // members exercised here are texts, so a changed order in the struct would still compile and
    // put values into the wrong lines.
    Transfer transfer;
    char16_t separator;
    QByteArray payload;
};

class Payload : public testing::TestWithParam<PayloadCase> {};

TEST_P(Payload, IsTheFormatsLines)
{
    const PayloadCase &c = GetParam();
    // The qualifier is needed: inside this test the plain name Payload means the fixture class,
    // not the result type.
    const girocode::Payload p = girocode::makePayload(c.transfer, QChar(c.separator));
    EXPECT_EQ(p.problem, Problem::None) << p.message.toStdString();
    EXPECT_EQ(p.bytes, c.payload);
}

// An empty BIC keeps its line, because the lines are known by their position; without a purpose
// the payload simply ends after the amount. The purposes are trimmed and joined by one blank. Each
// control character becomes a blank of its own, so "a\r\nb" turns into "a", two blanks and "b".
// The cuts count characters: 100 digits, a blank and 60 digits make 161, and 140 leave 39 of the
// second text.
INSTANTIATE_TEST_SUITE_P(
    GiroCode, Payload,
    testing::Values(
        PayloadCase{"plain",
                    {"Stadtwerke Musterstadt", "DE89370400440532013000", "COBADEFFXXX", "EUR", "123,45",
                     "Rechnung 4711", "Kunde 0815"},
                    u',',
                    "BCD\n002\n1\nSCT\nCOBADEFFXXX\nStadtwerke Musterstadt\nDE89370400440532013000\n"
                    "EUR123.45\n\n\nRechnung 4711 Kunde 0815"},
        PayloadCase{"umlautsInUtf8",
                    {QStringLiteral("Müller & Söhne GmbH"), "DE89370400440532013000", "", "EUR", "9,90",
                     QStringLiteral("Größe Ä"), QStringLiteral("Übergabe ß")},
                    u',',
                    "BCD\n002\n1\nSCT\n\nM\xC3\xBCller & S\xC3\xB6hne GmbH\nDE89370400440532013000\n"
                    "EUR9.90\n\n\nGr\xC3\xB6\xC3\x9F" "e \xC3\x84 \xC3\x9C" "bergabe \xC3\x9F"},
        PayloadCase{"emptyBicStaysAnEmptyLine",
                    {"Anna Beispiel", "DE02120300000000202051", "", "EUR", "50,00", "Miete", ""},
                    u',', "BCD\n002\n1\nSCT\n\nAnna Beispiel\nDE02120300000000202051\nEUR50.00\n\n\nMiete"},
        PayloadCase{"noPurposeEndsWithTheAmount",
                    {"Anna Beispiel", "DE02120300000000202051", "BYLADEM1001", "EUR", "50,00", " ", ""},
                    u',', "BCD\n002\n1\nSCT\nBYLADEM1001\nAnna Beispiel\nDE02120300000000202051\nEUR50.00"},
        PayloadCase{"secondPurposeAlone",
                    {"Anna Beispiel", "DE02120300000000202051", "", "EUR", "1", "", "  Abo 12  "},
                    u',', "BCD\n002\n1\nSCT\n\nAnna Beispiel\nDE02120300000000202051\nEUR1.00\n\n\nAbo 12"},
        PayloadCase{"ibanAndBicCompactedAndUpperCase",
                    {"Anna", " de02 1203 0000 0000 2020 51 ", " byla dem1 001", "eur", "2,5", "x", "y"},
                    u',', "BCD\n002\n1\nSCT\nBYLADEM1001\nAnna\nDE02120300000000202051\nEUR2.50\n\n\nx y"},
        PayloadCase{"smallestAmount",
                    {"Anna", "DE02120300000000202051", "", "EUR", "0,01", "", ""},
                    u',', "BCD\n002\n1\nSCT\n\nAnna\nDE02120300000000202051\nEUR0.01"},
        PayloadCase{"largestAmount",
                    {"Anna", "DE02120300000000202051", "", "EUR", "999999999,99", "", ""},
                    u',', "BCD\n002\n1\nSCT\n\nAnna\nDE02120300000000202051\nEUR999999999.99"},
        PayloadCase{"thousandsAndPeriodInForce",
                    {"Anna", "DE02120300000000202051", "", "EUR", "1,234.56", "", ""},
                    u'.', "BCD\n002\n1\nSCT\n\nAnna\nDE02120300000000202051\nEUR1234.56"},
        PayloadCase{"otherSeparatorUnderstood",
                    {"Anna", "DE02120300000000202051", "", "EUR", "1.234,5", "", ""},
                    u'.', "BCD\n002\n1\nSCT\n\nAnna\nDE02120300000000202051\nEUR1234.50"},
        PayloadCase{"lineBreaksInTextsBecomeBlanks",
                    {"Anna\nBeispiel", "DE02120300000000202051", "", "EUR", "3,00", "a\r\nb", "c\td"},
                    u',', "BCD\n002\n1\nSCT\n\nAnna Beispiel\nDE02120300000000202051\nEUR3.00\n\n\na  b c d"},
        PayloadCase{"remittanceOf140Characters",
                    {"Anna", "DE02120300000000202051", "", "EUR", "3,00", digits(100), digits(39)},
                    u',',
                    "BCD\n002\n1\nSCT\n\nAnna\nDE02120300000000202051\nEUR3.00\n\n\n"
                    + digits(100).toLatin1() + " " + digits(39).toLatin1()},
        PayloadCase{"remittanceCutTo140",
                    {"Anna", "DE02120300000000202051", "", "EUR", "3,00", digits(100), digits(60)},
                    u',',
                    "BCD\n002\n1\nSCT\n\nAnna\nDE02120300000000202051\nEUR3.00\n\n\n"
                    + digits(100).toLatin1() + " " + digits(39).toLatin1()},
        PayloadCase{"nameCutTo70",
                    {digits(75), "DE02120300000000202051", "", "EUR", "3,00", "", ""},
                    u',',
                    "BCD\n002\n1\nSCT\n\n" + digits(70).toLatin1() + "\nDE02120300000000202051\nEUR3.00"}),
    [](const auto &info) { return std::string(info.param.name); });

// One transfer that must be refused, with the kind of problem for the program and the full German
// sentence for the user.
struct RefusedCase {
    const char *name;
    Transfer transfer;
    Problem problem;
    const char *message;
};

class Refused : public testing::TestWithParam<RefusedCase> {};

TEST_P(Refused, GivesNoPayloadAndSaysWhy)
{
    const RefusedCase &c = GetParam();
    const girocode::Payload p = girocode::makePayload(c.transfer, QChar(u','));
    EXPECT_EQ(p.problem, c.problem);
    EXPECT_EQ(p.message, QString::fromUtf8(c.message));
    // A refusal leaves no bytes behind, so a caller that overlooks the problem has no half-made
    // payload to encode.
    EXPECT_TRUE(p.bytes.isEmpty());
}

// This transfer is acceptable as it stands. A row that changes one field of it therefore owes its
// refusal to that field alone.
const Transfer kGood{"Anna", "DE02120300000000202051", "", "EUR", "10,00", "", ""};

// Takes a pointer to the member to change, so one helper serves every text field. It works on a
// copy, and kGood stays the same for the next row.
Transfer with(QString Transfer::*field, const QString &value)
{
    Transfer t = kGood;
    t.*field = value;
    return t;
}

// The number of decimals is checked before the range: "0,004" and "999999999,995" are refused for
// their third decimal, not for being too small or too large, and nothing is rounded. An empty
// amount counts as zero and so falls out of the range, and an IBAN made only of blanks counts as
// missing. The messages quote the amount as it was typed.
INSTANTIATE_TEST_SUITE_P(
    GiroCode, Refused,
    testing::Values(
        RefusedCase{"swissFrancs", with(&Transfer::currency, "CHF"), Problem::NotEuro,
                    "Ein GiroCode ist nur für Beträge in EUR möglich, nicht in „CHF“."},
        RefusedCase{"oldMarks", with(&Transfer::currency, "DEM"), Problem::NotEuro,
                    "Ein GiroCode ist nur für Beträge in EUR möglich, nicht in „DEM“."},
        RefusedCase{"emptyIban", with(&Transfer::iban, "   "), Problem::NoIban,
                    "Für einen GiroCode fehlt die IBAN des Empfängers."},
        RefusedCase{"emptyName", with(&Transfer::name, ""), Problem::NoName,
                    "Für einen GiroCode fehlt der Name des Empfängers."},
        RefusedCase{"zero", with(&Transfer::amount, "0,00"), Problem::AmountOutOfRange,
                    "Der Betrag „0,00“ liegt nicht zwischen 0,01 und 999.999.999,99 EUR; dafür gibt es "
                    "keinen GiroCode."},
        RefusedCase{"emptyAmountIsZero", with(&Transfer::amount, ""), Problem::AmountOutOfRange,
                    "Der Betrag „“ liegt nicht zwischen 0,01 und 999.999.999,99 EUR; dafür gibt es keinen "
                    "GiroCode."},
        RefusedCase{"belowOneCentThreeDecimals", with(&Transfer::amount, "0,004"), Problem::NotANumber,
                    "Der Betrag „0,004“ hat mehr als zwei Nachkommastellen."},
        RefusedCase{"halfCentThreeDecimals", with(&Transfer::amount, "1,005"), Problem::NotANumber,
                    "Der Betrag „1,005“ hat mehr als zwei Nachkommastellen."},
        RefusedCase{"negative", with(&Transfer::amount, "-5"), Problem::AmountOutOfRange,
                    "Der Betrag „-5“ liegt nicht zwischen 0,01 und 999.999.999,99 EUR; dafür gibt es "
                    "keinen GiroCode."},
        RefusedCase{"tooLarge", with(&Transfer::amount, "1000000000,00"), Problem::AmountOutOfRange,
                    "Der Betrag „1000000000,00“ liegt nicht zwischen 0,01 und 999.999.999,99 EUR; dafür "
                    "gibt es keinen GiroCode."},
        RefusedCase{"aboveTheLargestThreeDecimals", with(&Transfer::amount, "999999999,995"), Problem::NotANumber,
                    "Der Betrag „999999999,995“ hat mehr als zwei Nachkommastellen."},
        RefusedCase{"noNumber", with(&Transfer::amount, "12a"), Problem::NotANumber,
                    "Der Betrag „12a“ ist keine Zahl."},
        RefusedCase{"moreThan331Bytes",
                    [] {
                        // Both texts keep within their character limits of 70 and 140, so nothing
                        // is cut and only the byte limit can refuse them. The sum: 14 bytes for
                        // the first four lines, 1 for the empty BIC, 211 for the name, 23 for the
                        // IBAN, 8 for "EUR10.00", 3 line feeds and 80 for the purpose make 340.
                        Transfer t = kGood;
                        t.name = QString(70, QChar(u'€'));       // 210 bytes
                        t.purpose1 = QString(40, QChar(u'ä'));   // 80 bytes
                        return t;
                    }(),
                    Problem::TooLong,
                    "Der GiroCode wäre 340 Bytes lang, höchstens 331 sind möglich; bitte Empfänger oder "
                    "Verwendungszweck kürzen."}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(GiroCodeRecord, ReadsTheRecordsFieldsFromItsCodePage)
{
    // The record starts zeroed and its fields are filled by index, as bytes in the code page.
    // transferOf has to pick the right indexes and decode them before makePayload writes UTF-8.
    records::TSepaRecord r{};
    records::setField(r, 0, "M\xFCller");       // Empf, cp1252 ü
    records::setField(r, 1, "DE89370400440532013000");
    records::setField(r, 2, "COBADEFFXXX");
    // A field the payload must leave out: if it were taken by mistake, the expected bytes below
    // would no longer match.
    records::setField(r, 3, "Bank");            // Kredit: not in the code
    records::setField(r, 4, "EUR");
    records::setField(r, 5, "1234,50");
    records::setField(r, 6, "Rechnung");
    // Byte 80 tells the code pages apart: in Latin-1 it is a control character, in cp1252 the euro
    // sign, which becomes E2 82 AC in UTF-8. The ü above has the same byte in both and could not
    // show the difference.
    records::setField(r, 7, "\x80 10");         // cp1252 euro sign
    const girocode::Payload p = girocode::makePayload(girocode::transferOf(r), QChar(u','));
    EXPECT_EQ(p.bytes, QByteArray("BCD\n002\n1\nSCT\nCOBADEFFXXX\nM\xC3\xBCller\nDE89370400440532013000\n"
                                  "EUR1234.50\n\n\nRechnung \xE2\x82\xAC 10"));
}

TEST(GiroCodeAmountText, GroupsThousandsWithTwoDecimals)
{
    // The argument is in cents, and amounts under one euro keep a leading zero.
    EXPECT_EQ(girocode::amountText(1), QStringLiteral("0,01 EUR"));
    EXPECT_EQ(girocode::amountText(12345), QStringLiteral("123,45 EUR"));
    EXPECT_EQ(girocode::amountText(123456789), QStringLiteral("1.234.567,89 EUR"));
    // This many cents do not fit into 32 bits, so the row also guards the width of the parameter.
    EXPECT_EQ(girocode::amountText(99999999999), QStringLiteral("999.999.999,99 EUR"));
}

// The largest payload fills version 13 at level M (69 modules a side); at
// level L it would fit a smaller version.
TEST(QrEncoder, LevelMPutsTheLargestPayloadIntoVersion13)
{
    QString error;
    const auto largest = girocode::encodeQr(QByteArray(331, 'a'), &error);
    ASSERT_TRUE(largest) << error.toStdString();
    // A code of version v has 17 + 4 * v modules a side, so version 13 gives 17 + 52 = 69.
    EXPECT_EQ(largest->size, 69);
    // This payload has 50 bytes, too many for the 42 of version 3, so the encoder must take
    // version 4 with 17 + 16 = 33 modules.
    const auto small = girocode::encodeQr("BCD\n002\n1\nSCT\n\nAnna\nDE02120300000000202051\nEUR0.01", &error);
    ASSERT_TRUE(small);
    EXPECT_EQ(small->size, 33); // version 4 at M holds 62 bytes, version 3 only 42
    // The matrix has one entry for each module and no quiet zone; the margin is added when a
    // picture is made.
    EXPECT_EQ(small->dark.size(), std::size_t(33 * 33));
}

TEST(QrEncoder, RefusesWhatNoVersionHolds)
{
    QString error;
    // At level M the largest version holds 2331 bytes. Level L would still take 2400, so the
    // refusal also shows that the encoder does not fall back to a weaker level.
    EXPECT_FALSE(girocode::encodeQr(QByteArray(2400, 'a'), &error));
    EXPECT_EQ(error, QStringLiteral("Die Daten sind für einen QR-Code zu lang (2400 Bytes)."));
}

// Finder pattern in the top left corner, after the quiet zone.
TEST(QrPicture, ImageHasQuietZoneAndWholeModules)
{
    QString error;
    const auto m = girocode::encodeQr("BCD\n002\n1\nSCT\n\nAnna\nDE02120300000000202051\nEUR0.01", &error);
    ASSERT_TRUE(m);
    // The code has 33 modules, and with a quiet zone of 4 on both sides that makes 41. The picture
    // is 208 pixels wide and does not divide evenly, which shows that modules stay whole and the
    // rest goes to the margin.
    const int pixels = 41 * 5 + 3; // 5 pixels a module, 3 left over
    const QImage image = girocode::toImage(*m, pixels);
    // A wrong size ends the test here, before the checks below read pixels that might lie outside
    // the image.
    ASSERT_EQ(image.size(), QSize(pixels, pixels));
    // This gives 21, the first pixel of the code. Its 33 modules take 165 pixels, up to 185, which
    // leaves 22 pixels of margin at the right and bottom.
    const int origin = 4 * 5 + 1; // quiet zone of 4 modules, the 3 spare pixels split 1:2
    const auto dark = [&](int x, int y) { return qGray(image.pixel(x, y)) < 128; };
    // Walks along the diagonal from two corners, pixels 0 to 20 at the top left and 207 down to
    // 187 at the bottom right. All of them lie in the margin and must be light.
    for (int i = 0; i < origin; ++i) {
        EXPECT_FALSE(dark(i, i)) << i;
        EXPECT_FALSE(dark(pixels - 1 - i, pixels - 1 - i)) << i;
    }
    EXPECT_TRUE(dark(origin, origin));
    // Pixel 21 + 35 - 1 = 55 is the last one of the finder's top edge. Together with the light
    // pixel 56 after it, this fixes the module width at exactly 5 pixels.
    EXPECT_TRUE(dark(origin + 7 * 5 - 1, origin));     // finder is 7 modules wide
    EXPECT_FALSE(dark(origin + 7 * 5, origin));        // separator
    EXPECT_FALSE(dark(origin + 5, origin + 5));        // its light ring
    EXPECT_TRUE(dark(origin + 2 * 5, origin + 2 * 5)); // its dark centre
    // 41 modules with the margin cannot get a whole pixel each out of 40, so the result is a null
    // image and not a blurred one.
    EXPECT_TRUE(girocode::toImage(*m, 40).isNull());   // fewer pixels than modules
}

TEST(QrPicture, SvgIsOneUnitAModule)
{
    QString error;
    const auto m = girocode::encodeQr("BCD\n002\n1\nSCT\n\nAnna\nDE02120300000000202051\nEUR0.01", &error);
    ASSERT_TRUE(m);
    const QByteArray svg = girocode::toSvg(*m, 328);
    EXPECT_TRUE(svg.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg "));
    // The width and height follow the argument, while the viewBox counts modules, 33 + 2 * 4 = 41.
    // The drawing thus uses whole numbers at any size; here one module is 8 pixels wide.
    EXPECT_TRUE(svg.contains("width=\"328\" height=\"328\" viewBox=\"0 0 41 41\""));
    // The run begins at 4,4, just after the quiet zone, and the seven dark modules side by side
    // are drawn as one rectangle instead of seven.
    EXPECT_TRUE(svg.contains("d=\"M4,4h7v1h-7z")); // the finder's top row
    EXPECT_TRUE(svg.endsWith("</svg>\n"));
}

// A picture is written whole: a file in a missing folder is refused with
// the reason, and an existing file is not touched then.
TEST(QrPicture, SaveReportsAFolderThatIsNotThere)
{
    QString error;
    const auto m = girocode::encodeQr("BCD", &error);
    ASSERT_TRUE(m);
    QTemporaryDir dir;
    // Only the outer folder exists. Saving must not create "fehlt" on its own but report it.
    const QString path = dir.filePath("fehlt/code.png");
    const files::WriteResult saved = girocode::savePicture(path, *m, 200);
    // The sentence names the full path, while reason below holds just the part in brackets, so a
    // caller can use either.
    EXPECT_EQ(saved.message, QStringLiteral("Die Datei „%1“ konnte nicht geschrieben werden (Den Ordner gibt es nicht).")
                                 .arg(path));
    EXPECT_EQ(saved.reason, QStringLiteral("Den Ordner gibt es nicht"));
    EXPECT_FALSE(QFile::exists(path));
}

} // namespace

namespace {

// One amount in cents and its German words. The cents need 64 bits, as the largest rows pass the
// 32-bit range; empty words mean that the amount is refused.
struct WordsCase {
    const char *name;
    qint64 cents;
    const char *words;
};

class AmountInWords : public testing::TestWithParam<WordsCase> {};

TEST_P(AmountInWords, AsOnACheque)
{
    EXPECT_EQ(girocode::amountInWords(GetParam().cents), QString::fromUtf8(GetParam().words));
}

// A part that is zero is left out, so 3000 names no cents and 1 no euros; only 0 itself gives
// "null Euro". A final one is "ein" when it stands alone before its unit but "eins" at the end of
// a longer number: "ein Euro", "einhunderteins Euro". Millions are a word apart with singular and
// plural, and everything below them is written together. The last row is one cent above the
// largest amount and gives an empty text.
INSTANTIATE_TEST_SUITE_P(
    GiroCode, AmountInWords,
    testing::Values(WordsCase{"oneCent", 1, "ein Cent"}, WordsCase{"oneEuro", 100, "ein Euro"},
                    WordsCase{"teens", 1617, "sechzehn Euro und siebzehn Cent"},
                    WordsCase{"tensWithUnits", 12345, "einhundertdreiundzwanzig Euro und fünfundvierzig Cent"},
                    WordsCase{"twentyOne", 2101, "einundzwanzig Euro und ein Cent"},
                    WordsCase{"thirtyWithEszett", 3000, "dreißig Euro"},
                    WordsCase{"hundredAndOne", 10100, "einhunderteins Euro"},
                    WordsCase{"thousands", 123456789, "eine Million zweihundertvierunddreißigtausendfünfhundert"
                                                      "siebenundsechzig Euro und neunundachtzig Cent"},
                    WordsCase{"oneThousandAndOne", 100100, "eintausendeins Euro"},
                    WordsCase{"twoMillions", 200000000, "zwei Millionen Euro"},
                    WordsCase{"largest", 99999999999,
                              "neunhundertneunundneunzig Millionen neunhundertneunundneunzigtausend"
                              "neunhundertneunundneunzig Euro und neunundneunzig Cent"},
                    WordsCase{"zero", 0, "null Euro"}, WordsCase{"outOfRange", 100000000000, ""}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
