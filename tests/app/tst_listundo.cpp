// "Bearbeiten" → "Rückgängig" / "Wiederholen" over every change of a record
// list, with the record file on disk checked after each step, and the
// status line that says what a command did.
#include "formats.h"
#include "listtestsupport.h"

#include <QAction>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>

using namespace apptest;
using namespace listtest;

namespace {

// The data rows choose one of these and the switch in undoAndRedoEachCommand() carries it out. A
// new value needs a case there as well as a row.
enum class Command { Append, DeleteOne, DeleteTwo, Update, Sort, Import, Convert, ConvertDebits };

// Every field of every record in the record file of `kind`.
QList<QStringList> fileRecords(const Sandbox &sandbox, Kind kind)
{
    // fileColumn() reads one field of all records, so the table is built column by column and
    // turned into rows here.
    QList<QStringList> records;
    for (int field = 0; field < fieldCount(kind); ++field) {
        const QStringList column = fileColumn(sandbox, kind, field);
        for (qsizetype row = 0; row < column.size(); ++row) {
            // The rows come into being while field 0 is read; later fields are appended to them.
            // Without records the result is an empty list.
            if (records.size() <= row)
                records.append(QStringList());
            records[row] << column[row];
        }
    }
    return records;
}

// A record named `name` as its list holds it: amount 1,00, and an account
// the directory can turn into an IBAN.
std::vector<std::string> record(Kind kind, const std::string &name)
{
    // The field layout differs by list: the amount is field 5 here and in the old lists, but field
    // 3 in a SEPA debit.
    if (kind == Kind::Sepa)
        return {name, "DE89370400440532013000", "COBADEFFXXX", "", "EUR", "1,00"};
    if (kind == Kind::SepaDebit)
        return {name, "DE89370400440532013000", "COBADEFFXXX", "1,00"};
    // Bank code 37040044 and account 0532013000 are the same account as in the IBAN
    // DE89370400440532013000 above: DE, the check digits 89, the bank code, then the account.
    return {name, "0532013000", "37040044", "", "EUR", "1,00"};
}

RecordTexts startRecords(Kind kind)
{
    // The names are deliberately out of alphabetical order, so that a sort changes the file. They
    // must match kStartNames in text and order, with \xfc as the Windows-1252 byte of ü.
    return {record(kind, "Berta"), record(kind, "Anton"), record(kind, "Elektro K\xfchn e.K."), record(kind, "Carl")};
}

// The same four names as the program shows them. The tests compare with this list to tell that an
// undo has restored the start.
const QStringList kStartNames{u"Berta"_qs, u"Anton"_qs, u"Elektro Kühn e.K."_qs, u"Carl"_qs};

} // namespace

// Lets Command be used as a column of test data. The macro has to stand at global scope, after the
// enum and outside the unnamed namespace.
Q_DECLARE_METATYPE(Command)

class TestListUndo : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void editMenuFollowsDatei();
    void undoAndRedoEachCommand_data();
    void undoAndRedoEachCommand();
    void undoShowsTheListWithItsRows();
    void moreThanFiftyChanges();
    void newChangeDropsWhatWasTakenBack();
    void readOnlyFolderOffersNoUndo();
    void folderTakenLaterOffersNoUndo();
    void statusOfExportsAndTheIbanCommand();

private:
    Program &start();
    // findChild() gives a null pointer for an unknown name and the callers use the result
    // directly, so the names must match the menu entries. start() must have run before.
    QAction *entry(const char *name) const { return m_program->form().findChild<QAction *>(QLatin1String(name)); }
    QString status() const { return m_program->control<QLabel>("StatusLabel")->text(); }
    // trigger() does nothing on a disabled QAction. The tests rely on this when they call undo()
    // after checking that the entry is disabled.
    void undo() const { entry("Rueckgaengig1")->trigger(); }
    void redo() const { entry("Wiederholen1")->trigger(); }

    // Declared first and so destroyed last, which keeps the folder in place while the program is
    // closed.
    std::unique_ptr<Sandbox> m_sandbox;
    std::unique_ptr<Program> m_program;
};

