/*
 * Works out which record positions a take-over fills and in what sequence, and prepares the texts
 * and the date that go with them. The whole-record list runs through all positions, while the
 * partial one joins the ranges of the checked groups. Both use append, which leaves out the SEPA
 * bank name. screenTextsAfterTakeOver walks the whole-record list, so its texts cover the same
 * fields, apart from the date, which takeOverDate settles.
 */
#include "takeover.h"

#include "cp1252.h"
#include "listops.h"

namespace records {
namespace {

constexpr int kSepaBankName = 3;

// Tells the record types apart by field count alone (16 against 13 and 9), so another record with
// 16 fields would count as SEPA too.
template <class Record>
constexpr bool isSepa = Record::fieldCount == TSepaRecord::fieldCount;

// Both ends are included: 0 to 3 gives 0, 1, 2, 3, or 0, 1, 2 when sepa is set.
void append(std::vector<int> &fields, int first, int last, bool sepa)
{
    for (int i = first; i <= last; ++i)
        if (!(sepa && i == kSepaBankName))
            fields.push_back(i);
}

} // namespace

template <class Record>
std::vector<int> takeOverAllFields()
{
    std::vector<int> fields;
    append(fields, 0, Record::fieldCount - 1, isSepa<Record>);
    return fields;
}

template <class Record>
std::vector<int> takeOverFields(const TakeOverChoice &choice)
{
    constexpr bool sepa = isSepa<Record>;
    std::vector<int> fields;
    if (choice.recipient)
        append(fields, 0, 3, sepa);
    if (choice.amount)
        append(fields, 4, 5, sepa);
    if (choice.purpose)
        append(fields, 6, 7, sepa);
    // Position 12, Datum, lies between the two ranges and is left to the date group. Positions 13
    // to 15 exist in TSepaRecord alone, hence the second range.
    if (choice.originator) {
        append(fields, 8, 11, sepa);
        if (sepa)
            append(fields, 13, 15, sepa);
    }
    if (choice.date)
        fields.push_back(kDateColumn);
    return fields;
}

// The SEPA direct debit: the debtor's group holds name, IBAN and BIC and
// the mandate (reference, date of signature, sequence), which belongs to
// the debtor; the creditor is kept in the settings, and the screen has no
// date of its own.
template <>
std::vector<int> takeOverFields<TSepaDebitRecord>(const TakeOverChoice &choice)
{
    std::vector<int> fields;
    if (choice.recipient)
        fields.insert(fields.end(), {0, 1, 2});
    if (choice.amount)
        fields.push_back(3);
    if (choice.purpose)
        fields.insert(fields.end(), {4, 5});
    // Tested a second time so that the mandate comes after amount and purpose; with every group
    // checked the list runs 0 to 8 in record order.
    if (choice.recipient)
        fields.insert(fields.end(), {6, 7, 8});
    return fields;
}

// The template bodies are in this source file, so other sources can link only the record types
// instantiated here. takeOverFields for TSepaDebitRecord is a full specialization and needs no
// such line.
template std::vector<int> takeOverAllFields<TTransferRecord>();
template std::vector<int> takeOverAllFields<TSepaDebitRecord>();
template std::vector<int> takeOverAllFields<TSepaRecord>();
template std::vector<int> takeOverFields<TTransferRecord>(const TakeOverChoice &);
template std::vector<int> takeOverFields<TSepaRecord>(const TakeOverChoice &);

template <class Record>
std::array<QString, Record::fieldCount> screenTextsAfterTakeOver(const Record &record)
{
    std::array<QString, Record::fieldCount> texts;
    for (const int i : takeOverAllFields<Record>())
        if (i != kDateColumn)
            texts[std::size_t(i)] = text::fromCp1252(field(record, i));
    return texts;
}

template std::array<QString, TTransferRecord::fieldCount> screenTextsAfterTakeOver(const TTransferRecord &);
template std::array<QString, TSepaRecord::fieldCount> screenTextsAfterTakeOver(const TSepaRecord &);

QDate takeOverDate(std::string_view storedDate, const QString &dateFormat, bool alwaysToday, QDate today)
{
    if (alwaysToday)
        return today;
    const QDate stored = QDate::fromString(text::fromCp1252(storedDate), dateFormat);
    return stored.isValid() ? stored : today;
}

} // namespace records
