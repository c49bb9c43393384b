/*
 * Turns record lists into CSV bytes and back. An export measures its fields first and then fills
 * one buffer of exactly that size. An import walks the bytes twice, once to count the non-empty
 * lines and once to build the records, so that the list grows in a single step before the first
 * record is added. Both passes use the same line reader and skip the same lines, which keeps the
 * count and the appended records equal. The file variants put the size and record limits in front
 * of that import.
 */
#include "csvexchange.h"

#include "inputlimits.h"
#include "pathnames.h"
#include "recordfiles.h"
#include "wholefile.h"

#include <climits>
#include <new>

namespace csv {
namespace {

constexpr char kCtrlZ = '\x1A';

// Reads the lines of a file's bytes one by one (see readLines).
class LineReader {
public:
    // Without a Ctrl-Z, find gives npos and substr keeps everything. The cut is made before any
    // line or field is looked at, so a Ctrl-Z inside a quoted field ends the input as well.
    explicit LineReader(std::string_view bytes)
        : m_rest(bytes.substr(0, bytes.find(kCtrlZ)))
    {
    }

    bool next(std::string_view &line)
    {
        // After a final CR LF nothing is left, so no extra empty line follows the last one.
        if (m_rest.empty())
            return false;
        // For the bytes a CR LF CR b, the calls give "a", an empty line and "b".
        const std::size_t cr = m_rest.find('\r');
        if (cr == std::string_view::npos) {
            line = m_rest;
            m_rest = {};
            return true;
        }
        line = m_rest.substr(0, cr);
        std::size_t end = cr + 1;
        if (end < m_rest.size() && m_rest[end] == '\n')
            ++end;
        m_rest.remove_prefix(end);
        return true;
    }

private:
    // The part not yet read. It is a view, so the caller's bytes must outlive the reader and the
    // lines it hands out.
    std::string_view m_rest;
};

// Calls fn(raw field) for each field of a line (see splitFields).
template <class Fn>
void forEachField(std::string_view line, Fn fn)
{
    // An empty line still calls fn once, with an empty field, as the end is only tested after a
    // semicolon. "a;;b;" gives "a", an empty field and "b".
    for (;;) {
        const std::size_t semicolon = line.find(';');
        if (semicolon == std::string_view::npos) {
            fn(line);
            return;
        }
        fn(line.substr(0, semicolon));
        line.remove_prefix(semicolon + 1);
        if (line.empty())
            return; // nothing after the last ";": no empty field
    }
}

// Clears `out` instead of returning a new string, so an import can pass the same one for field
// after field.
void decodeInto(std::string_view raw, std::string &out)
{
    out.clear();
    if (!raw.empty() && raw.front() == '"')
        raw.remove_prefix(1);
    // The emptiness test is repeated because a field of one lone quote was used up by the step
    // above.
    if (!raw.empty() && raw.back() == '"')
        raw.remove_suffix(1);

    // Any other character, a backslash included, resets this flag, so only adjacent quotes merge:
    // a""b becomes a"b.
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

        // Held back until the next character shows whether it begins an escape. A second backslash
        // only sets the flag again, so two backslashes and an "n" give one LF.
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
            // No escape after all: the held backslash is written first, then the character itself
            // below.
            out.push_back('\\');
        }
        out.push_back(c);
    }
    if (backslash)
        out.push_back('\\');
}

// Must agree with encodeTo byte for byte, as callers size their buffers by it and encodeTo checks
// no bound. The text a"b counts as 4.
std::size_t encodedSize(std::string_view text)
{
    std::size_t n = text.size();
    for (const char c : text)
        n += (c == '\r' || c == '\n' || c == '"') ? 1 : 0;
    return n;
}

// Returns the position after the last byte written, where exportList goes on with the closing
// quote.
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
    // With 16 fields the frame of a line is 32 quotes, 15 separators and 2 bytes of line end, 49
    // in all; with 13 fields it is 40.
    constexpr int n = Record::fieldCount;
    // Per line: two quotes per field, n - 1 separators, CR LF.
    std::size_t size = list.size() * std::size_t(2 * n + (n - 1) + 2);
    for (const Record &r : list)
        for (int i = 0; i < n; ++i)
            size += encodedSize(records::field(r, i));

    // Left uninitialised because the size is exact and the loop below writes every byte.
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

// The records an import of `bytes` appends: its non-empty lines.
std::size_t recordCount(std::string_view bytes)
{
    std::size_t lines = 0;
    LineReader reader(bytes);
    std::string_view line;
    while (reader.next(line))
        lines += line.empty() ? 0 : 1;
    return lines;
}

