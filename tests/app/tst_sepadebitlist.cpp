// The tab "SEPA-Lastschrift": its entry screen with the record file
// personen24neu.dat behind its list, the list commands (append, update,
// delete, search, sort, take-over), the mandate reference as the banks
// take it, and the creditor on the settings tab, stored across runs.
#include "formats.h"
#include "hintlabel.h"
#include "listtestsupport.h"
#include "storedcreditor.h"
#include "storedoptions.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QGroupBox>
#include <QLineEdit>

using namespace apptest;
using namespace listtest;

Q_DECLARE_METATYPE(listtest::RecordTexts)

namespace {

constexpr Kind kKind = Kind::SepaDebit;

// A whole record: debtor, IBAN, BIC, amount, two purpose lines, mandate
// reference, date of signature, sequence.
std::vector<std::string> debit(const std::string &name, const std::string &date = "07.03.2011",
                               const std::string &sequence = "RCUR")
{
    return {name, "DE12500105170648489890", "INGDDEFFXXX", "12,50", "Beitrag " + name, "Quartal 1",
            "M-" + name, date, sequence};
}

QStringList texts(const std::vector<std::string> &record)
{
    QStringList all;
    for (const std::string &t : record)
        all << QString::fromStdString(t);
    return all;
}

// The nine fields of record `row` of personen24neu.dat.
QStringList fileRecord(const Sandbox &sandbox, int row)
{
    QStringList all;
    for (int i = 0; i < 9; ++i)
        all << fileColumn(sandbox, kKind, i).value(row);
    return all;
}

// The screen filled as a user fills it.
const QStringList kTyped{u"Müller & Söhne GmbH"_qs, u"DE89 3704 0044 0532 0130 00"_qs, u"COBADEFFXXX"_qs,
                         u"99,95"_qs, u"Rechnung 4711"_qs, u"Kunde 08/15"_qs, u"MANDAT-2026/07"_qs,
                         u"01.02.2026"_qs, u"FNAL"_qs};

} // namespace

class TestSepaDebitList : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void screenAndCommands();
    void listCommands_data();
    void listCommands();
    void takeOver();
    void damagedFileKeptAside();
    void mandateReferenceTakesTheBanksCharacters();
    void creditorStoredAcrossRuns();
    void creditorStoredMeanwhileIsKept();

private:
    Program &start();
    void fillScreen(const QStringList &fields) const
    {
        for (int i = 0; i < fields.size(); ++i)
            m_program->setScreenText(kKind, i, fields[i]);
    }

    std::unique_ptr<Sandbox> m_sandbox;
    std::unique_ptr<Program> m_program;
};

void TestSepaDebitList::init()
{
    QLocale::setDefault(QLocale::c());
    m_sandbox = std::make_unique<Sandbox>();
}

void TestSepaDebitList::cleanup()
{
    m_program.reset();
    m_sandbox.reset();
    app::formats::useSystemFormats();
    QLocale::setDefault(QLocale::c());
}

Program &TestSepaDebitList::start()
{
    m_program = std::make_unique<Program>(*m_sandbox);
    m_program->showTab(kKind);
    return *m_program;
}

// The last tab; its fields in record order, the sequence offered by its
// German names; "&Neu" empties the screen and chooses the first debit.
void TestSepaDebitList::screenAndCommands()
{
    Program &p = start();
    auto *tabs = p.control<QTabWidget>("PageControl1");
    QCOMPARE(tabs->tabText(controls(kKind).tab), u"SEPA-Lastschrift"_qs);
    QCOMPARE(tabs->count(), controls(kKind).tab + 1);
    const char *names[] = {"DebtorEdit",        "DebtorIbanEdit", "DebtorBicEdit",   "DebitAmountEdit", "DebitPurpose1Edit",
                           "DebitPurpose2Edit", "MandateEdit",    "MandateDateEdit", "SequenceBox"};
    for (int i = 0; i < 9; ++i)
        QCOMPARE(p.form().fieldControl(kKind, i)->objectName(), QLatin1String(names[i]));
    auto *sequence = p.control<QComboBox>("SequenceBox");
    QStringList offered;
    for (int i = 0; i < sequence->count(); ++i)
        offered << sequence->itemText(i);
    QCOMPARE(offered, (QStringList{u"Erstlastschrift"_qs, u"Folgelastschrift"_qs, u"Einmalige Lastschrift"_qs,
                                   u"Letzte Lastschrift"_qs}));
    QCOMPARE(sequence->isEditable(), false);

    fillScreen(kTyped);
    QCOMPARE(sequence->currentText(), u"Letzte Lastschrift"_qs);
    QCOMPARE(p.screen(kKind), kTyped);
    p.click("SepaDebitNewBtn");
    QStringList empty(9);
    empty[3] = u"0,00"_qs;
    empty[8] = u"FRST"_qs;
    QCOMPARE(p.screen(kKind), empty);

    // The commands beside the list, as on the SEPA tab.
    auto *box = qobject_cast<QGroupBox *>(p.list(kKind)->parentWidget());
    QVERIFY(box);
    QStringList captions;
    for (const char *name : {"SepaDebitAppendBtn", "SepaDebitUpdateBtn", "SepaDebitDeleteBtn", "SepaDebitTakeOverBtn",
                             "SepaDebitTakePartBtn", "SepaDebitSearchBtn"})
        captions << box->findChild<QPushButton *>(QLatin1String(name))->text();
    QCOMPARE(captions, (QStringList{u"Neuer &Eintrag"_qs, u"Eintrag aktualisieren..."_qs, u"&Löschen"_qs,
                                    u"&Alles übernehmen..."_qs, u"&Teilweise übernehmen"_qs, u"Suche..."_qs}));
}

