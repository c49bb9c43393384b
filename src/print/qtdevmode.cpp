/*
 * Carries printer settings between a QPrinter and a device-mode record, in both directions.
 * deviceModeOf starts from a fresh record and raises a member's dmFields bit only where it has
 * stored a value, and applyDeviceMode tests that bit before it uses the value. A setting the
 * record cannot express therefore leaves the target printer's own setting in force. Paper has a
 * helper for each direction, and one bin table serves both.
 */
#include "qtdevmode.h"

#include <QPageSize>
#include <QPrinter>
#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

namespace print {

namespace {

// Paper bins: Qt's sources and the record's bin codes.
struct Bin {
    QPrinter::PaperSource source;
    qint16 code;
};
// Sources and codes each occur once, so the table can be searched either way. A source not listed
// leaves the bin's bit clear; a code not listed leaves the printer's bin as it is.
constexpr Bin kBins[] = {
    {QPrinter::OnlyOne, 1},        {QPrinter::Lower, 2},         {QPrinter::Middle, 3},
    {QPrinter::Manual, 4},         {QPrinter::Envelope, 5},      {QPrinter::EnvelopeManual, 6},
    {QPrinter::Auto, 7},           {QPrinter::Tractor, 8},       {QPrinter::SmallFormat, 9},
    {QPrinter::LargeFormat, 10},   {QPrinter::LargeCapacity, 11}, {QPrinter::Cassette, 14},
    {QPrinter::FormSource, 15},
};

constexpr int kShortMax = std::numeric_limits<qint16>::max();

// Tenths of a millimetre, when they fit the record.
std::optional<qint16> tenths(qreal mm)
{
    // Rounds, so that 215.9 mm gives 2159 even when the product falls just short of it. The limit
    // is 3276.7 mm; anything longer, and zero or less, gives nothing.
    const long v = std::lround(mm * 10);
    if (v <= 0 || v > kShortMax)
        return std::nullopt;
    return qint16(v);
}

void fillPaper(DeviceMode &m, const QPageSize &size)
{
    if (!size.isValid())
        return;
    const int code = size.windowsId();
    m.setFormName(size.key());
    m.dmFields |= dm::FormName;
    // A standard size is recorded by its code alone: A4 is 9, and the width and length bits stay
    // clear, so that applyPaper goes by the code. Other sizes are recorded by measurement: 100 x
    // 150 mm becomes 1000 and 1500.
    if (size.id() != QPageSize::Custom && code > 0 && code != dm::PaperUser) {
        m.dmPaperSize = qint16(code);
        m.dmFields |= dm::PaperSize;
        return;
    }
    const QSizeF mm = size.size(QPageSize::Millimeter);
    const auto width = tenths(mm.width());
    const auto length = tenths(mm.height());
    // Both sides or neither. The form name set above remains, but without a size bit applyPaper
    // does not change the paper.
    if (!width || !length)
        return;
    m.dmPaperSize = dm::PaperUser;
    m.dmPaperWidth = *width;
    m.dmPaperLength = *length;
    m.dmFields |= dm::PaperSize | dm::PaperWidth | dm::PaperLength;
}

void applyPaper(QPrinter &printer, const DeviceMode &m)
{
    // Measurements win over a code when the record carries both. If either is absent or not
    // positive, the code decides.
    if (m.has(dm::PaperWidth) && m.has(dm::PaperLength) && m.dmPaperWidth > 0 && m.dmPaperLength > 0) {
        printer.setPageSize(QPageSize(QSizeF(m.dmPaperWidth / 10.0, m.dmPaperLength / 10.0), QPageSize::Millimeter));
        return;
    }
    if (!m.has(dm::PaperSize) || m.dmPaperSize <= 0 || m.dmPaperSize == dm::PaperUser)
        return;
    // A code Qt does not know comes back as Custom, and the printer then keeps its paper size.
    const QPageSize::PageSizeId id = QPageSize::id(m.dmPaperSize);
    if (id != QPageSize::Custom)
        printer.setPageSize(QPageSize(id));
}

} // namespace

QString deviceNameOf(const QPrinter &printer)
{
    if (printer.outputFormat() == QPrinter::PdfFormat || printer.printerName().isEmpty())
        return QString::fromUtf16(kPdfFileDeviceName);
    return printer.printerName();
}

DeviceMode deviceModeOf(const QPrinter &printer)
{
    DeviceMode m;
    m.setDeviceName(deviceNameOf(printer));

    m.dmOrientation = printer.pageLayout().orientation() == QPageLayout::Landscape ? dm::OrientLandscape
                                                                                   : dm::OrientPortrait;
    m.dmFields |= dm::Orientation;

    fillPaper(m, printer.pageLayout().pageSize());

    // Clamped before it is narrowed: 40000 copies are stored as 32767, where a bare cast to 16
    // bits would give -25536.
    m.dmCopies = qint16(std::clamp(printer.copyCount(), 1, kShortMax));
    m.dmFields |= dm::Copies;

    for (const Bin &bin : kBins) {
        if (bin.source == printer.paperSource()) {
            m.dmDefaultSource = bin.code;
            m.dmFields |= dm::DefaultSource;
        }
    }

    const int dpi = printer.resolution();
    // A resolution beyond 16 bits is left out, not cut down; both bits stay clear.
    if (dpi > 0 && dpi <= kShortMax) {
        m.dmPrintQuality = qint16(dpi);
        m.dmYResolution = qint16(dpi);
        m.dmFields |= dm::PrintQuality | dm::YResolution;
    }

    m.dmColor = printer.colorMode() == QPrinter::Color ? dm::ColorColor : dm::ColorMonochrome;
    m.dmFields |= dm::Color;

    switch (printer.duplex()) {
    case QPrinter::DuplexNone:
        m.dmDuplex = dm::DuplexSimplex;
        break;
    case QPrinter::DuplexLongSide:
        m.dmDuplex = dm::DuplexVertical;
        break;
    case QPrinter::DuplexShortSide:
        m.dmDuplex = dm::DuplexHorizontal;
        break;
    case QPrinter::DuplexAuto: // no such value in the record
        break;
    }
    // DuplexAuto assigns nothing above, so a member still at zero keeps its bit clear and the
    // record says nothing about duplex.
    if (m.dmDuplex != 0)
        m.dmFields |= dm::Duplex;

    m.dmCollate = printer.collateCopies() ? dm::CollateTrue : dm::CollateFalse;
    m.dmFields |= dm::Collate;
    return m;
}

void applyDeviceMode(QPrinter &printer, const DeviceMode &m)
{
    if (m.has(dm::Orientation)) {
        if (m.dmOrientation == dm::OrientPortrait)
            printer.setPageOrientation(QPageLayout::Portrait);
        else if (m.dmOrientation == dm::OrientLandscape)
            printer.setPageOrientation(QPageLayout::Landscape);
    }
    applyPaper(printer, m);
    if (m.has(dm::Copies) && m.dmCopies >= 1)
        printer.setCopyCount(m.dmCopies);
    if (m.has(dm::DefaultSource)) {
        for (const Bin &bin : kBins) {
            if (bin.code == m.dmDefaultSource)
                printer.setPaperSource(bin.source);
        }
    }
    // Windows records use negative values here for quality levels, not dots per inch, so they are
    // passed over. dmYResolution is not read, since QPrinter has one resolution for both axes.
    if (m.has(dm::PrintQuality) && m.dmPrintQuality > 0)
        printer.setResolution(m.dmPrintQuality);
    if (m.has(dm::Color)) {
        if (m.dmColor == dm::ColorMonochrome)
            printer.setColorMode(QPrinter::GrayScale);
        else if (m.dmColor == dm::ColorColor)
            printer.setColorMode(QPrinter::Color);
    }
    if (m.has(dm::Duplex)) {
        if (m.dmDuplex == dm::DuplexSimplex)
            printer.setDuplex(QPrinter::DuplexNone);
        else if (m.dmDuplex == dm::DuplexVertical)
            printer.setDuplex(QPrinter::DuplexLongSide);
        else if (m.dmDuplex == dm::DuplexHorizontal)
            printer.setDuplex(QPrinter::DuplexShortSide);
    }
    if (m.has(dm::Collate)) {
        if (m.dmCollate == dm::CollateTrue)
            printer.setCollateCopies(true);
        else if (m.dmCollate == dm::CollateFalse)
            printer.setCollateCopies(false);
    }
}

} // namespace print
