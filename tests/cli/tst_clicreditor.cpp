// talonix-cli creditor run as a process on a temporary home: the creditor
// it stores in the settings file the window reads, what it keeps of that
// file, and the creditors and command lines it refuses.
#include "clisandbox.h"
#include "storedoptions.h"

#include <QTest>

namespace {

using testcli::Result;

// A whole, valid creditor: the European Payments Council's example
// identifier and a German IBAN with correct check digits.
QStringList fullCreditor()
{
    // Each option is followed directly by its value, which with() relies on. --country and --bic
    // are left out, so a run with this list shows what is stored without them.
    return {u"creditor"_qs, u"--name"_qs, u"Sportverein Nord e.V."_qs, u"--street"_qs, u"Hafenstraße 12"_qs,
            u"--postcode"_qs, u"20457"_qs, u"--town"_qs, u"Hamburg"_qs, u"--iban"_qs,
            u"DE89 3704 0044 0532 0130 00"_qs, u"--id"_qs, u"DE98ZZZ09999999999"_qs};
}

// `arguments` with the value after `option` replaced, or the option and its
// value left out when `value` is null.
QStringList with(QStringList arguments, const QString &option, const QString &value)
{
    // The search compares whole list entries, values included, and gives -1 when the option is
    // absent.
    const qsizetype at = arguments.indexOf(option);
    // Only a null QString drops the option. Blank text such as the two spaces in the "blank name"
    // row is not null and goes in as a value.
    if (value.isNull()) {
        if (at >= 0)
            arguments.remove(at, 2);
    } else if (at >= 0) {
        // The value is replaced in place, so the other arguments keep their order.
        arguments[at + 1] = value;
    } else {
        // An option the list lacks goes to the end together with its value, as --country and --bic
        // do when added to fullCreditor().
        arguments << option << value;
    }
    // The list was taken by value, so the caller's list stays as it was and calls can be nested,
    // each working on the result of the one inside.
    return arguments;
}

} // namespace

// Runs the program in a sandbox and judges it by exit status, both output streams and the settings
// file left behind. The file is checked as raw text where key names or untouched bytes matter, and
// through settings::readStoredOptions where the parsed values matter.
class TestCliCreditor : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void storesWhatTheSettingsTabShows();
    void keepsTheRestOfTheSettingsFile();
    void refusesAndStoresNothing_data();
    void refusesAndStoresNothing();

private:
    settings::CreditorOptions stored() const
    {
        // The file is read anew on each call, so the result reflects the latest run.
        return settings::readStoredOptions(m_box->configHome(), u"talonix"_qs).main.creditor;
    }

    std::unique_ptr<testcli::Sandbox> m_box;
};

void TestCliCreditor::init()
{
    // Qt Test calls init() before each test function and again before each data row, so settings
    // written by one row cannot reach the next.
    m_box = std::make_unique<testcli::Sandbox>();
    QVERIFY(m_box->isValid());
}

void TestCliCreditor::cleanup()
{
    // cleanup() also runs after a failed check, so the sandbox is released before the next one is
    // made.
    m_box.reset();
}

