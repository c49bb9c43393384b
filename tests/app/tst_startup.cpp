// Start-up, data folder and shutdown of the main window: what is read,
// where, and what is written when.
#include "apptestsupport.h"
#include "folderlock.h"
#include "decimalfield.h"
#include "tdatapathform.h"
#include "windows.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QRadioButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QHeaderView>
#include <QTreeView>

using namespace apptest;

// Checks when the main window reads and writes its record files, using file images placed in a
// sandbox folder. A test writes the images, builds the windows with start(), shows the form, and
// compares lists, fields, files or logged folder changes with what it expects. Building, first
// show and destruction are separate steps: the first show picks the data folder and loads, and
// destroying a window that has been shown saves. Tests therefore set options before show() and
// reset m_windows before they look at saved files. The sandbox must outlive the windows, because
// saving still needs its folder.
class TestStartup : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls init() before and cleanup() after every test function, and again for each data
    // row, so no row sees the windows or files of another.
    void init();
    void cleanup();

    void loadsRecordFilesIntoLists();
    // A slot whose name ends in _data is not a test itself: Qt Test runs it first to fill the
    // table from which the slot of the same name fetches its rows.
    void storedColumnCountOtherThanList_data();
    void storedColumnCountOtherThanList();
    void rebuildAtStartWritesShortFilesBackWhole();
    void rebuildAtStartLeavesCompleteFilesAlone();
    void listOfATabNotShownIsWholeOnceShown();
    void missingFilesAreCreatedAtShutdownOnly();
    void firstShowRunsOnce();
    void dataFolderRule_data();
    void dataFolderRule();
    void cancelInExitQuestionWritesNothing();
    void okWritesEachRecordFileOnceInOrder();
    void neverShownWritesNothing();
    void quitAfterShowClosesWithoutAsking();
    void destroyedWhileShownWithManyRecords();
    void germanFormat_data();
    void germanFormat();

private:
    // Builds the windows but leaves them hidden; the caller decides when to show the form.
    app::TMainForm &start(const app::StartupOptions &options);
    app::TMainForm &form() const { return m_windows->mainForm(); }
    // Finds a list by its object name. An unknown name gives a null pointer, which the callers use
    // without a check.
    QTreeView *list(const char *name) const { return form().findChild<QTreeView *>(QLatin1String(name)); }
    // Joins without a separator, so it relies on dataFolder() ending in a slash.
    QString inData(const QString &name) const { return m_sandbox->dataFolder() + name; }

    // Declared before m_windows on purpose: members are destroyed in reverse order, so the windows
    // go first even if cleanup() did not run.
    std::unique_ptr<Sandbox> m_sandbox;
    std::unique_ptr<app::Windows> m_windows;
    // The current folder belongs to the whole process. dataFolderRule() changes it, so init()
    // keeps the old one here for cleanup() to restore.
    QString m_oldCurrent;
};

