// talonix-cli girocode: the code of a saved SEPA transfer written as a
// picture and read back with zbarimg (Debian zbar-tools), line by line
// against the record; the payload as text; the records that get no code;
// and the code that talonix-cli print puts beside the SEPA form's scan.
#include "clisandbox.h"
#include "recordbuilders.h"
#include "recordfiles.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

namespace {

using testcli::Result;

// One SEPA record: name, IBAN, BIC, currency, amount, purpose 1 and 2, as
// cp1252 bytes.
struct Record {
    // The fields own their bytes, because a record is kept in a test table and used after the
    // _data function has returned.
    QByteArray name, iban, bic, currency, amount, purpose1, purpose2;
};

// The views point into `r` without copying, so they are valid only while `r` lives; here they are
// used within the one call. The fourth field is left empty in all these tests.
records::TSepaRecord sepaRecord(const Record &r)
{
    const auto view = [](const QByteArray &b) { return std::string_view(b.constData(), std::size_t(b.size())); };
    return testrecords::sepa({view(r.name), view(r.iban), view(r.bic), "", view(r.currency), view(r.amount),
                              view(r.purpose1), view(r.purpose2)});
}

} // namespace

// Makes Record usable as a column type for addColumn and QFETCH. It has to stand at global scope,
// after the full definition of Record and before the first use as a column.
Q_DECLARE_METATYPE(Record)

class TestCliGiroCode : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void codeReadsBackAsTheRecord_data();
    void codeReadsBackAsTheRecord();
    void noCodeForThisRecord_data();
    void noCodeForThisRecord();
    void wrongCommandLine_data();
    void wrongCommandLine();
    void sizeAndSvg();
    void printedBesideTheScan_data();
    void printedBesideTheScan();

private:
    // With the sandbox's data folder and the program's own folder.
    Result run(const QStringList &arguments) const
    {
        testcli::RunOptions options;
        options.programFolder = false;
        return m_box->run(arguments, options);
    }
    QString path(const QString &name) const { return m_box->path(name); }
    // The SEPA list: a record that pays nothing by code at row 0, `record`
    // at row 1.
    bool writeList(const Record &record) const;
    bool writeConf(const QByteArray &text) const;
    // zbarimg's reading of the picture, or why there is none.
    QByteArray decode(const QString &picture) const;

    std::unique_ptr<testcli::Sandbox> m_box;
};

// Makes only the sandbox. Lists and settings differ from test to test, so each test writes its own
// before it calls run().
void TestCliGiroCode::init()
{
    m_box = std::make_unique<testcli::Sandbox>();
    QVERIFY(m_box->isValid());
}

void TestCliGiroCode::cleanup()
{
    m_box.reset();
}

// Row 0 has no IBAN and so can never give a code; a program that ignored the row number would be
// noticed. The list always has two records, a number the messages in wrongCommandLine_data()
// repeat.
bool TestCliGiroCode::writeList(const Record &record) const
{
    return m_box->write(QStringLiteral("daten/personen22neu.dat"),
                        testrecords::sepaFile({sepaRecord({"Nur Papier", "", "", "EUR", "1,00", "", ""}),
                                               sepaRecord(record)}));
}

bool TestCliGiroCode::writeConf(const QByteArray &text) const
{
    return m_box->writeSettings(text);
}

// Failures come back as a text in angle brackets instead of stopping the test. Such a text cannot
// equal a payload, which begins with BCD, so the caller's comparison fails and shows the reason.
QByteArray TestCliGiroCode::decode(const QString &picture) const
{
    const QString zbarimg = QStandardPaths::findExecutable(QStringLiteral("zbarimg"));
    if (zbarimg.isEmpty())
        return "<zbarimg fehlt: Debian-Paket zbar-tools, siehe scripts/deps.sh>";
    QProcess process;
    // The code's bytes as they are, without a guess at their character set.
    process.start(zbarimg, {QStringLiteral("--raw"), QStringLiteral("-q"), QStringLiteral("-Sbinary"), picture});
    // zbarimg ends with a status other than 0 when it finds no code, so an empty picture takes
    // this way too. printedBesideTheScan() relies on the beginning of this text.
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        return "<zbarimg liest keinen Code: " + process.readAllStandardError() + ">";
    return process.readAllStandardOutput();
}

