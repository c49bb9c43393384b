// The printer choice as it is kept between runs: the index of the chosen
// printer in the system's printer list, the page orientation, and per
// printer its device-mode record (devmode.h).
//
// File: <config home>/Kestrova/Talonix-Pro.conf, INI format, written
// atomically (QSettings replaces the whole file; a failed write leaves the
// old one). One group per slot, "Printer/<slot>"; the program uses the slot
// "printer0". Values of the group:
//   PrinterName         integer, index in the printer list (-1: none of the list)
//   PrinterOrientation  integer, 0 landscape, 1 portrait
//   <device name>       binary, the first 156 bytes of that printer's
//                       device-mode record; one value per printer ever saved
//
// Device names become value names through deviceValueName(), so that every
// name comes back the same and none can leave the slot's group.
#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

namespace print {

inline constexpr const char16_t *kPrinterSlot = u"printer0";

// The file under `configHome`; empty when `configHome` is empty.
QString printerChoiceFile(const QString &configHome);

// The value name of a device name: '%', '/' and '\' are written as "%25",
// "%2F" and "%5C" (a '/' would otherwise open a sub-group), and a device
// called "PrinterName" or "PrinterOrientation" gets its first letter written
// as "%50" so that its record cannot take the place of those two values.
// Every other character stays (the INI file escapes what it must itself).
// deviceNameOfValue() is the inverse.
QString deviceValueName(const QString &deviceName);
QString deviceNameOfValue(const QString &valueName);

// The printer and orientation a slot holds; each is empty when it is
// missing or not an integer.
struct StoredPrinterChoice {
    std::optional<int> index;       // "PrinterName"
    std::optional<int> orientation; // "PrinterOrientation"
};

// Both read slot `slot` of `file` and never fail: a missing or unreadable
// file gives nothing. readDeviceMode gives the record kept for `deviceName`,
// or nothing when there is none, it is not binary, or it is longer than
// 156 bytes.
StoredPrinterChoice readPrinterChoice(const QString &file, const QString &slot);
std::optional<QByteArray> readDeviceMode(const QString &file, const QString &slot, const QString &deviceName);

struct PrinterChoice {
    int index = -1;
    bool landscape = false;
    QString deviceName;    // no record is written for an empty name
    QByteArray deviceMode; // written as it is
};

// Writes `choice` into slot `slot` of `file`, creating the file and its
// folder if needed; the records of other devices stay. A file that already
// holds this choice is not written. False if the file could not be written;
// it then keeps its previous content.
bool writePrinterChoice(const QString &file, const QString &slot, const PrinterChoice &choice);

} // namespace print
