// Records and record files for tests, built field by field: texts are
// Windows-1252 bytes, in the record's field order.
#pragma once

#include "recordfiles.h"

#include <initializer_list>
#include <string_view>
#include <vector>

namespace testrecords {

template <class Record>
Record withFields(std::initializer_list<std::string_view> texts)
{
    Record r{};
    int i = 0;
    for (std::string_view t : texts)
        records::setField(r, i++, t);
    return r;
}

// A SEPA record (16 fields) or a domestic/direct debit record (13 fields).
inline records::TSepaRecord sepa(std::initializer_list<std::string_view> texts)
{
    return withFields<records::TSepaRecord>(texts);
}

inline records::TTransferRecord transfer(std::initializer_list<std::string_view> texts)
{
    return withFields<records::TTransferRecord>(texts);
}

// A SEPA direct debit (9 fields).
inline records::TSepaDebitRecord sepaDebit(std::initializer_list<std::string_view> texts)
{
    return withFields<records::TSepaDebitRecord>(texts);
}

// The bytes of a whole record file holding `list`, one column width of 100
// per column, as the program writes them.
inline QByteArray sepaFile(const std::vector<records::TSepaRecord> &list)
{
    records::SepaFile file;
    file.columnWidths.assign(16, 100);
    file.records = list;
    return records::serialize(file);
}

inline QByteArray domesticFile(const std::vector<records::TTransferRecord> &list)
{
    records::DomesticFile file;
    file.columnWidths.assign(13, 100);
    file.records = list;
    return records::serialize(file);
}

inline QByteArray debitFile(const std::vector<records::TTransferRecord> &list)
{
    records::DebitFile file;
    file.columnWidths.assign(13, 100);
    file.records = list;
    return records::serializeDebit(file);
}

inline QByteArray sepaDebitFile(const std::vector<records::TSepaDebitRecord> &list)
{
    records::SepaDebitFile file;
    file.columnWidths.assign(records::TSepaDebitRecord::fieldCount, 100);
    file.records = list;
    return records::serialize(file);
}

} // namespace testrecords
