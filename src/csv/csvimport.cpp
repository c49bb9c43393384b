/*
 * Turns the bytes of a CSV file into a plan of records plus findings, and appends such a plan to a
 * list in a separate step. Planning cuts the bytes at Ctrl-Z, settles the encoding, then splits
 * lines, splits each line into fields, converts the texts to Windows-1252 and stores them in a
 * fixed-size record, which is then checked. A finding does not drop its record: what is odd is
 * reported and the record still goes into the plan. The template code in the unnamed namespace
 * serves the three record kinds, and the overloads at the end expose it for each of them. A plan
 * holds copies and no views, but its duplicate marks describe the list as it was when the plan was
 * made.
 */
#include "csvimport.h"

#include "amount.h"
#include "cp1252.h"
#include "decimalnumber.h"
#include "csvexchange.h"
#include "ibancheck.h"
#include "recordlistmodel.h"

#include <QDate>
#include <algorithm>
#include <string>

namespace csv {
namespace {

constexpr char kCtrlZ = '\x1A';
constexpr std::string_view kBom = "\xEF\xBB\xBF";
// Column of the IBAN in both TSepaRecord and TSepaDebitRecord; checkIban relies on the two kinds
// agreeing here.
constexpr int kSepaIbanColumn = 1;

// The column of the amount: "Betrag".
constexpr int amountColumn(const records::TTransferRecord *) { return 5; }
constexpr int amountColumn(const records::TSepaRecord *) { return 5; }
constexpr int amountColumn(const records::TSepaDebitRecord *) { return 3; }
constexpr int kMandateDateColumn = 7;
constexpr int kSequenceColumn = 8;

// True if `bytes` is well-formed UTF-8: no overlong forms, no surrogates,
// nothing above U+10FFFF, no sequence cut short.
bool isUtf8(std::string_view bytes)
{
    std::size_t i = 0;
    while (i < bytes.size()) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        if (b < 0x80) {
            ++i;
            continue;
        }
        // The lead byte gives the number of bytes to follow, its own payload bits, and the
        // smallest code point that needs this length. For C3 BC, cp starts as 3 and becomes (3 <<
        // 6) | 0x3C = 0xFC, which is "ü".
        int more = 0;
        unsigned min = 0;
        unsigned cp = 0;
        if (b >= 0xC2 && b <= 0xDF) {
            more = 1, min = 0x80, cp = b & 0x1Fu;
        } else if (b >= 0xE0 && b <= 0xEF) {
            more = 2, min = 0x800, cp = b & 0x0Fu;
        } else if (b >= 0xF0 && b <= 0xF4) {
            more = 3, min = 0x10000, cp = b & 0x07u;
        } else {
            // Reached for a stray continuation byte (80 to BF), for C0 and C1, which could only
            // begin overlong forms, and for F5 and above. A lone Windows-1252 "ü" (FC) ends here,
            // so such a file is not taken for UTF-8.
            return false;
        }
        // The sequence needs more + 1 bytes from i on; testing this first keeps the loop below
        // from reading past the end. A C3 as the last byte leaves 1 <= 1 and fails.
        if (bytes.size() - i <= std::size_t(more))
            return false;
        for (int k = 1; k <= more; ++k) {
            const auto c = static_cast<unsigned char>(bytes[i + std::size_t(k)]);
            if ((c & 0xC0u) != 0x80u)
                return false;
            cp = (cp << 6) | (c & 0x3Fu);
        }
        // The minimum catches overlong forms that the lead byte lets through: E0 80 80 gives 0,
        // below 0x800. F4 may still lead to values above 10FFFF, hence the upper limit.
        if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        i += std::size_t(more) + 1;
    }
    return true;
}

// The byte order mark decides alone, without a look at the bytes after it. Pure ASCII is reported
// as Windows-1252: the bytes mean the same in both encodings, so no conversion is needed.
Encoding encodingOf(std::string_view bytes)
{
    if (bytes.substr(0, kBom.size()) == kBom)
        return Encoding::Utf8WithBom;
    const bool beyondAscii = std::any_of(bytes.begin(), bytes.end(),
                                         [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
    return beyondAscii && isUtf8(bytes) ? Encoding::Utf8 : Encoding::Windows1252;
}

// Splits off the next line; CR LF, LF and CR each end one.
bool nextLine(std::string_view &rest, std::string_view &line)
{
    if (rest.empty())
        return false;
    const std::size_t end = rest.find_first_of("\r\n");
    if (end == std::string_view::npos) {
        line = rest;
        rest = {};
        return true;
    }
    line = rest.substr(0, end);
    std::size_t next = end + 1;
    // CR LF is taken as one line end; otherwise the LF would count as an empty line of its own and
    // shift the line numbers in the findings. LF CR does count as two.
    if (rest[end] == '\r' && next < rest.size() && rest[next] == '\n')
        ++next;
    rest.remove_prefix(next);
    return true;
}

// The text of a quoted field body: "" is one quote, escapes resolved.
void unquote(std::string_view body, std::string &out)
{
    // Two passes: quote pairs shrink first, then escapes are resolved on the result. Unlike
    // DecodeCSVField, four quotes become two, and a run of backslashes is kept: two backslashes
    // and an n give one backslash and a LF.
    std::string plain;
    plain.reserve(body.size());
    for (std::size_t i = 0; i < body.size(); ++i) {
        plain.push_back(body[i]);
        if (body[i] == '"' && i + 1 < body.size() && body[i + 1] == '"')
            ++i;
    }
    out.clear();
    for (std::size_t i = 0; i < plain.size(); ++i) {
        if (plain[i] == '\\' && i + 1 < plain.size() && (plain[i + 1] == 'r' || plain[i + 1] == 'n')) {
            out.push_back(plain[i + 1] == 'r' ? '\r' : '\n');
            ++i;
        } else {
            out.push_back(plain[i]);
        }
    }
}

// The decoded fields of one line (still in the file's encoding), and how
// many the line has when an empty piece after a last ";" is counted too.
struct LineFields {
    std::vector<std::string> fields;
    std::size_t count = 0;
};

// Splits one line at ";" outside quotes. A quoted field cannot span lines, because nextLine has
// already cut at CR and LF; line breaks inside a text arrive as backslash escapes. The caller
// skips empty lines, which would give one empty field here.
LineFields fieldsOf(std::string_view line)
{
    LineFields result;
    std::vector<std::string> &fields = result.fields;
    std::string text;
    std::size_t pos = 0;
    for (;;) {
        if (pos < line.size() && line[pos] == '"') {
            // Runs to the closing quote: a quote not followed by another.
            std::size_t i = pos + 1;
            std::size_t close = std::string_view::npos;
            while (i < line.size()) {
                if (line[i] == '"') {
                    // A doubled quote is text, so both characters are stepped over together.
                    // Moving on by one would take the second for the closing quote.
                    if (i + 1 < line.size() && line[i + 1] == '"') {
                        i += 2;
                        continue;
                    }
                    close = i;
                    break;
                }
                ++i;
            }
            // Without a closing quote the rest of the line is this field, further ";" included,
            // and splitting ends.
            if (close == std::string_view::npos) {
                unquote(line.substr(pos + 1), text);
                fields.push_back(text);
                break;
            }
            unquote(line.substr(pos + 1, close - pos - 1), text);
            // The search starts after the closing quote, so a ";" inside the quotes does not
            // split. The text up to the next ";" is added as it stands, without unquoting: "ab"c;d
            // gives abc and d.
            const std::size_t semicolon = line.find(';', close + 1);
            const std::size_t tail = semicolon == std::string_view::npos ? line.size() : semicolon;
            text.append(line.substr(close + 1, tail - close - 1));
            fields.push_back(text);
            if (semicolon == std::string_view::npos)
                break;
            pos = semicolon + 1;
        } else {
            const std::size_t semicolon = line.find(';', pos);
            if (semicolon == std::string_view::npos) {
                fields.push_back(DecodeCSVField(line.substr(pos)));
                break;
            }
            fields.push_back(DecodeCSVField(line.substr(pos, semicolon - pos)));
            pos = semicolon + 1;
        }
        // A line ending in ";" stops here, before an empty field is stored. For a;b; the result is
        // two fields and a count of 3; for a;b the count is 2.
        if (pos == line.size()) {
            result.count = 1; // the empty piece after the last ";"
            break;            // is no field of the record
        }
    }
    result.count += fields.size();
    return result;
}

QString fieldLabel(int line, const QString &caption)
{
    return QStringLiteral("Zeile %1, Feld „%2“").arg(line).arg(caption);
}

// A UTF-8 text in Windows-1252; characters without a form become "?" and
// are reported.
std::string toWindows1252(std::string_view utf8, int line, const QString &caption,
                          std::vector<Finding> &findings, int column)
{
    const QString s = QString::fromUtf8(utf8.data(), qsizetype(utf8.size()));
    std::string out;
    out.reserve(utf8.size());
    for (qsizetype i = 0; i < s.size(); ++i) {
        // A character beyond U+FFFF takes two QChars in a QString. Treating the pair as one gives
        // a single "?" and a single finding that shows the whole character.
        const bool pair = s[i].isHighSurrogate() && i + 1 < s.size() && s[i + 1].isLowSurrogate();
        const QString one = s.mid(i, pair ? 2 : 1);
        if (pair)
            ++i;
        if (const auto bytes = text::toCp1252(one)) {
            out += *bytes;
            continue;
        }
        out.push_back('?');
        findings.push_back({Finding::Kind::Unmappable, line, column,
                            fieldLabel(line, caption)
                                + QStringLiteral(": „%1“ gibt es in Windows-1252 nicht, gespeichert als „?“.")
                                      .arg(one)});
    }
    return out;
}

// Records hold Windows-1252 bytes; this makes them a QString for messages and checks.
QString shown(std::string_view bytes)
{
    return text::fromCp1252(bytes);
}

bool isHeader(const std::vector<std::string> &fields, bool utf8, const QString (&captions)[16], int n)
{
    if (int(fields.size()) != n && !(int(fields.size()) == n - 1 && captions[n - 1].isEmpty()))
        return false;
    for (int i = 0; i < n; ++i) {
        const std::string &f = fields[std::size_t(i)];
        // The header is compared before any conversion to Windows-1252, so the field is still in
        // the file's encoding and must be decoded accordingly.
        const QString text = utf8 ? QString::fromUtf8(f.data(), qsizetype(f.size())) : shown(f);
        if (text.trimmed().compare(captions[i], Qt::CaseInsensitive) != 0)
            return false;
    }
    return true;
}

template <class Record>
void checkIban(const Record &r, int line, std::vector<Finding> &findings)
{
    const QString iban = shown(records::field(r, kSepaIbanColumn));
    const bank::CheckResult check = bank::checkIbanForm(iban);
    // Only the verdict Invalid is reported; any other leaves no finding.
    if (check.verdict == bank::Verdict::Invalid)
        findings.push_back({Finding::Kind::Iban, line, kSepaIbanColumn,
                            QStringLiteral("Zeile %1: Die IBAN „%2“ ist ungültig: %3.")
                                .arg(line)
                                .arg(iban, check.reason)});
}

void checkRecord(const records::TSepaRecord &r, int line, std::vector<Finding> &findings)
{
    checkIban(r, line, findings);
}

void checkRecord(const records::TSepaDebitRecord &r, int line, std::vector<Finding> &findings)
{
    checkIban(r, line, findings);
    const QString date = shown(r.MandatDatum.view());
    // An empty date is accepted silently. A given one must also exist in the calendar, so
    // 31.02.2024 is reported.
    if (!date.isEmpty() && !QDate::fromString(date, QStringLiteral("dd.MM.yyyy")).isValid())
        findings.push_back({Finding::Kind::MandateDate, line, kMandateDateColumn,
                            QStringLiteral("Zeile %1: Das Mandatsdatum „%2“ ist kein Datum (TT.MM.JJJJ).")
                                .arg(line)
                                .arg(date)});
    const QString sequence = shown(r.Sequenz.view());
    static const QStringList known = {QStringLiteral("FRST"), QStringLiteral("RCUR"), QStringLiteral("OOFF"),
                                      QStringLiteral("FNAL")};
    if (!sequence.isEmpty() && !known.contains(sequence, Qt::CaseInsensitive))
        findings.push_back({Finding::Kind::Sequence, line, kSequenceColumn,
                            QStringLiteral("Zeile %1: Die Sequenz „%2“ ist unbekannt (FRST, RCUR, OOFF oder FNAL).")
                                .arg(line)
                                .arg(sequence)});
}

// Domestic records get no checks beyond those in plan, but plan calls checkRecord for each record
// kind, so this overload has to exist.
void checkRecord(const records::TTransferRecord &, int, std::vector<Finding> &) {}

// Shared body of the three plan functions. Each stored record adds one entry to records, lines and
// duplicate, so the three stay parallel; append depends on that.
template <class Record>
ImportPlan<Record> plan(std::string_view bytes, std::span<const Record> existing)
{
    constexpr int n = Record::fieldCount;
    // A null pointer used only for its type: it picks the overload of columnCaption and
    // amountColumn and is not dereferenced by the latter.
    const Record *kind = nullptr;
    // Sixteen is the field count of the widest record kind. A kind with more fields needs a larger
    // array here and in the parameter of isHeader.
    QString captions[16];
    for (int i = 0; i < n; ++i)
        captions[i] = records::columnCaption(kind, i);

    ImportPlan<Record> result;
    // Cut before the encoding is determined, so bytes after a Ctrl-Z have no influence on it.
    // Without a Ctrl-Z, find gives npos and substr keeps everything.
    bytes = bytes.substr(0, bytes.find(kCtrlZ));
    result.encoding = encodingOf(bytes);
    if (result.encoding == Encoding::Utf8WithBom)
        bytes.remove_prefix(kBom.size());
    const bool utf8 = result.encoding != Encoding::Windows1252;

    std::string_view rest = bytes;
    std::string_view line;
    int lineNo = 0;
    bool first = true;
    while (nextLine(rest, line)) {
        // Counted before empty lines and the header are skipped, so the numbers match the lines of
        // the file.
        ++lineNo;
        if (line.empty())
            continue;
        const LineFields split = fieldsOf(line);
        const std::vector<std::string> &fields = split.fields;
        // Only the first non-empty line can be a header; a later line with the same captions is
        // read as a record.
        if (first) {
            first = false;
            if (isHeader(fields, utf8, captions, n)) {
                result.headerSkipped = true;
                continue;
            }
        }
        // Compares the count, not the number of stored fields. Fifteen SEPA fields followed by a
        // last ";" count as 16, so there is no finding, and the last field simply stays empty.
        if (int(split.count) != n)
            result.findings.push_back(
                {Finding::Kind::FieldCount, lineNo, -1,
                 QStringLiteral("Zeile %1: %2 %3 statt %4.")
                     .arg(lineNo)
                     .arg(split.count)
                     .arg(split.count == 1 ? QStringLiteral("Feld") : QStringLiteral("Felder"))
                     .arg(n)});
        Record record; // every byte zero
        for (int i = 0; i < n && i < int(fields.size()); ++i) {
            const std::string &raw = fields[std::size_t(i)];
            const std::string text = utf8 ? toWindows1252(raw, lineNo, captions[i], result.findings, i) : raw;
            records::setField(record, i, text);
            // Reading the field back shows what fitted; a shorter result means the text was cut.
            // The comparison uses the converted text, since one character can take several bytes
            // in UTF-8.
            const std::size_t kept = records::field(record, i).size();
            if (kept < text.size())
                result.findings.push_back({Finding::Kind::Cut, lineNo, i,
                                           fieldLabel(lineNo, captions[i])
                                               + QStringLiteral(": „%1“ auf %2 Zeichen gekürzt.")
                                                     .arg(shown(text))
                                                     .arg(kept)});
        }
        // The amount is checked as stored, after conversion and cutting, so the finding speaks of
        // the text the list will hold.
        const QString amount = shown(records::field(record, amountColumn(kind)));
        if (!records::readAmount(amount, QLatin1Char(',')))
            result.findings.push_back({Finding::Kind::Amount, lineNo, amountColumn(kind),
                                       QStringLiteral("Zeile %1: ").arg(lineNo)
                                           + records::amountNotANumberMessage(amount)});
        checkRecord(record, lineNo, result.findings);
        // Compared after conversion and cutting, so a text that was cut at an earlier import
        // matches again. The search covers `existing` only: two equal lines within one file are
        // not marked as duplicates of each other.
        const bool duplicate = std::find(existing.begin(), existing.end(), record) != existing.end();
        if (duplicate)
            result.findings.push_back({Finding::Kind::Duplicate, lineNo, -1,
                                       QStringLiteral("Zeile %1: Dieser Datensatz steht schon in der Liste.")
                                           .arg(lineNo)});
        result.records.push_back(record);
        result.lines.push_back(lineNo);
        result.duplicate.push_back(duplicate);
    }
    return result;
}

template <class Record>
int append(const ImportPlan<Record> &plan, std::vector<Record> &into, bool skipDuplicates)
{
    // Must match what the loop appends: with 5 records, 2 of them duplicates to skip, room for 3
    // is reserved and 3 is returned. Then push_back does not reallocate, and if reserve throws,
    // `into` is unchanged.
    const std::size_t count = plan.records.size() - (skipDuplicates ? std::size_t(plan.duplicates()) : 0);
    into.reserve(into.size() + count); // the only step that may throw
    for (std::size_t i = 0; i < plan.records.size(); ++i)
        if (!(skipDuplicates && plan.duplicate[i]))
            into.push_back(plan.records[i]);
    return int(count);
}

} // namespace

QString encodingName(Encoding encoding)
{
    switch (encoding) {
    case Encoding::Utf8:
        return QStringLiteral("UTF-8");
    case Encoding::Utf8WithBom:
        return QStringLiteral("UTF-8 mit Byte Order Mark");
    case Encoding::Windows1252:
        break;
    }
    return QStringLiteral("Windows-1252");
}

template <class Record>
int ImportPlan<Record>::duplicates() const
{
    return int(std::count(duplicate.begin(), duplicate.end(), true));
}
// The member is defined in this source file, so other files can link only to the kinds
// instantiated here. A new record kind needs its own line.
template struct ImportPlan<records::TSepaRecord>;
template struct ImportPlan<records::TTransferRecord>;
template struct ImportPlan<records::TSepaDebitRecord>;

ImportPlan<records::TSepaRecord> planSepa(std::string_view bytes,
                                          std::span<const records::TSepaRecord> existing)
{
    // The record type is deduced from `existing`, also when that span is empty.
    return plan(bytes, existing);
}

ImportPlan<records::TTransferRecord> planDomestic(std::string_view bytes,
                                                  std::span<const records::TTransferRecord> existing)
{
    return plan(bytes, existing);
}

ImportPlan<records::TSepaDebitRecord> planSepaDebit(std::string_view bytes,
                                                     std::span<const records::TSepaDebitRecord> existing)
{
    return plan(bytes, existing);
}

int appendPlan(const ImportPlan<records::TSepaDebitRecord> &plan,
               std::vector<records::TSepaDebitRecord> &into, bool skipDuplicates)
{
    return append(plan, into, skipDuplicates);
}

int appendPlan(const ImportPlan<records::TSepaRecord> &plan, std::vector<records::TSepaRecord> &into,
               bool skipDuplicates)
{
    return append(plan, into, skipDuplicates);
}

int appendPlan(const ImportPlan<records::TTransferRecord> &plan,
               std::vector<records::TTransferRecord> &into, bool skipDuplicates)
{
    return append(plan, into, skipDuplicates);
}

QString importSummary(int appended, int skipped)
{
    // Singular and plural are chosen separately for the two counts: 1 and 1 give "1 Datensatz
    // angefügt, 1 gleicher übersprungen.", while 0 and 2 give "0 Datensätze angefügt, 2 gleiche
    // übersprungen."
    QString s = appended == 1 ? QStringLiteral("1 Datensatz angefügt")
                              : QStringLiteral("%1 Datensätze angefügt").arg(appended);
    if (skipped > 0)
        s += skipped == 1 ? QStringLiteral(", 1 gleicher übersprungen")
                          : QStringLiteral(", %1 gleiche übersprungen").arg(skipped);
    return s + QLatin1Char('.');
}

} // namespace csv
