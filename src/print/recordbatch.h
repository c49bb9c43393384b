// The selected records of a list as one batch job: each record's slots as
// its single print fills them after "Alles übernehmen..." (recordslots.h),
// the records that cannot be printed set aside with the reason, and the
// rows of talonix-cli's "print KIND ROWS".
#pragma once

#include "recordslots.h"
#include "records.h"

#include <QString>
#include <QStringView>
#include <functional>
#include <optional>
#include <span>
#include <vector>

namespace bank {
class BankDirectory;
}

namespace print {

// A record left out of the batch.
struct Unprintable {
    int row = 0;    // its row in the list, from 0
    QString payee;  // the record's first field
    QString reason; // German sentence, e.g. "Der Betrag „12a“ ist keine Zahl."
};

// The forms of a batch, in the order of `rows` given.
struct RecordBatch {
    std::vector<int> rows;          // the rows printed
    std::vector<PrintTexts> forms;  // their slots, one per row printed
    std::vector<Unprintable> unprintable;
};

// A further check of a SEPA record before it is printed (its IBAN, say):
// an empty text when it may be printed, else the German reason.
using SepaRecordCheck = std::function<QString(const records::TSepaRecord &)>;

// The check of a batch of SEPA forms in the window and in talonix-cli: the
// payee's IBAN as bank::checkIban judges it with `banks` (which must outlive
// the check); an IBAN judged invalid gives "Die IBAN DE03... ist ungültig
// (Prüfziffer falsch)." An IBAN that cannot be fully checked passes.
SepaRecordCheck payeeIbanCheck(const bank::BankDirectory &banks);

// The domestic or debit batch of `rows` (each a valid index of `list`).
RecordBatch transferBatch(const std::vector<records::TTransferRecord> &list, std::span<const int> rows,
                          const ScreenFormats &formats, bool dontPrintDate);

// The SEPA batch of `rows`; `check`, when given, may set further records
// aside.
RecordBatch sepaBatch(const std::vector<records::TSepaRecord> &list, std::span<const int> rows,
                      const ScreenFormats &formats, const FieldsToPrint &fields, const SepaJobOptions &options,
                      const SepaRecordCheck &check = {});

// The question before a batch with records set aside, naming each:
// "Diese Datensätze können nicht gedruckt werden:\n„Anna“: Der Betrag ...\n\n
// Die übrigen 4 ohne sie drucken?" (with `withRows` each line starts with
// "Zeile 3, "). With nothing left to print it ends "Es bleibt kein Datensatz
// zum Drucken." instead.
QString unprintableText(const RecordBatch &batch, bool withRows);

// The rows of "print KIND ROWS": one row ("4"), a list ("0,2,5"), a range
// ("3-7") or lists of rows and ranges ("0,3-5"), counted from 0, in the
// order given. Nothing, with the German reason in `error`, for anything
// else, a range that runs backwards, a row named twice, or a row not below
// `count`. `wrongSyntax`, when given, tells whether the text itself was
// wrong (rather than a row in it).
std::optional<std::vector<int>> parseRows(QStringView text, int count, QString *error, bool *wrongSyntax = nullptr);

} // namespace print
