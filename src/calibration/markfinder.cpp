/*
 * Locates the printed marks, each a disc inside a ring, in a grey scan and gives their centres in
 * millimetres. findMarks turns away scans that are empty or too coarse, then lets one Finder
 * search a square around each expected place. Within a square the data runs from a brightness
 * threshold to connected dark pieces, to the disc and ring pair that fits best, and to a centre
 * finer than a pixel. Places enter and leave in millimetres, but the steps between count in
 * pixels. The Finder reuses its work buffers from mark to mark, so one object must not search two
 * marks at once.
 */
#include "markfinder.h"

#include <QStringList>
#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace calibration {
namespace {

constexpr double kPi = std::numbers::pi;

// A connected piece of dark pixels in a search square.
struct Piece {
    // Sums of pixel centres in picture coordinates; label counts at least one pixel per piece, so
    // the centre never divides by zero.
    std::int64_t count = 0;
    double sumX = 0, sumY = 0;
    int minX = 0, maxX = 0, minY = 0, maxY = 0;
    // The piece may go on outside the square, so its size and centre cannot be relied on; pickMark
    // passes over it.
    bool touchesEdge = false;
    // Both ends belong to the piece, hence the 1: columns 10 to 12 are 3 wide.
    double width() const { return maxX - minX + 1; }
    double height() const { return maxY - minY + 1; }
    double centreX() const { return sumX / double(count); }
    double centreY() const { return sumY / double(count); }
};

// The square of the picture searched for one mark, pixels.
struct Square {
    int left = 0, top = 0, right = 0, bottom = 0; // right and bottom exclusive
    int width() const { return right - left; }
    int height() const { return bottom - top; }
};

// The lowest grey value with more than `fraction` of the pixels at or below it. With 1000 pixels
// and 0.90 it is the value at which the running count first exceeds 900. An empty histogram gives
// 255.
int percentile(const std::array<std::int64_t, 256> &histogram, std::int64_t total, double fraction)
{
    const std::int64_t wanted = std::int64_t(fraction * double(total));
    std::int64_t seen = 0;
    for (int v = 0; v < 256; ++v) {
        seen += histogram[std::size_t(v)];
        if (seen > wanted)
            return v;
    }
    return 255;
}

class Finder {
public:
    // 25.4 mm make an inch, so 300 dpi are about 11.8 pixels per millimetre. The picture is only
    // referred to and must outlive the Finder.
    Finder(const GreyImage &image, double dotsPerInch) : m_image(image), m_perMm(dotsPerInch / 25.4) {}

