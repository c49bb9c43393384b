// Reading an outside file whole, with a bound on its size, and the German
// reasons for failed reads and writes (writes: safewrite.h).
//
// The file is read with plain reads into memory (no mapping), so a file
// that another program cuts short meanwhile simply gives fewer bytes. A
// regular file larger than the limit is refused by its size before a byte
// is read; anything else (a pipe, a device such as /dev/zero) is read up to
// one byte past the limit and refused then. Opening never waits for the
// writer of a pipe. Paths are names as pathnames.h makes them, so names
// that are not UTF-8 reach the same file.
#pragma once

#include "safewrite.h"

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

// The German reason for a failed write or read, from the system's error
// number (errno); `fallback` when the number says nothing specific.
QString reasonOf(int systemError, const QString &fallback);

} // namespace files
