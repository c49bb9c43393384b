// What a run writes when little or nothing changed: a start and a confirmed
// exit that change nothing leave every file in the data folder, the
// settings folder and the program folder as it was, and the settings files
// are written once each at most, however many windows keep values in them.
#include "apptestsupport.h"
#include "tdatapathform.h"
#include "tumbenennenform.h"
#include "windows.h"

#include <QCheckBox>
#include <QDateTime>
#include <QDirIterator>
#include <QFileInfo>
#include <QLineEdit>
#include <QMap>
#include <QTreeView>

using namespace apptest;

class TestQuietRun : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void unchangedRunLeavesEveryFile_data();
    void unchangedRunLeavesEveryFile();
    void settingsFilesWrittenOnceEach();

private:
    void start(const app::StartupOptions &options);
    void finish();

    std::unique_ptr<Sandbox> m_sandbox;
    std::unique_ptr<ScriptedUser> m_user;
    std::unique_ptr<app::Windows> m_windows;
};

namespace {

struct FileState {
    QDateTime modified;
    QByteArray bytes;
    bool operator==(const FileState &) const = default;
};

// Every file under `root` by its path below it.
QMap<QString, FileState> filesUnder(const QString &root)
{
    QMap<QString, FileState> files;
    QDirIterator it(root, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        files.insert(QDir(root).relativeFilePath(path),
                     FileState{QFileInfo(path).lastModified().toUTC(), readAll(path)});
    }
    return files;
}

// Gives every file under `root` the same old modification time, so that a
// file written again within the same second still shows.
void ageFilesUnder(const QString &root)
{
    const QDateTime old = QDateTime::fromSecsSinceEpoch(1000000000, Qt::UTC);
    QDirIterator it(root, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile file(it.next());
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(file.setFileTime(old, QFileDevice::FileModificationTime));
    }
}

const std::vector<std::string> kRecord{"M\xFCller GmbH", "1234567890", "10020030", "Testbank", "EUR",
                                       "12,50",          "Rechnung",   "",         "Meier",    "987",
                                       "20030040",       "Sparkasse",  "05.03.2024"};

} // namespace

void TestQuietRun::init()
{
    QLocale::setDefault(QLocale::c());
    m_sandbox = std::make_unique<Sandbox>();
    m_user = std::make_unique<ScriptedUser>(QMessageBox::Ok);
}

void TestQuietRun::cleanup()
{
    m_windows.reset();
    m_user.reset();
    m_sandbox.reset();
    QLocale::setDefault(QLocale::c());
}

void TestQuietRun::start(const app::StartupOptions &options)
{
    m_windows = app::createWindows(options);
    m_windows->mainForm().show();
}

void TestQuietRun::finish()
{
    m_user->answer(QMessageBox::Ok);
    m_windows->mainForm().close();
    m_windows.reset();
    QLocale::setDefault(QLocale::c());
}

void TestQuietRun::unchangedRunLeavesEveryFile_data()
{
    QTest::addColumn<QString>("folder"); // where the record files are
    QTest::addColumn<bool>("setPath");
    QTest::addColumn<QByteArray>("dataPathChoice");

    QTest::newRow("setpath") << u"daten"_qs << true << QByteArray();
    QTest::newRow("userFolder") << u"home/.local/share/Kestrova/TalonixPro 3"_qs << false << QByteArray();
    QTest::newRow("programFolder") << u"program"_qs << false
                                   << QByteArray("[TDataPathForm]\nProgramFolderCheck_Checked=True\n"
                                                 "UserFolderCheck_Checked=False\n");
}

