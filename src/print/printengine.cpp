#include "printengine.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace print {
namespace {

// Intermediate values are long double: the 80-bit extended type on x86,
// the type the stored offset tables were calibrated with; elsewhere at least
// double. Only final coordinates become integers.
using Real = long double;

constexpr Real kMmPerInch = kMillimetresPerInch; // the float64 constant, widened exactly

constexpr Real kIntMax = Real(std::numeric_limits<std::int32_t>::max());
constexpr Real kIntMin = Real(std::numeric_limits<std::int32_t>::min());

// Conversions to integers use the floating point environment's rounding
// to nearest (halves to even), the default that the program never changes,
// instead of switching the rounding mode for every value: x87 mode switches
// cost more than the whole rest of a field's placement.

// `integral` (already a whole number) as int, saturated to 32 bits.
int toInt(Real integral)
{
    if (std::isnan(integral))
        return 0;
    if (integral >= kIntMax)
        return std::numeric_limits<std::int32_t>::max();
    if (integral <= kIntMin)
        return std::numeric_limits<std::int32_t>::min();
    return static_cast<int>(std::lrint(integral));
}

// Trunc: cut toward zero. Values outside 32 bits (only from absurd margins
// or offsets) saturate instead of wrapping.
int truncate(Real v)
{
    Real r = std::rint(v);
    if (v >= 0 && r > v)
        r -= 1;
    else if (v < 0 && r < v)
        r += 1;
    return toInt(r);
}

// Round: nearest integer, halves to the even neighbour (2.5 -> 2, 3.5 -> 4,
// -2.5 -> -2).
int roundHalfEven(Real v) { return toInt(std::rint(v)); }

// The product of two 32-bit integers as a 32-bit integer product (Left × Wpx,
// 5 × LPX, Size × LPY): wraps like a 32-bit register. checkGeometry refuses
// templates whose products would not fit, so a checked job never wraps.
std::int32_t mul32(std::int32_t a, std::int32_t b)
{
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) * static_cast<std::uint32_t>(b));
}

bool fits32(std::int64_t v)
{
    return v >= std::numeric_limits<std::int32_t>::min()
        && v <= std::numeric_limits<std::int32_t>::max();
}

// Printer's millimetres per inch: size / (resolution / pixels per inch),
// computed in Real and kept as float64.
double printerMmPerInch(int size, int res, int logPixels)
{
    return static_cast<double>(Real(size) / (Real(res) / Real(logPixels)));
}

// The page size in device pixels before truncation: PageWidth / kx × LPX.
Real pagePixels(double pageMm, double k, int logPixels)
{
    return Real(pageMm) / Real(k) * Real(logPixels);
}

} // namespace

GeometryProblem checkGeometry(const DeviceCaps &caps, const TFormTemplate &tmpl)
{
    if (caps.horzSize <= 0 || caps.horzRes <= 0 || caps.logPixelsX <= 0 || caps.vertSize <= 0
        || caps.vertRes <= 0 || caps.logPixelsY <= 0)
        return GeometryProblem::DeviceZeroSize;
    if (!(tmpl.pageWidth > 0) || !(tmpl.pageHeight > 0) || tmpl.templateWidth <= 0
        || tmpl.templateHeight <= 0)
        return GeometryProblem::TemplateZeroSize;
    const double kx = printerMmPerInch(caps.horzSize, caps.horzRes, caps.logPixelsX);
    const double ky = printerMmPerInch(caps.vertSize, caps.vertRes, caps.logPixelsY);
    const Real w = pagePixels(tmpl.pageWidth, kx, caps.logPixelsX);
    const Real h = pagePixels(tmpl.pageHeight, ky, caps.logPixelsY);
    if (!(w < kIntMax) || !(h < kIntMax))
        return GeometryProblem::TooLarge;
    const std::int64_t wpx = truncate(w);
    const std::int64_t hpx = truncate(h);
    const int n = std::min(tmpl.fieldCount(), kSlotCount);
    for (int i = 0; i < n; ++i) {
        const TTemplateField &f = tmpl.fields[std::size_t(i)];
        if (!fits32(f.left * wpx) || !fits32(f.top * hpx))
            return GeometryProblem::TooLarge;
    }
    return GeometryProblem::None;
}

namespace {

// `text` with its %1, %2, ... filled by the numbers in order.
template <class... Numbers>
QString filled(QString text, Numbers... numbers)
{
    ((text = text.arg(numbers)), ...);
    return text;
}

} // namespace

