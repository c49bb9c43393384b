/*
 * Converts fixed-width bank lines into the length-prefixed entries of the bank directory.
 * buildDirectory cuts the input into lines, keeps the good ones as views and groups them by bank
 * code; appendCode then writes each group, branches before the bank's own lines.
 * buildDirectoryFile wraps this with reading and writing, and touches the output only once at
 * least one entry exists. The input bytes must stay alive and unchanged until the last entry is
 * appended.
 */
#include "bundesbankfile.h"

#include "inputlimits.h"
#include "pathnames.h"
#include "wholefile.h"

#include <cstdint>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace bank {
namespace {

// Columns of a line, counted from 0.
constexpr std::size_t kCodeAt = 0, kCodeLength = 8;
// Offsets are one less than the column numbers. The last column used ends at 139 + 11 = 150,
// inside a line of 168.
constexpr std::size_t kFeatureAt = 8; // '1' on the bank's own line
constexpr std::size_t kShortNameAt = 107, kShortNameLength = 27;
constexpr std::size_t kBicAt = 139, kBicLength = 11;

std::string_view withoutTrailingBlanks(std::string_view s)
{
    // A field of blanks alone has no last non-blank character and becomes the empty view, which is
    // stored with length 0.
    const std::size_t end = s.find_last_not_of(' ');
    return end == std::string_view::npos ? std::string_view() : s.substr(0, end + 1);
}

bool parseCode(std::string_view digits, std::int32_t &code)
{
    // On failure `code` may hold the digits read so far, so it counts only when the result is
    // true. Eight digits give at most 99999999, which fits 32 signed bits.
    code = 0;
    for (const char c : digits) {
        if (c < '0' || c > '9')
            return false;
        code = code * 10 + (c - '0');
    }
    return true;
}

void appendEntry(std::string &out, std::int32_t code, std::string_view name, std::string_view bic)
{
    // Shifting the unsigned value puts the low byte first on any machine: 10000000 is 0x00989680
    // and is written as 80 96 98 00.
    const auto u = static_cast<std::uint32_t>(code);
    for (int i = 0; i < 4; ++i)
        out.push_back(char((u >> (8 * i)) & 0xFF));
    // One byte holds the length because the fields are cut to 27 and 11 characters before they get
    // here.
    out.push_back(char(name.size()));
    out.append(name);
    out.push_back(char(bic.size()));
    out.append(bic);
}

// One good line, as views into the input.
struct Line {
    std::int32_t code;
    bool ownLine;
    std::string_view name;
    std::string_view bic;
};

// Appends the entries of one bank code: its branches' distinct names in the
// order they first appear, each with its first line, then the bank's own
// line(s), so that the last name and the last non-blank BIC of the code are
// the bank's own. A branch named like the bank itself is left out. Returns
// the number of entries appended.
std::size_t appendCode(std::string &out, const std::vector<Line> &lines, const std::vector<std::size_t> &ofCode)
{
    // The bank's own names are gathered before anything is written, since its own line may come
    // after a branch of the same name. Branch A, own line B, branch B, branch A give the entries
    // A, B.
    std::unordered_set<std::string_view> ownNames;
    for (const std::size_t i : ofCode)
        if (lines[i].ownLine)
            ownNames.insert(lines[i].name);
    std::unordered_set<std::string_view> written;
    std::size_t entries = 0;
    const auto append = [&](const Line &line) {
        // Both passes share `written`, so a second own line with a name already written is dropped
        // too.
        if (!written.insert(line.name).second)
            return;
        appendEntry(out, line.code, line.name, line.bic);
        ++entries;
    };
    for (const std::size_t i : ofCode)
        if (!lines[i].ownLine && !ownNames.contains(lines[i].name))
            append(lines[i]);
    for (const std::size_t i : ofCode)
        if (lines[i].ownLine)
            append(lines[i]);
    return entries;
}

} // namespace

QString LineProblem::message() const
{
    switch (kind) {
    case Kind::WrongLength:
        return QStringLiteral("Zeile %1: %2 statt %3 Zeichen, übersprungen")
            .arg(line)
            .arg(length)
            .arg(kBundesbankLineLength);
    case Kind::CodeNotDigits:
        return QStringLiteral("Zeile %1: Bankleitzahl nicht aus 8 Ziffern, übersprungen").arg(line);
    }
    return {};
}

