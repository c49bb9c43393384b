// The printer choice of the main window: restored into the window's printer
// at start-up (loadprinter), kept at shutdown (saveprinter). What is kept
// and where: printerchoice.h; the device-mode record of a Qt printer:
// qtdevmode.h; the list the printer index refers to: printersystem.h.
//
// Both follow the last print: the printer, orientation and paper picked in
// a print job's dialog are the ones saved. A queue without a kept record
// prints with the queue's own defaults (printqueue.h). Without a config home
// nothing is read or written.
//
// "Druckerkorrektur..." edits the page correction of a printer
// (tprintercorrectionform.h), kept by the queue's name in the settings
// file (printercorrections.h), so that it stays with its printer when the
// list of queues changes.
#include "tmainform.h"

#include "pathnames.h"
#include "printerchoice.h"
#include "printercorrections.h"
#include "printersystem.h"
#include "printqueue.h"
#include "qtdevmode.h"
#include "settingsfile.h"
#include "tprintercorrectionform.h"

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

QString TMainForm::correctionKey(const QPrinter &target) const
{
    const QString queue = printerSystem().currentPrinter(target);
    return queue.isEmpty() ? QString::fromUtf16(print::kPdfOutput) : queue;
}

void TMainForm::PrinterCorrectionBtnClick()
{
    const QString file = settings::registryFilePath(m_options.configHome, m_options.settingsName);
    PrinterCorrectionStore store;
    store.read = [file](const QString &name) { return print::readPrinterCorrection(file, name); };
    store.write = [file](const QString &name, const print::PageCorrection &correction) {
        if (file.isEmpty())
            return QStringLiteral("Ohne Ordner für die Einstellungen kann keine Druckerkorrektur gespeichert werden.");
        const auto error = print::writePrinterCorrection(file, name, correction);
        return error ? QStringLiteral("Die Druckerkorrektur kann nicht in „%1“ gespeichert werden: %2")
                           .arg(files::shownName(error->path), error->reason)
                     : QString();
    };
    QList<CorrectionPrinter> printers;
    for (const QString &queue : printerSystem().printerNames())
        printers.push_back({queue, queue});
    printers.push_back({QString::fromUtf16(print::kPdfOutput), QStringLiteral("PDF-Datei")});

    TPrinterCorrectionForm dialog(std::move(store), this);
    dialog.setPrinters(printers, correctionKey(printer()));
    dialog.execute();
}

} // namespace app