QString geometryProblemText(GeometryProblem problem, const DeviceCaps &caps,
                            const TFormTemplate &tmpl)
{
    switch (problem) {
    case GeometryProblem::None:
        return {};
    case GeometryProblem::DeviceZeroSize:
        return filled(QStringLiteral("der Drucker meldet eine Seitengröße oder Auflösung von 0 "
                                     "(Breite %1 mm, %2 Pixel, %3 dpi; Höhe %4 mm, %5 Pixel, %6 dpi)"),
                      caps.horzSize, caps.horzRes, caps.logPixelsX, caps.vertSize, caps.vertRes, caps.logPixelsY);
    case GeometryProblem::TemplateZeroSize:
        return filled(QStringLiteral("die Vorlage gibt keine Seitengröße über 0 an "
                                     "(%1 × %2 mm, %3 × %4 Vorlageneinheiten)"),
                      tmpl.pageWidth, tmpl.pageHeight, tmpl.templateWidth, tmpl.templateHeight);
    case GeometryProblem::TooLarge:
        return filled(QStringLiteral("die Seite (%1 × %2 mm) oder ein Feld der Vorlage ist für "
                                     "diesen Drucker zu groß"),
                      tmpl.pageWidth, tmpl.pageHeight);
    }
    return {};
}

PageGeometry pageGeometry(const DeviceCaps &caps, const TFormTemplate &tmpl)
{
    PageGeometry g;
    g.kx = printerMmPerInch(caps.horzSize, caps.horzRes, caps.logPixelsX);
    g.ky = printerMmPerInch(caps.vertSize, caps.vertRes, caps.logPixelsY);
    g.lpx = caps.logPixelsX;
    g.lpy = caps.logPixelsY;
    // Wpx := Trunc(PageWidth / kx × LPX), device pixels.
    g.wpx = truncate(pagePixels(tmpl.pageWidth, g.kx, g.lpx));
    g.hpx = truncate(pagePixels(tmpl.pageHeight, g.ky, g.lpy));
    // offX := Trunc(PHYSICALOFFSETX × kx / LPX): the unprintable strip as a
    // count of whole millimetres (100 pixels at 600 dpi give 4), which field
    // placement subtracts from a pixel position as it is.
    g.offX = truncate(Real(caps.physicalOffsetX) * Real(g.kx) / Real(g.lpx));
    g.offY = truncate(Real(caps.physicalOffsetY) * Real(g.ky) / Real(g.lpy));
    return g;
}

int printFontHeight(int sizePoints, int lpy)
{
    // −(Size × LPY) div 72: 32-bit product, integer division toward zero.
    const std::int64_t product = mul32(sizePoints, lpy);
    return static_cast<int>(-product / 72);
}

std::optional<DeviceRect> backgroundRect(const PrintSettings &s, bool backgroundAllowed, int lpx,
                                         int lpy)
{
    if (!s.printPicture || !backgroundAllowed || s.picturePixelWidth == 0)
        return std::nullopt;
    // Millimetres to pixels with 25.39995, rounded half to even. The height
    // keeps the picture's aspect ratio: picture height × WidthEd / picture
    // width, in millimetres.
    const Real left = Real(s.pictureLeft);
    const Real top = Real(s.pictureTop);
    const Real width = Real(s.pictureWidth);
    const Real height = Real(s.picturePixelHeight) * width / Real(s.picturePixelWidth);
    DeviceRect r;
    r.left = roundHalfEven(left / kMmPerInch * lpx);
    r.top = roundHalfEven(top / kMmPerInch * lpy);
    r.right = roundHalfEven((left + width) / kMmPerInch * lpx);
    r.bottom = roundHalfEven((height + top) / kMmPerInch * lpy);
    return r;
}

std::optional<DeviceRect> giroCodeRect(const DeviceRect &form, double side, int lpx, int lpy, int width,
                                       int height)
{
    const int w = roundHalfEven(Real(side) / kMmPerInch * lpx);
    const int h = roundHalfEven(Real(side) / kMmPerInch * lpy);
    const int gapX = roundHalfEven(Real(kGiroCodeGapMillimetres) / kMmPerInch * lpx);
    const int gapY = roundHalfEven(Real(kGiroCodeGapMillimetres) / kMmPerInch * lpy);
    const auto fits = [&](const DeviceRect &r) {
        return r.left >= 0 && r.top >= 0 && r.right <= width && r.bottom <= height;
    };
    const int left = std::max(form.left, 0);
    const int top = std::max(form.top, 0);
    const DeviceRect below{left, form.bottom + gapY, left + w, form.bottom + gapY + h};
    if (fits(below))
        return below;
    const DeviceRect beside{form.right + gapX, top, form.right + gapX + w, top + h};
    if (fits(beside))
        return beside;
    return std::nullopt;
}

