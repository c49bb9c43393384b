// The data folder lock: one holder at a time, the others learn who holds
// it; a holder that is killed leaves nothing behind that blocks the next.
#include "folderlock.h"

#include <QCoreApplication>
#include <QDir>
#include <QSysInfo>
#include <QTemporaryDir>
#include <csignal>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>
#include <QFileInfo>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <grp.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

using records::DataFolderLock;
using State = DataFolderLock::State;

namespace {

// The closing slash is required, because the lock file's name is appended directly to this path.
QString folderOf(const QTemporaryDir &dir) { return dir.path() + QLatin1Char('/'); }

} // namespace

TEST(DataFolderLock, SecondHolderIsRefusedAndLearnsWhoHoldsTheFolder)
{
    QTemporaryDir dir;
    // Both locks live in the same process and still exclude each other, so the lock belongs to the
    // object and not to the process.
    DataFolderLock first(folderOf(dir), QStringLiteral("Fenster eins"));
    DataFolderLock second(folderOf(dir), QStringLiteral("Fenster zwei"));
    ASSERT_EQ(first.tryLock(), State::Held);
    EXPECT_EQ(first.tryLock(), State::Held) << "held stays held";

    EXPECT_EQ(second.tryLock(), State::HeldElsewhere);
    EXPECT_EQ(second.holder().program, QStringLiteral("Fenster eins"));
    // The holder is this very process, so its own pid and host name are what the refused lock must
    // report.
    EXPECT_EQ(second.holder().pid, QCoreApplication::applicationPid());
    EXPECT_EQ(second.holder().host, QSysInfo::machineHostName());
    // The difference may have either sign and is allowed a minute, so a slow run or a time stored
    // in whole seconds does not fail the test.
    EXPECT_LE(std::abs(second.holder().since.secsTo(QDateTime::currentDateTime())), 60);

    // The roles are now swapped: the refused tryLock of the first lock must also fetch the new
    // holder's name.
    first.unlock();
    EXPECT_EQ(second.tryLock(), State::Held);
    EXPECT_EQ(first.tryLock(), State::HeldElsewhere);
    EXPECT_EQ(first.holder().program, QStringLiteral("Fenster zwei"));
}

TEST(DataFolderLock, WaitingEndsWhenTheHolderLetsGo)
{
    QTemporaryDir dir;
    DataFolderLock holder(folderOf(dir), QStringLiteral("a"));
    DataFolderLock waiting(folderOf(dir), QStringLiteral("b"));
    ASSERT_EQ(holder.tryLock(), State::Held);
    // Nobody can let go during this call, as both locks are used by the same thread, so it has to
    // run out its 300 ms and report the holder.
    EXPECT_EQ(waiting.lockWithin(std::chrono::milliseconds(300)), State::HeldElsewhere);
    holder.unlock();
    EXPECT_EQ(waiting.lockWithin(std::chrono::milliseconds(300)), State::Held);
}

// A process that takes the lock and is killed: its lock file stays in the
// folder, naming it, and the next program takes the folder at once.
TEST(DataFolderLock, LockOfAKilledProcessDoesNotBlockTheNextStart)
{
    QTemporaryDir dir;
    // Worked out before the fork, so that the child needs no Qt call to get the path as bytes.
    const QByteArray lockFile = QFile::encodeName(folderOf(dir) + QLatin1String(records::kLockFileName));
    // The child writes one byte into this pipe once it holds the lock, so the parent knows when to
    // go on without sleeping.
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Only system calls here: the child of a Qt process.
        const int fd = ::open(lockFile.constData(), O_RDWR | O_CREAT, 0666);
        // The same kind of lock as DataFolderLock respects: flock on the open lock file, refused
        // at once instead of waiting.
        if (fd < 0 || ::flock(fd, LOCK_EX | LOCK_NB) != 0)
            ::_exit(1);
        // The first line is what holder().program returns below. The length passed to write leaves
        // out the terminating null byte.
        const char text[] = "abgestuerzt\n1\nanderswo\n2026-12-16T10:00:00Z\n";
        (void)!::write(fd, text, sizeof text - 1);
        (void)!::write(ready[1], "x", 1);
        // The child must stay alive, since its exit would close the descriptor and release the
        // lock; pause can return after a signal, hence the loop.
        for (;;)
            ::pause();
    }
    char c = 0;
    // Blocks until the child has taken the lock and written its text, so the refusal below does
    // not depend on timing.
    ASSERT_EQ(::read(ready[0], &c, 1), 1);
    ::close(ready[0]);
    ::close(ready[1]);

    DataFolderLock next(folderOf(dir), QStringLiteral("Neustart"));
    EXPECT_EQ(next.tryLock(), State::HeldElsewhere) << "while the process lives";
    EXPECT_EQ(next.holder().program, QStringLiteral("abgestuerzt"));

    ::kill(child, SIGKILL);
    // kill merely sends the signal. Waiting for the child makes sure that it has ended and its
    // lock is released before tryLock runs again.
    int status = 0;
    ::waitpid(child, &status, 0);
    // The file alone therefore does not mean that the folder is taken; the lock on it does.
    EXPECT_TRUE(QFile::exists(QFile::decodeName(lockFile))) << "the killed process left its lock file";
    EXPECT_EQ(next.tryLock(), State::Held);
    // Taking the lock replaces the text the dead process left, so readers of the file see the new
    // holder.
    EXPECT_EQ(records::readLockHolder(folderOf(dir)).program, QStringLiteral("Neustart"));
}

