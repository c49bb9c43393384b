// A scan of the calibration sheet read from a picture file (PNG, JPEG or
// TIFF) as the mark finder takes it. Part of talonix_calibration_qt (Qt Gui).
#pragma once

#include "markfinder.h"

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

} // namespace calibration
