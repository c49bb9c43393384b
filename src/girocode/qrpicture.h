// Pictures of a QR code (qrmatrix.h): a PNG image, an SVG drawing and
// painting on any QPainter (the printed page). Every picture includes the
// light quiet zone of kQuietZoneModules modules on each side.
#pragma once

#include "safewrite.h"

#include "qrmatrix.h"

#include <QByteArray>
#include <QImage>
#include <QRectF>
#include <QString>

class QPainter;

namespace girocode {

// The side of the picture in modules, quiet zone included.
int pictureModules(const QrMatrix &matrix);

// The default side of a PNG picture: 8 pixels a module.
int defaultPixels(const QrMatrix &matrix);

// A square image `pixels` wide, black modules on white, each module a whole
// number of pixels and the code centred (the rest of the pixels widens the
// quiet zone). Null when `pixels` is smaller than pictureModules(matrix).
QImage toImage(const QrMatrix &matrix, int pixels);

// An SVG document (UTF-8) one unit a module, quiet zone included; `pixels`
// is its suggested width and height.
QByteArray toSvg(const QrMatrix &matrix, int pixels);

// Paints the code into `target` (device units of `painter`; the square's
// side is the smaller of the two sides, at its top left), white background
// and quiet zone included. Leaves the painter's state as it was.
void paintCode(QPainter &painter, const QRectF &target, const QrMatrix &matrix);

// Writes the picture as the whole file `path`, PNG or SVG as the name ends
// (".svg", any case, is SVG; everything else PNG), replacing a file of that
// name only when complete. A failure says why in German: too few pixels
// for the code, or "Die Datei „x.png“ konnte nicht geschrieben werden (" and
// the system's reason ")."
files::WriteResult savePicture(const QString &path, const QrMatrix &matrix, int pixels);

} // namespace girocode
