// The limits on what the program reads from outside files, in one place.
//
// Every reader takes a file whole into memory, so each kind of file has a
// largest size; a larger file (or a device or pipe that delivers more) is
// refused with a message before it is read whole. A record list holds at
// most maxRecordsPerList() records: a record file that could hold more is
// refused, and an import that would pass the limit imports nothing.
//
// The built-in limits are generous for real data. Two environment variables
// can lower them (never raise them), for tests and for machines with little
// memory:
//
//   TALONIX_MAX_RECORDS     records per list (and with it the largest record
//                           file and CSV file)
//   TALONIX_MAX_FILE_BYTES  an upper bound on every file limit, in bytes
//
// A value that is not a positive whole number is ignored.
#pragma once

#include <QtGlobal>
#include <cstdint>

namespace files {

// Records one list may hold: 1,000,000 (a SEPA record file of 281 MB).
inline constexpr qint64 kMaxRecordsPerList = 1'000'000;

// blz.dat of the program folder (today's directory: under 0.5 MB).
inline constexpr qint64 kMaxBankDirectoryBytes = 64 * 1024 * 1024;

// ueberweisung.fty, the form template (today's: under 2 KB).
inline constexpr qint64 kMaxTemplateBytes = 1024 * 1024;

// The text source of a form template that ftybuild reads.
inline constexpr qint64 kMaxTemplateSourceBytes = 1024 * 1024;

// The Bundesbank's bank code file (today's: about 3.5 MB).
inline constexpr qint64 kMaxBundesbankBytes = 64 * 1024 * 1024;

// The longest CSV line one record can give: every field written in full,
// every byte of it a double quote written twice, in quotes, separated by
// ";", ended by CR LF. `capacity` is the record's text bytes in total.
constexpr qint64 longestCsvLine(int fieldCount, int capacity)
{
    return qint64(2) * capacity + 2 * fieldCount + (fieldCount - 1) + 2;
}

// Records per list, as lowered by TALONIX_MAX_RECORDS.
qint64 maxRecordsPerList();

// `builtIn`, as lowered by TALONIX_MAX_FILE_BYTES.
qint64 maxFileBytes(qint64 builtIn);

// The largest record file: its fixed part and maxRecordsPerList() records
// of `recordSize` bytes; as lowered by TALONIX_MAX_FILE_BYTES.
qint64 maxRecordFileBytes(qint64 fixedBytes, qint64 recordSize);

// The largest CSV file: an export of maxRecordsPerList() records whose
// lines are all as long as `longestLine`; as lowered by
// TALONIX_MAX_FILE_BYTES. Any export of a full list can be read back.
qint64 maxCsvBytes(qint64 longestLine);

} // namespace files
