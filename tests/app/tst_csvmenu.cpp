// The CSV entries of the menu "Datei": their dialogs, the export of a list
// in the order it shows, the import's preview and the import that appends
// and saves, and the error boxes of a file that cannot be read or written.
#include "application.h"
#include "csvimport.h"
#include "listtestsupport.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <new>
#include <optional>
#include <stdexcept>

using namespace apptest;
using namespace listtest;

namespace {

// Sorted by name and with hidden files included, so that lists taken before and after an action
// can be compared directly and a leftover temporary file with a leading dot shows up too. It does
// not descend into subfolders, so a check that covers the data folder's contents needs a call of
// its own for that folder.
QStringList entries(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
}

// A SEPA record with a payee name, an IBAN and a purpose line.
std::vector<std::string> sepaRecord(const std::string &name, const std::string &iban, const std::string &purpose)
{
    // Fields are given by position: 0 payee, 1 IBAN, 4 currency, 6 purpose. The nine fields after
    // the purpose are left out; the SEPA export rows expect them as empty quoted fields, 16 to a
    // line. "EUR" is set because equality with a CSV line depends on it in the tests of
    // duplicates.
    return {name, iban, "", "", "EUR", "", purpose};
}

// The domestic counterpart: only name, account and currency matter, and the currency sits at
// position 4 as in the SEPA record. The eight fields that follow are missing here and expected as
// empty ones in the export, which makes 13 to a line.
std::vector<std::string> domesticRecord(const std::string &name, const std::string &account)
{
    return {name, account, "", "", "EUR"};
}

// The preview's answer: "Importieren" clicked as a user would.
int clickImport(QDialog &dialog)
{
    // A dialog without the button counts as rejected, so nothing is imported and the test then
    // fails on its own comparisons instead of crashing here on a null pointer.
    auto *button = dialog.findChild<QPushButton *>(u"ImportBtn"_qs);
    if (!button)
        return QDialog::Rejected;
    // click() does nothing on a disabled button, as it would for a user. The result then stays at
    // the dialog's initial value, which is Rejected, so a test cannot force an import that the
    // dialog does not offer.
    button->click();
    return dialog.result();
}

// Asks the model instead of the header items, because a QTableWidget has no item for a section
// whose header was not set, while the model still answers with the section's number. A missing
// caption thus shows up as a wrong text in the comparison.
QStringList headerTexts(const QTableWidget *table, Qt::Orientation orientation)
{
    QStringList texts;
    const int n = orientation == Qt::Horizontal ? table->columnCount() : table->rowCount();
    for (int i = 0; i < n; ++i)
        texts << table->model()->headerData(i, orientation).toString();
    return texts;
}

// A cell without an item yields a null string, which compares equal to an empty one. The result
// therefore has as many entries as the table has columns, and expected rows may write QString()
// for an empty cell whether or not the table holds an item there.
QStringList rowTexts(const QTableWidget *table, int row)
{
    QStringList texts;
    for (int c = 0; c < table->columnCount(); ++c)
        texts << (table->item(row, c) ? table->item(row, c)->text() : QString());
    return texts;
}

// A SEPA direct debit with a debtor, an IBAN, a purpose line and its mandate.
std::vector<std::string> sepaDebitRecord(const std::string &name, const std::string &iban, const std::string &purpose)
{
    // Nine fields in the order of the direct debit export. Amount, date and sequence are the same
    // for all records and the mandate follows from the name, "Zeta" giving "M-Zeta", so an export
    // that mixed up the fields of two debtors would show in that column.
    return {name, iban, "", "1,00", purpose, "", "M-" + name, "07.03.2011", "RCUR"};
}

} // namespace

// Qt Test runs the private slots by name: a function with a "_data" partner is called once for
// each row that partner adds. A test writes its record files first, then calls start(), then
// creates the FolderLog, the ScriptedUser and the file answer, and triggers the menu entry last.
// That order matters: the program finds its lists already on disk, the log does not count what
// happens while it starts, and the dialogs meet an answer that is already in place.
class TestCsvMenu : public QObject {
    Q_OBJECT

private slots:
    // init() and cleanup() are names Qt Test knows: it calls them around every test function and
    // every data row, so no row sees the lists or files of the one before.
    void init();
    void cleanup();

    void entriesOfTheFileMenu_data();
    void entriesOfTheFileMenu();
    void exportWritesTheListInDisplayedOrder_data();
    void exportWritesTheListInDisplayedOrder();
    void cancelledDialogChangesNothing_data();
    void cancelledDialogChangesNothing();
    void importAppendsAndSavesTheRecordFile_data();
    void importAppendsAndSavesTheRecordFile();
    void unreadableImportFile_data();
    void unreadableImportFile();
    void unwritableExportTarget_data();
    void unwritableExportTarget();
    void refusedImportShowsTheErrorBox_data();
    void refusedImportShowsTheErrorBox();
    void previewShowsWhatTheImportWillStore();
    void previewCancelledChangesNothing();
    void duplicateChoice_data();
    void duplicateChoice();
    void escapedErrorIsShownAndTheProgramGoesOn_data();
    void escapedErrorIsShownAndTheProgramGoesOn();

private:
    Program &start();
    void trigger(const char *entry) const;

    // The program is built on the sandbox, so the sandbox is declared first: members are destroyed
    // in reverse order, and the program goes before the folder it works in. cleanup() keeps the
    // same order by hand.
    std::unique_ptr<Sandbox> m_sandbox;
    std::unique_ptr<Program> m_program;
};

void TestCsvMenu::init()
{
    m_sandbox = std::make_unique<Sandbox>();
}

void TestCsvMenu::cleanup()
{
    // Undoes what refusedImportShowsTheErrorBox() sets. It stands here and not at the end of that
    // test because a failed QCOMPARE returns at once, and the limit of 3 records would then apply
    // to the tests that follow.
    qunsetenv("TALONIX_MAX_RECORDS");
    // The program has to end while its folder still exists, so it is released before the sandbox.
    m_program.reset();
    m_sandbox.reset();
}

// Call it once in a test and after the record files are written. A second call would build the new
// program while the first one still runs on the same sandbox, since the old object is released
// only after the new one is complete.
Program &TestCsvMenu::start()
{
    m_program = std::make_unique<Program>(*m_sandbox);
    return *m_program;
}

void TestCsvMenu::trigger(const char *entry) const
{
    // The entry is looked up by its object name, not by its caption; two of the entries share the
    // caption "CSV Export für Tabellenkalkulation...".
    auto *action = m_program->form().findChild<QAction *>(QLatin1String(entry));
    // On failure the macro leaves this function but not the test that called it. The test goes on
    // and is reported as failed all the same, usually with further failed comparisons behind this
    // first one.
    QVERIFY2(action, entry);
    // The tests read lists, files and recorded questions right after this call, so whatever the
    // entry shows has been answered and closed by the time it returns. Answers must therefore be
    // set up beforehand.
    action->trigger();
}