void DrawSlotText(int slot, int x, int y, QStringView text, bool letterSpacing, int lpx,
                  std::vector<TextOp> &out)
{
    if (text.isEmpty())
        return;
    if (!letterSpacing || (slot != 14 && slot != 15)) {
        out.push_back(TextOp{slot, x, y, text});
        return;
    }
    // Pitch (5 × LPX) / 25.39995 pixels, added up character by character;
    // each character starts at the truncated running position.
    const Real pitch = Real(mul32(kLetterPitchMillimetres, lpx)) / kMmPerInch;
    Real xf = x;
    for (qsizetype i = 0; i < text.size(); ++i) {
        out.push_back(TextOp{slot, truncate(xf), y, text.mid(i, 1)});
        xf += pitch;
    }
}

namespace {

// A field edge in device pixels before truncation: the margin term plus
// (edge × page pixels) / template size − the strip in whole millimetres +
// the offset in pixels. `product` is edge × page pixels.
Real placedEdge(Real margin, Real product, std::int32_t templateSize, int strip, Real offset)
{
    return margin + (product / templateSize - strip + offset);
}

} // namespace

FieldPlacer::FieldPlacer(const DeviceCaps &caps, const TFormTemplate &tmpl,
                         const PrintSettings &settings)
    : m_tmpl(tmpl), m_geometry(pageGeometry(caps, tmpl)),
      m_receipt(settings.mode == FormMode::Receipt)
{
    // Margins in pixels before truncation, with 25.39995: LeftMarginED × LPX
    // / 25.39995 (10 mm at 600 dpi: 236.2209...).
    m_marginX = Real(settings.leftMargin) * m_geometry.lpx / kMmPerInch;
    m_marginY[0] = Real(m_receipt ? settings.form1Y : settings.topMargin) * m_geometry.lpy / kMmPerInch;
    m_marginY[1] = Real(settings.form2Y) * m_geometry.lpy / kMmPerInch;
}

int FieldPlacer::fieldCount() const { return std::min(m_tmpl.fieldCount(), kSlotCount); }

FieldPlacer::TextStart FieldPlacer::textStart(int slot, const TFieldOffsets &offsets) const
{
    const std::size_t i = std::size_t(slot - 1);
    const TTemplateField &f = m_tmpl.fields[i];
    const PageGeometry &g = m_geometry;
    // Offsets in whole millimetres with the printer's own factor:
    // ox := X[i] / kx × LPX, pixels.
    const Real ox = Real(offsets.x[i]) / Real(g.kx) * g.lpx;
    const Real oy = Real(offsets.y[i]) / Real(g.ky) * g.lpy;
    // (Left × Wpx) / TemplateWidth − offX + ox: a 32-bit product divided as
    // a real; offX is a count of millimetres subtracted from pixels.
    const Real fieldY = Real(mul32(f.top, g.hpx)) / m_tmpl.templateHeight - g.offY + oy;
    TextStart start;
    start.x = truncate(placedEdge(m_marginX, Real(mul32(f.left, g.wpx)), m_tmpl.templateWidth,
                                  g.offX, ox));
    start.y[0] = truncate(m_marginY[0] + fieldY);
    if (m_receipt)
        start.y[1] = truncate(m_marginY[1] + fieldY);
    return start;
}

DeviceRect FieldPlacer::fieldRect(int slot, int copy, const TFieldOffsets &offsets) const
{
    const std::size_t i = std::size_t(slot - 1);
    const TTemplateField &f = m_tmpl.fields[i];
    const PageGeometry &g = m_geometry;
    const TextStart start = textStart(slot, offsets);
    const Real ox = Real(offsets.x[i]) / Real(g.kx) * g.lpx;
    const Real oy = Real(offsets.y[i]) / Real(g.ky) * g.lpy;
    // The far edges are not printed on; their products are taken in 64 bits
    // so that no template wraps them.
    DeviceRect r;
    r.left = start.x;
    r.top = start.y[copy];
    r.right = truncate(placedEdge(m_marginX, Real(std::int64_t(f.right) * g.wpx),
                                  m_tmpl.templateWidth, g.offX, ox));
    r.bottom = truncate(placedEdge(m_marginY[copy], Real(std::int64_t(f.bottom) * g.hpx),
                                   m_tmpl.templateHeight, g.offY, oy));
    return r;
}

