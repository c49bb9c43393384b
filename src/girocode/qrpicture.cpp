/*
 * Draws a QR matrix with its light border as a pixel image, as SVG text or through a QPainter.
 * savePicture chooses PNG or SVG by the ending of the path and builds the whole picture in memory
 * before it calls writeWholeFile, so a picture that cannot be made leaves the target alone. SVG
 * and painter share the walk over dark runs, while the pixel image sets its modules one by one.
 */
#include "qrpicture.h"

#include "pathnames.h"
#include "wholefile.h"

#include <QBuffer>
#include <QPainter>
#include <algorithm>

namespace girocode {
namespace {

// Calls `run(x, y, length)` for every run of dark modules in a row.
template <class Run>
void forEachDarkRun(const QrMatrix &matrix, Run &&run)
{
    // The inner loop has no step of its own; both branches move `x` on. A row 1 1 0 1 gives the
    // runs (0, y, 2) and (3, y, 1).
    for (int y = 0; y < matrix.size; ++y)
        for (int x = 0; x < matrix.size;) {
            if (!matrix.isDark(x, y)) {
                ++x;
                continue;
            }
            int length = 1;
            while (x + length < matrix.size && matrix.isDark(x + length, y))
                ++length;
            run(x, y, length);
            x += length;
        }
}

} // namespace

int pictureModules(const QrMatrix &matrix)
{
    return matrix.size + 2 * kQuietZoneModules;
}

int defaultPixels(const QrMatrix &matrix)
{
    // A multiple of the module count, so toImage has no pixels left over: 29 modules and the
    // border make 37, hence 296 pixels.
    return 8 * pictureModules(matrix);
}

QImage toImage(const QrMatrix &matrix, int pixels)
{
    const int modules = pictureModules(matrix);
    // Below one pixel a module nothing could be drawn; savePicture takes the null image as the
    // sign for that.
    if (matrix.size <= 0 || pixels < modules)
        return {};
    QImage image(pixels, pixels, QImage::Format_Grayscale8);
    image.fill(255);
    // Modules get whole pixels and the border takes the remainder: 300 pixels for 37 modules give
    // 8 each, and the code of 29 starts at (300 - 232) / 2 = 34, so the border is never narrower
    // than four modules.
    const int module = pixels / modules;
    const int origin = (pixels - module * matrix.size) / 2;
    for (int y = 0; y < matrix.size; ++y)
        for (int x = 0; x < matrix.size; ++x) {
            if (!matrix.isDark(x, y))
                continue;
            for (int py = 0; py < module; ++py) {
                // Grayscale8 has one byte a pixel, so pixel columns serve as byte offsets. Rows
                // may be padded, hence scanLine for each.
                uchar *line = image.scanLine(origin + y * module + py);
                std::fill_n(line + origin + x * module, module, uchar(0));
            }
        }
    return image;
}

QByteArray toSvg(const QrMatrix &matrix, int pixels)
{
    const int modules = pictureModules(matrix);
    QByteArray path;
    // One rectangle per run of dark modules in a row.
    forEachDarkRun(matrix, [&path](int x, int y, int run) {
        // Coordinates are in modules, and the viewBox scales them to `pixels`. A run of 7 at the
        // top left becomes \"M4,4h7v1h-7z\".
        path += "M" + QByteArray::number(x + kQuietZoneModules) + "," + QByteArray::number(y + kQuietZoneModules)
                + "h" + QByteArray::number(run) + "v1h-" + QByteArray::number(run) + "z";
    });
    const QByteArray side = QByteArray::number(modules);
    const QByteArray size = QByteArray::number(pixels);
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" width=\""
           + size + "\" height=\"" + size + "\" viewBox=\"0 0 " + side + " " + side
           + "\" shape-rendering=\"crispEdges\">\n"
             "<rect width=\""
           + side + "\" height=\"" + side + "\" fill=\"#ffffff\"/>\n<path fill=\"#000000\" d=\"" + path
           + "\"/>\n</svg>\n";
}

void paintCode(QPainter &painter, const QRectF &target, const QrMatrix &matrix)
{
    // The code stays square: in an oblong target it sits at the top left and the rest is not
    // painted.
    const qreal side = std::min(target.width(), target.height());
    const qreal module = side / pictureModules(matrix);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.fillRect(QRectF(target.topLeft(), QSizeF(side, side)), Qt::white);
    const QPointF origin = target.topLeft() + QPointF(module * kQuietZoneModules, module * kQuietZoneModules);
    // Edges on the module grid, so that neighbouring rows meet without a gap.
    forEachDarkRun(matrix, [&](int x, int y, int run) {
        // Both edges are computed from the grid, not from a width added on, so the bottom of row y
        // and the top of row y + 1 come from the same product.
        painter.fillRect(QRectF(QPointF(origin.x() + x * module, origin.y() + y * module),
                                QPointF(origin.x() + (x + run) * module, origin.y() + (y + 1) * module)),
                         Qt::black);
    });
    painter.restore();
}

files::WriteResult savePicture(const QString &path, const QrMatrix &matrix, int pixels)
{
    QByteArray bytes;
    // Every other ending gets PNG data, whatever it says.
    if (path.endsWith(QLatin1String(".svg"), Qt::CaseInsensitive)) {
        bytes = toSvg(matrix, pixels);
    } else {
        const QImage image = toImage(matrix, pixels);
        if (image.isNull())
            return {QStringLiteral("%1 Pixel sind zu klein für diesen Code; nötig sind mindestens %2.")
                        .arg(pixels)
                        .arg(pictureModules(matrix)),
                    {}};
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        // The format is named because a buffer has no file ending to tell it from.
        if (!image.save(&buffer, "PNG"))
            return {QStringLiteral("Das PNG-Bild konnte nicht erzeugt werden."), {}};
    }
    return files::writeWholeFile(path, bytes);
}

} // namespace girocode
