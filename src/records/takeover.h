// Taking a saved record back into its entry screen: which fields go, in
// which order, and which date the screen's date picker gets.
//
// The order matters because setting a field runs its change rules as typing
// would (a bank code looks up the bank name, an IBAN the BIC): the fields are
// filled in record order, so a stored bank name or BIC is set after the code
// that looked one up, and what the record holds is what the screen shows.
#pragma once

#include "records.h"

#include <QDate>
#include <QString>
#include <array>
#include <string_view>
#include <vector>

namespace records {

// The field groups of the partial take-over, one per check box of its
// dialog. The defaults are the dialog's first state.
struct TakeOverChoice {
    bool recipient = true; // "Empfänger": first party's name, account or IBAN, bank code or BIC, bank name
    bool amount = false;   // "Betrag": currency and amount
    bool purpose = false;  // "Verwendung": both purpose lines
    bool originator = false; // "Auftraggeber": second party (SEPA: with country code, check digits, BIC)
    bool date = false;     // "Datum": the date rule

    friend bool operator==(const TakeOverChoice &, const TakeOverChoice &) = default;
};

// The field positions (0-based, record order) that a take-over fills, in
// the order it fills them. kDateColumn stands for the date rule. The SEPA
// record's bank name (field 3) has no control and is never in the list.
//
// Whole record: every field in record order.
template <class Record>
std::vector<int> takeOverAllFields();
// Partial: the checked groups in the order recipient, amount, purpose,
// originator, date; each group's fields in record order.
template <class Record>
std::vector<int> takeOverFields(const TakeOverChoice &choice);
// The SEPA direct debit: the debtor's group ("Empfänger") is name, IBAN,
// BIC and the mandate (reference, date of signature, sequence); there is
// no second party and no date picker.
template <>
std::vector<int> takeOverFields<TSepaDebitRecord>(const TakeOverChoice &choice);

// The texts the entry screen's fields show after "Alles übernehmen..." of
// `record`, in record order: every field with a control shows the record's
// text (the lookups that run while the fields are filled are overwritten by
// the stored texts filled after them). The date (kDateColumn) and the SEPA
// bank name, which has no control, are left empty: the date picker gets
// takeOverDate.
template <class Record>
std::array<QString, Record::fieldCount> screenTextsAfterTakeOver(const Record &record);

// The date rule: today when `alwaysToday` (the option "Immer aktuelles Datum
// übernehmen"); otherwise the stored `Datum` (Windows-1252 bytes) read with
// `dateFormat` (a QDate format, the short date format in force), or today
// when it is not a valid date in that format.
QDate takeOverDate(std::string_view storedDate, const QString &dateFormat, bool alwaysToday,
                   QDate today);

} // namespace records