void TestCliGiroCode::codeReadsBackAsTheRecord_data()
{
    QTest::addColumn<QByteArray>("conf");
    QTest::addColumn<Record>("record");
    QTest::addColumn<QList<QByteArray>>("lines"); // the payload, line by line

    // With this setting the comma is the decimal separator in the records' amounts.
    const QByteArray german = "[TMainForm]\nGermanFormatCheck_Checked=True\n";
    // The record's cp1252 bytes become UTF-8: \x84 and \x93, the German quotation marks, and \x80,
    // the euro sign, take three bytes each. The IBAN loses its spaces, 1234,56 becomes EUR1234.56,
    // and the two purposes are joined by a space. The literal is split after \xDF because the e
    // that follows would be read as a further hex digit.
    QTest::newRow("umlauts as UTF-8")
        << german
        << Record{"M\xFCller & S\xF6hne", "DE89 3704 0044 0532 0130 00", "COBADEFFXXX", "EUR", "1234,56",
                  "Rechnung \x84" "Gr\xF6\xDF" "e\x93", "\x80 inkl."}
        << QList<QByteArray>{"BCD", "002", "1", "SCT", "COBADEFFXXX", "M\xC3\xBCller & S\xC3\xB6hne",
                             "DE89370400440532013000", "EUR1234.56", "", "",
                             "Rechnung \xE2\x80\x9EGr\xC3\xB6\xC3\x9F" "e\xE2\x80\x9C \xE2\x82\xAC inkl."};
    // A missing BIC leaves its line empty instead of dropping it, so that the name stays the sixth
    // line.
    QTest::newRow("empty BIC")
        << german << Record{"Anna Beispiel", "DE02120300000000202051", "", "EUR", "50,00", "Miete", "Januar"}
        << QList<QByteArray>{"BCD", "002", "1", "SCT", "", "Anna Beispiel", "DE02120300000000202051",
                             "EUR50.00", "", "", "Miete Januar"};
    // Without a purpose the empty lines at the end are dropped too: 8 lines remain instead of 11.
    // The amount 7,5 is filled up to two decimals.
    QTest::newRow("no purpose: ends with the amount")
        << german << Record{"Anna Beispiel", "DE02120300000000202051", "BYLADEM1001", "EUR", "7,5", "", ""}
        << QList<QByteArray>{"BCD", "002", "1", "SCT", "BYLADEM1001", "Anna Beispiel",
                             "DE02120300000000202051", "EUR7.50"};
    // Under the German format the comma is the decimal separator, not a
    // thousands separator.
    QTest::newRow("German format: a comma and three digits")
        << german << Record{"Anna", "DE02120300000000202051", "", "EUR", "1,250", "Test", ""}
        << QList<QByteArray>{"BCD", "002", "1", "SCT", "", "Anna", "DE02120300000000202051", "EUR1.25", "", "",
                             "Test"};
    // One cent is the lower end of the range that the message for the amount 0,00 names.
    QTest::newRow("smallest amount")
        << german << Record{"Anna", "DE02120300000000202051", "", "EUR", "0,01", "Test", ""}
        << QList<QByteArray>{"BCD", "002", "1", "SCT", "", "Anna", "DE02120300000000202051", "EUR0.01", "", "",
                             "Test"};
    // The amount field of a record holds 10 characters.
    QTest::newRow("largest amount a record holds")
        << german << Record{"Anna", "DE02120300000000202051", "", "EUR", "999999999", "Test", ""}
        << QList<QByteArray>{"BCD", "002", "1", "SCT", "", "Anna", "DE02120300000000202051",
                             "EUR999999999.00", "", "", "Test"};
    // 9999999,99 fills all 10 characters. The upper limit with its cents, 999999999,99, would need
    // 12 and does not fit into a record.
    QTest::newRow("largest cents a record holds")
        << german << Record{"Anna", "DE02120300000000202051", "", "EUR", "9999999,99", "Test", ""}
        << QList<QByteArray>{"BCD", "002", "1", "SCT", "", "Anna", "DE02120300000000202051",
                             "EUR9999999.99", "", "", "Test"};
    // With empty settings the comma separates thousands and the period the decimals: 1,234.5 gives
    // EUR1234.50. The name and both purposes have 27 characters each, so the joined purpose has 27
    // + 1 + 27 = 55.
    QTest::newRow("full record fields, period in force")
        << QByteArray()
        << Record{"Abcdefghijklmnopqrstuvwxyza", "DE02120300000000202051", "BYLADEM1001", "EUR", "1,234.5",
                  "Verwendungszweck Zeile eins", "Verwendungszweck Zeile zwei"}
        << QList<QByteArray>{"BCD", "002", "1", "SCT", "BYLADEM1001", "Abcdefghijklmnopqrstuvwxyza",
                             "DE02120300000000202051", "EUR1234.50", "", "",
                             "Verwendungszweck Zeile eins Verwendungszweck Zeile zwei"};
}

