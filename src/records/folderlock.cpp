#include "folderlock.h"

#include "pathnames.h"
#include "recordfiles.h"
#include "wholefile.h"

#include <QCoreApplication>
#include <QSysInfo>
#include <QThread>
#include <cerrno>
#include <csignal>
#include <ctime>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace records {
namespace {

// Lines of the lock files: program, process id, host, time (ISO 8601, UTC).
QByteArray holderText(const QString &program)
{
    return program.toUtf8() + '\n' + QByteArray::number(QCoreApplication::applicationPid()) + '\n'
           + QSysInfo::machineHostName().toUtf8() + '\n'
           + QDateTime::currentDateTimeUtc().toString(Qt::ISODate).toUtf8() + '\n';
}

// The text can be empty or cut short, as the holder empties the file before filling it. Missing
// lines leave their fields at the defaults, and a process id that is no number becomes 0, which
// describeHolder leaves out.
LockHolder parseHolder(const QByteArray &text)
{
    const QList<QByteArray> lines = text.split('\n');
    LockHolder h;
    if (lines.size() > 0)
        h.program = QString::fromUtf8(lines[0]).trimmed();
    if (lines.size() > 1)
        h.pid = lines[1].trimmed().toLongLong();
    if (lines.size() > 2)
        h.host = QString::fromUtf8(lines[2]).trimmed();
    if (lines.size() > 3) {
        const QDateTime utc = QDateTime::fromString(QString::fromUtf8(lines[3]).trimmed(), Qt::ISODate);
        if (utc.isValid())
            h.since = utc.toLocalTime();
    }
    return h;
}

// A holder's text is short; more is not read.
constexpr qint64 kHolderTextLimit = 4096;

// Read-only, without following a link or waiting: the holder named in a
// lock file, if it is a regular file.
bool readHolderFrom(const QString &path, LockHolder &holder)
{
    const files::WholeFile in = files::readWholeFile(path, kHolderTextLimit, {}, files::Accept::RegularOnly);
    if (!in.ok())
        return false;
    holder = parseHolder(in.bytes);
    return true;
}

// "„/daten/.talonix.lock“ ist eine benannte Pipe (FIFO), ...; bitte entfernen"
QString refusedName(const QString &path, unsigned mode)
{
    return QStringLiteral("„%1“ ist %2; bitte entfernen Sie sie")
        .arg(files::shownName(path), files::notRegularReason(mode));
}

// Where the open failed: a link (not followed) or the system's reason.
QString openFailure(const QString &path, int systemError)
{
    struct stat info {};
    if ((systemError == ELOOP || systemError == EISDIR) && ::lstat(files::encodeName(path).constData(), &info) == 0)
        return refusedName(path, info.st_mode);
    return reasonOf(systemError, QString());
}

bool noLocksHere(int systemError)
{
    return systemError == ENOLCK || systemError == EOPNOTSUPP || systemError == ENOSYS || systemError == EINVAL;
}

template <class Id>
bool idOf(const QString &path, Id &id)
{
    struct stat info {};
    if (::lstat(files::encodeName(path).constData(), &info) != 0)
        return false;
    id = Id{(unsigned long long)info.st_dev, (unsigned long long)info.st_ino};
    return true;
}

// A holder file that its holder no longer refreshes, or that names a
// process of this computer that has ended.
bool abandoned(const struct stat &info, const LockHolder &holder)
{
    const time_t now = ::time(nullptr);
    if (now - info.st_mtime >= kLockStaleAfter.count())
        return true;
    return holder.host == QSysInfo::machineHostName() && holder.pid > 0 && holder.pid <= 0x7fffffff
           && ::kill(pid_t(holder.pid), 0) != 0 && errno == ESRCH;
}

} // namespace

