// blz.dat: the entries read whole, written back in the file layout, are
// exactly the bytes they were read from, and everything after them is less
// than one entry. The index answers every lookup as a walk over all entries
// in file order would: the entries of a code text, the last name, the BIC.
#include "bankdirectory.h"
#include "fuzzsupport.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace {

void appendEntry(std::string &out, const bank::BankDirectory &dir, std::size_t i)
{
    const auto u = static_cast<std::uint32_t>(dir.code(i));
    for (int k = 0; k < 4; ++k)
        out.push_back(char(u >> (8 * k)));
    out.push_back(char(dir.name(i).size()));
    out.append(dir.name(i));
    out.push_back(char(dir.bicEntry(i).size()));
    out.append(dir.bicEntry(i));
}

void checkLookup(const bank::BankDirectory &dir, const std::vector<std::string> &blzList,
                 std::string_view text)
{
    std::vector<std::uint32_t> walk;
    if (text.size() == bank::kCodeTextLength) {
        for (std::size_t j = 0; j < blzList.size(); ++j)
            if (blzList[j].size() >= text.size() && blzList[j].compare(0, text.size(), text) == 0)
                walk.push_back(std::uint32_t(j));
    }
    const auto found = dir.entriesFor(text);
    FUZZ_CHECK(std::equal(found.begin(), found.end(), walk.begin(), walk.end()));

    const auto last = dir.lastNameFor(text);
    FUZZ_CHECK(last.has_value() == !walk.empty());
    if (last)
        FUZZ_CHECK(*last == dir.name(walk.back()));

    std::optional<std::string_view> bic;
    for (const std::uint32_t j : walk)
        if (dir.bicEntry(j).find_first_not_of(' ') != std::string_view::npos)
            bic = dir.bicEntry(j);
    FUZZ_CHECK(dir.bicFor(text) == bic);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string_view bytes = fuzz::input(data, size);
    bank::BankDirectory dir;
    const bank::LoadResult result = dir.parse(bytes);

    FUZZ_CHECK(result.entries == dir.size());
    FUZZ_CHECK(dir.size() * 6 <= bytes.size()); // an entry has at least 6 bytes
    std::string again;
    for (std::size_t i = 0; i < dir.size(); ++i)
        appendEntry(again, dir, i);
    FUZZ_CHECK(bytes.substr(0, again.size()) == again);
    if (result.status == bank::LoadResult::Status::Loaded) {
        FUZZ_CHECK(again.size() == bytes.size());
    } else {
        FUZZ_CHECK(result.status == bank::LoadResult::Status::CutShort);
        FUZZ_CHECK(again.size() < bytes.size());
        FUZZ_CHECK(!result.detail.isEmpty());
    }

    const std::vector<std::string> blzList = dir.BLZList();
    FUZZ_CHECK(blzList.size() == dir.size() && dir.BICList().size() == dir.size());
    // The code texts of the first entries, and texts cut from the input.
    for (std::size_t i = 0; i < std::min<std::size_t>(dir.size(), 24); ++i)
        checkLookup(dir, blzList, std::string_view(blzList[i]).substr(0, bank::kCodeTextLength));
    for (std::size_t at = 0; at < std::min<std::size_t>(bytes.size(), 16); at += 3)
        checkLookup(dir, blzList, bytes.substr(at, bank::kCodeTextLength));
    return 0;
}