void TestListUndo::init()
{
    QLocale::setDefault(QLocale::c());
    m_sandbox = std::make_unique<Sandbox>();
    // All four lists are filled before the program starts, because a conversion reads one list and
    // changes another.
    for (const Kind kind : {Kind::Domestic, Kind::Sepa, Kind::Debit, Kind::SepaDebit})
        writeRecordFile(*m_sandbox, kind, startRecords(kind));
}

void TestListUndo::cleanup()
{
    // The program is closed before its folder is removed.
    m_program.reset();
    m_sandbox.reset();
    app::formats::useSystemFormats();
    QLocale::setDefault(QLocale::c());
}

Program &TestListUndo::start()
{
    // The records are already on disk from init(). A test that needs the folder locked or a dialog
    // answered at startup must arrange that before calling this.
    m_program = std::make_unique<Program>(*m_sandbox);
    return *m_program;
}

void TestListUndo::editMenuFollowsDatei()
{
    start();
    const QList<QAction *> bar = m_program->form().menuBar()->actions();
    // Guards the access to bar[1] below; a failed check leaves the function at once.
    QVERIFY(bar.size() >= 2);
    QCOMPARE(bar[1]->text(), u"Bearbeiten"_qs);
    QStringList captions, keys;
    for (const QAction *a : bar[1]->menu()->actions()) {
        captions << a->text();
        // PortableText gives "Ctrl+Z" whatever the language, while the native form could read
        // "Strg+Z".
        keys << a->shortcut().toString(QKeySequence::PortableText);
    }
    QCOMPARE(captions, (QStringList{u"Rückgängig"_qs, u"Wiederholen"_qs}));
    QCOMPARE(keys, (QStringList{u"Ctrl+Z"_qs, u"Ctrl+Y"_qs}));
    // Loading the lists at startup is no change, so nothing can be taken back or repeated yet.
    QVERIFY(!entry("Rueckgaengig1")->isEnabled());
    QVERIFY(!entry("Wiederholen1")->isEnabled());
}

