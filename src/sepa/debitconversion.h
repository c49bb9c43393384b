// "Alte Lastschriften umwandeln...": the old direct debits (account number
// and bank code, personen23neu.dat) become SEPA direct debits. The old
// list stays as it is; the new records are appended to the SEPA direct
// debits by the caller.
//
// Per record: the payer becomes the debtor, the IBAN is built from bank
// code and account number as the entry screens build it (bank::MakeIBAN;
// an account field that already holds an IBAN is taken as it is), the BIC
// comes from the bank code directory, amount and both purpose lines are
// taken over, the sequence is "FRST" (the first collection under the
// mandate). A SEPA direct debit needs a mandate the old records do not
// have: mandate reference and date of signature stay empty, so no
// converted record is ready for a file until they are filled in. Nothing
// here reads or writes a file.
#pragma once

#include "painxml.h"
#include "records.h"

#include <QString>
#include <span>
#include <vector>

namespace bank {
class BankDirectory;
}

namespace sepa {

struct DebitConversion {
    std::vector<records::TSepaDebitRecord> records; // one per old record, in list order
    // Every converted record with what it lacks before it can go into a
    // file: always the mandate reference and the date of signature, and an
    // IBAN that could not be built, a currency other than EUR. `row` is the
    // place in the old list.
    std::vector<Refusal> notReady;
};

// The SEPA direct debits of `old`; `banks` may be null (then no BIC).
DebitConversion convertOldDebits(std::span<const records::TTransferRecord> old, const bank::BankDirectory *banks);

// What the conversion did, in German: how many records were converted,
// then that they are not ready for a file yet, one line each, "Zeile N
// (Name): keine Mandatsreferenz; ...", rows counted from `firstRowNumber`.
QString conversionReport(const DebitConversion &conversion, int firstRowNumber);

} // namespace sepa
