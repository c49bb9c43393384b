// personen22neu.dat: read, save, read back (see recordfilecheck.h).
#include "recordfilecheck.h"

// Takes SEPA files through reading, saving and reading again; damaged input is checked too, but
// its saved image must then load undamaged.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    fuzz::checkRecordFile<records::SepaFile>(
        fuzz::input(data, size), records::TSepaRecord::fieldCount,
        [](std::string_view b, records::SepaFile &f) { return records::parseSepa(b, f); },
        [](const records::SepaFile &f) { return records::serialize(f); });
    return 0;
}
