#include "recordslots.h"

#include "amount.h"
#include "listops.h"
#include "takeover.h"

namespace print {
namespace {

constexpr std::size_t kAmountField = 5;

template <class Record>
std::array<QString, Record::fieldCount> screenOf(const Record &record, const ScreenFormats &f, QDate &date)
{
    auto texts = records::screenTextsAfterTakeOver(record);
    texts[kAmountField] = records::normalizeAmountText(texts[kAmountField], f.decimalSeparator);
    date = records::takeOverDate(records::field(record, records::kDateColumn), f.shortDateFormat,
                                 f.alwaysToday, f.today);
    return texts;
}

} // namespace

PrintTexts transferRecordSlots(const records::TTransferRecord &record, const ScreenFormats &formats,
                               bool dontPrintDate)
{
    QDate date;
    const auto texts = screenOf(record, formats, date);
    return transferSlots(transferScreen(texts, date), dontPrintDate, formats.shortDateFormat);
}

PrintTexts sepaRecordSlots(const records::TSepaRecord &record, const ScreenFormats &formats,
                           const FieldsToPrint &fields, const SepaJobOptions &options)
{
    QDate date;
    const auto texts = screenOf(record, formats, date);
    return sepaSlots(sepaScreen(texts, date), fields, options, formats.shortDateFormat);
}

} // namespace print
