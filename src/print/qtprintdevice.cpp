#include "qtprintdevice.h"

#include <QFontMetricsF>
#include <QPrinter>
#include <cmath>

namespace print {

QtPrintDevice::QtPrintDevice(QPrinter &printer, const QFont &font, const QImage &background)
    : m_printer(printer), m_font(font), m_background(background)
{
}

DeviceCaps QtPrintDevice::capabilities() const
{
    const QRectF printable = m_printer.pageRect(QPrinter::DevicePixel);
    DeviceCaps c;
    c.horzSize = m_printer.widthMM();
    c.horzRes = m_printer.width();
    c.logPixelsX = m_printer.logicalDpiX();
    c.vertSize = m_printer.heightMM();
    c.vertRes = m_printer.height();
    c.logPixelsY = m_printer.logicalDpiY();
    c.physicalOffsetX = int(std::lround(printable.left()));
    c.physicalOffsetY = int(std::lround(printable.top()));
    return c;
}

bool QtPrintDevice::beginDocument(const QString &title)
{
    m_printer.setDocName(title);
    m_printer.setFullPage(false);
    if (!m_painter.begin(&m_printer)) {
        m_error = QStringLiteral("Der Drucker „%1“ lässt sich nicht öffnen.")
                      .arg(m_printer.outputFileName().isEmpty() ? m_printer.printerName()
                                                                 : m_printer.outputFileName());
        return false;
    }
    m_painter.setRenderHint(QPainter::SmoothPixmapTransform);
    m_fontSet = false;
    return true;
}

void QtPrintDevice::drawBackground(const DeviceRect &rect)
{
    if (m_background.isNull())
        return;
    m_painter.drawImage(QRect(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top),
                        m_background);
}

QFont QtPrintDevice::fontForHeight(int fontHeight) const
{
    QFont f = m_font;
    if (fontHeight < 0) {
        f.setPixelSize(-fontHeight);
    } else if (fontHeight > 0) {
        // cell height: scale the em size by em / (ascent + descent)
        f.setPixelSize(fontHeight);
        const QFontMetricsF m(f, &m_printer);
        const qreal cell = m.ascent() + m.descent();
        if (cell > 0)
            f.setPixelSize(std::max(1, int(std::lround(fontHeight * fontHeight / cell))));
    }
    return f;
}

void QtPrintDevice::drawText(int x, int y, int fontHeight, QStringView text)
{
    if (!m_fontSet || fontHeight != m_fontHeight) {
        m_painter.setFont(fontForHeight(fontHeight));
        m_fontHeight = fontHeight;
        m_fontSet = true;
    }
    const QString s = text.toString();
    const QFontMetricsF m(m_painter.font(), &m_printer);
    const QRectF box(x, y, m.horizontalAdvance(s), m.ascent() + m.descent());
    m_painter.fillRect(box, Qt::white);
    m_painter.setPen(Qt::black);
    m_painter.drawText(QPointF(x, y + m.ascent()), s);
}

bool QtPrintDevice::endDocument()
{
    if (!m_painter.end()) {
        m_error = QStringLiteral("Die Seite konnte nicht an den Drucker übergeben werden.");
        return false;
    }
    return true;
}

} // namespace print