// The object names do not tell the direction reliably: "CSVImportEuroberweisung2" is the SEPA
// export and "CSVImportEuroberweisung1" the import. The column "save" says which dialog an entry
// has to open.
void TestCsvMenu::entriesOfTheFileMenu_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<bool>("save");
    QTest::newRow("SEPA export") << u"CSVImportEuroberweisung2"_qs << u"CSV Export EU Überweisungen..."_qs << true;
    QTest::newRow("SEPA import") << u"CSVImportEuroberweisung1"_qs << u"CSV Import EU Überweisungen..."_qs << false;
    QTest::newRow("domestic export") << u"CSVExportalteberweisungen1"_qs << u"CSV Export alte Überweisungen..."_qs
                                     << true;
    QTest::newRow("domestic import") << u"CSVImportalteberweisungen1"_qs << u"CSV Import alte Überweisungen..."_qs
                                     << false;
    QTest::newRow("SEPA spreadsheet export") << u"CSVTabellenkalkulationEU1"_qs
                                             << u"CSV Export für Tabellenkalkulation..."_qs << true;
    QTest::newRow("domestic spreadsheet export") << u"CSVTabellenkalkulationalt1"_qs
                                                 << u"CSV Export für Tabellenkalkulation..."_qs << true;
    QTest::newRow("SEPA direct debit export") << u"CSVExportLastschriften1"_qs
                                              << u"CSV Export SEPA-Lastschriften..."_qs << true;
    QTest::newRow("SEPA direct debit import") << u"CSVImportLastschriften1"_qs
                                              << u"CSV Import SEPA-Lastschriften..."_qs << false;
}

// Each entry sits in "Datei" and shows the save dialog (".csv", asks before
// overwriting) or the open dialog with its filter.
void TestCsvMenu::entriesOfTheFileMenu()
{
    QFETCH(QString, entry);
    QFETCH(QString, caption);
    QFETCH(bool, save);
    start();
    auto *menu = m_program->form().findChild<QMenu *>(u"DateiMenu"_qs);
    QVERIFY(menu);
    QAction *action = nullptr;
    // Goes through the menu's own actions instead of searching the whole form, so an entry that
    // exists but hangs in another menu is not found and the test fails.
    for (QAction *a : menu->actions())
        if (a->objectName() == entry)
            action = a;
    QVERIFY(action);
    QCOMPARE(action->text(), caption);

    ScriptedUser user;
    // An empty file name stands for a cancelled file dialog. The entry stops after its question,
    // and the question itself is what this test examines.
    FileAnswer answer{QString()};
    // The temporary byte array lives until the end of this full expression, so the pointer stays
    // valid for the whole call. Storing constData() in a variable first would leave it dangling.
    trigger(entry.toLatin1().constData());
    // Checked before front() is used, which is undefined on an empty vector; a failed comparison
    // leaves the test here. It also makes sure that an entry asks for one file and not for
    // several.
    QCOMPARE(answer.questions.size(), std::size_t(1));
    const ui::FileQuestion &q = answer.questions.front();
    QCOMPARE(q.mode, save ? ui::FileQuestion::Mode::Save : ui::FileQuestion::Mode::Open);
    // The two filters differ by a hyphen: "CSV Dateien" when saving, "CSV-Dateien" when opening.
    // Both texts are expected as they stand.
    QCOMPARE(q.filter, save ? u"CSV Dateien (*.csv)"_qs : u"CSV-Dateien (*.csv)"_qs);
    QCOMPARE(q.defaultSuffix, u"csv"_qs);
    if (save)
        QVERIFY(q.confirmOverwrite);
    // With the main form as parent, the dialog belongs to the program's window and is not a window
    // of its own.
    QCOMPARE(q.parent, &m_program->form());
}

void TestCsvMenu::exportWritesTheListInDisplayedOrder_data()
{
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<QString>("entry");
    // The displayed order Zeta, Mitte, Alpha is neither the order of the file nor the ascending
    // one, so an export that took either would fail. The line break in Mitte's purpose is expected
    // as the four characters backslash, r, backslash, n, which keeps a record on one line of the
    // CSV. In the caption row the literal is split before "fziffer" because f is a hex digit and
    // would otherwise be read as part of the escape \xBC.
    QTest::addColumn<QByteArray>("expected");
    // Sorted by "Empfänger", descending (the first click on that column):
    // Zeta, Mitte, Alpha, while the file holds Zeta, Alpha, Mitte. Every
    // field quoted, a quote doubled, a line break written as \r\n, CR LF
    // after each line.
    QTest::newRow("SEPA") << Kind::Sepa << u"CSVImportEuroberweisung2"_qs
                          << QByteArray("\"Zeta\";\"AT611904300234573201\";\"\";\"\";\"EUR\";\"\";"
                                        "\"x;y\";\"\";\"\";\"\";\"\";\"\";\"\";\"\";\"\";\"\"\r\n"
                                        "\"Mitte\";\"DE12500105170648489890\";\"\";\"\";\"EUR\";\"\";"
                                        "\"a\\r\\nb\";\"\";\"\";\"\";\"\";\"\";\"\";\"\";\"\";\"\"\r\n"
                                        "\"Alpha\";\"DE02100100100006820101\";\"\";\"\";\"EUR\";\"\";"
                                        "\"Miete \"\"Mai\"\"\";\"\";\"\";\"\";\"\";\"\";\"\";\"\";\"\";\"\"\r\n");
    // For a spreadsheet: byte order mark, the captions, UTF-8, formulas as text.
    QTest::newRow("SEPA spreadsheet") << Kind::Sepa << u"CSVTabellenkalkulationEU1"_qs
                          << QByteArray("\xEF\xBB\xBF\"Empf\xC3\xA4nger\";\"IBAN\";\"BIC\";\"Institut\";\"W\xC3\xA4hrung\";"
                                        "\"Betrag\";\"Verwendung\";\"Verwendung2\";\"Auftraggeber\";\"Konto2\";\"BLZ2\";"
                                        "\"Institut2\";\"Datum\";\"L\xC3\xA4ndercode\";\"Pr\xC3\xBC" "fziffer\";\"BIC Auftraggeber\"\r\n"
                                        "\"Zeta\";\"AT611904300234573201\";\"\";\"\";\"EUR\";\"\";"
                                        "\"x;y\";\"\";\"\";\"\";\"\";\"\";\"\";\"\";\"\";\"\"\r\n"
                                        "\"Mitte\";\"DE12500105170648489890\";\"\";\"\";\"EUR\";\"\";"
                                        "\"a\\r\\nb\";\"\";\"\";\"\";\"\";\"\";\"\";\"\";\"\";\"\"\r\n"
                                        "\"Alpha\";\"DE02100100100006820101\";\"\";\"\";\"EUR\";\"\";"
                                        "\"Miete \"\"Mai\"\"\";\"\";\"\";\"\";\"\";\"\";\"\";\"\";\"\";\"\"\r\n");
    // Zahlungspflichtiger; IBAN; BIC; Betrag; Verwendung; Verwendung2;
    // Mandatsreferenz; Mandatsdatum; Sequenz.
    QTest::newRow("SEPA direct debit") << Kind::SepaDebit << u"CSVExportLastschriften1"_qs
                          << QByteArray("\"Zeta\";\"AT611904300234573201\";\"\";\"1,00\";\"x;y\";\"\";\"M-Zeta\";"
                                        "\"07.03.2011\";\"RCUR\"\r\n"
                                        "\"Mitte\";\"DE12500105170648489890\";\"\";\"1,00\";\"a\\r\\nb\";\"\";\"M-Mitte\";"
                                        "\"07.03.2011\";\"RCUR\"\r\n"
                                        "\"Alpha\";\"DE02100100100006820101\";\"\";\"1,00\";\"Miete \"\"Mai\"\"\";\"\";"
                                        "\"M-Alpha\";\"07.03.2011\";\"RCUR\"\r\n");
    // The accounts 3, 2, 1 run with the names, so the rows must have moved as a whole: sorting the
    // name column alone would leave 3, 1, 2.
    QTest::newRow("domestic") << Kind::Domestic << u"CSVExportalteberweisungen1"_qs
                              << QByteArray("\"Zeta\";\"3\";\"\";\"\";\"EUR\";\"\";\"\";\"\";\"\";\"\";\"\";\"\";\"\"\r\n"
                                            "\"Mitte\";\"2\";\"\";\"\";\"EUR\";\"\";\"\";\"\";\"\";\"\";\"\";\"\";\"\"\r\n"
                                            "\"Alpha\";\"1\";\"\";\"\";\"EUR\";\"\";\"\";\"\";\"\";\"\";\"\";\"\";\"\"\r\n");
}