TEST(DataFolderLock, FolderThatDoesNotExistIsUnavailableAndNotCreated)
{
    QTemporaryDir dir;
    const QString missing = folderOf(dir) + QStringLiteral("fehlt/");
    DataFolderLock lock(missing, QStringLiteral("x"));
    // Unavailable is kept apart from HeldElsewhere: waiting can help against a holder, but not
    // against a missing folder.
    EXPECT_EQ(lock.tryLock(), State::Unavailable);
    EXPECT_EQ(lock.error(), QStringLiteral("Den Ordner gibt es nicht"));
    EXPECT_EQ(lock.lockWithin(std::chrono::seconds(10)), State::Unavailable) << "no waiting for a missing folder";
    EXPECT_FALSE(QDir(missing).exists());
}

TEST(DataFolderLock, HolderIsNamedInGerman)
{
    // A holder about which nothing is known gets a general phrase instead of a sentence with empty
    // places.
    records::LockHolder h;
    EXPECT_EQ(records::describeHolder(h), QStringLiteral("ein anderes Programm"));
    h.program = QStringLiteral("talonix-cli");
    h.pid = 4711;
    h.host = QStringLiteral("buero2");
    // The seconds are dropped, not rounded: 13:05:40 is shown as 13:05.
    h.since = QDateTime(QDate(2026, 12, 16), QTime(13, 5, 40));
    EXPECT_EQ(records::describeHolder(h),
              QStringLiteral("talonix-cli (Prozess 4711 auf dem Rechner „buero2“) seit dem 16.12.2026 um 13:05 Uhr"));
}

namespace {

QByteArray nameOf(const QString &path) { return QFile::encodeName(path); }

void writeText(const QString &path, const QByteArray &text)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(text);
}

void ageBy(const QString &path, int seconds)
{
    const timespec times[2] = {{::time(nullptr) - seconds, 0}, {::time(nullptr) - seconds, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, nameOf(path).constData(), times, AT_SYMLINK_NOFOLLOW), 0);
}

QByteArray holderLine(const char *program, qint64 pid, const QString &host)
{
    return QByteArray(program) + '\n' + QByteArray::number(pid) + '\n' + host.toUtf8() + "\n2026-12-16T10:00:00Z\n";
}

// A process id that no process of this machine has: a child that ended.
qint64 endedProcess()
{
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(0);
    int status = 0;
    ::waitpid(child, &status, 0);
    return child;
}

} // namespace

// The holder file is what keeps a program out where the share carries no
// locks between machines (two mounts of one folder): it counts while it is
// refreshed, and is taken over when its holder stopped refreshing it for a
// minute, or at once when its process on this computer has ended.
struct HolderFileCase {
    const char *name;
    const char *host; // "" for this computer
    bool processRuns;
    int ageSeconds;
    State expected;
};

class HolderFile : public testing::TestWithParam<HolderFileCase> {};

