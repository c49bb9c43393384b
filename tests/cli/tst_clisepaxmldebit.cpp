// talonix-cli sepa-xml-debit run as a process on a temporary home and data
// folder: the direct debit file it writes from the stored creditor,
// validated against the German banks' schema and read back; the collection
// date it asks for; the creditors, records and command lines it refuses,
// with nothing written.
#include "clisandbox.h"
#include "recordbuilders.h"
#include "recordfiles.h"
#include "xmlschema.h"

#include <QDate>
#include <QFile>
#include <QTest>

namespace {

const QString kSchema = QStringLiteral(TALONIX_DEBIT_SCHEMA);

using testcli::Result;
using testrecords::sepaDebit;

// The creditor as the settings tab stores it.
QByteArray creditorSettings(const char *id = "DE98ZZZ09999999999", const char *iban = "DE89370400440532013000")
{
    // The German number format is switched on here because the amounts in kList are written that
    // way. The town is given in UTF-8, unlike the single-byte names in the records. The leading
    // QByteArray makes the + signs join text; two plain literals could not be added.
    return QByteArray("[TMainForm]\nGermanFormatCheck_Checked=True\n"
                      "CreditorNameEdit_Text=Turnverein Kestrel e.V.\n"
                      "CreditorStreetEdit_Text=Am Sportplatz 7\n"
                      "CreditorPostcodeEdit_Text=50667\n"
                      "CreditorTownEdit_Text=K\xc3\xb6ln\n"
                      "CreditorCountryEdit_Text=DE\n"
                      "CreditorIbanEdit_Text=")
           + iban + "\nCreditorBicEdit_Text=COBADEFFXXX\nCreditorIdEdit_Text=" + id + "\n";
}

// Shortens the many comparisons below. The tail is read as Latin-1, which is enough for the plain
// ASCII element names; the result holds the texts of the matching elements in document order.
QStringList at(const QByteArray &xml, const char *tail)
{
    return testxml::textsAt(xml, QString::fromLatin1(tail));
}

// Three debits of two sequence types, amounts in the German format.
const std::vector<records::TSepaDebitRecord> kList{
    sepaDebit({"J\xfcrgen Wei\xdf", "DE02120300000000202051", "BYLADEM1001", "1.234,56", "Beitrag Januar",
               "Mitglied 17", "MANDAT-0017", "01.12.2026", "RCUR"}),
    sepaDebit({"Hans Meier", "DE12500105170648489890", "", "10", "Spende", "", "SPENDE (1)", "16.12.2026", "FRST"}),
    sepaDebit({"Eva Schulz", "AT611904300234573201", "BKAUATWW", "0,5", "", "", "E.1", "02.01.2020", "RCUR"})};

} // namespace

// Each test gets a new sandbox that already holds a valid creditor, stores a list of debits, runs
// the program and compares status, output, file and journal. A test that needs another creditor
// writes the settings again before run(), since the process reads what is on disk when it starts.
class TestCliSepaXmlDebit : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void writesTheListFromTheStoredCreditor();
    void businessKindChosenRowsAndTheEarliestDay();
    void refusesAndWritesNothing();
    void wrongCommandLines_data();
    void wrongCommandLines();

private:
    Result run(const QStringList &arguments) const { return m_box->run(arguments); }
    QString path(const QString &name) const { return m_box->path(name); }
    // The debits have a list file of their own, personen24neu.dat. As QVERIFY returns only from
    // this helper, a failed write marks the test as failed but does not stop it.
    void storeList(const std::vector<records::TSepaDebitRecord> &list) const
    {
        QVERIFY(m_box->write(QStringLiteral("daten/personen24neu.dat"), testrecords::sepaDebitFile(list)));
    }

    std::unique_ptr<testcli::Sandbox> m_box;
};

void TestCliSepaXmlDebit::init()
{
    m_box = std::make_unique<testcli::Sandbox>();
    QVERIFY(m_box->isValid());
    // Written for each test, so that a refusal comes from what the test itself changes and not
    // from a lacking creditor.
    QVERIFY(m_box->writeSettings(creditorSettings()));
}

void TestCliSepaXmlDebit::cleanup()
{
    m_box.reset();
}