void TestSepaDebitList::listCommands_data()
{
    QTest::addColumn<RecordTexts>("before");
    QTest::addColumn<QString>("command");
    QTest::addColumn<QList<int>>("selected");
    QTest::addColumn<QStringList>("names");     // field 0 of every record in the file afterwards
    QTest::addColumn<int>("changedRow");        // a record that holds the screen afterwards, or -1
    QTest::addColumn<QList<int>>("selectedAfter");

    const RecordTexts three{debit("Anna", "24.12.2026"), debit("Bert", "07.03.2011"), debit("Cora", "01.01.2012")};
    const QString typedName = kTyped[0];
    QTest::newRow("append the screen as last record")
        << three << u"SepaDebitAppendBtn"_qs << QList<int>{0} << QStringList{u"Anna"_qs, u"Bert"_qs, u"Cora"_qs, typedName}
        << 3 << QList<int>{};
    QTest::newRow("append to an empty list") << RecordTexts{} << u"SepaDebitAppendBtn"_qs << QList<int>{}
                                             << QStringList{typedName} << 0 << QList<int>{};
    QTest::newRow("update the first selected record")
        << three << u"SepaDebitUpdateBtn"_qs << QList<int>{2, 1} << QStringList{u"Anna"_qs, typedName, u"Cora"_qs} << 1
        << QList<int>{};
    QTest::newRow("delete the selected records")
        << three << u"SepaDebitDeleteBtn"_qs << QList<int>{0, 2} << QStringList{u"Bert"_qs} << -1 << QList<int>{};
    // The date of signature sorts as a date (its text alone would put
    // 01.01.2012 first), the debtor as text.
    QTest::newRow("sort by the date of signature")
        << three << u"column 7"_qs << QList<int>{} << QStringList{u"Bert"_qs, u"Cora"_qs, u"Anna"_qs} << -1
        << QList<int>{};
    QTest::newRow("sort by the debtor, first click descending")
        << three << u"column 0"_qs << QList<int>{} << QStringList{u"Cora"_qs, u"Bert"_qs, u"Anna"_qs} << -1
        << QList<int>{};
    // Search goes on after the selected row, in any field, small letters
    // for capitals; it changes no record.
    QTest::newRow("search in the mandate reference, after the selection")
        << RecordTexts{debit("Anna"), debit("Bert"), debit("Anna")} << u"search m-anna"_qs << QList<int>{0}
        << QStringList{u"Anna"_qs, u"Bert"_qs, u"Anna"_qs} << -1 << QList<int>{2};
    QTest::newRow("search wraps around") << three << u"search bert"_qs << QList<int>{2}
                                         << QStringList{u"Anna"_qs, u"Bert"_qs, u"Cora"_qs} << -1 << QList<int>{1};
}

