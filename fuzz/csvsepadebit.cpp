// CSV import of SEPA direct debits (see csvcheck.h).
#include "csvcheck.h"

// The record type is named because checkCsv cannot deduce it from its arguments; the types of both
// lambdas are deduced.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    fuzz::checkCsv<records::TSepaDebitRecord>(
        fuzz::input(data, size),
        [](std::string_view b, std::vector<records::TSepaDebitRecord> &l) { return csv::importSepaDebits(b, l); },
        [](std::span<const records::TSepaDebitRecord> l) { return csv::exportSepaDebits(l); });
    return 0;
}