namespace {

// The names of a folder log without the data folder's lock file, which the
// window takes at its start.
QStringList withoutLockFile(QStringList names)
{
    // The list is a copy, and removing entries keeps the order of the rest, so callers can still
    // compare the order of writes.
    names.removeAll(QString::fromLatin1(records::kLockFileName));
    names.removeAll(QString::fromLatin1(records::kHolderFileName));
    return names;
}

// Thirteen fields as single bytes, the way the file holds them: \xFC is ü. The empty eighth field
// checks that a gap does not shift the fields after it. kDomesticRow is the same record as the
// list must show it.
const std::vector<std::string> kDomesticRecord{
    "M\xFCller GmbH", "1234567890", "10020030", "Testbank", "EUR", "12,50", "Rechnung 4711", "",
    "Meier",         "987",        "20030040", "Sparkasse", "05.03.2024"};
const QStringList kDomesticRow{
    u"Müller GmbH"_qs, u"1234567890"_qs, u"10020030"_qs, u"Testbank"_qs, u"EUR"_qs, u"12,50"_qs,
    u"Rechnung 4711"_qs, QString(), u"Meier"_qs, u"987"_qs, u"20030040"_qs, u"Sparkasse"_qs, u"05.03.2024"_qs};

// Sixteen fields. \x80 is the euro sign in Windows-1252 but a control character in Latin-1, so
// comparing with kSepaRow fails if the bytes are decoded as Latin-1.
const std::vector<std::string> kSepaRecord{
    "Gr\xFC\xDF Gott AG", "DE02120300000000202051", "BYLADEM1001", "Versteckte Bank", "EUR", "99,99",
    "Miete \x80", "M\xE4rz", "Sch\xF6n", "44", "10010010", "Postbank", "01.04.2024", "DE", "87", "PBNKDEFFXXX"};
const QStringList kSepaRow{
    u"Grüß Gott AG"_qs, u"DE02120300000000202051"_qs, u"BYLADEM1001"_qs, u"Versteckte Bank"_qs, u"EUR"_qs,
    u"99,99"_qs, u"Miete €"_qs, u"März"_qs, u"Schön"_qs, u"44"_qs, u"10010010"_qs, u"Postbank"_qs,
    u"01.04.2024"_qs, u"DE"_qs, u"87"_qs, u"PBNKDEFFXXX"_qs};

int rowCount(const QTreeView *list)
{
    return list->model()->rowCount();
}

// Asks the model rather than the view, so the text of a column with width 0 can be read as well.
QString cell(const QTreeView *list, int row, int column)
{
    return list->model()->index(row, column).data().toString();
}

// Takes the number of columns from the header, so a missing or surplus column makes the comparison
// with an expected row fail.
QStringList rowTexts(const QTreeView *list, int row)
{
    QStringList texts;
    for (int c = 0; c < list->header()->count(); ++c)
        texts << cell(list, row, c);
    return texts;
}

// Widths by logical column index, hence in the order of the fields even if columns were moved.
QList<int> widthsOf(const QTreeView *list)
{
    QList<int> widths;
    for (int c = 0; c < list->header()->count(); ++c)
        widths << list->columnWidth(c);
    return widths;
}

// The order in which the files must be written at shutdown; tests compare it with the log as a
// sequence, not as a set.
const QStringList kAllFour{kDomesticName, kSepaName, kDebitName, kSepaDebitName};

} // namespace

void TestStartup::init()
{
    // The default locale decides the decimal sign, and the tests expect a point, as in "5.00",
    // unless the German format is chosen.
    QLocale::setDefault(QLocale::c());
    m_oldCurrent = QDir::currentPath();
    m_sandbox = std::make_unique<Sandbox>();
}

void TestStartup::cleanup()
{
    // The order matters: destroying the windows may still write to the data folder, and the
    // process should leave the sandbox folder before the sandbox goes.
    m_windows.reset();
    QDir::setCurrent(m_oldCurrent);
    m_sandbox.reset();
    QLocale::setDefault(QLocale::c());
}

app::TMainForm &TestStartup::start(const app::StartupOptions &options)
{
    // Any windows from an earlier call are destroyed only after the new ones exist. A test that
    // starts twice on the same folder must reset m_windows in between.
    m_windows = app::createWindows(options);
    return m_windows->mainForm();
}

