// The template's text source, the shipped template made from it, and the
// ftybuild tool that turns one into the other.
#include "formtemplate.h"
#include "printtestsupport.h"
#include "templatesource.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cmath>

using namespace print;

namespace {

// TALONIX_SOURCE_DIR has to be a string literal, because it is joined to the path by literal
// concatenation.
const QString kShippedSource = QStringLiteral(TALONIX_SOURCE_DIR "/data/ueberweisung.fty.txt");

// Uses EXPECT because ASSERT cannot be used in a function that returns a value. If the file can't
// be opened, the test is marked as failed but goes on with an empty text.
QString readText(const QString &path)
{
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
    return QString::fromUtf8(f.readAll());
}

// For sources that must be valid. A parse error is reported with its line and message, yet the
// caller still gets a template back, so tests check fieldCount before they index the fields.
TFormTemplate parsed(const QString &source)
{
    TFormTemplate t;
    SourceError e;
    EXPECT_TRUE(parseTemplateSource(source, t, e)) << e.line << ": " << e.message.toStdString();
    return t;
}

// A font line applies to the fields after it until the next font line. The source covers both
// comment positions, a font with all extras, an explicit height, an empty name, and a field whose
// right and bottom edges coincide with the page's.
const char *const kTwoFields = "# comment\n"
                               "page 148 105.5\n"
                               "font \"Arial\" 11 bold italic colour=FF8000 pitch=fixed\n"
                               "field 1 9.47 16.93 122.77 21.17 \"Empfänger\"  # trailing comment\n"
                               "font \"Courier New\" 10 height=-20\n"
                               "field 2 0 0.5 148 105.5 \"\"\n";

} // namespace

TEST(TemplateSource, BuildsFieldsInHundredthsOfAMillimetre)
{
    const TFormTemplate t = parsed(QString::fromUtf8(kTwoFields));
    EXPECT_EQ(t.pageWidth, 148.0);
    EXPECT_EQ(t.pageHeight, 105.5);
    // Template units are hundredths of a millimetre: 148 mm give 14800 and 105.5 mm give 10550.
    EXPECT_EQ(t.templateWidth, 14800);
    EXPECT_EQ(t.templateHeight, 10550);
    // The source has no subformat line, so this is the default.
    EXPECT_EQ(t.subFormat, 1);
    // Has to stop the test on failure, since the lines below index both fields.
    ASSERT_EQ(t.fieldCount(), 2);
    const TTemplateField &f = t.fields[0];
    EXPECT_EQ(f.left, 947);
    EXPECT_EQ(f.top, 1693);
    EXPECT_EQ(f.right, 12277);
    EXPECT_EQ(f.bottom, 2117);
    EXPECT_EQ(f.font.name, QStringLiteral("Arial"));
    EXPECT_EQ(f.font.size, 11);
    EXPECT_EQ(f.font.height, -15); // 11 pt on a 96 dpi screen: 14.67 pixels
    // Bold and italic are flags in one number; both set give 3.
    EXPECT_EQ(f.font.style, 3);
    EXPECT_EQ(f.font.pitch, 2);
    // The source writes the colour as RRGGBB, so FF8000 is red FF, green 80, blue 00. Stored, red
    // is the lowest byte, which gives 0x000080FF.
    EXPECT_EQ(f.font.colour, 0x000080FF); // 0x00BBGGRR
    // the name block: length byte, then the Windows-1252 characters
    EXPECT_EQ(f.nameBlock[0], 9);
    // Byte 0 is the length, so character n stands at index n: the ä is the fifth letter of
    // "Empfänger" and E4 in Windows-1252. Index 10 is the first byte behind the nine letters.
    EXPECT_EQ(f.nameBlock[5], 0xE4);
    EXPECT_EQ(f.nameBlock[10], 0);
    EXPECT_EQ(t.fields[1].top, 50);
    EXPECT_EQ(t.fields[1].font.name, QStringLiteral("Courier New"));
    // The explicit height replaces the derived one; 10 pt at 96 dpi would be 13.33 pixels, so -13.
    EXPECT_EQ(t.fields[1].font.height, -20);
    EXPECT_EQ(t.fields[1].nameBlock[0], 0);
}

