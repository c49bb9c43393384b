/*
 * Guards a folder with a non-blocking flock() on one file, whose contents only tell who holds it.
 * tryLock opens the file, takes the lock and then writes its own details; a program that loses
 * reads them through readLockHolder. The lock lives as long as the descriptor in m_fd, so that
 * stays open until unlock or the destructor.
 */
#include "folderlock.h"

#include "pathnames.h"
#include "recordfiles.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>
#include <QThread>
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace records {
namespace {

// Lines of the lock file: program, process id, host, time (ISO 8601, UTC).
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
    const int fd = files::openFile(folder + QLatin1String(kLockFileName), O_RDONLY);
    if (fd < 0)
        return {};
    QByteArray text(4096, Qt::Uninitialized);
    const ssize_t n = ::pread(fd, text.data(), std::size_t(text.size()), 0);
    ::close(fd);
    // A failed read gives -1 and so an empty text, which parses to an empty holder.
    text.truncate(n > 0 ? qsizetype(n) : 0);
    return parseHolder(text);
}

DataFolderLock::DataFolderLock(QString folder, QString program)
    : m_folder(std::move(folder))
    , m_program(std::move(program))
{
}

DataFolderLock::~DataFolderLock() { unlock(); }

QString DataFolderLock::lockFilePath() const { return m_folder + QLatin1String(kLockFileName); }

DataFolderLock::State DataFolderLock::tryLock()
{
    // A second open of the file would conflict with this object's own flock and report
    // HeldElsewhere.
    if (m_state == State::Held)
        return m_state;
    // No O_TRUNC here: the lock is not won yet, and the current holder's text must survive.
    const int fd = files::openFile(lockFilePath(), O_RDWR | O_CREAT, 0666);
    if (fd < 0) {
        m_error = reasonOf(errno, QString());
        return m_state = State::Unavailable;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // Saved first, because close() may change errno.
        const int error = errno;
        ::close(fd);
        // An interrupted call counts as busy, so lockWithin tries again instead of giving up.
        if (error == EWOULDBLOCK || error == EINTR) {
            m_holder = readLockHolder(m_folder);
            return m_state = State::HeldElsewhere;
        }
        m_error = reasonOf(error, QString());
        return m_state = State::Unavailable;
    }
    // Held: name this program for the others. A failure here leaves the
    // lock held and only the name unknown.
    const QByteArray text = holderText(m_program);
    // Emptied first, or a shorter text would leave the end of the previous holder's behind.
    if (::ftruncate(fd, 0) == 0)
        (void)!::pwrite(fd, text.constData(), std::size_t(text.size()), 0);
    m_fd = fd;
    m_holder = parseHolder(text);
    m_error.clear();
    return m_state = State::Held;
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

void DataFolderLock::unlock()
{
    // The file itself stays: if it were deleted, one program could hold the deleted file while
    // another locks a new one of the same name.
    if (m_fd >= 0) {
        ::flock(m_fd, LOCK_UN);
        ::close(m_fd);
        m_fd = -1;
    }
    // The other states are kept, so a failed attempt can still be told after unlock.
    if (m_state == State::Held)
        m_state = State::Free;
}

} // namespace records
