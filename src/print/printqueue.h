// The print queues of the system (CUPS) as a print job meets them: a queue's
// own defaults for a job that asks for nothing (paper, orientation,
// resolution), the selection of a queue with those defaults, and the
// printer choice kept between runs (printerchoice.h) applied to a printer.
// Part of the Qt printer layer (talonix_print_qt).
#pragma once

#include <QPageLayout>
#include <QPageSize>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class QPrinter;

namespace print {

// What a queue gives a job that sets nothing itself.
struct QueueDefaults {
    QPageSize pageSize;                                  // invalid: the queue names none
    std::optional<QPageLayout::Orientation> orientation; // none: the queue names none
    int resolution = 0;                                  // dots per inch; 0: unknown
};

// The defaults of queue `name`; all empty for a queue the system does not
// know.
QueueDefaults queueDefaults(const QString &name);

// Gives `printer` the defaults of the queue it prints on: its paper size,
// its orientation, and at least its resolution (a higher one the printer
// already has stays). A printer that writes a PDF file, or a queue the
// system does not know, is left as it is.
void useQueueDefaults(QPrinter &printer);

// Makes queue `name` the printer's queue, with the queue's defaults.
void selectQueue(QPrinter &printer, const QString &name);

// Applies the printer choice kept in slot `slot` of `file` to `printer`:
// the kept index into `queues` (the system's list) selects that queue
// through `select`; an index the list does not have keeps the printer's
// queue. Then the kept orientation, then the kept device-mode record of the
// now current queue, copied over the start of its current record. Nothing
// kept, nothing changed.
void applyPrinterChoice(QPrinter &printer, const QString &file, const QString &slot, const QStringList &queues,
                        const std::function<void(QPrinter &, const QString &)> &select);

// The name `printer`'s page correction is kept under (printercorrections.h):
// its queue, or kPdfOutput when it writes a PDF file.
QString correctionName(const QPrinter &printer);
// The printer as the user knows it: its queue, or "PDF-Datei".
QString shownPrinterName(const QPrinter &printer);

} // namespace print
