// The 156-byte device-mode record: every member at its offset of the public
// layout, little-endian; short and foreign blocks; the two names.
#include "devmode.h"

#include <QByteArray>
#include <gtest/gtest.h>
#include <cstdint>

using namespace print;

namespace {

// Little-endian value of `size` bytes at `offset`, read without the code
// under test.
std::uint32_t le(const QByteArray &b, int offset, int size)
{
    // Goes from the highest byte down, so the byte at `offset` ends up lowest. For 01 04 at offset
    // 32, i = 1 gives v = 0x04 and i = 0 gives 0x0401. The cast to uint8_t keeps a char of 0x80 or
    // more from being sign-extended over the bytes already collected.
    std::uint32_t v = 0;
    for (int i = size - 1; i >= 0; --i)
        v = (v << 8) | std::uint8_t(b[offset + i]);
    return v;
}

// Overwrites in place, so `b` must already hold offset + size bytes. 0x0203 at offset 34 puts 0x03
// at 34 and 0x02 at 35.
void putLe(QByteArray &b, int offset, int size, std::uint32_t v)
{
    for (int i = 0; i < size; ++i)
        b[offset + i] = char((v >> (8 * i)) & 0xFF);
}

// One member with a value that has a different byte in each position.
struct Member {
    const char *name;
    int offset;
    int size;
    std::uint32_t value;
};

// Bytes 0 to 31 and 70 to 101 have no entry because they hold the two 32-byte names. sampleBytes()
// writes these values, while sampleMode() repeats them by hand, so a changed value has to be
// changed in both places.
const Member kMembers[] = {
    {"dmSpecVersion", 32, 2, 0x0401},
    {"dmDriverVersion", 34, 2, 0x0203},
    {"dmSize", 36, 2, 156},
    {"dmDriverExtra", 38, 2, 0x0405},
    {"dmFields", 40, 4, 0x0001ff1f},
    {"dmOrientation", 44, 2, 2},
    {"dmPaperSize", 46, 2, 256},
    {"dmPaperLength", 48, 2, 2970},
    {"dmPaperWidth", 50, 2, 2100},
    {"dmScale", 52, 2, 100},
    {"dmCopies", 54, 2, 3},
    {"dmDefaultSource", 56, 2, 4},
    {"dmPrintQuality", 58, 2, 600},
    {"dmColor", 60, 2, 1},
    {"dmDuplex", 62, 2, 3},
    {"dmYResolution", 64, 2, 1200},
    {"dmTTOption", 66, 2, 2},
    {"dmCollate", 68, 2, 1},
    {"dmLogPixels", 102, 2, 0x0a0b},
    {"dmBitsPerPel", 104, 4, 0x11121314},
    {"dmPelsWidth", 108, 4, 0x21222324},
    {"dmPelsHeight", 112, 4, 0x31323334},
    {"dmDisplayFlags", 116, 4, 0x41424344},
    {"dmDisplayFrequency", 120, 4, 0x51525354},
    {"dmICMMethod", 124, 4, 0x61626364},
    {"dmICMIntent", 128, 4, 0x71727374},
    {"dmMediaType", 132, 4, 0x01828384},
    {"dmDitherType", 136, 4, 0x01929394},
    {"dmReserved1", 140, 4, 0x01a2a3a4},
    {"dmReserved2", 144, 4, 0x01b2b3b4},
    {"dmPanningWidth", 148, 4, 0x01c2c3c4},
    {"dmPanningHeight", 152, 4, 0x01d2d3d4},
};

// The record with the values of kMembers and two names.
DeviceMode sampleMode()
{
    DeviceMode m;
    m.setDeviceName(QStringLiteral("Büro Laser"));
    m.dmSpecVersion = 0x0401;
    m.dmDriverVersion = 0x0203;
    m.dmSize = 156;
    m.dmDriverExtra = 0x0405;
    m.dmFields = 0x0001ff1f;
    m.dmOrientation = 2;
    m.dmPaperSize = 256;
    m.dmPaperLength = 2970;
    m.dmPaperWidth = 2100;
    m.dmScale = 100;
    m.dmCopies = 3;
    m.dmDefaultSource = 4;
    m.dmPrintQuality = 600;
    m.dmColor = 1;
    m.dmDuplex = 3;
    m.dmYResolution = 1200;
    m.dmTTOption = 2;
    m.dmCollate = 1;
    m.setFormName(QStringLiteral("A4"));
    m.dmLogPixels = 0x0a0b;
    m.dmBitsPerPel = 0x11121314;
    m.dmPelsWidth = 0x21222324;
    m.dmPelsHeight = 0x31323334;
    m.dmDisplayFlags = 0x41424344;
    m.dmDisplayFrequency = 0x51525354;
    m.dmICMMethod = 0x61626364;
    m.dmICMIntent = 0x71727374;
    m.dmMediaType = 0x01828384;
    m.dmDitherType = 0x01929394;
    m.dmReserved1 = 0x01a2a3a4;
    m.dmReserved2 = 0x01b2b3b4;
    m.dmPanningWidth = 0x01c2c3c4;
    m.dmPanningHeight = 0x01d2d3d4;
    return m;
}

// The same record written byte by byte from the layout.
QByteArray sampleBytes()
{
    // Filling with zeros first also supplies the padding behind both names.
    QByteArray b(156, '\0');
    // The ten bytes are the Windows-1252 form, with 0xfc for the u-umlaut. Each replacement is as
    // long as what it replaces, so the array stays at 156 bytes and later offsets do not move.
    const QByteArray device("B\xfcro Laser", 10);
    b.replace(0, device.size(), device);
    b.replace(70, 2, "A4");
    for (const Member &m : kMembers)
        putLe(b, m.offset, m.size, m.value);
    return b;
}

} // namespace

