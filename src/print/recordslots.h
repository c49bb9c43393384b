// A saved record printed without the window: the record taken over into its
// entry screen as "&Alles übernehmen..." does it (records/takeover.h), the
// amount normalised as every print job's first step does it, and the
// screen's slots filled as the form's job fills them (slotfilling.h). The
// result is what the window's job would print after that take-over.
#pragma once

#include "records.h"
#include "slotfilling.h"

#include <QChar>
#include <QDate>
#include <QString>
#include <optional>

namespace print {

// The formats and the date option in force.
struct ScreenFormats {
    QString shortDateFormat;      // records::formats::shortDateFormat()
    QChar decimalSeparator = u','; // records::formats::decimalSeparator()
    bool alwaysToday = false;     // AktDateCheck, "Immer aktuelles Datum übernehmen"
    QDate today;
};

// The domestic or the direct debit job's slots for `record`. Nothing when
// the record's amount is no number (an empty one is 0): then `error`, if
// given, gets the message ("Der Betrag „12a“ ist keine Zahl."), and the job
// must print nothing.
std::optional<PrintTexts> transferRecordSlots(const records::TTransferRecord &record,
                                              const ScreenFormats &formats, bool dontPrintDate,
                                              QString *error = nullptr);

// The SEPA job's slots for `record`; nothing as above.
std::optional<PrintTexts> sepaRecordSlots(const records::TSepaRecord &record, const ScreenFormats &formats,
                                          const FieldsToPrint &fields, const SepaJobOptions &options,
                                          QString *error = nullptr);

} // namespace print