// A holiday asked for moves to the next bank working day with a note; the
// file holds the stored creditor and every debit, and the journal names
// each debit.
void TestCliSepaXmlDebit::writesTheListFromTheStoredCreditor()
{
    storeList(kList);
    const QString file = path(QStringLiteral("lastschriften.xml"));
    // 25 and 26 December 2030 are no TARGET2 days; the 27th is a Friday.
    const Result r = run({QStringLiteral("sepa-xml-debit"), file, QStringLiteral("--date"), QStringLiteral("2030-12-25")});
    // Compared before the status, so that a failed run shows the program's own message and not
    // just a wrong number.
    QCOMPARE(r.err, QByteArray());
    QCOMPARE(r.status, 0);
    // The note about the moved day belongs to normal output: it stands before the summary, and the
    // error output stays empty. The sum is 1234.56 + 10.00 + 0.50 = 1245.06.
    QCOMPARE(QString::fromUtf8(r.out),
             QStringLiteral("Der 25.12.2030 ist kein Bankarbeitstag (TARGET2); die Lastschriften werden am "
                            "27.12.2030 eingezogen.\n"
                            "3 Lastschriften (Basislastschrift (CORE)) über 1245.06 EUR, Einzug am 27.12.2030: „%1“\n")
                 .arg(file));
    QCOMPARE(testxml::schemaErrors(file, kSchema), QString());
    const QByteArray x = testcli::readAll(file);
    QCOMPARE(at(x, "GrpHdr/NbOfTxs"), QStringList{"3"});
    QCOMPARE(at(x, "GrpHdr/CtrlSum"), QStringList{"1245.06"});
    QCOMPARE(at(x, "GrpHdr/MsgId").size(), 1);
    // The rest of the id is left open; only its start and the fact that there is exactly one are
    // fixed.
    QVERIFY(at(x, "GrpHdr/MsgId").first().startsWith(QLatin1String("TX")));
    QCOMPARE(at(x, "InitgPty/Nm"), QStringList{"Turnverein Kestrel e.V."});
    // There is one block for each sequence type, in the order in which the types first appear in
    // the list: RCUR from row 0, then FRST from row 1. Row 2 joins the first block.
    QCOMPARE(at(x, "PmtTpInf/SeqTp"), (QStringList{"RCUR", "FRST"}));
    QCOMPARE(at(x, "PmtTpInf/LclInstrm/Cd"), (QStringList{"CORE", "CORE"}));
    // Both blocks carry the moved day, not the 25th that was asked for.
    QCOMPARE(at(x, "PmtInf/ReqdColltnDt"), (QStringList{"2030-12-27", "2030-12-27"}));
    QCOMPARE(at(x, "Cdtr/PstlAdr/TwnNm").first(), QStringLiteral("Köln"));
    QCOMPARE(at(x, "CdtrAcct/Id/IBAN").first(), QStringLiteral("DE89370400440532013000"));
    // The creditor is repeated in each block, hence two equal entries.
    QCOMPARE(at(x, "CdtrSchmeId/Id/PrvtId/Othr/Id"), (QStringList{"DE98ZZZ09999999999", "DE98ZZZ09999999999"}));
    // Because of the blocks the debits stand in the order of rows 0, 2, 1. The mandates, signature
    // dates and names below must follow the same order.
    QCOMPARE(at(x, "DrctDbtTxInf/InstdAmt"), (QStringList{"1234.56", "0.50", "10.00"}));
    QCOMPARE(at(x, "MndtRltdInf/MndtId"), (QStringList{"MANDAT-0017", "E.1", "SPENDE (1)"}));
    // The dates are stored as day.month.year and written in ISO form: 01.12.2026 becomes
    // 2026-12-01.
    QCOMPARE(at(x, "MndtRltdInf/DtOfSgntr"), (QStringList{"2026-12-01", "2020-01-02", "2026-12-16"}));
    QCOMPARE(at(x, "Dbtr/Nm"), (QStringList{"Jürgen Weiß", "Eva Schulz", "Hans Meier"}));

    const QList<QByteArray> journal = m_box->read(QStringLiteral("daten/druckprotokoll.txt")).split('\n');
    QCOMPARE(journal.size(), 5); // header, three lines, the empty end
    const QList<QByteArray> first = journal[1].split('\t');
    QCOMPARE(first.value(1), QByteArray("sepa-xml-debit"));
    QCOMPARE(QString::fromUtf8(first.value(2)), QStringLiteral("Jürgen Weiß"));
    QCOMPARE(first.value(3), QByteArray("DE02120300000000202051"));
    // The journal keeps the decimal comma but drops the thousands point: 1.234,56 in the record,
    // 1234.56 in the XML, 1234,56 here.
    QCOMPARE(first.value(5), QByteArray("1234,56"));
    QCOMPARE(first.value(6), QByteArray("EUR"));
    QCOMPARE(first.value(9), file.toUtf8());

    // journal --kind reads the lines back.
    const Result listed = run({QStringLiteral("journal"), QStringLiteral("--kind"), QStringLiteral("sepa-xml-debit")});
    QCOMPARE(listed.status, 0);
    // Three line breaks for three debits: the listing has no header line.
    QCOMPARE(listed.out.count('\n'), 3);
}

