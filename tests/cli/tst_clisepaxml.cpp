// talonix-cli sepa-xml run as a process on a temporary home and data
// folder: the file it writes, validated against the published schema and
// read back, and the command lines and records it refuses.
#include "clisandbox.h"
#include "recordbuilders.h"
#include "recordfiles.h"
#include "xmlschema.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Both schema paths come from macros that the build must define as string literals, because
// QStringLiteral accepts nothing else.
const QString kSchema = QStringLiteral(TALONIX_PAIN_SCHEMA);
const QString kGermanSchema = QStringLiteral(TALONIX_PAIN_GBIC_SCHEMA);

using testcli::readAll;
using testcli::Result;
using testcli::writeFile;
using testrecords::sepa;

} // namespace

// Each test works in the same order: fill the sandbox with settings and a record list, run the
// program as a process, then compare exit status, output, messages and files. Qt Test calls init()
// before and cleanup() after each test function, and for the table-driven ones around each row, so
// a test starts from a new Sandbox and cannot lean on files an earlier one stored.
class TestCliSepaXml : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void writesEveryRecordAsTheyAre();
    void writesTheChosenRows();
    void refusesRecordsAndWritesNothing();
    // Qt Test pairs the two by name: the slot ending in _data fills the table, and the slot
    // without the ending then runs once for each row. Renaming one without the other breaks the
    // pair.
    void wrongCommandLines_data();
    void wrongCommandLines();
    void failures_data();
    void failures();

private:
    // These helpers go through m_box, so they may be used only between init() and cleanup().
    Result run(const QStringList &arguments) const { return m_box->run(arguments); }
    QString data() const { return m_box->data(); }
    QString path(const QString &name) const { return m_box->path(name); }
    void storeList(const std::vector<records::TSepaRecord> &list) const;

    std::unique_ptr<testcli::Sandbox> m_box;
};

void TestCliSepaXml::init()
{
    m_box = std::make_unique<testcli::Sandbox>();
    // If this check fails, Qt Test skips the test function and goes on to cleanup().
    QVERIFY(m_box->isValid());
}

void TestCliSepaXml::cleanup()
{
    // Runs after a failed check too, so the sandbox object is gone before the next init() makes a
    // new one.
    m_box.reset();
}

void TestCliSepaXml::storeList(const std::vector<records::TSepaRecord> &list) const
{
    // This must come before run(), because the program is a separate process and gets its records
    // from this file. QVERIFY leaves only this helper: a failed write is recorded as a failure,
    // but the calling test goes on.
    QVERIFY(m_box->write(QStringLiteral("daten/personen22neu.dat"), testrecords::sepaFile(list)));
}

