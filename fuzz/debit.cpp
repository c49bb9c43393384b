// personen23neu.dat: read, save, read back (see recordfilecheck.h).
#include "recordfilecheck.h"

// Puts the debit reader and writer through the shared check: a wrong magic must leave the file
// object unchanged, any other input must survive saving.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    fuzz::checkRecordFile<records::DebitFile>(
        fuzz::input(data, size), records::TTransferRecord::fieldCount,
        [](std::string_view b, records::DebitFile &f) { return records::parseDebit(b, f); },
        [](const records::DebitFile &f) { return records::serializeDebit(f); });
    return 0;
}
