// personen24neu.dat: read, save, read back (see recordfilecheck.h).
#include "recordfilecheck.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    // The field count sizes columnWidths before parsing; the file type is named because
    // checkRecordFile cannot deduce it from its arguments.
    fuzz::checkRecordFile<records::SepaDebitFile>(
        fuzz::input(data, size), records::TSepaDebitRecord::fieldCount,
        [](std::string_view b, records::SepaDebitFile &f) { return records::parseSepaDebit(b, f); },
        [](const records::SepaDebitFile &f) { return records::serialize(f); });
    return 0;
}
