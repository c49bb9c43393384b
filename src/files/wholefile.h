// Reading an outside file whole, with a bound on its size, and the German
// reasons for failed reads and writes.
//
// The file is read with plain reads into memory (no mapping), so a file
// that another program cuts short meanwhile simply gives fewer bytes. A
// regular file larger than the limit is refused by its size before a byte
// is read; anything else (a pipe, a device such as /dev/zero) is read up to
// one byte past the limit and refused then. Opening never waits for the
// writer of a pipe. Paths are names as pathnames.h makes them, so names
// that are not UTF-8 reach the same file.
#pragma once

#include <QByteArray>
#include <QString>
#include <functional>

namespace files {

struct WholeFile {
    enum class Status {
        Read,       // `bytes` holds the whole file
        Missing,    // no file of that name (or a folder on the way is missing)
        Unreadable, // there, but cannot be read: `reason` says why
        TooLarge,   // more than the limit: nothing kept, `reason` says so
    };
    Status status = Status::Missing;
    QByteArray bytes;
    QString reason;  // German, without the file name, e.g. "Keine Berechtigung"
    qint64 size = -1; // TooLarge: the file's size, or -1 when not known
    qint64 limit = 0; // TooLarge: the limit it passed

    bool ok() const { return status == Status::Read; }
};

// What a reader accepts at the name it is given.
enum class Accept {
    Anything,    // links are followed; pipes and devices are read too
    RegularOnly, // a file of the program's own folder: a link is not
                 // followed, and a link, pipe, device or socket of that
                 // name is Unreadable with a reason naming what it is
};

// Reads the file at `path` whole if it holds at most `limit` bytes.
// `opened`, if given, is called with the open descriptor before the first
// byte is read (to note the file's identity, say); it must not read.
WholeFile readWholeFile(const QString &path, qint64 limit, const std::function<void(int)> &opened = {},
                        Accept accept = Accept::Anything);

// Why a name of the kind `mode` (st_mode of lstat) is not used as a file of
// the program's own: "ein Verweis auf eine andere Stelle ...", "eine
// benannte Pipe (FIFO) ..."; empty for a regular file.
QString notRegularReason(unsigned mode);

// As readWholeFile, but a regular file within the limit is not read here:
// `readRegular` gets the open descriptor and the file's size, reads the
// file itself (straight into the memory its contents are meant for) and
// returns 0, or the system's error number of a failed read, which makes the
// file Unreadable. `bytes` then stays empty. Anything else (a pipe, a
// device) is read whole into `bytes` as by readWholeFile.
WholeFile readFile(const QString &path, qint64 limit, const std::function<void(int)> &opened,
                   const std::function<int(int, qint64)> &readRegular, Accept accept = Accept::Anything);

// "zu groß: 300000000 Bytes, höchstens 281000848 Bytes", or with an unknown
// size "zu groß: mehr als 281000848 Bytes".
QString tooLargeReason(qint64 size, qint64 limit);

// "Datei „/pfad/x.csv“ ist zu groß (300000000 Bytes, höchstens 1000 Bytes)."
QString tooLargeMessage(const QString &path, qint64 size, qint64 limit);

// Called right before the new file takes the old one's place, with the
// path that will be replaced; an error (German) it returns stops the write:
// the new file is removed and the old one stays as it is.
using BeforeReplace = std::function<QString(const QString &target)>;

// Writes `bytes` as the whole file `path` through a new file in the same
// folder that is flushed and renamed over the old one: either the whole new
// file is there afterwards or the old one is untouched. The new file keeps
// the old one's permissions and group (as far as the user may set them); a
// new file in a folder that its group may write is writable by that group
// too. A link is followed, and the file it points at is replaced. A target
// that is not a regular file (a device, a pipe, /dev/stdout) is written
// directly and never replaced; `beforeReplace` is not called then.
//
// The writer's own new files of that name ("<folder>/.<name>.XXXXXX")
// that are older than a day (left by a killed writer) are removed first,
// and the current one is removed if the program is ended by SIGTERM,
// SIGINT or SIGHUP while it writes; a file-size limit (SIGXFSZ) makes the
// write fail with its reason instead of ending the program.
//
// On failure returns false and sets `error` to the German reason ("Kein
// Platz mehr auf dem Datenträger" for a full disk).
bool writeFileAtomically(const QString &path, const QByteArray &bytes, QString *error,
                         const BeforeReplace &beforeReplace = {});

// Makes the open new file `fd` at `path` readable and writable by its
// group when the folder is writable by its group (a folder shared by
// several users), whatever the umask says.
void shareWithGroup(int fd, const QString &path);

// Removes the writer's own new files of `target` that a killed writer left
// behind: ".<name>.XXXXXX" beside it, regular, this user's, older than
// kStaleTemporarySeconds. Anything else in the folder is left alone.
void removeStaleTemporaries(const QString &target);

// Age after which a writer's left-over new file is removed.
inline constexpr long long kStaleTemporarySeconds = 24 * 60 * 60;

// The German reason for a failed write or read, from the system's error
// number (errno); `fallback` when the number says nothing specific.
QString reasonOf(int systemError, const QString &fallback);

} // namespace files