// Every value under its name in the window's section; country DE and no
// BIC unless given; a second run replaces the first.
void TestCliCreditor::storesWhatTheSettingsTabShows()
{
    Result r = m_box->run(fullCreditor());
    QCOMPARE(r.status, 0);
    QCOMPARE(QString::fromUtf8(r.out),
             u"Gläubiger gespeichert: Sportverein Nord e.V., Gläubiger-Identifikationsnummer DE98ZZZ09999999999\n"_qs);
    QCOMPARE(r.err, QByteArray());
    const QString file = QString::fromUtf8(testcli::readAll(m_box->settingsFile()));
    // Whole lines are compared, not substrings: "CreditorBicEdit_Text=" matches only an empty BIC,
    // while a substring search would also accept one with a value.
    for (const QString &line : {u"[TMainForm]"_qs, u"CreditorNameEdit_Text=Sportverein Nord e.V."_qs,
                                u"CreditorStreetEdit_Text=Hafenstraße 12"_qs, u"CreditorPostcodeEdit_Text=20457"_qs,
                                u"CreditorTownEdit_Text=Hamburg"_qs, u"CreditorCountryEdit_Text=DE"_qs,
                                u"CreditorIbanEdit_Text=DE89 3704 0044 0532 0130 00"_qs,
                                u"CreditorBicEdit_Text="_qs, u"CreditorIdEdit_Text=DE98ZZZ09999999999"_qs})
        QVERIFY2(file.split(u'\n').contains(line), qPrintable(line + u" in\n"_qs + file));

    r = m_box->run(with(with(with(fullCreditor(), u"--country"_qs, u"AT"_qs), u"--bic"_qs, u"COBADEFFXXX"_qs),
                        u"--id"_qs, u"de98 abc 09999999999"_qs));
    QCOMPARE(r.status, 0);
    settings::CreditorOptions expected;
    expected.name = u"Sportverein Nord e.V."_qs;
    expected.street = u"Hafenstraße 12"_qs;
    expected.postcode = u"20457"_qs;
    expected.town = u"Hamburg"_qs;
    expected.country = u"AT"_qs;
    expected.iban = u"DE89 3704 0044 0532 0130 00"_qs;
    expected.bic = u"COBADEFFXXX"_qs;
    // Lower case and spaces are accepted and stored as typed. The check digits 98 hold for abc as
    // they do for ZZZ, because the three characters after them do not enter the check.
    expected.id = u"de98 abc 09999999999"_qs;
    QCOMPARE(stored(), expected);
}

// The other values of the window's section and the other sections stay.
void TestCliCreditor::keepsTheRestOfTheSettingsFile()
{
    // The old creditor name stands between other entries of its section, so replacing it must
    // leave the lines on both sides and the second section intact.
    QVERIFY(m_box->writeSettings("[TMainForm]\nFormVersion=0\nEdit7_Text=Erika Muster\nCreditorNameEdit_Text=Alt\n"
                                 "NormPos=10,20,810,620\n\n[TToPrintForm]\nCheckBox3_Checked=False\n"));
    QCOMPARE(m_box->run(fullCreditor()).status, 0);
    const settings::StoredOptions options = settings::readStoredOptions(m_box->configHome(), u"talonix"_qs);
    QCOMPARE(options.main.sepaHolder, u"Erika Muster"_qs);
    QCOMPARE(options.main.creditor.name, u"Sportverein Nord e.V."_qs);
    QCOMPARE(options.toPrint.boxes[3], false);
    const QString file = QString::fromUtf8(testcli::readAll(m_box->settingsFile()));
    // Compared as raw text, so a changed spelling of the value, such as added quotes, would fail
    // too.
    QVERIFY2(file.contains(u"NormPos=10,20,810,620\n"_qs), qPrintable(file));
    // "Alt" must be replaced in place of gaining a second line with the same key, which a look at
    // the parsed name alone could miss.
    QCOMPARE(file.count(u"CreditorNameEdit_Text="_qs), 1);
}

