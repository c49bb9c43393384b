// The Bundesbank's bank code file: every line gives either a good line or
// one reported problem, in file order; what is written reads back as a
// whole blz.dat. Every entry carries the code, short name and BIC of a good
// line without trailing blanks; every good line's name is among its code's
// entries; the entries of a code stand together, each name once, and the
// last of them is the code's own line (feature "1") where it has one.
#include "bankdirectory.h"
#include "bundesbankfile.h"
#include "fuzzsupport.h"

#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace {

std::string trimmed(std::string_view s)
{
    const std::size_t end = s.find_last_not_of(' ');
    return end == std::string_view::npos ? std::string() : std::string(s.substr(0, end + 1));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string_view bytes = fuzz::input(data, size);
    std::string out;
    std::vector<bank::LineProblem> problems;
    std::size_t unlisted = 0;
    const std::size_t entries = bank::buildDirectory(bytes, out, problems, unlisted);

    bank::BankDirectory dir;
    const bank::LoadResult read = dir.parse(out);
    FUZZ_CHECK(read.status == bank::LoadResult::Status::Loaded);
    FUZZ_CHECK(read.entries == entries);

    // The lines, by LF; a CR before the LF belongs to the line end.
    using Entry = std::tuple<std::int32_t, std::string, std::string>;
    std::set<Entry> goodLines;
    std::map<std::int32_t, std::set<std::string>> namesOfCode;
    std::map<std::int32_t, std::set<std::string>> ownNames;
    std::size_t line = 0, good = 0, problem = 0;
    for (std::size_t pos = 0; pos < bytes.size();) {
        const std::size_t lf = bytes.find('\n', pos);
        std::string_view text = bytes.substr(pos, lf == std::string_view::npos ? std::string_view::npos : lf - pos);
        pos = lf == std::string_view::npos ? bytes.size() : lf + 1;
        ++line;
        if (!text.empty() && text.back() == '\r')
            text.remove_suffix(1);

        bool digits = text.size() == bank::kBundesbankLineLength;
        for (std::size_t k = 0; digits && k < 8; ++k)
            digits = text[k] >= '0' && text[k] <= '9';
        if (!digits) {
            if (problem < bank::kListedLineProblems) {
                FUZZ_CHECK(problem < problems.size() && problems[problem].line == line);
                FUZZ_CHECK(problems[problem].length == text.size());
            }
            ++problem;
            continue;
        }
        const std::int32_t code = std::stoi(std::string(text.substr(0, 8)));
        const std::string name = trimmed(text.substr(107, 27));
        goodLines.insert({code, name, trimmed(text.substr(139, 11))});
        namesOfCode[code].insert(name);
        if (text[8] == '1')
            ownNames[code].insert(name);
        ++good;
    }
    FUZZ_CHECK(problem == problems.size() + unlisted);
    FUZZ_CHECK(entries <= good);

    std::set<std::int32_t> finished;
    std::set<std::string> seen;
    for (std::size_t i = 0; i < dir.size(); ++i) {
        const std::int32_t code = dir.code(i);
        const std::string name(dir.name(i));
        FUZZ_CHECK(goodLines.contains({code, name, std::string(dir.bicEntry(i))}));
        if (i == 0 || dir.code(i - 1) != code) {
            FUZZ_CHECK(!finished.contains(code));
            finished.insert(code);
            seen.clear();
        }
        FUZZ_CHECK(seen.insert(name).second);
        const bool lastOfCode = i + 1 == dir.size() || dir.code(i + 1) != code;
        if (lastOfCode) {
            FUZZ_CHECK(seen.size() == namesOfCode[code].size());
            if (!ownNames[code].empty())
                FUZZ_CHECK(ownNames[code].contains(name));
        }
    }
    FUZZ_CHECK(finished.size() == namesOfCode.size());
    return 0;
}
