// CSV exchange of the SEPA and the domestic record lists.
//
// The dialect: single-byte text copied as the records hold it (no code page
// conversion), one record per line, lines written with CR LF, fields
// separated by ";", every field written in double quotes around
// EncodeCSVField of its text, no header. SEPA lines carry the 16 fields of
// TSepaRecord, domestic lines the 13 fields of TTransferRecord, SEPA direct
// debit lines the 9 fields of TSepaDebitRecord (Zahlungspflichtiger; IBAN;
// BIC; Betrag; Verwendung; Verwendung2; Mandatsreferenz; Mandatsdatum as
// TT.MM.JJJJ; Sequenz as FRST, RCUR, OOFF or FNAL), in record order (which
// is the column order of the lists).
//
// Reading never rejects anything and is told in csvimport.h: quoted fields
// keep their ";", CR LF, LF and CR end lines, UTF-8 files are converted, a
// header line of the column captions is skipped, and what is odd about the
// file comes back as findings.
//
// The core never shows anything: failures come back as results carrying the
// program's message text for the window and the system's reason.
#pragma once

#include "csvimport.h"
#include "records.h"
#include "safewrite.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace csv {

// Text to field body: CR -> "\r", LF -> "\n" (backslash and letter), a
// double quote -> two double quotes; every other byte is copied.
std::string EncodeCSVField(std::string_view text);

// Raw field to text: one leading and then one trailing double quote are
// removed, every run of double quotes shrinks to one, and backslash escapes
// are resolved ("\r" -> CR, "\n" -> LF, a backslash before any other
// character stays, a run of backslashes counts as one, a backslash at the
// end stays).
std::string DecodeCSVField(std::string_view raw);

// The file contents of an export: one line per record in the order given,
// which is the order the list displays. An empty list gives no bytes.
QByteArray ExportToFile(std::span<const records::TSepaRecord> list);     // 16 fields
QByteArray ExportToFilealt(std::span<const records::TTransferRecord> list); // 13 fields
QByteArray exportSepaDebits(std::span<const records::TSepaDebitRecord> list); // 9 fields

// The contents of "CSV Export für Tabellenkalkulation...": UTF-8 with a
// byte order mark, a first line of the list's column captions, then one
// line per record in the order given, CR LF after each line; every field in
// double quotes around EncodeCSVField of its text (converted from
// Windows-1252), fields separated by ";". A text that begins with "=", "+",
// "-" or "@" gets a leading apostrophe, so that a spreadsheet shows it as
// text and never evaluates it as a formula.
QByteArray spreadsheetExport(std::span<const records::TSepaRecord> list);
QByteArray spreadsheetExport(std::span<const records::TTransferRecord> list);
// Any table in that form: `captions` as the first line, then `rows`.
QByteArray spreadsheetTable(const QStringList &captions, const QList<QStringList> &rows);

// One attempt to write `bytes` as the file `path`, replacing any file of
// that name. The write goes through a new file in the same folder that is
// renamed over the target only when complete: on failure the target is
// unchanged (an old file stays as it was, a new one does not appear). A
// failure is told as "Konnte die Datei nicht erstellen!(" + the file's
// shown name + ")", a blank and the system's reason.
files::WriteResult writeExportOnce(const QString &path, const QByteArray &bytes);

// writeExportOnce, and once more if the first attempt fails. The result
// of the second attempt is returned.
files::WriteResult writeExport(const QString &path, const QByteArray &bytes);

struct ImportResult {
    bool ok = false;
    int appended = 0; // records appended to the list
    // when !ok: "Konnte die Datei nicht öffnen!", or the German sentence
    // that says why nothing was imported (a file too large, or more records
    // than a list may hold)
    QString message;
    QString detail; // when !ok and the file could not be read: the system's reason
    int skipped = 0; // records left out as equal to one already in the list
    Encoding encoding = Encoding::Windows1252;
    bool headerSkipped = false;
    std::vector<Finding> findings; // what is odd about the file (csvimport.h)
};

// Appends one record per non-empty line of `bytes` (a header line aside) to
// `into` and returns how many. Any bytes are accepted. If memory for the new records cannot
// be had, std::bad_alloc is thrown and `into` is unchanged.
int importSepa(std::string_view bytes, std::vector<records::TSepaRecord> &into);
int importDomestic(std::string_view bytes, std::vector<records::TTransferRecord> &into);
int importSepaDebits(std::string_view bytes, std::vector<records::TSepaDebitRecord> &into);

// Reads the file `path` whole and imports it as above, leaving out the
// records equal to one already in `into` if `skipDuplicates`. A file that cannot
// be opened or read adds nothing and fails with the message. So does a file
// larger than an export of a full list could be, and one whose records
// would take the list past files::maxRecordsPerList() (inputlimits.h):
// either is refused whole, and `into` is unchanged.
ImportResult importSepaFile(const QString &path, std::vector<records::TSepaRecord> &into,
                            bool skipDuplicates = false);
ImportResult importDomesticFile(const QString &path, std::vector<records::TTransferRecord> &into,
                                bool skipDuplicates = false);
ImportResult importSepaDebitFile(const QString &path, std::vector<records::TSepaDebitRecord> &into,
                                 bool skipDuplicates = false);

// The same import in two steps, so that the window can show what a file
// holds before anything is appended. The first reads the file `path` whole
// and plans it against `existing` (the list it is meant for); it fails as
// the imports above do for a file that cannot be read or is too large, and
// changes nothing.
template <class Record>
struct FilePlan {
    bool ok = false;
    QString message; // when !ok, as ImportResult::message
    QString detail;  // when !ok and the file could not be read: the system's reason
    ImportPlan<Record> plan;
};
FilePlan<records::TSepaRecord> planSepaFile(const QString &path, std::span<const records::TSepaRecord> existing);
FilePlan<records::TTransferRecord> planDomesticFile(const QString &path,
                                                    std::span<const records::TTransferRecord> existing);
FilePlan<records::TSepaDebitRecord> planSepaDebitFile(const QString &path,
                                                      std::span<const records::TSepaDebitRecord> existing);

// The second appends a plan of the file `path` to `into` (the list it was
// planned against), leaving out the duplicates if `skipDuplicates`; it
// refuses the whole plan, `into` unchanged, where the list would hold more
// than files::maxRecordsPerList() records.
ImportResult appendFilePlan(const QString &path, const ImportPlan<records::TSepaRecord> &plan,
                            std::vector<records::TSepaRecord> &into, bool skipDuplicates);
ImportResult appendFilePlan(const QString &path, const ImportPlan<records::TTransferRecord> &plan,
                            std::vector<records::TTransferRecord> &into, bool skipDuplicates);
ImportResult appendFilePlan(const QString &path, const ImportPlan<records::TSepaDebitRecord> &plan,
                            std::vector<records::TSepaDebitRecord> &into, bool skipDuplicates);

} // namespace csv
