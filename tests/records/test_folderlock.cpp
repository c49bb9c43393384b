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