QString describeHolder(const LockHolder &h)
{
    QString text = h.program.isEmpty() ? QStringLiteral("ein anderes Programm") : h.program;
    if (h.pid > 0 && !h.host.isEmpty())
        text += QStringLiteral(" (Prozess %1 auf dem Rechner „%2“)").arg(h.pid).arg(h.host);
    else if (h.pid > 0)
        text += QStringLiteral(" (Prozess %1)").arg(h.pid);
    if (h.since.isValid())
        text += QStringLiteral(" seit dem %1 um %2 Uhr")
                    .arg(h.since.toString(QStringLiteral("dd.MM.yyyy")), h.since.toString(QStringLiteral("HH:mm")));
    return text;
}

LockHolder readLockHolder(const QString &folder)
{
    LockHolder holder;
    if (!readHolderFrom(folder + QLatin1String(kHolderFileName), holder))
        readHolderFrom(folder + QLatin1String(kLockFileName), holder);
    return holder;
}

DataFolderLock::DataFolderLock(QString folder, QString program)
    : m_folder(std::move(folder))
    , m_program(std::move(program))
{
}

DataFolderLock::~DataFolderLock() { unlock(); }

QString DataFolderLock::lockFilePath() const { return m_folder + QLatin1String(kLockFileName); }
QString DataFolderLock::holderFilePath() const { return m_folder + QLatin1String(kHolderFileName); }

void DataFolderLock::closeAll()
{
    if (m_holderFd >= 0)
        ::close(m_holderFd);
    m_holderFd = -1;
    if (m_fd >= 0)
        ::close(m_fd); // releases both locks of this open file
    m_fd = -1;
}

DataFolderLock::State DataFolderLock::tryLock()
{
    if (m_state == State::Held)
        return m_state;
    closeAll();
    m_lost = false;
    m_noShareLocks = false;
    const QString path = lockFilePath();
    constexpr int kOpen = O_NOFOLLOW | O_NONBLOCK | O_NOCTTY;
    bool created = false;
    bool writable = true;
    int fd = files::openFile(path, O_RDWR | O_CREAT | O_EXCL | kOpen, 0666);
    if (fd >= 0) {
        created = true;
    } else if (errno == EEXIST) {
        fd = files::openFile(path, O_RDWR | kOpen);
        if (fd < 0 && (errno == EACCES || errno == EPERM || errno == EROFS)) {
            // A colleague's lock file that this user may only read serves
            // as well: a lock needs no write access.
            writable = false;
            fd = files::openFile(path, O_RDONLY | kOpen);
        }
    }
    if (fd < 0) {
        m_error = openFailure(path, errno);
        return m_state = State::Unavailable;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        m_error = refusedName(path, info.st_mode);
        ::close(fd);
        return m_state = State::Unavailable;
    }
    if (created)
        files::shareWithGroup(fd, path);
    m_fd = fd;
    const auto elsewhere = [&] {
        closeAll();
        m_holder = readLockHolder(m_folder);
        return m_state = State::HeldElsewhere;
    };
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        if (error == EWOULDBLOCK || error == EINTR)
            return elsewhere();
        if (!noLocksHere(error)) {
            closeAll();
            m_error = reasonOf(error, QString());
            return m_state = State::Unavailable;
        }
        m_noShareLocks = true;
    }
    // The record lock is the one that network shares carry between
    // machines. It belongs to this open file (not to the process), so that
    // no other descriptor of the file closed in this process releases it.
    struct flock range {};
    range.l_type = writable ? F_WRLCK : F_RDLCK;
    range.l_whence = SEEK_SET;
    if (::fcntl(fd, F_OFD_SETLK, &range) != 0) {
        const int error = errno;
        if (error == EAGAIN || error == EACCES)
            return elsewhere();
        if (!noLocksHere(error)) {
            closeAll();
            m_error = reasonOf(error, QString());
            return m_state = State::Unavailable;
        }
        m_noShareLocks = true;
    }
    m_lockId = Id{(unsigned long long)info.st_dev, (unsigned long long)info.st_ino};
    const State holderState = takeHolderFile();
    if (holderState != State::Held) {
        closeAll();
        return m_state = holderState;
    }
    // Name this program in the lock file too, if it is this user's own.
    const QByteArray text = holderText(m_program);
    if (writable && info.st_uid == ::geteuid() && ::ftruncate(fd, 0) == 0)
        (void)!::pwrite(fd, text.constData(), std::size_t(text.size()), 0);
    m_holder = parseHolder(text);
    m_error.clear();
    return m_state = State::Held;
}

