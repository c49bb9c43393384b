#include "pathnames.h"

#include "cp1252.h"

#include <QRandomGenerator>
#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace files {
namespace {

constexpr char16_t kFirstStandIn = 0xDC80; // stands for byte 0x80
constexpr char16_t kLastStandIn = 0xDCFF;  // stands for byte 0xFF

// The length of the valid UTF-8 sequence at `p` (at most `left` bytes), or
// 0 when the byte there does not start one: no overlong forms, no encoded
// surrogates, nothing past U+10FFFF.
int sequenceAt(const unsigned char *p, qsizetype left, char32_t &code)
{
    const unsigned char b = p[0];
    int length;
    char32_t least;
    if (b < 0x80) {
        code = b;
        return 1;
    } else if (b >= 0xC2 && b <= 0xDF) {
        length = 2, least = 0x80, code = b & 0x1F;
    } else if (b >= 0xE0 && b <= 0xEF) {
        length = 3, least = 0x800, code = b & 0x0F;
    } else if (b >= 0xF0 && b <= 0xF4) {
        length = 4, least = 0x10000, code = b & 0x07;
    } else {
        // Continuation bytes land here, as do 0xC0 and 0xC1, which could only start overlong
        // forms, and 0xF5 and above, which would pass U+10FFFF.
        return 0;
    }
    // Checked before the loop, so that a name cut off inside a sequence is not read past its end.
    if (left < length)
        return 0;
    for (int i = 1; i < length; ++i) {
        if ((p[i] & 0xC0) != 0x80)
            return 0;
        // For the bytes E2 82 AC the code grows from 0x2 to 0x82 to 0x20AC.
        code = (code << 6) | (p[i] & 0x3F);
    }
    if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        return 0;
    return length;
}

bool isStandIn(char16_t c) { return c >= kFirstStandIn && c <= kLastStandIn; }

} // namespace

QString decodeName(QByteArrayView bytes)
{
    const auto *p = reinterpret_cast<const unsigned char *>(bytes.data());
    const qsizetype n = bytes.size();
    QString name;
    // Enough for any input: no sequence gives more code units than it has bytes.
    name.reserve(n);
    for (qsizetype i = 0; i < n;) {
        char32_t code = 0;
        const int length = sequenceAt(p + i, n - i, code);
        if (length == 0) {
            // Byte 0xE4 becomes 0xDCE4. Just one byte is used up, so a valid sequence right after
            // a bad byte is still recognised.
            name.append(QChar(char16_t(0xDC00 + p[i])));
            ++i;
            continue;
        }
        if (code > 0xFFFF) {
            const char32_t pair[1] = {code};
            name.append(QString::fromUcs4(pair, 1));
        } else {
            name.append(QChar(char16_t(code)));
        }
        i += length;
    }
    return name;
}

QByteArray encodeName(const QString &name)
{
    if (!hasForeignBytes(name))
        return name.toUtf8();
    QByteArray bytes;
    bytes.reserve(name.size() * 3);
    qsizetype plainFrom = 0;
    for (qsizetype i = 0; i < name.size(); ++i) {
        const char16_t c = name[i].unicode();
        if (!isStandIn(c))
            continue;
        // A stand-in that follows a high surrogate is half of a character.
        if (i > 0 && QChar::isHighSurrogate(name[i - 1].unicode()))
            continue;
        bytes += QStringView(name).mid(plainFrom, i - plainFrom).toUtf8();
        bytes += char(c - 0xDC00);
        plainFrom = i + 1;
    }
    bytes += QStringView(name).mid(plainFrom).toUtf8();
    return bytes;
}

bool hasForeignBytes(const QString &name)
{
    for (qsizetype i = 0; i < name.size(); ++i)
        if (isStandIn(name[i].unicode()) && !(i > 0 && QChar::isHighSurrogate(name[i - 1].unicode())))
            return true;
    return false;
}

QStringList argumentsOf(int argc, const char *const *argv)
{
    QStringList arguments;
    for (int i = 0; i < argc && argv[i]; ++i)
        arguments.append(decodeName(QByteArrayView(argv[i])));
    return arguments;
}

QString environmentName(const char *variable)
{
    const char *value = ::getenv(variable);
    return value ? decodeName(QByteArrayView(value)) : QString();
}

QString programFilePath()
{
    QByteArray target(PATH_MAX, Qt::Uninitialized);
    const ssize_t n = ::readlink("/proc/self/exe", target.data(), std::size_t(target.size()));
    // readlink cuts a long target without an error, so a result that fills the buffer counts as a
    // failure. It adds no terminator either, hence the truncate.
    if (n <= 0 || n >= target.size())
        return {};
    target.truncate(n);
    return decodeName(target);
}

