// The template's text source, the shipped template made from it, and the
// ftybuild tool that turns one into the other.
#include "formtemplate.h"
#include "printtestsupport.h"
#include "templatesource.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace print;

namespace {

const QString kShippedSource = QStringLiteral(TALONIX_SOURCE_DIR "/data/ueberweisung.fty.txt");

QString readText(const QString &path)
{
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
    return QString::fromUtf8(f.readAll());
}

TFormTemplate parsed(const QString &source)
{
    TFormTemplate t;
    SourceError e;
    EXPECT_TRUE(parseTemplateSource(source, t, e)) << e.line << ": " << e.message.toStdString();
    return t;
}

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
    EXPECT_EQ(t.templateWidth, 14800);
    EXPECT_EQ(t.templateHeight, 10550);
    EXPECT_EQ(t.subFormat, 1);
    ASSERT_EQ(t.fieldCount(), 2);
    const TTemplateField &f = t.fields[0];
    EXPECT_EQ(f.left, 947);
    EXPECT_EQ(f.top, 1693);
    EXPECT_EQ(f.right, 12277);
    EXPECT_EQ(f.bottom, 2117);
    EXPECT_EQ(f.font.name, QStringLiteral("Arial"));
    EXPECT_EQ(f.font.size, 11);
    EXPECT_EQ(f.font.height, -15); // 11 pt on a 96 dpi screen: 14.67 pixels
    EXPECT_EQ(f.font.style, 3);
    EXPECT_EQ(f.font.pitch, 2);
    EXPECT_EQ(f.font.colour, 0x000080FF); // 0x00BBGGRR
    // the name block: length byte, then the Windows-1252 characters
    EXPECT_EQ(f.nameBlock[0], 9);
    EXPECT_EQ(f.nameBlock[5], 0xE4);
    EXPECT_EQ(f.nameBlock[10], 0);
    EXPECT_EQ(t.fields[1].top, 50);
    EXPECT_EQ(t.fields[1].font.name, QStringLiteral("Courier New"));
    EXPECT_EQ(t.fields[1].font.height, -20);
    EXPECT_EQ(t.fields[1].nameBlock[0], 0);
}

TEST(TemplateSource, DumpBuildsTheSameBytesAgain)
{
    for (const QString &source : {QString::fromUtf8(kTwoFields), readText(kShippedSource)}) {
        const TFormTemplate t = parsed(source);
        const QString dumped = templateToSource(t);
        EXPECT_FALSE(dumped.contains(QStringLiteral("Achtung"))) << dumped.toStdString();
        EXPECT_EQ(WriteFTY(parsed(dumped)), WriteFTY(t)) << dumped.toStdString();
    }
}

TEST(TemplateSource, DumpNotesWhatTheSourceCannotSay)
{
    TFormTemplate t = parsed(QString::fromUtf8(kTwoFields));
    t.templateWidth = 1480; // 1/10 mm across
    t.fields[0].nameBlock.fill(0xFF);
    const QString dumped = templateToSource(t);
    EXPECT_TRUE(dumped.contains(QStringLiteral("# Achtung: die Vorlage hat 1480 × 10550 Einheiten")))
        << dumped.toStdString();
    EXPECT_TRUE(dumped.contains(QStringLiteral("# Achtung: der Namensblock von Feld 1")));
    // 947 tenths of a millimetre are 94.7 mm
    EXPECT_TRUE(dumped.contains(QStringLiteral("field 1 94.7 16.93 ")));
}

struct BadSource {
    const char *name;
    const char *source;
    int line;
    const char *message;
};
class TemplateSourceError : public testing::TestWithParam<BadSource> {};