void TestCsvMenu::exportWritesTheListInDisplayedOrder()
{
    QFETCH(Kind, kind);
    QFETCH(QString, entry);
    QFETCH(QByteArray, expected);
    // The records are written in the order Zeta, Alpha, Mitte, which the export must not repeat.
    // Their purposes hold the characters that need care in a CSV: a semicolon, quotes and a line
    // break.
    if (kind == Kind::Sepa)
        writeRecordFile(*m_sandbox, kind,
                        {sepaRecord("Zeta", "AT611904300234573201", "x;y"),
                         sepaRecord("Alpha", "DE02100100100006820101", "Miete \"Mai\""),
                         sepaRecord("Mitte", "DE12500105170648489890", "a\r\nb")});
    else if (kind == Kind::SepaDebit)
        writeRecordFile(*m_sandbox, kind,
                        {sepaDebitRecord("Zeta", "AT611904300234573201", "x;y"),
                         sepaDebitRecord("Alpha", "DE02100100100006820101", "Miete \"Mai\""),
                         sepaDebitRecord("Mitte", "DE12500105170648489890", "a\r\nb")});
    else
        writeRecordFile(*m_sandbox, kind, {domesticRecord("Zeta", "3"), domesticRecord("Alpha", "1"),
                                           domesticRecord("Mitte", "2")});
    start();
    m_program->showTab(kind);
    clickColumn(m_program->list(kind), 0);
    // Confirms the sorted view before anything is exported, so that a failure of the sorting is
    // not mistaken for one of the export.
    QCOMPARE(listColumn(m_program->list(kind), 0), (QStringList{u"Zeta"_qs, u"Mitte"_qs, u"Alpha"_qs}));

    // The target does not exist for the first export. The second one meets the same name with
    // other contents.
    const QString target = m_sandbox->path(u"liste.csv"_qs);
    ScriptedUser user;
    FileAnswer answer{target};
    trigger(entry.toLatin1().constData());
    QCOMPARE(readAll(target), expected);
    // No message box on success. Confirming an overwrite is left to the file dialog, which the
    // scripted answer replaces here, so the second export runs through without a question as well.
    QCOMPARE(user.questions.size(), std::size_t(0));

    // An existing file is replaced whole.
    m_sandbox->write(target, std::string(4000, 'x'));
    // The 4000 bytes written before are more than any of the expected texts has, so an export that
    // wrote over the old file without shortening it would leave a tail of "x" behind. The same
    // scripted answer serves again and gives the same target.
    trigger(entry.toLatin1().constData());
    QCOMPARE(readAll(target), expected);
}

void TestCsvMenu::cancelledDialogChangesNothing_data()
{
    QTest::addColumn<QString>("entry");
    QTest::newRow("SEPA export") << u"CSVImportEuroberweisung2"_qs;
    QTest::newRow("SEPA import") << u"CSVImportEuroberweisung1"_qs;
    QTest::newRow("domestic export") << u"CSVExportalteberweisungen1"_qs;
    QTest::newRow("domestic import") << u"CSVImportalteberweisungen1"_qs;
}

void TestCsvMenu::cancelledDialogChangesNothing()
{
    QFETCH(QString, entry);
    // Both lists get one record, whichever entry the row triggers, so the two row counts at the
    // end also show that the entry did not touch the other list.
    writeRecordFile(*m_sandbox, Kind::Sepa, {sepaRecord("A", "", "")});
    writeRecordFile(*m_sandbox, Kind::Domestic, {domesticRecord("B", "")});
    start();
    // Taken after the start, so that files the program may create while starting are not counted
    // as changes. The log covers the data folder; this list covers the level above it, where a
    // stray CSV file would appear.
    const QStringList before = entries(m_sandbox->root());
    FolderLog log(m_sandbox->dataFolder());
    ScriptedUser user;
    FileAnswer answer{QString()};
    trigger(entry.toLatin1().constData());
    QCOMPARE(user.questions.size(), std::size_t(0));
    QCOMPARE(log.changes(), QStringList());
    QCOMPARE(entries(m_sandbox->root()), before);
    QCOMPARE(m_program->list(Kind::Sepa)->model()->rowCount(), 1);
    QCOMPARE(m_program->list(Kind::Domestic)->model()->rowCount(), 1);
}

