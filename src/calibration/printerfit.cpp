/*
 * Fits a model of the printer, offset + rotation · scale, to pairs of drawn and found mark
 * positions. Both entry points first work out where the marks were really drawn, since the sheet
 * itself went through the correction in use. From there one path runs an iterative least squares
 * fit over the four marks, while the other derives turn and offset directly from three ruler
 * lengths and borrows the scale from that correction. Both end in the same step, which derives the
 * new correction and the distance left over at each mark.
 */
#include "printerfit.h"

#include <cmath>
#include <numbers>

namespace calibration {
namespace {

// Fixes the order of the parameter vector: v, the columns of the Jacobian and the right-hand side
// are all indexed this way.
constexpr int kUnknowns = 5; // rotation (radians), scaleX, scaleY, offsetX, offsetY

// Solves a·x = b in place by Gaussian elimination with partial pivoting;
// false when a is singular.
bool solve(double a[kUnknowns][kUnknowns], double b[kUnknowns])
{
    // Forward elimination: after pass col, the rows below hold zero in that column. Taking the
    // largest remaining entry as pivot keeps the factor f at most 1 in size, which limits the
    // growth of rounding errors.
    for (int col = 0; col < kUnknowns; ++col) {
        int pivot = col;
        for (int r = col + 1; r < kUnknowns; ++r)
            if (std::abs(a[r][col]) > std::abs(a[pivot][col]))
                pivot = r;
        // Written as a negated comparison so that a NaN pivot counts as singular too.
        if (!(std::abs(a[pivot][col]) > 1e-12))
            return false;
        std::swap(a[col], a[pivot]);
        std::swap(b[col], b[pivot]);
        for (int r = col + 1; r < kUnknowns; ++r) {
            const double f = a[r][col] / a[col][col];
            for (int k = col; k < kUnknowns; ++k)
                a[r][k] -= f * a[col][k];
            b[r] -= f * b[col];
        }
    }
    // Back substitution from the last row up; b[k] for k > r already holds the solution, so b ends
    // as x.
    for (int r = kUnknowns - 1; r >= 0; --r) {
        for (int k = r + 1; k < kUnknowns; ++k)
            b[r] -= a[r][k] * b[k];
        b[r] /= a[r][r];
    }
    return true;
}

double degrees(double radians) { return radians * 180 / std::numbers::pi; }

double distance(PaperPoint a, PaperPoint b) { return std::hypot(a.x - b.x, a.y - b.y); }

} // namespace

std::optional<PrinterError> fitPrinterError(std::span<const PaperPoint> drawn, std::span<const PaperPoint> found)
{
    // Each point gives two equations, so three points give six for the five unknowns, whereas two
    // would give four.
    if (drawn.size() != found.size() || drawn.size() < 3)
        return std::nullopt;
    // Gauss-Newton on found ≈ T + R(θ)·S·drawn, from no error at all; the
    // model is nearly linear for the small turns of a printer, so a few
    // steps reach the minimum to far below a micrometre.
    double v[kUnknowns] = {0, 1, 1, 0, 0};
    {
        // The mean shift serves as the starting offset; with turn 0 and scale 1 it is already the
        // best offset.
        double mx = 0, my = 0;
        for (std::size_t i = 0; i < drawn.size(); ++i) {
            mx += found[i].x - drawn[i].x;
            my += found[i].y - drawn[i].y;
        }
        v[3] = mx / double(drawn.size());
        v[4] = my / double(drawn.size());
    }
    for (int step = 0; step < 50; ++step) {
        double normal[kUnknowns][kUnknowns] = {};
        double rhs[kUnknowns] = {};
        const double c = std::cos(v[0]);
        const double s = std::sin(v[0]);
        for (std::size_t i = 0; i < drawn.size(); ++i) {
            const double px = drawn[i].x, py = drawn[i].y;
            const double fx = v[3] + c * v[1] * px - s * v[2] * py;
            const double fy = v[4] + s * v[1] * px + c * v[2] * py;
            // Partial derivatives of fx and fy by the five unknowns, in the order of v; the last
            // two are 0 or 1 because the offset enters the model unscaled.
            const double jx[kUnknowns] = {-s * v[1] * px - c * v[2] * py, c * px, -s * py, 1, 0};
            const double jy[kUnknowns] = {c * v[1] * px - s * v[2] * py, s * px, c * py, 0, 1};
            const double rx = found[i].x - fx;
            const double ry = found[i].y - fy;
            for (int r = 0; r < kUnknowns; ++r) {
                for (int k = 0; k < kUnknowns; ++k)
                    normal[r][k] += jx[r] * jx[k] + jy[r] * jy[k];
                rhs[r] += jx[r] * rx + jy[r] * ry;
            }
        }
        // On success rhs no longer holds the right-hand side but the step to add to v. Points on
        // one line leave the unknowns undetermined, which shows here as a singular matrix.
        if (!solve(normal, rhs))
            return std::nullopt;
        double largest = 0;
        for (int k = 0; k < kUnknowns; ++k) {
            v[k] += rhs[k];
            largest = std::max(largest, std::abs(rhs[k]));
        }
        // A scale of zero or less would mean a collapsed or mirrored page, so a fit that wanders
        // there is given up.
        if (!std::isfinite(largest) || !(v[1] > 0) || !(v[2] > 0))
            return std::nullopt;
        if (largest < 1e-12)
            break;
    }
    return PrinterError{v[3], v[4], v[1], v[2], degrees(v[0])};
}

namespace {

// Residuals compare the model's prediction with the found place, so they show what offset, turn
// and scale cannot explain.
Calibration completed(const PrinterError &error, const std::array<PaperPoint, print::kMarkCount> &drawn,
                      const std::array<PaperPoint, print::kMarkCount> &found)
{
    Calibration out;
    out.error = error;
    out.correction = print::undoing(error);
    for (std::size_t i = 0; i < drawn.size(); ++i)
        out.residuals[i] = distance(print::apply(error, drawn[i]), found[i]);
    return out;
}

// A sheet printed with a correction has its marks already moved by it; fitting against the bare
// kMarkCentres would yield just the error that remained, not the printer's whole error.
std::array<PaperPoint, print::kMarkCount> drawnMarks(const PageCorrection &printedWith)
{
    std::array<PaperPoint, print::kMarkCount> drawn;
    for (std::size_t i = 0; i < drawn.size(); ++i)
        drawn[i] = print::apply(printedWith, print::kMarkCentres[i]);
    return drawn;
}

} // namespace

std::optional<Calibration> calibrate(const std::array<PaperPoint, print::kMarkCount> &found,
                                     const PageCorrection &printedWith)
{
    const std::array<PaperPoint, print::kMarkCount> drawn = drawnMarks(printedWith);
    const std::optional<PrinterError> error = fitPrinterError(drawn, found);
    if (!error)
        return std::nullopt;
    return completed(*error, drawn, found);
}

std::optional<Calibration> calibrateByHand(double a, double b, double c, const PageCorrection &printedWith)
{
    if (!(a > 0) || !(b > 0) || !(c > 0))
        return std::nullopt;
    const std::array<PaperPoint, print::kMarkCount> drawn = drawnMarks(printedWith);
    // The printer's scale as the correction in use assumes it.
    const PrinterError assumed = print::undoneBy(printedWith);
    // The top two marks with the scale applied but neither turned nor shifted yet, matching the
    // model's order: scale, then rotation, then offset.
    const PaperPoint d1{assumed.scaleX * drawn[0].x, assumed.scaleY * drawn[0].y};
    const PaperPoint d2{assumed.scaleX * drawn[1].x, assumed.scaleY * drawn[1].y};
    // The turn θ that lifts the top right mark c − b above the top left:
    // sin θ · Δx + cos θ · Δy = c − b, i.e. L · sin(θ + φ) = c − b.
    const double dx = d2.x - d1.x, dy = d2.y - d1.y;
    const double length = std::hypot(dx, dy);
    const double rise = (c - b) / length;
    // Also catches two marks that coincide, where the length of 0 makes rise infinite or NaN.
    if (!(std::abs(rise) < 1))
        return std::nullopt;
    // With d1 and d2 level and 150 mm apart, c − b = 1.5 gives rise 0.01 and a turn of about
    // 0.57°. The atan2 term takes off the slope the drawn marks already had.
    const double theta = std::asin(rise) - std::atan2(dy, dx);
    if (!(std::abs(degrees(theta)) <= 5))
        return std::nullopt;
    PrinterError error;
    error.scaleX = assumed.scaleX;
    error.scaleY = assumed.scaleY;
    error.rotation = degrees(theta);
    const double cs = std::cos(theta), sn = std::sin(theta);
    // With turn and scale known, the offset is whatever carries the top left mark exactly to (a,
    // b).
    error.offsetX = a - (cs * d1.x - sn * d1.y);
    error.offsetY = b - (sn * d1.x + cs * d1.y);
    // Only the top left mark was measured in both directions, so the other places are computed
    // from the error itself. Their residuals are therefore zero and say nothing about how well the
    // ruler was read.
    std::array<PaperPoint, print::kMarkCount> found = drawn;
    for (std::size_t i = 0; i < found.size(); ++i)
        found[i] = print::apply(error, drawn[i]);
    found[0] = {a, b};
    return completed(error, drawn, found);
}

} // namespace calibration
