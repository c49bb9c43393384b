// The device-mode record of a Qt printer: what it holds of a QPrinter's
// settings, at which bytes, and that another printer takes them back.
#include "qtdevmode.h"

#include <QGuiApplication>
#include <QPageSize>
#include <QPrinter>
#include <gtest/gtest.h>
#include <cstdint>

using namespace print;

namespace {

// Reads two bytes, low byte first, as a signed number: FC FF gives -4. Going through uint8_t keeps
// a byte above 7F from being sign-extended and spoiling the upper half.
int le16(const QByteArray &b, int offset)
{
    return std::int16_t(std::uint16_t(std::uint8_t(b[offset]) | (std::uint8_t(b[offset + 1]) << 8)));
}

std::uint32_t le32(const QByteArray &b, int offset)
{
    std::uint32_t v = 0;
    // Starts at the highest byte and shifts it up: the bytes 01 07 00 00 give 0, 0, 7 and then
    // 0x701.
    for (int i = 3; i >= 0; --i)
        v = (v << 8) | std::uint8_t(b[offset + i]);
    return v;
}

// The window's kind of printer: high resolution, writing a PDF file here.
std::unique_ptr<QPrinter> newPrinter()
{
    return std::make_unique<QPrinter>(QPrinter::HighResolution);
}

} // namespace

// A Qt page size and the number that stands for it in the record's 16-bit paper size at byte 46.
struct PaperCase {
    const char *name;
    QPageSize::PageSizeId size;
    int code; // dmPaperSize
};

class DeviceModePaper : public testing::TestWithParam<PaperCase> {};

TEST_P(DeviceModePaper, StandardSizeTravelsAsItsPaperCode)
{
    const PaperCase &c = GetParam();
    auto from = newPrinter();
    // Stops the test if Qt turns the size down, since the record would then describe the printer's
    // previous paper.
    ASSERT_TRUE(from->setPageSize(QPageSize(c.size)));
    const QByteArray bytes = packDeviceMode(deviceModeOf(*from));
    EXPECT_EQ(le16(bytes, 46), c.code);
    EXPECT_NE(le32(bytes, 40) & 0x2u, 0u); // paper size bit
    EXPECT_EQ(le32(bytes, 40) & 0xcu, 0u); // no length and width

    // A printer on another size takes it from the code.
    auto to = newPrinter();
    // The target must start on a different paper, or the last check would pass without anything
    // being applied. Legal serves for all cases but Legal itself, which starts from A4.
    to->setPageSize(QPageSize(c.size == QPageSize::Legal ? QPageSize::A4 : QPageSize::Legal));
    applyDeviceMode(*to, unpackDeviceMode(bytes));
    EXPECT_EQ(to->pageLayout().pageSize().id(), c.size);
}