void TestCsvMenu::importAppendsAndSavesTheRecordFile_data()
{
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QStringList>("names");   // field 1 of every record afterwards
    QTest::addColumn<QStringList>("seconds"); // field 2
    // Quotes around fields are optional, an empty line is skipped, the last
    // line needs no line end, a 30-character name keeps its first 27.
    const QByteArray lines = "\"Neu 1\";\"DE89370400440532013000\"\r\n"
                             "\r\n"
                             "Neu 2;12345\r\n"
                             "ABCDEFGHIJKLMNOPQRSTUVWXYZ123;X";
    // "Alt" is the record already in the list and stays in front; the new ones follow in the order
    // of the file. The cut name keeps the 26 letters and the digit 1, together 27 characters. Four
    // lines of CSV give three records, as the empty one does not become a blank record.
    const QStringList names{u"Alt"_qs, u"Neu 1"_qs, u"Neu 2"_qs, u"ABCDEFGHIJKLMNOPQRSTUVWXYZ1"_qs};
    // "DE1", "12345" and "X" are no valid IBANs and are expected in the list unchanged: the import
    // stores what the file says, and a doubtful IBAN does not keep a record out.
    QTest::newRow("SEPA") << Kind::Sepa << u"CSVImportEuroberweisung1"_qs << lines << names
                          << QStringList{u"DE1"_qs, u"DE89370400440532013000"_qs, u"12345"_qs, u"X"_qs};
    QTest::newRow("domestic") << Kind::Domestic << u"CSVImportalteberweisungen1"_qs << lines << names
                              << QStringList{u"DE1"_qs, u"DE89370400440532013000"_qs, u"12345"_qs, u"X"_qs};
    // The debtor takes 70 characters: the long name stays whole.
    QTest::newRow("SEPA direct debit")
        << Kind::SepaDebit << u"CSVImportLastschriften1"_qs << lines
        << QStringList{u"Alt"_qs, u"Neu 1"_qs, u"Neu 2"_qs, u"ABCDEFGHIJKLMNOPQRSTUVWXYZ123"_qs}
        << QStringList{u"DE1"_qs, u"DE89370400440532013000"_qs, u"12345"_qs, u"X"_qs};
}

void TestCsvMenu::importAppendsAndSavesTheRecordFile()
{
    QFETCH(Kind, kind);
    QFETCH(QString, entry);
    QFETCH(QByteArray, file);
    QFETCH(QStringList, names);
    QFETCH(QStringList, seconds);
    // One record is on disk before the program starts, so the test can tell appending from
    // replacing. The direct debit gets just its first two fields, which leaves the third one
    // empty, as the last comparison expects for all kinds.
    writeRecordFile(*m_sandbox, kind,
                    kind == Kind::Sepa        ? RecordTexts{sepaRecord("Alt", "DE1", "")}
                    : kind == Kind::SepaDebit ? RecordTexts{{"Alt", "DE1"}}
                                              : RecordTexts{domesticRecord("Alt", "DE1")});
    start();
    const QString source = m_sandbox->path(u"import.csv"_qs);
    m_sandbox->write(source, file.toStdString());

    // Begins after the start, so that the writes it reports come from the import alone.
    FolderLog log(m_sandbox->dataFolder());
    ScriptedUser user;
    // Without this the scripted user rejects the preview and nothing would be imported.
    user.onDialog = clickImport;
    FileAnswer answer{source};
    trigger(entry.toLatin1().constData());
    QCOMPARE(user.questions.size(), std::size_t(0));
    QCOMPARE(user.dialogTitles, QStringList{u"CSV Import"_qs});
    QCOMPARE(listColumn(m_program->list(kind), 0), names);
    QCOMPARE(listColumn(m_program->list(kind), 1), seconds);
    // Saved at once, not only at shutdown.
    QCOMPARE(log.writes(), QStringList{controls(kind).fileName});
    // Read from disk while the program is still running. Together with the log, which names this
    // list's record file and no other, it shows that the import itself saved the records.
    QCOMPARE(fileColumn(*m_sandbox, kind, 0), names);
    QCOMPARE(fileColumn(*m_sandbox, kind, 1), seconds);
    // The CSV lines have two fields each; the third must be stored empty, not filled with
    // leftovers of another record. The four entries are the old record and the three new ones.
    QCOMPARE(fileColumn(*m_sandbox, kind, 2), (QStringList{QString(), QString(), QString(), QString()}));
}

void TestCsvMenu::unreadableImportFile_data()
{
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("file"); // relative to the sandbox
    // Two ways to fail on opening: a name that does not exist, and "daten", which the sandbox
    // already has as a folder. Both are expected to end in the same error box.
    QTest::newRow("SEPA, missing file") << Kind::Sepa << u"CSVImportEuroberweisung1"_qs << u"fehlt.csv"_qs;
    QTest::newRow("domestic, missing file") << Kind::Domestic << u"CSVImportalteberweisungen1"_qs << u"fehlt.csv"_qs;
    QTest::newRow("SEPA, a folder") << Kind::Sepa << u"CSVImportEuroberweisung1"_qs << u"daten"_qs;
    QTest::newRow("domestic, a folder") << Kind::Domestic << u"CSVImportalteberweisungen1"_qs << u"daten"_qs;
}

void TestCsvMenu::unreadableImportFile()
{
    QFETCH(Kind, kind);
    QFETCH(QString, entry);
    QFETCH(QString, file);
    writeRecordFile(*m_sandbox, kind,
                    kind == Kind::Sepa ? RecordTexts{sepaRecord("Alt", "", "")} : RecordTexts{domesticRecord("Alt", "")});
    start();
    FolderLog log(m_sandbox->dataFolder());
    ScriptedUser user(QMessageBox::Ok);
    FileAnswer answer{m_sandbox->path(file)};
    trigger(entry.toLatin1().constData());
    // The size is compared first, as the lines below index the first question; on a mismatch the
    // test ends before they are reached.
    QCOMPARE(user.questions.size(), std::size_t(1));
    QCOMPARE(user.questions[0].icon, QMessageBox::Critical);
    QCOMPARE(user.questions[0].text, u"Konnte die Datei nicht öffnen!"_qs);
    QCOMPARE(listColumn(m_program->list(kind), 0), QStringList{u"Alt"_qs});
    QCOMPARE(log.changes(), QStringList());
}

void TestCsvMenu::unwritableExportTarget_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("target"); // relative to the sandbox
    // The export cannot create its file in a folder that is missing, nor under a name that a
    // folder already has. The second case also shows that the folder is not replaced by the file.
    QTest::newRow("SEPA, missing folder") << u"CSVImportEuroberweisung2"_qs << u"fehlt/liste.csv"_qs;
    QTest::newRow("domestic, missing folder") << u"CSVExportalteberweisungen1"_qs << u"fehlt/liste.csv"_qs;
    QTest::newRow("SEPA, name of a folder") << u"CSVImportEuroberweisung2"_qs << u"daten"_qs;
    QTest::newRow("domestic, name of a folder") << u"CSVExportalteberweisungen1"_qs << u"daten"_qs;
}

