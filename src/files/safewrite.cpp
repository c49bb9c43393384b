#include "safewrite.h"

#include "interruptcleanup.h"
#include "pathnames.h"
#include "wholefile.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <optional>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

namespace files {
namespace {

// Pieces handed to the system at once.
constexpr qsizetype kPiece = qsizetype(1) << 18;

QString reasonFor(int systemError)
{
    return reasonOf(systemError, QString::fromLocal8Bit(std::strerror(systemError)));
}

// Writes all of `size` bytes to `fd`; false with errno on failure (EIO for
// a write that took nothing). Many megabytes go out in pieces, and the
// disk is asked to start on each piece at once, so that the flush before
// the rename waits for the last pieces only.
bool writeAll(int fd, const char *data, qsizetype size)
{
    constexpr qsizetype kDiskPiece = qsizetype(4) << 20;
    qsizetype written = 0;
    while (written < size) {
        const ssize_t n = ::write(fd, data + written, std::size_t(std::min(size - written, kDiskPiece)));
        if (n > 0 && size >= kDiskPiece)
            (void)::sync_file_range(fd, 0, 0, SYNC_FILE_RANGE_WRITE); // nothing to start for a pipe
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            if (n == 0)
                errno = EIO;
            return false;
        }
        written += n;
    }
    return true;
}

bool folderIsGroupWritable(const QString &target)
{
    const qsizetype slash = target.lastIndexOf(QLatin1Char('/'));
    const QByteArray folder = encodeName(slash >= 0 ? target.left(slash + 1) : QStringLiteral("."));
    struct stat info {};
    return ::stat(folder.constData(), &info) == 0 && (info.st_mode & S_IWGRP);
}

} // namespace

QString cannotBeWritten(const QString &shownFile, const QString &reason)
{
    return QStringLiteral("Die Datei „%1“ konnte nicht geschrieben werden (%2).").arg(shownFile, reason);
}

WriteResult writeFailed(const QString &path, const QString &reason, FailureText text)
{
    return {text(shownName(path), reason), reason};
}

struct SafeWrite::State {
    QString target;    // the file that is replaced (a link's file)
    QString temporary; // the new file beside it; empty when writing directly
    int fd = -1;
    QByteArray buffer;
    QString error;
    std::optional<PendingFile> pending;
    bool written = false; // finishWriting() ran
    bool done = false;

    bool fail(int systemError)
    {
        if (error.isEmpty())
            error = reasonFor(systemError);
        return false;
    }
    bool flush()
    {
        if (!error.isEmpty())
            return false;
        if (!buffer.isEmpty() && !writeAll(fd, buffer.constData(), buffer.size()))
            return fail(errno);
        buffer.clear();
        return true;
    }
    void closeFile()
    {
        if (fd >= 0)
            ::close(fd);
        fd = -1;
    }
};

SafeWrite::SafeWrite(const QString &path)
    : m(std::make_unique<State>())
{
    // Through a link the file it points at is replaced, not the link.
    m->target = path;
    const QByteArray name = encodeName(path);
    struct stat info {};
    if (::lstat(name.constData(), &info) == 0 && S_ISLNK(info.st_mode)) {
        if (char *resolved = ::realpath(name.constData(), nullptr)) {
            m->target = decodeName(QByteArrayView(resolved));
            ::free(resolved);
        }
    }
    const QString &target = m->target;
    const bool replacing = ::stat(encodeName(target).constData(), &info) == 0;
    if (replacing && S_ISDIR(info.st_mode)) {
        m->fail(EISDIR);
        return;
    }
    if (replacing && !S_ISREG(info.st_mode)) {
        // A device, a pipe or a socket is written as it is: it is never
        // replaced by a regular file. Opening does not wait for a reader of
        // a pipe.
        m->fd = openFile(target, O_WRONLY | O_NOCTTY | O_NONBLOCK);
        if (m->fd < 0) {
            m->fail(errno);
            return;
        }
        const int flags = ::fcntl(m->fd, F_GETFL);
        if (flags != -1)
            ::fcntl(m->fd, F_SETFL, flags & ~O_NONBLOCK);
        return;
    }

    removeStaleTemporaries(target);
    // No ending signal between making the new file and naming it for
    // removal: one that comes meanwhile is handled right after.
    installInterruptCleanup();
    sigset_t ending, before;
    sigemptyset(&ending);
    for (const int signal : {SIGTERM, SIGINT, SIGHUP})
        sigaddset(&ending, signal);
    ::pthread_sigmask(SIG_BLOCK, &ending, &before);
    m->fd = createBeside(target, &m->temporary);
    const int created = errno;
    if (m->fd >= 0)
        m->pending.emplace(encodeName(m->temporary));
    ::pthread_sigmask(SIG_SETMASK, &before, nullptr);
    if (m->fd < 0) {
        m->temporary.clear();
        m->fail(created);
        return;
    }
    if (replacing) {
        // The new file keeps the old one's group and permissions, as far as
        // this user may give them (the group first: a change of group may
        // clear the set-group-ID bit).
        struct stat made {};
        if (::fstat(m->fd, &made) == 0 && made.st_gid != info.st_gid)
            (void)!::fchown(m->fd, uid_t(-1), info.st_gid);
        if (::fchmod(m->fd, info.st_mode & 07777) != 0)
            m->fail(errno);
    } else {
        shareWithGroup(m->fd, target);
    }
}