TEST(DeviceModeLayout, PackWritesEveryMemberAtItsOffset)
{
    const QByteArray packed = packDeviceMode(sampleMode());
    ASSERT_EQ(packed.size(), 156);
    for (const Member &m : kMembers)
        EXPECT_EQ(le(packed, m.offset, m.size), m.value) << m.name;
    // The loop names the member that went wrong. This comparison adds the bytes the table leaves
    // out, namely the names and their padding.
    EXPECT_EQ(packed, sampleBytes());
}

TEST(DeviceModeLayout, UnpackReadsEveryMemberFromItsOffset)
{
    const DeviceMode m = unpackDeviceMode(sampleBytes());
    EXPECT_EQ(m, sampleMode());
    EXPECT_EQ(m.deviceName(), QStringLiteral("Büro Laser"));
    EXPECT_EQ(m.formName(), QStringLiteral("A4"));
}

TEST(DeviceModeLayout, AnyBlockComesBackByteForByte)
{
    // Values of drivers we do not know, including names without a NUL and
    // negative 16-bit members, must survive unpack and pack unchanged.
    QByteArray b(156, '\0');
    // 37 is odd, so the 156 bytes all differ and a moved or swapped byte shows up. The single zero
    // falls at i = 145, outside both names, which leaves them without a NUL. Bytes 44 and 45
    // become 0x67 and 0x8c, so dmOrientation has its top bit set.
    for (int i = 0; i < b.size(); ++i)
        b[i] = char((i * 37 + 11) & 0xFF);
    EXPECT_EQ(packDeviceMode(unpackDeviceMode(b)), b);
}

TEST(DeviceModeLayout, NewRecordNamesItsVersionAndSize)
{
    // A default record must already describe itself, with its version and full size filled in, no
    // driver bytes behind it and no member flagged in dmFields.
    const QByteArray packed = packDeviceMode(DeviceMode{});
    EXPECT_EQ(le(packed, 32, 2), 0x0401u);
    EXPECT_EQ(le(packed, 36, 2), 156u);
    EXPECT_EQ(le(packed, 38, 2), 0u);
    EXPECT_EQ(le(packed, 40, 4), 0u);
}

TEST(DeviceModeLayout, ShortBlockReadsZeroBehindItsEnd)
{
    // dmOrientation occupies bytes 44 and 45, so 46 bytes end exactly behind it and dmPaperSize is
    // the first member without data.
    const QByteArray head = sampleBytes().left(46); // up to dmOrientation
    const DeviceMode m = unpackDeviceMode(head);
    EXPECT_EQ(m.dmOrientation, 2);
    EXPECT_EQ(m.dmFields, 0x0001ff1fu);
    EXPECT_EQ(m.dmPaperSize, 0);
    EXPECT_EQ(m.dmPanningHeight, 0u);
    EXPECT_TRUE(m.formName().isEmpty());
}