// Under the German number format, with the next bank working day as the
// execution date: every record of the list, compared field by field.
void TestCliSepaXml::writesEveryRecordAsTheyAre()
{
    // With this setting "1.234,56" is read as 1234.56 and "0,5" as 0.50. The tests below that do
    // not write it use amounts such as "10.00" or plain whole numbers.
    QVERIFY(writeFile(path(QStringLiteral("home/.config/talonix/talonix.conf")),
                      "[TMainForm]\nGermanFormatCheck_Checked=True\n"));
    // The fields count by position, so an empty one has to stay in place as "". Names are given in
    // a single-byte encoding. A hex escape swallows all hex digits behind it, so a letter from a
    // to f must not directly follow one.
    storeList({
        sepa({"M\xfcller & S\xf6hne", "AT611904300234573201", "BKAUATWW", "", "EUR", "1.234,56", "Rechnung 1",
                    "Kunde 7", "Hans Huber", "0532013000", "37040044", "Commerzbank", "16.12.2026", "DE", "89",
                    "COBADEFFXXX"}),
        sepa({"Soci\xe9t\xe9 G\xe9n\xe9rale", "FR1420041010050500013M02606", "", "", "EUR", "0,5", "Miete", "",
                    "Hans Huber", "0532013000", "37040044", "Commerzbank", "16.12.2026", "DE", "89", "COBADEFFXXX"}),
        sepa({"Van den Berg", "NL91 ABNA 0417 1643 00", "", "", "EUR", "99", "", "", "Eva Schulz", "0123456780",
                    "10010010", "Postbank", "16.12.2026", "DE", "29", ""}),
    });
    const QString file = path(QStringLiteral("ueberweisungen.xml"));
    const Result r = run({QStringLiteral("sepa-xml"), file});
    QCOMPARE(r.status, 0);
    QVERIFY2(r.err.isEmpty(), r.err.constData());
    // Only the start of the line is compared, as the execution date behind it depends on the day
    // the test runs. The sum is 1234.56 + 0.50 + 99.00 = 1334.06.
    QVERIFY2(QString::fromUtf8(r.out).startsWith(QStringLiteral("3 Überweisungen über 1334.06 EUR, Ausführung am ")),
             r.out.constData());
    QCOMPARE(testxml::schemaErrors(file, kSchema), QString());

    const QByteArray xml = readAll(file);
    QCOMPARE(testxml::textsAt(xml, u"GrpHdr/NbOfTxs"_qs), QStringList{u"3"_qs});
    QCOMPARE(testxml::textsAt(xml, u"GrpHdr/CtrlSum"_qs), QStringList{u"1334.06"_qs});
    // The German umlauts stay, while the accented French letters come out as their base letters.
    QCOMPARE(testxml::textsAt(xml, u"Cdtr/Nm"_qs), (QStringList{u"Müller & Söhne"_qs, u"Societe Generale"_qs, u"Van den Berg"_qs}));
    // The third IBAN was stored in groups of four; the spaces must be gone in the file.
    QCOMPARE(testxml::textsAt(xml, u"CdtrAcct/Id/IBAN"_qs),
             (QStringList{u"AT611904300234573201"_qs, u"FR1420041010050500013M02606"_qs, u"NL91ABNA0417164300"_qs}));
    QCOMPARE(testxml::textsAt(xml, u"Amt/InstdAmt"_qs), (QStringList{u"1234.56"_qs, u"0.50"_qs, u"99.00"_qs}));
    // The two purpose fields are joined with a space. The third record has neither, so three
    // transfers give only two texts here.
    QCOMPARE(testxml::textsAt(xml, u"RmtInf/Ustrd"_qs), (QStringList{u"Rechnung 1 Kunde 7"_qs, u"Miete"_qs}));
    // Only the first record has a creditor BIC; the two empty ones leave no BICFI behind.
    QCOMPARE(testxml::textsAt(xml, u"CdtrAgt/FinInstnId/BICFI"_qs), QStringList{u"BKAUATWW"_qs});
    // The payer's IBAN is put together from separate fields: country DE, check digits 89, bank
    // code 37040044 and account 0532013000 give DE89370400440532013000. The first two records
    // share that account and form one block, the third gets its own.
    QCOMPARE(testxml::textsAt(xml, u"DbtrAcct/Id/IBAN"_qs),
             (QStringList{u"DE89370400440532013000"_qs, u"DE29100100100123456780"_qs}));
    QCOMPARE(testxml::textsAt(xml, u"Dbtr/Nm"_qs), (QStringList{u"Hans Huber"_qs, u"Eva Schulz"_qs}));
    QCOMPARE(testxml::textsAt(xml, u"PmtInf/NbOfTxs"_qs), (QStringList{u"2"_qs, u"1"_qs}));
    // The block sums follow that grouping: 1234.56 + 0.50 = 1235.06 for the first account and
    // 99.00 for the second.
    QCOMPARE(testxml::textsAt(xml, u"PmtInf/CtrlSum"_qs), (QStringList{u"1235.06"_qs, u"99.00"_qs}));

    // The next bank working day: after today, within a week, never on a
    // weekend, the same in every block.
    const QStringList dates = testxml::textsAt(xml, u"ReqdExctnDt/Dt"_qs);
    // QCOMPARE leaves the test on a mismatch, so the two index accesses below are reached only
    // with two entries.
    QCOMPARE(dates.size(), 2);
    QCOMPARE(dates[0], dates[1]);
    const QDate date = QDate::fromString(dates[0], Qt::ISODate);
    const QDate today = QDate::currentDate();
    // Five days is the longest gap: from the Thursday before Easter, Good Friday, the weekend and
    // Easter Monday are passed over, and the Tuesday is day five.
    QVERIFY2(date > today && date <= today.addDays(5), qPrintable(dates[0]));
    // QDate counts Monday as 1 and Sunday as 7, so "less than Saturday" rules out both weekend
    // days.
    QVERIFY2(date.dayOfWeek() < Qt::Saturday, qPrintable(dates[0]));
}

