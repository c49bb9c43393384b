#include "pagecorrection.h"

#include "printengine.h"

#include <cmath>
#include <numbers>

namespace print {
namespace {

constexpr double kPhysicalMillimetresPerInch = 25.4;

double radians(double degrees) { return degrees * std::numbers::pi / 180; }

} // namespace

bool PageCorrection::isIdentity() const
{
    return offsetX == 0 && offsetY == 0 && scaleX == 1 && scaleY == 1 && rotation == 0;
}

PaperPoint apply(const PrinterError &e, PaperPoint p)
{
    // T + R · S · p
    const double c = std::cos(radians(e.rotation));
    const double s = std::sin(radians(e.rotation));
    const double x = e.scaleX * p.x;
    const double y = e.scaleY * p.y;
    return {e.offsetX + c * x - s * y, e.offsetY + s * x + c * y};
}

PaperPoint apply(const PageCorrection &k, PaperPoint p)
{
    // S · R · p + T
    const double c = std::cos(radians(k.rotation));
    const double s = std::sin(radians(k.rotation));
    return {k.scaleX * (c * p.x - s * p.y) + k.offsetX, k.scaleY * (s * p.x + c * p.y) + k.offsetY};
}

namespace {

// The map of the other kind that undoes `m`: scales and rotation inverted,
// and the offset taken back through them (PageCorrection: T' = −S'·R'·T;
// PrinterError: T' = −R'·S'·T).
template <class Inverse, class Map>
Inverse inverseOf(const Map &m)
{
    Inverse i;
    i.scaleX = 1 / m.scaleX;
    i.scaleY = 1 / m.scaleY;
    i.rotation = -m.rotation;
    const PaperPoint t = apply(i, PaperPoint{m.offsetX, m.offsetY});
    i.offsetX = -t.x;
    i.offsetY = -t.y;
    return i;
}

} // namespace

PageCorrection undoing(const PrinterError &e)
{
    return inverseOf<PageCorrection>(e);
}

PrinterError undoneBy(const PageCorrection &k)
{
    return inverseOf<PrinterError>(k);
}

PageTransform pageTransform(const PageCorrection &k, const DeviceCaps &caps)
{
    if (k.isIdentity())
        return {};
    const double perMmX = caps.logPixelsX / kPhysicalMillimetresPerInch;
    const double perMmY = caps.logPixelsY / kPhysicalMillimetresPerInch;
    const double c = std::cos(radians(k.rotation));
    const double s = std::sin(radians(k.rotation));
    // The linear part S · R on millimetres, carried over to pixels of both
    // axes; then the paper's corner (the printable area's corner less the
    // strips) is kept where the correction puts it.
    PageTransform t;
    t.m11 = k.scaleX * c;
    t.m12 = -k.scaleX * s * perMmX / perMmY;
    t.m21 = k.scaleY * s * perMmY / perMmX;
    t.m22 = k.scaleY * c;
    const double px = caps.physicalOffsetX;
    const double py = caps.physicalOffsetY;
    t.dx = t.m11 * px + t.m12 * py + perMmX * k.offsetX - px;
    t.dy = t.m21 * px + t.m22 * py + perMmY * k.offsetY - py;
    return t;
}

} // namespace print