TEST(TemplateSource, DumpBuildsTheSameBytesAgain)
{
    // Covers the lines that the other two sources don't need to have: subformat, trailer text and
    // a negative reserved value.
    const QString trailer = QStringLiteral("page 148 105\nfont \"Arial\" 11\nfield 1 0 0 1 1 \"a\"\n"
                                           "subformat 3\ntrailer \"Vorlage 2\"\nreserved -7\n");
    for (const QString &source : {QString::fromUtf8(kTwoFields), readText(kShippedSource), trailer}) {
        const TFormTemplate t = parsed(source);
        const QString dumped = templateToSource(t);
        // "Achtung" marks a note about something the source format cannot express. A template that
        // itself came from a source must not cause one.
        EXPECT_FALSE(dumped.contains(QStringLiteral("Achtung"))) << dumped.toStdString();
        // Comparing the written bytes covers all that WriteFTY stores, including values that no
        // test looks at by name.
        EXPECT_EQ(WriteFTY(parsed(dumped)), WriteFTY(t)) << dumped.toStdString();
    }
}

TEST(TemplateSource, DumpNotesWhatTheSourceCannotSay)
{
    TFormTemplate t = parsed(QString::fromUtf8(kTwoFields));
    // The page is still 148 mm wide, so there are now 10 units per millimetre across but still 100
    // down. Field 1 therefore dumps its left edge 947 as 94.7 and its top 1693 as 16.93.
    t.templateWidth = 1480; // 1/10 mm across
    // The length byte becomes 255, far above the 30 characters a name may have, so the block
    // cannot be written as a caption.
    t.fields[0].nameBlock.fill(0xFF);
    const QString dumped = templateToSource(t);
    EXPECT_TRUE(dumped.contains(QStringLiteral("# Achtung: die Vorlage hat 1480 × 10550 Einheiten")))
        << dumped.toStdString();
    EXPECT_TRUE(dumped.contains(QStringLiteral("# Achtung: der Namensblock von Feld 1")));
    // 947 tenths of a millimetre are 94.7 mm
    EXPECT_TRUE(dumped.contains(QStringLiteral("field 1 94.7 16.93 ")));
}

// The page line of a dump: a size above 0 in hundredths of a millimetre,
// any other stored size as it is.
struct DumpedPage {
    const char *name;
    double width;
    // The whole page line without its line end. The height is 105.5 in each case, since the test
    // changes only the width.
    const char *line;
};
class TemplateSourcePage : public testing::TestWithParam<DumpedPage> {};
TEST_P(TemplateSourcePage, DumpWritesTheStoredSize)
{
    TFormTemplate t = parsed(QString::fromUtf8(kTwoFields));
    t.pageWidth = GetParam().width;
    const QString dumped = templateToSource(t);
    // The line end is part of the search, so extra digits after the height would not pass.
    EXPECT_TRUE(dumped.contains(QString::fromUtf8(GetParam().line) + u'\n')) << dumped.toStdString();
    // These are the leading digits of the 64-bit integer limit divided by 100. They would appear
    // if NaN, infinity or 1e300 were forced into an integer count of hundredths.
    EXPECT_FALSE(dumped.contains(QStringLiteral("92233720368547758"))) << dumped.toStdString();
}
// -0.001 must not be rounded to 0, and 1e300 is written as it is although it is above zero,
// because its hundredths fit no integer.
INSTANTIATE_TEST_SUITE_P(
    TemplateSource, TemplateSourcePage,
    testing::Values(DumpedPage{"aboveZero", 148, "page 148 105.5"},
                    DumpedPage{"negative", -148, "page -148 105.5"},
                    DumpedPage{"negativeFraction", -0.001, "page -0.001 105.5"},
                    DumpedPage{"zero", 0, "page 0 105.5"},
                    DumpedPage{"notANumber", std::nan(""), "page nan 105.5"},
                    DumpedPage{"infinite", HUGE_VAL, "page inf 105.5"},
                    DumpedPage{"beyondHundredths", 1e300, "page 1e+300 105.5"}),
    [](const auto &info) { return std::string(info.param.name); });