    std::optional<PaperPoint> find(PaperPoint place)
    {
        const double reach = kSearchRadius * m_perMm;
        Square sq;
        // Rounded outwards and then cut to the picture, so the loops below need no bounds tests of
        // their own.
        sq.left = std::max(0, int(std::floor(place.x * m_perMm - reach)));
        sq.top = std::max(0, int(std::floor(place.y * m_perMm - reach)));
        sq.right = std::min(m_image.width, int(std::ceil(place.x * m_perMm + reach)));
        sq.bottom = std::min(m_image.height, int(std::ceil(place.y * m_perMm + reach)));
        // Also catches a place outside the picture, where the cut makes the width or height zero
        // or negative.
        if (sq.width() < 4 || sq.height() < 4)
            return std::nullopt;

        std::array<std::int64_t, 256> histogram{};
        for (int y = sq.top; y < sq.bottom; ++y) {
            const std::uint8_t *row = m_image.pixels + std::ptrdiff_t(y) * m_image.stride;
            for (int x = sq.left; x < sq.right; ++x)
                ++histogram[row[x]];
        }
        const std::int64_t total = std::int64_t(sq.width()) * sq.height();
        // Percentiles instead of the extremes, so that a few stray pixels do not set the levels.
        // Dark pixels must make up more than 1 % of the square to pull `dark` down; fewer leave it
        // at the paper's level and the search ends here.
        const int light = percentile(histogram, total, 0.90);
        const int dark = percentile(histogram, total, 0.01);
        if (light - dark < 64)
            return std::nullopt; // nothing dark enough to be a mark
        // Halfway between the two: light 240 and dark 30 give 135.
        const int threshold = (light + dark) / 2;

        label(sq, threshold);
        const std::optional<PaperPoint> rough = pickMark(place);
        if (!rough)
            return std::nullopt;
        return refine(*rough);
    }

private:
    // Takes the dark pixels (below `threshold`) of `sq` apart into pieces.
    void label(const Square &sq, int threshold)
    {
        const int w = sq.width(), h = sq.height();
        // 0 means not yet visited; the pieces therefore count from 1.
        m_labels.assign(std::size_t(w) * std::size_t(h), 0);
        m_pieces.clear();
        const auto darkAt = [&](int x, int y) {
            return m_image.pixels[std::ptrdiff_t(sq.top + y) * m_image.stride + (sq.left + x)] < threshold;
        };
        // Each dark pixel without a label starts a new piece, which is then filled completely. The
        // explicit stack keeps a large dark area from exhausting the call stack.
        for (int y0 = 0; y0 < h; ++y0) {
            for (int x0 = 0; x0 < w; ++x0) {
                if (m_labels[std::size_t(y0) * w + x0] != 0 || !darkAt(x0, y0))
                    continue;
                const int id = int(m_pieces.size()) + 1;
                Piece p;
                p.minX = p.maxX = x0;
                p.minY = p.maxY = y0;
                m_stack.clear();
                m_stack.push_back({x0, y0});
                m_labels[std::size_t(y0) * w + x0] = id;
                while (!m_stack.empty()) {
                    const auto [x, y] = m_stack.back();
                    m_stack.pop_back();
                    ++p.count;
                    // Half a pixel is added because a pixel's centre lies there; refine and
                    // forPixels measure the same way.
                    p.sumX += sq.left + x + 0.5;
                    p.sumY += sq.top + y + 0.5;
                    p.minX = std::min(p.minX, x);
                    p.maxX = std::max(p.maxX, x);
                    p.minY = std::min(p.minY, y);
                    p.maxY = std::max(p.maxY, y);
                    if (x == 0 || y == 0 || x == w - 1 || y == h - 1)
                        p.touchesEdge = true;
                    // Only the four direct neighbours join, so pixels that touch at a corner stay
                    // in separate pieces.
                    const std::pair<int, int> next[4] = {{x - 1, y}, {x + 1, y}, {x, y - 1}, {x, y + 1}};
                    for (const auto &[nx, ny] : next) {
                        if (nx < 0 || ny < 0 || nx >= w || ny >= h)
                            continue;
                        int &l = m_labels[std::size_t(ny) * w + nx];
                        if (l == 0 && darkAt(nx, ny)) {
                            // Labelled when pushed, not when taken off, so that a pixel reached
                            // from several sides is counted once.
                            l = id;
                            m_stack.push_back({nx, ny});
                        }
                    }
                }
                // The box was kept relative to the square for the edge test; pickMark needs it in
                // picture coordinates, like the sums.
                p.minX += sq.left;
                p.maxX += sq.left;
                p.minY += sq.top;
                p.maxY += sq.top;
                m_pieces.push_back(p);
            }
        }
    }

    static bool near(double value, double expected, double tolerance)
    {
        // The tolerance is a share of the expected value: 40 with 0.3 accepts 28 to 52.
        return value >= expected * (1 - tolerance) && value <= expected * (1 + tolerance);
    }

