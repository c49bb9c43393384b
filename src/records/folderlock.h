// The lock of a data folder: while a program holds it, no other program
// (window or talonix-cli, on this machine or another one sharing the
// folder) writes the record files there.
//
// The lock is the hidden file ".talonix.lock" in the data folder, locked
// with flock() while held; it stays in the folder when released. The
// holder writes its program name, process id, host name and the time it
// took the lock into the file, so that the others can name it. The system
// releases the lock of a program that ends in any way (a killed one
// included), so a lock is never left behind; a lock held through a network
// share by another machine is respected as long as that machine holds it.
#pragma once

#include <QDateTime>
#include <QString>
#include <chrono>

namespace records {

inline constexpr const char *kLockFileName = ".talonix.lock";

// Who holds a data folder, as its lock file says; fields it does not say
// stay empty (0 for the process).
struct LockHolder {
    QString program;
    qint64 pid = 0;
    QString host;
    QDateTime since; // local time
};

// "talonix-cli (Prozess 4711 auf dem Rechner „buero2“) seit dem 16.12.2026
// um 13:05 Uhr", or "ein anderes Programm" when nothing is known.
QString describeHolder(const LockHolder &holder);

class DataFolderLock {
public:
    enum class State {
        Free,          // not tried yet, or released
        Held,          // this object holds the folder
        HeldElsewhere, // another program (or another object) holds it
        Unavailable,   // the lock file cannot be made or opened: the
                       // folder is missing or cannot be written
    };

    // `folder` ends in '/' or is empty (the current folder); `program` is
    // the name written for others to read.
    DataFolderLock(QString folder, QString program);
    ~DataFolderLock();
    DataFolderLock(const DataFolderLock &) = delete;
    DataFolderLock &operator=(const DataFolderLock &) = delete;

    // One attempt, no waiting. Held stays held.
    State tryLock();
    // Attempts every 100 ms until held or `wait` has passed; Unavailable
    // ends the waiting at once.
    State lockWithin(std::chrono::milliseconds wait);
    void unlock();

    State state() const { return m_state; }
    bool held() const { return m_state == State::Held; }
    // For HeldElsewhere: the holder as its lock file says.
    const LockHolder &holder() const { return m_holder; }
    // For Unavailable: why, in German.
    const QString &error() const { return m_error; }
    const QString &folder() const { return m_folder; }
    QString lockFilePath() const;

private:
    QString m_folder;
    QString m_program;
    int m_fd = -1;
    State m_state = State::Free;
    LockHolder m_holder;
    QString m_error;
};

// Reads the holder named in the lock file of `folder` (whether or not the
// lock is held at the moment).
LockHolder readLockHolder(const QString &folder);

} // namespace records