void TestCliGiroCode::codeReadsBackAsTheRecord()
{
    QFETCH(QByteArray, conf);
    QFETCH(Record, record);
    QFETCH(QList<QByteArray>, lines);
    QVERIFY(writeConf(conf));
    QVERIFY(writeList(record));

    const QString png = path(QStringLiteral("code.png"));
    const Result r = run({QStringLiteral("girocode"), QStringLiteral("sepa"), QStringLiteral("1"),
                          QStringLiteral("--png"), png});
    // Checked before the status, so that a failure shows what the program said.
    QCOMPARE(r.err, QByteArray());
    QCOMPARE(r.status, 0);
    QByteArray read = decode(png);
    // zbarimg ends its output with a newline that is not part of the code. Left in place, it would
    // give split() an empty line too many.
    if (read.endsWith('\n'))
        read.chop(1);
    const QList<QByteArray> readLines = read.split('\n');
    // Finds missing or extra lines, and keeps the index in the loop below within readLines.
    QCOMPARE(readLines.size(), lines.size());
    for (qsizetype i = 0; i < lines.size(); ++i)
        QCOMPARE(readLines[i], lines[i]);

    // The same payload without the way through a picture; --text adds one newline at its end.
    const Result text = run({QStringLiteral("girocode"), QStringLiteral("sepa"), QStringLiteral("1"),
                             QStringLiteral("--text")});
    QCOMPARE(text.status, 0);
    QCOMPARE(text.out, lines.join('\n') + '\n');
}

void TestCliGiroCode::noCodeForThisRecord_data()
{
    QTest::addColumn<Record>("record");
    QTest::addColumn<QString>("message");
    // Varies only the amount in a record that is otherwise fit for a code, so nothing else can be
    // the reason for the refusal.
    const auto amount = [](const QByteArray &a) {
        return Record{"Anna", "DE02120300000000202051", "", "EUR", a, "", ""};
    };
    QTest::newRow("not EUR") << Record{"Anna", "DE02120300000000202051", "", "CHF", "10,00", "", ""}
                             << QStringLiteral("Ein GiroCode ist nur für Beträge in EUR möglich, nicht in „CHF“.");
    QTest::newRow("empty IBAN") << Record{"Anna", "", "", "EUR", "10,00", "", ""}
                                << QStringLiteral("Für einen GiroCode fehlt die IBAN des Empfängers.");
    // The message quotes the amount as the record has it, while the limits are always written in
    // German format.
    QTest::newRow("amount 0") << amount("0,00")
                              << QStringLiteral("Der Betrag „0,00“ liegt nicht zwischen 0,01 und 999.999.999,99 EUR; "
                                                "dafür gibt es keinen GiroCode.");
    // Ten digits just fit into the amount field, and the value is one cent above the upper limit.
    QTest::newRow("amount too large")
        << amount("1000000000")
        << QStringLiteral("Der Betrag „1000000000“ liegt nicht zwischen 0,01 und 999.999.999,99 EUR; "
                          "dafür gibt es keinen GiroCode.");
    QTest::newRow("amount no number") << amount("12a") << QStringLiteral("Der Betrag „12a“ ist keine Zahl.");
}

// Both forms of output have to refuse the record with the same message and status 1. With --png no
// file may be left, with --text nothing may appear on standard output.
void TestCliGiroCode::noCodeForThisRecord()
{
    QFETCH(Record, record);
    QFETCH(QString, message);
    QVERIFY(writeConf("[TMainForm]\nGermanFormatCheck_Checked=True\n"));
    QVERIFY(writeList(record));
    const QString png = path(QStringLiteral("code.png"));
    const Result r = run({QStringLiteral("girocode"), QStringLiteral("sepa"), QStringLiteral("1"),
                          QStringLiteral("--png"), png});
    QCOMPARE(r.status, 1);
    QCOMPARE(QString::fromUtf8(r.err), QStringLiteral("talonix-cli: %1\n").arg(message));
    QVERIFY(!QFile::exists(png));
    const Result text = run({QStringLiteral("girocode"), QStringLiteral("sepa"), QStringLiteral("1"),
                             QStringLiteral("--text")});
    QCOMPARE(text.status, 1);
    QCOMPARE(text.out, QByteArray());
    QCOMPARE(QString::fromUtf8(text.err), QStringLiteral("talonix-cli: %1\n").arg(message));
}