// One error box naming the file and why it cannot be written, after the retry; no file and no temporary
// file is left anywhere in the sandbox.
void TestCsvMenu::unwritableExportTarget()
{
    QFETCH(QString, entry);
    QFETCH(QString, target);
    writeRecordFile(*m_sandbox, Kind::Sepa, {sepaRecord("A", "", "")});
    writeRecordFile(*m_sandbox, Kind::Domestic, {domesticRecord("B", "")});
    start();
    const QStringList before = entries(m_sandbox->root());
    // entries() lists a single level, so the data folder is recorded separately from the root. A
    // temporary file left in either would change one of the two lists.
    const QStringList dataBefore = entries(m_sandbox->dataFolder());
    const QString path = m_sandbox->path(target);
    ScriptedUser user(QMessageBox::Ok);
    FileAnswer answer{path};
    trigger(entry.toLatin1().constData());
    QCOMPARE(user.questions.size(), std::size_t(1));
    QCOMPARE(user.questions[0].icon, QMessageBox::Critical);
    // The message, then the system's reason.
    const QString message = u"Konnte die Datei nicht erstellen!("_qs + path + u")"_qs;
    // The reason comes from the system and may differ with platform and language, so its wording
    // is not compared. The size check asks for at least one character after the blank, so a box
    // with a missing reason fails.
    QVERIFY2(user.questions[0].text.startsWith(message + u' ')
                 && user.questions[0].text.size() > message.size() + 1,
             qPrintable(user.questions[0].text));
    QCOMPARE(entries(m_sandbox->root()), before);
    QCOMPARE(entries(m_sandbox->dataFolder()), dataBefore);
}

void TestCsvMenu::refusedImportShowsTheErrorBox_data()
{
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QByteArray>("file"); // "/dev/zero": a link to it
    QTest::addColumn<QString>("message"); // %1: the file's path
    // With at most 3 records a list: a SEPA CSV may hold 3 * 579 bytes, a
    // domestic one 3 * 532 (every field full of doubled quotes).
    QTest::newRow("SEPA, more records than a list holds")
        << Kind::Sepa << u"CSVImportEuroberweisung1"_qs << QByteArray("a\rb\r\rc\r")
        << u"Die Datei „%1“ enthält 3 Datensätze; mit den 1 der Liste wären es mehr als 3, so viele fasst eine "
           u"Liste nicht. Es wurde nichts eingelesen."_qs;
    // A lone carriage return ends a line here. The SEPA row above has a, b, an empty line and c,
    // which makes 3 records; this one has a, b, c and d without a final line end, which makes 4.
    // With the one record of the list that gives 4 and 5, both above the limit of 3.
    QTest::newRow("domestic, more records than a list holds")
        << Kind::Domestic << u"CSVImportalteberweisungen1"_qs << QByteArray("a\rb\rc\rd")
        << u"Die Datei „%1“ enthält 4 Datensätze; mit den 1 der Liste wären es mehr als 3, so viele fasst eine "
           u"Liste nicht. Es wurde nichts eingelesen."_qs;
    // One byte above the limit: 3 * 579 = 1737, so 1738 bytes must be refused. The domestic row
    // does the same with 3 * 532 = 1596 and 1597 bytes. The file is a single line of "x", so it is
    // the size and not the number of records that is refused.
    QTest::newRow("SEPA, larger than a full list's export")
        << Kind::Sepa << u"CSVImportEuroberweisung1"_qs << QByteArray(1738, 'x')
        << u"Datei „%1“ ist zu groß (1738 Bytes, höchstens 1737 Bytes). Es wurde nichts eingelesen."_qs;
    QTest::newRow("domestic, larger than a full list's export")
        << Kind::Domestic << u"CSVImportalteberweisungen1"_qs << QByteArray(1597, 'x')
        << u"Datei „%1“ ist zu groß (1597 Bytes, höchstens 1596 Bytes). Es wurde nichts eingelesen."_qs;
    // The device delivers bytes without end, so the import has to stop reading once the limit is
    // passed; reading to the end would hang. No total can be named, hence "mehr als 1737 Bytes"
    // where the other rows state the size.
    QTest::newRow("SEPA, endless device")
        << Kind::Sepa << u"CSVImportEuroberweisung1"_qs << QByteArray("/dev/zero")
        << u"Datei „%1“ ist zu groß (mehr als 1737 Bytes). Es wurde nichts eingelesen."_qs;
}

// An import that would be too much is refused whole: the error box says
// why, the list and its file stay as they were, and the next import works.
void TestCsvMenu::refusedImportShowsTheErrorBox()
{
    QFETCH(Kind, kind);
    QFETCH(QString, entry);
    QFETCH(QByteArray, file);
    QFETCH(QString, message);
    // Set before the program starts, so that the small limit holds for its whole run. With it a
    // few bytes are enough to overfill a list.
    qputenv("TALONIX_MAX_RECORDS", "3");
    writeRecordFile(*m_sandbox, kind,
                    kind == Kind::Sepa ? RecordTexts{sepaRecord("Alt", "", "")} : RecordTexts{domesticRecord("Alt", "")});
    start();
    const QString source = m_sandbox->path(u"import.csv"_qs);
    // The row carries the device's path in place of contents. A link under the usual name lets the
    // rest of the test stay the same, and the message is expected to name the link, not the device
    // behind it.
    if (file == "/dev/zero")
        QVERIFY(QFile::link(u"/dev/zero"_qs, source));
    else
        m_sandbox->write(source, file.toStdString());
    FolderLog log(m_sandbox->dataFolder());
    {
        // This user and its file answer live in a block of their own, so they are gone before the
        // second pair is created for the import that succeeds.
        ScriptedUser user(QMessageBox::Ok);
        user.onDialog = clickImport; // a list too full is found once the choice is made
        FileAnswer answer{source};
        trigger(entry.toLatin1().constData());
        QCOMPARE(user.questions.size(), std::size_t(1));
        QCOMPARE(user.questions[0].icon, QMessageBox::Critical);
        QCOMPARE(user.questions[0].text, message.arg(source));
    }
    QCOMPARE(listColumn(m_program->list(kind), 0), QStringList{u"Alt"_qs});
    QCOMPARE(log.changes(), QStringList());

    // The refused attempt must leave no trace in the program either: one more record makes 2 of at
    // most 3, so this import has to succeed, without an error box, and has to reach the disk.
    const QString good = m_sandbox->path(u"gut.csv"_qs);
    m_sandbox->write(good, "Neu\r\n");
    ScriptedUser user(QMessageBox::Ok);
    user.onDialog = clickImport;
    FileAnswer answer{good};
    trigger(entry.toLatin1().constData());
    QCOMPARE(user.questions.size(), std::size_t(0));
    QCOMPARE(listColumn(m_program->list(kind), 0), (QStringList{u"Alt"_qs, u"Neu"_qs}));
    QCOMPARE(fileColumn(*m_sandbox, kind, 0), (QStringList{u"Alt"_qs, u"Neu"_qs}));
}