TEST_P(TemplateSourceError, NamesTheLine)
{
    TFormTemplate t;
    SourceError e;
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

// The shipped template: the German SEPA transfer form, 16 fields in slot order.
TEST(ShippedTemplate, SixteenFieldsOnTheA6Page)
{
    const TFormTemplate t = parsed(readText(kShippedSource));
    EXPECT_EQ(t.pageWidth, 148.0);
    EXPECT_EQ(t.pageHeight, 105.0);
    EXPECT_EQ(t.templateWidth, 14800);
    EXPECT_EQ(t.templateHeight, 10500);
    ASSERT_EQ(t.fieldCount(), 16);
}

// On the originator's IBAN line the SEPA print puts the country code (14),
// the check digits (15), the bank code part (field 10 + 25 mm) and the
// account number part (field 10 + 62 mm) side by side, in this order, each
// with room for its characters at the 4.23 mm boxes of the form.
TEST(ShippedTemplate, OriginatorIbanPartsInOrderOnOneLine)
{
    const TFormTemplate t = parsed(readText(kShippedSource));
    ASSERT_EQ(t.fieldCount(), 16);
    const auto &f = t.fields;
    const int line = f[9].top;
    EXPECT_EQ(f[13].top, line);
    EXPECT_EQ(f[14].top, line);
    const int country = f[13].left;
    const int checkDigits = f[14].left;
    const int bankCode = f[9].left + 2500;
    const int account = f[9].left + 6200;
    const int box = 423; // 1/6 inch in 1/100 mm, rounded down
    EXPECT_GE(checkDigits - country, 2 * box);
    EXPECT_GE(bankCode - checkDigits, 2 * box);
    EXPECT_GE(account - bankCode, 8 * box);
    // the parts lie on the page and the account number's 10 boxes fit on it
    EXPECT_GE(f[9].left, 0);
    EXPECT_LE(account + 10 * box, t.templateWidth);
    // the originator's IBAN line lies below the name lines, above the date
    EXPECT_GT(line, f[8].top);
    EXPECT_LT(line, f[12].top);
}

TEST(ShippedTemplate, EveryFieldOnTheFormsLinesAndPage)
{
    const TFormTemplate t = parsed(readText(kShippedSource));
    for (int i = 0; i < t.fieldCount(); ++i) {
        const TTemplateField &f = t.fields[std::size_t(i)];
        EXPECT_GE(f.left, 0) << "field " << i + 1;
        EXPECT_LE(f.right, t.templateWidth) << "field " << i + 1;
        // tops on the 1/6 inch raster: k × 423.33, rounded to 1/100 mm
        const double k = f.top / (2540.0 / 6.0);
        EXPECT_NEAR(k, std::round(k), 0.01) << "field " << i + 1;
        // nothing in the code line zone at the bottom (below raster line 21)
        EXPECT_LE(f.bottom, 8890) << "field " << i + 1;
    }
    // the payee's lines top to bottom: name, IBAN, BIC, amount, purpose 1 and 2, originator
    const int order[] = {1, 2, 4, 6, 7, 8, 9};
    for (std::size_t i = 1; i < std::size(order); ++i)
        EXPECT_LT(t.fields[std::size_t(order[i - 1] - 1)].top, t.fields[std::size_t(order[i] - 1)].top);
}

#ifdef TALONIX_FTYBUILD

namespace {

struct ToolRun {
    int exitCode;
    QString out, err;
};

ToolRun ftybuild(const QStringList &args)
{
    QProcess p;
    p.start(QStringLiteral(TALONIX_FTYBUILD), args);
    EXPECT_TRUE(p.waitForFinished(30000));
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

QByteArray readBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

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
    EXPECT_EQ(shipped.left(4), QByteArray("\x35\x7E\x0B\x00", 4));
    TFormTemplate t;
    FtyError e;
    ASSERT_TRUE(ReadFTY(shipped, t, &e)) << e.message().toStdString();
    EXPECT_EQ(t.fieldCount(), 16);
    EXPECT_EQ(t.fields[0].left, 947);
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
    EXPECT_EQ(r.err.trimmed(), QStringLiteral("%1:4: Feld 2: die rechte Kante „1,5“ ist keine Länge "
                                              "in mm mit höchstens zwei Nachkommastellen")
                                   .arg(source));
    EXPECT_FALSE(QFile::exists(output));

    // an existing template stays as it was
    writeText(output, "alt");
    r = ftybuild({source, output});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(readBytes(output), QByteArray("alt"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 2);
}

TEST(FtyBuild, DumpGivesASourceOfTheSameTemplate)
{
    QTemporaryDir dir;
    const QString rebuilt = dir.filePath(QStringLiteral("neu.fty"));
    const QString source = dir.filePath(QStringLiteral("neu.txt"));
    const ToolRun dump = ftybuild({QStringLiteral("--dump"), QStringLiteral(TALONIX_FTY)});
    ASSERT_EQ(dump.exitCode, 0) << dump.err.toStdString();
    EXPECT_TRUE(dump.out.contains(QStringLiteral("field 10 1.4 76.2 34.27 80.43 \"Konto/IBAN-BLZ Auftraggeber\"")))
        << dump.out.toStdString();
    writeText(source, dump.out.toUtf8().constData());
    ASSERT_EQ(ftybuild({source, rebuilt}).exitCode, 0);
    EXPECT_EQ(readBytes(rebuilt), readBytes(QStringLiteral(TALONIX_FTY)));
}

TEST(FtyBuild, DumpOfABrokenTemplateSaysWhy)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("kaputt.fty"));
    writeText(path, "\x35\x7E\x0B");
    const ToolRun r = ftybuild({QStringLiteral("--dump"), path});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err.trimmed(),
              QStringLiteral("%1: Die Datei ist keine Formularvorlage (falsche Kennung am Dateianfang).").arg(path));
}

TEST(FtyBuild, WrongUsage)
{
    EXPECT_EQ(ftybuild({}).exitCode, 2);
    EXPECT_EQ(ftybuild({QStringLiteral("--dump")}).exitCode, 2);
}

#endif