void TestListUndo::undoAndRedoEachCommand_data()
{
    QTest::addColumn<Command>("command");
    // For the conversions this is the target list, not the one the records are taken from.
    QTest::addColumn<Kind>("kind");      // the list that changes
    QTest::addColumn<QStringList>("names"); // its names after the command
    // The part shared by all three messages; the test adds the text before and after it for the
    // command itself, the undo and the redo.
    QTest::addColumn<QString>("caption");   // what the status line says the command did
    const QStringList appended = kStartNames + QStringList{u"Hausverwaltung Schäfer"_qs};
    const QString appendCaption = u"Eintrag „Hausverwaltung Schäfer“ angefügt"_qs;
    QTest::newRow("append domestic") << Command::Append << Kind::Domestic << appended << appendCaption;
    QTest::newRow("append SEPA") << Command::Append << Kind::Sepa << appended << appendCaption;
    QTest::newRow("append debit") << Command::Append << Kind::Debit << appended << appendCaption;
    QTest::newRow("append SEPA debit") << Command::Append << Kind::SepaDebit << appended << appendCaption;
    // Row 1 is "Anton", and a single deletion is reported by name.
    QTest::newRow("delete one") << Command::DeleteOne << Kind::Debit
                                << QStringList{u"Berta"_qs, u"Elektro Kühn e.K."_qs, u"Carl"_qs}
                                << u"Eintrag „Anton“ gelöscht"_qs;
    // Rows 1 and 3, "Anton" and "Carl", go in one step; for several rows the caption gives the
    // number instead of a name.
    QTest::newRow("delete two") << Command::DeleteTwo << Kind::Sepa
                                << QStringList{u"Berta"_qs, u"Elektro Kühn e.K."_qs} << u"2 Einträge gelöscht"_qs;
    // The caption names the record as it was before the change, not the new name.
    QTest::newRow("update") << Command::Update << Kind::Sepa
                            << QStringList{u"Berta"_qs, u"Anton"_qs, u"Hausverwaltung Schäfer"_qs, u"Carl"_qs}
                            << u"Eintrag „Elektro Kühn e.K.“ überschrieben"_qs;
    QTest::newRow("update SEPA debit")
        << Command::Update << Kind::SepaDebit
        << QStringList{u"Berta"_qs, u"Anton"_qs, u"Hausverwaltung Schäfer"_qs, u"Carl"_qs}
        << u"Eintrag „Elektro Kühn e.K.“ überschrieben"_qs;
    // Descending by name gives Elektro, Carl, Berta, Anton.
    QTest::newRow("sort SEPA debit") << Command::Sort << Kind::SepaDebit
                                     << QStringList{u"Elektro Kühn e.K."_qs, u"Carl"_qs, u"Berta"_qs, u"Anton"_qs}
                                     << u"Liste nach „Zahlungspflichtiger“ absteigend sortiert"_qs;
    // The first click on the name column after the start sorts descending.
    QTest::newRow("sort") << Command::Sort << Kind::Domestic
                          << QStringList{u"Elektro Kühn e.K."_qs, u"Carl"_qs, u"Berta"_qs, u"Anton"_qs}
                          << u"Liste nach „Empfänger“ absteigend sortiert"_qs;
    QTest::newRow("CSV import SEPA") << Command::Import << Kind::Sepa
                                     << kStartNames + QStringList{u"Fritz; Söhne"_qs, u"Gerda"_qs}
                                     << u"2 Datensätze aus „neu.csv“ angefügt"_qs;
    QTest::newRow("CSV import domestic") << Command::Import << Kind::Domestic
                                         << kStartNames + QStringList{u"Fritz; Söhne"_qs, u"Gerda"_qs}
                                         << u"2 Datensätze aus „neu.csv“ angefügt"_qs;
    QTest::newRow("CSV import SEPA debits") << Command::Import << Kind::SepaDebit
                                            << kStartNames + QStringList{u"Fritz; Söhne"_qs, u"Gerda"_qs}
                                            << u"2 Datensätze aus „neu.csv“ angefügt"_qs;
    // The four records of the domestic list carry the same names as the four already in the SEPA
    // list, so the names appear twice in a row.
    QTest::newRow("convert old accounts") << Command::Convert << Kind::Sepa << kStartNames + kStartNames
                                          << u"4 alte Überweisungen in EU Überweisungen umgewandelt"_qs;
    QTest::newRow("convert old debits") << Command::ConvertDebits << Kind::SepaDebit << kStartNames + kStartNames
                                        << u"4 alte Lastschriften als SEPA-Lastschriften angefügt"_qs;
}

