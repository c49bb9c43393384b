#include "wholefile.h"

#include "bigbuffers.h"
#include "interruptcleanup.h"
#include "pathnames.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <csignal>
#include <ctime>
#include <optional>
#include <pthread.h>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace files {
namespace {

// Closes a descriptor when it goes out of scope.
struct Descriptor {
    int fd = -1;
    ~Descriptor()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

WholeFile failed(WholeFile::Status status, int systemError)
{
    WholeFile result;
    result.status = status;
    result.reason = reasonOf(systemError, QString::fromLocal8Bit(std::strerror(systemError)));
    return result;
}

bool fail(QString *error, int systemError)
{
    if (error)
        *error = reasonOf(systemError, QString::fromLocal8Bit(std::strerror(systemError)));
    return false;
}

WholeFile tooLarge(qint64 size, qint64 limit)
{
    WholeFile result;
    result.status = WholeFile::Status::TooLarge;
    result.size = size;
    result.limit = limit;
    result.reason = tooLargeReason(size, limit);
    return result;
}

} // namespace

WholeFile readWholeFile(const QString &path, qint64 limit, const std::function<void(int)> &opened, Accept accept)
{
    return readFile(path, limit, opened, {}, accept);
}

WholeFile readFile(const QString &path, qint64 limit, const std::function<void(int)> &opened,
                   const std::function<int(int, qint64)> &readRegular, Accept accept)
{
    limit = std::max<qint64>(limit, 0);
    Descriptor file;
    // Not waiting for the writer of a pipe; reads wait again below.
    const int noLinks = accept == Accept::RegularOnly ? O_NOFOLLOW : 0;
    file.fd = openFile(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | noLinks);
    if (file.fd < 0) {
        const int systemError = errno;
        struct stat link {};
        if (noLinks && systemError == ELOOP && ::lstat(encodeName(path).constData(), &link) == 0) {
            WholeFile result;
            result.status = WholeFile::Status::Unreadable;
            result.reason = notRegularReason(link.st_mode);
            return result;
        }
        return failed(systemError == ENOENT || systemError == ENOTDIR ? WholeFile::Status::Missing
                                                                       : WholeFile::Status::Unreadable,
                      systemError);
    }
    struct stat info {};
    if (::fstat(file.fd, &info) != 0)
        return failed(WholeFile::Status::Unreadable, errno);
    if (S_ISDIR(info.st_mode))
        return failed(WholeFile::Status::Unreadable, EISDIR);
    if (accept == Accept::RegularOnly && !S_ISREG(info.st_mode)) {
        WholeFile result;
        result.status = WholeFile::Status::Unreadable;
        result.reason = notRegularReason(info.st_mode);
        return result;
    }
    const bool regular = S_ISREG(info.st_mode);
    if (regular && qint64(info.st_size) > limit)
        return tooLarge(qint64(info.st_size), limit);
    const int flags = ::fcntl(file.fd, F_GETFL);
    if (flags != -1)
        ::fcntl(file.fd, F_SETFL, flags & ~O_NONBLOCK);
    if (opened)
        opened(file.fd);
    if (regular && readRegular) {
        const int systemError = readRegular(file.fd, qint64(info.st_size));
        if (systemError != 0)
            return failed(WholeFile::Status::Unreadable, systemError);
        WholeFile result;
        result.status = WholeFile::Status::Read;
        result.size = qint64(info.st_size);
        return result;
    }

    // A regular file is read in one piece of its size and one byte more
    // (to notice one that grew); anything else in pieces up to the limit.
    constexpr qint64 kPiece = 1 << 16;
    const qint64 wanted = limit + 1;
    QByteArray bytes;
    qint64 have = 0;
    for (;;) {
        const qint64 room = regular ? std::max<qint64>(qint64(info.st_size) + 1 - have, kPiece) : kPiece;
        const qint64 step = std::min(room, wanted - have);
        if (step <= 0)
            break;
        if (bytes.capacity() < have + step) { // grows by doubling, never far past the limit
            const qint64 capacity = std::max(have + step, 2 * qint64(bytes.capacity()));
            bytes.reserve(std::min(wanted, qint64(bigCapacity(std::size_t(capacity), 1))));
            preferHugePages(bytes.constData() + have, std::size_t(bytes.capacity() - have));
        }
        bytes.resize(have + step);
        ssize_t n;
        do
            n = ::read(file.fd, bytes.data() + have, std::size_t(step));
        while (n < 0 && errno == EINTR);
        if (n < 0)
            return failed(WholeFile::Status::Unreadable, errno);
        if (n == 0)
            break;
        have += n;
    }
    if (have > limit)
        return tooLarge(regular ? std::max(have, qint64(info.st_size)) : -1, limit);
    bytes.resize(have);
    WholeFile result;
    result.status = WholeFile::Status::Read;
    result.bytes = std::move(bytes);
    result.size = have;
    return result;
}

QString tooLargeReason(qint64 size, qint64 limit)
{
    if (size < 0)
        return QStringLiteral("zu groß: mehr als %1 Bytes").arg(limit);
    return QStringLiteral("zu groß: %1 Bytes, höchstens %2 Bytes").arg(size).arg(limit);
}

QString tooLargeMessage(const QString &path, qint64 size, qint64 limit)
{
    const QString name = shownName(path);
    if (size < 0)
        return QStringLiteral("Datei „%1“ ist zu groß (mehr als %2 Bytes).").arg(name).arg(limit);
    return QStringLiteral("Datei „%1“ ist zu groß (%2 Bytes, höchstens %3 Bytes).").arg(name).arg(size).arg(limit);
}

QString notRegularReason(unsigned mode)
{
    if (S_ISREG(mode))
        return {};
    if (S_ISLNK(mode))
        return QStringLiteral("ein Verweis (symbolischer Link) auf eine andere Stelle; ihm wird nicht gefolgt");
    if (S_ISFIFO(mode))
        return QStringLiteral("eine benannte Pipe (FIFO), keine gewöhnliche Datei");
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return QStringLiteral("eine Gerätedatei, keine gewöhnliche Datei");
    if (S_ISSOCK(mode))
        return QStringLiteral("ein Socket, keine gewöhnliche Datei");
    if (S_ISDIR(mode))
        return QStringLiteral("ein Ordner, keine Datei");
    return QStringLiteral("keine gewöhnliche Datei");
}

namespace {

// Writes all of `bytes` to `fd`; false with errno on failure (EIO for a
// write that took nothing).
bool writeAll(int fd, const QByteArray &bytes)
{
    qsizetype written = 0;
    while (written < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + written, std::size_t(bytes.size() - written));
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

// A device, a pipe or a socket is written as it is: it is never replaced by
// a regular file. Opening does not wait for a reader of a pipe.
bool writeDirectly(const QString &target, const QByteArray &bytes, QString *error)
{
    Descriptor out;
    out.fd = openFile(target, O_WRONLY | O_NOCTTY | O_NONBLOCK);
    if (out.fd < 0)
        return fail(error, errno);
    const int flags = ::fcntl(out.fd, F_GETFL);
    if (flags != -1)
        ::fcntl(out.fd, F_SETFL, flags & ~O_NONBLOCK);
    if (!writeAll(out.fd, bytes))
        return fail(error, errno);
    const int closed = ::close(out.fd);
    out.fd = -1;
    if (closed != 0)
        return fail(error, errno);
    return true;
}

} // namespace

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

namespace {

bool folderIsGroupWritable(const QString &target)
{
    const qsizetype slash = target.lastIndexOf(QLatin1Char('/'));
    const QByteArray folder = encodeName(slash >= 0 ? target.left(slash + 1) : QStringLiteral("."));
    struct stat info {};
    return ::stat(folder.constData(), &info) == 0 && (info.st_mode & S_IWGRP);
}

} // namespace

void shareWithGroup(int fd, const QString &path)
{
    struct stat info {};
    if (folderIsGroupWritable(path) && ::fstat(fd, &info) == 0)
        ::fchmod(fd, (info.st_mode & 07777) | S_IRGRP | S_IWGRP);
}

bool writeFileAtomically(const QString &path, const QByteArray &bytes, QString *error,
                         const BeforeReplace &beforeReplace)
{
    // Through a link the file it points at is replaced, not the link.
    QString target = path;
    const QByteArray name = encodeName(path);
    struct stat info {};
    if (::lstat(name.constData(), &info) == 0 && S_ISLNK(info.st_mode)) {
        if (char *resolved = ::realpath(name.constData(), nullptr)) {
            target = decodeName(QByteArrayView(resolved));
            ::free(resolved);
        }
    }
    const bool replacing = ::stat(encodeName(target).constData(), &info) == 0;
    if (replacing && S_ISDIR(info.st_mode))
        return fail(error, EISDIR);
    if (replacing && !S_ISREG(info.st_mode))
        return writeDirectly(target, bytes, error);

    removeStaleTemporaries(target);
    QString temporary;
    Descriptor out;
    // No ending signal between making the new file and naming it for
    // removal: one that comes meanwhile is handled right after.
    installInterruptCleanup();
    sigset_t ending, before;
    sigemptyset(&ending);
    for (const int signal : {SIGTERM, SIGINT, SIGHUP})
        sigaddset(&ending, signal);
    ::pthread_sigmask(SIG_BLOCK, &ending, &before);
    out.fd = createBeside(target, &temporary);
    const int created = errno;
    std::optional<PendingFile> pending;
    if (out.fd >= 0)
        pending.emplace(encodeName(temporary));
    ::pthread_sigmask(SIG_SETMASK, &before, nullptr);
    if (out.fd < 0)
        return fail(error, created);
    // Whatever goes wrong from here leaves the old file and no new one.
    const auto drop = [&](int systemError) {
        if (out.fd >= 0)
            ::close(out.fd);
        out.fd = -1;
        removeFile(temporary);
        return fail(error, systemError);
    };
    if (replacing) {
        // The new file keeps the old one's group and permissions, as far as
        // this user may give them (the group first: a change of group may
        // clear the set-group-ID bit).
        struct stat made {};
        if (::fstat(out.fd, &made) == 0 && made.st_gid != info.st_gid)
            (void)!::fchown(out.fd, uid_t(-1), info.st_gid);
        if (::fchmod(out.fd, info.st_mode & 07777) != 0)
            return drop(errno);
    } else {
        shareWithGroup(out.fd, target);
    }
    // Every write reports a failure at once, with the system's reason (a
    // full disk at the last bytes included).
    if (!writeAll(out.fd, bytes))
        return drop(errno);
    // On the disk before it takes the old file's place.
    if (::fsync(out.fd) != 0)
        return drop(errno);
    const int closed = ::close(out.fd);
    out.fd = -1;
    if (closed != 0)
        return drop(errno);
    if (beforeReplace) {
        const QString refused = beforeReplace(target);
        if (!refused.isEmpty()) {
            removeFile(temporary);
            if (error)
                *error = refused;
            return false;
        }
    }
    if (!renameFile(temporary, target))
        return drop(errno);
    return true;
}

QString reasonOf(int systemError, const QString &fallback)
{
    switch (systemError) {
    case ENOSPC:
#ifdef EDQUOT
    case EDQUOT:
#endif
        return QStringLiteral("Kein Platz mehr auf dem Datenträger");
    case EFBIG:
        return QStringLiteral("Die Datei wird für den Datenträger zu groß");
    case EACCES:
    case EPERM:
        return QStringLiteral("Keine Berechtigung");
    case EROFS:
        return QStringLiteral("Der Datenträger ist schreibgeschützt");
    case ENOENT:
    case ENOTDIR:
        return QStringLiteral("Den Ordner gibt es nicht");
    case EISDIR:
        return QStringLiteral("Unter diesem Namen gibt es einen Ordner");
    case EIO:
        return QStringLiteral("Ein-/Ausgabefehler des Datenträgers");
    case ENXIO:
        return QStringLiteral("Niemand liest gerade aus dieser Pipe oder dem Gerät");
    case ELOOP:
        return QStringLiteral("Unter diesem Namen steht ein Verweis, dem nicht gefolgt wird");
    case ENOLCK:
        return QStringLiteral("Der Datenträger oder die Freigabe bietet keine Dateisperren an");
    default:
        break;
    }
    if (!fallback.isEmpty())
        return fallback;
    return QStringLiteral("Systemfehler %1").arg(systemError);
}

} // namespace files
