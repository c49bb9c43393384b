// Files of a folder that others may write: links, pipes and devices under
// a file's name, a folder shared by a group, left-over new files of a
// killed writer, and writers that are ended while they write.
#include "wholefile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cerrno>
#include <csignal>
#include <ctime>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

QByteArray bytesOf(const QString &path) { return QFile::encodeName(path); }

QStringList namesIn(const QTemporaryDir &dir)
{
    return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

mode_t kindOf(const QString &path)
{
    struct stat info {};
    return ::lstat(bytesOf(path).constData(), &info) == 0 ? (info.st_mode & S_IFMT) : 0;
}

// What stands under the name: made in the test's own folder.
enum class Thing { Link, Fifo, NullDevice, Folder };

// Makes `thing` at `path`; false (with the reason in `why`) where this
// machine does not let the test make it (mknod needs CAP_MKNOD).
bool make(Thing thing, const QString &path, const QString &linkTarget, QString *why)
{
    const QByteArray name = bytesOf(path);
    int status = 0;
    switch (thing) {
    case Thing::Link:
        status = ::symlink(bytesOf(linkTarget).constData(), name.constData());
        break;
    case Thing::Fifo:
        status = ::mkfifo(name.constData(), 0666);
        break;
    case Thing::NullDevice: // the system's /dev/null: character device 1,3
        status = ::mknod(name.constData(), S_IFCHR | 0666, makedev(1, 3));
        break;
    case Thing::Folder:
        status = ::mkdir(name.constData(), 0777);
        break;
    }
    if (status != 0)
        *why = QString::fromLocal8Bit(std::strerror(errno));
    return status == 0;
}

struct RegularOnlyCase {
    const char *name;
    Thing thing;
    const char *reason;
};

class RegularOnly : public testing::TestWithParam<RegularOnlyCase> {};

// A file of the program's own folder is read only if it is a regular file:
// a link is not followed (the file it points at stays unread), a pipe does
// not make the reader wait, a device is not read.
TEST_P(RegularOnly, RefusesWhatIsNotARegularFileAndSaysWhat)
{
    const RegularOnlyCase &c = GetParam();
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("fremd.dat"));
    QFile other(target);
    ASSERT_TRUE(other.open(QIODevice::WriteOnly));
    other.write("Datensätze eines anderen");
    other.close();
    const QString path = dir.filePath(QStringLiteral("personen22neu.dat"));
    QString why;
    if (!make(c.thing, path, target, &why))
        GTEST_SKIP() << "cannot make it here: " << why.toStdString();

    const files::WholeFile in = files::readWholeFile(path, 1 << 20, {}, files::Accept::RegularOnly);
    EXPECT_EQ(in.status, files::WholeFile::Status::Unreadable);
    EXPECT_EQ(in.reason, QString::fromUtf8(c.reason));
    EXPECT_TRUE(in.bytes.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    ForeignNames, RegularOnly,
    testing::Values(
        RegularOnlyCase{"link", Thing::Link,
                        "ein Verweis (symbolischer Link) auf eine andere Stelle; ihm wird nicht gefolgt"},
        RegularOnlyCase{"fifo", Thing::Fifo, "eine benannte Pipe (FIFO), keine gewöhnliche Datei"},
        RegularOnlyCase{"device", Thing::NullDevice, "eine Gerätedatei, keine gewöhnliche Datei"},
        RegularOnlyCase{"folder", Thing::Folder, "Unter diesem Namen gibt es einen Ordner"}),
    [](const auto &info) { return std::string(info.param.name); });

// A target that is a device or a pipe is written as it is and never
// replaced by a regular file (run as root, the atomic write used to put a
// plain file in place of a device).
TEST(WriteFileAtomically, DeviceOrPipeIsWrittenAndStaysWhatItIs)
{
    QTemporaryDir dir;
    QString why;
    const QString device = dir.filePath(QStringLiteral("null"));
    if (!make(Thing::NullDevice, device, {}, &why))
        GTEST_SKIP() << "mknod: " << why.toStdString();
    QString error;
    EXPECT_TRUE(files::writeFileAtomically(device, QByteArray(100000, 'x'), &error)) << error.toStdString();
    EXPECT_EQ(kindOf(device), mode_t(S_IFCHR));

    // /dev/full: every write fails as on a full disk.
    const QString full = dir.filePath(QStringLiteral("full"));
    ASSERT_EQ(::mknod(bytesOf(full).constData(), S_IFCHR | 0666, makedev(1, 7)), 0);
    EXPECT_FALSE(files::writeFileAtomically(full, QByteArray("abc"), &error));
    EXPECT_EQ(error, QStringLiteral("Kein Platz mehr auf dem Datenträger"));
    EXPECT_EQ(kindOf(full), mode_t(S_IFCHR));

    // A pipe nobody reads: refused at once, no waiting.
    const QString fifo = dir.filePath(QStringLiteral("pipe"));
    ASSERT_TRUE(make(Thing::Fifo, fifo, {}, &why));
    EXPECT_FALSE(files::writeFileAtomically(fifo, QByteArray("abc"), &error));
    EXPECT_EQ(error, QStringLiteral("Niemand liest gerade aus dieser Pipe oder dem Gerät"));
    // With a reader, the bytes arrive through the pipe.
    const int reader = ::open(bytesOf(fifo).constData(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    EXPECT_TRUE(files::writeFileAtomically(fifo, QByteArray("Zeile\n"), &error)) << error.toStdString();
    char got[16] = {};
    EXPECT_EQ(::read(reader, got, sizeof got), 6);
    EXPECT_STREQ(got, "Zeile\n");
    ::close(reader);
    EXPECT_EQ(kindOf(fifo), mode_t(S_IFIFO));
    EXPECT_EQ(namesIn(dir), (QStringList{QStringLiteral("full"), QStringLiteral("null"), QStringLiteral("pipe")}))
        << "no new file left beside them";
}

// A colleague's save keeps the file's group and permissions; a new file in
// a folder its group may write is group-writable whatever the umask.
TEST(WriteFileAtomically, KeepsGroupAndPermissionsAndSharesNewFilesWithTheGroup)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "giving a file another group needs root";
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("personen21neu.dat"));
    QString error;
    ASSERT_TRUE(files::writeFileAtomically(path, QByteArray("alt"), &error));
    constexpr gid_t kOffice = 54321;
    ASSERT_EQ(::chown(bytesOf(path).constData(), uid_t(-1), kOffice), 0);
    ASSERT_EQ(::chmod(bytesOf(path).constData(), 02660), 0);
    ASSERT_TRUE(files::writeFileAtomically(path, QByteArray("neu"), &error));
    struct stat info {};
    ASSERT_EQ(::stat(bytesOf(path).constData(), &info), 0);
    EXPECT_EQ(info.st_gid, kOffice);
    EXPECT_EQ(info.st_mode & 07777, mode_t(02660));

    ASSERT_EQ(::chmod(bytesOf(dir.path()).constData(), 02775), 0);
    const mode_t old = ::umask(022);
    const QString fresh = dir.filePath(QStringLiteral("personen23neu.dat"));
    const bool written = files::writeFileAtomically(fresh, QByteArray("x"), &error);
    ::umask(old);
    ASSERT_TRUE(written) << error.toStdString();
    ASSERT_EQ(::stat(bytesOf(fresh).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, mode_t(0664)) << "readable and writable by the group";
}

// The new files a killed writer left behind are removed at its next save
// there, once they are a day old; nothing else of the folder is touched.
TEST(WriteFileAtomically, RemovesItsOwnLeftOverNewFilesOlderThanADay)
{
    QTemporaryDir dir;
    const auto put = [&](const char *name, time_t age) {
        const QString path = dir.filePath(QString::fromLatin1(name));
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("reste");
        f.close();
        const timespec times[2] = {{::time(nullptr) - age, 0}, {::time(nullptr) - age, 0}};
        EXPECT_EQ(::utimensat(AT_FDCWD, bytesOf(path).constData(), times, 0), 0);
    };
    constexpr time_t kDay = 24 * 60 * 60;
    put(".personen22neu.dat.Ab3dEf", 2 * kDay);  // left by a killed writer
    put(".personen22neu.dat.Gh5jKl", kDay / 2);  // maybe still being written
    put(".personen21neu.dat.Mn7pQr", 2 * kDay);  // another file's
    put(".personen22neu.dat.zu-lang", 2 * kDay); // not a name the writer makes
    put("personen22neu.dat.fremd", 2 * kDay);
    QString error;
    ASSERT_TRUE(files::writeFileAtomically(dir.filePath(QStringLiteral("personen22neu.dat")), "neu", &error));
    EXPECT_EQ(namesIn(dir), (QStringList{QStringLiteral(".personen21neu.dat.Mn7pQr"),
                                         QStringLiteral(".personen22neu.dat.Gh5jKl"),
                                         QStringLiteral(".personen22neu.dat.zu-lang"),
                                         QStringLiteral("personen22neu.dat"),
                                         QStringLiteral("personen22neu.dat.fremd")}));
}

struct EndingCase {
    const char *name;
    int signal; // 0: a file-size limit instead
};

class WriterEnded : public testing::TestWithParam<EndingCase> {};

// A writer ended while it writes (kill, Ctrl+C, a closed terminal) removes
// its new file; a file-size limit makes the write fail instead of ending
// the program. Either way the file is there afterwards, old or new, whole.
TEST_P(WriterEnded, LeavesTheFileWholeAndNoNewFileBehind)
{
    const EndingCase &c = GetParam();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("personen22neu.dat"));
    const QByteArray old(2 << 20, 'a');
    const QByteArray fresh(8 << 20, 'b');
    QString error;
    ASSERT_TRUE(files::writeFileAtomically(path, old, &error));
    for (int round = 0; round < 5; ++round) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            if (c.signal == 0) {
                rlimit small{};
                small.rlim_cur = small.rlim_max = 4 << 20;
                ::setrlimit(RLIMIT_FSIZE, &small);
            }
            QString reason;
            for (;;) {
                if (!files::writeFileAtomically(path, fresh, &reason))
                    ::_exit(reason == QStringLiteral("Die Datei wird für den Datenträger zu groß") ? 3 : 4);
                if (c.signal == 0)
                    ::_exit(5);
            }
        }
        int status = 0;
        if (c.signal != 0) {
            ::usleep(useconds_t(2000 + round * 3000));
            ::kill(child, c.signal);
        }
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        if (c.signal != 0) {
            EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == c.signal) << "round " << round;
        } else {
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 3) << "round " << round << " status " << status;
        }
        EXPECT_EQ(namesIn(dir), QStringList{QStringLiteral("personen22neu.dat")}) << "round " << round;
        QFile in(path);
        ASSERT_TRUE(in.open(QIODevice::ReadOnly));
        const QByteArray now = in.readAll();
        EXPECT_TRUE(now == old || now == fresh) << "round " << round << ": " << now.size() << " bytes";
    }
}

INSTANTIATE_TEST_SUITE_P(Signals, WriterEnded,
                         testing::Values(EndingCase{"sigterm", SIGTERM}, EndingCase{"sigint", SIGINT},
                                         EndingCase{"sighup", SIGHUP}, EndingCase{"fileSizeLimit", 0}),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
