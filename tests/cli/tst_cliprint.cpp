// talonix-cli print KIND ROWS and journal: several records in one job,
// sheets of several forms, the journal lines and the refusal to print a
// record again within the journal's period.
#include "clisandbox.h"
#include "qstringprint.h"
#include "recordbuilders.h"

#include <QDateTime>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QtTest>

using testcli::Result;
using testrecords::sepa;

namespace {

// Three SEPA transfers as a user would have saved them.
std::vector<records::TSepaRecord> threeTransfers()
{
    // Row 0 is Anna, row 1 Müller, row 2 Carla. Payees and amounts all differ, so that a page or
    // journal line can be matched to its record. The "ü" is the Latin-1 byte FC in the record
    // file, while the journal is expected in UTF-8. Carla's amount is stored as "3", without
    // decimals, to show how it is written out. Field numbers used elsewhere count in this order: 1
    // is the payee's IBAN, 5 the amount.
    return {
        sepa({"Anna", "DE02120300000000202051", "BYLADEM1001", "", "EUR", "12,50", "Rechnung 1", "", "Eva Schulz",
              "0532013000", "37040044", "Commerzbank", "24.12.2026", "DE", "89", "COBADEFFXXX"}),
        sepa({"M\xfcller GmbH", "DE02120300000000202051", "BYLADEM1001", "", "EUR", "1234,56", "Rechnung 2", "Kunde 7",
              "Eva Schulz", "0532013000", "37040044", "Commerzbank", "24.12.2026", "DE", "89", "COBADEFFXXX"}),
        sepa({"Carla", "DE02120300000000202051", "BYLADEM1001", "", "EUR", "3", "Rechnung 3", "", "Eva Schulz",
              "0532013000", "37040044", "Commerzbank", "24.12.2026", "DE", "89", "COBADEFFXXX"}),
    };
}

// The lines of the journal after its header, split at TAB.
QList<QStringList> journalLines(const QByteArray &bytes)
{
    // Starts at index 1 to leave out the header, and skips the empty piece after the last newline.
    // Empty fields are kept by split(), so a column keeps its number even if the ones before it
    // are blank. A text without any newline, such as the "<unreadable>" for a missing journal,
    // gives no lines.
    QList<QStringList> out;
    const QList<QByteArray> lines = bytes.split('\n');
    for (qsizetype i = 1; i < lines.size(); ++i)
        if (!lines[i].isEmpty())
            out << QString::fromUtf8(lines[i]).split(u'\t');
    return out;
}

// The words pdftotext finds on page `page` of `pdf`.
QStringList wordsOnPage(const QString &pdf, int page)
{
    // The "-" sends the text to standard output. The exit status is not looked at: a page that
    // does not exist gives an empty list, which is how the batch test sees that the PDF ends after
    // page 3.
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"),
                                          QString::number(page), pdf, QStringLiteral("-")});
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput()).split(QRegularExpression(QStringLiteral("\\s+")),
                                                              Qt::SkipEmptyParts);
}

} // namespace

// Each test function and each data row gets a new sandbox, so the journal starts out missing and
// no print of one test counts as recent in another. Tests that need other settings, records or
// journal lines write them before the program is run.
class TestCliPrint : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void batchGivesOnePdfAndAJournalLineAForm();
    void twoASheetFromSlotTwo();
    void recentPrintIsRefusedUnlessAgain();
    void recentPeriodZeroAsksNothing();
    void unprintableRecordStopsTheBatch_data();
    void unprintableRecordStopsTheBatch();
    void twoProgramsAtOnceLeaveBothLinesWhole();
    void transferFileAndGiroCodeAddLines();
    void journalFiltersByDateAndKind();
    void withoutAnyFontNothingIsPrinted();
    void wrongOptions_data();
    void wrongOptions();

private:
    Result run(const QStringList &arguments) const { return m_box->run(arguments); }
    QString path(const QString &name) const { return m_box->path(name); }
    // Without a journal this gives "<unreadable>", not an empty array;
    // unprintableRecordStopsTheBatch() relies on it.
    QByteArray journal() const { return m_box->read(QStringLiteral("daten/druckprotokoll.txt")); }

    std::unique_ptr<testcli::Sandbox> m_box;
};

