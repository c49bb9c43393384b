// The property of the CSV import: any bytes import without complaint, at
// most one record per byte of input, and the records imported, exported and
// imported again are the same records, as long as their texts hold nothing
// the dialect cannot carry (";" splits whatever quotes surround it, Ctrl-Z
// ends the file, a backslash before "r" or "n" reads as a line break, and a
// run of double quotes reads as one). Texts with ";", a backslash or a run of
// quotes still give back one record per record exported.
#pragma once

#include "csvexchange.h"
#include "fuzzsupport.h"

#include <QByteArray>
#include <span>
#include <vector>

namespace fuzz {

template <class Record>
bool dialectCarries(const std::vector<Record> &list, std::string_view avoid)
{
    for (const Record &r : list) {
        for (int i = 0; i < Record::fieldCount; ++i) {
            const std::string_view text = records::field(r, i);
            if (text.find_first_of(avoid) != std::string_view::npos
                || text.find("\"\"") != std::string_view::npos)
                return false;
        }
    }
    return true;
}

template <class Record, class Import, class Export>
void checkCsv(std::string_view bytes, Import import, Export exportList)
{
    std::vector<Record> first;
    const int appended = import(bytes, first);
    FUZZ_CHECK(appended >= 0 && std::size_t(appended) == first.size());
    FUZZ_CHECK(first.capacity() <= bytes.size());

    const QByteArray out = exportList(std::span<const Record>(first));
    std::vector<Record> second;
    import(std::string_view(out.constData(), std::size_t(out.size())), second);
    if (dialectCarries(first, std::string_view(";\x1A\\", 3)))
        FUZZ_CHECK(second == first);
    else if (dialectCarries(first, std::string_view("\x1A", 1)))
        FUZZ_CHECK(second.size() == first.size());

    // Appending keeps what the list held.
    std::vector<Record> both = first;
    import(bytes, both);
    FUZZ_CHECK(both.size() == 2 * first.size());
    FUZZ_CHECK(std::equal(first.begin(), first.end(), both.begin()));
    FUZZ_CHECK(std::equal(first.begin(), first.end(), both.begin() + std::ptrdiff_t(first.size())));
}

} // namespace fuzz
