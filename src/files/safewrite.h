// Writing a file whole or not at all, and what the user is told when a
// write fails.
//
// Every file the program writes goes through SafeWrite: a new file beside
// the target that is flushed and renamed over it only when complete, so
// either the whole new file is there afterwards or the old one is
// untouched. A writer may hand its bytes over at once
// (writeFileAtomically, writeWholeFile) or in pieces as it makes them
// (SafeWrite::append), so that a large file never has to be held in
// memory.
//
// A writer of a file the user named returns a WriteResult: written, or the
// German message that names the file as the user sees its name (shownName)
// and the system's reason, which the window shows in its error box and
// talonix-cli on its error output.
#pragma once

#include <QByteArray>
#include <QString>
#include <functional>
#include <memory>

namespace files {

// The outcome of writing a file the user named.
struct WriteResult {
    QString message; // empty when written; else German, naming the file and the reason
    QString reason;  // the system's reason alone ("Keine Berechtigung"); empty when written
    bool ok() const { return message.isEmpty(); }
};

// The message of a failed write from the file's shown name and the reason.
using FailureText = QString (*)(const QString &shownFile, const QString &reason);

// "Die Datei „x.png“ konnte nicht geschrieben werden (Keine Berechtigung)."
QString cannotBeWritten(const QString &shownFile, const QString &reason);

// The failure of writing `path` for `reason`, told by `text`.
WriteResult writeFailed(const QString &path, const QString &reason, FailureText text = cannotBeWritten);

// Called right before the new file takes the old one's place, with the
// path that will be replaced; an error (German) it returns stops the write:
// the new file is removed and the old one stays as it is.
using BeforeReplace = std::function<QString(const QString &target)>;

// One file written whole or not at all, in pieces.
//
// The new file keeps the old one's permissions and group (as far as the
// user may set them); a new file in a folder that its group may write is
// writable by that group too. A link is followed, and the file it points at
// is replaced. A target that is not a regular file (a device, a pipe,
// /dev/stdout) is written directly and never replaced; `beforeReplace` is
// not called then.
//
// The writer's own new files of that name ("<folder>/.<name>.XXXXXX")
// that are older than a day (left by a killed writer) are removed first,
// and the current one is removed if the program is ended by SIGTERM,
// SIGINT or SIGHUP while it writes; a file-size limit (SIGXFSZ) makes the
// write fail with its reason instead of ending the program. A SafeWrite
// destroyed before commit() leaves the old file as it was and no new one.
class SafeWrite {
public:
    explicit SafeWrite(const QString &path);
    ~SafeWrite();
    SafeWrite(const SafeWrite &) = delete;
    SafeWrite &operator=(const SafeWrite &) = delete;

    // Adds bytes to the file; they are written in large pieces. False once
    // anything has failed (error() says why); later calls then do nothing.
    bool append(const char *data, qsizetype size);
    bool append(const QByteArray &bytes) { return append(bytes.constData(), bytes.size()); }

    // Writes what is left and puts the new file's bytes on the disk, but
    // not yet in place of the old one; commit() then only replaces it. A
    // writer may do this on a thread of its own, while no other call on
    // this object runs. True on success, else error() says why (commit()
    // then fails and removes the new file).
    bool finishWriting();

    // Writes what is left, puts the file in place; true on success, else
    // error() says why and the old file is untouched.
    bool commit(const BeforeReplace &beforeReplace = {});

    // The German reason of the first failure ("Kein Platz mehr auf dem
    // Datenträger" for a full disk); empty while none.
    const QString &error() const;

    // The open new file (or the target written directly), for a writer
    // that takes a file name only, such as Qt's printer: it writes through
    // "/proc/self/fd/<descriptor>", which reaches the file whatever its
    // folder's name is, and commit() then puts it in place. Such a writer
    // does not use append() besides. -1 after a failure.
    int descriptor() const;

private:
    struct State;
    std::unique_ptr<State> m;
};

// Writes `bytes` as the whole file `path` through SafeWrite. On failure
// returns false and sets `error` to the German reason.
bool writeFileAtomically(const QString &path, const QByteArray &bytes, QString *error,
                         const BeforeReplace &beforeReplace = {});

// The same for a file the user named: the failure told by `text`.
WriteResult writeWholeFile(const QString &path, const QByteArray &bytes, FailureText text = cannotBeWritten);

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

} // namespace files
