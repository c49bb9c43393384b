#include "qtprintdevice.h"

#include "recordfiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>
#include <QTemporaryFile>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <unistd.h>

#include <QFontMetricsF>
#include <QPen>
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

QtPrintDevice::~QtPrintDevice()
{
    if (m_painter.isActive())
        m_painter.end();
    dropTemporaryPdf();
}

bool QtPrintDevice::beginDocument(const QString &title)
{
    m_printer.setDocName(title);
    m_printer.setFullPage(false);
    dropTemporaryPdf();
    if (m_printer.outputFormat() == QPrinter::PdfFormat && !m_printer.outputFileName().isEmpty()) {
        // A name of its own in the target folder, so that the rename at the
        // end stays on one file system.
        const QFileInfo target(m_printer.outputFileName());
        QTemporaryFile temporary(target.absoluteDir().filePath(QLatin1Char('.') + target.fileName()
                                                               + QStringLiteral(".XXXXXX")));
        temporary.setAutoRemove(false);
        if (!temporary.open()) {
            m_error = QStringLiteral("Die PDF-Datei „%1“ kann nicht geschrieben werden (%2).")
                          .arg(target.absoluteFilePath(), records::reasonOf(errno, temporary.errorString()));
            return false;
        }
        m_pdfTarget = m_printer.outputFileName();
        m_pdfTemporary = temporary.fileName();
        m_printer.setOutputFileName(m_pdfTemporary);
    }
    if (!m_painter.begin(&m_printer)) {
        dropTemporaryPdf();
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

namespace {

// A pen `millimetres` wide on `printer`.
QPen pen(const QPrinter &printer, QColor colour, double millimetres)
{
    QPen p(colour);
    p.setWidthF(std::max(1.0, millimetres * printer.logicalDpiX() / 25.4));
    return p;
}

} // namespace

void QtPrintDevice::drawLine(int x1, int y1, int x2, int y2, Line kind)
{
    const bool major = kind == Line::Major;
    m_painter.setPen(pen(m_printer, major ? QColor(150, 150, 150) : QColor(205, 205, 205),
                         major ? 0.15 : 0.1));
    m_painter.drawLine(x1, y1, x2, y2);
}

void QtPrintDevice::drawFrame(const DeviceRect &rect)
{
    m_painter.setPen(pen(m_printer, Qt::black, 0.2));
    m_painter.setBrush(Qt::NoBrush);
    m_painter.drawRect(QRect(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top));
}

QFont QtPrintDevice::noteFont(int pixelHeight)
{
    QFont f(QStringLiteral("Sans Serif"));
    f.setStyleHint(QFont::SansSerif);
    f.setPixelSize(std::max(1, pixelHeight));
    return f;
}

int QtPrintDevice::noteWidth(int pixelHeight, QStringView text) const
{
    return int(std::ceil(QFontMetricsF(noteFont(pixelHeight), &m_printer).horizontalAdvance(text.toString())));
}

void QtPrintDevice::drawNote(int x, int y, int pixelHeight, QStringView text)
{
    const QFont f = noteFont(pixelHeight);
    m_painter.setFont(f);
    m_fontSet = false;
    m_painter.setPen(QColor(60, 60, 60));
    const QFontMetricsF m(f, &m_printer);
    m_painter.drawText(QPointF(x, y + m.ascent()), text.toString());
}

bool QtPrintDevice::endDocument()
{
    if (!m_painter.end()) {
        m_error = QStringLiteral("Die Seite konnte nicht an den Drucker übergeben werden.");
        dropTemporaryPdf();
        return false;
    }
    return m_pdfTarget.isEmpty() || putPdfInPlace();
}

// The printer does not report a failed write into its file; a complete
// PDF file ends with its end-of-file marker, a cut one does not.
bool QtPrintDevice::putPdfInPlace()
{
    const QString target = m_pdfTarget;
    QFile written(m_pdfTemporary);
    bool complete = false;
    if (written.open(QIODevice::ReadWrite)) {
        const qint64 size = written.size();
        written.seek(std::max<qint64>(0, size - 32));
        complete = written.read(32).trimmed().endsWith("%%EOF");
        // On the disk before it takes the place of the old file.
        complete = complete && ::fsync(written.handle()) == 0;
        written.close();
        // A temporary file is the owner's alone; the PDF is readable as a
        // file the printer makes.
        written.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup
                               | QFileDevice::ReadOther);
    }
    if (!complete) {
        const QStorageInfo storage(QFileInfo(target).absolutePath());
        const QString reason = storage.isValid() && storage.bytesAvailable() < 64 * 1024
                                   ? records::reasonOf(ENOSPC, {})
                                   : QStringLiteral("die Datei wurde nicht vollständig geschrieben");
        m_error = QStringLiteral("Die PDF-Datei „%1“ konnte nicht geschrieben werden (%2); eine vorhandene Datei "
                                 "dieses Namens ist unverändert.")
                      .arg(QFileInfo(target).absoluteFilePath(), reason);
        dropTemporaryPdf();
        return false;
    }
    errno = 0;
    if (::rename(QFile::encodeName(m_pdfTemporary).constData(), QFile::encodeName(target).constData()) != 0) {
        m_error = QStringLiteral("Die PDF-Datei „%1“ konnte nicht geschrieben werden (%2).")
                      .arg(QFileInfo(target).absoluteFilePath(), records::reasonOf(errno, {}));
        dropTemporaryPdf();
        return false;
    }
    m_printer.setOutputFileName(target);
    m_pdfTarget.clear();
    m_pdfTemporary.clear();
    return true;
}

void QtPrintDevice::dropTemporaryPdf()
{
    if (m_pdfTemporary.isEmpty())
        return;
    QFile::remove(m_pdfTemporary);
    m_printer.setOutputFileName(m_pdfTarget);
    m_pdfTarget.clear();
    m_pdfTemporary.clear();
}

} // namespace print
