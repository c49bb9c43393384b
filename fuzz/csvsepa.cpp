// CSV import of SEPA records (see csvcheck.h).
#include "csvcheck.h"

// Runs the shared CSV checks on SEPA records; a failed one aborts the process, so 0 is returned
// only when all held.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    fuzz::checkCsv<records::TSepaRecord>(
        fuzz::input(data, size),
        [](std::string_view b, std::vector<records::TSepaRecord> &l) { return csv::importSepa(b, l); },
        [](std::span<const records::TSepaRecord> l) { return csv::ExportToFile(l); });
    return 0;
}
