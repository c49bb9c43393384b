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

PageCorrection undoing(const PrinterError &e)
{
    // S' = S⁻¹, R' = R(−rot), T' = −S' · R' · T
    PageCorrection k;
    k.scaleX = 1 / e.scaleX;
    k.scaleY = 1 / e.scaleY;
    k.rotation = -e.rotation;
    const PaperPoint t = apply(k, PaperPoint{e.offsetX, e.offsetY});
    k.offsetX = -t.x;
    k.offsetY = -t.y;
    return k;
}

PrinterError undoneBy(const PageCorrection &k)
{
    // S' = S⁻¹, R' = R(−rot), T' = −R' · S' · T
    PrinterError e;
    e.scaleX = 1 / k.scaleX;
    e.scaleY = 1 / k.scaleY;
    e.rotation = -k.rotation;
    const PaperPoint t = apply(e, PaperPoint{k.offsetX, k.offsetY});
    e.offsetX = -t.x;
    e.offsetY = -t.y;
    return e;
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
