/*
 * Has libqrencode encode the payload and copies the modules into a QrMatrix of its own, so the
 * library's result can be freed on return.
 */
#include "qrmatrix.h"

#include <qrencode.h>

#include <cerrno>
#include <cstring>
#include <memory>

namespace girocode {

std::optional<QrMatrix> encodeQr(const QByteArray &payload, QString *error)
{
    // Cleared first, so that after a failure errno holds the encoder's reason, not one left from
    // earlier; ERANGE means the data is too long.
    errno = 0;
    const std::unique_ptr<QRcode, decltype(&QRcode_free)> code(
        QRcode_encodeData(int(payload.size()), reinterpret_cast<const unsigned char *>(payload.constData()), 0,
                          QR_ECLEVEL_M),
        &QRcode_free);
    if (!code || code->width <= 0) {
        if (error)
            *error = errno == ERANGE
                         ? QStringLiteral("Die Daten sind für einen QR-Code zu lang (%1 Bytes).").arg(payload.size())
                         : QStringLiteral("Der QR-Code konnte nicht erzeugt werden (%1).")
                               .arg(QString::fromLocal8Bit(std::strerror(errno)));
        return std::nullopt;
    }
    // Row by row, as isDark expects: width × width entries.
    QrMatrix m;
    m.size = code->width;
    const std::size_t count = std::size_t(m.size) * std::size_t(m.size);
    m.dark.resize(count);
    // Bit 0 of each byte is the module's colour; the others are the
    // encoder's bookkeeping.
    for (std::size_t i = 0; i < count; ++i)
        m.dark[i] = code->data[i] & 1u;
    return m;
}

} // namespace girocode
