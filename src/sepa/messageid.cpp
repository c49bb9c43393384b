/*
 * Issues message ids whose time part is kept rising by a state file. issueMessageId opens and
 * locks the file, reads the last time, picks the next and writes it back, all through one
 * descriptor, so no other program can read in between. When a step fails, the id is made from the
 * clock and carries a warning instead.
 */
#include "messageid.h"

#include "painxml.h"
#include "pathnames.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace sepa {
namespace {

using files::Descriptor;

QString reason() { return QString::fromLocal8Bit(std::strerror(errno)); }

} // namespace

IssuedMessageId issueMessageId(const QString &stateFile, const QDateTime &now, std::uint32_t random)
{
    const auto issue = [&](qint64 msecs, QString warning) {
        // Shifts the creation time along with the id, so that both name the same millisecond.
        const QDateTime created = now.addMSecs(msecs - now.toMSecsSinceEpoch());
        return IssuedMessageId{makeMessageId(created, random), created, std::move(warning)};
    };
    const qint64 clock = now.toMSecsSinceEpoch();
    const auto unusable = [&](const QString &why) {
        return issue(clock, QStringLiteral("Die Nachrichtennummern-Datei %1 ist nicht nutzbar (%2); die Nummer "
                                           "beruht nur auf der Uhrzeit.")
                                .arg(files::shownName(stateFile), why));
    };

    Descriptor file;
    file.fd = ::open(files::encodeName(stateFile).constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0666);
    if (file.fd < 0)
        return unusable(reason());
    // The length stays zero, which locks to the end of the file however long it grows.
    struct flock whole {};
    whole.l_type = F_WRLCK;
    whole.l_whence = SEEK_SET;
    if (::fcntl(file.fd, F_SETLKW, &whole) != 0)
        return unusable(reason());

    char text[32] = {};
    const ssize_t got = ::pread(file.fd, text, sizeof text - 1, 0);
    if (got < 0)
        return unusable(reason());
    bool known = false;
    const qint64 last = QByteArray(text, int(got)).trimmed().toLongLong(&known);
    // With 1000 stored, a clock of 990 or 1000 gives 1001, and one of 1005 gives 1005. A new,
    // empty file holds no number, so the clock counts.
    const qint64 next = known && last >= clock ? last + 1 : clock;

    const QByteArray written = QByteArray::number(next) + '\n';
    if (::ftruncate(file.fd, 0) != 0 || ::pwrite(file.fd, written.constData(), size_t(written.size()), 0)
                                            != ssize_t(written.size()))
        return unusable(reason());
    return issue(next, {});
}

} // namespace sepa
