// Record files of a given size for the benchmarks.
#pragma once

#include "recordfiles.h"

#include <string>

namespace benchfix {

// Builds record files in memory from the record number alone, so equal counts give equal data. The
// file builders number their records from 0 to count - 1; a count of 0 or less leaves the list
// empty but still sets the column widths.
inline records::TTransferRecord transfer(int i)
{
    records::TTransferRecord r;
    const std::string n = std::to_string(i);
    // \xE4 is a single byte, so the text is Latin-1, not UTF-8; the escape ends at "n", which is
    // no hex digit.
    records::setField(r, 0, "Empf\xE4nger " + n);
    records::setField(r, 1, "00" + n);
    records::setField(r, 2, "37040044");
    records::setField(r, 3, "Commerzbank K\xF6ln");
    records::setField(r, 4, "EUR");
    records::setField(r, 5, n + ",00");
    records::setField(r, 6, "Rechnung " + n);
    records::setField(r, 8, "Auftraggeber GmbH");
    records::setField(r, 12, "15.12.2026");
    return r;
}

inline records::TSepaRecord sepa(int i)
{
    records::TSepaRecord r;
    const std::string n = std::to_string(i);
    records::setField(r, 0, "Empf\xE4nger " + n);
    records::setField(r, 1, "DE89370400440532013000");
    records::setField(r, 2, "COBADEFFXXX");
    records::setField(r, 4, "EUR");
    // Record 7 gets "7,00", record 0 gets "0,00".
    records::setField(r, 5, n + ",00");
    records::setField(r, 6, "Rechnung " + n);
    records::setField(r, 12, "15.12.2026");
    records::setField(r, 13, "DE");
    return r;
}

inline records::DomesticFile domestic(int count)
{
    records::DomesticFile f;
    f.columnWidths.assign(13, 50);
    for (int i = 0; i < count; ++i)
        f.records.push_back(transfer(i));
    return f;
}

inline records::SepaFile sepaFile(int count)
{
    records::SepaFile f;
    f.columnWidths.assign(16, 50);
    for (int i = 0; i < count; ++i)
        f.records.push_back(sepa(i));
    return f;
}

} // namespace benchfix