// Each command changes the records, shows them and writes
// personen24neu.dat at once; the file reads back as the list shows it.
void TestSepaDebitList::listCommands()
{
    QFETCH(RecordTexts, before);
    QFETCH(QString, command);
    QFETCH(QList<int>, selected);
    QFETCH(QStringList, names);
    QFETCH(int, changedRow);
    QFETCH(QList<int>, selectedAfter);
    if (!before.empty())
        writeRecordFile(*m_sandbox, kKind, before);
    ScriptedUser user(QMessageBox::Yes);
    Program &p = start();
    QTreeView *list = p.list(kKind);
    fillScreen(kTyped);
    selectRows(list, selected);

    if (command.startsWith(u"column "_qs)) {
        clickColumn(list, command.mid(7).toInt());
    } else if (command.startsWith(u"search "_qs)) {
        p.control<QLineEdit>(controls(kKind).search)->setText(command.mid(7));
        p.click(controls(kKind).searchButton);
    } else {
        p.click(command.toLatin1().constData());
    }

    QCOMPARE(fileColumn(*m_sandbox, kKind, 0), names);
    QCOMPARE(listColumn(list, 0), names);
    QCOMPARE(selectedRows(list), selectedAfter);
    if (changedRow >= 0)
        QCOMPARE(fileRecord(*m_sandbox, changedRow), kTyped);
    for (int row = 0; row < names.size(); ++row)
        if (row != changedRow)
            QCOMPARE(fileRecord(*m_sandbox, row), texts(debit(names[row].toStdString(),
                                                                fileColumn(*m_sandbox, kKind, 7).value(row).toStdString())));
    if (command == u"SepaDebitDeleteBtn"_qs)
        QCOMPARE(user.questions.size(), std::size_t(1));
}

// "Alles übernehmen..." fills all nine fields, the sequence included;
// "Teilweise übernehmen" with "Empfänger" the debtor with the mandate,
// with "Betrag" the amount, with "Verwendung" the purpose lines.
void TestSepaDebitList::takeOver()
{
    const RecordTexts records{debit("Anna", "24.12.2025", "OOFF"), debit("Bert", "07.03.2011", "FNAL")};
    writeRecordFile(*m_sandbox, kKind, records);
    ScriptedUser user;
    Program &p = start();
    selectRows(p.list(kKind), {1});
    p.click(controls(kKind).takeAll);
    QCOMPARE(p.screen(kKind), texts(records[1]));
    QCOMPARE(p.control<QComboBox>("SequenceBox")->currentText(), u"Letzte Lastschrift"_qs);

    const QStringList screen = kTyped;
    const struct {
        QStringList checked;
        QList<int> fields;
    } parts[] = {{{u"EmpfCheck"_qs}, {0, 1, 2, 6, 7, 8}}, {{u"BetrCheck"_qs}, {3}}, {{u"UseCheck"_qs}, {4, 5}},
                 {{u"AuftragCheck"_qs, u"DateCheck"_qs}, {}}};
    for (const auto &part : parts) {
        fillScreen(screen);
        user.onDialog = [&](QDialog &dialog) {
            for (const char *name : {"EmpfCheck", "BetrCheck", "UseCheck", "AuftragCheck", "DateCheck"})
                dialog.findChild<QCheckBox *>(QLatin1String(name))->setChecked(part.checked.contains(QLatin1String(name)));
            return int(QDialog::Accepted);
        };
        selectRows(p.list(kKind), {0});
        p.click(controls(kKind).takePart);
        QStringList expected = screen;
        for (int i : part.fields)
            expected[i] = texts(records[0])[i];
        QCOMPARE(p.screen(kKind), expected);
    }
    // A sequence the box does not offer takes over as none, and stays none.
    m_program.reset();
    writeRecordFile(*m_sandbox, kKind, {debit("Alt", "", "")});
    Program &q = start();
    selectRows(q.list(kKind), {0});
    q.click(controls(kKind).takeAll);
    QCOMPARE(q.control<QComboBox>("SequenceBox")->currentIndex(), -1);
    q.click("SepaDebitAppendBtn");
    QCOMPARE(fileRecord(*m_sandbox, 1), texts(debit("Alt", "", "")));
}

// A file cut inside its second record: the list shows the first, the
// file's bytes are kept as personen24neu.dat.defekt, and the file written
// in its place holds the list whole, also after the next change.
void TestSepaDebitList::damagedFileKeptAside()
{
    SepaDebitImage image;
    image.records = {debit("Anna"), debit("Bert")};
    const std::string whole = image.bytes();
    const std::string cut = whole.substr(0, 12 + 328 + 100); // header, one record, part of the next
    m_sandbox->write(m_sandbox->dataFolder() + kSepaDebitName, cut);
    ScriptedUser user(QMessageBox::Ok);
    Program &p = start();
    QCOMPARE(listColumn(p.list(kKind), 0), QStringList{u"Anna"_qs});
    QCOMPARE(readAll(m_sandbox->dataFolder() + kSepaDebitName + u".defekt"_qs), QByteArray::fromStdString(cut));
    QCOMPARE(fileColumn(*m_sandbox, kKind, 0), QStringList{u"Anna"_qs});

    fillScreen(kTyped);
    p.click("SepaDebitAppendBtn");
    QCOMPARE(fileColumn(*m_sandbox, kKind, 0), (QStringList{u"Anna"_qs, kTyped[0]}));
    QCOMPARE(fileRecord(*m_sandbox, 0), texts(debit("Anna")));
    QCOMPARE(QFileInfo(m_sandbox->dataFolder() + kSepaDebitName).size(), 12 + 2 * 328 + 4 + 9 * 4);
}

