// CSV import of domestic records (see csvcheck.h).
#include "csvcheck.h"

// Hands the domestic importer and exporter to the shared check, which imports the input, then its
// export, then the input again behind the first result.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    fuzz::checkCsv<records::TTransferRecord>(
        fuzz::input(data, size),
        [](std::string_view b, std::vector<records::TTransferRecord> &l) { return csv::importDomestic(b, l); },
        [](std::span<const records::TTransferRecord> l) { return csv::ExportToFilealt(l); });
    return 0;
}
