// The printer's page correction: its meaning on the paper, that it undoes
// the error it was made from, its device transform, that every printed page
// goes through it, and how it is kept by queue name.
#include "pagecorrection.h"
#include "printercorrections.h"
#include "printtestsupport.h"
#include "settingsfile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cmath>
#include <gtest/gtest.h>

using namespace print;

namespace {

// Checks a printer's page correction as geometry in millimetres, as a transform of device pixels
// and as text in a settings file. A known printer error is turned into its correction, and the two
// applied in turn must bring points back to where they started. Expected pixels are worked out
// from the resolution, and a recording device shows which transform a printed page receives. The
// stored values go through write and read in a temporary folder. Angles are in degrees, so this
// constant converts them for std::sin and std::cos.
constexpr double kPi = 3.14159265358979323846;

struct ErrorCase {
    const char *name;
    // In order: offset X and Y in mm, scale X and Y, turn in degrees. A printer without error is
    // {0, 0, 1, 1, 0}, with scales of 1 and not 0.
    PrinterError error;
};

class PrinterErrorUndone : public testing::TestWithParam<ErrorCase> {};

TEST_P(PrinterErrorUndone, CorrectionThenPrinterPutsEveryPointInPlace)
{
    const PrinterError &e = GetParam().error;
    // For offsetOnly, an error of 2.3 right and 1.7 up becomes a correction of 2.3 left and 1.7
    // down.
    const PageCorrection k = undoing(e);
    // The four corners of an A4 sheet, where scale and turn errors grow largest, and one point
    // inside it.
    for (const PaperPoint p : {PaperPoint{0, 0}, PaperPoint{210, 0}, PaperPoint{0, 297}, PaperPoint{210, 297},
                               PaperPoint{74.5, 120.25}}) {
        // The correction is the inner call because it changes the page before the printer adds its
        // own error.
        const PaperPoint printed = apply(e, apply(k, p));
        EXPECT_NEAR(printed.x, p.x, 1e-9);
        EXPECT_NEAR(printed.y, p.y, 1e-9);
    }
    // The way back must yield the same five numbers, not merely a mapping that happens to move
    // these points alike.
    const PrinterError back = undoneBy(k);
    EXPECT_NEAR(back.offsetX, e.offsetX, 1e-12);
    EXPECT_NEAR(back.offsetY, e.offsetY, 1e-12);
    EXPECT_NEAR(back.scaleX, e.scaleX, 1e-12);
    EXPECT_NEAR(back.scaleY, e.scaleY, 1e-12);
    EXPECT_NEAR(back.rotation, e.rotation, 1e-12);
}

// In unevenScaleTurned, scaling by 1.01 across and 0.99 down does not commute with a turn, so that
// case exposes scale and turn undone in the wrong order. Equal scales, as in issueExample, would
// hide it.
INSTANTIATE_TEST_SUITE_P(
    Errors, PrinterErrorUndone,
    testing::Values(ErrorCase{"offsetOnly", {2.3, -1.7, 1, 1, 0}}, ErrorCase{"turnOnly", {0, 0, 1, 1, 0.4}},
                    ErrorCase{"scaleOnly", {0, 0, 1.005, 0.992, 0}},
                    ErrorCase{"issueExample", {2.3, -1.7, 1.005, 1.005, 0.4}},
                    ErrorCase{"unevenScaleTurned", {-5, 5, 1.01, 0.99, -1}}),
    [](const auto &info) { return std::string(info.param.name); });

// The error's numbers as talonix-cli reports them: dx, dy where the paper's
// top left corner lands; the scale; the turn clockwise on the page.
TEST(PrinterErrorModel, NumbersMeanWhatTheReportSays)
{
    const PrinterError e{2.30, -1.70, 1.0050, 1.0050, 0.40};
    const PaperPoint corner = apply(e, {0, 0});
    EXPECT_DOUBLE_EQ(corner.x, 2.30);
    EXPECT_DOUBLE_EQ(corner.y, -1.70);
    // 100 mm along the top edge: 100.5 mm long, turned down by 0.4°.
    const PaperPoint right = apply(e, {100, 0});
    EXPECT_NEAR(right.x - corner.x, 100.5 * std::cos(0.4 * kPi / 180), 1e-12);
    // The corner is subtracted to remove the offset. What remains is 100.5 · sin 0.4°, about 0.70
    // mm; Y grows downwards, so a positive value means down.
    EXPECT_NEAR(right.y - corner.y, 100.5 * std::sin(0.4 * kPi / 180), 1e-12);
    EXPECT_GT(right.y, corner.y); // clockwise: the right end goes down
}

TEST(PageTransformOnDevice, MovesPixelsAboutThePapersCorner)
{
    // The last two values are the unprintable strips in pixels: pixel (0, 0) lies 100 pixels right
    // of and 120 below the paper's corner. The transform needs them because it scales and turns
    // about that corner.
    const DeviceCaps caps{203, 4800, 600, 290, 6852, 600, 100, 120};
    EXPECT_TRUE(pageTransform(PageCorrection{}, caps).isIdentity());

    // 1 mm right and 2 mm down: 600 / 25.4 pixels a millimetre.
    const PageTransform shift = pageTransform(PageCorrection{1, 2, 1, 1, 0}, caps);
    double x = 0, y = 0;
    shift.map(500, 700, x, y);
    // One millimetre is about 23.62 pixels, so (500, 700) lands near (523.62, 747.24). A mere
    // shift does not depend on the strips.
    EXPECT_NEAR(x, 500 + 600 / 25.4, 1e-9);
    EXPECT_NEAR(y, 700 + 2 * 600 / 25.4, 1e-9);

    // A turn of 1° keeps the paper's corner, which lies at minus the
    // unprintable strips, and takes a point 100 mm right of it down by
    // 100 · sin 1° mm.
    const PageTransform turn = pageTransform(PageCorrection{0, 0, 1, 1, 1}, caps);
    turn.map(-100, -120, x, y);
    EXPECT_NEAR(x, -100, 1e-9);
    EXPECT_NEAR(y, -120, 1e-9);
    const double perMm = 600 / 25.4;
    // 100 mm are about 2362.2 pixels; the turn takes the point about 1.75 mm, or 41.2 pixels,
    // down.
    turn.map(-100 + 100 * perMm, -120, x, y);
    EXPECT_NEAR(x, -100 + 100 * std::cos(kPi / 180) * perMm, 1e-9);
    EXPECT_NEAR(y, -120 + 100 * std::sin(kPi / 180) * perMm, 1e-9);

    // A scale of 1.01 horizontally on a printer of 300 × 600 dpi: a point
    // 200 mm right of the corner lands 2 mm further right.
    const DeviceCaps uneven{203, 2400, 300, 290, 6852, 600, 0, 0};
    const PageTransform wide = pageTransform(PageCorrection{0, 0, 1.01, 1, 0}, uneven);
    // Without strips pixel 0 is the paper's corner. 200 mm are about 2362.2 pixels at 300 dpi and
    // 202 mm about 2385.8; using the vertical 600 dpi here would double the distance.
    wide.map(200 * 300 / 25.4, 50, x, y);
    EXPECT_NEAR(x, 202 * 300 / 25.4, 1e-9);
    EXPECT_NEAR(y, 50, 1e-9);
}

class PrintedPage : public printtest::TemplateFolderTest {};

TEST_F(PrintedPage, GoesThroughThePrintersCorrection)
{
    TFormTemplate tmpl;
    ASSERT_TRUE(OpenFTY(write(printtest::templateBytes({{1000, 2000, 5000, 2500}})), tmpl));
    PrintTexts texts;
    texts[0] = QStringLiteral("Erika Mustermann");

    printtest::RecordingDevice device(printtest::pdf600());
    PrintSettings settings;
    settings.correction = PageCorrection{1, 0, 1, 1, 0};
    // The result holds an error when printing fails, so false means success.
    ASSERT_FALSE(PrintForm(device, tmpl, texts, TFieldOffsets{}, settings, false));
    // One transform for the one page printed; a second entry would mean that it was set twice.
    ASSERT_EQ(device.transforms.size(), 1u);
    EXPECT_NEAR(device.transforms[0].dx, 600 / 25.4, 1e-9);
    EXPECT_NEAR(device.transforms[0].dy, 0, 1e-9);

    printtest::RecordingDevice plain(printtest::pdf600());
    ASSERT_FALSE(PrintForm(plain, tmpl, texts, TFieldOffsets{}, PrintSettings{}, false));
    // Default settings still hand the device a transform, the identity, instead of skipping the
    // step.
    ASSERT_EQ(plain.transforms.size(), 1u);
    EXPECT_TRUE(plain.transforms[0].isIdentity());
    ReleaseTemplate(tmpl);
}

// ---- Kept by queue name ----

class KeptCorrections : public testing::Test {
protected:
    // The subfolder is not created here, so the first write has to make it.
    QString file() const { return m_dir.filePath(QStringLiteral("talonix/talonix.conf")); }
    // GoogleTest builds a new fixture for each test, so the tests start with an empty folder and
    // cannot see one another's values.
    QTemporaryDir m_dir;
};

TEST_F(KeptCorrections, StayWithTheirQueueByName)
{
    const PageCorrection office{-2.3, 1.7, 0.995, 0.995, -0.4};
    const PageCorrection cellar{0.5, 0, 1, 1.002, 0.05};
    ASSERT_FALSE(writePrinterCorrection(file(), QStringLiteral("Buero"), office));
    ASSERT_FALSE(writePrinterCorrection(file(), QStringLiteral("Keller"), cellar));
    // PDF output has no queue but keeps its correction in the same way, under its own fixed name.
    ASSERT_FALSE(writePrinterCorrection(file(), QString::fromUtf16(kPdfOutput), PageCorrection{1, 1, 1, 1, 0}));

    EXPECT_EQ(readPrinterCorrection(file(), QStringLiteral("Buero")), office);
    EXPECT_EQ(readPrinterCorrection(file(), QStringLiteral("Keller")), cellar);
    EXPECT_EQ(readPrinterCorrection(file(), QString::fromUtf16(kPdfOutput)), (PageCorrection{1, 1, 1, 1, 0}));
    // An unknown queue gives an empty result, not a neutral correction, so callers can tell "none
    // kept" from "kept as no change".
    EXPECT_FALSE(readPrinterCorrection(file(), QStringLiteral("Neu")));

    // Reset: the value goes, the others stay.
    ASSERT_FALSE(writePrinterCorrection(file(), QStringLiteral("Buero"), std::nullopt));
    EXPECT_FALSE(readPrinterCorrection(file(), QStringLiteral("Buero")));
    EXPECT_EQ(readPrinterCorrection(file(), QStringLiteral("Keller")), cellar);
}

TEST_F(KeptCorrections, NamesThatTheFileSpellsOtherwiseComeBack)
{
    const PageCorrection k{0.1, 0.2, 1, 1, 0.01};
    // Names that clash with the file's syntax: "=" separates key and value, brackets mark a
    // section, "%2F" already looks like an escape, and outer blanks are easily trimmed.
    for (const QString &name : {QStringLiteral("HP=LaserJet"), QStringLiteral("Büro [2]"), QStringLiteral("a%2Fb"),
                                QStringLiteral(" blank ")}) {
        ASSERT_FALSE(writePrinterCorrection(file(), name, k)) << name.toStdString();
        EXPECT_EQ(readPrinterCorrection(file(), name), k) << name.toStdString();
    }
    // Had the first name been cut at its "=", a value would turn up under "HP".
    EXPECT_FALSE(readPrinterCorrection(file(), QStringLiteral("HP")));
}

TEST_F(KeptCorrections, OtherSectionsStayAndDamagedValuesAreNone)
{
    ASSERT_FALSE(settings::writeSection(file(), QStringLiteral("TMainForm"),
                                        {{QStringLiteral("GrenzeCheck_Checked"), QStringLiteral("True")}}));
    ASSERT_FALSE(writePrinterCorrection(file(), QStringLiteral("Buero"), PageCorrection{1, 2, 1, 1, 0}));
    EXPECT_EQ(settings::readSection(file(), QStringLiteral("TMainForm")).text(QStringLiteral("GrenzeCheck_Checked")),
              QStringLiteral("True"));

    QFile f(file());
    ASSERT_TRUE(f.open(QIODevice::Append));
    // The header is appended by hand before the values are written under the same section name;
    // the entry "good" must still be found afterwards.
    f.write("\n[Druckerkorrektur]\n");
    f.close();
    // A value is five numbers separated by semicolons, in the order offsets, scales, turn, with a
    // decimal point. "few" has three numbers, "comma" uses a decimal comma, and the scale of 0 in
    // "noScale" would flatten the page to a line.
    ASSERT_FALSE(settings::writeSection(file(), QStringLiteral("Druckerkorrektur"),
                                        {{QStringLiteral("few"), QStringLiteral("1;2;1")},
                                         {QStringLiteral("comma"), QStringLiteral("1,5;0;1;1;0")},
                                         {QStringLiteral("noScale"), QStringLiteral("0;0;0;1;0")},
                                         {QStringLiteral("good"), QStringLiteral("1.5;-0.25;1.001;0.999;0.12")}}));
    // Damaged entries read like missing ones, so a half-understood value does not reach the page.
    EXPECT_FALSE(readPrinterCorrection(file(), QStringLiteral("few")));
    EXPECT_FALSE(readPrinterCorrection(file(), QStringLiteral("comma")));
    EXPECT_FALSE(readPrinterCorrection(file(), QStringLiteral("noScale")));
    EXPECT_EQ(readPrinterCorrection(file(), QStringLiteral("good")), (PageCorrection{1.5, -0.25, 1.001, 0.999, 0.12}));
}

} // namespace