void TestStartup::loadsRecordFilesIntoLists()
{
    DomesticImage domestic;
    domestic.records = {kDomesticRecord, {"Zweiter"}};
    domestic.form1Y = 12.5;
    domestic.form2Y = 110.25;
    domestic.leftMargin = -3.5;
    domestic.topMargin = 5;
    domestic.columnWidths = {120, 60, 40, 50, 30, 55, 90, 50, 80, 50, 45, 50, 70};
    SepaImage sepa;
    sepa.records = {kSepaRecord};
    // The fourth width is 0, so the list hides "Versteckte Bank" from view, while rowTexts() must
    // still find it in the model.
    sepa.columnWidths = {100, 170, 90, 0, 40, 60, 90, 50, 80, 50, 50, 50, 70, 30, 30, 90};
    DebitImage debit;
    debit.records = {{"Zahler Eins"}, {"Zahler Zwei"}, {"Zahler Drei"}};
    m_sandbox->write(inData(kDomesticName), domestic.bytes());
    m_sandbox->write(inData(kSepaName), sepa.bytes());
    m_sandbox->write(inData(kDebitName), debit.bytes());

    start(m_sandbox->optionsWithDataFolder()).show();

    QCOMPARE(form().dataPath(), m_sandbox->dataFolder());
    QTreeView *domesticList = list("ListView1");
    QCOMPARE(rowCount(domesticList), 2);
    QCOMPARE(rowTexts(domesticList, 0), kDomesticRow);
    QCOMPARE(cell(domesticList, 1, 0), u"Zweiter"_qs);
    QCOMPARE(widthsOf(domesticList), QList<int>({120, 60, 40, 50, 30, 55, 90, 50, 80, 50, 45, 50, 70}));

    QTreeView *sepaList = list("ListView2");
    QCOMPARE(rowCount(sepaList), 1);
    QCOMPARE(rowTexts(sepaList, 0), kSepaRow);
    QCOMPARE(widthsOf(sepaList), QList<int>({100, 170, 90, 0, 40, 60, 90, 50, 80, 50, 50, 50, 70, 30, 30, 90}));

    QTreeView *debitList = list("ListView3");
    QCOMPARE(rowCount(debitList), 3);
    QCOMPARE(cell(debitList, 2, 0), u"Zahler Drei"_qs);
    // Loading must not leave a record selected.
    QVERIFY(!debitList->selectionModel()->hasSelection());

    // The values are exact in binary, so they come back from the file without rounding. The
    // negative left margin shows that the field takes values below zero.
    QCOMPARE(form().findChild<ui::DecimalField *>(u"Form1YEd"_qs)->value(), 12.5);
    QCOMPARE(form().findChild<ui::DecimalField *>(u"Form2YEd"_qs)->value(), 110.25);
    QCOMPARE(form().findChild<ui::DecimalField *>(u"LeftMarginED"_qs)->value(), -3.5);
    QCOMPARE(form().findChild<ui::DecimalField *>(u"TopMarginED"_qs)->value(), 5.0);
}

void TestStartup::storedColumnCountOtherThanList_data()
{
    QTest::addColumn<QList<int>>("stored");
    QTest::addColumn<QList<int>>("shown");
    // The list has 13 columns. Five widths come from the file and the other eight, from 50 and 75
    // on, are those of the design.
    QTest::newRow("five stored: the others keep their design width")
        << QList<int>{11, 12, 13, 14, 15} << QList<int>{11, 12, 13, 14, 15, 50, 75, 50, 75, 50, 50, 50, 50};
    // Only the first 13 of the 20 widths have a column; 14 to 20 must neither fail the load nor
    // shift the others.
    QTest::newRow("twenty stored: the surplus is dropped")
        << QList<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20}
        << QList<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13};
}

void TestStartup::storedColumnCountOtherThanList()
{
    QFETCH(QList<int>, stored);
    QFETCH(QList<int>, shown);
    DebitImage debit;
    debit.columnWidths.assign(stored.begin(), stored.end());
    m_sandbox->write(inData(kDebitName), debit.bytes());

    start(m_sandbox->optionsWithDataFolder()).show();
    QCOMPARE(widthsOf(list("ListView3")), shown);
}

