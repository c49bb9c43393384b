// The print engine's device on a Qt printer: the small layer between the
// placement arithmetic (printengine.h) and QPrinter/QPainter. Separate
// library (talonix_print_qt), so the core links Qt Core only.
//
// Capabilities as the engine expects them: HORZSIZE/VERTSIZE = widthMM() /
// heightMM(), HORZRES/VERTRES = width()/height(), LOGPIXELSX/Y =
// logicalDpiX()/logicalDpiY(), PHYSICALOFFSETX/Y = the printable area's
// corner in device pixels. The printer is used with fullPage(false), so the
// painter's origin is the printable area's top left corner.
//
// Output into a PDF file is written whole or not at all, through
// files::SafeWrite like every file the program writes: the printer writes
// a new file beside the chosen one, and only a complete document is
// renamed over it; a failed or cut write leaves an existing file of that
// name untouched and is reported by endDocument().
#pragma once

#include "calibrationsheet.h"
#include "printengine.h"
#include "qrmatrix.h"
#include "safewrite.h"

#include <QFont>
#include <QImage>
#include <QPainter>
#include <QTransform>
#include <QString>
#include <memory>

class QPrinter;

namespace print {

class QtPrintDevice : public SheetDevice {
public:
    // `printer` as the print dialog left it; `font` the settings font (its
    // height is set per call); `background` the scan decoded when it was
    // chosen, or a null image. All three must outlive the device.
    QtPrintDevice(QPrinter &printer, const QFont &font, const QImage &background);
    // A device that paints into `page`, a picture of the whole paper at the
    // resolution its dots per metre give (no unprintable strip); `page`
    // must outlive the device. For pictures of the calibration sheet.
    QtPrintDevice(QImage &page, const QFont &font, const QImage &background);
    // A document begun and not ended leaves no temporary file behind.
    ~QtPrintDevice() override;

    DeviceCaps capabilities() const override;
    bool beginDocument(const QString &title) override;
    void setPageTransform(const PageTransform &transform) override;
    void drawBackground(const DeviceRect &rect) override;
    // The text's character cells start at (x, y): the baseline lies the
    // font's ascent below y. The white box covers the text's advance and
    // the cells' height (ascent + descent).
    void drawText(int x, int y, int fontHeight, QStringView text) override;
    // The GiroCode handed over by setGiroCode, painted with its quiet zone.
    void drawGiroCode(const DeviceRect &rect) override;
    // The next page of the document (one page per sheet of a batch).
    bool newPage() override;
    bool endDocument() override;
    // The calibration sheet: grid lines in light grey (every 10 mm darker),
    // field outlines in black, notes in a plain sans serif font in dark grey.
    // Lines are about 0.1 mm wide (0.2 mm for the outlines).
    void drawLine(int x1, int y1, int x2, int y2, Line kind) override;
    void drawFrame(const DeviceRect &rect) override;
    // Drawn with antialiasing, so that its centre is kept to a fraction of
    // a pixel in a picture.
    void drawMark(double x, double y, double pixelsPerMillimetreX, double pixelsPerMillimetreY) override;
    void drawNote(int x, int y, int pixelHeight, QStringView text) override;
    int noteWidth(int pixelHeight, QStringView text) const override;
    QString errorString() const override { return m_error; }

    // The font drawText uses for a Windows font height: a negative height
    // is the character height (em size) in pixels; a positive one the cell
    // height; 0 leaves the font's own size.
    QFont fontForHeight(int fontHeight) const;

    // The code drawGiroCode paints; null (the default) for none. Must
    // outlive the device.
    void setGiroCode(const girocode::QrMatrix *code) { m_giroCode = code; }

private:
    static QFont noteFont(int pixelHeight);
    bool putPdfInPlace();
    bool beginPainting();
    void dropTemporaryPdf();

    QPrinter *m_printer = nullptr; // null for a picture
    QPaintDevice *m_target = nullptr;
    QFont m_font;
    const QImage &m_background;
    const girocode::QrMatrix *m_giroCode = nullptr;
    QPainter m_painter;
    QTransform m_transform; // the page correction, kept for every page
    int m_fontHeight = 0;
    bool m_fontSet = false; // the painter holds the print font for m_fontHeight
    QString m_error;
    QString m_pdfTarget; // the chosen PDF file while the printer writes into m_pdf
    std::unique_ptr<files::SafeWrite> m_pdf;
};

} // namespace print
