// The Bundesbank's bank code file: every line gives either one blz.dat entry
// or one reported problem, in file order; what is written reads back as a
// whole blz.dat with one entry per good line, and each entry carries its
// line's code, short name and BIC without trailing blanks.
#include "bankdirectory.h"
#include "bundesbankfile.h"
#include "fuzzsupport.h"

#include <string>
#include <vector>

namespace {

std::string_view trimmed(std::string_view s)
{
    const std::size_t end = s.find_last_not_of(' ');
    return end == std::string_view::npos ? std::string_view() : s.substr(0, end + 1);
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
    std::size_t line = 0, entry = 0, problem = 0;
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
        FUZZ_CHECK(entry < dir.size());
        FUZZ_CHECK(dir.code(entry) == std::stoi(std::string(text.substr(0, 8))));
        FUZZ_CHECK(dir.name(entry) == trimmed(text.substr(107, 27)));
        FUZZ_CHECK(dir.bicEntry(entry) == trimmed(text.substr(139, 11)));
        ++entry;
    }
    FUZZ_CHECK(entry == entries && problem == problems.size() + unlisted);
    return 0;
}
