// File and folder names as the system has them: bytes, mostly UTF-8.
//
// A name that is not valid UTF-8 (an old Latin-1 "Überweisung.csv", say)
// must still reach the same file. Qt turns such bytes into U+FFFD and loses
// them, so the program converts names itself: valid UTF-8 becomes its
// characters, and each byte that is not part of valid UTF-8 becomes one
// stand-in character U+DC80..U+DCFF (a lone low surrogate, which valid
// UTF-8 never gives), turned back into that very byte when the name is
// used. Every file the program opens, writes, renames or creates goes
// through these functions with such names; Qt's file classes, which would
// lose the stand-ins, only ever see names that came back unchanged through
// Qt's own conversion, or descriptors.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <sys/types.h>
#include <unistd.h>

namespace files {

// The bytes of a name as a QString, every byte kept (see above).
QString decodeName(QByteArrayView bytes);

// The bytes of a name made by decodeName (or typed: then plain UTF-8).
QByteArray encodeName(const QString &name);

// True when the name holds bytes that are not UTF-8.
bool hasForeignBytes(const QString &name);

// The program's arguments, argv[0] first, every byte kept.
QStringList argumentsOf(int argc, const char *const *argv);

// An environment variable holding a name; empty when not set.
QString environmentName(const char *variable);

// The running program's file, links resolved (from /proc/self/exe), and
// its folder without a trailing slash; empty when the system does not say.
QString programFilePath();
QString programFolder();

// The name as shown in a message: bytes that are not UTF-8 appear as the
// Windows-1252 characters they most likely meant ("café.csv").
QString shownName(const QString &name);

// What the file system says about a name; false or -1 when it cannot tell.
bool exists(const QString &path);
bool isFile(const QString &path);
qint64 sizeOf(const QString &path);

// An open descriptor (or -1), closed when it goes out of scope; closing
// it releases a lock taken on it.
struct Descriptor {
    int fd = -1;
    Descriptor() = default;
    explicit Descriptor(int open) : fd(open) {}
    ~Descriptor()
    {
        if (fd >= 0)
            ::close(fd);
    }
    Descriptor(const Descriptor &) = delete;
    Descriptor &operator=(const Descriptor &) = delete;
};

// open(2) with the name's bytes, O_CLOEXEC added; -1 with errno on failure.
int openFile(const QString &path, int flags, mode_t mode = 0666);

// rename(2) and unlink(2); false with errno on failure.
bool renameFile(const QString &from, const QString &to);
bool removeFile(const QString &path);

// Makes the folder and any missing folders above it; true when it exists.
bool makeFolders(const QString &path);

// A new, empty file "<folder>/.<name>.XXXXXX" beside `path` (created with
// mode 0666 less the umask), open for reading and writing: its descriptor,
// and its name in `created`; -1 with errno on failure.
int createBeside(const QString &path, QString *created);

} // namespace files