struct BadSource {
    const char *name;
    const char *source;
    // Counted from 1, with comments and blank lines included.
    int line;
    const char *message;
};
class TemplateSourceError : public testing::TestWithParam<BadSource> {};

TEST_P(TemplateSourceError, NamesTheLine)
{
    TFormTemplate t;
    SourceError e;
    // Stops the test if the source is accepted, because line and message describe an error only
    // after a failed parse.
    ASSERT_FALSE(parseTemplateSource(QString::fromUtf8(GetParam().source), t, e));
    EXPECT_EQ(e.line, GetParam().line);
    EXPECT_EQ(e.message, QString::fromUtf8(GetParam().message));
}

#define HEAD "page 148 105\nfont \"Arial\" 11\n"

INSTANTIATE_TEST_SUITE_P(
    Source, TemplateSourceError,
    testing::Values(
        BadSource{"unknownKeyword", "page 148 105\nfeld 1 0 0 1 1 \"a\"\n", 2,
                  "unbekanntes Schlüsselwort „feld“"},
        BadSource{"fieldBeforePage", "font \"Arial\" 11\nfield 1 0 0 1 1 \"a\"\n", 2,
                  "vor dem ersten Feld muss die Seitengröße (page) stehen"},
        BadSource{"fieldBeforeFont", "page 148 105\nfield 1 0 0 1 1 \"a\"\n", 2,
                  "vor dem ersten Feld muss die Schrift (font) stehen"},
        BadSource{"slotOutOfOrder", HEAD "field 1 0 0 1 1 \"a\"\nfield 3 0 0 1 1 \"b\"\n", 4,
                  "als nächstes Feld wird Feld 2 erwartet, nicht „3“"},
        BadSource{"threeDecimals", HEAD "field 1 9.475 0 10 1 \"a\"\n", 3,
                  "Feld 1: die linke Kante „9.475“ ist keine Länge in mm mit höchstens zwei "
                  "Nachkommastellen"},
        BadSource{"decimalComma", HEAD "field 1 9,47 0 10 1 \"a\"\n", 3,
                  "Feld 1: die linke Kante „9,47“ ist keine Länge in mm mit höchstens zwei "
                  "Nachkommastellen"},
        BadSource{"outsideThePage", HEAD "field 1 0 0 148.01 1 \"a\"\n", 3,
                  "Feld 1: die rechte Kante 148.01 mm liegt außerhalb der Seite (148 × 105 mm)"},
        BadSource{"negative", HEAD "field 1 0 -1 10 1 \"a\"\n", 3,
                  "Feld 1: die obere Kante -1 mm liegt außerhalb der Seite (148 × 105 mm)"},
        BadSource{"rightOfLeft", HEAD "field 1 10 0 9 1 \"a\"\n", 3,
                  "Feld 1: die rechte Kante liegt links der linken oder die untere über der oberen"},
        BadSource{"missingCaption", HEAD "field 1 0 0 1 1\n", 3,
                  "erwartet: field <Feld> <links> <oben> <rechts> <unten> \"<Name>\""},
        BadSource{"captionTooLong", HEAD "field 1 0 0 1 1 \"1234567890123456789012345678901\"\n", 3,
                  "Feld 1: der Name hat mehr als 30 Zeichen"},
        BadSource{"captionOutsideCp1252", HEAD "field 1 0 0 1 1 \"Ω\"\n", 3,
                  "Feld 1: der Name enthält ein Zeichen außerhalb von Windows-1252"},
        BadSource{"openQuote", HEAD "field 1 0 0 1 1 \"a\n", 3,
                  "Text ohne schließendes Anführungszeichen"},
        BadSource{"fontSizeZero", "page 148 105\nfont \"Arial\" 0\n", 2,
                  "die Schriftgröße muss eine ganze Zahl von 1 bis 1000 Punkt sein"},
        BadSource{"fontWord", "page 148 105\nfont \"Arial\" 11 fett\n", 2,
                  "unbekannte Schriftangabe „fett“"},
        BadSource{"pageZero", "page 0 105\n", 1,
                  "die Seitengröße muss aus zwei Längen über 0 mm mit höchstens zwei "
                  "Nachkommastellen bestehen"},
        BadSource{"pageOneSize", "page 148\n", 1, "erwartet: page <Breite> <Höhe>"},
        BadSource{"pageTwice", "page 148 105\npage 148 105\n", 2, "die Seitengröße ist schon angegeben"},
        BadSource{"subFormatZero", "page 148 105\nsubformat 0\n", 2,
                  "das Unterformat muss eine ganze Zahl von 1 bis 255 sein"},
        BadSource{"noPage", "# nur ein Kommentar\n\n", 3, "die Zeile „page“ mit der Seitengröße fehlt"},
        BadSource{"seventeenFields",
                  HEAD "field 1 0 0 1 1 \"\"\nfield 2 0 0 1 1 \"\"\nfield 3 0 0 1 1 \"\"\n"
                       "field 4 0 0 1 1 \"\"\nfield 5 0 0 1 1 \"\"\nfield 6 0 0 1 1 \"\"\n"
                       "field 7 0 0 1 1 \"\"\nfield 8 0 0 1 1 \"\"\nfield 9 0 0 1 1 \"\"\n"
                       "field 10 0 0 1 1 \"\"\nfield 11 0 0 1 1 \"\"\nfield 12 0 0 1 1 \"\"\n"
                       "field 13 0 0 1 1 \"\"\nfield 14 0 0 1 1 \"\"\nfield 15 0 0 1 1 \"\"\n"
                       "field 16 0 0 1 1 \"\"\nfield 17 0 0 1 1 \"\"\n",
                  19, "eine Vorlage hat höchstens 16 Felder"}),
    [](const auto &info) { return std::string(info.param.name); });

