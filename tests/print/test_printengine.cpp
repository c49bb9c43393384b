// Placement arithmetic of the print engine, checked with a recording device
// against values worked out by hand from the placement formulas:
//   x = Trunc(LeftMarginED × LPX / 25.39995 + (Left × Wpx / TemplateWidth − offX + X / kx × LPX))
// and the same for y with the mode's vertical base.
#include "printengine.h"
#include "printtestsupport.h"

#include <gtest/gtest.h>
#include <cmath>
#include <limits>

using namespace print;
using printtest::Call;
using printtest::RecordingDevice;

namespace {

// A 148 × 105 mm page of 14800 × 10500 template units (1/100 mm) whose
// field i has its top left corner at `corners[i - 1]`.
TFormTemplate page(std::vector<std::pair<int, int>> corners)
{
    // An empty list of corners gives a template without fields, which is enough for the tests that
    // need only the page size. One template unit is 1/100 mm in both directions, so the mode and
    // the device alone decide how the axes differ.
    TFormTemplate t;
    t.pageWidth = 148;
    t.pageHeight = 105;
    t.templateWidth = 14800;
    t.templateHeight = 10500;
    t.subFormat = 1;
    for (const auto &[left, top] : corners) {
        TTemplateField f;
        f.left = left;
        f.top = top;
        f.right = left + 1000;
        f.bottom = top + 423;
        t.fields.push_back(f);
    }
    return t;
}

// Every slot holds its own number ("1" .. "16").
PrintTexts numberedTexts()
{
    PrintTexts texts;
    // The text names the slot, counted from 1, while the array index counts from 0. From slot 10
    // on the texts have two characters, so slots 14 and 15 would give two entries each if letter
    // spacing were on.
    for (int i = 0; i < kSlotCount; ++i)
        texts[std::size_t(i)] = QString::number(i + 1);
    return texts;
}

// Lays out a page that is expected to be possible. The check inside does not stop the test, so
// callers assert the number of texts or the presence of the background before they index or
// dereference the result. By default the job does not allow a background, which leaves out the
// GiroCode as well.
PageLayout layout(const DeviceCaps &caps, const TFormTemplate &t, const PrintTexts &texts,
                  const TFieldOffsets &offsets, const PrintSettings &s, bool background = false)
{
    PageLayout out;
    EXPECT_TRUE(layoutPage(caps, t, texts, offsets, s, background, out));
    return out;
}

// Gives one entry for each text operation in drawing order, not one for each slot. A slot that is
// letter-spaced or printed in two copies would appear several times.
std::vector<int> slotsOf(const PageLayout &l)
{
    std::vector<int> out;
    for (const TextOp &op : l.texts)
        out.push_back(op.slot);
    return out;
}

} // namespace

// Wpx, Hpx, offX and offY of whole devices.
struct GeometryCase {
    const char *name;
    // The values run in this order: width in millimetres, width in pixels, pixels per inch across,
    // then the same three downwards, then the left and the top unprintable strip in pixels.
    DeviceCaps caps;
    // The page size wpx and hpx is in device pixels, but offX and offY are the strips in whole
    // millimetres, cut: 83 pixels at 600 dpi are 3.52 mm and give 3.
    int wpx, hpx, offX, offY;
};
class PageGeometryOf : public testing::TestWithParam<GeometryCase> {};

TEST_P(PageGeometryOf, Device)
{
    const GeometryCase &c = GetParam();
    // Only the 148 × 105 mm of the template enter the geometry, so no field is needed.
    const PageGeometry g = pageGeometry(c.caps, page({}));
    EXPECT_EQ(g.wpx, c.wpx);
    EXPECT_EQ(g.hpx, c.hpx);
    EXPECT_EQ(g.offX, c.offX);
    EXPECT_EQ(g.offY, c.offY);
}

INSTANTIATE_TEST_SUITE_P(
    Engine, PageGeometryOf,
    testing::Values(
        // kx = 203 / (4792 / 600) = 25.417362: 148 / kx × 600 = 3493.67;
        // ky = 290 / (6851 / 600) = 25.397752: 105 / ky × 600 = 2480.53;
        // strips: 83 × 25.417 / 600 = 3.52 and 83 × 25.398 / 600 = 3.51
        GeometryCase{"pdfPrinter600", printtest::pdf600(), 3493, 2480, 3, 3},
        // kx = 25.4: 148 / 25.4 × 600 = 3496.06, 105 / 25.4 × 600 = 2480.31;
        // a strip of 100 pixels is 4.23 mm: offX = 4, not 100
        GeometryCase{"strip100At600", {254, 6000, 600, 254, 6000, 600, 100, 100}, 3496, 2480, 4, 4},
        // 300 dpi vertically: 105 / 25.4 × 300 = 1240.16
        GeometryCase{"x600y300", printtest::exact(600, 300), 3496, 1240, 0, 0},
        // kx = 254 / (6000 / 600) = 25.4, ky = 240 / (3000 / 300) = 24:
        // 148 / 25.4 × 600 = 3496.06, 105 / 24 × 300 = 1312.5; strips
        // 71 × 25.4 / 600 = 3.006 and 60 × 24 / 300 = 4.8. Either factor
        // or either strip of the other axis gives another count (2, 5 or 6).
        GeometryCase{"stripsAtDifferentResolutions", printtest::stripsAtDifferentResolutions(), 3496, 1312, 3, 4}),
    [](const auto &info) { return std::string(info.param.name); });

