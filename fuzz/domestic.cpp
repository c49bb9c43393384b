// personen21neu.dat: read, save, read back (see recordfilecheck.h).
#include "recordfilecheck.h"

// Compares the records the domestic reader finds in the raw input with those it reads back from
// the saved image.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    // The field count sizes columnWidths before parsing.
    fuzz::checkRecordFile<records::DomesticFile>(
        fuzz::input(data, size), records::TTransferRecord::fieldCount,
        [](std::string_view b, records::DomesticFile &f) { return records::parseDomestic(b, f); },
        [](const records::DomesticFile &f) { return records::serialize(f); });
    return 0;
}
