// The system's printers as the printer choice sees them (saveprinter and
// loadprinter of the main window): the list of printer names in the
// system's order, the current printer's place in it, and the selection of
// one of them. The printer choice keeps an index into this list.
//
// A test replaces the system with a list of its own (setPrinterSystem), so
// that the index rules can be tried without print queues.
#pragma once

#include <QStringList>
#include <functional>

class QPrinter;

namespace app {

struct PrinterSystem {
    // Names of the printers, in the system's order.
    std::function<QStringList()> printerNames;
    // The name of `printer` in that list's terms; empty when it is none of
    // them (the PDF file output).
    std::function<QString(const QPrinter &printer)> currentPrinter;
    // Makes the printer called `name` the current one of `printer`, with
    // that queue's own defaults.
    std::function<void(QPrinter &printer, const QString &name)> selectPrinter;
};

// QPrinterInfo::availablePrinterNames(), QPrinter::printerName() of a
// printer with native output, print::selectQueue().
PrinterSystem systemPrinters();

// The system in use: systemPrinters() unless a test set another.
const PrinterSystem &printerSystem();
// Sets the system in use; systemPrinters() again when `system` lacks any
// of its three functions.
void setPrinterSystem(PrinterSystem system);

} // namespace app
