// The printer's error from where its calibration marks landed, by least
// squares, and the correction that undoes it.
//
// The sheet draws its four marks at kMarkCentres moved by the printer's
// correction in use when it was printed; the printer then puts each of them
// at apply(error, drawn). Given where the marks were found (millimetres on
// the paper), the error is the PrinterError (pagecorrection.h) that puts
// the drawn places nearest to the found ones, in the sum of the squared
// distances; the correction to keep is undoing(error).
#pragma once

#include "calibrationsheet.h"
#include "pagecorrection.h"

#include <array>
#include <optional>
#include <span>

namespace calibration {

using print::PageCorrection;
using print::PaperPoint;
using print::PrinterError;

// The error that maps `drawn` nearest onto `found` (same length, at least
// 3 points not on one line); nothing when the points give no solution.
std::optional<PrinterError> fitPrinterError(std::span<const PaperPoint> drawn, std::span<const PaperPoint> found);

struct Calibration {
    PrinterError error;          // what the printer does
    PageCorrection correction;   // what undoes it: the correction to keep
    // Per mark (top left, top right, bottom left, bottom right): how far,
    // millimetres, it lies from where the fitted error puts it.
    std::array<double, print::kMarkCount> residuals{};
};

// The calibration from the four marks `found` on a sheet printed with
// `printedWith` (the printer's correction at the time; the identity when it
// had none). Nothing when the fit fails.
std::optional<Calibration> calibrate(const std::array<PaperPoint, print::kMarkCount> &found,
                                     const PageCorrection &printedWith);

// The printer's error from three lengths measured with a ruler on the
// printed sheet, millimetres: `a` from the paper's left edge to the centre
// of the top left mark, `b` from its top edge to that centre, `c` from the
// top edge to the centre of the top right mark, on a sheet printed with
// `printedWith`. Gives the offset and the turn; the scale is taken as that
// of the correction in use (a ruler does not measure it to 0.1 ‰). Nothing
// for lengths that are not positive or turn the page by more than 5°.
std::optional<Calibration> calibrateByHand(double a, double b, double c, const PageCorrection &printedWith);

} // namespace calibration