// Where one field lands.
struct PlaceCase {
    const char *name;
    DeviceCaps caps;
    // The field's corner is scaled by page pixels over template units, so 1000 units on a 3496
    // pixel page of 14800 units land at 236.
    int left, top;       // template units
    // These are a correction for one slot. They are converted with the device's own kx and ky,
    // whereas the margins use the constant 25.39995, so the same number of millimetres can give
    // different pixels.
    int offsetX, offsetY; // whole mm
    double leftMargin, topMargin;
    int x, y;
};
class FieldPlacement : public testing::TestWithParam<PlaceCase> {};

TEST_P(FieldPlacement, HandFill)
{
    const PlaceCase &c = GetParam();
    TFieldOffsets offsets;
    // Index 0 belongs to slot 1, the only slot placed here.
    offsets.x[0] = c.offsetX;
    offsets.y[0] = c.offsetY;
    PrintSettings s;
    s.leftMargin = c.leftMargin;
    s.topMargin = c.topMargin;
    s.form1Y = 40; // no effect in hand-fill mode
    s.form2Y = 80;
    // All sixteen slots have a text, but the template has one field, so exactly one text operation
    // must come out. The assertion after it keeps the indexing below valid.
    const PageLayout l = layout(c.caps, page({{c.left, c.top}}), numberedTexts(), offsets, s);
    ASSERT_EQ(l.texts.size(), 1u);
    EXPECT_EQ(l.texts[0].x, c.x);
    EXPECT_EQ(l.texts[0].y, c.y);
    EXPECT_EQ(l.texts[0].text, QStringLiteral("1"));
}