namespace {

// A UTF-8 file from elsewhere with a header line, for a SEPA list that
// holds `kListed`: line 2 is a whole record with a quoted ";" and quotes,
// line 3 is short with an amount that is no number and an IBAN whose check
// digits fail, line 4 is the listed record again, line 5 has a name of 29
// characters.
const std::vector<std::string> kListed = sepaRecord("Alt", "DE02100100100006820101", "");
// The literals are split after \xBC and \x9C because a hex escape takes in every hex digit that
// follows, and the f of "fziffer" and the b of "berlingen" are such digits. The listed record is
// repeated with its currency and empty fields up to the full 16, so that it equals `kListed` as a
// whole.
const QByteArray kPreviewFile =
    "Empf\xC3\xA4nger;IBAN;BIC;Institut;W\xC3\xA4hrung;Betrag;Verwendung;Verwendung2;Auftraggeber;Konto2;BLZ2;"
    "Institut2;Datum;L\xC3\xA4ndercode;Pr\xC3\xBC" "fziffer;BIC Auftraggeber\r\n"
    "\"Autohaus \xC3\x9C" "berlingen KG\";\"DE89370400440532013000\";\"COBADEFFXXX\";\"Commerzbank\";\"EUR\";"
    "\"120,00\";\"Rg. 5; \"\"Eilt\"\"\";\"\";\"Erika Muster\";\"532013000\";\"37040044\";\"Commerzbank\";"
    "\"03.01.2027\";\"DE\";\"89\";\"COBADEFFXXX\"\r\n"
    "Stadtwerke Nord;DE00370400440532013000;;;EUR;12a\r\n"
    "\"Alt\";\"DE02100100100006820101\";\"\";\"\";\"EUR\";\"\";\"\";\"\";\"\";\"\";\"\";\"\";\"\";\"\";\"\";\"\"\r\n"
    "ABCDEFGHIJKLMNOPQRSTUVWXYZ123;DE02100100100006820101\r\n";

} // namespace

// The preview shows the records as they will be stored under the list's
// captions, the encoding, the skipped header and the reader's findings
// (the same talonix-cli writes), with the cells they name shaded.
void TestCsvMenu::previewShowsWhatTheImportWillStore()
{
    writeRecordFile(*m_sandbox, Kind::Sepa, {kListed});
    start();
    const QString source = m_sandbox->path(u"import.csv"_qs);
    m_sandbox->write(source, kPreviewFile.toStdString());
    // The expected findings come from the same reader the program uses, called with the file's
    // bytes and the list's contents. The test thus checks that the dialog passes them on
    // unchanged, without repeating their wording. The kinds and lines compared further down make
    // sure that the reader really found something.
    const auto expectedFindings = csv::planSepa(std::string_view(kPreviewFile.constData(), std::size_t(kPreviewFile.size())),
                                                std::vector<records::TSepaRecord>(1, [] {
                                                    // Value-initialised, so the fields not set below are
                                                    // empty. Name, IBAN and currency repeat `kListed`;
                                                    // if they differed from it, the reader would not
                                                    // report the CSV's fourth line as a duplicate here,
                                                    // and the messages would not match the dialog's.
                                                    records::TSepaRecord r{};
                                                    records::setField(r, 0, "Alt");
                                                    records::setField(r, 1, "DE02100100100006820101");
                                                    records::setField(r, 4, "EUR");
                                                    return r;
                                                }()))
                                      .findings;

    // What the dialog shows, read while it is open.
    struct Shown {
        QString summary, findings, result, amountTip;
        QStringList captions, lines, first, second, fourth;
        // The starting values are the opposite of what is expected, so a flag that is not filled
        // in makes the test fail instead of passing unnoticed.
        bool amountShaded = false, goodAmountShaded = true, skipChecked = false, skipEnabled = false;
    };
    // Stays empty if the dialog does not open or lacks one of its widgets, which the QVERIFY after
    // the trigger reports before the values are used.
    std::optional<Shown> shown;
    ScriptedUser user;
    // Runs while trigger() is still waiting for the dialog, so the captured locals are alive, and
    // the widgets must be read now because they are not available afterwards. The comparisons
    // stand outside: Qt Test's macros return without a value, and this function has to return the
    // dialog's result.
    user.onDialog = [&](QDialog &dialog) {
        auto *summary = dialog.findChild<QLabel *>(u"SummaryLabel"_qs);
        auto *table = dialog.findChild<QTableWidget *>(u"PreviewTable"_qs);
        auto *findings = dialog.findChild<QPlainTextEdit *>(u"FindingsText"_qs);
        auto *skip = dialog.findChild<QCheckBox *>(u"SkipDuplicatesCheck"_qs);
        auto *result = dialog.findChild<QLabel *>(u"ResultLabel"_qs);
        auto *cancel = dialog.findChild<QPushButton *>(u"CancelBtn"_qs);
        if (!summary || !table || !findings || !skip || !result || !cancel || table->rowCount() < 4)
            return int(QDialog::Accepted); // fails below: the list must not change
        Shown s;
        s.summary = summary->text();
        s.captions = headerTexts(table, Qt::Horizontal);
        s.lines = headerTexts(table, Qt::Vertical);
        s.first = rowTexts(table, 0);
        // Seven columns reach one past the six fields the short line has, enough to see that the
        // missing purpose is shown empty.
        s.second = rowTexts(table, 1).mid(0, 7);
        s.fourth = rowTexts(table, 3).mid(0, 1);
        s.findings = findings->toPlainText();
        // Row 1 is the CSV's third line and column 5 is "Betrag", so this is the cell with "12a".
        // An item without a background of its own has a default brush; comparing with that detects
        // any shading without fixing the colour.
        if (const QTableWidgetItem *amount = table->item(1, 5)) {
            s.amountShaded = amount->background() != QBrush();
            s.amountTip = amount->toolTip();
        }
        // The counterpart with the valid amount "120,00", which must not be shaded; otherwise
        // shading the whole column would pass.
        s.goodAmountShaded = table->item(0, 5)->background() != QBrush();
        s.skipChecked = skip->isChecked();
        s.skipEnabled = skip->isEnabled();
        s.result = result->text();
        shown = s;
        // Last of all, since everything has been read by now. It presses the dialog's own button,
        // where previewCancelledChangesNothing() leaves the rejecting to the scripted user.
        cancel->click();
        return dialog.result();
    };
    FolderLog log(m_sandbox->dataFolder());
    FileAnswer answer{source};
    trigger("CSVImportEuroberweisung1");
    QCOMPARE(user.dialogTitles, QStringList{u"CSV Import"_qs});
    QCOMPARE(user.questions.size(), std::size_t(0));
    QVERIFY(shown);
    QCOMPARE(shown->summary, u"Die Datei „"_qs + source
                                 + u"“ enthält 4 Datensätze. Zeichensatz: UTF-8. Die erste Zeile nennt "
                                   u"die Spalten und wird übersprungen."_qs);
    QCOMPARE(shown->captions,
             (QStringList{u"Empfänger"_qs, u"IBAN"_qs, u"BIC"_qs, u"Institut"_qs, u"Währung"_qs, u"Betrag"_qs,
                          u"Verwendung"_qs, u"Verwendung2"_qs, u"Auftraggeber"_qs, u"Konto2"_qs, u"BLZ2"_qs,
                          u"Institut2"_qs, u"Datum"_qs, u"Ländercode"_qs, u"Prüfziffer"_qs, u"BIC Auftraggeber"_qs}));
    QCOMPARE(shown->lines, (QStringList{u"Zeile 2"_qs, u"Zeile 3"_qs, u"Zeile 4"_qs, u"Zeile 5"_qs}));
    QCOMPARE(shown->first,
             (QStringList{u"Autohaus Überlingen KG"_qs, u"DE89370400440532013000"_qs, u"COBADEFFXXX"_qs,
                          u"Commerzbank"_qs, u"EUR"_qs, u"120,00"_qs, u"Rg. 5; \"Eilt\""_qs, QString(),
                          u"Erika Muster"_qs, u"532013000"_qs, u"37040044"_qs, u"Commerzbank"_qs,
                          u"03.01.2027"_qs, u"DE"_qs, u"89"_qs, u"COBADEFFXXX"_qs}));
    // The faulty values stay visible as the file has them: neither the IBAN with wrong check
    // digits nor the amount "12a" is blanked or corrected.
    QCOMPARE(shown->second, (QStringList{u"Stadtwerke Nord"_qs, u"DE00370400440532013000"_qs, QString(),
                                         QString(), u"EUR"_qs, u"12a"_qs, QString()}));
    QCOMPARE(shown->fourth, QStringList{u"ABCDEFGHIJKLMNOPQRSTUVWXYZ1"_qs});

    // Every finding of the reader, in its order; one of each kind here.
    QStringList messages;
    std::vector<std::pair<csv::Finding::Kind, int>> kinds;
    for (const csv::Finding &f : expectedFindings) {
        messages << f.message;
        kinds.emplace_back(f.kind, f.line);
    }
    QCOMPARE(shown->findings, messages.join(u'\n'));
    using K = csv::Finding::Kind;
    // Kind and line are looked up as a pair, so a finding of the right kind on the wrong line does
    // not count. The short third line gives three findings, the repeated record one and the name
    // that is too long one. Further findings would not fail this loop.
    for (const auto &kind : {std::pair{K::FieldCount, 3}, std::pair{K::Amount, 3}, std::pair{K::Iban, 3},
                             std::pair{K::Duplicate, 4}, std::pair{K::Cut, 5}})
        QVERIFY(std::find(kinds.begin(), kinds.end(), kind) != kinds.end());
    // The amount that is no number: its cell is shaded and tells why.
    QVERIFY(shown->amountShaded);
    QVERIFY2(shown->amountTip.contains(u"„12a“"_qs), qPrintable(shown->amountTip));
    QVERIFY(!shown->goodAmountShaded);
    QVERIFY(shown->skipChecked);
    // The box can be changed because the file holds a record that the list already has;
    // duplicateChoice() has the case where it cannot.
    QVERIFY(shown->skipEnabled);
    // Four records less the one equal to the listed record leaves three. Findings such as the
    // wrong amount do not reduce the number.
    QCOMPARE(shown->result, u"Es werden 3 Datensätze angefügt, 1 gleiche übersprungen."_qs);
    // "Abbrechen": list, record file and the CSV file as they were.
    QCOMPARE(listColumn(m_program->list(Kind::Sepa), 0), QStringList{u"Alt"_qs});
    QCOMPARE(log.changes(), QStringList());
    QCOMPARE(readAll(source), kPreviewFile);
}