// The chosen rows, as instant transfers, valid for the German banks too;
// a second file gets a message id of its own.
void TestCliSepaXml::writesTheChosenRows()
{
    std::vector<records::TSepaRecord> list;
    // The names are the German words for the row numbers 0 to 3, so the creditors read back show
    // directly which rows were taken.
    for (const char *name : {"Null", "Eins", "Zwei", "Drei"})
        list.push_back(sepa({name, "AT611904300234573201", "", "", "EUR", "10.00", "", "", "Hans Huber",
                                   "0532013000", "37040044", "", "", "DE", "89", ""}));
    list[1].Preis.assign("kaputt"); // not chosen, so no obstacle
    storeList(list);
    const QString file = path(QStringLiteral("auswahl.xml"));
    // The rows are given out of order and with a space after the comma; both are accepted. The
    // date lies far ahead so that the check for past dates does not stop the run.
    const QStringList arguments{QStringLiteral("--rows"), QStringLiteral("3, 0"), QStringLiteral("--date"),
                                QStringLiteral("2099-01-02"), QStringLiteral("--instant")};
    const Result r = run(QStringList{QStringLiteral("sepa-xml"), file} + arguments);
    QCOMPARE(r.status, 0);
    QVERIFY2(r.err.isEmpty(), r.err.constData());
    QCOMPARE(testxml::schemaErrors(file, kSchema), QString());
    QCOMPARE(testxml::schemaErrors(file, kGermanSchema), QString());
    const QByteArray xml = readAll(file);
    QCOMPARE(testxml::textsAt(xml, u"PmtTpInf/LclInstrm/Cd"_qs), QStringList{u"INST"_qs});
    const QString again = path(QStringLiteral("nochmal.xml"));
    // The same arguments again, to a second file, so that the two message ids can be compared.
    QCOMPARE(run(QStringList{QStringLiteral("sepa-xml"), again} + arguments).status, 0);
    const QStringList ids = testxml::textsAt(xml, u"GrpHdr/MsgId"_qs) + testxml::textsAt(readAll(again), u"GrpHdr/MsgId"_qs);
    QCOMPARE(ids.size(), 2);
    // The first 19 characters alone must already put the first id before the second in string
    // order; whatever follows them cannot decide the test.
    QVERIFY2(ids[0].left(19) < ids[1].left(19), qPrintable(ids.join(u' ')));
    QVERIFY(QFile::exists(data() + u"/.talonix.msgid"_qs));
    // The transfers stand in list order, row 0 before row 3, although the command line named 3
    // first.
    QCOMPARE(testxml::textsAt(xml, u"Cdtr/Nm"_qs), (QStringList{u"Null"_qs, u"Drei"_qs}));
    QCOMPARE(testxml::textsAt(xml, u"GrpHdr/CtrlSum"_qs), QStringList{u"20.00"_qs});
    QCOMPARE(testxml::textsAt(xml, u"ReqdExctnDt/Dt"_qs), QStringList{u"2099-01-02"_qs});
    // The debtor's BIC is empty in these records, and the file then carries this word in its
    // place. It appears once because both transfers share one block.
    QCOMPARE(testxml::textsAt(xml, u"DbtrAgt/FinInstnId/Othr/Id"_qs), QStringList{u"NOTPROVIDED"_qs});
}