// Loading rebuilds each list, and each list writes its file back at once,
// in the full format.
void TestStartup::rebuildAtStartWritesShortFilesBackWhole()
{
    // Ends after the 128 bytes that follow the record, before the column widths. The file is
    // readable up to that point, but shorter than the list would write it.
    const std::string domesticShort =
        testbytes::Bytes().raw(magic()).i32(1).raw(record(kTransferCapacities, kDomesticRecord)).zeros(128).str();
    const std::string sepaShort =
        testbytes::Bytes().raw(magic()).i32(3).zeros(128).raw(widths(std::vector<std::int32_t>(16, 50))).zeros(128).str();
    const std::string debitShort =
        testbytes::Bytes().raw(magic()).i32(1).raw(record(kTransferCapacities, {"Zahler"})).zeros(128).str();
    m_sandbox->write(inData(kDomesticName), domesticShort);
    m_sandbox->write(inData(kSepaName), sepaShort);
    m_sandbox->write(inData(kDebitName), debitShort);

    FolderLog log(m_sandbox->dataFolder());
    QVERIFY(log.ok());
    start(m_sandbox->optionsWithDataFolder()).show();

    // The fourth file is absent from the log because it does not exist yet, and loading does not
    // create missing files.
    QCOMPARE(withoutLockFile(log.writes()), (QStringList{kDomesticName, kSepaName, kDebitName}));
    // A domestic file takes 352 bytes plus 259 for each record, so one record gives 611. The SEPA
    // file has no records and keeps its bare 848.
    QCOMPARE(QFileInfo(inData(kDomesticName)).size(), 352 + 259);
    QCOMPARE(QFileInfo(inData(kSepaName)).size(), 848);
    QCOMPARE(QFileInfo(inData(kDebitName)).size(), 320 + 259);
    QCOMPARE(rowCount(list("ListView1")), 1);
    QCOMPARE(rowCount(list("ListView2")), 0);
    QCOMPARE(rowCount(list("ListView3")), 1);
}

// A file that already holds what the list would write is not touched, at
// the start nor at the end of a run that changed nothing; files a second
// old, whose times the program trusts, as well as new ones.
void TestStartup::rebuildAtStartLeavesCompleteFilesAlone()
{
    DomesticImage domestic;
    domestic.records = {kDomesticRecord};
    SepaImage sepa;
    sepa.records = {kSepaRecord};
    DebitImage debit;
    debit.records = {{"Zahler"}};
    SepaDebitImage sepaDebit;
    sepaDebit.records = {{"Zahler", "DE89370400440532013000"}};
    // Keeps the exact bytes next to each name, so that the end of the loop can compare the files
    // byte for byte.
    const std::pair<QString, std::string> files[] = {{kDomesticName, domestic.bytes()},
                                                     {kSepaName, sepa.bytes()},
                                                     {kDebitName, debit.bytes()},
                                                     {kSepaDebitName, sepaDebit.bytes()}};
    // The first pass opens files just written, the second files more than a second old. Each pass
    // writes them afresh.
    for (const bool old : {false, true}) {
        for (const auto &[name, bytes] : files)
            m_sandbox->write(inData(name), bytes);
        if (old)
            QTest::qSleep(1100);
        // Taken after the wait and before the start, so a rewrite with identical bytes would still
        // show as a changed time.
        QList<QDateTime> times;
        for (const auto &file : files)
            times << QFileInfo(inData(file.first)).lastModified();

        // Opened after the test's own writes, which would otherwise appear as changes.
        FolderLog log(m_sandbox->dataFolder());
        QVERIFY(log.ok());
        start(m_sandbox->optionsWithDataFolder()).show();
        QCOMPARE(withoutLockFile(log.changes()), QStringList());
        // Shows that the files were really read; a window that loaded nothing would also leave
        // them unchanged.
        QCOMPARE(rowCount(list("ListView2")), 1);
        m_windows.reset();
        QCOMPARE(withoutLockFile(log.changes()), QStringList());
        for (qsizetype i = 0; i < times.size(); ++i) {
            QCOMPARE(readAll(inData(files[i].first)), QByteArray::fromStdString(files[i].second));
            QCOMPARE(QFileInfo(inData(files[i].first)).lastModified(), times[i]);
        }
    }
}