// Escape or the close box: nothing appended, nothing written.
void TestCsvMenu::previewCancelledChangesNothing()
{
    writeRecordFile(*m_sandbox, Kind::Domestic, {domesticRecord("Alt", "1")});
    start();
    const QString source = m_sandbox->path(u"import.csv"_qs);
    m_sandbox->write(source, "Neu;2\r\n");
    FolderLog log(m_sandbox->dataFolder());
    ScriptedUser user; // rejects the dialog
    FileAnswer answer{source};
    trigger("CSVImportalteberweisungen1");
    // Shows that the preview really opened. Without this check the unchanged list would also fit
    // an import that stopped earlier.
    QCOMPARE(user.dialogTitles, QStringList{u"CSV Import"_qs});
    QCOMPARE(listColumn(m_program->list(Kind::Domestic), 0), QStringList{u"Alt"_qs});
    QCOMPARE(fileColumn(*m_sandbox, Kind::Domestic, 0), QStringList{u"Alt"_qs});
    QCOMPARE(log.changes(), QStringList());
}

void TestCsvMenu::duplicateChoice_data()
{
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<bool>("skip");         // the check box as the user leaves it
    QTest::addColumn<bool>("enabled");      // whether it can be changed
    QTest::addColumn<QString>("result");    // what the dialog says will happen
    QTest::addColumn<QStringList>("names"); // the list afterwards
    // The first and third line equal the listed record, "Neu" does not. With the box checked both
    // copies are left out, so 1 is appended and 2 are skipped. Unchecked, all 3 are appended in
    // the order of the file, giving Alt, Alt, Neu, Alt.
    const QByteArray sepaTwice = "Alt;DE02100100100006820101;;;EUR\r\nNeu\r\nAlt;DE02100100100006820101;;;EUR\r\n";
    QTest::newRow("SEPA, equal ones left out") << Kind::Sepa << u"CSVImportEuroberweisung1"_qs << sepaTwice << true
                                               << true << u"Es wird 1 Datensatz angefügt, 2 gleiche übersprungen."_qs
                                               << QStringList{u"Alt"_qs, u"Neu"_qs};
    QTest::newRow("SEPA, all appended") << Kind::Sepa << u"CSVImportEuroberweisung1"_qs << sepaTwice << false
                                        << true << u"Es werden 3 Datensätze angefügt."_qs
                                        << QStringList{u"Alt"_qs, u"Alt"_qs, u"Neu"_qs, u"Alt"_qs};
    QTest::newRow("domestic, equal one left out")
        << Kind::Domestic << u"CSVImportalteberweisungen1"_qs << QByteArray("\"Alt\";\"DE02100100100006820101\";\"\";\"\";\"EUR\"\r\nNeu;2\r\n")
        << true << true << u"Es wird 1 Datensatz angefügt, 1 gleiche übersprungen."_qs
        << QStringList{u"Alt"_qs, u"Neu"_qs};
    // Nothing remains to append, yet "Importieren" is clicked as in the other rows. The list has
    // to stay at its one record.
    QTest::newRow("SEPA, only equal ones") << Kind::Sepa << u"CSVImportEuroberweisung1"_qs
                                           << QByteArray("Alt;DE02100100100006820101;;;EUR\r\n") << true << true
                                           << u"Es wird nichts angefügt, 1 gleiche übersprungen."_qs
                                           << QStringList{u"Alt"_qs};
    // The two lines share a name but differ in the account, so they are not equal: the whole
    // record decides and not the name. With nothing to leave out, the box is still checked but
    // cannot be changed. The lines end in a bare line feed here.
    QTest::newRow("domestic, none equal") << Kind::Domestic << u"CSVImportalteberweisungen1"_qs
                                          << QByteArray("Neu;2\nNeu;3\n") << true << false
                                          << u"Es werden 2 Datensätze angefügt."_qs
                                          << QStringList{u"Alt"_qs, u"Neu"_qs, u"Neu"_qs};
}

