// The mark finder on synthetic scans: the calibration sheet drawn into a
// 300 dpi picture of the paper by the window's own device, its printed
// content then moved, turned and scaled on the paper as a printer would,
// blurred and given noise as a scanner would. The error found must match
// the one applied, and a sheet printed with the kept correction must put
// its marks back in place.
#include "markfinder.h"
#include "printerfit.h"
#include "qtprintdevice.h"
#include "scanfile.h"
#include "sheetpicture.h"
#include "syntheticscan.h"

#include <QDir>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QTemporaryDir>
#include <cmath>
#include <gtest/gtest.h>
#include <random>

using namespace calibration;
using syntheticscan::misprinted;
using syntheticscan::scanned;

namespace {

using sheetpicture::blankPaper;
using sheetpicture::kDpi;
constexpr double kPerMm = kDpi / 25.4;

// The SEPA calibration sheet as printed with `correction`, on the paper.
QImage sheetPicture(const PageCorrection &correction)
{
    QString error;
    const QImage page = sheetpicture::sepaSheet(QStringLiteral(TALONIX_FTY), correction, &error);
    EXPECT_FALSE(page.isNull()) << error.toStdString();
    return page;
}

GreyImage viewOf(const QImage &grey)
{
    return {grey.constBits(), grey.width(), grey.height(), grey.bytesPerLine()};
}

std::array<PaperPoint, print::kMarkCount> foundMarks(const QImage &scan)
{
    const MarkSearch search = findMarks(viewOf(scan), kDpi);
    EXPECT_TRUE(search.complete()) << search.problem.toStdString();
    std::array<PaperPoint, print::kMarkCount> out{};
    for (int i = 0; i < print::kMarkCount; ++i)
        out[std::size_t(i)] = search.marks[std::size_t(i)].value_or(PaperPoint{});
    return out;
}

struct ScanCase {
    const char *name;
    PrinterError error;
    int blurPasses;
    double noise;
};

class SyntheticScan : public testing::TestWithParam<ScanCase> {};

TEST_P(SyntheticScan, ErrorFoundAndUndone)
{
    const ScanCase &c = GetParam();
    const QImage scan = scanned(misprinted(sheetPicture({}), c.error), c.blurPasses, c.noise, 30);
    const auto result = calibrate(foundMarks(scan), {});
    ASSERT_TRUE(result);

    // At every mark the error found puts it within 0.05 mm of where the
    // applied error put it; the turn within 0.01°.
    for (int i = 0; i < print::kMarkCount; ++i) {
        const PaperPoint want = print::apply(c.error, print::kMarkCentres[i]);
        const PaperPoint got = print::apply(result->error, print::kMarkCentres[i]);
        EXPECT_LT(std::hypot(got.x - want.x, got.y - want.y), 0.05) << print::kMarkCentres[i].x << ","
                                                                      << print::kMarkCentres[i].y;
    }
    EXPECT_NEAR(result->error.rotation, c.error.rotation, 0.01);

    // Printed again with the kept correction, by the same printer: the
    // marks land within 0.1 mm of their places on the sheet.
    const QImage again = scanned(misprinted(sheetPicture(result->correction), c.error), c.blurPasses, c.noise, 31);
    const auto after = foundMarks(again);
    for (int i = 0; i < print::kMarkCount; ++i)
        EXPECT_LT(std::hypot(after[std::size_t(i)].x - print::kMarkCentres[i].x,
                             after[std::size_t(i)].y - print::kMarkCentres[i].y),
                  0.1);

    // Every field's text of a form printed with the correction starts
    // within 0.1 mm of its place on the template: where the page without
    // the printer's error would have it.
    QImage page = blankPaper();
    const print::DeviceCaps caps = print::QtPrintDevice(page, QFont(), QImage()).capabilities();
    const print::PageTransform t = print::pageTransform(result->correction, caps);
    for (const PaperPoint placed : {PaperPoint{20.5, 24.1}, PaperPoint{150, 90}, PaperPoint{8, 200}}) {
        double x = 0, y = 0;
        t.map(placed.x * kPerMm, placed.y * kPerMm, x, y);
        const PaperPoint onPaper = print::apply(c.error, {x / kPerMm, y / kPerMm});
        EXPECT_LT(std::hypot(onPaper.x - placed.x, onPaper.y - placed.y), 0.1);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Printers, SyntheticScan,
    testing::Values(ScanCase{"clean", {0, 0, 1, 1, 0}, 0, 0},
                    ScanCase{"issueExample", {2.30, -1.70, 1.005, 1.005, 0.40}, 2, 6},
                    ScanCase{"largestErrors", {-5, 5, 0.99, 1.01, -1}, 3, 10},
                    ScanCase{"blurredAndNoisy", {4.2, 3.1, 1.008, 0.993, 0.85}, 4, 14}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(MarksNotFound, SayWhichWereFound)
{
    QImage top = sheetPicture({});
    top = top.copy(0, 0, top.width(), top.height() / 2);
    const MarkSearch half = findMarks(viewOf(top), kDpi);
    EXPECT_FALSE(half.complete());
    EXPECT_EQ(half.problem,
              QStringLiteral("Im Scan wurden nicht alle vier Marken des Testdrucks gefunden (gefunden: oben links, "
                             "oben rechts; nicht gefunden: unten links, unten rechts). Bitte das ganze Blatt bündig "
                             "in die linke obere Ecke des Scanners legen und mit mindestens 150 dpi scannen."));

    QImage blank = blankPaper().convertToFormat(QImage::Format_Grayscale8);
    const MarkSearch none = findMarks(viewOf(blank), kDpi);
    EXPECT_TRUE(none.problem.contains(QStringLiteral("gefunden: keine;"))) << none.problem.toStdString();

    const MarkSearch coarse = findMarks(viewOf(blank), 100);
    EXPECT_EQ(coarse.problem,
              QStringLiteral("Der Scan hat 100 dpi; für die Marken des Testdrucks braucht er mindestens 150 dpi."));
}

TEST(ScanFiles, ResolutionFromTheFileOrGiven)
{
    QTemporaryDir dir;
    QImage grey = blankPaper().convertToFormat(QImage::Format_Grayscale8);
    const QString withDpi = dir.filePath(QStringLiteral("scan.png"));
    ASSERT_TRUE(grey.save(withDpi));
    const ScanFile read = readScan(withDpi, 0);
    EXPECT_TRUE(read.error.isEmpty()) << read.error.toStdString();
    EXPECT_EQ(read.dotsPerInch, 300);
    EXPECT_EQ(readScan(withDpi, 600).dotsPerInch, 600);

    grey.setDotsPerMeterX(int(std::lround(96 / 0.0254)));
    grey.setDotsPerMeterY(int(std::lround(96 / 0.0254)));
    const QString low = dir.filePath(QStringLiteral("low.png"));
    ASSERT_TRUE(grey.save(low));
    EXPECT_EQ(readScan(low, 0).error, QStringLiteral("Das Bild „%1“ hat nur 96 dpi; der Testdruck braucht einen "
                                                     "Scan mit mindestens 150 dpi.")
                                          .arg(low));
    EXPECT_TRUE(readScan(low, 300).error.isEmpty());

    const QString tiff = dir.filePath(QStringLiteral("scan.tif"));
    ASSERT_TRUE(blankPaper().save(tiff)) << "TIFF needs qt6-image-formats-plugins";
    EXPECT_EQ(readScan(tiff, 0).dotsPerInch, 300);

    EXPECT_TRUE(readScan(dir.filePath(QStringLiteral("fehlt.png")), 0).error.startsWith(QStringLiteral("Das Bild „")));
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