// Records that cannot go in: all named in one message, with rows counted
// from 0 as --rows counts them; an existing file of that name stays.
void TestCliSepaXml::refusesRecordsAndWritesNothing()
{
    // Row 0 is sound and shows that a single bad record stops the whole file. Row 2 has two
    // faults, a zero amount and check digits 88 instead of 89, and both must be named.
    storeList({
        sepa({"Gut", "AT611904300234573201", "", "", "EUR", "1", "", "", "Hans Huber", "0532013000",
                    "37040044", "", "", "DE", "89", ""}),
        sepa({"Meier", "AT611904300234573201", "", "", "USD", "1", "", "", "Hans Huber", "0532013000",
                    "37040044", "", "", "DE", "89", ""}),
        sepa({"Schulz", "AT611904300234573201", "", "", "EUR", "0", "", "", "Hans Huber", "0532013000",
                    "37040044", "", "", "DE", "88", ""}),
    });
    const QString file = path(QStringLiteral("alt.xml"));
    QVERIFY(writeFile(file, "alt"));
    const Result r = run({QStringLiteral("sepa-xml"), file});
    QCOMPARE(r.status, 1);
    QCOMPARE(r.out, QByteArray());
    // The whole text is compared, so the order of rows, the "; " between two faults of one row and
    // the last line break all count.
    QCOMPARE(QString::fromUtf8(r.err),
             QStringLiteral("talonix-cli: Die SEPA-XML-Datei wurde nicht geschrieben. Diese Überweisungen können so "
                            "nicht hinein:\n"
                            "Zeile 1 (Meier): Währung „USD“ (nur EUR ist möglich)\n"
                            "Zeile 2 (Schulz): Betrag „0“ ist nicht größer als 0; IBAN des Auftraggebers "
                            "„DE88370400440532013000“ ungültig: Prüfziffer falsch\n"));
    QCOMPARE(readAll(file), QByteArray("alt"));
    // The pattern ends in a star so that a leftover such as a temporary file with something added
    // after ".xml" would be found as well.
    QCOMPARE(QDir(m_box->root()).entryList({QStringLiteral("*.xml*")}, QDir::Files), QStringList{u"alt.xml"_qs});
}

void TestCliSepaXml::wrongCommandLines_data()
{
    // The column names must match the QFETCH names in wrongCommandLines(), and each row must
    // supply its values in this order.
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("message");
    const QString f = QStringLiteral("x.xml");
    const QString rows = QStringLiteral("--rows");
    const QString date = QStringLiteral("--date");
    QTest::newRow("no file") << QStringList{u"sepa-xml"_qs} << u"Falsche Argumente für „sepa-xml“."_qs;
    QTest::newRow("two files") << QStringList{u"sepa-xml"_qs, f, f} << u"Falsche Argumente für „sepa-xml“."_qs;
    QTest::newRow("row not a number") << QStringList{u"sepa-xml"_qs, f, rows, u"0,x"_qs}
                                      << u"„0,x“ ist keine Liste von Zeilennummern (ab 0, durch Kommas getrennt, z. B. 0,2,5)."_qs;
    QTest::newRow("empty row") << QStringList{u"sepa-xml"_qs, f, rows, u"1,,2"_qs}
                               << u"„1,,2“ ist keine Liste von Zeilennummern (ab 0, durch Kommas getrennt, z. B. 0,2,5)."_qs;
    QTest::newRow("negative row") << QStringList{u"sepa-xml"_qs, f, rows, u"-1"_qs}
                                  << u"„-1“ ist keine Liste von Zeilennummern (ab 0, durch Kommas getrennt, z. B. 0,2,5)."_qs;
    // The list in this test has one record, so rows 1 and 2 do not exist either. The repeated
    // number is still what gets reported, with status 2.
    QTest::newRow("row twice") << QStringList{u"sepa-xml"_qs, f, rows, u"1,2,1"_qs}
                               << u"Die Zeile 1 steht zweimal in „1,2,1“."_qs;
    QTest::newRow("German date") << QStringList{u"sepa-xml"_qs, f, date, u"17.12.2099"_qs}
                                 << u"„17.12.2099“ ist kein Datum der Form JJJJ-MM-TT."_qs;
    // The form is right but February has no 30th; this gets the same message as a wrong form.
    QTest::newRow("no such day") << QStringList{u"sepa-xml"_qs, f, date, u"2099-02-30"_qs}
                                 << u"„2099-02-30“ ist kein Datum der Form JJJJ-MM-TT."_qs;
    QTest::newRow("past date") << QStringList{u"sepa-xml"_qs, f, date, u"2020-01-02"_qs}
                               << u"Das Ausführungsdatum 02.01.2020 liegt in der Vergangenheit."_qs;
}

