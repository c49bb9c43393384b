// One data folder reached through two mounts (bindfs), as two computers
// reach a folder on a file server whose share carries no locks between
// them: two imports at once never lose a reported record, and a program
// holding the folder through one mount keeps talonix-cli on the other out.
// Skipped, saying why, where FUSE or bindfs is missing.
#include "clisandbox.h"
#include "folderlock.h"
#include "recordfiles.h"

#include <QStandardPaths>
#include <QTest>
#include <QThread>

using testcli::Sandbox;

class TestCliShared : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void twoImportsAtOnceLoseNoReportedRecord();
    void holderOnOneMountKeepsTheOtherOut();

private:
    bool mount(const QString &mountPoint);
    QString mounted(int which) const { return m_sandbox->path(QStringLiteral("rechner%1/").arg(which)); }
    QString shared() const { return m_sandbox->path(QStringLiteral("server/")); }
    testcli::Result import(const QString &folder, const QString &csv) const;

    std::unique_ptr<Sandbox> m_sandbox;
    QStringList m_mounts;
};

namespace {

QByteArray sepaCsv(const QByteArray &prefix, int count)
{
    QByteArray bytes;
    for (int i = 0; i < count; ++i)
        bytes += prefix + QByteArray::number(i) + ";DE87123456781234567890;X\r\n";
    return bytes;
}

// Records in the SEPA file, by its size (848 bytes besides the records).
qint64 sepaRecords(const QString &file)
{
    const qint64 size = QFileInfo(file).size();
    return size < 848 ? 0 : (size - 848) / 281;
}

} // namespace

void TestCliShared::init()
{
    if (QStandardPaths::findExecutable(QStringLiteral("bindfs")).isEmpty())
        QSKIP("bindfs is not installed (scripts/deps.sh installs it): no second mount of a folder here");
    if (!QFileInfo::exists(QStringLiteral("/dev/fuse")))
        QSKIP("/dev/fuse is missing: no FUSE mounts here");
    m_sandbox = std::make_unique<Sandbox>();
    QVERIFY(m_sandbox->isValid());
    QVERIFY(QDir().mkpath(shared()));
    if (!mount(mounted(1)) || !mount(mounted(2)))
        QSKIP("bindfs could not mount the folder here (no permission for FUSE mounts)");
}

void TestCliShared::cleanup()
{
    for (const QString &point : std::as_const(m_mounts))
        QProcess::execute(QStringLiteral("fusermount3"), {QStringLiteral("-u"), point});
    m_mounts.clear();
    m_sandbox.reset();
}

bool TestCliShared::mount(const QString &mountPoint)
{
    if (!QDir().mkpath(mountPoint))
        return false;
    if (QProcess::execute(QStringLiteral("bindfs"), {shared(), mountPoint}) != 0)
        return false;
    m_mounts << mountPoint;
    return true;
}

testcli::Result TestCliShared::import(const QString &folder, const QString &csv) const
{
    testcli::Folders folders = m_sandbox->folders();
    folders.data = folder;
    return testcli::run(folders, {QStringLiteral("csv-import"), QStringLiteral("sepa"), csv});
}

// Rounds of two imports through the two mounts, the second started at
// once or a little later: every import either reports its records, which
// are then all in the file, or is refused saying who holds the folder.
void TestCliShared::twoImportsAtOnceLoseNoReportedRecord()
{
    constexpr int kEach = 5000;
    const QString csvA = m_sandbox->path(QStringLiteral("a.csv"));
    const QString csvB = m_sandbox->path(QStringLiteral("b.csv"));
    QVERIFY(testcli::writeFile(csvA, sepaCsv("Anna ", kEach)));
    QVERIFY(testcli::writeFile(csvB, sepaCsv("Bernd ", kEach)));
    const QByteArray reported = QByteArray::number(kEach) + " Datensätze angefügt.";
    qint64 expected = 0;
    for (const int delayMs : {0, 0, 20, 200}) {
        testcli::Result a, b;
        QThread *first = QThread::create([&] { a = import(mounted(1), csvA); });
        first->start();
        QThread::msleep(delayMs);
        b = import(mounted(2), csvB);
        first->wait();
        delete first;
        for (const testcli::Result *r : {&a, &b}) {
            if (r->status == 0) {
                QVERIFY2(r->out.contains(reported), r->out.constData());
                expected += kEach;
            } else {
                QCOMPARE(r->status, 1);
                QVERIFY2(r->err.contains("wird gerade von"), r->err.constData());
            }
        }
        QCOMPARE(sepaRecords(shared() + QLatin1String(records::kSepaFileName)), expected);
    }
    QVERIFY(expected > 0);
}

// A program (the window's lock) holds the folder through the first mount,
// where the locks of the second mount do not reach: talonix-cli on the
// second is refused naming it. A clean-up tool removing the lock file
// meanwhile changes nothing.
void TestCliShared::holderOnOneMountKeepsTheOtherOut()
{
    const QString csv = m_sandbox->path(QStringLiteral("a.csv"));
    QVERIFY(testcli::writeFile(csv, sepaCsv("Anna ", 3)));
    records::DataFolderLock window(mounted(1), QStringLiteral("Talonix-Pro"));
    QCOMPARE(window.tryLock(), records::DataFolderLock::State::Held);
    QVERIFY(QFile::remove(shared() + QLatin1String(records::kLockFileName)));

    const testcli::Result refused = import(mounted(2), csv);
    QCOMPARE(refused.status, 1);
    QVERIFY2(refused.err.contains("wird gerade von Talonix-Pro (Prozess "), refused.err.constData());
    QCOMPARE(sepaRecords(shared() + QLatin1String(records::kSepaFileName)), 0);
    QVERIFY2(window.verify(), "the holder takes a new lock file");

    window.unlock();
    const testcli::Result imported = import(mounted(2), csv);
    QCOMPARE(imported.status, 0);
    QCOMPARE(sepaRecords(shared() + QLatin1String(records::kSepaFileName)), 3);
}

QTEST_GUILESS_MAIN(TestCliShared)
#include "tst_clishared.moc"