// After the command, after "Rückgängig" and after "Wiederholen", the file
// on disk holds the list as shown; twice round, so that a step taken back
// and done again can be taken back again.
void TestListUndo::undoAndRedoEachCommand()
{
    QFETCH(Command, command);
    QFETCH(Kind, kind);
    QFETCH(QStringList, names);
    QFETCH(QString, caption);
    Program &p = start();
    p.showTab(kind);
    QTreeView *list = p.list(kind);
    // All fields are kept, not just the names, so that a step that restores a name but loses an
    // account or amount is noticed.
    const QList<QStringList> before = fileRecords(*m_sandbox, kind);
    QCOMPARE(before.size(), 4);

    // The scripted answers and the CSV file are set up for every command, also for those that do
    // not need them, so that the switch holds nothing but the user's actions.
    ScriptedUser user(QMessageBox::Yes);
    user.onDialog = [](QDialog &) { return int(QDialog::Accepted); }; // an import's preview, where there is one
    const QString csvFile = m_sandbox->path(u"neu.csv"_qs);
    // The part of a line after the name, with the amount in the field where that list expects it:
    // field 3 for SEPA debits, field 5 otherwise.
    const std::string csvLine = kind == Kind::Sepa        ? ";DE89370400440532013000;COBADEFFXXX;;EUR;2,00;;;;;;;;;;\r\n"
                                : kind == Kind::SepaDebit ? ";DE89370400440532013000;COBADEFFXXX;2,00;;;;;\r\n"
                                                          : ";0532013000;37040044;;EUR;2,00;;;;;;;\r\n";
    // The first name contains a semicolon, the separator, and therefore stands in quotes;
    // unquoted, it would shift the fields after it. The file gets two records, "Fritz; Söhne" and
    // "Gerda".
    m_sandbox->write(csvFile, "\"Fritz; S\xf6hne\"" + csvLine + "Gerda" + csvLine);
    FileAnswer file(csvFile);
    switch (command) {
    case Command::Append:
        p.setScreenText(kind, 0, u"Hausverwaltung Schäfer"_qs);
        p.click(controls(kind).append);
        break;
    case Command::DeleteOne:
        selectRows(list, {1});
        p.click(controls(kind).remove);
        break;
    case Command::DeleteTwo:
        // Selected in the order 3, 1, so the deletion must not depend on the order of the
        // selection.
        selectRows(list, {3, 1});
        p.click(controls(kind).remove);
        break;
    case Command::Update:
        selectRows(list, {2});
        p.setScreenText(kind, 0, u"Hausverwaltung Schäfer"_qs);
        // The data rows use Update with these two kinds. Any other kind would press the SEPA debit
        // button, so a further one needs its own name here.
        p.click(kind == Kind::Sepa ? "AktuellBtn" : "SepaDebitUpdateBtn");
        break;
    case Command::Sort:
        clickColumn(list, 0);
        break;
    case Command::Import:
        // The three imports have separate menu entries, and the last one is for the domestic list.
        entry(kind == Kind::Sepa        ? "CSVImportEuroberweisung1"
              : kind == Kind::SepaDebit ? "CSVImportLastschriften1"
                                        : "CSVImportalteberweisungen1")
            ->trigger();
        break;
    case Command::Convert:
        // Takes the domestic records and appends them to the SEPA list, the one that `kind` names.
        entry("AlteKontodatenumwandeln1")->trigger();
        break;
    case Command::ConvertDebits:
        // Takes the old debit records and appends them to the SEPA debit list.
        entry("AlteLastschriftenUmwandeln1")->trigger();
        break;
    }
    QCOMPARE(listColumn(list, 0), names);
    QCOMPARE(fileColumn(*m_sandbox, kind, 0), names);
    QCOMPARE(status(), caption + u" — Strg+Z nimmt es zurück."_qs);
    // The state that "Wiederholen" has to bring back. It is read from the file after the checks
    // above have confirmed that the command took effect.
    const QList<QStringList> after = fileRecords(*m_sandbox, kind);
    QVERIFY(entry("Rueckgaengig1")->isEnabled());
    QVERIFY(!entry("Wiederholen1")->isEnabled());

    for (int round = 1; round <= 2; ++round) {
        undo();
        QCOMPARE(fileRecords(*m_sandbox, kind), before);
        QCOMPARE(listColumn(list, 0), kStartNames);
        QCOMPARE(status(), u"Zurückgenommen: "_qs + caption + u" — Strg+Y stellt es wieder her."_qs);
        // The command was the first change since the start, so one undo empties the history. An
        // import or conversion of several records thus has to count as a single step.
        QVERIFY(!entry("Rueckgaengig1")->isEnabled());
        QVERIFY(entry("Wiederholen1")->isEnabled());

        redo();
        // Compared field by field with the state after the command, so the redo must restore the
        // contents and the order of all records.
        QCOMPARE(fileRecords(*m_sandbox, kind), after);
        QCOMPARE(listColumn(list, 0), names);
        QCOMPARE(status(), u"Wiederhergestellt: "_qs + caption + u" — Strg+Z nimmt es zurück."_qs);
        QVERIFY(entry("Rueckgaengig1")->isEnabled());
        QVERIFY(!entry("Wiederholen1")->isEnabled());
    }
}