// Status 1 stands for a row the list does not have, 2 for a command line that is wrong whatever
// the list holds.
void TestCliGiroCode::wrongCommandLine_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("message"); // the first line on standard error
    // %1 is filled in by wrongCommandLine(), as the sandbox's data folder is not known yet. Row 2
    // is the first one beyond the two records.
    QTest::newRow("row not in the list")
        << QStringList{"girocode", "sepa", "2", "--text"} << 1
        << QStringLiteral("talonix-cli: Die Liste „sepa“ in „%1/“ hat 2 Datensätze; Zeile 2 gibt es nicht.");
    // -1 is a number and is looked up in the list, hence status 1; the x in the next row is no
    // number and gives 2.
    QTest::newRow("negative row") << QStringList{"girocode", "sepa", "-1", "--text"} << 1
                                  << QStringLiteral("talonix-cli: Die Liste „sepa“ in „%1/“ hat 2 Datensätze; "
                                                    "Zeile -1 gibt es nicht.");
    QTest::newRow("not a row") << QStringList{"girocode", "sepa", "x", "--text"} << 2
                               << QStringLiteral("talonix-cli: „x“ ist keine Zeilennummer (0, 1, 2 ...).");
    QTest::newRow("domestic list") << QStringList{"girocode", "domestic", "0", "--text"} << 2
                                   << QStringLiteral("talonix-cli: Einen GiroCode gibt es nur für die Liste "
                                                     "„sepa“, nicht für „domestic“.");
    // Together with the next row this covers both ways to miss "exactly one": none of the two
    // options, and both.
    QTest::newRow("neither png nor text") << QStringList{"girocode", "sepa", "1"} << 2
                                          << QStringLiteral("talonix-cli: Für „girocode“ ist genau eines von "
                                                            "--png DATEI und --text nötig.");
    QTest::newRow("both png and text") << QStringList{"girocode", "sepa", "1", "--text", "--png", "a.png"} << 2
                                       << QStringLiteral("talonix-cli: Für „girocode“ ist genau eines von "
                                                         "--png DATEI und --text nötig.");
    QTest::newRow("size without png") << QStringList{"girocode", "sepa", "1", "--text", "--size", "300"} << 2
                                      << QStringLiteral("talonix-cli: --size gilt nur mit --png.");
    QTest::newRow("size not a number") << QStringList{"girocode", "sepa", "1", "--png", "a.png", "--size", "x"}
                                       << 2
                                       << QStringLiteral("talonix-cli: „x“ ist keine Bildgröße von 21 bis 10000 "
                                                         "Pixeln.");
}

void TestCliGiroCode::wrongCommandLine()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, status);
    QFETCH(QString, message);
    QVERIFY(writeList({"Anna", "DE02120300000000202051", "", "EUR", "10,00", "", ""}));
    const Result r = run(arguments);
    QCOMPARE(r.status, status);
    // Only the first line is compared, so more may follow it on standard error. arg() is called
    // only where there is a %1, because Qt prints a warning when the place marker is missing.
    QCOMPARE(QString::fromUtf8(r.err.split('\n').first()), message.contains(QLatin1String("%1"))
                                                               ? message.arg(path(QStringLiteral("daten")))
                                                               : message);
    QCOMPARE(r.out, QByteArray());
}

// --size gives the picture's side in pixels; a name ending in .svg an SVG
// drawing of the same code.
void TestCliGiroCode::sizeAndSvg()
{
    QVERIFY(writeList({"Anna", "DE02120300000000202051", "", "EUR", "10,00", "Miete", ""}));
    // The empty line after SCT is the missing BIC; the two after the amount are the fields before
    // the purpose, which are present because a purpose follows.
    const QByteArray payload = "BCD\n002\n1\nSCT\n\nAnna\nDE02120300000000202051\nEUR10.00\n\n\nMiete";
    const QString png = path(QStringLiteral("gross.png"));
    Result r = run({"girocode", "sepa", "1", "--png", png, "--size", "555"});
    QCOMPARE(r.status, 0);
    QCOMPARE(QImage(png).size(), QSize(555, 555));
    // The payload neither begins nor ends with white space, so trimmed() takes away only zbarimg's
    // newline.
    QCOMPARE(decode(png).trimmed(), payload);

    // The capital letters check that the ending is recognised regardless of case. The option is
    // still --png; the name alone selects the drawing.
    const QString svg = path(QStringLiteral("code.SVG"));
    r = run({"girocode", "sepa", "1", "--png", svg});
    QCOMPARE(r.status, 0);
    QFile file(svg);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray drawing = file.readAll();
    QVERIFY(drawing.startsWith("<?xml"));
    QVERIFY(drawing.contains("<svg xmlns=\"http://www.w3.org/2000/svg\""));
    // Drawn by ImageMagick, the drawing reads as the same code.
    const QString convert = QStandardPaths::findExecutable(QStringLiteral("convert"));
    // Fails the test instead of skipping it, since without convert the drawing's content would go
    // unchecked.
    QVERIFY2(!convert.isEmpty(), "convert (imagemagick, scripts/deps.sh) is missing");
    const QString drawn = path(QStringLiteral("svg.png"));
    // execute() waits for the program and returns its exit status, or a negative number if it did
    // not start or crashed.
    QCOMPARE(QProcess::execute(convert, {svg, drawn}), 0);
    QCOMPARE(decode(drawn).trimmed(), payload);
}