// --b2b with --rows: only those debits, between firms, and without --date
// the second bank working day after today.
void TestCliSepaXmlDebit::businessKindChosenRowsAndTheEarliestDay()
{
    storeList(kList);
    const QString file = path(QStringLiteral("b2b.xml"));
    const Result r = run({QStringLiteral("sepa-xml-debit"), file, QStringLiteral("--b2b"), QStringLiteral("--rows"),
                          QStringLiteral("2,1")});
    QCOMPARE(r.err, QByteArray());
    QCOMPARE(r.status, 0);
    // The sum covers rows 1 and 2 only, 10.00 + 0.50 = 10.50. The line is compared up to the date,
    // which changes from day to day.
    QVERIFY2(r.out.startsWith("2 Lastschriften (Firmenlastschrift (B2B)) über 10.50 EUR, Einzug am "), r.out);
    QCOMPARE(testxml::schemaErrors(file, kSchema), QString());
    const QByteArray x = testcli::readAll(file);
    QCOMPARE(at(x, "PmtTpInf/LclInstrm/Cd"), (QStringList{"B2B", "B2B"}));
    // Rows 2 and 1 were asked for, but list order decides. Row 1 now comes first, so FRST leads
    // here, while RCUR led with the full list.
    QCOMPARE(at(x, "PmtTpInf/SeqTp"), (QStringList{"FRST", "RCUR"}));
    QCOMPARE(at(x, "Dbtr/Nm"), (QStringList{"Hans Meier", "Eva Schulz"}));

    // Counted here without the program: the second day after today that is
    // neither a weekend nor a fixed TARGET2 holiday; Good Friday and Easter
    // Monday may push it on by up to four days more.
    const QDate asked = QDate::fromString(at(x, "PmtInf/ReqdColltnDt").first(), QStringLiteral("yyyy-MM-dd"));
    QDate expected = QDate::currentDate();
    // True for Monday to Friday except the four fixed holidays. The Easter days move from year to
    // year and are left to the margin in the last check.
    const auto working = [](QDate d) {
        const bool fixedHoliday = (d.month() == 1 && d.day() == 1) || (d.month() == 5 && d.day() == 1)
                                  || (d.month() == 12 && (d.day() == 25 || d.day() == 26));
        return d.dayOfWeek() < 6 && !fixedHoliday;
    };
    // Only working days raise the count. Starting on a Friday without holidays near, Saturday and
    // Sunday are passed over, Monday is the first and Tuesday the second, where the loop ends.
    for (int found = 0; found < 2;) {
        expected = expected.addDays(1);
        if (working(expected))
            ++found;
    }
    // The margin is needed at Easter. On the Wednesday before, this count ends on Good Friday,
    // while the real second working day is the Tuesday after, four days later.
    QVERIFY2(asked >= expected && asked <= expected.addDays(4), qPrintable(asked.toString()));
}

// The creditor's faults and every faulty debit in one message, rows from
// 0; neither the file that was there nor the journal is touched.
void TestCliSepaXmlDebit::refusesAndWritesNothing()
{
    // Replaces the settings from init(): check digits 97 instead of 98 make the creditor
    // identifier invalid, while the rest of the creditor stays valid.
    QVERIFY(m_box->writeSettings(creditorSettings("DE97ZZZ09999999999")));
    std::vector<records::TSepaDebitRecord> list = kList;
    // Four faults in one record: an IBAN ending in 52 where the valid one in kList ends in 51, an
    // amount that is no number, no mandate and no signature date. It becomes row 3, behind the
    // three sound debits.
    list.push_back(sepaDebit({"Ohne Mandat", "DE02120300000000202052", "", "abc", "", "", "", "", "RCUR"}));
    // Only the amount is wrong here, so the message for row 4 must name that and nothing else.
    list.push_back(sepaDebit({"Null", "DE12500105170648489890", "", "0", "", "", "M-2", "01.12.2026", "OOFF"}));
    storeList(list);
    const QString file = path(QStringLiteral("alt.xml"));
    QVERIFY(testcli::writeFile(file, "vorher"));
    // The day is a Monday and a bank working day, so no note about a moved date can appear in the
    // output, which must be empty.
    const Result r = run({QStringLiteral("sepa-xml-debit"), file, QStringLiteral("--date"), QStringLiteral("2030-06-03")});
    QCOMPARE(r.status, 1);
    QCOMPARE(r.out, QByteArray());
    QCOMPARE(QString::fromUtf8(r.err),
             QStringLiteral("talonix-cli: Die SEPA-XML-Datei der Lastschriften wurde nicht geschrieben.\n"
                            "Gläubiger: Gläubiger-Identifikationsnummer „DE97ZZZ09999999999“ ungültig: Prüfziffer "
                            "falsch\n"
                            "Diese Lastschriften können so nicht hinein:\n"
                            "Zeile 3 (Ohne Mandat): IBAN des Zahlungspflichtigen „DE02120300000000202052“ ungültig: "
                            "Prüfziffer falsch; Betrag „abc“ ist keine Zahl; keine Mandatsreferenz; kein Datum der "
                            "Unterschrift\n"
                            "Zeile 4 (Null): Betrag „0“ ist nicht größer als 0\n"));
    QCOMPARE(testcli::readAll(file), QByteArray("vorher"));
    // The sandbox starts without a journal, so its absence shows that nothing was logged for the
    // refused list.
    QVERIFY(!QFile::exists(path(QStringLiteral("daten/druckprotokoll.txt"))));
}