void TestCliPrint::init()
{
    m_box = std::make_unique<testcli::Sandbox>();
    QVERIFY(m_box->isValid());
    QVERIFY(QFile::copy(QStringLiteral(TALONIX_FTY), path(QStringLiteral("programm/ueberweisung.fty"))));
    // Stands for all tests as the list of rows 0 to 2; a test that needs a faulty record writes
    // the file anew.
    QVERIFY(m_box->write(QStringLiteral("daten/personen22neu.dat"), testrecords::sepaFile(threeTransfers())));
}

void TestCliPrint::cleanup() { m_box.reset(); }

void TestCliPrint::batchGivesOnePdfAndAJournalLineAForm()
{
    // Skips the whole test, journal checks included, since the pages can only be read with this
    // tool.
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        QSKIP("pdftotext (poppler-utils) is not installed");
    // With this setting on, the test expects Carla's stored "3" as "3,00", both on the page and in
    // the journal.
    QVERIFY(m_box->writeSettings("[TMainForm]\nGermanFormatCheck_Checked=True\n"));
    const QString pdf = path(QStringLiteral("stapel.pdf"));
    // The journal holds whole seconds, so a print at 10:00:00.700 is noted as 10:00:00, which lies
    // before a start time taken at 10:00:00.600. Going back one second keeps the lower bound below
    // it.
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    const Result r = run({QStringLiteral("print"), QStringLiteral("sepa"), QStringLiteral("0-2"), QStringLiteral("--pdf"), pdf});
    QCOMPARE(r.status, 0);
    const char *payees[] = {"Anna", "Müller", "Carla"};
    const char *amounts[] = {"12,50", "1234,56", "3,00"};
    // Page N must hold row N-1 and none of the other payees, which shows that there is one form a
    // page in the order of the rows. Words are split at spaces, so only "Müller" is looked for and
    // not the full name.
    for (int page = 1; page <= 3; ++page) {
        const QStringList words = wordsOnPage(pdf, page);
        QVERIFY2(words.contains(QString::fromUtf8(payees[page - 1])), qPrintable(words.join(u' ')));
        QVERIFY2(words.contains(QString::fromUtf8(amounts[page - 1])), qPrintable(words.join(u' ')));
        for (int other = 0; other < 3; ++other)
            if (other != page - 1)
                QVERIFY(!words.contains(QString::fromUtf8(payees[other])));
    }
    QVERIFY(wordsOnPage(pdf, 4).isEmpty());

    const QByteArray bytes = journal();
    QVERIFY(bytes.startsWith("Zeit\tArt\tEmpf\xc3\xa4nger\tIBAN/Konto\tBLZ\tBetrag\tW\xc3\xa4hrung\tVerwendung\t"
                             "Verwendung2\tZiel\tRechner\tBenutzer\n"));
    const QList<QStringList> lines = journalLines(bytes);
    QCOMPARE(lines.size(), 3);
    // Leaves out the time in column 0 and takes columns 1 to 9, from the kind to the target. The
    // bank code is empty for a SEPA transfer, and the target is the path of the PDF as it was
    // given.
    QCOMPARE(lines[1].mid(1, 9), (QStringList{u"sepa"_qs, u"Müller GmbH"_qs, u"DE02120300000000202051"_qs, QString(),
                                              u"1234,56"_qs, u"EUR"_qs, u"Rechnung 2"_qs, u"Kunde 7"_qs, pdf}));
    for (const QStringList &line : lines) {
        // Twelve fields, as in the header: a text holding a TAB or a line that was cut would give
        // another count.
        QCOMPARE(line.size(), 12);
        const QDateTime when = QDateTime::fromString(line[0], u"yyyy-MM-dd HH:mm:ss"_qs);
        QVERIFY(when >= before && when <= QDateTime::currentDateTime());
        QVERIFY(!line[11].isEmpty()); // the user
    }
    QCOMPARE(lines[2][5], u"3,00"_qs);
}

