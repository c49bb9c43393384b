// A SEPA form printed with the correction that undoes a printer's error,
// rendered and measured: the page drawn by the window's own device into a
// 300 dpi picture, then put on the paper as that printer would
// (syntheticscan.h). Every field's text must lie within 0.1 mm of where a
// faultless printer puts it without any correction: its place on the
// template. The text's place is the centre of its ink.
#include "calibrationsheet.h"
#include "pagecorrection.h"
#include "printjob.h"
#include "qtprintdevice.h"
#include "sheetpicture.h"
#include "syntheticscan.h"

#include <QDate>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <cmath>
#include <gtest/gtest.h>
#include <optional>

namespace {

using sheetpicture::kDpi;
constexpr double kPerMm = kDpi / 25.4;

// The SEPA form with the calibration sheet's sample values, printed with
// `correction`, on the paper; the engine's layout in `layout`.
QImage printedForm(const print::PageCorrection &correction, print::PageLayout *layout)
{
    static const print::PrintTexts texts = print::calibrationSamples(
        print::PrintJobKind::Sepa, print::FieldsToPrint{}, print::SepaJobOptions{}, QDate(2027, 1, 3),
        QStringLiteral("dd.MM.yyyy"), u',');
    QImage page = sheetpicture::blankPaper();
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPointSize(11);
    const QImage noBackground;
    print::QtPrintDevice device(page, font, noBackground);
    print::PrintSettings settings;
    settings.correction = correction;
    print::TFieldOffsets offsets{};
    const auto error = print::runPrintJob(device, print::PrintJobKind::Sepa, QStringLiteral(TALONIX_FTY), texts,
                                          offsets, settings, layout);
    EXPECT_FALSE(error) << (error ? error->message.toStdString() : std::string());
    return page.convertToFormat(QImage::Format_Grayscale8);
}

struct Box {
    int left = 0, top = 0, right = 0, bottom = 0; // pixels, right and bottom exclusive
};

// The window around one text of the faultless page: from its start point,
// one font height down, rightwards while ink follows within 2 mm; 1 mm of
// room on every side.
Box textWindow(const QImage &page, const print::TextOp &op, int fontHeight)
{
    const int room = int(std::lround(kPerMm));
    Box b{op.x - room, op.y - room, op.x, op.y + fontHeight + room};
    const int gap = int(std::lround(2 * kPerMm));
    const auto inkIn = [&](int x) {
        for (int y = std::max(0, op.y); y < std::min(page.height(), op.y + fontHeight); ++y)
            if (page.constScanLine(y)[x] < 128)
                return true;
        return false;
    };
    for (int x = op.x, blank = 0; x < page.width() && blank < gap; ++x) {
        if (inkIn(x)) {
            b.right = x + 1;
            blank = 0;
        } else {
            ++blank;
        }
    }
    b.right += room;
    b.left = std::max(0, b.left);
    b.top = std::max(0, b.top);
    b.right = std::min(page.width(), b.right);
    b.bottom = std::min(page.height(), b.bottom);
    return b;
}

// The ink's centre in `box`, millimetres; nothing without ink.
std::optional<print::PaperPoint> inkCentre(const QImage &page, const Box &box)
{
    double sum = 0, sx = 0, sy = 0;
    for (int y = box.top; y < box.bottom; ++y) {
        const uchar *row = page.constScanLine(y);
        for (int x = box.left; x < box.right; ++x) {
            const double ink = 255 - row[x];
            sum += ink;
            sx += ink * (x + 0.5);
            sy += ink * (y + 0.5);
        }
    }
    if (sum < 255 * 4)
        return std::nullopt;
    return print::PaperPoint{sx / sum / kPerMm, sy / sum / kPerMm};
}

struct PrinterCase {
    const char *name;
    print::PrinterError error;
};
class CorrectedPrint : public testing::TestWithParam<PrinterCase> {};

TEST_P(CorrectedPrint, EveryFieldLandsWithinATenthOfAMillimetre)
{
    const print::PrinterError &error = GetParam().error;
    print::PageLayout layout;
    const QImage faultless = printedForm({}, &layout);
    ASSERT_GE(layout.texts.size(), 10u);
    const QImage corrected = syntheticscan::misprinted(printedForm(print::undoing(error), nullptr), error, kDpi);
    const QImage uncorrected = syntheticscan::misprinted(faultless, error, kDpi);

    double worstUncorrected = 0;
    for (const print::TextOp &op : layout.texts) {
        // the font's height is given as the negated em in pixels
        const Box box = textWindow(faultless, op, std::abs(layout.fontHeight));
        const auto want = inkCentre(faultless, box);
        const auto got = inkCentre(corrected, box);
        ASSERT_TRUE(want && got) << "slot " << op.slot;
        EXPECT_LT(std::hypot(got->x - want->x, got->y - want->y), 0.1)
            << "slot " << op.slot << " " << op.text.toString().toStdString() << ": " << got->x - want->x << ", "
            << got->y - want->y << " mm";
        if (const auto off = inkCentre(uncorrected, box))
            worstUncorrected = std::max(worstUncorrected, std::hypot(off->x - want->x, off->y - want->y));
        else
            worstUncorrected = INFINITY; // moved out of its window altogether
    }
    // The measurement sees the printer's error where nothing undoes it.
    EXPECT_GT(worstUncorrected, 1.0);
}

// dx, dy in mm; sx, sy; rot in degrees clockwise
INSTANTIATE_TEST_SUITE_P(Printers, CorrectedPrint,
                         testing::Values(PrinterCase{"issueExample", {2.30, -1.70, 1.005, 1.005, 0.40}},
                                         PrinterCase{"largestErrors", {-5, 5, 0.99, 1.01, -1}}),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