// The shipped template: the German SEPA transfer form as measured, 149.86 ×
// 105.83 mm (5.9 × 4 1/6 inch), 16 fields in slot order.
TEST(ShippedTemplate, SixteenFieldsOnTheMeasuredPage)
{
    const TFormTemplate t = parsed(readText(kShippedSource));
    // An exact comparison of doubles works because the page size is kept as the number read, not
    // recomputed from hundredths.
    EXPECT_EQ(t.pageWidth, 149.86);
    EXPECT_EQ(t.pageHeight, 105.83);
    EXPECT_EQ(t.templateWidth, 14986);
    EXPECT_EQ(t.templateHeight, 10583);
    ASSERT_EQ(t.fieldCount(), 16);
}

// On the account holder's IBAN line the SEPA print puts the country code
// (field 14), the check digits (15), the bank code part (field 10 + 25 mm)
// and the account number part (field 10 + 62 mm, plus X12) each into its
// first box of the form: boxes of 5 mm from 7.7 mm, country code in box 1,
// check digits in 3, bank code in 5, account number in 13. The fixed 37 mm
// between bank code and account number are 3 mm short of the 8 bank code
// boxes, so the account number needs X12 = +3; without it, it starts in
// box 12.
TEST(ShippedTemplate, AccountHoldersIbanPartsInTheirFirstBoxes)
{
    const TFormTemplate t = parsed(readText(kShippedSource));
    ASSERT_EQ(t.fieldCount(), 16);
    const auto &f = t.fields;
    // Integer division drops the distance within a box, so a position anywhere inside a box gives
    // that box's number. Field 10 starts at 390: 390 + 2500 = 2890, less 770 is 2120, divided by
    // 500 is 4, so box 5.
    const auto boxOf = [](int left) { return (left - 770) / 500 + 1; }; // 1/100 mm
    EXPECT_EQ(boxOf(f[13].left), 1);
    EXPECT_EQ(boxOf(f[14].left), 3);
    EXPECT_EQ(boxOf(f[9].left + 2500), 5);
    // 390 + 6200 + 300 = 6890 gives 6120 / 500 = 12, so box 13. Without the 300 it is 5820 / 500 =
    // 11, so box 12.
    EXPECT_EQ(boxOf(f[9].left + 6200 + 300), 13);
    EXPECT_EQ(boxOf(f[9].left + 6200), 12);
    // The parts print as separate fields, so equal tops are what keeps them on one line.
    EXPECT_EQ(f[13].top, f[9].top);
    EXPECT_EQ(f[14].top, f[9].top);
}

