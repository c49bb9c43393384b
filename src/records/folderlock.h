// The lock of a data folder: while a program holds it, no other program
// (window or talonix-cli, on this machine or another one sharing the
// folder) writes the record files there.
//
// Two files in the data folder make the lock, so that it holds on every
// kind of share:
// - ".talonix.lock" is locked with flock() and a POSIX record lock (which
//   NFS and SMB servers carry between machines) while held; it stays in the
//   folder when released. A lock file that this user may read but not write
//   (a colleague's) still serves. It is written (the holder's name) only
//   when it is this user's own regular file.
// - ".talonix.holder" is created exclusively by the holder, names it
//   (program, process, computer, time) and is refreshed by it every few
//   seconds (`refresh`); it is removed when the folder is released. On a
//   share that carries no locks between machines (or answers ENOLCK), this
//   file alone keeps a second program out. Another program takes it over
//   when it has not been refreshed for a minute, or at once when it names a
//   process of this computer that no longer runs.
// A killed holder thus holds nothing on its own computer afterwards, and
// blocks others on a share for a minute at most. Both files are opened
// without following links and without waiting; a link, pipe, device or
// folder of either name is refused with a message naming it.
//
// A holder notices when either file is removed or replaced (a clean-up
// tool, another program taking over): `verify` then no longer reports the
// folder held, and saves stop until it is held again.
#pragma once

#include <QDateTime>
#include <QString>
#include <chrono>

namespace records {

inline constexpr const char *kLockFileName = ".talonix.lock";
inline constexpr const char *kHolderFileName = ".talonix.holder";

// How often a holder refreshes its holder file, and after how long without
// a refresh another program takes it over.
inline constexpr std::chrono::seconds kLockRefreshInterval{5};
inline constexpr std::chrono::seconds kLockStaleAfter{60};

// Who holds a data folder, as its lock files say; fields they do not say
// stay empty (0 for the process).
struct LockHolder {
    QString program;
    qint64 pid = 0;
    QString host;
    QDateTime since; // local time
};

// "talonix-cli (Prozess 4711 auf dem Rechner „buero2“) seit dem 16.12.2026
// um 13:05 Uhr", or "ein anderes Programm" when nothing is known. The names
// are outside text: show them as plain text.
QString describeHolder(const LockHolder &holder);

class DataFolderLock {
public:
    enum class State {
        Free,          // not tried yet, or released
        Held,          // this object holds the folder
        HeldElsewhere, // another program (or another object) holds it
        Unavailable,   // the lock files cannot be made or opened: the
                       // folder is missing or cannot be written, or a
                       // lock file's name is taken by a link, pipe, device
                       // or folder
    };

    // `folder` ends in '/' or is empty (the current folder); `program` is
    // the name written for others to read.
    DataFolderLock(QString folder, QString program);
    ~DataFolderLock();
    DataFolderLock(const DataFolderLock &) = delete;
    DataFolderLock &operator=(const DataFolderLock &) = delete;

    // One attempt, no waiting. Held stays held (as far as this object
    // knows; `verify` looks).
    State tryLock();
    // Attempts every 100 ms until held or `wait` has passed; Unavailable
    // ends the waiting at once.
    State lockWithin(std::chrono::milliseconds wait);
    void unlock();

    // Refreshes the holder file's time so that no other program takes the
    // folder over. Does nothing unless held.
    void refresh();
    // Right before a save: true when this object still holds the folder
    // with both lock files the very ones it locked (refreshing the holder
    // file). When one was removed or replaced, the folder is released and
    // taken again at once if it is free; false if it is not, or if it
    // cannot be (state and holder say why), and `lost` is set.
    bool verify();
    // The folder was lost since the last tryLock (a lock file removed or
    // replaced while held).
    bool lost() const { return m_lost; }
    // The share gave no locks (ENOLCK and the like): only the holder file
    // keeps other programs out.
    bool withoutShareLocks() const { return m_noShareLocks; }

    State state() const { return m_state; }
    bool held() const { return m_state == State::Held; }
    // For HeldElsewhere: the holder as its lock files say.
    const LockHolder &holder() const { return m_holder; }
    // For Unavailable: why, in German.
    const QString &error() const { return m_error; }
    const QString &folder() const { return m_folder; }
    QString lockFilePath() const;
    QString holderFilePath() const;

private:
    State takeHolderFile();
    void closeAll();

    QString m_folder;
    QString m_program;
    int m_fd = -1;       // .talonix.lock
    int m_holderFd = -1; // .talonix.holder
    struct Id {
        unsigned long long device = 0, inode = 0;
        friend bool operator==(const Id &, const Id &) = default;
    };
    Id m_lockId, m_holderId;
    State m_state = State::Free;
    bool m_lost = false;
    bool m_noShareLocks = false;
    LockHolder m_holder;
    QString m_error;
};

// Reads the holder named by the lock files of `folder` (whether or not the
// lock is held at the moment): the holder file, or where there is none the
// lock file.
LockHolder readLockHolder(const QString &folder);

} // namespace records