void TestCliSepaXmlDebit::wrongCommandLines_data()
{
    QTest::addColumn<QStringList>("arguments");
    // Chooses between an empty list and kList. The status is a column too, because the table mixes
    // wrong command lines, status 2, with requests the stored list cannot meet, status 1.
    QTest::addColumn<bool>("emptyList");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("message");
    const QString file = QStringLiteral("x.xml");
    const QString cmd = QStringLiteral("sepa-xml-debit");
    QTest::newRow("no file") << QStringList{cmd} << false << 2
                             << QStringLiteral("talonix-cli: Falsche Argumente für „sepa-xml-debit“.");
    QTest::newRow("date no date") << QStringList{cmd, file, QStringLiteral("--date"), QStringLiteral("31.12.2030")}
                                  << false << 2
                                  << QStringLiteral("talonix-cli: „31.12.2030“ ist kein Datum der Form JJJJ-MM-TT.");
    // 1 January 2020 is a holiday: moved to the 2nd, still far too early.
    QTest::newRow("date too early") << QStringList{cmd, file, QStringLiteral("--date"), QStringLiteral("2020-01-01")}
                                    << false << 2
                                    << QStringLiteral("talonix-cli: Das Fälligkeitsdatum 02.01.2020 ist zu früh: die "
                                                      "Bank braucht die Datei einen Bankarbeitstag vorher, frühestens "
                                                      "möglich ist der ");
    QTest::newRow("rows twice") << QStringList{cmd, file, QStringLiteral("--rows"), QStringLiteral("1,1")} << false
                                << 2 << QStringLiteral("talonix-cli: Die Zeile 1 steht zweimal in „1,1“.");
    // kList has rows 0 to 2, so 3 is the first one beyond it. Here only the program's prefix is
    // compared, along with the status.
    QTest::newRow("row beyond the list") << QStringList{cmd, file, QStringLiteral("--rows"), QStringLiteral("0,3")}
                                         << false << 1 << QStringLiteral("talonix-cli: ");
    QTest::newRow("empty list") << QStringList{cmd, file} << true << 1
                                << QStringLiteral("talonix-cli: Die Liste der SEPA-Lastschriften ist leer; es wurde "
                                                  "keine SEPA-XML-Datei geschrieben.");
}

void TestCliSepaXmlDebit::wrongCommandLines()
{
    QFETCH(QStringList, arguments);
    QFETCH(bool, emptyList);
    QFETCH(int, status);
    QFETCH(QString, message);
    storeList(emptyList ? std::vector<records::TSepaDebitRecord>{} : kList);
    // The file name is the second argument and is turned into a path inside the sandbox, so the
    // current folder does not matter. The row "no file" has just the command and must be left
    // alone. QFETCH made a copy, so the table itself is not changed.
    if (arguments.size() > 1)
        arguments[1] = path(arguments[1]);
    const Result r = run(arguments);
    QCOMPARE(r.status, status);
    // The messages in the table are beginnings: one of them stops before the earliest possible
    // day, which depends on today.
    QVERIFY2(QString::fromUtf8(r.err).startsWith(message), r.err.constData());
    QVERIFY(!QFile::exists(path(QStringLiteral("x.xml"))));
}

// Needs no display. The moc output has to be included after the class, which is defined in this
// source file and not in a header.
QTEST_GUILESS_MAIN(TestCliSepaXmlDebit)
#include "tst_clisepaxmldebit.moc"