// "Rückgängig" shows the list it changes, with the rows it put back
// selected; "Wiederholen" of an append selects the appended row.
void TestListUndo::undoShowsTheListWithItsRows()
{
    Program &p = start();
    p.showTab(Kind::Sepa);
    ScriptedUser user(QMessageBox::Yes);
    selectRows(p.list(Kind::Sepa), {0, 2});
    p.click(controls(Kind::Sepa).remove);
    // Another tab is brought to the front, so that the undo has to switch back to the SEPA list by
    // itself.
    p.showTab(Kind::Domestic);

    undo();
    QCOMPARE(p.control<QTabWidget>("PageControl1")->currentIndex(), controls(Kind::Sepa).tab);
    // The deleted records return to their old places 0 and 2, not to the end of the list.
    QCOMPARE(listtest::selectedRows(p.list(Kind::Sepa)), (QList<int>{0, 2}));

    // The debit list is changed without being shown first; the SEPA tab was the last one checked.
    p.setScreenText(Kind::Debit, 0, u"Neu"_qs);
    p.click(controls(Kind::Debit).append);
    undo();
    redo();
    QCOMPARE(p.control<QTabWidget>("PageControl1")->currentIndex(), controls(Kind::Debit).tab);
    // The start records take rows 0 to 3, so the appended one is row 4.
    QCOMPARE(listtest::selectedRows(p.list(Kind::Debit)), QList<int>{4});
}

// At least the last 50 changes of a run can be taken back, across the
// lists, each in its own list and file.
void TestListUndo::moreThanFiftyChanges()
{
    Program &p = start();
    // More than the 50 promised, and split evenly: even numbers go to the domestic list and odd
    // ones to SEPA, 30 each.
    constexpr int kChanges = 60;
    for (int i = 0; i < kChanges; ++i) {
        const Kind kind = i % 2 ? Kind::Sepa : Kind::Domestic;
        p.setScreenText(kind, 0, u"Neu %1"_qs.arg(i));
        p.click(controls(kind).append);
    }
    // 4 start records and 30 appended ones make 34.
    QCOMPARE(fileColumn(*m_sandbox, Kind::Domestic, 0).size(), 4 + kChanges / 2);
    // Counting down retraces the changes from the newest to the oldest, so i also tells which list
    // the next undo must touch.
    for (int i = kChanges - 1; i >= 0; --i) {
        QVERIFY2(entry("Rueckgaengig1")->isEnabled(), qPrintable(QString::number(i)));
        undo();
        const Kind kind = i % 2 ? Kind::Sepa : Kind::Domestic;
        // Records left in that list after change i is taken back. For i = 59 that is 4 + 29 = 33
        // SEPA records; for i = 58 the domestic list has 33 as well; for i = 1 and i = 0 only the
        // 4 start records remain.
        QCOMPARE(fileColumn(*m_sandbox, kind, 0).size(), 4 + i / 2);
    }
    QCOMPARE(fileColumn(*m_sandbox, Kind::Domestic, 0), kStartNames);
    QCOMPARE(fileColumn(*m_sandbox, Kind::Sepa, 0), kStartNames);
    // Exactly as many steps as changes: after 60 undos nothing may be left over.
    QVERIFY(!entry("Rueckgaengig1")->isEnabled());
}

void TestListUndo::newChangeDropsWhatWasTakenBack()
{
    Program &p = start();
    p.setScreenText(Kind::Domestic, 0, u"Eins"_qs);
    p.click(controls(Kind::Domestic).append);
    undo();
    QVERIFY(entry("Wiederholen1")->isEnabled());
    // The sort is a new change, made while the append is waiting to be redone, and takes its place
    // in the history.
    clickColumn(p.list(Kind::Domestic), 0);
    QVERIFY(!entry("Wiederholen1")->isEnabled());
    // This takes back the sort. The start order returns and the history is empty, so the dropped
    // append has left no step behind.
    undo();
    QCOMPARE(fileColumn(*m_sandbox, Kind::Domestic, 0), kStartNames);
    QVERIFY(!entry("Rueckgaengig1")->isEnabled());
}