SafeWrite::~SafeWrite()
{
    m->closeFile();
    if (!m->done && !m->temporary.isEmpty())
        removeFile(m->temporary);
}

const QString &SafeWrite::error() const
{
    return m->error;
}

int SafeWrite::descriptor() const
{
    return m->error.isEmpty() ? m->fd : -1;
}

bool SafeWrite::append(const char *data, qsizetype size)
{
    if (!m->error.isEmpty() || m->done)
        return false;
    if (m->buffer.size() + size <= kPiece) {
        if (m->buffer.capacity() < kPiece)
            m->buffer.reserve(kPiece);
        m->buffer.append(data, size);
        return true;
    }
    if (!m->flush())
        return false;
    if (size >= kPiece) // a large piece goes out as it is
        return writeAll(m->fd, data, size) || m->fail(errno);
    m->buffer.append(data, size);
    return true;
}

bool SafeWrite::finishWriting()
{
    if (m->written || m->done)
        return m->error.isEmpty();
    m->written = true;
    // Every write reports a failure at once, with the system's reason (a
    // full disk at the last bytes included).
    if (!m->flush())
        return false;
    if (m->temporary.isEmpty()) // written directly: closed by commit()
        return true;
    // On the disk before it takes the old file's place.
    if (::fsync(m->fd) != 0)
        return m->fail(errno);
    const int closed = ::close(m->fd);
    m->fd = -1;
    return closed == 0 || m->fail(errno);
}

bool SafeWrite::commit(const BeforeReplace &beforeReplace)
{
    if (m->done)
        return m->error.isEmpty();
    const bool written = finishWriting();
    m->done = true;
    const auto drop = [&] {
        m->closeFile();
        if (!m->temporary.isEmpty())
            removeFile(m->temporary);
        m->pending.reset();
        return false;
    };
    if (!written)
        return drop();
    if (m->temporary.isEmpty()) { // written directly
        const int closed = ::close(m->fd);
        m->fd = -1;
        return closed == 0 || m->fail(errno);
    }
    if (beforeReplace) {
        const QString refused = beforeReplace(m->target);
        if (!refused.isEmpty()) {
            m->error = refused;
            return drop();
        }
    }
    if (!renameFile(m->temporary, m->target)) {
        m->fail(errno);
        return drop();
    }
    m->pending.reset();
    return true;
}

bool writeFileAtomically(const QString &path, const QByteArray &bytes, QString *error,
                         const BeforeReplace &beforeReplace)
{
    SafeWrite file(path);
    if (file.append(bytes) && file.commit(beforeReplace))
        return true;
    if (error)
        *error = file.error();
    return false;
}

WriteResult writeWholeFile(const QString &path, const QByteArray &bytes, FailureText text)
{
    QString reason;
    if (writeFileAtomically(path, bytes, &reason))
        return {};
    return writeFailed(path, reason, text);
}

void removeStaleTemporaries(const QString &target)
{
    const qsizetype slash = target.lastIndexOf(QLatin1Char('/'));
    const QByteArray folder = encodeName(slash >= 0 ? target.left(slash + 1) : QStringLiteral("./"));
    const QByteArray prefix = '.' + encodeName(target.mid(slash + 1)) + '.';
    DIR *dir = ::opendir(folder.constData());
    if (!dir)
        return;
    const time_t now = ::time(nullptr);
    while (const dirent *entry = ::readdir(dir)) {
        const QByteArray name(entry->d_name);
        if (name.size() != prefix.size() + 6 || !name.startsWith(prefix))
            continue;
        const QByteArray letters = name.mid(prefix.size());
        if (!std::all_of(letters.begin(), letters.end(), [](char c) {
                return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
            }))
            continue;
        struct stat info {};
        if (::fstatat(::dirfd(dir), name.constData(), &info, AT_SYMLINK_NOFOLLOW) != 0)
            continue;
        if (S_ISREG(info.st_mode) && info.st_uid == ::geteuid() && now - info.st_mtime > kStaleTemporarySeconds)
            ::unlinkat(::dirfd(dir), name.constData(), 0);
    }
    ::closedir(dir);
}

void shareWithGroup(int fd, const QString &path)
{
    struct stat info {};
    if (folderIsGroupWritable(path) && ::fstat(fd, &info) == 0)
        ::fchmod(fd, (info.st_mode & 07777) | S_IRGRP | S_IWGRP);
}

} // namespace files
