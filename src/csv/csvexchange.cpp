/*
 * Converts record lists to and from semicolon-separated text with quoted fields, and to UTF-8
 * tables for spreadsheets. Exports are built whole in memory and stored by writeExport. A file
 * import has two steps: planFile reads the file and plans it against the existing list, then
 * appendFile checks the room left and appends. A caller may take both steps at once or look at the
 * plan in between. The templates hold the logic, and the public functions bind them to the record
 * types.
 */
#include "csvexchange.h"

#include "cp1252.h"
#include "inputlimits.h"
#include "recordlistmodel.h"
#include "pathnames.h"
#include "recordfiles.h"
#include "wholefile.h"


namespace csv {
namespace {

// Undoes the quoting of one field: a quote is taken off at each end if present, then two flags
// steer the reading. `previousQuote` drops repeated quotes, so a""b gives a"b. `backslash` holds a
// backslash back until the next byte decides: before r or n the pair becomes CR or LF, before
// another ordinary byte the backslash is written out first, so C:\temp stays as it is.
void decodeInto(std::string_view raw, std::string &out)
{
    out.clear();
    if (!raw.empty() && raw.front() == '"')
        raw.remove_prefix(1);
    if (!raw.empty() && raw.back() == '"')
        raw.remove_suffix(1);

    bool previousQuote = false;
    bool backslash = false;
    for (const char c : raw) {
        // A run of double quotes counts as one.
        if (c == '"') {
            if (previousQuote)
                continue;
            previousQuote = true;
        } else {
            previousQuote = false;
        }

        if (c == '\\') {
            backslash = true;
            continue;
        }
        if (backslash) {
            backslash = false;
            if (c == 'r') {
                out.push_back('\r');
                continue;
            }
            if (c == 'n') {
                out.push_back('\n');
                continue;
            }
            out.push_back('\\');
        }
        out.push_back(c);
    }
    // A backslash at the very end has no next byte to decide about it, so it is written here.
    if (backslash)
        out.push_back('\\');
}

// Has to count exactly what encodeTo writes, because buffers are sized with it: CR, LF and the
// quote take two bytes each, so a"b needs 4.
std::size_t encodedSize(std::string_view text)
{
    std::size_t n = text.size();
    for (const char c : text)
        n += (c == '\r' || c == '\n' || c == '"') ? 1 : 0;
    return n;
}

// The caller provides encodedSize(text) bytes; no NUL is added. The returned position is the one
// after the last byte, where exportList goes on writing.
char *encodeTo(std::string_view text, char *out)
{
    for (const char c : text) {
        switch (c) {
        case '\r': *out++ = '\\'; *out++ = 'r'; break;
        case '\n': *out++ = '\\'; *out++ = 'n'; break;
        case '"': *out++ = '"'; *out++ = '"'; break;
        default: *out++ = c; break;
        }
    }
    return out;
}

template <class Record>
QByteArray exportList(std::span<const Record> list)
{
    constexpr int n = Record::fieldCount;
    // Per line: two quotes per field, n - 1 separators, CR LF.
    std::size_t size = list.size() * std::size_t(2 * n + (n - 1) + 2);
    // The sum so far covers quotes, separators and line ends: a line of 3 fields needs 6 + 2 + 2 =
    // 10 bytes. This adds the texts at their encoded length.
    for (const Record &r : list)
        for (int i = 0; i < n; ++i)
            size += encodedSize(records::field(r, i));

    // Not initialised, as the loops below overwrite every byte. A change to the line format has to
    // change the sum above as well.
    QByteArray bytes(qsizetype(size), Qt::Uninitialized);
    char *out = bytes.data();
    for (const Record &r : list) {
        for (int i = 0; i < n; ++i) {
            if (i > 0)
                *out++ = ';';
            *out++ = '"';
            out = encodeTo(records::field(r, i), out);
            *out++ = '"';
        }
        *out++ = '\r';
        *out++ = '\n';
    }
    return bytes;
}

// Has no general body, so planFile works just for the record types specialised below; another type
// fails to build.
template <class Record>
ImportPlan<Record> planOf(std::string_view bytes, std::span<const Record> existing);
template <>
ImportPlan<records::TSepaRecord> planOf(std::string_view bytes, std::span<const records::TSepaRecord> existing)
{
    return planSepa(bytes, existing);
}
template <>
ImportPlan<records::TTransferRecord> planOf(std::string_view bytes,
                                            std::span<const records::TTransferRecord> existing)
{
    return planDomestic(bytes, existing);
}

template <>
ImportPlan<records::TSepaDebitRecord> planOf(std::string_view bytes,
                                             std::span<const records::TSepaDebitRecord> existing)
{
    return planSepaDebit(bytes, existing);
}

template <class Record>
FilePlan<Record> planFile(const QString &path, std::span<const Record> existing)
{
    // Read whole, not mapped: a file cut short meanwhile gives fewer lines,
    // never a fault. No file longer than an export of a full list is read.
    constexpr int capacity = int(sizeof(Record)) - Record::fieldCount; // text bytes
    const qint64 maxBytes = files::maxCsvBytes(files::longestCsvLine(Record::fieldCount, capacity));
    const files::WholeFile in = files::readWholeFile(path, maxBytes);
    FilePlan<Record> result;
    if (in.status == files::WholeFile::Status::TooLarge) {
        result.message = files::tooLargeMessage(path, in.size, in.limit) + QStringLiteral(" Es wurde nichts eingelesen.");
        return result;
    }
    if (!in.ok()) {
        result.message = QStringLiteral("Konnte die Datei nicht öffnen!");
        result.detail = in.reason;
        return result;
    }
    const std::string_view bytes(in.bytes.constData(), std::size_t(in.bytes.size()));
    result.plan = planOf<Record>(bytes, existing);
    result.ok = true;
    return result;
}

// The room is checked before anything is appended, so a refusal leaves `into` as it was. The path
// serves the message only; the file is not read again.
template <class Record>
ImportResult appendFile(const QString &path, const ImportPlan<Record> &plan, std::vector<Record> &into,
                        bool skipDuplicates)
{
    ImportResult result;
    const std::size_t skipped = skipDuplicates ? std::size_t(plan.duplicates()) : 0;
    const std::size_t lines = plan.records.size() - skipped;
    const qint64 maxRecords = files::maxRecordsPerList();
    // The first test keeps the subtraction from going below zero, and subtracting avoids a sum
    // that could overflow. If the limit were 100, a list of 90 would take a plan of 15 records
    // with 5 duplicates skipped, but not with 4.
    if (qint64(into.size()) > maxRecords || qint64(lines) > maxRecords - qint64(into.size())) {
        result.message = QStringLiteral("Die Datei „%1“ enthält %2 Datensätze; mit den %3 der Liste wären es mehr als %4, "
                                        "so viele fasst eine Liste nicht. Es wurde nichts eingelesen.")
                             .arg(files::shownName(path))
                             .arg(lines)
                             .arg(into.size())
                             .arg(maxRecords);
        return result;
    }
    result.appended = appendPlan(plan, into, skipDuplicates);
    result.ok = true;
    result.skipped = int(skipped);
    result.encoding = plan.encoding;
    result.headerSkipped = plan.headerSkipped;
    result.findings = plan.findings;
    return result;
}

template <class Record>
ImportResult importFile(const QString &path, std::vector<Record> &into, bool skipDuplicates)
{
    // Record is named because a span's type cannot be deduced from a vector. The span over `into`
    // is made for this call, before appendFile can reallocate the vector.
    const FilePlan<Record> read = planFile<Record>(path, into);
    if (!read.ok) {
        ImportResult result;
        result.message = read.message;
        result.detail = read.detail;
        return result;
    }
    return appendFile(path, read.plan, into, skipDuplicates);
}

void appendSpreadsheetField(QByteArray &out, const QString &text)
{
    out += '"';
    // Spreadsheets take a field that begins with one of these signs as a formula; the apostrophe
    // makes it text, so -5 becomes '-5 between the quotes.
    if (!text.isEmpty() && QStringView(u"=+-@").contains(text.front()))
        out += '\'';
    // EncodeCSVField works on bytes, which suits UTF-8: CR, LF and the quote never occur inside a
    // multi-byte character.
    out += QByteArray::fromStdString(EncodeCSVField(text.toStdString())); // UTF-8
    out += '"';
}

// One line of a spreadsheet file: the `count` texts of `textAt`.
template <class TextAt>
void appendSpreadsheetLine(QByteArray &out, int count, TextAt textAt)
{
    for (int i = 0; i < count; ++i) {
        if (i > 0)
            out += ';';
        appendSpreadsheetField(out, textAt(i));
    }
    out += "\r\n";
}

// Unlike exportList it adds a caption line and converts the fields from Windows-1252 to UTF-8. An
// empty list still gives the caption line.
template <class Record>
QByteArray spreadsheetList(std::span<const Record> list)
{
    constexpr int n = Record::fieldCount;
    const Record *kind = nullptr;
    // The UTF-8 byte order mark, by which spreadsheet programs recognise the encoding.
    QByteArray out("\xEF\xBB\xBF");
    appendSpreadsheetLine(out, n, [&](int i) { return records::columnCaption(kind, i); });
    for (const Record &r : list)
        appendSpreadsheetLine(out, n, [&](int i) { return text::fromCp1252(records::field(r, i)); });
    return out;
}

} // namespace

QByteArray spreadsheetTable(const QStringList &captions, const QList<QStringList> &rows)
{
    QByteArray out("\xEF\xBB\xBF");
    appendSpreadsheetLine(out, int(captions.size()), [&](int i) { return captions[i]; });
    for (const QStringList &row : rows)
        appendSpreadsheetLine(out, int(row.size()), [&](int i) { return row[i]; });
    return out;
}

QByteArray spreadsheetExport(std::span<const records::TSepaRecord> list)
{
    return spreadsheetList(list);
}

QByteArray spreadsheetExport(std::span<const records::TTransferRecord> list)
{
    return spreadsheetList(list);
}

// The surrounding quotes are left to the caller, as appendSpreadsheetField adds them.
std::string EncodeCSVField(std::string_view text)
{
    std::string out(encodedSize(text), '\0');
    encodeTo(text, out.data());
    return out;
}

std::string DecodeCSVField(std::string_view raw)
{
    std::string out;
    decodeInto(raw, out);
    return out;
}

// Writes no file, whatever its name says: it returns the bytes for writeExport to store. The
// fields go out in their stored encoding.
QByteArray ExportToFile(std::span<const records::TSepaRecord> list)
{
    return exportList(list);
}

QByteArray ExportToFilealt(std::span<const records::TTransferRecord> list)
{
    return exportList(list);
}

QByteArray exportSepaDebits(std::span<const records::TSepaDebitRecord> list)
{
    return exportList(list);
}

namespace {

QString notCreated(const QString &shownFile, const QString &reason)
{
    return QStringLiteral("Konnte die Datei nicht erstellen!(") + shownFile + QStringLiteral(") ") + reason;
}

} // namespace

files::WriteResult writeExportOnce(const QString &path, const QByteArray &bytes)
{
    return files::writeWholeFile(path, bytes, notCreated);
}

// A failed first attempt is repeated once, and the result of the second then counts.
files::WriteResult writeExport(const QString &path, const QByteArray &bytes)
{
    const files::WriteResult first = writeExportOnce(path, bytes);
    return first.ok() ? first : writeExportOnce(path, bytes);
}

// The plan is finished before appendPlan changes `into`. Nothing is skipped as a duplicate, and
// the number appended is returned.
int importSepa(std::string_view bytes, std::vector<records::TSepaRecord> &into)
{
    return appendPlan(planSepa(bytes, into), into, false);
}

int importDomestic(std::string_view bytes, std::vector<records::TTransferRecord> &into)
{
    return appendPlan(planDomestic(bytes, into), into, false);
}

int importSepaDebits(std::string_view bytes, std::vector<records::TSepaDebitRecord> &into)
{
    return appendPlan(planSepaDebit(bytes, into), into, false);
}

// Changes no list, so the plan can be shown before appendFilePlan takes it. It is usable only when
// `ok` is set.
FilePlan<records::TSepaRecord> planSepaFile(const QString &path, std::span<const records::TSepaRecord> existing)
{
    return planFile(path, existing);
}

FilePlan<records::TTransferRecord> planDomesticFile(const QString &path,
                                                    std::span<const records::TTransferRecord> existing)
{
    return planFile(path, existing);
}

FilePlan<records::TSepaDebitRecord> planSepaDebitFile(const QString &path,
                                                      std::span<const records::TSepaDebitRecord> existing)
{
    return planFile(path, existing);
}

// The plan should belong to the list as it stands now, since its duplicates were counted when it
// was made.
ImportResult appendFilePlan(const QString &path, const ImportPlan<records::TSepaDebitRecord> &plan,
                            std::vector<records::TSepaDebitRecord> &into, bool skipDuplicates)
{
    return appendFile(path, plan, into, skipDuplicates);
}

ImportResult appendFilePlan(const QString &path, const ImportPlan<records::TSepaRecord> &plan,
                            std::vector<records::TSepaRecord> &into, bool skipDuplicates)
{
    return appendFile(path, plan, into, skipDuplicates);
}

ImportResult appendFilePlan(const QString &path, const ImportPlan<records::TTransferRecord> &plan,
                            std::vector<records::TTransferRecord> &into, bool skipDuplicates)
{
    return appendFile(path, plan, into, skipDuplicates);
}

// Plans and appends in one call. When the file cannot be read, its message and detail are passed
// on and the list stays unchanged.
ImportResult importSepaFile(const QString &path, std::vector<records::TSepaRecord> &into,
                            bool skipDuplicates)
{
    return importFile(path, into, skipDuplicates);
}

ImportResult importDomesticFile(const QString &path, std::vector<records::TTransferRecord> &into,
                                bool skipDuplicates)
{
    return importFile(path, into, skipDuplicates);
}

ImportResult importSepaDebitFile(const QString &path, std::vector<records::TSepaDebitRecord> &into,
                                 bool skipDuplicates)
{
    return importFile(path, into, skipDuplicates);
}

} // namespace csv
