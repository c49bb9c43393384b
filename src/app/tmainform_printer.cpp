// The printer choice of the main window: restored into the window's printer
// at start-up (loadprinter), kept at shutdown (saveprinter). What is kept
// and where: printerchoice.h; the device-mode record of a Qt printer:
// qtdevmode.h; the list the printer index refers to: printersystem.h.
//
// Both follow the last print: the printer, orientation and paper picked in
// a print job's dialog are the ones saved. A queue without a kept record
// prints with the queue's own defaults (printqueue.h). Without a config home
// nothing is read or written.
#include "tmainform.h"

#include "pathnames.h"
#include "printerchoice.h"
#include "printersystem.h"
#include "printqueue.h"
#include "qtdevmode.h"

#include <QPrinter>

namespace app {

void TMainForm::loadprinter(const QString &slot)
{
    // Nothing kept yet: the printer is left to be made on first use.
    const QString file = print::printerChoiceFile(m_options.configHome);
    if (file.isEmpty() || !files::exists(file))
        return;
    // Making the printer asks the print system for its printers, which takes
    // long; nothing shows the printer before its first use, so the choice is
    // applied when the printer is made (printer()).
    if (!m_printer) {
        m_printerSlotToLoad = slot;
        return;
    }
    applyPrinterChoice(file, slot);
}

void TMainForm::applyPrinterChoice(const QString &file, const QString &slot)
{
    // An index the list no longer has keeps the default printer.
    const PrinterSystem &system = printerSystem();
    print::applyPrinterChoice(*m_printer, file, slot, system.printerNames(), system.selectPrinter);
}

// A file that cannot be written is passed over: the shutdown goes on and
// writes the record files.
void TMainForm::saveprinter(const QString &slot)
{
    const QString file = print::printerChoiceFile(m_options.configHome);
    if (file.isEmpty())
        return;
    // A printer never made in this run was not used: whatever is kept (or
    // nothing, on a first run) stays so.
    if (!m_printer)
        return;
    const QPrinter &p = printer();
    const PrinterSystem &system = printerSystem();

    print::PrinterChoice choice;
    const QString current = system.currentPrinter(p);
    choice.index = current.isEmpty() ? -1 : int(system.printerNames().indexOf(current));
    choice.landscape = p.pageLayout().orientation() == QPageLayout::Landscape;
    choice.deviceName = print::deviceNameOf(p);
    choice.deviceMode = print::packDeviceMode(print::deviceModeOf(p));
    print::writePrinterChoice(file, slot, choice);
}

} // namespace app