// A machine with no font at all (here: a font configuration that names
// none): a page of empty boxes is not printed; the print is refused with
// status 1, saying what is missing.
void TestCliPrint::withoutAnyFontNothingIsPrinted()
{
    // The configuration names no font folder, so fontconfig finds nothing whatever the machine has
    // installed. Its cache is put into the sandbox as well, away from the user's own.
    const QString config = path(QStringLiteral("keine-schriften.conf"));
    QVERIFY(testcli::writeFile(config, "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"fonts.dtd\">\n"
                                       "<fontconfig><cachedir>" + QFile::encodeName(path(QStringLiteral("cache")))
                                           + "</cachedir></fontconfig>\n"));
    testcli::RunOptions noFonts;
    // Set only for this one run, through its options; the test program's own environment stays as
    // it is.
    noFonts.environment.insert(QStringLiteral("FONTCONFIG_FILE"), config);
    const QString pdf = path(QStringLiteral("leer.pdf"));
    const Result r = m_box->run({QStringLiteral("print"), QStringLiteral("sepa"), QStringLiteral("0"),
                                 QStringLiteral("--pdf"), pdf},
                                noFonts);
    QCOMPARE(r.status, 1);
    QVERIFY2(r.err.contains(u"Zum Drucken ist keine Schrift da (gesucht: „Arial“). Bitte installieren Sie eine Schrift, "
                            u"zum Beispiel das Paket „fonts-dejavu-core“."_qs.toUtf8()),
             r.err.constData());
    // The refusal must come before the output is created, so not even an empty PDF may be left
    // behind.
    QVERIFY(!QFile::exists(pdf));
}

void TestCliPrint::twoASheetFromSlotTwo()
{
    // The stored count of 3 differs from the 2 given by --per-sheet on purpose, to show that the
    // option wins, while the distance has no option here and must come from the settings.
    QVERIFY(m_box->writeSettings("[TMainForm]\nFormsPerSheetEdit2_Value=3\nFormDistanceEdit2_Value=100\n"));
    const Result r = run({QStringLiteral("print"), QStringLiteral("sepa"), QStringLiteral("0,1,2"), QStringLiteral("--pdf"),
                          path(QStringLiteral("a.pdf")), QStringLiteral("--per-sheet"), QStringLiteral("2"),
                          QStringLiteral("--first-slot"), QStringLiteral("2"), QStringLiteral("--layout")});
    QCOMPARE(r.status, 0);
    // form ROW SHEET SLOT, then its texts: slot, x, y, text
    QMap<QString, QPair<int, int>> payeeAt;
    QStringList forms;
    // The piece after the last newline is an empty line, for which split() still gives one empty
    // word, so w[0] can be read without a check.
    for (const QByteArray &line : r.out.split('\n')) {
        const QStringList w = QString::fromUtf8(line).split(u' ');
        if (w[0] == u"form"_qs)
            forms << w.mid(1).join(u' ');
        // The number after "text" tells which text of the form it is, not the place on the sheet:
        // all three payees come under 1, although they stand in different places. The words from
        // the fifth on are joined again, as "Müller GmbH" was split at its space.
        if (w[0] == u"text"_qs && w[1] == u"1"_qs)
            payeeAt[w.mid(4).join(u' ')] = {w[2].toInt(), w[3].toInt()};
    }
    // Starting in slot 2 of 2, row 0 fills the first sheet, and rows 1 and 2 share the next. With
    // the stored 3 a sheet, row 1 would have come out as "1 0 3" instead.
    QCOMPARE(forms, (QStringList{u"0 0 2"_qs, u"1 1 1"_qs, u"2 1 2"_qs}));
    // the stored distance, 100 mm at 600 dpi with 25.39995 mm an inch:
    // 2362.2 pixels, the start cut after the move
    QCOMPARE(payeeAt[u"Anna"_qs].first, payeeAt[u"Müller GmbH"_qs].first);
    // Müller in slot 1 and Carla in slot 2 are on the same sheet, so their difference is the
    // distance between forms. Cutting makes it 2362 or 2363, depending on the fraction: a start at
    // 10.9 moves to 2373.1, and 2373 - 10 is 2363.
    const int step = payeeAt[u"Carla"_qs].second - payeeAt[u"Müller GmbH"_qs].second;
    QVERIFY2(step == 2362 || step == 2363, qPrintable(QString::number(step)));
    // Both stand in slot 2 of their sheets, so the sheet must have no influence on the height.
    QCOMPARE(payeeAt[u"Anna"_qs].second, payeeAt[u"Carla"_qs].second);
}

