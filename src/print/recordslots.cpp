/*
 * Turns a saved record into the texts of a print job without a window. Both public functions let
 * screenOf produce the screen's texts and the date, wrap them in the screen type of their form and
 * pass that to the form's slot filling. An empty result from screenOf is passed on as their own.
 */
#include "recordslots.h"

#include "amount.h"
#include "decimalnumber.h"
#include "listops.h"
#include "takeover.h"

namespace print {
namespace {

// Counted from zero and used for both record types, so their screens must keep the amount at the
// same position.
constexpr std::size_t kAmountField = 5;

// The screen after the take-over, its amount normalised; nothing (and the
// message in `error`) when the amount is no number.
template <class Record>
std::optional<std::array<QString, Record::fieldCount>> screenOf(const Record &record, const ScreenFormats &f,
                                                                QDate &date, QString *error)
{
    auto texts = records::screenTextsAfterTakeOver(record);
    const auto amount = records::normalizeAmountText(texts[kAmountField], f.decimalSeparator);
    if (!amount) {
        // The message quotes the text as it was before normalising. `date` is not assigned on this
        // path, so callers test the result before using it.
        if (error)
            *error = records::amountNotANumberMessage(texts[kAmountField]);
        return std::nullopt;
    }
    texts[kAmountField] = *amount;
    date = records::takeOverDate(records::field(record, records::kDateColumn), f.shortDateFormat,
                                 f.alwaysToday, f.today);
    return texts;
}

} // namespace

std::optional<PrintTexts> transferRecordSlots(const records::TTransferRecord &record,
                                              const ScreenFormats &formats, bool dontPrintDate, QString *error)
{
    QDate date;
    const auto texts = screenOf(record, formats, date, error);
    if (!texts)
        return std::nullopt;
    return transferSlots(transferScreen(*texts, date), dontPrintDate, formats.shortDateFormat);
}

std::optional<PrintTexts> sepaRecordSlots(const records::TSepaRecord &record, const ScreenFormats &formats,
                                          const FieldsToPrint &fields, const SepaJobOptions &options,
                                          QString *error)
{
    QDate date;
    const auto texts = screenOf(record, formats, date, error);
    if (!texts)
        return std::nullopt;
    return sepaSlots(sepaScreen(*texts, date), fields, options, formats.shortDateFormat);
}

} // namespace print