// `lines` must be recordCount of the same bytes: it is both the room reserved and the number
// returned. A smaller value could make the vector reallocate in the middle of the import.
template <class Record>
int importList(std::string_view bytes, std::vector<Record> &into, std::size_t lines)
{
    // The record arrays count in 32 bits.
    if (lines > std::size_t(INT_MAX) - into.size())
        throw std::bad_alloc();
    into.reserve(into.size() + lines); // the only step that may throw

    std::string text;
    LineReader reader(bytes);
    std::string_view line;
    while (reader.next(line)) {
        if (line.empty())
            continue;
        Record &record = into.emplace_back(); // every byte zero
        // A line of just ";" is not empty, so it adds a record whose fields are all empty.
        int index = 0;
        forEachField(line, [&](std::string_view raw) {
            if (index < Record::fieldCount) {
                decodeInto(raw, text);
                records::setField(record, index, text); // cut to the capacity
            }
            // Counts on past the last field, so that surplus fields keep failing the test above.
            ++index;
        });
    }
    return int(lines);
}

// For callers that have not counted yet; importFile needs the count earlier, for its limit check.
template <class Record>
int importList(std::string_view bytes, std::vector<Record> &into)
{
    return importList(bytes, into, recordCount(bytes));
}

template <class Record>
ImportResult importFile(const QString &path, std::vector<Record> &into)
{
    // Read whole, not mapped: a file cut short meanwhile gives fewer lines,
    // never a fault. No file longer than an export of a full list is read.
    constexpr int capacity = int(sizeof(Record)) - Record::fieldCount; // text bytes
    const qint64 maxBytes = files::maxCsvBytes(files::longestCsvLine(Record::fieldCount, capacity));
    const files::WholeFile in = files::readWholeFile(path, maxBytes);
    if (in.status == files::WholeFile::Status::TooLarge)
        return {false, 0, files::tooLargeMessage(path, in.size, in.limit) + QStringLiteral(" Es wurde nichts eingelesen."),
                {}};
    if (!in.ok())
        return {false, 0, QStringLiteral("Konnte die Datei nicht öffnen!"), in.reason};
    const std::string_view bytes(in.bytes.constData(), std::size_t(in.bytes.size()));
    const std::size_t lines = recordCount(bytes);
    const qint64 maxRecords = files::maxRecordsPerList();
    // The first test keeps the subtraction from going negative when the list is already over a
    // lowered limit. With a limit of 1,000,000 and 999,990 records held, 10 lines pass and 11 are
    // refused.
    if (qint64(into.size()) > maxRecords || qint64(lines) > maxRecords - qint64(into.size()))
        return {false, 0,
                QStringLiteral("Die Datei „%1“ enthält %2 Datensätze; mit den %3 der Liste wären es mehr als %4, "
                               "so viele fasst eine Liste nicht. Es wurde nichts eingelesen.")
                    .arg(files::shownName(path))
                    .arg(lines)
                    .arg(into.size())
                    .arg(maxRecords),
                {}};
    // The first step that touches `into`, so every refusal above leaves the list as it was. A
    // std::bad_alloc from here passes on to the caller.
    const int appended = importList(bytes, into, lines);
    return {true, appended, {}, {}};
}

} // namespace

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

std::vector<std::string_view> readLines(std::string_view bytes)
{
    std::vector<std::string_view> lines;
    LineReader reader(bytes);
    std::string_view line;
    while (reader.next(line))
        lines.push_back(line);
    return lines;
}

std::vector<std::string_view> splitFields(std::string_view line)
{
    std::vector<std::string_view> fields;
    forEachField(line, [&](std::string_view raw) { fields.push_back(raw); });
    return fields;
}

QByteArray ExportToFile(std::span<const records::TSepaRecord> list)
{
    return exportList(list);
}

QByteArray ExportToFilealt(std::span<const records::TTransferRecord> list)
{
    return exportList(list);
}

ExportResult writeExportOnce(const QString &path, const QByteArray &bytes)
{
    const records::SaveResult saved = records::writeFileAtomically(path, bytes);
    if (saved.ok)
        return {true, {}, {}};
    return {false, QStringLiteral("Konnte die Datei nicht erstellen!(") + path + QLatin1Char(')'),
            saved.error};
}

ExportResult writeExport(const QString &path, const QByteArray &bytes)
{
    const ExportResult first = writeExportOnce(path, bytes);
    // Repeats at once, whatever the cause; the reason of the first failure is dropped.
    return first.ok ? first : writeExportOnce(path, bytes);
}

int importSepa(std::string_view bytes, std::vector<records::TSepaRecord> &into)
{
    return importList(bytes, into);
}

int importDomestic(std::string_view bytes, std::vector<records::TTransferRecord> &into)
{
    return importList(bytes, into);
}

ImportResult importSepaFile(const QString &path, std::vector<records::TSepaRecord> &into)
{
    return importFile(path, into);
}

ImportResult importDomesticFile(const QString &path,
                                std::vector<records::TTransferRecord> &into)
{
    return importFile(path, into);
}

} // namespace csv