DataFolderLock::State DataFolderLock::takeHolderFile()
{
    const QString path = holderFilePath();
    const QByteArray name = files::encodeName(path);
    const QByteArray text = holderText(m_program);
    for (int attempt = 0; attempt < 3; ++attempt) {
        const int fd = files::openFile(path, O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY, 0666);
        if (fd >= 0) {
            files::shareWithGroup(fd, path);
            (void)!::pwrite(fd, text.constData(), std::size_t(text.size()), 0);
            struct stat info {};
            ::fstat(fd, &info);
            m_holderFd = fd;
            m_holderId = Id{(unsigned long long)info.st_dev, (unsigned long long)info.st_ino};
            return State::Held;
        }
        if (errno != EEXIST) {
            m_error = openFailure(path, errno);
            return State::Unavailable;
        }
        // Another program's, or one left behind: is it still refreshed?
        struct stat info {};
        if (::lstat(name.constData(), &info) != 0)
            continue; // gone meanwhile
        if (!S_ISREG(info.st_mode)) {
            m_error = refusedName(path, info.st_mode);
            return State::Unavailable;
        }
        LockHolder holder;
        readHolderFrom(path, holder);
        if (!abandoned(info, holder)) {
            m_holder = holder;
            return State::HeldElsewhere;
        }
        // Taken over only if it is still the file found abandoned.
        struct stat again {};
        if (::lstat(name.constData(), &again) == 0
            && (again.st_ino != info.st_ino || again.st_mtim.tv_sec != info.st_mtim.tv_sec
                || again.st_mtim.tv_nsec != info.st_mtim.tv_nsec))
            continue;
        if (::unlink(name.constData()) != 0 && errno != ENOENT) {
            m_error = reasonOf(errno, QString());
            return State::Unavailable;
        }
    }
    m_holder = readLockHolder(m_folder);
    return State::HeldElsewhere;
}

DataFolderLock::State DataFolderLock::lockWithin(std::chrono::milliseconds wait)
{
    const auto end = std::chrono::steady_clock::now() + wait;
    for (;;) {
        const State state = tryLock();
        // The time is checked after the attempt, so a wait of 0 still tries once.
        if (state != State::HeldElsewhere || std::chrono::steady_clock::now() >= end)
            return state;
        QThread::msleep(100);
    }
}

void DataFolderLock::refresh()
{
    if (m_state == State::Held && m_holderFd >= 0)
        ::futimens(m_holderFd, nullptr);
}

bool DataFolderLock::verify()
{
    if (m_state != State::Held)
        return false;
    Id lock, holder;
    const bool lockSame = idOf(lockFilePath(), lock) && lock == m_lockId;
    const bool holderSame = idOf(holderFilePath(), holder) && holder == m_holderId;
    if (lockSame && holderSame) {
        refresh();
        return true;
    }
    // Removed or replaced while held: this object no longer holds the
    // folder. It takes it again only if nobody else has it now.
    if (holderSame)
        files::removeFile(holderFilePath());
    closeAll();
    m_state = State::Free;
    tryLock();
    m_lost = true;
    return held();
}

void DataFolderLock::unlock()
{
    if (m_state == State::Held) {
        Id holder;
        if (idOf(holderFilePath(), holder) && holder == m_holderId)
            files::removeFile(holderFilePath());
    }
    closeAll();
    if (m_state == State::Held)
        m_state = State::Free;
}

} // namespace records