// A list on a tab not shown at the start lays out nothing until it is
// shown; then it has its stored widths, its header above its rows, a
// scroll bar over all of them, and scrolls to its last record.
void TestStartup::listOfATabNotShownIsWholeOnceShown()
{
    // 300 rows are more than the list can show at once, so the scroll bar must have a range.
    DebitImage debit;
    for (int i = 0; i < 300; ++i)
        debit.records.push_back({"Zahler " + std::to_string(i)});
    debit.columnWidths = {120, 60, 40, 50, 30, 55, 90, 50, 80, 50, 45, 50, 70};
    m_sandbox->write(inData(kDebitName), debit.bytes());
    start(m_sandbox->optionsWithDataFolder()).show();
    QTreeView *debitList = list("ListView3");
    QVERIFY(!debitList->isVisible());

    auto *tabs = form().findChild<QTabWidget *>(u"PageControl1"_qs);
    // Looks for the tab that contains the list instead of relying on a fixed index.
    for (int tab = 0; tab < tabs->count(); ++tab)
        if (tabs->widget(tab)->isAncestorOf(debitList))
            tabs->setCurrentIndex(tab);
    QVERIFY(debitList->isVisible());
    QCOMPARE(widthsOf(debitList), QList<int>({120, 60, 40, 50, 30, 55, 90, 50, 80, 50, 45, 50, 70}));
    QVERIFY(debitList->header()->height() > 0);
    // QRect::bottom() is the last pixel row inside the header, so a viewport directly below starts
    // one pixel further down and passes.
    QVERIFY(debitList->viewport()->geometry().top() >= debitList->header()->geometry().bottom());
    QVERIFY(debitList->verticalScrollBar()->maximum() > 0);
    // The point just inside the top left corner must hit the first record, so no row is hidden
    // behind the header.
    QCOMPARE(debitList->indexAt(QPoint(2, 2)).row(), 0);
    const QModelIndex last = debitList->model()->index(299, 0);
    debitList->scrollTo(last);
    QVERIFY(debitList->viewport()->rect().contains(debitList->visualRect(last)));

    // A column widened while the list is hidden again: shown, the list
    // scrolls over the new width.
    const int debitTab = tabs->currentIndex();
    // Any other tab will do: the second if the list is on the first, otherwise the first.
    tabs->setCurrentIndex(debitTab == 0 ? 1 : 0);
    QVERIFY(!debitList->isVisible());
    // The other twelve widths add up to 670, so the header becomes 2670 pixels long. With a
    // viewport of 900 the scroll bar's maximum would have to be 1770.
    debitList->header()->resizeSection(0, 2000);
    // Lets postponed layout work run while the list is still hidden, so the case where the list
    // handles the change unseen is covered.
    QCoreApplication::processEvents();
    tabs->setCurrentIndex(debitTab);
    QCoreApplication::processEvents();
    QCOMPARE(debitList->horizontalScrollBar()->maximum(),
             debitList->header()->length() - debitList->viewport()->width());
}

void TestStartup::missingFilesAreCreatedAtShutdownOnly()
{
    // Answers the exit question with OK, without which close() would be refused.
    ScriptedUser user(QMessageBox::Ok);
    start(m_sandbox->optionsWithDataFolder()).show();
    QVERIFY(QDir(m_sandbox->dataFolder()).isEmpty());

    QVERIFY(form().close());
    // Closing only hides the window; the files appear when the window object is destroyed.
    QVERIFY(QDir(m_sandbox->dataFolder()).isEmpty());
    m_windows.reset();
    // With no records the sizes are those of the fixed parts alone: 352, 848 and 320 bytes.
    QCOMPARE(QFileInfo(inData(kDomesticName)).size(), 352);
    QCOMPARE(QFileInfo(inData(kSepaName)).size(), 848);
    QCOMPARE(QFileInfo(inData(kDebitName)).size(), 320);
}

void TestStartup::firstShowRunsOnce()
{
    start(m_sandbox->optionsWithDataFolder()).show();
    QCOMPARE(rowCount(list("ListView1")), 0);
    form().hide();

    // Places a record in the folder after the first show. If the second show loaded again, the
    // list would have one row instead of none.
    DomesticImage domestic;
    domestic.records = {kDomesticRecord};
    m_sandbox->write(inData(kDomesticName), domestic.bytes());
    FolderLog log(m_sandbox->dataFolder());
    form().show();

    QCOMPARE(rowCount(list("ListView1")), 0);
    QCOMPARE(form().dataPath(), m_sandbox->dataFolder());
    QVERIFY(log.changes().isEmpty());

    // The window saves its own list at its end; the file written behind its
    // back is kept beside it, and the window says so.
    ScriptedUser user(QMessageBox::Ok);
    // Read before the reset, which replaces the file. The scripted user must already exist, since
    // the message comes while the window is being destroyed.
    const QByteArray outside = readAll(inData(kDomesticName));
    m_windows.reset();
    QCOMPARE(readAll(inData(kDomesticName) + u".fremd"_qs), outside);
    QCOMPARE(int(user.questions.size()), 1);
}