void TestQuietRun::unchangedRunLeavesEveryFile()
{
    QFETCH(QString, folder);
    QFETCH(bool, setPath);
    QFETCH(QByteArray, dataPathChoice);

    const QString data = m_sandbox->path(folder) + u'/';
    QDir().mkpath(data);
    DomesticImage domestic;
    domestic.records = {kRecord};
    domestic.leftMargin = 2.5;
    SepaImage sepa;
    sepa.records = {{"Empf\xE4nger", "DE02120300000000202051", "BYLADEM1001"}};
    DebitImage debit;
    debit.records = {kRecord};
    m_sandbox->write(data + kDomesticName, domestic.bytes());
    m_sandbox->write(data + kSepaName, sepa.bytes());
    m_sandbox->write(data + kDebitName, debit.bytes());
    m_sandbox->write(m_sandbox->programFolder() + u"/ueberweisung.fty"_qs, "Vorlage");
    if (!dataPathChoice.isEmpty()) {
        QDir().mkpath(m_sandbox->configHome() + u"/talonix"_qs);
        m_sandbox->write(m_sandbox->configHome() + u"/talonix/talonix.INI"_qs, dataPathChoice.toStdString());
    }
    const app::StartupOptions options = setPath ? m_sandbox->optionsWithDataFolder() : m_sandbox->options();

    // The first run stores the settings, the places of two dialogs and the
    // printer choice.
    const auto openAndCloseDialogs = [this] {
        for (QWidget *dialog : {static_cast<QWidget *>(m_windows->dialogs().dataPath),
                                static_cast<QWidget *>(m_windows->dialogs().umbenennen)}) {
            dialog->show();
            dialog->close();
        }
    };
    start(options);
    openAndCloseDialogs();
    finish();
    QVERIFY(QFile::exists(m_sandbox->configHome() + u"/talonix/talonix.conf"_qs));
    QVERIFY(QFile::exists(m_sandbox->configHome() + u"/talonix/talonix.INI"_qs));

    ageFilesUnder(m_sandbox->root());
    const QMap<QString, FileState> before = filesUnder(m_sandbox->root());
    QVERIFY(before.contains(folder + u'/' + kSepaName));

    // A run that changes nothing; two dialogs are opened and closed as they were.
    start(options);
    QCOMPARE(m_windows->mainForm().findChild<QTreeView *>(u"ListView1"_qs)->model()->rowCount(), 1);
    openAndCloseDialogs();
    finish();

    const QMap<QString, FileState> after = filesUnder(m_sandbox->root());
    QCOMPARE(after.keys(), before.keys());
    for (auto it = before.begin(); it != before.end(); ++it) {
        // The data folder's lock file names the program that holds the folder
        // and since when, so every start writes it anew (it is never synced and
        // holds no user data); it must still be there, and nothing else may change.
        if (it.key().endsWith(u"/.talonix.lock"_qs))
            continue;
        QVERIFY2(after.value(it.key()).modified == it->modified, qPrintable(it.key()));
        QCOMPARE(QString::fromUtf8(after.value(it.key()).bytes), QString::fromUtf8(it->bytes));
    }
}

void TestQuietRun::settingsFilesWrittenOnceEach()
{
    const QString config = m_sandbox->configHome() + u"/talonix"_qs;
    QDir().mkpath(config);
    FolderLog log(config);
    QVERIFY(log.ok());

    // First run: the main window and three dialogs store their defaults.
    start(m_sandbox->optionsWithDataFolder());
    finish();
    QCOMPARE(log.writes(), (QStringList{u"talonix.conf"_qs, u"talonix.INI"_qs}));

    // Two windows that keep their values in talonix.conf change one each.
    start(m_sandbox->optionsWithDataFolder());
    m_windows->mainForm().findChild<QCheckBox *>(u"GrenzeCheck"_qs)->setChecked(false);
    m_windows->dialogs().umbenennen->findChild<QLineEdit *>(u"Edit2"_qs)->setText(u"Hausbank"_qs);
    finish();
    QCOMPARE(log.writes(), QStringList{u"talonix.conf"_qs});
    const QString conf = QString::fromUtf8(readAll(config + u"/talonix.conf"_qs));
    QVERIFY(conf.contains(u"\nGrenzeCheck_Checked=False\n"_qs));
    QVERIFY(conf.contains(u"\nEdit2_Text=Hausbank\n"_qs));

    // Nothing changed: nothing written.
    start(m_sandbox->optionsWithDataFolder());
    finish();
    QCOMPARE(log.writes(), QStringList());
}

QTEST_MAIN(TestQuietRun)
#include "tst_quietrun.moc"
