// Message ids of SEPA-XML files that never repeat, across restarts and
// between programs (windows, talonix-cli) that export at the same moment.
//
// An id is "TX", a time to the millisecond (yyyyMMddHHmmsszzz), "-" and 8
// hexadecimal digits of chance (makeMessageId in painxml.h). The time is
// taken from a small state file in the data folder, under an exclusive
// lock: it is the current time, or one millisecond after the last time
// issued when that is not earlier (two exports in the same millisecond, a
// clock set back), and is written back before the lock is released. So the
// ids of one data folder rise strictly; the digits of chance keep apart
// the ids of data folders that share nothing.
#pragma once

#include <QDateTime>
#include <QString>
#include <cstdint>

namespace sepa {

inline constexpr const char *kMessageIdFileName = ".talonix.msgid";

struct IssuedMessageId {
    QString id;        // for MsgId
    QDateTime created; // the time in the id, for CreDtTm
    QString warning;   // German, when the state file could not be used:
                       // the id then rests on the clock and chance alone
};

// Issues the next id for a file made `now`, keeping the state in
// `stateFile` (created when missing; its content is the last time issued,
// in milliseconds since 1970, as decimal digits).
IssuedMessageId issueMessageId(const QString &stateFile, const QDateTime &now, std::uint32_t random);

} // namespace sepa