void TestStartup::dataFolderRule_data()
{
    QTest::addColumn<QString>("choice");
    QTest::addColumn<QString>("typedFolder");
    QTest::addColumn<QStringList>("arguments");
    // The exact data path, slash included: %USER% stands for userFolder() as it is, while the
    // program folder must gain a slash.
    QTest::addColumn<QString>("expected");
    // True in every row that chooses the per-user folder, even where -setpath then leads
    // elsewhere.
    QTest::addColumn<bool>("userFolderMade");

    // %ROOT% is the test's folder, %PROGRAM% the program folder, %USER% the
    // per-user data folder.
    const QString x = u"%ROOT%/x"_qs;
    QTest::newRow("first start: per-user folder") << u"user"_qs << QString() << QStringList() << u"%USER%"_qs << true;
    QTest::newRow("program folder") << u"program"_qs << QString() << QStringList() << u"%PROGRAM%/"_qs << false;
    QTest::newRow("typed folder gets a slash")
        << u"special"_qs << u"%ROOT%/eigene"_qs << QStringList() << u"%ROOT%/eigene/"_qs << false;
    QTest::newRow("typed folder with slash unchanged")
        << u"special"_qs << u"%ROOT%/eigene/"_qs << QStringList() << u"%ROOT%/eigene/"_qs << false;
    // An empty entry stays empty and does not become "/", which would be the root folder.
    QTest::newRow("typed folder empty") << u"special"_qs << QString() << QStringList() << QString() << false;
    QTest::newRow("-setpath overrides, per-user folder still made")
        << u"user"_qs << QString() << QStringList{u"-setpath"_qs, x} << u"%ROOT%/x/"_qs << true;
    QTest::newRow("-setpath with slash overrides program folder")
        << u"program"_qs << QString() << QStringList{u"-setpath"_qs, x + u'/'} << u"%ROOT%/x/"_qs << false;
    // The option is compared with its case, so the choice in the dialog stands.
    QTest::newRow("-SETPATH in capitals ignored")
        << u"user"_qs << QString() << QStringList{u"-SETPATH"_qs, x} << u"%USER%"_qs << true;
    // -setpath counts only when it and one folder are the whole command line; one argument more or
    // less leaves the chosen folder in force.
    QTest::newRow("third argument: ignored")
        << u"program"_qs << QString() << QStringList{u"-setpath"_qs, x, u"y"_qs} << u"%PROGRAM%/"_qs << false;
    QTest::newRow("folder alone: ignored")
        << u"program"_qs << QString() << QStringList{x} << u"%PROGRAM%/"_qs << false;
}

