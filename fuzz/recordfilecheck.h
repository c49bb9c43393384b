// The property of the record file readers: whatever a file holds, the
// records read from it, saved and read back, are the same records, and the
// saved image reads without damage and saves to the same bytes again. The
// records vector never holds more than the input's bytes can.
#pragma once

#include "fuzzsupport.h"
#include "recordfiles.h"

#include <QByteArray>

namespace fuzz {

template <class File, class Parse, class Serialize>
void checkRecordFile(std::string_view bytes, std::size_t columns, Parse parse, Serialize serialize)
{
    using Record = typename decltype(File::records)::value_type;
    const auto view = [](const QByteArray &b) {
        return std::string_view(b.constData(), std::size_t(b.size()));
    };

    File fresh;
    fresh.columnWidths.resize(columns);
    File first = fresh;
    const records::LoadResult loaded = parse(bytes, first);
    FUZZ_CHECK(first.records.capacity() <= bytes.size() / sizeof(Record));
    if (loaded.status == records::LoadStatus::WrongMagic || loaded.status == records::LoadStatus::Unreadable) {
        FUZZ_CHECK(serialize(first) == serialize(fresh)); // nothing changed (Unreadable: a later version)
        return;
    }
    FUZZ_CHECK(loaded.status == records::LoadStatus::Loaded
               || loaded.status == records::LoadStatus::Damaged);
    FUZZ_CHECK((loaded.status == records::LoadStatus::Damaged) == !loaded.detail.isEmpty());

    const QByteArray saved = serialize(first);
    File second = fresh;
    const records::LoadResult again = parse(view(saved), second);
    FUZZ_CHECK(again.status == records::LoadStatus::Loaded);
    FUZZ_CHECK(second.records == first.records);
    FUZZ_CHECK(serialize(second) == saved);
}

} // namespace fuzz
