// The printer's device-mode record: the 156-byte block kept per printer with
// the printer choice (printerchoice.h). It has the public layout of a
// printer device mode with single-byte (Windows-1252) names: every member
// little-endian at its fixed offset, no driver-private bytes behind it. The
// Qt printer layer (qtdevmode.h) fills one from a QPrinter and applies one
// back; this part only knows the members and their bytes.
//
// Byte offsets:
//     0 dmDeviceName[32]       70 dmFormName[32]
//    32 dmSpecVersion          102 dmLogPixels        (16-bit)
//    34 dmDriverVersion        104 dmBitsPerPel       (32-bit from here on)
//    36 dmSize                 108 dmPelsWidth
//    38 dmDriverExtra          112 dmPelsHeight
//    40 dmFields (32-bit)      116 dmDisplayFlags
//    44 dmOrientation          120 dmDisplayFrequency
//    46 dmPaperSize            124 dmICMMethod
//    48 dmPaperLength          128 dmICMIntent
//    50 dmPaperWidth           132 dmMediaType
//    52 dmScale                136 dmDitherType
//    54 dmCopies               140 dmReserved1
//    56 dmDefaultSource        144 dmReserved2
//    58 dmPrintQuality         148 dmPanningWidth
//    60 dmColor                152 dmPanningHeight
//    62 dmDuplex               156 end
//    64 dmYResolution
//    66 dmTTOption
//    68 dmCollate
// 32..39 are unsigned 16-bit, 44..69 signed 16-bit.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QtGlobal>
#include <array>

namespace print {

inline constexpr int kDeviceModeSize = 156;
inline constexpr int kDeviceModeNameBytes = 32; // dmDeviceName and dmFormName, NUL included
inline constexpr quint16 kDeviceModeSpecVersion = 0x0401;

// dmFields: one bit per member that holds a valid value.
namespace dm {
inline constexpr quint32 Orientation = 0x00000001;
inline constexpr quint32 PaperSize = 0x00000002;
inline constexpr quint32 PaperLength = 0x00000004;
inline constexpr quint32 PaperWidth = 0x00000008;
inline constexpr quint32 Scale = 0x00000010;
inline constexpr quint32 Copies = 0x00000100;
inline constexpr quint32 DefaultSource = 0x00000200;
inline constexpr quint32 PrintQuality = 0x00000400;
inline constexpr quint32 Color = 0x00000800;
inline constexpr quint32 Duplex = 0x00001000;
inline constexpr quint32 YResolution = 0x00002000;
inline constexpr quint32 TTOption = 0x00004000;
inline constexpr quint32 Collate = 0x00008000;
inline constexpr quint32 FormName = 0x00010000;

// Values of the members.
inline constexpr qint16 OrientPortrait = 1;
inline constexpr qint16 OrientLandscape = 2;
inline constexpr qint16 PaperUser = 256; // size given by dmPaperWidth/dmPaperLength
inline constexpr qint16 ColorMonochrome = 1;
inline constexpr qint16 ColorColor = 2;
inline constexpr qint16 DuplexSimplex = 1;
inline constexpr qint16 DuplexVertical = 2;   // turned at the long edge (portrait)
inline constexpr qint16 DuplexHorizontal = 3; // turned at the short edge (portrait)
inline constexpr qint16 CollateFalse = 0;
inline constexpr qint16 CollateTrue = 1;
} // namespace dm

struct DeviceMode {
    std::array<char, kDeviceModeNameBytes> dmDeviceName{};
    quint16 dmSpecVersion = kDeviceModeSpecVersion;
    quint16 dmDriverVersion = 0;
    quint16 dmSize = kDeviceModeSize;
    quint16 dmDriverExtra = 0;
    quint32 dmFields = 0;
    qint16 dmOrientation = 0;
    qint16 dmPaperSize = 0;   // paper code: 1 Letter, 9 A4, 11 A5, 70 A6, 256 user-defined ...
    qint16 dmPaperLength = 0; // 0.1 mm, portrait height
    qint16 dmPaperWidth = 0;  // 0.1 mm, portrait width
    qint16 dmScale = 0;       // percent
    qint16 dmCopies = 0;
    qint16 dmDefaultSource = 0; // paper bin code
    qint16 dmPrintQuality = 0;  // dots per inch; negative: a quality level
    qint16 dmColor = 0;
    qint16 dmDuplex = 0;
    qint16 dmYResolution = 0; // dots per inch
    qint16 dmTTOption = 0;
    qint16 dmCollate = 0;
    std::array<char, kDeviceModeNameBytes> dmFormName{};
    quint16 dmLogPixels = 0;
    quint32 dmBitsPerPel = 0;
    quint32 dmPelsWidth = 0;
    quint32 dmPelsHeight = 0;
    quint32 dmDisplayFlags = 0;
    quint32 dmDisplayFrequency = 0;
    quint32 dmICMMethod = 0;
    quint32 dmICMIntent = 0;
    quint32 dmMediaType = 0;
    quint32 dmDitherType = 0;
    quint32 dmReserved1 = 0;
    quint32 dmReserved2 = 0;
    quint32 dmPanningWidth = 0;
    quint32 dmPanningHeight = 0;

    bool has(quint32 field) const { return (dmFields & field) != 0; }

    // The names as text: the bytes up to the first NUL, Windows-1252.
    QString deviceName() const;
    QString formName() const;
    // Stores at most 31 bytes of `name` (characters outside Windows-1252
    // are left out), NUL-padded.
    void setDeviceName(const QString &name);
    void setFormName(const QString &name);

    bool operator==(const DeviceMode &) const = default;
};

// Exactly kDeviceModeSize bytes.
QByteArray packDeviceMode(const DeviceMode &mode);

// Reads the members from `bytes`. Bytes missing at the end (a shorter
// block) read as zero; bytes beyond kDeviceModeSize are not looked at.
DeviceMode unpackDeviceMode(QByteArrayView bytes);

// `mode` with its first bytes replaced by `stored` (at most
// kDeviceModeSize of them): a stored block copied over the start of the
// current record, as the printer choice restores it.
DeviceMode overlayDeviceMode(const DeviceMode &mode, QByteArrayView stored);

} // namespace print