// Status 2, the message and the hint to the help, nothing written.
void TestCliSepaXml::wrongCommandLines()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, message);
    // One sound record is stored, so neither an empty list nor a bad record can be the reason for
    // the refusal.
    storeList({sepa({"Gut", "AT611904300234573201", "", "", "EUR", "1", "", "", "Hans Huber", "0532013000",
                           "37040044", "", "", "DE", "89", ""})});
    // The table uses the relative name x.xml. With the sandbox root as current folder, a file
    // written by mistake would land where the last check looks.
    QDir::setCurrent(m_box->root());
    const Result r = run(arguments);
    QCOMPARE(r.status, 2);
    QCOMPARE(QString::fromUtf8(r.err),
             QStringLiteral("talonix-cli: %1\nHilfe: talonix-cli --help\n").arg(message));
    QCOMPARE(r.out, QByteArray());
    QVERIFY(!QFile::exists(path(QStringLiteral("x.xml"))));
}

void TestCliSepaXml::failures_data()
{
    QTest::addColumn<int>("records");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("message");
    QTest::newRow("empty list") << 0 << QStringList{u"sepa-xml"_qs, u"x.xml"_qs}
                                << u"Die Liste der EU Überweisungen ist leer; es wurde keine SEPA-XML-Datei geschrieben."_qs;
    // Two records are rows 0 and 1, so row 2 is the first one past the end. The text starts in
    // mid-sentence because failures() searches for it anywhere in the message.
    QTest::newRow("row past the end") << 2 << QStringList{u"sepa-xml"_qs, u"x.xml"_qs, u"--rows"_qs, u"0,2"_qs}
                                      << u"hat 2 Datensätze; Zeile 2 gibt es nicht."_qs;
    // The text stops at the colon, as the reason behind it comes from outside the test and may
    // vary.
    QTest::newRow("missing folder") << 1 << QStringList{u"sepa-xml"_qs, u"fehlt/x.xml"_qs}
                                    << u"Die Datei „fehlt/x.xml“ konnte nicht geschrieben werden: "_qs;
}

// Status 1 with the message, nothing written.
void TestCliSepaXml::failures()
{
    // This local has the same name as the namespace. The type below still resolves, because a name
    // in front of :: is looked up only among namespaces and types.
    QFETCH(int, records);
    QFETCH(QStringList, arguments);
    QFETCH(QString, message);
    // With a count of 0 this still stores a list file, one without records, so the empty list is
    // tested and not a missing file.
    storeList(std::vector<records::TSepaRecord>(
        std::size_t(records), sepa({"Gut", "AT611904300234573201", "", "", "EUR", "1", "", "", "Hans Huber",
                                          "0532013000", "37040044", "", "", "DE", "89", ""})));
    QDir::setCurrent(m_box->root());
    const Result r = run(arguments);
    QCOMPARE(r.status, 1);
    QVERIFY2(QString::fromUtf8(r.err).contains(message), r.err.constData());
    QCOMPARE(r.out, QByteArray());
    QVERIFY(!QFile::exists(path(QStringLiteral("x.xml"))));
    // The missing folder must not be created on the way to the failure.
    QVERIFY(!QFile::exists(path(QStringLiteral("fehlt"))));
}

// Runs without a GUI, so no display is needed. The moc file is included below because the Q_OBJECT
// class is defined in this source file.
QTEST_GUILESS_MAIN(TestCliSepaXml)
#include "tst_clisepaxml.moc"