void TestStartup::dataFolderRule()
{
    QFETCH(QString, choice);
    QFETCH(QString, typedFolder);
    QFETCH(QStringList, arguments);
    QFETCH(QString, expected);
    QFETCH(bool, userFolderMade);

    const auto expand = [this](QString s) {
        return s.replace(u"%ROOT%"_qs, m_sandbox->root())
            .replace(u"%PROGRAM%"_qs, m_sandbox->programFolder())
            .replace(u"%USER%"_qs, m_sandbox->userFolder());
    };
    // Changes the list in place, before it is handed to the options.
    for (QString &a : arguments)
        a = expand(a);
    QDir::setCurrent(m_sandbox->root()); // an empty data folder means the current folder

    start(m_sandbox->options(arguments));
    app::TDataPathForm *dialog = m_windows->dialogs().dataPath;
    const QString check = choice == u"user"_qs      ? u"UserFolderCheck"_qs
                          : choice == u"program"_qs ? u"ProgramFolderCheck"_qs
                                                    : u"UseSpecialFolderCheck"_qs;
    // The choices must be made between start() and show(), because the first show settles the data
    // folder.
    dialog->findChild<QRadioButton *>(check)->setChecked(true);
    dialog->findChild<QLineEdit *>(u"DirectoryEdit1"_qs)->setText(expand(typedFolder));

    ScriptedUser user(QMessageBox::Ok);
    form().show();

    QCOMPARE(form().dataPath(), expand(expected));
    // A folder that is taken as typed and does not exist is named at once.
    const bool missing = !form().dataPath().isEmpty() && !QFileInfo(form().dataPath()).isDir();
    // Whether a message is due is worked out from the disk after the show, so a per-user folder
    // the window has just made counts as present. An empty path means the current folder and needs
    // no message.
    QCOMPARE(int(user.questions.size()), missing ? 1 : 0);
    if (missing)
        QVERIFY(user.questions.front().text.contains(form().dataPath()));
    QCOMPARE(QFileInfo::exists(m_sandbox->userFolder()), userFolderMade);
    // The dialog names the per-user folder whichever folder is in use.
    QCOMPARE(dialog->findChild<QLineEdit *>(u"Edit3"_qs)->text(), m_sandbox->userFolder());
}

void TestStartup::cancelInExitQuestionWritesNothing()
{
    DomesticImage domestic;
    domestic.records = {kDomesticRecord};
    m_sandbox->write(inData(kDomesticName), domestic.bytes());
    ScriptedUser user(QMessageBox::Cancel);
    start(m_sandbox->optionsWithDataFolder()).show();
    // Read after the show, so the comparison covers the refused close and not the loading.
    const QByteArray before = readAll(inData(kDomesticName));

    FolderLog log(m_sandbox->dataFolder());
    QVERIFY(!form().close());

    QCOMPARE(user.questions.size(), std::size_t(1));
    const ui::Question &q = user.questions.front();
    QCOMPARE(q.text, u"Hiermit beenden Sie das Programm!"_qs);
    QCOMPARE(q.caption, u"Programm beenden"_qs);
    QCOMPARE(q.icon, QMessageBox::Information);
    QCOMPARE(q.buttons, QMessageBox::Ok | QMessageBox::Cancel);
    QVERIFY(form().isVisible());
    QVERIFY(log.changes().isEmpty());
    QCOMPARE(readAll(inData(kDomesticName)), before);
    // Also shows that the three missing files were not created.
    QCOMPARE(QDir(m_sandbox->dataFolder()).entryList(QDir::Files), QStringList{kDomesticName});
}

void TestStartup::okWritesEachRecordFileOnceInOrder()
{
    DomesticImage domestic;
    domestic.records = {kDomesticRecord};
    m_sandbox->write(inData(kDomesticName), domestic.bytes());
    ScriptedUser user(QMessageBox::Ok);
    start(m_sandbox->optionsWithDataFolder()).show();

    // What the user changed in the window goes into the domestic file.
    form().findChild<ui::DecimalField *>(u"TopMarginED"_qs)->setValue(7.25);
    // Setting a width in the view stands for the user dragging the column edge.
    list("ListView1")->setColumnWidth(0, 133);

    FolderLog log(m_sandbox->dataFolder());
    QVERIFY(form().close());
    QVERIFY(log.writes().isEmpty()); // the files are written when the window goes
    m_windows.reset();
    // The three files that did not exist are written too, each name once and in this order.
    QCOMPARE(withoutLockFile(log.writes()), kAllFour);

    const QByteArray file = readAll(inData(kDomesticName));
    QCOMPARE(file.size(), 352 + 259);
    // Eight bytes before the record, 259 for the record, then 128 and 16 more give offset 411. The
    // column count 13 stands there and the first width at 415. The top margin is the last eight
    // bytes, from 603 to 610.
    const qsizetype widthsAt = 8 + 259 + 128 + 16;
    QCOMPARE(i32At(file, widthsAt), 13);
    QCOMPARE(i32At(file, widthsAt + 4), 133);
    QCOMPARE(f64At(file, file.size() - 8), 7.25);
}

