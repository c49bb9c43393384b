/*
 * Converts a DeviceMode to its fixed little-endian block and back. One offset table, visit, serves
 * both directions: a const record is written through Writer, a mutable one is filled through
 * Reader, so packing and unpacking cannot drift apart. overlayDeviceMode builds on both by
 * packing, replacing leading bytes and unpacking again.
 */
#include "devmode.h"

#include "cp1252.h"

#include <QtEndian>
#include <algorithm>
#include <cstring>
#include <type_traits>

namespace print {

namespace {

// Writes the members at their offsets into a zeroed block of the full size.
class Writer {
public:
    Writer() : m_bytes(kDeviceModeSize, '\0') {}
    // The member's type sets how many bytes are written, so changing a type in DeviceMode changes
    // the layout.
    template <class T>
    void put(int offset, T value)
    {
        qToLittleEndian(value, m_bytes.data() + offset);
    }
    // Names are plain bytes without byte order; this overload wins over the template for them.
    void put(int offset, const std::array<char, kDeviceModeNameBytes> &name)
    {
        std::memcpy(m_bytes.data() + offset, name.data(), name.size());
    }
    QByteArray take() { return std::move(m_bytes); }

private:
    QByteArray m_bytes;
};

// Reads members from a block that may be shorter than the full size.
class Reader {
public:
    explicit Reader(QByteArrayView bytes)
    {
        // The rest of the zeroed buffer stays as it is: a 100-byte block ends 30 bytes into
        // dmFormName, and everything after reads as zero.
        std::memcpy(m_bytes.data(), bytes.data(), size_t(std::min<qsizetype>(bytes.size(), kDeviceModeSize)));
    }
    template <class T>
    void get(int offset, T &value) const
    {
        value = qFromLittleEndian<T>(m_bytes.data() + offset);
    }
    void get(int offset, std::array<char, kDeviceModeNameBytes> &name) const
    {
        std::memcpy(name.data(), m_bytes.data() + offset, name.size());
    }

private:
    std::array<char, kDeviceModeSize> m_bytes{};
};

// One table of the layout, used by both directions.
template <class Io, class Mode>
void visit(Io &io, Mode &m)
{
    auto at = [&io](int offset, auto &member) {
        // The choice must be made at compile time, since Writer has no get and Reader no put.
        if constexpr (std::is_const_v<Mode>)
            io.put(offset, member);
        else
            io.get(offset, member);
    };
    at(0, m.dmDeviceName);
    at(32, m.dmSpecVersion);
    at(34, m.dmDriverVersion);
    at(36, m.dmSize);
    at(38, m.dmDriverExtra);
    at(40, m.dmFields);
    at(44, m.dmOrientation);
    at(46, m.dmPaperSize);
    at(48, m.dmPaperLength);
    at(50, m.dmPaperWidth);
    at(52, m.dmScale);
    at(54, m.dmCopies);
    at(56, m.dmDefaultSource);
    at(58, m.dmPrintQuality);
    at(60, m.dmColor);
    at(62, m.dmDuplex);
    at(64, m.dmYResolution);
    at(66, m.dmTTOption);
    at(68, m.dmCollate);
    at(70, m.dmFormName);
    at(102, m.dmLogPixels);
    at(104, m.dmBitsPerPel);
    at(108, m.dmPelsWidth);
    at(112, m.dmPelsHeight);
    at(116, m.dmDisplayFlags);
    at(120, m.dmDisplayFrequency);
    at(124, m.dmICMMethod);
    at(128, m.dmICMIntent);
    at(132, m.dmMediaType);
    at(136, m.dmDitherType);
    at(140, m.dmReserved1);
    at(144, m.dmReserved2);
    at(148, m.dmPanningWidth);
    at(152, m.dmPanningHeight);
}

// A name that fills all 32 bytes without a NUL is read whole, as the search then stops at the
// array's end.
QString nameText(const std::array<char, kDeviceModeNameBytes> &name)
{
    const auto end = std::find(name.begin(), name.end(), '\0');
    return text::fromCp1252(std::string_view(name.data(), size_t(end - name.begin())));
}

// Clearing first removes the tail of a longer old name. NULs inside the text are dropped because
// nameText would stop at them, and the last byte stays NUL: of 40 characters the first 31 are
// kept.
void setNameText(std::array<char, kDeviceModeNameBytes> &name, const QString &s)
{
    name.fill('\0');
    std::string bytes = text::toCp1252Lossy(s);
    bytes.erase(std::remove(bytes.begin(), bytes.end(), '\0'), bytes.end());
    std::memcpy(name.data(), bytes.data(), std::min(bytes.size(), name.size() - 1));
}

} // namespace

QString DeviceMode::deviceName() const
{
    return nameText(dmDeviceName);
}

QString DeviceMode::formName() const
{
    return nameText(dmFormName);
}

void DeviceMode::setDeviceName(const QString &name)
{
    setNameText(dmDeviceName, name);
}

void DeviceMode::setFormName(const QString &name)
{
    setNameText(dmFormName, name);
}

QByteArray packDeviceMode(const DeviceMode &mode)
{
    Writer w;
    visit(w, mode);
    return w.take();
}

DeviceMode unpackDeviceMode(QByteArrayView bytes)
{
    const Reader r(bytes);
    DeviceMode m;
    visit(r, m);
    return m;
}

// A stored block of 40 bytes replaces everything up to dmDriverExtra, while dmFields and later
// members keep the values of `mode`.
DeviceMode overlayDeviceMode(const DeviceMode &mode, QByteArrayView stored)
{
    QByteArray bytes = packDeviceMode(mode);
    std::memcpy(bytes.data(), stored.data(), size_t(std::min<qsizetype>(stored.size(), kDeviceModeSize)));
    return unpackDeviceMode(bytes);
}

} // namespace print