void TestCliCreditor::refusesAndStoresNothing_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("message"); // the whole standard error for status 1, its start for 2

    // Rows with status 1 carry a complete command line with an invalid value; rows with status 2
    // lack a required value or have a word too many.
    const QStringList full = fullCreditor();
    QTest::newRow("wrong check digits of the identifier")
        << with(full, u"--id"_qs, u"DE97ZZZ09999999999"_qs) << 1
        << u"talonix-cli: Der Gläubiger wurde nicht gespeichert: Gläubiger-Identifikationsnummer "
           u"„DE97ZZZ09999999999“ ungültig: Prüfziffer falsch.\n"_qs;
    QTest::newRow("identifier of a country outside SEPA")
        << with(full, u"--id"_qs, u"US98ZZZ09999999999"_qs) << 1
        << u"talonix-cli: Der Gläubiger wurde nicht gespeichert: Gläubiger-Identifikationsnummer "
           u"„US98ZZZ09999999999“ ungültig: Land „US“ gehört nicht zum SEPA-Raum.\n"_qs;
    // The A is the last of the 18 characters, hence "Stelle 18" in the message.
    QTest::newRow("letters in the German identifier")
        << with(full, u"--id"_qs, u"DE98ZZZ0999999999A"_qs) << 1
        << u"talonix-cli: Der Gläubiger wurde nicht gespeichert: Gläubiger-Identifikationsnummer "
           u"„DE98ZZZ0999999999A“ ungültig: Stelle 18 muss eine Ziffer sein.\n"_qs;
    QTest::newRow("wrong check digits of the IBAN")
        << with(full, u"--iban"_qs, u"DE88370400440532013000"_qs) << 1
        << u"talonix-cli: Der Gläubiger wurde nicht gespeichert: IBAN des Gläubigers „DE88370400440532013000“ "
           u"ungültig: Prüfziffer falsch.\n"_qs;
    // Both faults are reported in one run, the identifier first, whatever the order of the
    // arguments.
    QTest::newRow("both wrong") << with(with(full, u"--iban"_qs, u"DE88370400440532013000"_qs), u"--id"_qs,
                                        u"DE97ZZZ09999999999"_qs)
                                << 1
                                << u"talonix-cli: Der Gläubiger wurde nicht gespeichert: Gläubiger-Identifikationsnummer "
                                   u"„DE97ZZZ09999999999“ ungültig: Prüfziffer falsch; IBAN des Gläubigers "
                                   u"„DE88370400440532013000“ ungültig: Prüfziffer falsch.\n"_qs;
    QTest::newRow("malformed BIC") << with(full, u"--bic"_qs, u"COBA"_qs) << 1
                                   << u"talonix-cli: Der Gläubiger wurde nicht gespeichert: BIC des Gläubigers "
                                      u"„COBA“ ungültig.\n"_qs;
    QTest::newRow("no identifier") << with(full, u"--id"_qs, QString()) << 2
                                   << u"talonix-cli: Für „creditor“ fehlt „--id“."_qs;
    QTest::newRow("no IBAN") << with(full, u"--iban"_qs, QString()) << 2
                             << u"talonix-cli: Für „creditor“ fehlt „--iban“."_qs;
    // A name of spaces only counts as missing, so it gives status 2 and not the status 1 of an
    // invalid value.
    QTest::newRow("blank name") << with(full, u"--name"_qs, u"  "_qs) << 2
                                << u"talonix-cli: Für „creditor“ fehlt „--name“."_qs;
    QTest::newRow("a word too many") << (QStringList(full) << u"mehr"_qs) << 2
                                     << u"talonix-cli: Falsche Argumente für „creditor“."_qs;
}

void TestCliCreditor::refusesAndStoresNothing()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, status);
    QFETCH(QString, message);
    // An existing creditor shows whether a refused run overwrites or empties the file; with no
    // file beforehand, a loss would go unnoticed.
    const QByteArray before = "[TMainForm]\nCreditorNameEdit_Text=Alt\n";
    QVERIFY(m_box->writeSettings(before));
    const Result r = m_box->run(arguments);
    QCOMPARE(r.status, status);
    QCOMPARE(r.out, QByteArray());
    if (status == 1)
        QCOMPARE(QString::fromUtf8(r.err), message);
    else
        QVERIFY2(QString::fromUtf8(r.err).startsWith(message), r.err.constData());
    // The bytes are compared, so even a rewrite that keeps the same values but changes the layout
    // fails.
    QCOMPARE(testcli::readAll(m_box->settingsFile()), before);
}

QTEST_GUILESS_MAIN(TestCliCreditor)
#include "tst_clicreditor.moc"
