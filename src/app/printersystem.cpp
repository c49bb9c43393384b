/*
 * Holds the one PrinterSystem in use in a function-local static, filled with the Qt-backed
 * functions at first use. printerSystem() returns a reference to it, so a later setPrinterSystem()
 * shows through references already taken.
 */
#include "printersystem.h"

#include "printqueue.h"

#include <QPrinter>
#include <QPrinterInfo>

namespace app {

namespace {

PrinterSystem &inUse()
{
    static PrinterSystem system = systemPrinters();
    return system;
}

} // namespace

PrinterSystem systemPrinters()
{
    PrinterSystem s;
    s.printerNames = [] { return QPrinterInfo::availablePrinterNames(); };
    s.currentPrinter = [](const QPrinter &printer) {
        return printer.outputFormat() == QPrinter::NativeFormat ? printer.printerName() : QString();
    };
    s.selectPrinter = [](QPrinter &printer, const QString &name) { print::selectQueue(printer, name); };
    return s;
}

const PrinterSystem &printerSystem()
{
    return inUse();
}

void setPrinterSystem(PrinterSystem system)
{
    // Calling an empty std::function throws, so an incomplete set is replaced as a whole, not
    // filled up.
    if (!system.printerNames || !system.currentPrinter || !system.selectPrinter)
        system = systemPrinters();
    inUse() = std::move(system);
}

} // namespace app