QString programFolder()
{
    const QString file = programFilePath();
    const qsizetype slash = file.lastIndexOf(QLatin1Char('/'));
    if (slash < 0)
        return {};
    // A program directly in the root folder gives "/", as an empty string means failure here.
    return slash == 0 ? QStringLiteral("/") : file.left(slash);
}

QString shownName(const QString &name)
{
    if (!hasForeignBytes(name))
        return name;
    QString shown;
    shown.reserve(name.size());
    for (qsizetype i = 0; i < name.size(); ++i) {
        const char16_t c = name[i].unicode();
        if (isStandIn(c) && !(i > 0 && QChar::isHighSurrogate(name[i - 1].unicode()))) {
            const char byte = char(c - 0xDC00);
            // A stray byte appears as its Windows-1252 character. The result no longer encodes to
            // the original bytes, so it must not be used to open the file.
            shown += text::fromCp1252(std::string_view(&byte, 1));
        } else {
            shown += name[i];
        }
    }
    return shown;
}

bool exists(const QString &path)
{
    // stat follows symbolic links, so a link whose target is gone counts as not existing.
    struct stat info {};
    return !path.isEmpty() && ::stat(encodeName(path).constData(), &info) == 0;
}

bool isFile(const QString &path)
{
    struct stat info {};
    return !path.isEmpty() && ::stat(encodeName(path).constData(), &info) == 0 && S_ISREG(info.st_mode);
}

qint64 sizeOf(const QString &path)
{
    struct stat info {};
    if (path.isEmpty() || ::stat(encodeName(path).constData(), &info) != 0)
        return -1;
    return qint64(info.st_size);
}

int openFile(const QString &path, int flags, mode_t mode)
{
    if (path.isEmpty()) {
        // No system call runs on this path, so errno is set by hand to give the caller a reason.
        errno = ENOENT;
        return -1;
    }
    const QByteArray name = encodeName(path);
    int fd;
    // A signal can interrupt the open, which is then simply repeated. O_CLOEXEC keeps the
    // descriptor out of programs started later.
    do
        fd = ::open(name.constData(), flags | O_CLOEXEC, mode);
    while (fd < 0 && errno == EINTR);
    return fd;
}

bool renameFile(const QString &from, const QString &to)
{
    return ::rename(encodeName(from).constData(), encodeName(to).constData()) == 0;
}

bool removeFile(const QString &path) { return ::unlink(encodeName(path).constData()) == 0; }

bool makeFolders(const QString &path)
{
    const QByteArray bytes = encodeName(path);
    if (bytes.isEmpty())
        return false;
    struct stat info {};
    // Each folder from the top down; one made meanwhile by another program
    // is as good as one made here.
    for (qsizetype i = 1; i <= bytes.size(); ++i) {
        // Stops at each slash and at the end: "/a/b" makes "/a" and then "/a/b". Starting at 1
        // passes over the root slash.
        if (i < bytes.size() && bytes[i] != '/')
            continue;
        const QByteArray part = bytes.left(i);
        if (::mkdir(part.constData(), 0777) != 0 && errno != EEXIST)
            return false;
    }
    // EEXIST is also reported for a plain file of that name, so this check decides whether a
    // folder is really there.
    return ::stat(bytes.constData(), &info) == 0 && S_ISDIR(info.st_mode);
}

int createBeside(const QString &path, QString *created)
{
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    // Without a slash the folder stays empty and the new file lands in the current directory.
    const QString folder = slash >= 0 ? path.left(slash + 1) : QString();
    const QString base = path.mid(slash + 1);
    static constexpr char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    for (int attempt = 0; attempt < 100; ++attempt) {
        QString name = folder + QLatin1Char('.') + base + QLatin1Char('.');
        for (int k = 0; k < 6; ++k)
            name += QLatin1Char(kLetters[QRandomGenerator::global()->bounded(int(sizeof kLetters - 1))]);
        // O_EXCL makes the call fail if the name is taken, so an existing file is never opened.
        // For "dir/a.csv" the name is "dir/.a.csv." and six random characters.
        const int fd = openFile(name, O_RDWR | O_CREAT | O_EXCL, 0666);
        if (fd >= 0) {
            if (created)
                *created = name;
            return fd;
        }
        // Only a taken name is worth another try; other errors would recur.
        if (errno != EEXIST)
            return -1;
    }
    errno = EEXIST;
    return -1;
}

} // namespace files