    // A round piece of the disc's size in the middle of a piece of the
    // ring's size and shape; the one nearest `place`. Pixels.
    std::optional<PaperPoint> pickMark(PaperPoint place) const
    {
        const double disc = 2 * print::kMarkDiscRadius * m_perMm;
        const double ring = 2 * print::kMarkRingOuterRadius * m_perMm;
        const double ringArea = kPi
                                * (print::kMarkRingOuterRadius * print::kMarkRingOuterRadius
                                   - print::kMarkRingInnerRadius * print::kMarkRingInnerRadius)
                                * m_perMm * m_perMm;
        // How far apart the centres of disc and ring may lie, 0.6 mm or about 7 pixels at 300 dpi.
        const double together = 0.6 * m_perMm;
        std::optional<PaperPoint> best;
        double bestDistance = 0;
        for (const Piece &d : m_pieces) {
            if (d.touchesEdge || !near(d.width(), disc, 0.3) || !near(d.height(), disc, 0.3))
                continue;
            // A full circle covers about 0.79 of its box. A solid square comes near 1 and thin or
            // hollow shapes stay low, so both limits are needed.
            const double fill = double(d.count) / (d.width() * d.height());
            if (fill < 0.6 || fill > 0.95)
                continue;
            for (const Piece &r : m_pieces) {
                if (&r == &d || r.touchesEdge || !near(r.width(), ring, 0.2) || !near(r.height(), ring, 0.2)
                    || !near(double(r.count), ringArea, 0.5))
                    continue;
                // The ring's centre is the middle of its box; the 1 makes the last column count in
                // full, so columns 10 to 19 give 15.0.
                const double rx = (r.minX + r.maxX + 1) / 2.0, ry = (r.minY + r.maxY + 1) / 2.0;
                if (std::hypot(rx - d.centreX(), ry - d.centreY()) > together)
                    continue;
                const double off = std::hypot(d.centreX() - place.x * m_perMm, d.centreY() - place.y * m_perMm);
                // Compared by the distance from the expected place, so another pair of the same
                // shape farther off does not win.
                if (!best || off < bestDistance) {
                    best = PaperPoint{d.centreX(), d.centreY()};
                    bestDistance = off;
                }
            }
        }
        return best;
    }

    std::uint8_t at(int x, int y) const
    {
        // No bounds test; the coordinates come from forPixels, which stays inside the picture.
        return m_image.pixels[std::ptrdiff_t(y) * m_image.stride + x];
    }

    // The darkness-weighted centre of the mark around `centre` (pixels),
    // repeated until it stays; millimetres.
    PaperPoint refine(PaperPoint centre)
    {
        // The paper is sampled from 0.8 mm outside the ring, while the weighing window ends at 0.5
        // mm, so no pixel of the mark's window serves as a paper sample.
        const double inner = (print::kMarkRingOuterRadius + 0.8) * m_perMm;
        const double outer = (print::kMarkClearRadius - 0.3) * m_perMm;
        const double window = (print::kMarkRingOuterRadius + 0.5) * m_perMm;
        // The paper's white and its noise, from the clear ring around the mark.
        m_values.clear();
        forPixels(centre, outer, [&](int x, int y, double dist) {
            if (dist >= inner)
                m_values.push_back(at(x, y));
        });
        // No paper sample lies inside the picture, so the rough centre has to do.
        if (m_values.empty())
            return {centre.x / m_perMm, centre.y / m_perMm};
        const auto middle = m_values.begin() + std::ptrdiff_t(m_values.size() / 2);
        // The median, so that some dirt in the clear ring hardly shifts the white.
        std::nth_element(m_values.begin(), middle, m_values.end());
        const double white = *middle;
        // The samples are overwritten by their distances from white, whose median then gives the
        // spread. `middle` stays valid because the vector keeps its size.
        for (int &v : m_values)
            v = std::abs(v - int(white));
        std::nth_element(m_values.begin(), middle, m_values.end());
        // 1.4826 turns a median deviation into a standard deviation for normally distributed
        // noise. White 240 and a median deviation of 2 give noise of about 2.97 and a floor of
        // about 229.1.
        const double noise = 1.4826 * *middle;
        // Only pixels below this level weigh. Without the margin the paper's grain would count
        // over the whole window and draw the result towards the window's middle.
        const double floor = white - 3 * noise - 2;

        // The window moves with the centre, so each step may take in other pixels. It ends at a
        // shift under 1e-4 pixels, or after 20 steps with the last centre.
        for (int step = 0; step < 20; ++step) {
            double sum = 0, sx = 0, sy = 0;
            forPixels(centre, window, [&](int x, int y, double) {
                // The darker the pixel the greater its weight, so partly covered edge pixels count
                // in part and place the centre between pixels.
                const double w = floor - at(x, y);
                if (w > 0) {
                    sum += w;
                    sx += w * (x + 0.5);
                    sy += w * (y + 0.5);
                }
            });
            // Nothing darker than the paper: the last centre stays, and the division below never
            // meets zero.
            if (!(sum > 0))
                break;
            const PaperPoint next{sx / sum, sy / sum};
            const double moved = std::hypot(next.x - centre.x, next.y - centre.y);
            centre = next;
            if (moved < 1e-4)
                break;
        }
        return {centre.x / m_perMm, centre.y / m_perMm};
    }