// Every field lies on the page; the text baselines of the fields, 3.51 mm (the ascent of Arial 11 pt) below their tops, lie on the
// form's writing lines: 25.40 + 8.467·k for field line k, the header's rule
// at 13.50 for the ordering bank and its BIC, the 1/6-inch line 23 (97.37)
// in the "Datum" box.
TEST(ShippedTemplate, EveryFieldOnThePageAndItsLine)
{
    const TFormTemplate t = parsed(readText(kShippedSource));
    ASSERT_EQ(t.fieldCount(), 16);
    for (int i = 0; i < t.fieldCount(); ++i) {
        const TTemplateField &f = t.fields[std::size_t(i)];
        EXPECT_GE(f.left, 0) << "field " << i + 1;
        EXPECT_LT(f.left, f.right) << "field " << i + 1;
        EXPECT_LT(f.top, f.bottom) << "field " << i + 1;
        EXPECT_LE(f.right, t.templateWidth) << "field " << i + 1;
        EXPECT_LE(f.bottom, t.templateHeight) << "field " << i + 1;
    }
    // Fields 3 and 12, of the domestic transfer and direct debit only, share
    // the lines of fields 2 and 11.
    struct Line { int field; double baseline; };
    // Baselines in millimetres, keyed by field number from 1. Fields 10, 14 and 15 share the line
    // of the account holder's IBAN; 11, 12 and 16 share the header's rule. All 16 fields are
    // listed; a field left out would go unchecked.
    const Line lines[] = {
        {1, 25.40},  {2, 25.40 + 8.467},     {3, 25.40 + 8.467},     {4, 25.40 + 2 * 8.467},
        {5, 25.40 + 3 * 8.467}, {6, 25.40 + 3 * 8.467}, {7, 25.40 + 4 * 8.467}, {8, 25.40 + 5 * 8.467},
        {9, 25.40 + 6 * 8.467}, {10, 25.40 + 7 * 8.467}, {14, 25.40 + 7 * 8.467}, {15, 25.40 + 7 * 8.467},
        {11, 13.50}, {12, 13.50}, {16, 13.50}, {13, 97.37}};
    for (const Line &l : lines)
        EXPECT_NEAR((t.fields[std::size_t(l.field - 1)].top + 351) / 100.0, l.baseline, 0.01)
            << "field " << l.field;
}

#ifdef TALONIX_FTYBUILD

namespace {

struct ToolRun {
    int exitCode;
    QString out, err;
};

// Runs the tool to its end and collects both output streams as UTF-8. The wait is limited to 30
// seconds; after a timeout or failed start the test is marked as failed, and the returned values
// mean nothing.
ToolRun ftybuild(const QStringList &args)
{
    QProcess p;
    p.start(QStringLiteral(TALONIX_FTYBUILD), args);
    EXPECT_TRUE(p.waitForFinished(30000));
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

// Gives an empty array when the file can't be opened and, unlike readText, reports no failure
// itself. The caller has to notice the empty result.
QByteArray readBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A failed ASSERT leaves just this function, not the calling test. The file is closed on return,
// so the tool started afterwards sees the full text. The text ends at its first null byte.
void writeText(const QString &path, const char *text)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
}

} // namespace

TEST(FtyBuild, TheBuildShipsTheTemplateBesideTheExecutable)
{
    const QByteArray shipped = readBytes(QStringLiteral(TALONIX_FTY));
    ASSERT_FALSE(shipped.isEmpty());
    // The length is given because the fourth byte is null; without it the array would end after
    // three bytes.
    EXPECT_EQ(shipped.left(4), QByteArray("\x35\x7E\x0B\x00", 4));
    TFormTemplate t;
    FtyError e;
    ASSERT_TRUE(ReadFTY(shipped, t, &e)) << e.message().toStdString();
    EXPECT_EQ(t.fieldCount(), 16);
    // Field 1 starts 8.9 mm from the left edge. The check ties the built file to the shipped
    // source rather than to just any readable template.
    EXPECT_EQ(t.fields[0].left, 890);
}