void TestStartup::neverShownWritesNothing()
{
    start(m_sandbox->optionsWithDataFolder());
    // Destroying a window saves only if it was shown; otherwise empty lists, never loaded, would
    // replace the user's files.
    m_windows.reset();
    QVERIFY(QDir(m_sandbox->dataFolder()).isEmpty());
    QVERIFY(QDir(m_sandbox->programFolder()).isEmpty());
    QVERIFY(!QFileInfo::exists(m_sandbox->userFolder()));
}

void TestStartup::quitAfterShowClosesWithoutAsking()
{
    // Would decline the exit question. Had it been asked, the window would still be visible, so
    // both checks below must hold together.
    ScriptedUser user(QMessageBox::Cancel);
    app::StartupOptions options = m_sandbox->optionsWithDataFolder();
    options.quitAfterShow = true;
    start(options).show();
    // Waits with the event loop running, since the window need not be closed yet when show()
    // returns.
    QTRY_VERIFY(!form().isVisible());
    QVERIFY(user.questions.empty());

    FolderLog log(m_sandbox->dataFolder());
    m_windows.reset();
    QCOMPARE(withoutLockFile(log.writes()), kAllFour);
}

// A window destroyed while it is shown hides its lists on the way, and they
// must not read the record arrays then. The array here is larger than any
// block the allocator keeps, so a read after its end fails at once.
void TestStartup::destroyedWhileShownWithManyRecords()
{
    constexpr int count = 120000;
    SepaImage sepa;
    sepa.records.assign(count, kSepaRecord);
    m_sandbox->write(inData(kSepaName), sepa.bytes());
    start(m_sandbox->optionsWithDataFolder()).show();
    QCOMPARE(rowCount(list("ListView2")), count);

    m_windows.reset();
    // 120000 records of 281 bytes and the fixed 848 make 33720848 bytes, so the whole list was
    // saved although the window was never closed.
    QCOMPARE(QFileInfo(inData(kSepaName)).size(), 848 + qint64(count) * 281);
}

void TestStartup::germanFormat_data()
{
    QTest::addColumn<bool>("german");
    QTest::addColumn<QString>("topText");
    QTest::addColumn<QString>("receiptText");
    // Both rows load the same numbers with two decimals; only the decimal sign differs.
    QTest::newRow("system format") << false << u"5.00"_qs << u"110.25"_qs;
    QTest::newRow("German format") << true << u"5,00"_qs << u"110,25"_qs;
}

void TestStartup::germanFormat()
{
    QFETCH(bool, german);
    QFETCH(QString, topText);
    QFETCH(QString, receiptText);
    DomesticImage domestic;
    domestic.topMargin = 5;
    domestic.form2Y = 110.25;
    m_sandbox->write(inData(kDomesticName), domestic.bytes());

    start(m_sandbox->optionsWithDataFolder());
    // Set before the show, because the format is taken over when the window first appears.
    form().findChild<QCheckBox *>(u"GermanFormatCheck"_qs)->setChecked(german);
    form().show();

    auto *top = form().findChild<ui::DecimalField *>(u"TopMarginED"_qs);
    auto *receipt = form().findChild<ui::DecimalField *>(u"Form2YEd"_qs);
    QCOMPARE(top->text(), topText);
    // Text and value are checked apart: a decimal comma must not change the number, as it would if
    // "110,25" were read as 110.
    QCOMPARE(top->value(), 5.0);
    QCOMPARE(receipt->text(), receiptText);
    QCOMPARE(receipt->value(), 110.25);

    // Switching the option during the run changes nothing until the next start.
    form().findChild<QCheckBox *>(u"GermanFormatCheck"_qs)->setChecked(!german);
    QCOMPARE(top->text(), topText);
}

// Supplies main() with a QApplication, which widgets need. The moc file included after it belongs
// here because the Q_OBJECT class is defined in a source file, not a header.
QTEST_MAIN(TestStartup)
#include "tst_startup.moc"