// While another program holds the data folder nothing changes, so there
// is nothing to take back.
void TestListUndo::readOnlyFolderOffersNoUndo()
{
    // Taken before start(), so that the program finds the folder already held. The lock object
    // lives until the end of the function and so covers every check.
    records::DataFolderLock other(m_sandbox->dataFolder(), u"talonix-cli"_qs);
    QCOMPARE(other.tryLock(), records::DataFolderLock::State::Held);
    // Has to exist before start(), so that a message shown while the program opens is answered.
    ScriptedUser user(QMessageBox::Ok);
    Program &p = start();
    QVERIFY(p.form().listsReadOnly());
    p.setScreenText(Kind::Sepa, 0, u"Neu"_qs);
    p.click(controls(Kind::Sepa).append);
    // The append has no effect on the list, and the file is checked at the end too.
    QCOMPARE(listColumn(p.list(Kind::Sepa), 0), kStartNames);
    QVERIFY(!entry("Rueckgaengig1")->isEnabled());
    // The entry is disabled, so this must do nothing; the file comparison below confirms it.
    undo();
    QCOMPARE(fileColumn(*m_sandbox, Kind::Sepa, 0), kStartNames);
}

// Another program takes the folder while the window runs: the change
// made before cannot be taken back until the window holds it again.
void TestListUndo::folderTakenLaterOffersNoUndo()
{
    ScriptedUser user(QMessageBox::Ok);
    Program &p = start();
    p.setScreenText(Kind::Sepa, 0, u"Neu"_qs);
    p.click(controls(Kind::Sepa).append);
    // While the window holds the folder the append can be taken back. The same entry is checked
    // again once the folder is lost.
    QVERIFY(entry("Rueckgaengig1")->isEnabled());
    const QString folder = m_sandbox->dataFolder();
    // Removing the lock file and the holder file lets the second lock succeed although the window
    // is still running.
    QVERIFY(QFile::remove(folder + QLatin1String(records::kLockFileName)));
    QVERIFY(QFile::remove(folder + QLatin1String(records::kHolderFileName)));
    records::DataFolderLock other(folder, u"talonix-cli"_qs);
    QCOMPARE(other.tryLock(), records::DataFolderLock::State::Held);

    // Makes the window try for the folder again; it finds the other holder and switches its lists
    // to read-only.
    p.form().retryDataFolderLock();
    QVERIFY(p.form().listsReadOnly());
    QVERIFY(!entry("Rueckgaengig1")->isEnabled());
    undo();
    // The appended record is still there, so the triggered undo was without effect.
    QCOMPARE(listColumn(p.list(Kind::Sepa), 0), kStartNames + QStringList{u"Neu"_qs});
}

void TestListUndo::statusOfExportsAndTheIbanCommand()
{
    Program &p = start();
    ScriptedUser user;
    const QString target = m_sandbox->path(u"aus.csv"_qs);
    FileAnswer file(target);
    // Despite its name this entry exports: the status line reports the four SEPA or old records as
    // written to the chosen file.
    entry("CSVImportEuroberweisung2")->trigger();
    QCOMPARE(status(), u"4 Datensätze nach „aus.csv“ geschrieben."_qs);
    entry("CSVTabellenkalkulationalt1")->trigger();
    QCOMPARE(status(), u"4 Datensätze nach „aus.csv“ geschrieben."_qs);
    // The second export goes to the file the first one has just written, and neither asks a
    // question.
    QVERIFY(user.questions.empty());

    p.showTab(Kind::Domestic);
    // Name, account, bank code and amount go into screen fields 0, 1, 2 and 5, the same places as
    // in record().
    p.setScreenText(Kind::Domestic, 0, u"Anton"_qs);
    p.setScreenText(Kind::Domestic, 1, u"0532013000"_qs);
    p.setScreenText(Kind::Domestic, 2, u"37040044"_qs);
    p.setScreenText(Kind::Domestic, 5, u"1,00"_qs);
    p.click("CreateIBANBtn");
    // The IBAN is built from the two numbers entered: DE, check digits 89, bank code 37040044 and
    // account 0532013000.
    QCOMPARE(status(), u"„Anton“ mit der IBAN DE89370400440532013000 in die EU Überweisung übernommen."_qs);
}

// As in any .cpp file that declares a Q_OBJECT class, the moc output must be included after the
// class.
QTEST_MAIN(TestListUndo)
#include "tst_listundo.moc"
