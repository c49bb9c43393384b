/*
 * Works out each limit at the moment it is asked for, reading the environment again on every call
 * and taking the smaller of variable and built-in value.
 */
#include "inputlimits.h"

#include <QString>
#include <algorithm>

namespace files {
namespace {

// The positive whole number in the environment variable `name`, or 0.
qint64 lowered(const char *name)
{
    bool ok = false;
    // An unset variable reads as an empty string, which fails to convert and so lowers nothing,
    // just like "12x".
    const qint64 value = qEnvironmentVariable(name).trimmed().toLongLong(&ok);
    return ok && value > 0 ? value : 0;
}

qint64 capped(qint64 limit)
{
    const qint64 cap = lowered("TALONIX_MAX_FILE_BYTES");
    return cap > 0 ? std::min(limit, cap) : limit;
}

} // namespace

qint64 maxRecordsPerList()
{
    const qint64 limit = lowered("TALONIX_MAX_RECORDS");
    return limit > 0 ? std::min(limit, kMaxRecordsPerList) : kMaxRecordsPerList;
}

qint64 maxFileBytes(qint64 builtIn)
{
    return capped(builtIn);
}

qint64 maxRecordFileBytes(qint64 fixedBytes, qint64 recordSize)
{
    return capped(fixedBytes + recordSize * maxRecordsPerList());
}

qint64 maxCsvBytes(qint64 longestLine)
{
    return capped(longestLine * maxRecordsPerList());
}

} // namespace files