TEST_P(HolderFile, KeepsOthersOutWhileRefreshed)
{
    const HolderFileCase &c = GetParam();
    QTemporaryDir dir;
    const QString path = folderOf(dir) + QLatin1String(records::kHolderFileName);
    const QString host = *c.host ? QString::fromUtf8(c.host) : QSysInfo::machineHostName();
    writeText(path, holderLine("Fenster am anderen Rechner", c.processRuns ? ::getppid() : endedProcess(), host));
    ageBy(path, c.ageSeconds);

    DataFolderLock lock(folderOf(dir), QStringLiteral("hier"));
    EXPECT_EQ(lock.tryLock(), c.expected);
    if (c.expected == State::HeldElsewhere) {
        EXPECT_EQ(lock.holder().program, QStringLiteral("Fenster am anderen Rechner"));
        EXPECT_EQ(lock.holder().host, host);
    } else {
        EXPECT_EQ(records::readLockHolder(folderOf(dir)).program, QStringLiteral("hier"));
        lock.unlock();
        EXPECT_FALSE(QFile::exists(path)) << "released: the holder file is gone";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Holders, HolderFile,
    testing::Values(HolderFileCase{"otherComputerRefreshed", "buero2", true, 5, State::HeldElsewhere},
                    HolderFileCase{"otherComputerJustUnderAMinute", "buero2", true, 50, State::HeldElsewhere},
                    HolderFileCase{"otherComputerSilentForAMinute", "buero2", true, 61, State::Held},
                    HolderFileCase{"thisComputerRunning", "", true, 5, State::HeldElsewhere},
                    HolderFileCase{"thisComputerEnded", "", false, 5, State::Held}),
    [](const auto &info) { return std::string(info.param.name); });

// A clean-up tool removes the lock files while a program holds the folder:
// the holder notices before its next save, and takes the folder again only
// if nobody else has taken it meanwhile.
TEST(DataFolderLock, RemovedLockFilesAreNoticedByTheHolder)
{
    QTemporaryDir dir;
    const QString lockFile = folderOf(dir) + QLatin1String(records::kLockFileName);
    const QString holderFile = folderOf(dir) + QLatin1String(records::kHolderFileName);
    DataFolderLock first(folderOf(dir), QStringLiteral("erstes"));
    DataFolderLock second(folderOf(dir), QStringLiteral("zweites"));
    ASSERT_EQ(first.tryLock(), State::Held);
    EXPECT_TRUE(first.verify());
    EXPECT_FALSE(first.lost());

    // Only the lock file removed: the holder file still keeps the second
    // program out, and the first takes a new lock file.
    ASSERT_TRUE(QFile::remove(lockFile));
    EXPECT_EQ(second.tryLock(), State::HeldElsewhere);
    EXPECT_EQ(second.holder().program, QStringLiteral("erstes"));
    EXPECT_TRUE(first.verify());
    EXPECT_TRUE(first.lost());
    EXPECT_EQ(second.tryLock(), State::HeldElsewhere) << "the new lock file is held";

    // Both removed and the second program in: the first stops.
    ASSERT_TRUE(QFile::remove(lockFile));
    ASSERT_TRUE(QFile::remove(holderFile));
    ASSERT_EQ(second.tryLock(), State::Held);
    EXPECT_FALSE(first.verify());
    EXPECT_TRUE(first.lost());
    EXPECT_EQ(first.state(), State::HeldElsewhere);
    EXPECT_EQ(first.holder().program, QStringLiteral("zweites"));
    first.unlock();
    EXPECT_TRUE(QFile::exists(holderFile)) << "the first leaves the second's holder file alone";
    EXPECT_TRUE(second.verify());
}

// A link, pipe, device or folder under a lock file's name is refused with a
// message naming it; a link is never followed, so the file it points at
// (another of the user's files) stays as it was.
struct ForeignLockCase {
    const char *name;
    const char *fileName;
    int kind; // 0 link, 1 fifo, 2 device, 3 folder
    const char *what;
};

class ForeignLockFile : public testing::TestWithParam<ForeignLockCase> {};

TEST_P(ForeignLockFile, IsRefusedNamingIt)
{
    const ForeignLockCase &c = GetParam();
    QTemporaryDir dir;
    const QString victim = folderOf(dir) + QStringLiteral("meine-liste.dat");
    writeText(victim, "wertvolle Datensätze");
    const QString path = folderOf(dir) + QLatin1String(c.fileName);
    const QByteArray name = nameOf(path);
    int made = 0;
    switch (c.kind) {
    case 0: made = ::symlink(nameOf(victim).constData(), name.constData()); break;
    case 1: made = ::mkfifo(name.constData(), 0666); break;
    case 2: made = ::mknod(name.constData(), S_IFCHR | 0666, makedev(1, 3)); break;
    default: made = ::mkdir(name.constData(), 0777); break;
    }
    if (made != 0)
        GTEST_SKIP() << "cannot make it here: " << std::strerror(errno);

    DataFolderLock lock(folderOf(dir), QStringLiteral("x"));
    EXPECT_EQ(lock.tryLock(), State::Unavailable);
    EXPECT_EQ(lock.error(), QStringLiteral("„%1“ ist %2; bitte entfernen Sie sie").arg(path, QString::fromUtf8(c.what)));
    QFile in(victim);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    EXPECT_EQ(in.readAll(), QByteArray("wertvolle Datensätze"));
    lock.unlock();
    if (c.kind != 3)
        EXPECT_TRUE(QFileInfo(path).isSymLink() || QFileInfo::exists(path)) << "left where it was";
}

INSTANTIATE_TEST_SUITE_P(
    Names, ForeignLockFile,
    testing::Values(
        ForeignLockCase{"lockLink", ".talonix.lock", 0,
                        "ein Verweis (symbolischer Link) auf eine andere Stelle; ihm wird nicht gefolgt"},
        ForeignLockCase{"lockFifo", ".talonix.lock", 1, "eine benannte Pipe (FIFO), keine gewöhnliche Datei"},
        ForeignLockCase{"lockDevice", ".talonix.lock", 2, "eine Gerätedatei, keine gewöhnliche Datei"},
        ForeignLockCase{"lockFolder", ".talonix.lock", 3, "ein Ordner, keine Datei"},
        ForeignLockCase{"holderLink", ".talonix.holder", 0,
                        "ein Verweis (symbolischer Link) auf eine andere Stelle; ihm wird nicht gefolgt"},
        ForeignLockCase{"holderFifo", ".talonix.holder", 1, "eine benannte Pipe (FIFO), keine gewöhnliche Datei"}),
    [](const auto &info) { return std::string(info.param.name); });

namespace {

// Runs `body` in a child process as user `uid` of group `gid` under
// `mask`; its exit status.
template <class Body>
int asUser(uid_t uid, gid_t gid, mode_t mask, Body body)
{
    const pid_t child = ::fork();
    if (child == 0) {
        ::umask(mask);
        const gid_t groups[] = {gid};
        if (::setgroups(1, groups) != 0 || ::setresgid(gid, gid, gid) != 0 || ::setresuid(uid, uid, uid) != 0)
            ::_exit(90);
        ::_exit(body());
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 99;
}

} // namespace

// Two users of one group share a folder. Whatever the umask, the first
// one's lock files never lock the colleague out for good: a lock file he
// may only read still serves him, and in a group-writable folder both lock
// files are group-writable anyway.
TEST(DataFolderLock, ColleagueOfTheGroupIsNeverLockedOut)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "switching users needs root";
    QTemporaryDir dir;
    ASSERT_EQ(::chmod(nameOf(dir.path()).constData(), 0755), 0);
    constexpr uid_t kAnna = 47001, kBernd = 47002;
    constexpr gid_t kOffice = 47000;
    for (const mode_t mask : {mode_t(022), mode_t(002)}) {
        SCOPED_TRACE(mask);
        const QString folder = folderOf(dir) + QStringLiteral("buero%1/").arg(mask);
        ASSERT_EQ(::mkdir(nameOf(folder).constData(), 0), 0);
        ASSERT_EQ(::chown(nameOf(folder).constData(), 0, kOffice), 0);
        ASSERT_EQ(::chmod(nameOf(folder).constData(), 02775), 0);
        const auto take = [&](const char *who) {
            DataFolderLock lock(folder, QString::fromLatin1(who));
            return lock.tryLock() == State::Held ? 0 : 1;
        };
        EXPECT_EQ(asUser(kAnna, kOffice, mask, [&] { return take("anna"); }), 0);
        EXPECT_EQ(asUser(kBernd, kOffice, mask, [&] { return take("bernd"); }), 0);
        struct stat info {};
        ASSERT_EQ(::stat(nameOf(folder + QLatin1String(records::kLockFileName)).constData(), &info), 0);
        EXPECT_EQ(info.st_mode & 0777, mode_t(0664));
        EXPECT_EQ(info.st_gid, kOffice);
    }

    // A lock file that the colleague can only read (made by hand, 0644).
    const QString folder = folderOf(dir) + QStringLiteral("nurlesen/");
    ASSERT_EQ(::mkdir(nameOf(folder).constData(), 0777), 0);
    ASSERT_EQ(::chmod(nameOf(folder).constData(), 0777), 0);
    const QString lockFile = folder + QLatin1String(records::kLockFileName);
    writeText(lockFile, holderLine("anna", 1, QStringLiteral("buero1")));
    ASSERT_EQ(::chown(nameOf(lockFile).constData(), kAnna, kOffice), 0);
    ASSERT_EQ(::chmod(nameOf(lockFile).constData(), 0644), 0);
    EXPECT_EQ(asUser(kBernd, kOffice, 022,
                     [&] {
                         DataFolderLock lock(folder, QStringLiteral("bernd"));
                         DataFolderLock other(folder, QStringLiteral("zweites Fenster"));
                         if (lock.tryLock() != State::Held)
                             return 1;
                         return other.tryLock() == State::HeldElsewhere ? 0 : 2;
                     }),
              0);
    QFile in(lockFile);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    EXPECT_EQ(in.readAll(), holderLine("anna", 1, QStringLiteral("buero1"))) << "not his to rewrite";
}