// talonix-cli print puts the code beside the SEPA form printed with its
// scan when the stored option says so, as the window does; a record
// without a code is printed without one, with a note.
void TestCliGiroCode::printedBesideTheScan_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<QByteArray>("note");
    QTest::addColumn<QList<QByteArray>>("lines"); // read from the page
    // Row 1 is the record printedBesideTheScan() writes, row 0 the one without IBAN that
    // writeList() puts before it.
    QTest::newRow("record with a code")
        << 1 << QByteArray()
        << QList<QByteArray>{"BCD", "002", "1", "SCT", "", "Anna", "DE02120300000000202051", "EUR10.00", "", "",
                             "Miete"};
    // The missing code is no error: the page is still printed with status 0, and only the note on
    // standard error tells of it.
    QTest::newRow("record without IBAN")
        << 0
        << QByteArray("talonix-cli: Hinweis: Der GiroCode wird nicht gedruckt: F\xC3\xBCr einen GiroCode fehlt die "
                      "IBAN des Empf\xC3\xA4ngers.\n")
        << QList<QByteArray>(); // no code on the page
}

void TestCliGiroCode::printedBesideTheScan()
{
    QFETCH(int, row);
    QFETCH(QByteArray, note);
    QFETCH(QList<QByteArray>, lines);
    if (QStandardPaths::findExecutable(QStringLiteral("pdftoppm")).isEmpty())
        QSKIP("pdftoppm (poppler-utils) is not installed");
    // An evenly grey picture holds nothing that zbarimg could read, so a code found on the page
    // can only come from print.
    QImage scan(1000, 700, QImage::Format_RGB32);
    scan.fill(QColor(225, 225, 225));
    const QString scanFile = path(QStringLiteral("scan.png"));
    QVERIFY(scan.save(scanFile));
    // GiroCodeCheck switches the code on, and FilenameEdit1 names the scan. Its path lies in this
    // test's sandbox, so the settings have to be put together here.
    QVERIFY(writeConf("[TMainForm]\nGermanFormatCheck_Checked=True\nGiroCodeCheck_Checked=True\n"
                      "FilenameEdit1_Text=" + scanFile.toUtf8() + "\n"));
    QVERIFY(writeList({"Anna", "DE02120300000000202051", "", "EUR", "10,00", "Miete", ""}));

    const QString pdf = path(QStringLiteral("seite.pdf"));
    const Result r = run({QStringLiteral("print"), QStringLiteral("sepa"), QString::number(row),
                          QStringLiteral("--pdf"), pdf});
    QCOMPARE(r.status, 0);
    // Printing starts Qt's Gui, which may note a missing runtime folder.
    QByteArray said;
    // Leaves out empty lines and Qt's remarks about the runtime folder. Each line kept gets its
    // newline back, so that `said` can be compared with the whole note.
    for (const QByteArray &line : r.err.split('\n'))
        if (!line.isEmpty() && !line.startsWith("QStandardPaths:"))
            said += line + '\n';
    QCOMPARE(said, note);
    const QString stem = path(QStringLiteral("seite"));
    // 254 dots per inch are 10 pixels per millimetre. With -singlefile pdftoppm adds no page
    // number to the name, so the picture is the stem with .png, as the next step expects.
    QCOMPARE(QProcess::execute(QStringLiteral("pdftoppm"),
                               {QStringLiteral("-r"), QStringLiteral("254"), QStringLiteral("-png"),
                                QStringLiteral("-singlefile"), pdf, stem}),
             0);
    QByteArray read = decode(stem + QStringLiteral(".png"));
    if (read.endsWith('\n'))
        read.chop(1);
    // The exact beginning matters: if zbarimg is not installed, decode() returns a different text,
    // so a missing tool does not pass for a page without a code.
    if (lines.isEmpty())
        QVERIFY2(read.startsWith("<zbarimg liest keinen Code"), read.constData());
    else
        QCOMPARE(read.split('\n'), lines);
}

// QImage and QColor work without a QGuiApplication, so the test needs no display to draw the scan
// and to measure the pictures.
QTEST_GUILESS_MAIN(TestCliGiroCode)
#include "tst_cligirocode.moc"
