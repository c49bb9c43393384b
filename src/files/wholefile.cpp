/*
 * Opens a file once and does everything on that one descriptor: the tests of its kind and size
 * hold for the very file whose bytes come back, even if the name is given to another file
 * meanwhile. readWholeFile is readFile without a callback for regular files. readFile goes from
 * open through fstat, the tests and `opened` to either the callback or the read loop. Each way out
 * is a WholeFile whose status tells how to read its other fields. The functions after it make the
 * German reasons those results carry.
 */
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

// The error number comes in as an argument, so it is taken from errno before the calls in here can
// change it. The text of strerror shows up only for numbers that reasonOf does not name.
WholeFile failed(WholeFile::Status status, int systemError)
{
    WholeFile result;
    result.status = status;
    result.reason = reasonOf(systemError, QString::fromLocal8Bit(std::strerror(systemError)));
    return result;
}

// A `size` of -1 means the size is not known; the reason then names only the limit.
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
    // A negative limit counts as 0. An empty file still passes then: one byte is asked for, none
    // comes, and 0 is not above the limit.
    limit = std::max<qint64>(limit, 0);
    Descriptor file;
    // Not waiting for the writer of a pipe; reads wait again below.
    const int noLinks = accept == Accept::RegularOnly ? O_NOFOLLOW : 0;
    // O_NOFOLLOW concerns only the last part of the path; links among its folders are followed in
    // both modes. O_NOCTTY keeps a terminal opened by name from becoming the controlling terminal
    // of the process.
    file.fd = openFile(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | noLinks);
    if (file.fd < 0) {
        // Kept before lstat, which may set errno anew.
        const int systemError = errno;
        struct stat link {};
        // open gives ELOOP for a link as the last part, but also for links that run in a circle
        // among the folders. lstat fails in that second case, and the general branch below reports
        // it.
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
    // A folder can be opened for reading and only read would fail, so it is caught here, in both
    // modes.
    if (S_ISDIR(info.st_mode))
        return failed(WholeFile::Status::Unreadable, EISDIR);
    if (accept == Accept::RegularOnly && !S_ISREG(info.st_mode)) {
        WholeFile result;
        result.status = WholeFile::Status::Unreadable;
        result.reason = notRegularReason(info.st_mode);
        return result;
    }
    const bool regular = S_ISREG(info.st_mode);
    // Only a regular file's size can be relied on here. A file of exactly `limit` bytes passes.
    if (regular && qint64(info.st_size) > limit)
        return tooLarge(qint64(info.st_size), limit);
    // If the flag stayed on, a pipe whose writer has nothing ready would fail with EAGAIN and
    // count as unreadable.
    const int flags = ::fcntl(file.fd, F_GETFL);
    if (flags != -1)
        ::fcntl(file.fd, F_SETFL, flags & ~O_NONBLOCK);
    if (opened)
        opened(file.fd);
    if (regular && readRegular) {
        // The size handed over is the one fstat gave, and it is also the one reported. Nothing
        // here checks that as many bytes were read.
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
    // The one byte more tells a file of exactly `limit` bytes from a longer one.
    const qint64 wanted = limit + 1;
    QByteArray bytes;
    qint64 have = 0;
    for (;;) {
        // With a file of 100 bytes and a limit of 1000, the first step is min(65536, 1001) = 1001
        // and brings 100 bytes; the second asks for 901, gets 0 and ends the loop.
        const qint64 room = regular ? std::max<qint64>(qint64(info.st_size) + 1 - have, kPiece) : kPiece;
        const qint64 step = std::min(room, wanted - have);
        if (step <= 0)
            break;
        // Without doubling, a long pipe would be copied anew for each piece of 64 KiB.
        if (bytes.capacity() < have + step) { // grows by doubling, never far past the limit
            const qint64 capacity = std::max(have + step, 2 * qint64(bytes.capacity()));
            bytes.reserve(std::min(wanted, qint64(bigCapacity(std::size_t(capacity), 1))));
            preferHugePages(bytes.constData() + have, std::size_t(bytes.capacity() - have));
        }
        // The array is stretched before the read, so until the final resize its size may be larger
        // than `have`, the count of bytes really read.
        bytes.resize(have + step);
        ssize_t n;
        do
            n = ::read(file.fd, bytes.data() + have, std::size_t(step));
        while (n < 0 && errno == EINTR);
        if (n < 0)
            return failed(WholeFile::Status::Unreadable, errno);
        // Only 0 means the end. A read that brings less than asked for, as pipes often do, just
        // leads to another round.
        if (n == 0)
            break;
        have += n;
    }
    // Reached with a pipe or device past the limit, or a regular file that grew after fstat: limit
    // 1000, size 900 then, now longer, gives `have` = 1001 and that is reported.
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

QString reasonOf(int systemError, const QString &fallback)
{
    switch (systemError) {
    case ENOSPC:
#ifdef EDQUOT
    // Not every system defines EDQUOT, the error for a used-up disk quota.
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
    // open gives this for a pipe opened for writing with O_NONBLOCK while nobody has it open for
    // reading.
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
