// The modules of a QR code for a payload, from libqrencode (Debian's
// libqrencode-dev): the payload as 8-bit data, error correction level M, the
// smallest version that holds it. Qt Core only; drawing the modules is
// qrpicture.h's.
#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

namespace girocode {

// A square of `size` × `size` modules, without the quiet zone around it.
struct QrMatrix {
    int size = 0;
    std::vector<std::uint8_t> dark; // row by row, 1 for a dark module

    bool isDark(int x, int y) const { return dark[std::size_t(y) * std::size_t(size) + std::size_t(x)] != 0; }
};

// The light border every picture of the code keeps around it, in modules.
inline constexpr int kQuietZoneModules = 4;

// The code of `payload` at error correction level M. Nothing when the
// encoder refuses (a payload too long for any QR version, no memory), with
// the German reason in `error`.
std::optional<QrMatrix> encodeQr(const QByteArray &payload, QString *error);

} // namespace girocode