TEST(FtyBuild, GoodSourceIsWritten)
{
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("vorlage.txt"));
    const QString output = dir.filePath(QStringLiteral("vorlage.fty"));
    writeText(source, kTwoFields);
    const ToolRun r = ftybuild({source, output});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    TFormTemplate t;
    ASSERT_TRUE(ReadFTY(readBytes(output), t));
    EXPECT_EQ(t.fieldCount(), 2);
    EXPECT_EQ(t.templateHeight, 10550);
}

TEST(FtyBuild, BadLineIsReportedAndNothingIsWritten)
{
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("vorlage.txt"));
    const QString output = dir.filePath(QStringLiteral("vorlage.fty"));
    writeText(source, HEAD "field 1 0 0 1 1 \"a\"\nfield 2 0 0 1,5 1 \"b\"\n");
    ToolRun r = ftybuild({source, output});
    EXPECT_EQ(r.exitCode, 1);
    // Source errors have the form path:line: message, so the path given on the command line must
    // come back unchanged.
    EXPECT_EQ(r.err.trimmed(), QStringLiteral("%1:4: Feld 2: die rechte Kante „1,5“ ist keine Länge "
                                              "in mm mit höchstens zwei Nachkommastellen")
                                   .arg(source));
    EXPECT_FALSE(QFile::exists(output));

    // an existing template stays as it was
    writeText(output, "alt");
    // Same bad source, but now the output exists: its old content must survive the failed run.
    r = ftybuild({source, output});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(readBytes(output), QByteArray("alt"));
    // Just the source and the old output may be left, so the tool must not leave a temporary file
    // beside them.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 2);
}

TEST(FtyBuild, DumpGivesASourceOfTheSameTemplate)
{
    QTemporaryDir dir;
    const QString rebuilt = dir.filePath(QStringLiteral("neu.fty"));
    const QString source = dir.filePath(QStringLiteral("neu.txt"));
    // The dump goes to standard output, from where the test saves it as a new source.
    const ToolRun dump = ftybuild({QStringLiteral("--dump"), QStringLiteral(TALONIX_FTY)});
    ASSERT_EQ(dump.exitCode, 0) << dump.err.toStdString();
    EXPECT_TRUE(dump.out.contains(QStringLiteral("field 10 3.9 81.16 42.7 85.35 \"Konto/IBAN-BLZ Auftraggeber\"")))
        << dump.out.toStdString();
    writeText(source, dump.out.toUtf8().constData());
    ASSERT_EQ(ftybuild({source, rebuilt}).exitCode, 0);
    // The full circle, template to source to template, must reproduce the shipped file byte for
    // byte.
    EXPECT_EQ(readBytes(rebuilt), readBytes(QStringLiteral(TALONIX_FTY)));
}

TEST(FtyBuild, DumpOfABrokenTemplateSaysWhy)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("kaputt.fty"));
    // Three bytes only: the fourth byte of the identification, a null, is missing, so the file is
    // rejected at its start.
    writeText(path, "\x35\x7E\x0B");
    const ToolRun r = ftybuild({QStringLiteral("--dump"), path});
    EXPECT_EQ(r.exitCode, 1);
    // A template is binary, so this message names the path without a line number.
    EXPECT_EQ(r.err.trimmed(),
              QStringLiteral("%1: Die Datei ist keine Formularvorlage (falsche Kennung am Dateianfang).").arg(path));
}

TEST(FtyBuild, WrongUsage)
{
    // Exit code 2 stands for wrong arguments, 1 for a file that was rejected and 0 for success.
    EXPECT_EQ(ftybuild({}).exitCode, 2);
    EXPECT_EQ(ftybuild({QStringLiteral("--dump")}).exitCode, 2);
}

#endif
