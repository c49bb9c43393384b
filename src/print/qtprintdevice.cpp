/*
 * Paints pages with one QPainter, either onto a QPrinter or into a QImage; a null m_printer marks
 * the picture case. beginDocument has to succeed before setPageTransform and the drawing calls,
 * since these use the painter it opens, and endDocument closes it again. For PDF output,
 * beginDocument redirects the printer into a SafeWrite file, and m_pdf together with m_pdfTarget
 * records that this redirection is in force. It is undone either by putPdfInPlace, which checks
 * and commits the file, or by dropTemporaryPdf, which discards it. Failures leave their German
 * text in m_error.
 */
#include "qtprintdevice.h"

#include "pathnames.h"
#include "qrpicture.h"
#include "recordfiles.h"
#include "safewrite.h"

#include <QFileInfo>
#include <algorithm>
#include <cerrno>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <QFontMetricsF>
#include <QPen>
#include <QPrinter>
#include <QFontDatabase>
#include <QRawFont>
#include <cmath>
#include <utility>

namespace print {
namespace {

// A failed write of the PDF file, told as the other written files' are.
QString pdfNotWritten(const QString &shownFile, const QString &reason)
{
    return QStringLiteral("Die PDF-Datei „%1“ konnte nicht geschrieben werden (%2).").arg(shownFile, reason);
}

// The wording for a file that was cut short. It can promise that an existing file is unchanged
// because putPdfInPlace uses it before any commit.
QString pdfNotComplete(const QString &shownFile, const QString &reason)
{
    return QStringLiteral("Die PDF-Datei „%1“ konnte nicht geschrieben werden (%2); eine vorhandene Datei dieses "
                          "Namens ist unverändert.")
        .arg(shownFile, reason);
}

} // namespace

// The printer is held twice: as m_printer for the calls that need a QPrinter, and as m_target for
// painting and font metrics, which work the same on a picture.
QtPrintDevice::QtPrintDevice(QPrinter &printer, const QFont &font, const QImage &background)
    : m_printer(&printer), m_target(&printer), m_font(font), m_background(background)
{
}

// m_printer stays null here, and the other methods take that as the sign that there is no queue,
// no PDF file and no further page.
QtPrintDevice::QtPrintDevice(QImage &page, const QFont &font, const QImage &background)
    : m_target(&page), m_font(font), m_background(background)
{
}

DeviceCaps QtPrintDevice::capabilities() const
{
    if (!m_printer) {
        // A picture of the whole paper: no unprintable strip.
        DeviceCaps c;
        c.horzSize = m_target->widthMM();
        c.horzRes = m_target->width();
        c.logPixelsX = m_target->logicalDpiX();
        c.vertSize = m_target->heightMM();
        c.vertRes = m_target->height();
        c.logPixelsY = m_target->logicalDpiY();
        return c;
    }
    const QPrinter &printer = *m_printer;
    const QRectF printable = printer.pageRect(QPrinter::DevicePixel);
    DeviceCaps c;
    c.horzSize = printer.widthMM();
    c.horzRes = printer.width();
    c.logPixelsX = printer.logicalDpiX();
    c.vertSize = printer.heightMM();
    c.vertRes = printer.height();
    c.logPixelsY = printer.logicalDpiY();
    // pageRect gives the printable area in paper coordinates, so its corner is the width of the
    // unprintable strip. It may fall between two dots, hence the rounding: 99.6 becomes 100.
    c.physicalOffsetX = int(std::lround(printable.left()));
    c.physicalOffsetY = int(std::lround(printable.top()));
    return c;
}

QtPrintDevice::~QtPrintDevice()
{
    // A document begun and not ended (a failed batch) does not reach the
    // printer.
    if (m_painter.isActive()) {
        // The abort has to come before end(), because ending the painter normally would finish the
        // document and hand it to the printer.
        if (m_printer)
            m_printer->abort();
        m_painter.end();
    }
    // Comes after the painter has ended, as until then the printer may still write into the
    // temporary file.
    dropTemporaryPdf();
}

bool QtPrintDevice::beginDocument(const QString &title)
{
    // Without a font that has digits and letters the printer draws empty
    // boxes at every place: such a page is refused before it is begun.
    const auto usable = [this] {
        if (QFontDatabase::families().isEmpty())
            return false;
        // The raw font is the one Qt really resolved for m_font, which need not be the family
        // asked for; so a substitute that has the needed characters is accepted.
        const QRawFont raw = QRawFont::fromFont(m_font);
        // A font of the system has its tables; Qt's stand-in without one has none.
        return raw.isValid() && !raw.fontTable("cmap").isEmpty() && raw.supportsCharacter(QLatin1Char('0'))
               && raw.supportsCharacter(QLatin1Char('A'));
    };
    if (!usable()) {
        m_error = QStringLiteral("Zum Drucken ist keine Schrift da (gesucht: „%1“). Bitte installieren Sie eine "
                                 "Schrift, zum Beispiel das Paket „fonts-dejavu-core“.")
                      .arg(m_font.family());
        return false;
    }
    if (!m_printer) {
        if (!m_painter.begin(m_target)) {
            m_error = QStringLiteral("Das Bild der Seite lässt sich nicht zeichnen.");
            return false;
        }
        m_painter.setRenderHint(QPainter::SmoothPixmapTransform);
        m_fontSet = false;
        return true;
    }
    QPrinter &printer = *m_printer;
    printer.setDocName(title);
    printer.setFullPage(false);
    // Clears what an unfinished earlier document left. This also gives the printer its chosen file
    // name back, which the next lines read as the target.
    dropTemporaryPdf();
    if (printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty()) {
        // The printer writes the new file beside the chosen one (or a device
        // or a pipe directly) through its descriptor, so that a folder name
        // that is not UTF-8 reaches the same folder.
        const QString target = printer.outputFileName();
        auto pdf = std::make_unique<files::SafeWrite>(target);
        if (pdf->descriptor() < 0) {
            m_error = files::writeFailed(QFileInfo(target).absoluteFilePath(), pdf->error(), pdfNotWritten).message;
            return false;
        }
        printer.setOutputFileName(QStringLiteral("/proc/self/fd/%1").arg(pdf->descriptor()));
        // Remembered because the printer's own output name now points at the descriptor; both ways
        // out of the redirection restore it from here.
        m_pdfTarget = target;
        m_pdf = std::move(pdf);
    }
    return beginPainting();
}

bool QtPrintDevice::beginPainting()
{
    // Requires a printer: the picture case returns from beginDocument before this is reached.
    QPrinter &printer = *m_printer;
    if (!m_painter.begin(m_target)) {
        // Has to precede the message, which shows the output file name: before this call that name
        // would still be the descriptor's path instead of the user's file.
        dropTemporaryPdf();
        m_error = QStringLiteral("Der Drucker „%1“ lässt sich nicht öffnen.")
                      .arg(printer.outputFileName().isEmpty() ? printer.printerName()
                                                                 : files::shownName(printer.outputFileName()));
        return false;
    }
    m_painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // A newly begun painter carries the device's default font, so the first drawText must set its
    // own even if the height equals the last one of the previous document.
    m_fontSet = false;
    return true;
}

void QtPrintDevice::setPageTransform(const PageTransform &t)
{
    // QTransform takes m11, m12, m21, m22 and maps x' = m11*x + m21*y + dx. Swapping the two
    // middle values therefore yields x' = t.m11*x + t.m12*y + t.dx and y' = t.m21*x + t.m22*y +
    // t.dy.
    m_transform = QTransform(t.m11, t.m21, t.m12, t.m22, t.dx, t.dy);
    m_painter.setWorldTransform(m_transform);
}

void QtPrintDevice::drawMark(double x, double y, double perMmX, double perMmY)
{
    // Render hint, pen and brush are changed below; save and restore keep the antialiasing and the
    // missing pen away from later drawing.
    m_painter.save();
    m_painter.setRenderHint(QPainter::Antialiasing);
    m_painter.setPen(Qt::NoPen);
    const QPointF centre(x, y);
    // The radius is in millimetres and is scaled per axis, so the mark stays round on paper when
    // the resolutions differ: 2 mm at 10 and 20 dots per millimetre gives half axes of 20 and 40
    // dots.
    const auto disc = [&](double radius, const QColor &colour) {
        m_painter.setBrush(colour);
        m_painter.drawEllipse(centre, radius * perMmX, radius * perMmY);
    };
    // The order matters: each disc paints over the middle of the one before, which turns the
    // larger black one into a ring.
    disc(kMarkClearRadius, Qt::white);
    disc(kMarkRingOuterRadius, Qt::black);
    disc(kMarkRingInnerRadius, Qt::white);
    disc(kMarkDiscRadius, Qt::black);
    m_painter.restore();
}

void QtPrintDevice::drawBackground(const DeviceRect &rect)
{
    if (m_background.isNull())
        return;
    // The edges are turned into a width and a height: left 100 and right 300 give 200 dots, and
    // the image is stretched to fill them.
    m_painter.drawImage(QRect(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top),
                        m_background);
}

void QtPrintDevice::drawGiroCode(const DeviceRect &rect)
{
    if (m_giroCode)
        girocode::paintCode(m_painter, QRectF(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top),
                            *m_giroCode);
}

QFont QtPrintDevice::fontForHeight(int fontHeight) const
{
    QFont f = m_font;
    if (fontHeight < 0) {
        f.setPixelSize(-fontHeight);
    } else if (fontHeight > 0) {
        // cell height: scale the em size by em / (ascent + descent)
        f.setPixelSize(fontHeight);
        const QFontMetricsF m(f, m_target);
        const qreal cell = m.ascent() + m.descent();
        // Example: at an em size of 100 the cell measures 116, so 100 * 100 / 116 = 86.2 gives 86
        // pixels, whose cell is about 100 high. The lower bound of 1 is there because Qt rejects a
        // pixel size of 0.
        if (cell > 0)
            f.setPixelSize(std::max(1, int(std::lround(fontHeight * fontHeight / cell))));
    }
    return f;
}

void QtPrintDevice::drawText(int x, int y, int fontHeight, QStringView text)
{
    // The font is looked up again only when the height changes or another call has replaced the
    // painter's font.
    if (!m_fontSet || fontHeight != m_fontHeight) {
        m_painter.setFont(fontForHeight(fontHeight));
        m_fontHeight = fontHeight;
        m_fontSet = true;
    }
    const QString s = text.toString();
    const QFontMetricsF m(m_painter.font(), m_target);
    const QRectF box(x, y, m.horizontalAdvance(s), m.ascent() + m.descent());
    // The white box is laid first so that the text stays readable on whatever was already painted
    // there, such as the background scan.
    m_painter.fillRect(box, Qt::white);
    m_painter.setPen(Qt::black);
    m_painter.drawText(QPointF(x, y + m.ascent()), s);
}

namespace {

// A pen `millimetres` wide on `printer`.
QPen pen(const QPaintDevice &printer, QColor colour, double millimetres)
{
    QPen p(colour);
    // Converts millimetres to dots: 0.1 mm at 600 dpi is 0.1 * 600 / 25.4 = 2.4 dots. At 150 dpi
    // it would be 0.6, and the minimum of one dot keeps the line from fading.
    p.setWidthF(std::max(1.0, millimetres * printer.logicalDpiX() / 25.4));
    return p;
}

} // namespace

void QtPrintDevice::drawLine(int x1, int y1, int x2, int y2, Line kind)
{
    const bool major = kind == Line::Major;
    m_painter.setPen(pen(*m_target, major ? QColor(150, 150, 150) : QColor(205, 205, 205),
                         major ? 0.15 : 0.1));
    m_painter.drawLine(x1, y1, x2, y2);
}

void QtPrintDevice::drawFrame(const DeviceRect &rect)
{
    m_painter.setPen(pen(*m_target, Qt::black, 0.2));
    // Without this, a brush left on the painter would fill the field and cover what lies inside
    // it.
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
    // Measured with the same font and device as drawNote, and rounded up so that the result is not
    // narrower than the text.
    return int(std::ceil(QFontMetricsF(noteFont(pixelHeight), m_target).horizontalAdvance(text.toString())));
}

void QtPrintDevice::drawNote(int x, int y, int pixelHeight, QStringView text)
{
    const QFont f = noteFont(pixelHeight);
    m_painter.setFont(f);
    // The painter now holds the note font; without this reset a following drawText of unchanged
    // height would print in it.
    m_fontSet = false;
    m_painter.setPen(QColor(60, 60, 60));
    const QFontMetricsF m(f, m_target);
    m_painter.drawText(QPointF(x, y + m.ascent()), text.toString());
}

bool QtPrintDevice::newPage()
{
    // The checks run from left to right, so a picture, having no printer, fails here and is
    // limited to a single page.
    if (!m_painter.isActive() || !m_printer || !m_printer->newPage()) {
        m_error = QStringLiteral("Die nächste Seite konnte nicht an den Drucker übergeben werden.");
        return false;
    }
    m_painter.setWorldTransform(m_transform); // every page with the printer's correction
    return true;
}

bool QtPrintDevice::endDocument()
{
    // The painter is ended before the PDF file is examined, because the printer writes the file's
    // closing part only then.
    if (!m_painter.end()) {
        m_error = QStringLiteral("Die Seite konnte nicht an den Drucker übergeben werden.");
        dropTemporaryPdf();
        return false;
    }
    return !m_pdf || putPdfInPlace();
}

// The printer does not report a failed write into its file; a complete
// PDF file ends with its end-of-file marker, a cut one does not.
bool QtPrintDevice::putPdfInPlace()
{
    // Moved into a local, so that each return releases the file and m_pdf is empty afterwards; a
    // later dropTemporaryPdf then does nothing.
    const std::unique_ptr<files::SafeWrite> pdf = std::move(m_pdf);
    const QString target = std::exchange(m_pdfTarget, QString());
    m_printer->setOutputFileName(target);
    const QString shown = QFileInfo(target).absoluteFilePath();
    const int fd = pdf->descriptor();
    struct stat info {};
    if (fd >= 0 && ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) { // not a device or a pipe
        char tail[32] = {};
        // Reads the last 32 bytes, or from the start when the file is shorter: a size of 20 would
        // give -12, which becomes 0.
        const off_t from = std::max<off_t>(0, info.st_size - off_t(sizeof tail));
        const ssize_t n = ::pread(fd, tail, sizeof tail, from);
        if (n <= 0 || !QByteArray(tail, int(n)).trimmed().endsWith("%%EOF")) {
            struct statvfs space {};
            // Guesses the cause from the free space: 10 available blocks of 4096 bytes are 40960,
            // less than 65536, and count as a full disk.
            const bool full =
                ::fstatvfs(fd, &space) == 0 && qint64(space.f_bavail) * qint64(space.f_frsize) < 64 * 1024;
            const QString reason = full ? records::reasonOf(ENOSPC, {})
                                        : QStringLiteral("die Datei wurde nicht vollständig geschrieben");
            m_error = files::writeFailed(shown, reason, pdfNotComplete).message;
            return false; // the new file goes with `pdf`
        }
    }
    if (!pdf->commit()) {
        m_error = files::writeFailed(shown, pdf->error(), pdfNotWritten).message;
        return false;
    }
    return true;
}

void QtPrintDevice::dropTemporaryPdf()
{
    if (!m_pdf)
        return;
    // The file is released first and the printer then gets the user's file name back, so it no
    // longer points at the descriptor.
    m_pdf.reset();
    m_printer->setOutputFileName(std::exchange(m_pdfTarget, QString()));
}

} // namespace print
