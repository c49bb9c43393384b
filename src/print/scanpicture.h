// The background scan: reading a picture file chosen on the tab
// "Hintergrund/Formular Scan" into an image, once, when it is chosen. The
// print jobs use that image as it is; nothing is decoded at print time.
//
// The decoder follows the file name's extension (any letter case): .bmp,
// .ico, .jpg/.jpeg, .gif and .png. Windows metafiles (.wmf, .emf) have no
// decoder here and are refused with their own message.
#pragma once

#include <QImage>
#include <QString>

namespace print {

struct ScanPicture {
    QImage image;  // null on failure
    QString error; // on failure a German sentence naming the file or extension
};

// Reads `fileName`. An empty name is not an error: it gives a null image
// and an empty error. Never shows anything.
ScanPicture loadScanPicture(const QString &fileName);

// Name filters for the file-open dialog of the picture file.
QStringList scanPictureFilters();

} // namespace print