// In each case the terms are added as fractions and the sum is cut once, toward zero. Cutting the
// terms one by one would turn 236.22 + 1.89 into 236 + 1 = 237 instead of 238, and rounding down
// would turn −11.81 into −12 instead of −11.
INSTANTIATE_TEST_SUITE_P(
    Engine, FieldPlacement,
    testing::Values(
        // 1000 × 3496 / 14800 = 236.216; 2000 × 2480 / 10500 = 472.381
        PlaceCase{"fieldCornerOnly", printtest::exact(600, 600), 1000, 2000, 0, 0, 0, 0, 236, 472},
        // the same corner with a 100-pixel strip: 4 (millimetres) subtracted
        PlaceCase{"stripSubtractsItsMillimetres", {254, 6000, 600, 254, 6000, 600, 100, 100},
                  1000, 2000, 0, 0, 0, 0, 232, 468},
        // LeftMarginED 10 at LPX 600 adds 236.2209 before the final truncation
        PlaceCase{"marginTermAlone", printtest::exact(600, 600), 0, 0, 0, 0, 10, 0, 236, 0},
        // 236.2209 + 8 × 3496 / 14800 (1.8897) = 238.11: one truncation, not two
        PlaceCase{"marginTermTruncatedOnce", printtest::exact(600, 600), 8, 0, 0, 0, 10, 0, 238, 0},
        // TopMarginED 10: 236.2209 + 472.381 = 708.60
        PlaceCase{"topMargin", printtest::exact(600, 600), 1000, 2000, 0, 0, 0, 10, 236, 708},
        // PDF printer: 236.22 + 1000 × 3493 / 14800 (236.014) − 3 + 3 / 25.417362 × 600 (70.817)
        // = 540.05; 118.11 + 2000 × 2480 / 10500 (472.381) − 3 − 2 / 25.397752 × 600 (−47.249)
        // = 540.24
        PlaceCase{"pdfWithOffsetsAndMargins", printtest::pdf600(), 1000, 2000, 3, -2, 10, 5, 540, 540},
        // −0.5 mm: −11.81 is cut toward zero
        PlaceCase{"negativeCutTowardZero", printtest::exact(600, 600), 0, 0, 0, 0, -0.5, -0.5, -11, -11},
        // x with 600, y with 300 pixels per inch: 236.22 + 236.216 + 2 / 25.4 × 600 (47.244)
        // = 519.68; 118.11 + 2000 × 1240 / 10500 (236.190) + 2 / 25.4 × 300 (23.622) = 377.92
        PlaceCase{"differentXAndYResolution", printtest::exact(600, 300), 1000, 2000, 2, 2, 10, 10, 519, 377},
        // offX 3 from x, offY 4 from y: 1000 × 3496 / 14800 (236.216) − 3 + 2 / 25.4 × 600 (47.244)
        // = 280.46; 2000 × 1312 / 10500 (249.905) − 4 + 2 / 24 × 300 (25) = 270.90
        PlaceCase{"stripsAtDifferentResolutions", printtest::stripsAtDifferentResolutions(), 1000, 2000, 2, 2, 0, 0,
                  280, 270},
        // 42.33333 × 600 / 25.39995 = 1000.0019; with 25.4 it would be 999.9999
        PlaceCase{"marginsWithTheConstantNot25_4", printtest::exact(600, 600), 0, 0, 0, 0, 42.33333, 42.33333, 1000,
                  1000}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(ReceiptMode, EveryFieldTwiceAtTheSameX)
{
    // Receipt mode takes form1Y as the vertical base of the first copy and form2Y as that of the
    // second, in place of topMargin. The horizontal placement is the same for both copies.
    PrintSettings s;
    s.mode = FormMode::Receipt;
    s.form1Y = 10;
    s.form2Y = 60;
    s.topMargin = 99; // no effect in receipt mode
    const PageLayout l = layout(printtest::exact(600, 600), page({{1000, 2000}, {0, 0}}),
                                numberedTexts(), {}, s);
    // Two fields in two copies make four operations. Both copies of a field come directly after
    // each other, before the next field: slot 1 at index 0 and 1, slot 2 at index 2 and 3.
    ASSERT_EQ(l.texts.size(), 4u);
    // 10 mm: 236.2209 + 472.381 = 708.60; 60 mm: 1417.33 + 472.381 = 1889.71
    EXPECT_EQ(l.texts[0].x, 236);
    EXPECT_EQ(l.texts[0].y, 708);
    EXPECT_EQ(l.texts[1].x, 236);
    EXPECT_EQ(l.texts[1].y, 1889);
    EXPECT_EQ(l.texts[1].slot, 1);
    // The second field sits at the template's origin, so only the base remains: 10 mm are 236.22
    // pixels and 60 mm are 1417.33.
    EXPECT_EQ(l.texts[2].y, 236);
    EXPECT_EQ(l.texts[3].y, 1417);
}

TEST(ReceiptMode, LetterSpacedSlotsAreSpacedInBothCopies)
{
    PrintSettings s;
    s.mode = FormMode::Receipt;
    s.form2Y = 50;
    s.letterSpacing = true;
    // Slot 14 is placed only if the template has at least 14 fields. The other slots have no text
    // and draw nothing, so the four operations are the two letters of slot 14 in two copies.
    std::vector<std::pair<int, int>> corners(14, {0, 0});
    PrintTexts texts;
    texts[13] = QStringLiteral("DE");
    const PageLayout l = layout(printtest::exact(600, 600), page(corners), texts, {}, s);
    ASSERT_EQ(l.texts.size(), 4u);
    EXPECT_EQ(l.texts[0].x, 0);
    // One letter further is 5 mm, 5 × 600 / 25.39995 = 118.11 pixels. The second copy starts again
    // at x = 0 instead of carrying on from the end of the first.
    EXPECT_EQ(l.texts[1].x, 118);
    EXPECT_EQ(l.texts[2].x, 0);
    EXPECT_EQ(l.texts[3].x, 118);
    EXPECT_EQ(l.texts[3].text, QStringLiteral("E"));
}

TEST(WaehrCheck, OffLeavesOutSlotFiveOnly)
{
    // All fields share one corner because only the slot numbers are compared, not the places.
    std::vector<std::pair<int, int>> corners(16, {100, 100});
    PrintSettings s;
    // Slot 5 is dropped although it has a text and a field. The slots after it keep their numbers
    // and do not move up.
    s.printCurrency = false;
    const PageLayout off = layout(printtest::pdf600(), page(corners), numberedTexts(), {}, s);
    EXPECT_EQ(slotsOf(off), (std::vector<int>{1, 2, 3, 4, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}));
    s.printCurrency = true;
    const PageLayout on = layout(printtest::pdf600(), page(corners), numberedTexts(), {}, s);
    EXPECT_EQ(slotsOf(on).size(), 16u);
}

TEST(FieldLoop, EmptyTextsDrawNothingAndFieldsBeyondSixteenAreNotPlaced)
{
    // Four fields more than there are slots: they have no text to take, and reading one would go
    // past the end of the sixteen texts.
    std::vector<std::pair<int, int>> corners(20, {100, 100});
    PrintTexts texts = numberedTexts();
    // Indexes 2 and 6 are slots 3 and 7. Their absence from the expected list shows that an empty
    // text is skipped without shifting the later slots onto the wrong fields.
    texts[2].clear();
    texts[6].clear();
    const PageLayout l = layout(printtest::pdf600(), page(corners), texts, {}, PrintSettings{});
    EXPECT_EQ(slotsOf(l), (std::vector<int>{1, 2, 4, 5, 6, 8, 9, 10, 11, 12, 13, 14, 15, 16}));
}

TEST(FieldLoop, OnlyAsManySlotsAsFields)
{
    // Here the template is the shorter side: the texts of slots 4 to 16 have no field and are left
    // out without an error.
    const PageLayout l =
        layout(printtest::pdf600(), page({{0, 0}, {0, 0}, {0, 0}}), numberedTexts(), {}, PrintSettings{});
    EXPECT_EQ(slotsOf(l), (std::vector<int>{1, 2, 3}));
}

// DrawSlotText's letter pitch: (5 × LPX) / 25.39995 added up.
TEST(DrawSlotText, LetterPitchAccumulatesByAddition)
{
    std::vector<TextOp> ops;
    const QString iban = QStringLiteral("DE8937");
    DrawSlotText(14, 1000, 50, iban, true, 600, ops);
    ASSERT_EQ(ops.size(), 6u);
    // The sixth letter lies at 1000 + 5 × 118.11 = 1590.55. The expected 1590 is the cut value;
    // rounding would give 1591.
    const int expected[6] = {1000, 1118, 1236, 1354, 1472, 1590};
    for (std::size_t i = 0; i < 6; ++i) {
        EXPECT_EQ(ops[i].x, expected[i]) << i;
        EXPECT_EQ(ops[i].y, 50);
        // Every letter is an operation of its own that carries just this one character, at the
        // unchanged y.
        EXPECT_EQ(ops[i].text, iban.mid(qsizetype(i), 1));
    }
}

TEST(DrawSlotText, OnlySlotsFourteenAndFifteenAreSpaced)
{
    const QString text = QStringLiteral("DE89370400440532013000");
    // The IBAN has 22 characters, so a spaced slot gives 22 operations and any other slot a single
    // one with the whole text. The flag is on for all sixteen slots: the slot number must decide
    // as well.
    for (int slot = 1; slot <= 16; ++slot) {
        std::vector<TextOp> ops;
        DrawSlotText(slot, 1000, 50, text, true, 600, ops);
        EXPECT_EQ(ops.size(), slot == 14 || slot == 15 ? 22u : 1u) << slot;
    }
    std::vector<TextOp> ops;
    // With the flag off even slot 15 is drawn in one piece, so spacing needs both the slot and the
    // setting.
    DrawSlotText(15, 1000, 50, text, false, 600, ops);
    EXPECT_EQ(ops.size(), 1u);
    // Emptied so that the check sees only what the empty text adds, not the operation left by the
    // call before.
    ops.clear();
    DrawSlotText(15, 1000, 50, QString(), true, 600, ops);
    EXPECT_TRUE(ops.empty());
}

struct FontCase {
    const char *name;
    // The point size times the vertical pixels per inch over 72, cut toward zero and made
    // negative: 11 points at 600 are 91.67 and give -91, where rounding would give -92.
    int size, lpy, height;
};
class FontHeight : public testing::TestWithParam<FontCase> {};
TEST_P(FontHeight, FromPointSize)
{
    EXPECT_EQ(printFontHeight(GetParam().size, GetParam().lpy), GetParam().height);
}
INSTANTIATE_TEST_SUITE_P(Engine, FontHeight,
                         testing::Values(FontCase{"elevenAt600", 11, 600, -91}, // 6600 / 72 = 91.67
                                         FontCase{"tenAt300", 10, 300, -41},    // 3000 / 72 = 41.67
                                         FontCase{"twelveAt600", 12, 600, -100},
                                         FontCase{"elevenAt96", 11, 96, -14}),  // 1056 / 72 = 14.67
                         [](const auto &info) { return std::string(info.param.name); });

TEST(FontHeight, UsesTheVerticalResolution)
{
    // The two resolutions differ so that a mix-up shows: with the horizontal 600 the default size
    // of 11 points would give -91 instead of -45.
    const PageLayout l = layout(printtest::exact(600, 300), page({{0, 0}}), numberedTexts(), {}, PrintSettings{});
    EXPECT_EQ(l.fontHeight, -45); // 11 × 300 / 72 = 45.83
}

// The background rectangle: millimetres with 25.39995, rounded half to even.
struct BackgroundCase {
    const char *name;
    DeviceCaps caps;
    // Millimetres on the page. The height is not stored but follows from the width and the
    // picture's proportions: 148 × 1400 / 1000 = 207.2 mm.
    double left, top, width;
    int pictureWidth, pictureHeight;
    // Left, top, right and bottom in device pixels. The right and bottom edges are rounded from
    // their own position in millimetres, not added up from rounded parts: in the case "moved"
    // 227.2 mm give 5367, while 472 + 4894 would be 5366.
    DeviceRect rect;
};
class BackgroundRect : public testing::TestWithParam<BackgroundCase> {};

TEST_P(BackgroundRect, Placed)
{
    const BackgroundCase &c = GetParam();
    // printPicture keeps its default here, and the background appears only if that default is on.
    PrintSettings s;
    s.pictureLeft = c.left;
    s.pictureTop = c.top;
    s.pictureWidth = c.width;
    s.picturePixelWidth = c.pictureWidth;
    s.picturePixelHeight = c.pictureHeight;
    const PageLayout l = layout(c.caps, page({}), numberedTexts(), {}, s, true);
    // Stops the test before the dereference below, which is undefined for an empty optional.
    ASSERT_TRUE(l.background.has_value());
    EXPECT_EQ(*l.background, c.rect);
}

INSTANTIATE_TEST_SUITE_P(
    Engine, BackgroundRect,
    testing::Values(
        // 1000 × 1400 scan at 148 mm is 207.2 mm high: 148 / 25.39995 × 600 = 3496.07,
        // 207.2 / 25.39995 × 600 = 4894.498
        BackgroundCase{"scanAt600", printtest::exact(600, 600), 0, 0, 148, 1000, 1400, {0, 0, 3496, 4894}},
        // the same scan at 600 × 300 dpi: 1748.03 and 2447.25
        BackgroundCase{"scanAt600x300", printtest::exact(600, 300), 0, 0, 148, 1000, 1400, {0, 0, 3496, 2447}},
        // 10 mm, 20 mm: 236.22, 472.44; right 158 mm: 3732.29; bottom 227.2 mm: 5366.94
        BackgroundCase{"moved", printtest::exact(600, 600), 10, 20, 148, 1000, 1400, {236, 472, 3732, 5367}},
        // 12.699975 mm is half of 25.39995: 2.5 pixels at 5 dpi round to 2, 0.5 at 1 dpi to 0,
        // 7.5 (left + width = 1.5 inch at 5 dpi) to 8
        BackgroundCase{"halvesToEven", printtest::exact(5, 1), 12.699975, 12.699975, 25.39995, 2, 2,
                       {2, 0, 8, 2}}),
    [](const auto &info) { return std::string(info.param.name); });

struct NoBackgroundCase {
    const char *name;
    // The background needs the job's permission, the setting and a picture. Each case takes away
    // just one of the three, so each is shown to be enough to suppress it.
    bool allowed, printPicture;
    int pictureWidth;
};
class NoBackground : public testing::TestWithParam<NoBackgroundCase> {};
TEST_P(NoBackground, NotDrawn)
{
    PrintSettings s;
    s.printPicture = GetParam().printPicture;
    s.picturePixelWidth = GetParam().pictureWidth;
    s.picturePixelHeight = 1400;
    // The helper also expects the layout to succeed: a page without a background is a valid page,
    // not an error.
    const PageLayout l = layout(printtest::pdf600(), page({}), numberedTexts(), {}, s, GetParam().allowed);
    EXPECT_FALSE(l.background.has_value());
}
INSTANTIATE_TEST_SUITE_P(Engine, NoBackground,
                         testing::Values(NoBackgroundCase{"notAllowedByTheJob", false, true, 1000},
                                         NoBackgroundCase{"printPicCheckOff", true, false, 1000},
                                         NoBackgroundCase{"noPicture", true, true, 0}),
                         [](const auto &info) { return std::string(info.param.name); });

struct ProblemCase {
    const char *name;
    // A zero in any of the six size and resolution values must be caught before the placement,
    // since kx and ky are made from them by division and are then divisors themselves. 203 / (4792
    // / 600) has no usable value with 0 in place of 4792 or 600.
    DeviceCaps caps;
    double pageWidth;
    int templateWidth;
    int fieldLeft;
    GeometryProblem problem;
    const char *message = ""; // part of the message when there is a problem
};
class Geometry : public testing::TestWithParam<ProblemCase> {};
TEST_P(Geometry, Checked)
{
    const ProblemCase &c = GetParam();
    // Only the width and the field's left edge vary. The height stays at 105 mm and 10500 units,
    // so a problem of the template comes from the horizontal values.
    TFormTemplate t = page({{c.fieldLeft, 0}});
    t.pageWidth = c.pageWidth;
    t.templateWidth = c.templateWidth;
    EXPECT_EQ(checkGeometry(c.caps, t), c.problem);
    const QString message = geometryProblemText(checkGeometry(c.caps, t), c.caps, t);
    EXPECT_TRUE(message.contains(QString::fromUtf8(c.message))) << message.toStdString();
    PageLayout out;
    // The layout must succeed exactly when the check finds nothing, so callers can rely on its
    // result without checking the geometry first.
    EXPECT_EQ(layoutPage(c.caps, t, numberedTexts(), {}, PrintSettings{}, false, out),
              c.problem == GeometryProblem::None);
}
// NaN is neither above 0 nor below or equal to it, so a plain test for <= 0 would let it pass; the
// size has to be required to be above 0. A page of 1e12 mm would be about 2.4e13 pixels wide, far
// beyond a 32-bit integer.
INSTANTIATE_TEST_SUITE_P(
    Engine, Geometry,
    testing::Values(
        ProblemCase{"fine", printtest::pdf600(), 148, 14800, 1000, GeometryProblem::None},
        ProblemCase{"horzSizeZero", {0, 4792, 600, 290, 6851, 600, 83, 83}, 148, 14800, 0, GeometryProblem::DeviceZeroSize},
        ProblemCase{"horzResZero", {203, 0, 600, 290, 6851, 600, 83, 83}, 148, 14800, 0, GeometryProblem::DeviceZeroSize},
        ProblemCase{"logPixelsXZero", {203, 4792, 0, 290, 6851, 600, 83, 83}, 148, 14800, 0, GeometryProblem::DeviceZeroSize},
        ProblemCase{"vertSizeZero", {203, 4792, 600, 0, 6851, 600, 83, 83}, 148, 14800, 0, GeometryProblem::DeviceZeroSize},
        ProblemCase{"vertResZero", {203, 4792, 600, 290, 0, 600, 83, 83}, 148, 14800, 0, GeometryProblem::DeviceZeroSize},
        ProblemCase{"logPixelsYZero", {203, 4792, 600, 290, 6851, 0, 83, 83}, 148, 14800, 0, GeometryProblem::DeviceZeroSize},
        ProblemCase{"pageWidthZero", printtest::pdf600(), 0, 14800, 0, GeometryProblem::TemplateZeroSize},
        ProblemCase{"pageWidthNaN", printtest::pdf600(), std::nan(""), 14800, 0, GeometryProblem::TemplateZeroSize,
                    "keine Seitengröße über 0 an (nan × 105 mm"},
        ProblemCase{"pageWidthNegative", printtest::pdf600(), -148, 14800, 0, GeometryProblem::TemplateZeroSize,
                    "keine Seitengröße über 0 an (-148 × 105 mm"},
        ProblemCase{"templateWidthZero", printtest::pdf600(), 148, 0, 0, GeometryProblem::TemplateZeroSize},
        ProblemCase{"pageTooWide", printtest::pdf600(), 1e12, 14800, 0, GeometryProblem::TooLarge},
        // 1,000,000 × 3493 does not fit a 32-bit product
        ProblemCase{"fieldProductOverflows", printtest::pdf600(), 148, 14800, 1000000, GeometryProblem::TooLarge}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(PrintForm, BackgroundFirstThenTextsBetweenBeginAndEnd)
{
    RecordingDevice device(printtest::exact(600, 600));
    PrintSettings s;
    s.picturePixelWidth = 1000;
    s.picturePixelHeight = 1400;
    TFieldOffsets offsets;
    // Index 1 is slot 2, whose field lies at the origin, so its x in the third check of a text
    // comes from this offset alone.
    offsets.x[1] = 7;
    const TFieldOffsets before = offsets;
    // An empty result means success; otherwise it holds the message for the user.
    ASSERT_FALSE(PrintForm(device, page({{1000, 2000}, {0, 0}}), numberedTexts(), offsets, s, true));
    // Begin, background, two texts and end. The order matters on paper, since a scan drawn later
    // would cover the texts.
    ASSERT_EQ(device.calls.size(), 5u);
    EXPECT_EQ(device.calls[0].kind, Call::Begin);
    EXPECT_EQ(device.calls[0].text, QStringLiteral("Überweisungsformular"));
    EXPECT_EQ(device.calls[1].kind, Call::Background);
    EXPECT_EQ(device.calls[1].rect, (DeviceRect{0, 0, 3496, 4894}));
    EXPECT_EQ(device.calls[2].kind, Call::Text);
    EXPECT_EQ(device.calls[2].x, 236);
    EXPECT_EQ(device.calls[2].y, 472);
    EXPECT_EQ(device.calls[2].fontHeight, -91);
    EXPECT_EQ(device.calls[3].x, 165); // 7 / 25.4 × 600 = 165.35
    EXPECT_EQ(device.calls[4].kind, Call::End);
    // PrintForm must leave the caller's offsets as they were; changes made while printing would
    // add up from one job to the next.
    EXPECT_EQ(offsets, before);
}

TEST(PrintForm, TemplateWithoutFieldsPrintsOnlyTheBackground)
{
    RecordingDevice device(printtest::pdf600());
    PrintSettings s;
    s.picturePixelWidth = 1000;
    s.picturePixelHeight = 1400;
    ASSERT_FALSE(PrintForm(device, page({}), numberedTexts(), {}, s, true));
    // Begin, background and end: a template without fields is printed and not refused.
    ASSERT_EQ(device.calls.size(), 3u);
    EXPECT_EQ(device.calls[1].kind, Call::Background);
}

TEST(PrintForm, FailedBeginDrawsNothing)
{
    RecordingDevice device(printtest::pdf600());
    device.failBegin = true;
    const auto error = PrintForm(device, page({{0, 0}}), numberedTexts(), {}, PrintSettings{}, false);
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(*error, QStringLiteral("Der Druck konnte nicht begonnen werden: Drucker nicht bereit"));
    // The one call is the attempt to begin. After it fails neither a text nor an end may follow,
    // as there is no open job to draw into or to close.
    EXPECT_EQ(device.calls.size(), 1u);
}

TEST(PrintForm, ImpossibleGeometryBeginsNothing)
{
    // Only the vertical resolution, the sixth value, is 0; the horizontal values are those of a
    // usable printer.
    RecordingDevice device({203, 4792, 600, 290, 6851, 0, 83, 83});
    const auto error = PrintForm(device, page({{0, 0}}), numberedTexts(), {}, PrintSettings{}, false);
    ASSERT_TRUE(error.has_value());
    EXPECT_TRUE(error->contains(QStringLiteral("Auflösung von 0"))) << error->toStdString();
    // The geometry is checked before the device is touched, so a page that cannot be laid out does
    // not leave an empty job behind.
    EXPECT_TRUE(device.calls.empty());
}

// The GiroCode beside the form: 40 mm are 945 pixels at 600 dpi (472 at
// 300), the gap of 10 mm 236 (118), both with 25.39995 mm an inch.
struct GiroCodePlace {
    const char *name;
    DeviceRect form;
    // The resolutions are followed by the printable width and height in pixels, which the code
    // must not exceed.
    int lpx, lpy, width, height;
    std::optional<DeviceRect> code;
};
class GiroCodeRect : public testing::TestWithParam<GiroCodePlace> {};

TEST_P(GiroCodeRect, BelowElseBesideElseNowhere)
{
    const GiroCodePlace &c = GetParam();
    EXPECT_EQ(giroCodeRect(c.form, 40, c.lpx, c.lpy, c.width, c.height), c.code);
}

// The first case puts the code 236 pixels under the form: 2550 + 236 = 2786, ending at 3731 of
// 6851. With the form down to 6000 it would end at 7181, so it moves to the right, 3500 + 236 =
// 3736 to 4681 of 4792. A form 4000 wide would need 5181, and no place is left. A negative left or
// top edge of the form is replaced by 0 so that the code starts inside the printable area.
INSTANTIATE_TEST_SUITE_P(
    Engine, GiroCodeRect,
    testing::Values(
        GiroCodePlace{"below", {100, 50, 3600, 2550}, 600, 600, 4792, 6851, DeviceRect{100, 2786, 1045, 3731}},
        GiroCodePlace{"besideWhenNoRoomBelow", {0, 0, 3500, 6000}, 600, 600, 4792, 6851,
                      DeviceRect{3736, 0, 4681, 945}},
        GiroCodePlace{"nowhere", {0, 0, 4000, 6000}, 600, 600, 4792, 6851, std::nullopt},
        GiroCodePlace{"formStartsOutsideThePrintableArea", {-50, -30, 3500, 2500}, 600, 600, 4792, 6851,
                      DeviceRect{0, 2736, 945, 3681}},
        GiroCodePlace{"besideStartsAtTheTop", {0, -30, 3500, 6000}, 600, 600, 4792, 6851,
                      DeviceRect{3736, 0, 4681, 945}},
        GiroCodePlace{"eachAxisItsResolution", {0, 0, 3500, 1250}, 600, 300, 4792, 3425,
                      DeviceRect{0, 1368, 945, 1840}}),
    [](const auto &info) { return std::string(info.param.name); });

namespace {

// A scan of 1000 × 700 pixels, 148 mm wide: 148 × 103.6 mm, less high than
// the 148 × 105 mm page of the template.
PrintSettings withScanAndCode()
{
    PrintSettings s;
    s.picturePixelWidth = 1000;
    s.picturePixelHeight = 700;
    // The side of the square in millimetres; 0 means that no code is wanted.
    s.giroCodeSide = 40;
    return s;
}

} // namespace

TEST(GiroCodeOnThePage, BelowTheTemplatesPageWithTheScan)
{
    // The code goes below whichever ends lower, page or scan. Here that is the page: 2480 + 236 =
    // 2716. Measured from the scan, 2447 + 236 = 2683, it would come too close to the page's edge.
    const PageLayout l = layout(printtest::exact(600, 600), page({{1000, 2000}}), numberedTexts(), {},
                                withScanAndCode(), true);
    ASSERT_TRUE(l.background);
    EXPECT_EQ(*l.background, (DeviceRect{0, 0, 3496, 2447}));
    // The page (105 mm, 2480 pixels) reaches further down than the scan.
    EXPECT_EQ(l.giroCode, (DeviceRect{0, 2716, 945, 3661}));
    EXPECT_FALSE(l.giroCodeDoesNotFit);
}

TEST(GiroCodeOnThePage, BelowTheScanWhereItReachesFurther)
{
    PrintSettings s = withScanAndCode();
    s.pictureTop = 20; // the scan ends at 123.6 mm, 2920 pixels
    const PageLayout l = layout(printtest::exact(600, 600), page({{1000, 2000}}), numberedTexts(), {}, s, true);
    // 2920 + 236 = 3156, and 945 more for the side give 4101. Now the scan decides, as it ends
    // below the page's 2480.
    EXPECT_EQ(l.giroCode, (DeviceRect{0, 3156, 945, 4101}));
}

TEST(GiroCodeOnThePage, OnlyWithTheScan)
{
    PrintSettings noPicture = withScanAndCode();
    noPicture.printPicture = false;
    PrintSettings noCode = withScanAndCode();
    noCode.giroCodeSide = 0;
    // The scan is switched off, the code has no size, or the job does not allow a background: one
    // reason in each pass.
    for (const auto &[s, allowed] : {std::pair{noPicture, true}, std::pair{noCode, true},
                                     std::pair{withScanAndCode(), false}}) {
        const PageLayout l = layout(printtest::exact(600, 600), page({{1000, 2000}}), numberedTexts(), {}, s,
                                    allowed);
        EXPECT_FALSE(l.giroCode);
        // A code that is not wanted must not be reported as one that does not fit, as that would
        // stop the print with a message.
        EXPECT_FALSE(l.giroCodeDoesNotFit);
    }
}

TEST(GiroCodeOnThePage, DrawnAfterTheTexts)
{
    RecordingDevice device(printtest::exact(600, 600));
    ASSERT_FALSE(PrintForm(device, page({{1000, 2000}}), numberedTexts(), {}, withScanAndCode(), true));
    // One field, so a single text stands between the background and the code. The code comes after
    // the scan, which therefore cannot cover it.
    ASSERT_EQ(device.calls.size(), 5u);
    EXPECT_EQ(device.calls[1].kind, Call::Background);
    EXPECT_EQ(device.calls[2].kind, Call::Text);
    EXPECT_EQ(device.calls[3].kind, Call::GiroCode);
    EXPECT_EQ(device.calls[3].rect, (DeviceRect{0, 2716, 945, 3661}));
    EXPECT_EQ(device.calls[4].kind, Call::End);
}

// A scan 240 mm wide from 200 mm down leaves no room below or beside it on
// a page of 254 × 254 mm: nothing is begun, and the message says why.
TEST(GiroCodeOnThePage, NoRoomBeginsNothing)
{
    RecordingDevice device(printtest::exact(600, 600));
    PrintSettings s = withScanAndCode();
    // 240 mm are 5669 pixels; with gap and code that makes 6850 of the 6000 available. The scan is
    // 240 × 0.7 = 168 mm high and ends at 368 mm, already beyond the lower edge.
    s.pictureWidth = 240;
    s.pictureTop = 200;
    const auto error = PrintForm(device, page({{1000, 2000}}), numberedTexts(), {}, s, true);
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(*error, QStringLiteral("Der GiroCode (40 mm) passt weder unter noch neben das Formular auf die "
                                     "Seite; bitte den Formular-Scan weiter oben oder links anordnen oder die "
                                     "Einstellung „GiroCode neben dem Formular drucken“ ausschalten."));
    // Whether the code fits is settled during the layout, before the job begins, so nothing is
    // printed without the code the user asked for.
    EXPECT_TRUE(device.calls.empty());
}
