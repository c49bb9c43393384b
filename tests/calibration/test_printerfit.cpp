// The printer's error fitted to where the four marks were found, by least
// squares; the correction kept; three lengths measured by hand.
#include "printerfit.h"

#include <cmath>
#include <gtest/gtest.h>

using namespace calibration;

namespace {

std::array<PaperPoint, print::kMarkCount> printed(const PrinterError &e, const PageCorrection &with)
{
    std::array<PaperPoint, print::kMarkCount> out;
    for (int i = 0; i < print::kMarkCount; ++i)
        out[std::size_t(i)] = print::apply(e, print::apply(with, print::kMarkCentres[i]));
    return out;
}

void expectError(const PrinterError &got, const PrinterError &want, double tolerance)
{
    EXPECT_NEAR(got.offsetX, want.offsetX, tolerance);
    EXPECT_NEAR(got.offsetY, want.offsetY, tolerance);
    EXPECT_NEAR(got.scaleX, want.scaleX, tolerance);
    EXPECT_NEAR(got.scaleY, want.scaleY, tolerance);
    EXPECT_NEAR(got.rotation, want.rotation, tolerance);
}

struct FitCase {
    const char *name;
    PrinterError error;
    PageCorrection printedWith;
};

class ErrorFromMarks : public testing::TestWithParam<FitCase> {};

TEST_P(ErrorFromMarks, FoundExactlyAndUndone)
{
    const FitCase &c = GetParam();
    const auto result = calibrate(printed(c.error, c.printedWith), c.printedWith);
    ASSERT_TRUE(result);
    expectError(result->error, c.error, 1e-9);
    for (double r : result->residuals)
        EXPECT_LT(r, 1e-9);
    // The kept correction puts every mark in its place.
    const auto after = printed(c.error, result->correction);
    for (int i = 0; i < print::kMarkCount; ++i) {
        EXPECT_NEAR(after[std::size_t(i)].x, print::kMarkCentres[i].x, 1e-9);
        EXPECT_NEAR(after[std::size_t(i)].y, print::kMarkCentres[i].y, 1e-9);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Fits, ErrorFromMarks,
    testing::Values(FitCase{"none", {0, 0, 1, 1, 0}, {}}, FitCase{"issueExample", {2.30, -1.70, 1.005, 1.005, 0.40}, {}},
                    FitCase{"largest", {-5, 5, 0.99, 1.01, -1}, {}},
                    // A sheet printed with an older correction: the printer's own error
                    // is found, not what was left of it.
                    FitCase{"printedWithOldCorrection", {2.30, -1.70, 1.005, 1.005, 0.40}, {-1, 1, 0.998, 1, -0.2}}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(ErrorFromMarks, ResidualsNameTheMarkThatIsOff)
{
    auto found = printed({1, 1, 1, 1, 0}, {});
    found[3].x += 0.4; // bottom right found 0.4 mm too far right
    const auto result = calibrate(found, {});
    ASSERT_TRUE(result);
    const auto worst = std::max_element(result->residuals.begin(), result->residuals.end());
    EXPECT_EQ(worst - result->residuals.begin(), 3);
    EXPECT_GT(*worst, 0.1);
}

TEST(ErrorFromMarks, PointsOnTopOfEachOtherGiveNone)
{
    std::array<PaperPoint, print::kMarkCount> same;
    same.fill({50, 50});
    EXPECT_FALSE(fitPrinterError(std::vector<PaperPoint>(same.begin(), same.end()), same));
}

// By hand: a = left edge to the top left mark, b = top edge to it, c = top
// edge to the top right mark. A sheet shifted 2 mm right and 1 mm down and
// turned 0.5° clockwise shows a = 12 + 2 + ... worked out from the marks at
// (12, 120) and (198, 12) mm.
TEST(ErrorByHand, OffsetAndTurnFromThreeLengths)
{
    const double t = 0.5 * 3.14159265358979323846 / 180;
    const double a = 2 + 12 * std::cos(t) - 120 * std::sin(t);
    const double b = 1 + 12 * std::sin(t) + 120 * std::cos(t);
    const double c = 1 + 198 * std::sin(t) + 12 * std::cos(t);
    const auto result = calibrateByHand(a, b, c, {});
    ASSERT_TRUE(result);
    expectError(result->error, {2, 1, 1, 1, 0.5}, 1e-9);

    EXPECT_FALSE(calibrateByHand(0, 12, 12, {}));
    EXPECT_FALSE(calibrateByHand(12, 120, 40, {})); // a turn of 8.3°
}

} // namespace
