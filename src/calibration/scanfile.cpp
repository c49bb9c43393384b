/*
 * Turns a picture file into a grey image with a known resolution, then into a printer calibration.
 * Reading and measuring are separate steps: the first settles the resolution and reports unusable
 * pictures, the second hands a borrowed view of the pixels to the mark search and passes the marks
 * on to the fit. Failures travel as German texts in the results, so a caller checks the error of
 * the first step before starting the second.
 */
#include "scanfile.h"

#include "pathnames.h"

#include <QImageReader>
#include <cmath>

namespace calibration {

GreyImage ScanFile::view() const
{
    GreyImage g;
    if (grey.isNull())
        return g;
    // The view points into the QImage's own buffer, so it must not outlive this ScanFile or a
    // change to its grey image.
    g.pixels = grey.constBits();
    g.width = grey.width();
    g.height = grey.height();
    g.stride = grey.bytesPerLine();
    return g;
}

ScanFile readScan(const QString &path, double dotsPerInch)
{
    ScanFile out;
    QImageReader reader(path);
    QImage image;
    if (!reader.read(&image)) {
        out.error = QStringLiteral("Das Bild „%1“ kann nicht gelesen werden (%2).")
                        .arg(files::shownName(path), reader.errorString());
        return out;
    }
    out.grey = image.convertToFormat(QImage::Format_Grayscale8);
    // Files store whole dots per metre, so the value in inches is slightly off: 150 dpi kept as
    // 5905 gives 149.987, which would miss the minimum without the rounding below.
    const double stored = image.dotsPerMeterX() * 0.0254;
    out.dotsPerInch = dotsPerInch > 0 ? dotsPerInch : std::round(stored);
    if (!(out.dotsPerInch >= kMinimumDotsPerInch)) {
        // The second text quotes the file's own resolution; the first serves a file that names
        // none and a given value that is too low. In both cases grey stays filled.
        out.error = dotsPerInch > 0 || !(stored > 0)
                        ? QStringLiteral("Das Bild „%1“ nennt keine Auflösung von mindestens %2 dpi; bitte die "
                                         "Auflösung des Scans angeben.")
                              .arg(files::shownName(path))
                              .arg(kMinimumDotsPerInch, 0, 'f', 0)
                        : QStringLiteral("Das Bild „%1“ hat nur %2 dpi; der Testdruck braucht einen Scan mit "
                                         "mindestens %3 dpi.")
                              .arg(files::shownName(path))
                              .arg(out.dotsPerInch, 0, 'f', 0)
                              .arg(kMinimumDotsPerInch, 0, 'f', 0);
    }
    return out;
}

ScanMeasurement measureScan(const ScanFile &scan, const PageCorrection &printedWith)
{
    ScanMeasurement out;
    const MarkSearch search = findMarks(scan.view(), scan.dotsPerInch);
    if (!search.complete()) {
        out.problem = search.problem;
        return out;
    }
    std::array<PaperPoint, print::kMarkCount> found{};
    // The early return above leaves just complete searches here, so each optional is read without
    // a test.
    for (std::size_t i = 0; i < found.size(); ++i)
        found[i] = *search.marks[i];
    out.calibration = calibrate(found, printedWith);
    if (!out.calibration)
        out.problem = QStringLiteral("Aus den Marken im Scan lässt sich kein Druckerfehler berechnen.");
    return out;
}

} // namespace calibration
