/*
 * Reads a picture file in fixed steps: the extension selects a decoder, the file is opened through
 * a descriptor, and the image is decoded. The first step that fails ends the call with a message
 * and a null image. Since the extension is judged first, an unsupported one is reported even if
 * the file does not exist.
 */
#include "scanpicture.h"

#include "pathnames.h"

#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <fcntl.h>
#include <unistd.h>

namespace print {
namespace {

// Qt's image format for an extension in lower case; empty when none.
QByteArray decoderFor(const QString &extension)
{
    static const struct {
        const char *extension;
        const char *format;
    } kDecoders[] = {
        {"bmp", "bmp"}, {"ico", "ico"}, {"jpg", "jpeg"}, {"jpeg", "jpeg"}, {"gif", "gif"}, {"png", "png"},
    };
    for (const auto &d : kDecoders)
        if (extension == QLatin1String(d.extension))
            return d.format;
    return {};
}

} // namespace

ScanPicture loadScanPicture(const QString &fileName)
{
    ScanPicture result;
    if (fileName.isEmpty())
        return result;

    // Only the part after the last dot counts: "scan.2.PNG" gives "PNG". This spelling is kept for
    // the messages, and the lower-case copy is used for comparing.
    const QString extension = QFileInfo(fileName).suffix();
    const QString lower = extension.toLower();
    if (lower == u"wmf" || lower == u"emf") {
        result.error = QStringLiteral("Bilder im Format .%1 können nicht geladen werden. "
                                      "Bitte speichern Sie den Scan als BMP, JPEG, GIF oder PNG.")
                           .arg(extension);
        return result;
    }
    const QByteArray format = decoderFor(lower);
    if (format.isEmpty()) {
        result.error = QStringLiteral("Unbekannte Bilddateierweiterung (.%1)").arg(extension);
        return result;
    }

    QFile file;
    const int fd = files::isFile(fileName) ? files::openFile(fileName, O_RDONLY) : -1;
    // Once open succeeds, the QFile owns the descriptor and closes it when it goes out of scope.
    // If it fails, the descriptor still belongs to this function and is closed below.
    if (fd < 0 || !file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        if (fd >= 0)
            ::close(fd);
        result.error = QStringLiteral("Datei %1 kann nicht geöffnet werden").arg(files::shownName(fileName));
        return result;
    }
    QImageReader reader(&file, format);
    // Applies the orientation stored in the picture's metadata, so that a photo taken sideways
    // comes out upright.
    reader.setAutoTransform(true);
    QImage image;
    if (!reader.read(&image) || image.isNull()) {
        result.error = QStringLiteral("Die Datei %1 enthält kein lesbares Bild im Format .%2.")
                           .arg(files::shownName(fileName), extension);
        return result;
    }
    result.image = std::move(image);
    return result;
}

QStringList scanPictureFilters()
{
    // Repeats the extensions of decoderFor, so a format added there must be added here too.
    return {QStringLiteral("Bilddateien (*.bmp *.ico *.jpg *.jpeg *.gif *.png)"),
            QStringLiteral("Alle Dateien (*)")};
}

} // namespace print