INSTANTIATE_TEST_SUITE_P(Sizes, DeviceModePaper,
                         testing::Values(PaperCase{"A4", QPageSize::A4, 9}, PaperCase{"Letter", QPageSize::Letter, 1},
                                         PaperCase{"A5", QPageSize::A5, 11}, PaperCase{"A6", QPageSize::A6, 70},
                                         PaperCase{"Legal", QPageSize::Legal, 5}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(DeviceModeOfPrinter, CustomPaperTravelsInTenthsOfAMillimetre)
{
    auto from = newPrinter();
    // A size that matches no standard paper, with half a millimetre in the height to show that
    // tenths survive.
    ASSERT_TRUE(from->setPageSize(QPageSize(QSizeF(100, 150.5), QPageSize::Millimeter)));
    const QByteArray bytes = packDeviceMode(deviceModeOf(*from));
    EXPECT_EQ(le16(bytes, 46), 256);  // user-defined size
    // Length is the height of the sheet: 150.5 mm × 10 = 1505, and the width 100 mm gives 1000.
    // Swapping the two would turn the paper round.
    EXPECT_EQ(le16(bytes, 48), 1505); // length
    EXPECT_EQ(le16(bytes, 50), 1000); // width
    // 0xe joins the bits for paper size (0x2), length (0x4) and width (0x8). All three are needed,
    // because code 256 alone does not say how large the sheet is.
    EXPECT_EQ(le32(bytes, 40) & 0xeu, 0xeu);

    auto to = newPrinter();
    applyDeviceMode(*to, unpackDeviceMode(bytes));
    const QSizeF mm = to->pageLayout().pageSize().size(QPageSize::Millimeter);
    // 1000 and 1505 tenths divide back to the exact measures, so a paper given in whole tenths
    // makes the round trip without loss.
    EXPECT_DOUBLE_EQ(mm.width(), 100.0);
    EXPECT_DOUBLE_EQ(mm.height(), 150.5);
}

// A Qt orientation and its number in the record at byte 44: 1 for portrait, 2 for landscape.
struct OrientationCase {
    const char *name;
    QPageLayout::Orientation orientation;
    int code;
};

class DeviceModeOrientation : public testing::TestWithParam<OrientationCase> {};

TEST_P(DeviceModeOrientation, TravelsToAnotherPrinter)
{
    const OrientationCase &c = GetParam();
    auto from = newPrinter();
    from->setPageOrientation(c.orientation);
    const QByteArray bytes = packDeviceMode(deviceModeOf(*from));
    EXPECT_EQ(le16(bytes, 44), c.code);
    EXPECT_NE(le32(bytes, 40) & 0x1u, 0u);

    auto to = newPrinter();
    // Begins with the opposite orientation, so that equality at the end shows that the record
    // changed it.
    to->setPageOrientation(c.orientation == QPageLayout::Landscape ? QPageLayout::Portrait : QPageLayout::Landscape);
    applyDeviceMode(*to, unpackDeviceMode(bytes));
    EXPECT_EQ(to->pageLayout().orientation(), c.orientation);
}

INSTANTIATE_TEST_SUITE_P(Orientations, DeviceModeOrientation,
                         testing::Values(OrientationCase{"portrait", QPageLayout::Portrait, 1},
                                         OrientationCase{"landscape", QPageLayout::Landscape, 2}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(DeviceModeOfPrinter, HoldsTheJobSettingsAtTheirBytes)
{
    // Each setting gets a value that can be told from its neighbours at the byte checked below,
    // for instance 3 copies against source 4, so a member written to the wrong place shows up.
    auto from = newPrinter();
    from->setPageSize(QPageSize(QPageSize::A5));
    from->setPageOrientation(QPageLayout::Landscape);
    from->setCopyCount(3);
    from->setPaperSource(QPrinter::Manual);
    from->setResolution(300);
    from->setColorMode(QPrinter::GrayScale);
    from->setCollateCopies(false);
    const QByteArray bytes = packDeviceMode(deviceModeOf(*from));

    // ASSERT and not EXPECT: the reads below index up to byte 72 and need the full record.
    ASSERT_EQ(bytes.size(), 156);
    // The name has 20 characters, and the explicit length 21 takes in the terminating zero, which
    // a plain C string comparison would drop. The name's space ends at byte 32, where the version
    // follows.
    EXPECT_EQ(bytes.left(21), QByteArray("In PDF-Datei drucken\0", 21)); // device name
    EXPECT_EQ(le16(bytes, 32), 0x0401);                                // spec version
    EXPECT_EQ(le16(bytes, 36), 156);                                   // size
    EXPECT_EQ(le16(bytes, 38), 0);                                     // no driver bytes
    EXPECT_EQ(le16(bytes, 44), 2);                                     // landscape
    EXPECT_EQ(le16(bytes, 46), 11);                                    // A5
    EXPECT_EQ(le16(bytes, 54), 3);                                     // copies
    EXPECT_EQ(le16(bytes, 56), 4);                                     // manual feed
    // The one resolution is stored twice, here and as the y resolution at byte 64, each with its
    // own bit.
    EXPECT_EQ(le16(bytes, 58), 300);                                   // dots per inch
    EXPECT_EQ(le16(bytes, 60), 1);                                     // monochrome
    EXPECT_EQ(le16(bytes, 64), 300);                                   // y resolution
    EXPECT_EQ(le16(bytes, 68), 0);                                     // not collated
    EXPECT_EQ(bytes.mid(70, 3), QByteArray("A5\0", 3));                // form name
    const std::uint32_t fields = le32(bytes, 40);
    // In order: orientation, paper size, copies, paper source, print quality, colour, y
    // resolution, collation and form name. A reader may use a member only if its bit is set, so a
    // value without its bit would be lost.
    for (const std::uint32_t bit : {0x1u, 0x2u, 0x100u, 0x200u, 0x400u, 0x800u, 0x2000u, 0x8000u, 0x10000u})
        EXPECT_NE(fields & bit, 0u) << std::hex << bit;

    // A new printer with default settings takes the same bytes, which checks packing and unpacking
    // against each other as well as against the fixed offsets.
    auto to = newPrinter();
    applyDeviceMode(*to, unpackDeviceMode(bytes));
    EXPECT_EQ(to->pageLayout().pageSize().id(), QPageSize::A5);
    EXPECT_EQ(to->pageLayout().orientation(), QPageLayout::Landscape);
    EXPECT_EQ(to->copyCount(), 3);
    EXPECT_EQ(to->resolution(), 300);
    EXPECT_EQ(to->colorMode(), QPrinter::GrayScale);
    EXPECT_FALSE(to->collateCopies());
}

TEST(ApplyDeviceMode, TakesOnlyMembersWhoseBitIsSet)
{
    DeviceMode m;
    // The members below hold usable values, such as A5 and 7 copies, but without their bits they
    // must count as not given.
    m.dmFields = 0x1; // orientation only
    m.dmOrientation = 2;
    m.dmPaperSize = 11;
    m.dmCopies = 7;
    m.dmPrintQuality = 150;
    m.dmColor = 1;
    auto to = newPrinter();
    to->setPageSize(QPageSize(QPageSize::A4));
    // Read beforehand, because the default resolution of a high-resolution printer is Qt's choice
    // and not a number to write into the test.
    const int dpi = to->resolution();
    applyDeviceMode(*to, m);
    EXPECT_EQ(to->pageLayout().orientation(), QPageLayout::Landscape);
    EXPECT_EQ(to->pageLayout().pageSize().id(), QPageSize::A4);
    // One copy is the untouched printer's count; 7 here would mean that the value was taken
    // without its bit.
    EXPECT_EQ(to->copyCount(), 1);
    EXPECT_EQ(to->resolution(), dpi);
    EXPECT_EQ(to->colorMode(), QPrinter::Color);
}

TEST(ApplyDeviceMode, IgnoresValuesWithoutMeaning)
{
    // A foreign driver's record: bits set, values Qt cannot use.
    DeviceMode m;
    // Orientation, paper size, copies, quality and colour are all marked as given, so only a check
    // of the values themselves can keep them off the printer.
    m.dmFields = 0x1 | 0x2 | 0x100 | 0x400 | 0x800;
    m.dmOrientation = 7;
    m.dmPaperSize = 9999;
    // Zero copies would print nothing, so the count has to stay at 1.
    m.dmCopies = 0;
    m.dmPrintQuality = -4; // a quality level, not dots per inch
    m.dmColor = 5;
    auto to = newPrinter();
    to->setPageSize(QPageSize(QPageSize::A4));
    // Size and orientation are set explicitly so that the expected values do not hang on the
    // defaults of the system.
    to->setPageOrientation(QPageLayout::Portrait);
    const int dpi = to->resolution();
    applyDeviceMode(*to, m);
    EXPECT_EQ(to->pageLayout().orientation(), QPageLayout::Portrait);
    EXPECT_EQ(to->pageLayout().pageSize().id(), QPageSize::A4);
    EXPECT_EQ(to->copyCount(), 1);
    EXPECT_EQ(to->resolution(), dpi);
    EXPECT_EQ(to->colorMode(), QPrinter::Color);
}

int main(int argc, char **argv)
{
    // Must come before QGuiApplication, which picks its platform plugin when constructed. With the
    // offscreen plugin the tests run on a machine without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Has to exist before the first QPrinter and outlive the tests, so it is created here and not
    // in a test.
    QGuiApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
