// The device-mode record (devmode.h) of a Qt printer: filled from a
// QPrinter's settings and applied back to one. Part of the Qt printer layer
// (talonix_print_qt).
//
// Members filled: device name, orientation, paper size (the paper code of a
// standard size, or the user-defined code 256 with width and length in
// 0.1 mm), form name (the size's key, such as "A4"), copies, paper bin,
// resolution (dmPrintQuality and dmYResolution, dots per inch), colour,
// duplex and collation, each with its dmFields bit. Applying sets only
// members whose bit is set and whose value means something to Qt; the
// device name and the form name never change the printer.
#pragma once

#include "devmode.h"

#include <QString>

class QPrinter;

namespace print {

// Device name of a printer that writes a PDF file instead of printing. No
// print queue can be called so: queue names have no blanks.
inline constexpr const char16_t *kPdfFileDeviceName = u"In PDF-Datei drucken";

// The name the printer's record is kept under: its printer name, or
// kPdfFileDeviceName for the PDF file output.
QString deviceNameOf(const QPrinter &printer);

DeviceMode deviceModeOf(const QPrinter &printer);
void applyDeviceMode(QPrinter &printer, const DeviceMode &mode);

} // namespace print