void TestCliPrint::recentPrintIsRefusedUnlessAgain()
{
    const QString pdf = path(QStringLiteral("a.pdf"));
    QCOMPARE(run({QStringLiteral("print"), QStringLiteral("sepa"), QStringLiteral("1"), QStringLiteral("--pdf"), pdf}).status, 0);
    // Removed so that a PDF found after the next run could only come from that run.
    QVERIFY(QFile::remove(pdf));
    // Only row 1 has been printed before. Its presence must stop rows 0 and 2 as well, since a
    // batch is printed as a whole or not at all.
    const Result refused = run({QStringLiteral("print"), QStringLiteral("sepa"), QStringLiteral("0-2"), QStringLiteral("--pdf"), pdf});
    QCOMPARE(refused.status, 1);
    const QString today = QDate::currentDate().toString(u"dd.MM.yyyy"_qs);
    QVERIFY2(QString::fromUtf8(refused.err).endsWith(
                 u"talonix-cli: Zeile 1: „Müller GmbH“ über 1.234,56 EUR wurde am %1 schon gedruckt.\n"
             u"Es wurde nichts gedruckt; mit --again wird noch einmal gedruckt.\n"_qs.arg(today)),
             refused.err.constData());
    QVERIFY(!QFile::exists(pdf));
    // Still the one line of the first print; a refused batch must leave no trace in the journal.
    QCOMPARE(journalLines(journal()).size(), 1);

    const Result again = run({QStringLiteral("print"), QStringLiteral("sepa"), QStringLiteral("0-2"), QStringLiteral("--pdf"), pdf,
                              QStringLiteral("--again")});
    QCOMPARE(again.status, 0);
    QVERIFY(QFile::exists(pdf));
    // One line from the first print and three from the repeated batch, row 1 being noted a second
    // time.
    QCOMPARE(journalLines(journal()).size(), 4);
}

void TestCliPrint::recentPeriodZeroAsksNothing()
{
    // Without this setting the second print of the same row would be refused, as
    // recentPrintIsRefusedUnlessAgain() shows.
    QVERIFY(m_box->writeSettings("[TMainForm]\nReprintDaysEdit_Value=0\n"));
    for (int i = 0; i < 2; ++i)
        QCOMPARE(run({QStringLiteral("print"), QStringLiteral("sepa"), QStringLiteral("2"), QStringLiteral("--pdf"),
                      path(QStringLiteral("a.pdf"))}).status, 0);
    // Each of the two prints is still noted; a period of 0 switches off the question, not the
    // journal.
    QCOMPARE(journalLines(journal()).size(), 2);
}

// A record the window's batch would set aside (an amount that is no
// number, an invalid IBAN) stops the whole batch: nothing printed, the row
// named.
void TestCliPrint::unprintableRecordStopsTheBatch_data()
{
    QTest::addColumn<int>("field");
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<QString>("reason");
    // The fault is in field 5, the amount, or field 1, the IBAN. The IBAN differs from the one in
    // threeTransfers() only in its check digits, 03 in place of 02, so that the checksum is what
    // fails.
    QTest::newRow("amount") << 5 << QByteArray("12a") << u"Der Betrag „12a“ ist keine Zahl."_qs;
    QTest::newRow("iban") << 1 << QByteArray("DE03120300000000202051")
                          << u"Die IBAN DE03120300000000202051 ist ungültig (Prüfziffer falsch)."_qs;
}

void TestCliPrint::unprintableRecordStopsTheBatch()
{
    QFETCH(int, field);
    QFETCH(QByteArray, value);
    QFETCH(QString, reason);
    auto list = threeTransfers();
    // The last row gets the faulty value. Rows 0 and 1 are printable, so a program that checked
    // each record only when its turn came would already have printed them.
    records::setField(list[2], field, value.constData());
    QVERIFY(m_box->write(QStringLiteral("daten/personen22neu.dat"), testrecords::sepaFile(list)));
    const QString pdf = path(QStringLiteral("a.pdf"));
    const Result r = run({QStringLiteral("print"), QStringLiteral("sepa"), QStringLiteral("0-2"), QStringLiteral("--pdf"), pdf});
    QCOMPARE(r.status, 1);
    // Compares the end of the error output, so that other messages may stand before it, but
    // nothing after it.
    QVERIFY2(QString::fromUtf8(r.err).endsWith(u"talonix-cli: Diese Datensätze können nicht gedruckt werden:\n"
                                               u"  Zeile 2, „Carla“: "_qs
                                               + reason + u"\nEs wurde nichts gedruckt.\n"_qs),
             r.err.constData());
    QVERIFY(!QFile::exists(pdf));
    // The journal was never created, as nothing was printed.
    QCOMPARE(journal(), QByteArray("<unreadable>"));
}

