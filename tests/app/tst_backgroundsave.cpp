// A column sort of a large list: the sorted list is shown at once and its
// file is written in the background. The old file stays whole until the new
// one takes its place; a later save, the window's end and a failure all
// come out as with a save made at once.
#include "listtestsupport.h"

#include <QAction>
#include <QDir>

using namespace apptest;
using namespace listtest;

namespace {

// Over a megabyte of SEPA records: a sort writes them in the background.
constexpr int kRecords = 4000;

std::vector<std::string> names()
{
    std::vector<std::string> texts;
    for (int i = 0; i < kRecords; ++i)
        texts.push_back("Name " + std::to_string(10000 + (i * 7919) % kRecords));
    return texts;
}

QStringList sortedNames(bool descending)
{
    QStringList texts;
    for (const std::string &name : names())
        texts << QString::fromStdString(name);
    std::sort(texts.begin(), texts.end());
    if (descending)
        std::reverse(texts.begin(), texts.end());
    return texts;
}

} // namespace

class TestBackgroundSave : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void sortIsSavedWithoutWaiting_data();
    void sortIsSavedWithoutWaiting();
    void undoAndRedoOfTheSortAreSaved();
    void endWaitsForThePendingSave();
    void failedSaveIsShownAndMadeLater();

private:
    void start();
    QString file() const { return m_sandbox->dataFolder() + controls(Kind::Sepa).fileName; }
    void clickName() { listtest::clickColumn(m_program->list(Kind::Sepa), 0); }

    std::unique_ptr<Sandbox> m_sandbox;
    std::unique_ptr<Program> m_program;
};

void TestBackgroundSave::init()
{
    QLocale::setDefault(QLocale::c());
    m_sandbox = std::make_unique<Sandbox>();
}

void TestBackgroundSave::cleanup()
{
    m_program.reset();
    m_sandbox.reset();
    QLocale::setDefault(QLocale::c());
}

void TestBackgroundSave::start()
{
    writeRecordFile(*m_sandbox, Kind::Sepa, recordsWith(0, names()));
    m_program = std::make_unique<Program>(*m_sandbox);
    m_program->showTab(Kind::Sepa);
}

void TestBackgroundSave::sortIsSavedWithoutWaiting_data()
{
    QTest::addColumn<int>("clicks");
    QTest::addColumn<bool>("settle"); // the test waits; else the window does it by itself
    // The first click on the name column after the start sorts descending.
    QTest::newRow("one click, settled by the window") << 1 << false;
    QTest::newRow("second click while the first is written") << 2 << false;
    QTest::newRow("three clicks, waited for") << 3 << true;
}

void TestBackgroundSave::sortIsSavedWithoutWaiting()
{
    QFETCH(int, clicks);
    QFETCH(bool, settle);
    ScriptedUser user(QMessageBox::Ok);
    start();
    const QStringList entries = folderEntries(m_sandbox->dataFolder());

    for (int i = 0; i < clicks; ++i)
        clickName();
    const QStringList sorted = sortedNames(clicks % 2 == 1);
    QCOMPARE(listColumn(m_program->list(Kind::Sepa), 0), sorted);

    if (settle)
        m_program->form().settleSaves();
    QTRY_COMPARE(fileColumn(*m_sandbox, Kind::Sepa, 0), sorted);
    QCOMPARE(folderEntries(m_sandbox->dataFolder()), entries); // no temporary file left
    QVERIFY(user.questions.empty());
    QVERIFY(!m_program->form().hasUnsavedRecords());
}

// Rückgängig and Wiederholen of the sort change the order alone, and are
// saved as the sort is: the file follows the list each time.
void TestBackgroundSave::undoAndRedoOfTheSortAreSaved()
{
    ScriptedUser user(QMessageBox::Ok);
    start();
    QStringList original;
    for (const std::string &name : names())
        original << QString::fromStdString(name);
    clickName();
    m_program->form().settleSaves();

    m_program->control<QAction>("Rueckgaengig1")->trigger();
    QCOMPARE(listColumn(m_program->list(Kind::Sepa), 0), original);
    m_program->form().settleSaves();
    QCOMPARE(fileColumn(*m_sandbox, Kind::Sepa, 0), original);

    m_program->control<QAction>("Wiederholen1")->trigger();
    QCOMPARE(listColumn(m_program->list(Kind::Sepa), 0), sortedNames(true));
    m_program->form().settleSaves();
    QCOMPARE(fileColumn(*m_sandbox, Kind::Sepa, 0), sortedNames(true));
    QVERIFY(user.questions.empty());
}

// Closed right after the click: the end waits and the file holds the sort.
void TestBackgroundSave::endWaitsForThePendingSave()
{
    start();
    clickName();
    m_program.reset();
    QCOMPARE(fileColumn(*m_sandbox, Kind::Sepa, 0), sortedNames(true));
}

// The disk full while the thread writes: the error box comes from the
// window, the old file stays as it was, and the next save writes the list.
void TestBackgroundSave::failedSaveIsShownAndMadeLater()
{
    ScriptedUser user(QMessageBox::Ok);
    start();
    const QByteArray before = readAll(file());
    const QStringList entries = folderEntries(m_sandbox->dataFolder());
    {
        FileSizeLimit limit(65536);
        QVERIFY(limit.ok());
        clickName();
        m_program->form().settleSaves();
    }
    QCOMPARE(readAll(file()), before);
    QCOMPARE(folderEntries(m_sandbox->dataFolder()), entries);
    QCOMPARE(user.questions.size(), std::size_t(1));
    QCOMPARE(user.questions[0].icon, QMessageBox::Critical);
    QVERIFY2(user.questions[0].text.startsWith(u"Die Datensätze konnten nicht in den Datenordner"_qs),
             qPrintable(user.questions[0].text));
    QVERIFY(m_program->form().hasUnsavedRecords());

    clickName();
    m_program->form().settleSaves();
    QCOMPARE(fileColumn(*m_sandbox, Kind::Sepa, 0), sortedNames(false));
    QVERIFY(!m_program->form().hasUnsavedRecords());
}

QTEST_MAIN(TestBackgroundSave)
#include "tst_backgroundsave.moc"