// The two counts differ when the stored block is longer than the record: of 200 bytes, 156 are
// used.
struct OverlayCase {
    const char *name;
    int storedBytes; // how many bytes of the stored block
    int replacedUpTo; // bytes of the result that come from it
};

class DeviceModeOverlay : public testing::TestWithParam<OverlayCase> {};

TEST_P(DeviceModeOverlay, StoredBytesReplaceOnlyTheStart)
{
    const OverlayCase &c = GetParam();
    const QByteArray current(156, '\x5a');
    QByteArray stored(c.storedBytes, '\0');
    // Stored bytes count up from 1. In the 40 and 45 byte cases none of them equals the 0x5a of
    // the current record, so a byte taken from the wrong source is noticed.
    for (int i = 0; i < stored.size(); ++i)
        stored[i] = char(i + 1);
    const QByteArray result = packDeviceMode(overlayDeviceMode(unpackDeviceMode(current), stored));
    ASSERT_EQ(result.size(), 156);
    EXPECT_EQ(result.left(c.replacedUpTo), stored.left(c.replacedUpTo));
    // The split is by byte and not by member. With 45 stored bytes, byte 44 becomes 45 (0x2d) and
    // byte 45 stays 0x5a, which leaves dmOrientation half new and half old.
    EXPECT_EQ(result.mid(c.replacedUpTo), current.mid(c.replacedUpTo));
}

INSTANTIATE_TEST_SUITE_P(
    Blocks, DeviceModeOverlay,
    testing::Values(OverlayCase{"empty", 0, 0}, OverlayCase{"headOnly", 40, 40},
                    OverlayCase{"endsInsideAMember", 45, 45}, OverlayCase{"whole", 156, 156},
                    OverlayCase{"longerUsesFirst156", 200, 156}),
    [](const auto &info) { return std::string(info.param.name); });

// `readBack` differs from `text` where storing loses characters, by cutting or by leaving them
// out.
struct NameCase {
    const char *name;
    QString text;
    QByteArray bytes; // the 32 bytes of the member
    QString readBack;
};

class DeviceModeNames : public testing::TestWithParam<NameCase> {};

TEST_P(DeviceModeNames, StoredAsWindows1252WithATerminatingNul)
{
    const NameCase &c = GetParam();
    // Both names get the same text because both members are 32 bytes long and follow the same
    // rules, so one expected block serves offsets 0 and 70.
    DeviceMode m;
    m.setDeviceName(c.text);
    m.setFormName(c.text);
    const QByteArray packed = packDeviceMode(m);
    EXPECT_EQ(packed.mid(0, 32), c.bytes);
    EXPECT_EQ(packed.mid(70, 32), c.bytes);
    EXPECT_EQ(m.deviceName(), c.readBack);
    EXPECT_EQ(m.formName(), c.readBack);
}

// `b` may be at most 32 bytes long. The longest one used here has 31, which leaves exactly one
// terminating NUL.
QByteArray padded(const QByteArray &b)
{
    return b + QByteArray(32 - b.size(), '\0');
}

// The literal is split after \xfc because the following "c" is a hex digit and would be read as
// part of the escape. 26 letters and five digits make the 31 bytes that fit before the NUL. A
// character without a Windows-1252 code disappears with no substitute, so its neighbours close up.
INSTANTIATE_TEST_SUITE_P(
    Names, DeviceModeNames,
    testing::Values(
        NameCase{"empty", QString(), QByteArray(32, '\0'), QString()},
        NameCase{"umlautAndEuro", QStringLiteral("Drucker Küche €"), padded("Drucker K\xfc" "che \x80"),
                 QStringLiteral("Drucker Küche €")},
        NameCase{"cutTo31Bytes", QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789"),
                 padded("ABCDEFGHIJKLMNOPQRSTUVWXYZ01234"), QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ01234")},
        NameCase{"outsideWindows1252LeftOut", QStringLiteral("Laser\u4e00Jet"), padded("LaserJet"),
                 QStringLiteral("LaserJet")}),
    [](const auto &info) { return std::string(info.param.name); });