void TestCliPrint::twoProgramsAtOnceLeaveBothLinesWhole()
{
    QObject owner;
    QList<QProcess *> processes;
    // Starts four programs without waiting, so that they compete for the same journal. All print
    // the same three rows, so --again is needed; otherwise a later one would be refused for what
    // an earlier one had printed. Each has its own PDF, which tells their lines apart afterwards.
    for (int i = 0; i < 4; ++i)
        processes << m_box->start({QStringLiteral("print"), QStringLiteral("sepa"), QStringLiteral("0-2"), QStringLiteral("--pdf"),
                                   path(QStringLiteral("p%1.pdf").arg(i)), QStringLiteral("--again")},
                                  &owner);
    for (QProcess *p : processes) {
        QVERIFY(p->waitForFinished(60000));
        QCOMPARE(p->exitCode(), 0);
    }
    const QByteArray bytes = journal();
    // Each program may find the journal missing when it starts, yet only one of them may write the
    // header.
    QCOMPARE(bytes.count("Zeit\tArt\t"), 1);
    const QList<QStringList> lines = journalLines(bytes);
    // Four programs with three rows each make 12 lines. A lost line would lower the count, and two
    // lines run into each other would fail the check for 12 fields.
    QCOMPARE(lines.size(), 12);
    QMap<QString, int> perFile;
    for (const QStringList &line : lines) {
        QCOMPARE(line.size(), 12);
        // Column 9 is the target, the path of the program's own PDF.
        ++perFile[line[9]];
    }
    QCOMPARE(perFile.size(), 4);
    for (int count : perFile)
        QCOMPARE(count, 3);
}

void TestCliPrint::transferFileAndGiroCodeAddLines()
{
    const QString xml = path(QStringLiteral("auftrag.xml"));
    // Rows 0 and 2 only, so row 1 is left for the GiroCode and each record is noted once.
    const Result file = run({QStringLiteral("sepa-xml"), xml, QStringLiteral("--rows"), QStringLiteral("0,2")});
    QVERIFY2(file.status == 0, file.err.constData());
    const QString png = path(QStringLiteral("code.png"));
    const Result code = run({QStringLiteral("girocode"), QStringLiteral("sepa"), QStringLiteral("1"), QStringLiteral("--png"), png});
    QVERIFY2(code.status == 0, code.err.constData());
    // Two lines for the transfer file, one for each record in it and not one for the file, then
    // one for the code.
    const QList<QStringList> lines = journalLines(journal());
    QCOMPARE(lines.size(), 3);
    QCOMPARE((QStringList{lines[0][1], lines[0][2], lines[0][5], lines[0][9]}),
             (QStringList{u"sepa-xml"_qs, u"Anna"_qs, u"12,50"_qs, xml}));
    QCOMPARE((QStringList{lines[1][1], lines[1][2], lines[1][9]}), (QStringList{u"sepa-xml"_qs, u"Carla"_qs, xml}));
    QCOMPARE((QStringList{lines[2][1], lines[2][2], lines[2][5], lines[2][9]}),
             (QStringList{u"girocode"_qs, u"Müller GmbH"_qs, u"1234,56"_qs, png}));
    // a transfer put into a file counts as printed
    const Result again = run({QStringLiteral("print"), QStringLiteral("sepa"), QStringLiteral("0"), QStringLiteral("--pdf"),
                              path(QStringLiteral("a.pdf"))});
    // Row 0 went into auftrag.xml above and --again is not given, so the print is refused.
    QCOMPARE(again.status, 1);
}