int FieldPlacer::deviceX(double millimetresX) const
{
    return truncate(m_marginX + (Real(millimetresX) * m_geometry.wpx / Real(m_tmpl.pageWidth)
                                 - m_geometry.offX));
}

int FieldPlacer::deviceY(double millimetresY, int copy) const
{
    return truncate(m_marginY[copy] + (Real(millimetresY) * m_geometry.hpx / Real(m_tmpl.pageHeight)
                                       - m_geometry.offY));
}

bool layoutPage(const DeviceCaps &caps, const TFormTemplate &tmpl, const PrintTexts &texts,
                const TFieldOffsets &offsets, const PrintSettings &settings,
                bool backgroundAllowed, PageLayout &out)
{
    out.background.reset();
    out.giroCode.reset();
    out.giroCodeDoesNotFit = false;
    out.formArea.reset();
    out.texts.clear();
    out.fontHeight = 0;
    if (checkGeometry(caps, tmpl) != GeometryProblem::None)
        return false;

    const FieldPlacer placer(caps, tmpl, settings);
    const PageGeometry &g = placer.geometry();
    out.background = backgroundRect(settings, backgroundAllowed, g.lpx, g.lpy);
    out.fontHeight = printFontHeight(settings.fontSize, g.lpy);
    if (out.background && settings.giroCodeSide > 0) {
        const DeviceRect &b = *out.background;
        const DeviceRect form{std::min(b.left, placer.deviceX(0)), std::min(b.top, placer.deviceY(0, 0)),
                              std::max(b.right, placer.deviceX(tmpl.pageWidth)),
                              std::max(b.bottom, placer.deviceY(tmpl.pageHeight, placer.copies() - 1))};
        out.giroCode = giroCodeRect(form, settings.giroCodeSide, g.lpx, g.lpy, caps.horzRes, caps.vertRes);
        out.giroCodeDoesNotFit = !out.giroCode;
        out.formArea = form;
    }

    const int n = placer.fieldCount();
    for (int slot = 1; slot <= n; ++slot) {
        if (slot == 5 && !settings.printCurrency)
            continue;
        const FieldPlacer::TextStart start = placer.textStart(slot, offsets);
        const QStringView text = texts[std::size_t(slot - 1)];
        for (int copy = 0; copy < placer.copies(); ++copy)
            DrawSlotText(slot, start.x, start.y[copy], text, settings.letterSpacing, g.lpx,
                         out.texts);
    }
    return true;
}

QString giroCodeDoesNotFitText(double side)
{
    return QStringLiteral("Der GiroCode (%1 mm) passt weder unter noch neben das Formular auf die Seite; "
                          "bitte den Formular-Scan weiter oben oder links anordnen oder die Einstellung "
                          "„GiroCode neben dem Formular drucken“ ausschalten.")
        .arg(side);
}

void drawPageLayout(PrintDevice &device, const PageLayout &layout)
{
    if (layout.background)
        device.drawBackground(*layout.background);
    for (const TextOp &op : layout.texts)
        device.drawText(op.x, op.y, layout.fontHeight, op.text);
    if (layout.giroCode)
        device.drawGiroCode(*layout.giroCode);
}

std::optional<QString> PrintForm(PrintDevice &device, const TFormTemplate &tmpl,
                                 const PrintTexts &texts, TFieldOffsets offsets,
                                 const PrintSettings &settings, bool backgroundAllowed,
                                 PageLayout *drawn)
{
    PageLayout own;
    PageLayout &layout = drawn ? *drawn : own;
    layout = PageLayout{};
    const DeviceCaps caps = device.capabilities();
    const GeometryProblem problem = checkGeometry(caps, tmpl);
    if (problem != GeometryProblem::None)
        return geometryProblemText(problem, caps, tmpl);

    layout.texts.reserve(std::size_t(2 * kSlotCount));
    layoutPage(caps, tmpl, texts, offsets, settings, backgroundAllowed, layout);
    if (layout.giroCodeDoesNotFit)
        return giroCodeDoesNotFitText(settings.giroCodeSide);

    if (!device.beginDocument(QString::fromUtf16(kDocumentTitle)))
        return QStringLiteral("Der Druck konnte nicht begonnen werden: %1")
            .arg(device.errorString());
    device.setPageTransform(pageTransform(settings.correction, caps));
    drawPageLayout(device, layout);
    if (!device.endDocument())
        return QStringLiteral("Der Druck konnte nicht abgeschlossen werden: %1")
            .arg(device.errorString());
    return std::nullopt;
}

} // namespace print
