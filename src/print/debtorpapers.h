// The papers a creditor hands the debtors of SEPA direct debits: the
// direct debit mandate ("SEPA-Lastschriftmandat", for the debtor to sign)
// and the pre-notification letter ("Vorabankündigung", the due date and
// amount of the next collection). One A4 page per record, on blank paper.
//
// A page is first laid out as data (texts and lines at millimetres from
// the paper's top left corner, mandatePage / prenotificationPage), then
// drawn on a SheetDevice (printDebtorPapers), so that a test reads the
// texts at their places without a printer. Wrapped text needs the width
// of a text: the caller passes how wide the device draws one.
#pragma once

#include "calibrationsheet.h"
#include "debitxml.h"
#include "records.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <span>
#include <vector>

namespace print {

// A4, millimetres.
inline constexpr double kPaperWidth = 210;
inline constexpr double kPaperHeight = 297;
// The text column: 25 mm from the left edge, 20 mm from the right.
inline constexpr double kPaperLeft = 25;
inline constexpr double kPaperRight = 190;

inline constexpr const char16_t *kMandateTitle = u"SEPA-Lastschriftmandat";
inline constexpr const char16_t *kBusinessMandateTitle = u"SEPA-Firmenlastschrift-Mandat";
inline constexpr const char16_t *kPrenotificationTitle = u"Vorabankündigung Ihrer SEPA-Lastschrift";

// The days between the letter and the due date unless the creditor agreed
// a shorter period with the debtor.
inline constexpr int kDefaultNoticeDays = 14;
// The longest period that can be set, days.
inline constexpr int kMaxNoticeDays = 365;
// A stored period as days from 1 to kMaxNoticeDays (rounded, a value
// out of range brought to the nearest end).
int noticeDaysOf(double stored);

struct PaperText {
    double x = 0, y = 0; // the top left corner of its first line, mm
    double size = 0;     // em height, mm
    QString text;        // never empty
};
struct PaperLine {
    double x1 = 0, x2 = 0, y = 0; // a horizontal line from x1 to x2 at y, mm
};
struct PaperPage {
    std::vector<PaperText> texts;
    std::vector<PaperLine> lines;
    // The first text exactly `text`; null when there is none.
    const PaperText *find(const QString &text) const;
};

// How wide `text` is in a font of `size` mm em height, in millimetres.
using TextWidth = std::function<double(double size, QStringView text)>;

// An amount in cents as the papers and the window show it: "1.234,56 EUR".
QString euroText(std::int64_t cents);

// The standard German mandate texts of `kind` for the creditor `creditorName`:
// the authorisation, then the note on refunds (CORE) or on their absence
// (B2B).
QStringList mandateWording(sepa::DebitKind kind, const QString &creditorName);

// The mandate page of `debit`: the creditor's name and address, the title,
// creditor identifier and mandate reference, the wording, the kind of
// payment (recurring or one-off), the debtor's name, IBAN (in groups of
// four) and BIC, then the lines for place and date and for the signature.
PaperPage mandatePage(const sepa::Creditor &creditor, sepa::DebitKind kind, const records::TSepaDebitRecord &debit,
                      const TextWidth &width);

struct PrenotificationOptions {
    QDate letterDate;    // the day the letter bears
    QDate dueDate;       // the collection date announced
    QChar decimalSeparator = QLatin1Char(','); // of the stored amounts
    sepa::DebitKind kind = sepa::DebitKind::Core;
};

// The pre-notification page of `debit`: the creditor's address, the town
// and date of the letter, the debtor, the title, the amount to be collected
// on the due date from the IBAN, the purpose, creditor identifier and
// mandate reference, and the closing. Amounts as "1.234,56 EUR".
PaperPage prenotificationPage(const sepa::Creditor &creditor, const records::TSepaDebitRecord &debit,
                              const PrenotificationOptions &options, const TextWidth &width);

// The due date a letter of `letterDate` proposes: `noticeDays` later,
// moved to the next bank working day where it is none.
QDate proposedDueDate(QDate letterDate, int noticeDays);
// Empty when `due` may be announced in a letter of `letterDate` with a
// period of `noticeDays`; else why not, in German.
QString dueDateError(QDate due, QDate letterDate, int noticeDays);

// What keeps papers from being printed: the creditor's faults (no name, a
// missing or invalid creditor identifier) and, for the pre-notification
// (`withAmount`), each record without a mandate reference or with an
// amount that is no number or not above 0. Rows are the places in `list`.
struct PaperFaults {
    QStringList creditor;
    std::vector<sepa::Refusal> refused;
    bool empty() const { return creditor.isEmpty() && refused.empty(); }
};
PaperFaults paperFaults(const sepa::Creditor &creditor, std::span<const records::TSepaDebitRecord> list,
                        std::span<const std::size_t> rows, bool withAmount, QChar decimalSeparator);
// The one German message: `what` ("Das Lastschriftmandat", "Die
// Vorabankündigung") was not printed, then the creditor's faults and each
// refused record, "Zeile N (Name): ...", rows counted from `firstRowNumber`.
QString paperRefusalMessage(const QString &what, const PaperFaults &faults, int firstRowNumber);

// The TextWidth of `device`: its note width converted to millimetres. The
// device must outlive it.
TextWidth deviceTextWidth(const SheetDevice &device);

// Draws `pages` (laid out with deviceTextWidth(device)) on `device`, one
// page each, between beginDocument(`title`) and endDocument: texts as
// notes, lines as major lines, millimetres turned into the device's pixels
// from the paper's corner. Nothing on success, else the device's reason
// (German). No page: nothing is begun.
std::optional<QString> printDebtorPapers(SheetDevice &device, const QString &title, std::span<const PaperPage> pages);

} // namespace print
