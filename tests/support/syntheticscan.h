// Synthetic scans of a printed page for the calibration tests: a page drawn
// into a grey picture of the paper, then misprinted as a printer with a
// known error would put it on the paper, then blurred and given noise as a
// scanner would.
#pragma once

#include "pagecorrection.h"

#include <QImage>
#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

namespace syntheticscan {

// What a printer with `error` puts on the paper when handed `drawn`:
// each paper pixel takes the drawn picture's value where the error came
// from (bilinear), white outside it.
inline QImage misprinted(const QImage &drawn, const print::PrinterError &error, double dpi = 300)
{
    const print::PageCorrection back = print::undoing(error); // paper -> drawn
    QImage out(drawn.size(), QImage::Format_Grayscale8);
    const double perMm = dpi / 25.4;
    const int w = drawn.width(), h = drawn.height();
    // The affine map of paper pixel centres to drawn pixel coordinates.
    const print::PaperPoint o = print::apply(back, {0, 0});
    const print::PaperPoint ex = print::apply(back, {1, 0});
    const print::PaperPoint ey = print::apply(back, {0, 1});
    const auto from = [&](double px, double py) {
        const double mx = px / perMm, my = py / perMm;
        return print::PaperPoint{(o.x + (ex.x - o.x) * mx + (ey.x - o.x) * my) * perMm,
                                 (o.y + (ex.y - o.y) * mx + (ey.y - o.y) * my) * perMm};
    };
    for (int y = 0; y < h; ++y) {
        uchar *row = out.scanLine(y);
        for (int x = 0; x < w; ++x) {
            const print::PaperPoint f = from(x + 0.5, y + 0.5);
            const double fx = f.x - 0.5, fy = f.y - 0.5;
            const int x0 = int(std::floor(fx)), y0 = int(std::floor(fy));
            const double ax = fx - x0, ay = fy - y0;
            const auto at = [&](int px, int py) -> double {
                return px < 0 || py < 0 || px >= w || py >= h ? 255.0 : drawn.constScanLine(py)[px];
            };
            const double v = (1 - ay) * ((1 - ax) * at(x0, y0) + ax * at(x0 + 1, y0))
                             + ay * ((1 - ax) * at(x0, y0 + 1) + ax * at(x0 + 1, y0 + 1));
            row[x] = uchar(std::lround(v));
        }
    }
    return out;
}

// A scanner's blur (`passes` of a 3 × 3 box, about a Gaussian of
// 0.8 · √passes pixels) and noise of `sigma` grey levels.
inline QImage scanned(QImage paper, int passes, double sigma, unsigned seed)
{
    const int w = paper.width(), h = paper.height();
    std::vector<int> line(std::size_t(std::max(w, h)));
    for (int p = 0; p < passes; ++p) {
        for (int y = 0; y < h; ++y) {
            uchar *row = paper.scanLine(y);
            for (int x = 0; x < w; ++x)
                line[std::size_t(x)] = row[x];
            for (int x = 1; x + 1 < w; ++x)
                row[x] = uchar((line[std::size_t(x - 1)] + line[std::size_t(x)] + line[std::size_t(x + 1)] + 1) / 3);
        }
        for (int x = 0; x < w; ++x) {
            for (int y = 0; y < h; ++y)
                line[std::size_t(y)] = paper.constScanLine(y)[x];
            for (int y = 1; y + 1 < h; ++y)
                paper.scanLine(y)[x] =
                    uchar((line[std::size_t(y - 1)] + line[std::size_t(y)] + line[std::size_t(y + 1)] + 1) / 3);
        }
    }
    std::mt19937 random(seed);
    std::normal_distribution<double> noise(0, sigma);
    for (int y = 0; y < h; ++y) {
        uchar *row = paper.scanLine(y);
        for (int x = 0; x < w; ++x)
            row[x] = uchar(std::clamp(std::lround(row[x] + noise(random)), 0L, 255L));
    }
    return paper;
}

} // namespace syntheticscan