void TestCliPrint::journalFiltersByDateAndKind()
{
    // A journal written by hand with three good lines and one, "kaputt", that lacks the fields.
    // The dates are fixed, so the results do not depend on the day the test runs.
    QVERIFY(m_box->write(QStringLiteral("daten/druckprotokoll.txt"),
                         "Zeit\tArt\tEmpf\xc3\xa4nger\tIBAN/Konto\tBLZ\tBetrag\tW\xc3\xa4hrung\tVerwendung\tVerwendung2\t"
                         "Ziel\tRechner\tBenutzer\n"
                         "2026-11-30 10:00:00\tdomestic\tAlt\t1234567\t37040044\t5,00\tEUR\tMiete\t\tLaser\tpc\teva\n"
                         "2026-12-01 09:30:00\tsepa-xml\tNeu\tDE02120300000000202051\t\t7,00\tEUR\t\t\t/x.xml\tpc\teva\n"
                         "kaputt\n"
                         "2026-12-02 09:30:00\tgirocode\tNeu\tDE02120300000000202051\t\t7,00\tEUR\t\t\t/c.png\tpc\teva\n"));
    const Result all = run({QStringLiteral("journal")});
    QCOMPARE(all.status, 0);
    // Neither the header nor the unreadable line is put out. The latter is counted on standard
    // error and does not change the status.
    QCOMPARE(all.out.count('\n'), 3);
    QVERIFY(all.err.contains("1 Zeilen des Druckprotokolls sind unlesbar"));
    // The day given is included: the line of 2026-12-01 at 09:30 is kept, the one of the day
    // before is not. Lines come out unchanged, with their empty fields.
    const Result since = run({QStringLiteral("journal"), QStringLiteral("--since"), QStringLiteral("2026-12-01")});
    QCOMPARE(since.out, QByteArray("2026-12-01 09:30:00\tsepa-xml\tNeu\tDE02120300000000202051\t\t7,00\tEUR\t\t\t/x.xml\tpc\teva\n"
                                   "2026-12-02 09:30:00\tgirocode\tNeu\tDE02120300000000202051\t\t7,00\tEUR\t\t\t/c.png\tpc\teva\n"));
    const Result kind = run({QStringLiteral("journal"), QStringLiteral("--kind"), QStringLiteral("domestic")});
    QCOMPARE(kind.out, QByteArray("2026-11-30 10:00:00\tdomestic\tAlt\t1234567\t37040044\t5,00\tEUR\tMiete\t\tLaser\tpc\teva\n"));
}

void TestCliPrint::wrongOptions_data()
{
    QTest::addColumn<QStringList>("arguments");
    // The program answers with 2 when an option has a wrong value, and with 1 when the options are
    // well formed but do not fit the data, as with a row the list does not have.
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("message");
    QTest::newRow("four a sheet") << QStringList{u"print"_qs, u"sepa"_qs, u"0"_qs, u"--per-sheet"_qs, u"4"_qs} << 2
                                  << u"„4“ ist für „--per-sheet“ keine Zahl von 1 bis 3."_qs;
    // The upper bound follows from the other option: 3 would be a valid slot on a sheet of three
    // forms, but not on one of two.
    QTest::newRow("slot past the sheet") << QStringList{u"print"_qs, u"sepa"_qs, u"0"_qs, u"--per-sheet"_qs, u"2"_qs,
                                                        u"--first-slot"_qs, u"3"_qs}
                                         << 2 << u"„Erstes Formular auf dem Blatt“ muss zwischen 1 und 2 liegen, nicht 3."_qs;
    QTest::newRow("date word") << QStringList{u"print"_qs, u"sepa"_qs, u"0"_qs, u"--date"_qs, u"gestern"_qs} << 2
                               << u"„gestern“: für „print“ ist --date today oder --date stored möglich."_qs;
    // Row 2 exists and row 3 does not; the range is refused as a whole instead of being shortened
    // to what is there.
    QTest::newRow("row past the list") << QStringList{u"print"_qs, u"sepa"_qs, u"2-3"_qs} << 1
                                       << u"Die Liste hat 3 Datensätze (Zeilen 0 bis 2); Zeile 3 gibt es nicht."_qs;
    QTest::newRow("journal kind") << QStringList{u"journal"_qs, u"--kind"_qs, u"scheck"_qs} << 2
                                  << u"Unbekannte Art „scheck“"_qs;
    QTest::newRow("journal date") << QStringList{u"journal"_qs, u"--since"_qs, u"1.12.2026"_qs} << 2
                                  << u"„1.12.2026“ ist kein Datum JJJJ-MM-TT."_qs;
}

void TestCliPrint::wrongOptions()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, status);
    QFETCH(QString, message);
    // The PDF target is added to every row, so that for the print rows the wrong option is what
    // fails and not a missing target.
    const Result r = run(arguments + QStringList{u"--pdf"_qs, path(u"x.pdf"_qs)});
    QCOMPARE(r.status, status);
    QVERIFY2(QString::fromUtf8(r.err).contains(message), r.err.constData());
    QVERIFY(!QFile::exists(path(u"x.pdf"_qs)));
}

QTEST_GUILESS_MAIN(TestCliPrint)
#include "tst_cliprint.moc"