QString unlistedProblemsMessage(std::size_t unlisted)
{
    return unlisted == 1 ? QStringLiteral("weitere 1 Zeile übersprungen")
                         : QStringLiteral("weitere %1 Zeilen übersprungen").arg(unlisted);
}

QStringList BuildResult::problemReport() const
{
    QStringList lines;
    for (const LineProblem &problem : problems)
        lines << problem.message();
    if (unlistedProblems > 0)
        lines << unlistedProblemsMessage(unlistedProblems);
    return lines;
}

std::size_t buildDirectory(std::string_view input, std::string &out,
                           std::vector<LineProblem> &problems, std::size_t &unlisted)
{
    const auto report = [&](LineProblem problem) {
        // With 250 bad lines and an empty list at the start, 100 are listed and 150 only counted.
        if (problems.size() < kListedLineProblems)
            problems.push_back(problem);
        else
            ++unlisted;
    };
    std::vector<Line> lines;
    std::size_t lineNumber = 0;
    std::size_t pos = 0;
    while (pos < input.size()) {
        const std::size_t newline = input.find('\n', pos);
        // `next` is always beyond `pos`, so the loop ends, also for a last line without a line
        // break.
        const std::size_t next = newline == std::string_view::npos ? input.size() : newline + 1;
        std::string_view line = input.substr(pos, next - pos);
        pos = next;
        // Skipped lines count as well, so that a reported number is the line's place in the input.
        ++lineNumber;
        // The LF must go first: only then is the CR of a CR LF pair the last character. An empty
        // line has length 0 and is reported like any other wrong length.
        if (line.ends_with('\n'))
            line.remove_suffix(1);
        if (line.ends_with('\r'))
            line.remove_suffix(1);

        // This test must come before the columns are cut out: substr throws when its start lies
        // beyond the end, and the feature column is read without a bounds check.
        if (line.size() != kBundesbankLineLength) {
            report({lineNumber, LineProblem::Kind::WrongLength, line.size()});
            continue;
        }
        std::int32_t code = 0;
        if (!parseCode(line.substr(kCodeAt, kCodeLength), code)) {
            report({lineNumber, LineProblem::Kind::CodeNotDigits, line.size()});
            continue;
        }
        lines.push_back({code, line[kFeatureAt] == '1',
                         withoutTrailingBlanks(line.substr(kShortNameAt, kShortNameLength)),
                         withoutTrailingBlanks(line.substr(kBicAt, kBicLength))});
    }

    // The codes in the order they first appear, each with its lines.
    std::vector<std::vector<std::size_t>> codes;
    std::unordered_map<std::int32_t, std::size_t> codeIndex;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const auto [it, added] = codeIndex.try_emplace(lines[i].code, codes.size());
        if (added)
            codes.emplace_back();
        codes[it->second].push_back(i);
    }
    std::size_t entries = 0;
    for (const std::vector<std::size_t> &ofCode : codes)
        entries += appendCode(out, lines, ofCode);
    return entries;
}

BuildResult buildDirectoryFile(const QString &inputPath, const QString &outputPath)
{
    BuildResult result;
    const files::WholeFile in = files::readWholeFile(inputPath, files::maxFileBytes(files::kMaxBundesbankBytes));
    if (in.status == files::WholeFile::Status::TooLarge) {
        result.error = files::tooLargeMessage(inputPath, in.size, in.limit);
        return result;
    }
    if (!in.ok()) {
        result.error = QStringLiteral("%1: %2").arg(files::shownName(inputPath), in.reason);
        return result;
    }
    const QByteArray &input = in.bytes;

    std::string bytes;
    result.entries = buildDirectory(std::string_view(input.constData(), std::size_t(input.size())),
                                    bytes, result.problems, result.unlistedProblems);
    // An empty input ends here as well. The problems found stay in the result, so the caller can
    // still report why no line was good.
    if (result.entries == 0) {
        result.error = QStringLiteral("%1: keine gültige Zeile, %2 nicht geschrieben")
                           .arg(files::shownName(inputPath), files::shownName(outputPath));
        return result;
    }

    QString reason;
    if (!files::writeFileAtomically(outputPath, QByteArray(bytes.data(), qsizetype(bytes.size())), &reason)) {
        result.error = QStringLiteral("%1: %2").arg(files::shownName(outputPath), reason);
        return result;
    }
    // Set only after the write succeeded; every earlier return leaves `ok` false and `error`
    // filled.
    result.ok = true;
    return result;
}

} // namespace bank