// Up to 35 characters of A-Z a-z 0-9, the blank and / ? : ( ) . , ' + -:
// anything else typed is refused, as the banks would refuse the file.
void TestSepaDebitList::mandateReferenceTakesTheBanksCharacters()
{
    Program &p = start();
    auto *mandate = p.control<QLineEdit>("MandateEdit");
    mandate->setFocus();
    typeText(mandate, u"Ab 1/?:().,'+-äß€_*x"_qs);
    QCOMPARE(mandate->text(), u"Ab 1/?:().,'+-x"_qs);
    mandate->clear();
    typeText(mandate, QString(40, u'M'));
    QCOMPARE(mandate->text(), QString(35, u'M'));
}

// What is typed on the settings tab is there at the next start, as the
// direct debit file and talonix-cli read it.
void TestSepaDebitList::creditorStoredAcrossRuns()
{
    const char *names[] = {"CreditorNameEdit", "CreditorStreetEdit", "CreditorPostcodeEdit", "CreditorTownEdit",
                           "CreditorCountryEdit", "CreditorIbanEdit", "CreditorBicEdit", "CreditorIdEdit"};
    const QStringList typed{u"Sportverein Nord e.V."_qs, u"Hafenstraße 12"_qs, u"20457"_qs, u"Hamburg"_qs,
                            u"DE"_qs, u"DE89 3704 0044 0532 0130 00"_qs, u""_qs, u"DE98ZZZ09999999999"_qs};
    {
        Program &p = start();
        QCOMPARE(p.control<QLineEdit>("CreditorCountryEdit")->text(), u"DE"_qs);
        for (int i = 0; i < 8; ++i)
            p.control<QLineEdit>(names[i])->setText(typed[i]);
        p.form().saveStoredValuesAtEnd();
    }
    m_program.reset();
    const settings::CreditorOptions stored = settings::readStoredOptions(m_sandbox->configHome(), u"talonix"_qs).main.creditor;
    QCOMPARE(stored.name, typed[0]);
    QCOMPARE(stored.street, typed[1]);
    QCOMPARE(stored.iban, typed[5]);
    QCOMPARE(stored.id, typed[7]);

    Program &again = start();
    for (int i = 0; i < 8; ++i)
        QCOMPARE(again.control<QLineEdit>(names[i])->text(), typed[i]);
    QCOMPARE(again.control<ui::HintLabel>("CreditorIdEditHint")->text(),
             u"Gläubiger-Identifikationsnummer gültig"_qs);
}

// talonix-cli creditor while the window is open: at the window's end, what
// the user left as it was is written as the file holds it then, what the
// user changed in the window is written as typed.
void TestSepaDebitList::creditorStoredMeanwhileIsKept()
{
    {
        Program &p = start();
        p.control<QLineEdit>("CreditorNameEdit")->setText(u"Sportverein Nord e.V."_qs);
        p.control<QLineEdit>("CreditorTownEdit")->setText(u"Hamburg"_qs);
        p.form().saveStoredValuesAtEnd();
    }
    m_program.reset();

    Program &p = start();
    p.control<QLineEdit>("CreditorTownEdit")->setText(u"Kiel"_qs);
    sepa::Creditor meanwhile;
    meanwhile.name = u"Turnverein Süd e.V."_qs;
    meanwhile.town = u"Lübeck"_qs;
    meanwhile.iban = u"DE89370400440532013000"_qs;
    meanwhile.id = u"DE98ZZZ09999999999"_qs;
    QVERIFY(!sepa::storeCreditor(m_sandbox->configHome(), u"talonix"_qs, meanwhile));
    p.form().saveStoredValuesAtEnd();
    m_program.reset();

    const settings::CreditorOptions stored = settings::readStoredOptions(m_sandbox->configHome(), u"talonix"_qs).main.creditor;
    QCOMPARE(stored.name, u"Turnverein Süd e.V."_qs);
    QCOMPARE(stored.iban, u"DE89370400440532013000"_qs);
    QCOMPARE(stored.id, u"DE98ZZZ09999999999"_qs);
    QCOMPARE(stored.town, u"Kiel"_qs);
}

QTEST_MAIN(TestSepaDebitList)
#include "tst_sepadebitlist.moc"
