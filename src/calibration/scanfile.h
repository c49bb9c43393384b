// A scan of the calibration sheet read from a picture file (PNG, JPEG or
// TIFF) as the mark finder takes it, and measured. Part of talonix_calibration_qt (Qt Gui).
#pragma once

#include "markfinder.h"
#include "printerfit.h"

#include <QImage>
#include <QString>

namespace calibration {

struct ScanFile {
    QImage grey;       // Format_Grayscale8; null when the file could not be read
    double dotsPerInch = 0; // as stored in the file, or as given
    QString error;     // German, when the picture cannot be measured
    GreyImage view() const;
};

// Reads `path`. `dotsPerInch` above 0 overrides the resolution the file
// gives; without one, a file that names none (or less than 150 dpi) gets an
// error that asks for it.
ScanFile readScan(const QString &path, double dotsPerInch);

// A scan measured: the printer's error from the marks in it.
struct ScanMeasurement {
    std::optional<Calibration> calibration;
    QString problem; // German, when there is no calibration: what was found
};

// Finds the marks in `scan` (read without error) and fits the error of a
// printer that printed the sheet with `printedWith`, its correction at the
// time.
ScanMeasurement measureScan(const ScanFile &scan, const PageCorrection &printedWith);

} // namespace calibration