    // Calls f(x, y, distance) for every pixel whose centre lies within
    // `radius` of `centre`, inside the picture.
    template <class F>
    void forPixels(PaperPoint centre, double radius, F f) const
    {
        // The limits are cut to the picture and both belong to the range; the distance test then
        // takes the corners off the box.
        const int y0 = std::max(0, int(std::floor(centre.y - radius)));
        const int y1 = std::min(m_image.height - 1, int(std::ceil(centre.y + radius)));
        const int x0 = std::max(0, int(std::floor(centre.x - radius)));
        const int x1 = std::min(m_image.width - 1, int(std::ceil(centre.x + radius)));
        for (int y = y0; y <= y1; ++y) {
            const double dy = y + 0.5 - centre.y;
            for (int x = x0; x <= x1; ++x) {
                const double dx = x + 0.5 - centre.x;
                const double d = std::sqrt(dx * dx + dy * dy);
                if (d <= radius)
                    f(x, y, d);
            }
        }
    }

    const GreyImage &m_image;
    double m_perMm;
    // Work buffers, refilled for each mark and kept only to save allocations.
    std::vector<int> m_labels;
    std::vector<Piece> m_pieces;
    std::vector<std::pair<int, int>> m_stack;
    std::vector<int> m_values;
};

} // namespace

bool MarkSearch::complete() const
{
    return std::all_of(marks.begin(), marks.end(), [](const auto &m) { return m.has_value(); });
}

MarkSearch findMarks(const GreyImage &image, double dotsPerInch)
{
    MarkSearch out;
    // Written as a negation so that NaN is refused too; infinity passes that comparison and needs
    // the second test.
    if (!(dotsPerInch >= kMinimumDotsPerInch) || !std::isfinite(dotsPerInch)) {
        out.problem = QStringLiteral("Der Scan hat %1 dpi; für die Marken des Testdrucks braucht er mindestens %2 dpi.")
                          .arg(dotsPerInch, 0, 'f', 0)
                          .arg(kMinimumDotsPerInch, 0, 'f', 0);
        return out;
    }
    if (!image.pixels || image.width <= 0 || image.height <= 0) {
        out.problem = QStringLiteral("Der Scan ist leer.");
        return out;
    }
    Finder finder(image, dotsPerInch);
    QStringList found, missing;
    for (int i = 0; i < print::kMarkCount; ++i) {
        // Marks, centres and names share one index. A missing mark does not end the search, so the
        // result can hold some centres along with a problem text that lists both groups.
        out.marks[std::size_t(i)] = finder.find(print::kMarkCentres[i]);
        (out.marks[std::size_t(i)] ? found : missing) << QString::fromUtf16(kMarkNames[i]);
    }
    if (!missing.isEmpty())
        out.problem = QStringLiteral("Im Scan wurden nicht alle vier Marken des Testdrucks gefunden (gefunden: %1; "
                                     "nicht gefunden: %2). Bitte das ganze Blatt bündig in die linke obere Ecke "
                                     "des Scanners legen und mit mindestens %3 dpi scannen.")
                          .arg(found.isEmpty() ? QStringLiteral("keine") : found.join(QStringLiteral(", ")),
                               missing.join(QStringLiteral(", ")))
                          .arg(kMinimumDotsPerInch, 0, 'f', 0);
    return out;
}

} // namespace calibration
