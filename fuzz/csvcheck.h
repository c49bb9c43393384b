// The property of the CSV import: any bytes import without complaint, at
// most one record per byte of input, and the records imported, exported and
// imported again are the same records, as long as their texts hold nothing
// the export cannot carry: Ctrl-Z ends the file, and a backslash before "r"
// or "n" reads as a line break. An export whose bytes read as UTF-8 (a text
// that is, by chance, a valid UTF-8 sequence beyond ASCII) is read as UTF-8
// and converted, and a first line that names the list's columns is taken for
// a header: those still give back one record per record exported, or one
// less.
#pragma once

#include "csvexchange.h"
#include "fuzzsupport.h"

#include <QByteArray>
#include <QStringDecoder>
#include <algorithm>
#include <span>
#include <vector>

namespace fuzz {

// Whether the import takes `bytes` for UTF-8: a byte order mark, or valid
// UTF-8 holding bytes beyond ASCII.
inline bool readsAsUtf8(const QByteArray &bytes)
{
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return true;
    bool beyondAscii = false;
    for (const char c : bytes)
        beyondAscii = beyondAscii || (static_cast<unsigned char>(c) >= 0x80);
    if (!beyondAscii)
        return false;
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString text = decoder.decode(bytes); // decodes on conversion
    (void)text;
    return !decoder.hasError();
}

template <class Record>
bool dialectCarries(const std::vector<Record> &list, std::string_view avoid)
{
    for (const Record &r : list) {
        for (int i = 0; i < Record::fieldCount; ++i) {
            const std::string_view text = records::field(r, i);
            if (text.find_first_of(avoid) != std::string_view::npos)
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
    if (!dialectCarries(first, std::string_view("\x1A", 1))) {
        // Ctrl-Z inside a text ends the exported file there.
    } else if (readsAsUtf8(out)) {
        FUZZ_CHECK(second.size() == first.size() || second.size() + 1 == first.size());
    } else if (dialectCarries(first, std::string_view("\\", 1))) {
        const bool headerTaken = second.size() + 1 == first.size()
            && std::equal(second.begin(), second.end(), first.begin() + 1);
        FUZZ_CHECK(second == first || headerTaken);
    } else {
        FUZZ_CHECK(second.size() == first.size() || second.size() + 1 == first.size());
    }

    // Appending keeps what the list held.
    std::vector<Record> both = first;
    import(bytes, both);
    FUZZ_CHECK(both.size() == 2 * first.size());
    FUZZ_CHECK(std::equal(first.begin(), first.end(), both.begin()));
    FUZZ_CHECK(std::equal(first.begin(), first.end(), both.begin() + std::ptrdiff_t(first.size())));
}

} // namespace fuzz