// "Gleiche Datensätze nicht noch einmal anfügen" is checked when the dialog
// opens; as the user leaves it, the equal records are left out or appended,
// and the list and its file on disk show it.
void TestCsvMenu::duplicateChoice()
{
    QFETCH(Kind, kind);
    QFETCH(QString, entry);
    QFETCH(QByteArray, file);
    QFETCH(bool, skip);
    QFETCH(bool, enabled);
    QFETCH(QString, result);
    QFETCH(QStringList, names);
    writeRecordFile(*m_sandbox, kind,
                    kind == Kind::Sepa ? RecordTexts{kListed}
                                       : RecordTexts{domesticRecord("Alt", "DE02100100100006820101")});
    start();
    const QString source = m_sandbox->path(u"import.csv"_qs);
    m_sandbox->write(source, file.toStdString());
    ScriptedUser user;
    QString shownResult;
    bool checkedAtFirst = false;
    bool canChange = false;
    user.onDialog = [&](QDialog &dialog) {
        auto *box = dialog.findChild<QCheckBox *>(u"SkipDuplicatesCheck"_qs);
        auto *label = dialog.findChild<QLabel *>(u"ResultLabel"_qs);
        // Leaves `checkedAtFirst` false, so the test fails at its first check after the trigger.
        if (!box || !label)
            return int(QDialog::Rejected);
        // Read before the click below, as it is the state the dialog opens with that is checked.
        checkedAtFirst = box->isChecked();
        canChange = box->isEnabled();
        if (!skip)
            box->click();
        // Read after the box has been set, so the text must have followed the click: for the
        // unchecked row it no longer mentions skipped records.
        shownResult = label->text();
        return clickImport(dialog);
    };
    FileAnswer answer{source};
    trigger(entry.toLatin1().constData());
    QVERIFY(checkedAtFirst);
    QCOMPARE(canChange, enabled);
    QCOMPARE(shownResult, result);
    QCOMPARE(user.questions.size(), std::size_t(0));
    QCOMPARE(listColumn(m_program->list(kind), 0), names);
    QCOMPARE(fileColumn(*m_sandbox, kind, 0), names);
}

void TestCsvMenu::escapedErrorIsShownAndTheProgramGoesOn_data()
{
    // Running out of memory has a text of its own. Any other exception is shown with its what()
    // text, here "Testfehler", between the fixed words.
    QTest::addColumn<bool>("outOfMemory");
    QTest::addColumn<QString>("message");
    QTest::newRow("out of memory") << true << u"Nicht genug Arbeitsspeicher: die Aktion wurde abgebrochen."_qs;
    QTest::newRow("another exception")
        << false << u"Unerwarteter Fehler: Testfehler. Die Aktion wurde abgebrochen."_qs;
}

// Whatever a handler lets escape ends that handler only: the error box
// says so, nothing is lost or written, and the next command works.
void TestCsvMenu::escapedErrorIsShownAndTheProgramGoesOn()
{
    QFETCH(bool, outOfMemory);
    QFETCH(QString, message);
    writeRecordFile(*m_sandbox, Kind::Sepa, {sepaRecord("Alt", "", "")});
    start();
    FolderLog log(m_sandbox->dataFolder());
    ScriptedUser user(QMessageBox::Ok);
    // The throwing function takes the place of the file dialog, so the exception arises in the
    // middle of the menu entry's handler, before a file is known.
    ui::setFileHandler([outOfMemory](const ui::FileQuestion &) -> QString {
        if (outOfMemory)
            throw std::bad_alloc();
        throw std::runtime_error("Testfehler");
    });
    // Looked up here instead of through trigger(), because that calls the handler directly from
    // the test and the exception would not pass through the event loop.
    auto *action = m_program->form().findChild<QAction *>(u"CSVImportEuroberweisung1"_qs);
    QVERIFY(action);
    // As a click would: the handler runs from an event of the event loop.
    QMetaObject::invokeMethod(action, &QAction::trigger, Qt::QueuedConnection);
    // Delivers the queued call. The handler, its exception and the answered error box are all over
    // when this returns.
    QCoreApplication::processEvents();
    // Comes before the comparisons, since a failed one returns at once and would leave the
    // throwing function in place for the tests that follow.
    ui::setFileHandler({});
    QCOMPARE(user.questions.size(), std::size_t(1));
    QCOMPARE(user.questions[0].icon, QMessageBox::Critical);
    QCOMPARE(user.questions[0].caption, ui::programName());
    QCOMPARE(user.questions[0].text, message);
    QCOMPARE(listColumn(m_program->list(Kind::Sepa), 0), QStringList{u"Alt"_qs});
    // Compared before the second import, which does write the record file.
    QCOMPARE(log.changes(), QStringList());

    const QString good = m_sandbox->path(u"gut.csv"_qs);
    m_sandbox->write(good, "Neu\r\n");
    user.onDialog = clickImport;
    FileAnswer answer{good};
    QMetaObject::invokeMethod(action, &QAction::trigger, Qt::QueuedConnection);
    QCoreApplication::processEvents();
    // Still the one box from the failed attempt: the same user records both commands, so a second
    // error would make it two.
    QCOMPARE(user.questions.size(), std::size_t(1));
    QCOMPARE(listColumn(m_program->list(Kind::Sepa), 0), (QStringList{u"Alt"_qs, u"Neu"_qs}));
}

// The program's own application object, so that what escapes a handler
// meets the program's catch-all as it would in a run. Built a second time
// with a plain QApplication (TALONIX_WITHOUT_CATCH_ALL): the handlers'
// errors are caught where they arise, before they reach Qt's frames.
int main(int argc, char **argv)
{
#ifdef TALONIX_WITHOUT_CATCH_ALL
    QApplication application(argc, argv);
#else
    // The application object is created by hand because Qt Test's own main macro would create a
    // plain one.
    app::Application application(argc, argv);
#endif
    // Declared after the application, so it is destroyed first. The forms and dialogs it leads to
    // need a living application object.
    TestCsvMenu test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_csvmenu.moc"
