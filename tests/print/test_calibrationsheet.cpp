// The calibration sheet on a recording device: its grid against positions
// worked out by hand from the placement formula, its sample texts against
// the print job's own page for the same inputs, its field outlines and
// captions, its order of drawing and its failures.
#include "calibrationsheet.h"
#include "printtestsupport.h"

#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>

using namespace print;
using printtest::FieldBytes;

namespace {

// Everything the sheet draws, in order.
struct SheetCall {
    enum Kind { Begin, Text, Line, Frame, Note, End };
    Kind kind = Begin;
    QString text;
    int x = 0, y = 0, x2 = 0, y2 = 0;
    int height = 0;
    SheetDevice::Line line = SheetDevice::Line::Fine;
    DeviceRect rect;
};

SheetCall call(SheetCall::Kind kind, const QString &text = {}, int x = 0, int y = 0)
{
    SheetCall c;
    c.kind = kind;
    c.text = text;
    c.x = x;
    c.y = y;
    return c;
}

class RecordingSheet : public SheetDevice {
public:
    explicit RecordingSheet(DeviceCaps caps) : m_caps(caps) {}

    DeviceCaps capabilities() const override { return m_caps; }
    bool beginDocument(const QString &title) override
    {
        calls.push_back(call(SheetCall::Begin, title));
        return !failBegin;
    }
    void setPageTransform(const PageTransform &t) override { transforms.push_back(t); }
    void drawMark(double x, double y, double perMmX, double perMmY) override
    {
        marks.push_back({x, y, perMmX, perMmY});
    }
    void drawBackground(const DeviceRect &) override { ++backgrounds; }
    void drawText(int x, int y, int fontHeight, QStringView text) override
    {
        SheetCall c = call(SheetCall::Text, text.toString(), x, y);
        c.height = fontHeight;
        calls.push_back(c);
    }
    void drawLine(int x1, int y1, int x2, int y2, Line kind) override
    {
        SheetCall c = call(SheetCall::Line, {}, x1, y1);
        c.x2 = x2;
        c.y2 = y2;
        c.line = kind;
        calls.push_back(c);
    }
    void drawFrame(const DeviceRect &rect) override
    {
        SheetCall c = call(SheetCall::Frame);
        c.rect = rect;
        calls.push_back(c);
    }
    void drawNote(int x, int y, int pixelHeight, QStringView text) override
    {
        SheetCall c = call(SheetCall::Note, text.toString(), x, y);
        c.height = pixelHeight;
        calls.push_back(c);
    }
    // Every character half as wide as the note is high.
    int noteWidth(int pixelHeight, QStringView text) const override
    {
        return int(text.size()) * pixelHeight / 2;
    }
    bool endDocument() override
    {
        calls.push_back(call(SheetCall::End));
        return true;
    }
    QString errorString() const override { return QStringLiteral("Drucker nicht bereit"); }

    std::vector<SheetCall> of(SheetCall::Kind kind) const
    {
        std::vector<SheetCall> out;
        for (const SheetCall &c : calls)
            if (c.kind == kind)
                out.push_back(c);
        return out;
    }
    // Vertical grid lines (x1 == x2) or horizontal ones, as positions.
    std::vector<int> gridLines(bool vertical, SheetDevice::Line kind) const
    {
        std::vector<int> out;
        for (const SheetCall &c : of(SheetCall::Line))
            if (c.line == kind && (c.x == c.x2) == vertical)
                out.push_back(vertical ? c.x : c.y);
        return out;
    }
    std::vector<int> allGridLines(bool vertical) const
    {
        std::vector<int> out;
        for (const SheetCall &c : of(SheetCall::Line))
            if ((c.x == c.x2) == vertical)
                out.push_back(vertical ? c.x : c.y);
        return out;
    }

    std::vector<SheetCall> calls;
    int backgrounds = 0;
    bool failBegin = false;
    std::vector<PageTransform> transforms;
    struct Mark {
        double x, y, perMmX, perMmY;
    };
    std::vector<Mark> marks;

private:
    DeviceCaps m_caps;
};

// Offsets with every pair distinct.
TFieldOffsets distinctOffsets()
{
    TFieldOffsets t;
    for (int i = 0; i < 16; ++i) {
        t.x[std::size_t(i)] = 2 - i % 5;
        t.y[std::size_t(i)] = i % 3 - 1;
    }
    return t;
}

class Sheet : public printtest::TemplateFolderTest {
protected:
    // A 148 × 105 mm page of 14800 × 10500 units with `count` fields, field
    // i at (500 i, 400 i), 2000 × 423 units large.
    QString pageWith(int count)
    {
        std::vector<FieldBytes> fields;
        for (int i = 1; i <= count; ++i) {
            FieldBytes f;
            f.left = 500 * i;
            f.top = 400 * i;
            f.right = f.left + 2000;
            f.bottom = f.top + 423;
            fields.push_back(f);
        }
        return write(printtest::templateBytes(fields));
    }
};

CalibrationSheet sheetOf(PrintJobKind kind, const PrintSettings &settings = {})
{
    CalibrationSheet s;
    s.kind = kind;
    s.formName = QStringLiteral("Formular");
    s.samples = calibrationSamples(kind, FieldsToPrint{}, SepaJobOptions{}, QDate(2026, 12, 24),
                                   QStringLiteral("dd.MM.yyyy"), u',');
    s.offsets = distinctOffsets();
    s.settings = settings;
    return s;
}

} // namespace

// Grid lines every 5 mm of the template from the form's corner, over the
// printable area, at a device of 600 dpi. Positions worked out by hand:
// Wpx = Trunc(148 / 25.4 × 600) = 3496, Hpx = Trunc(105 / 25.4 × 600) = 2480,
// a line at m mm lies at Trunc(margin + m × Wpx / 148 − offX).
struct GridCase {
    const char *name;
    DeviceCaps caps;
    double leftMargin, topMargin;
    std::vector<int> firstVertical;   // the first four vertical lines
    std::vector<int> firstHorizontal; // the first four horizontal lines
    int lastVertical, lastHorizontal;
    std::size_t verticalCount, horizontalCount;
    std::vector<int> firstMajorVertical; // the first three lines of 10 mm
};
class Grid : public Sheet, public testing::WithParamInterface<GridCase> {};

TEST_P(Grid, LinesEveryFiveMillimetres)
{
    const GridCase &c = GetParam();
    PrintSettings s;
    s.leftMargin = c.leftMargin;
    s.topMargin = c.topMargin;
    RecordingSheet device(c.caps);
    ASSERT_FALSE(printCalibrationSheet(device, pageWith(3), sheetOf(PrintJobKind::Debit, s)));

    const std::vector<int> vertical = device.allGridLines(true);
    const std::vector<int> horizontal = device.allGridLines(false);
    ASSERT_EQ(vertical.size(), c.verticalCount);
    ASSERT_EQ(horizontal.size(), c.horizontalCount);
    EXPECT_EQ(std::vector<int>(vertical.begin(), vertical.begin() + 4), c.firstVertical);
    EXPECT_EQ(std::vector<int>(horizontal.begin(), horizontal.begin() + 4), c.firstHorizontal);
    EXPECT_EQ(vertical.back(), c.lastVertical);
    EXPECT_EQ(horizontal.back(), c.lastHorizontal);
    const std::vector<int> major = device.gridLines(true, SheetDevice::Line::Major);
    EXPECT_EQ(std::vector<int>(major.begin(), major.begin() + 3), c.firstMajorVertical);
    // Lines run across the whole printable area.
    for (const SheetCall &l : device.of(SheetCall::Line)) {
        if (l.x == l.x2) {
            EXPECT_EQ(l.y, 0);
            EXPECT_EQ(l.y2, c.caps.vertRes - 1);
        } else {
            EXPECT_EQ(l.x, 0);
            EXPECT_EQ(l.x2, c.caps.horzRes - 1);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    CalibrationSheet, Grid,
    testing::Values(
        // 23.6216 pixels per mm across, 23.6190 down; 10 × 600 × 600 pixels:
        // lines 0 to 250 mm (51) both ways; 250 mm at 5905.4 and 5904.8.
        GridCase{"exact600", printtest::exact(600, 600), 0, 0, {0, 118, 236, 354}, {0, 118, 236, 354},
                 5905, 5904, 51, 51, {0, 236, 472}},
        // LeftMarginED 10 mm adds 236.2209 pixels: the line of −10 mm lies at
        // Trunc(236.2209 − 236.2162) = 0, that of 0 mm at 236, the last of
        // 240 mm at 5905 (51 lines). TopMarginED −5 mm takes 118.1105
        // pixels: the line of 0 mm lies at −118, that of 5 mm at
        // Trunc(−0.0152) = 0, the last of 255 mm at 5904 (51 lines).
        GridCase{"margins", printtest::exact(600, 600), 10, -5, {0, 118, 236, 354}, {0, 118, 236, 354},
                 5905, 5904, 51, 51, {0, 236, 472}},
        // Qt's PDF printer at 600 dpi: Wpx = Trunc(148 / 25.417362 × 600) = 3493,
        // offX = Trunc(83 × 25.417362 / 600) = 3; across 23.6014 pixels per mm,
        // 4792 pixels: lines at −3 + m × 23.6014 for m = 5 .. 200 (40; the
        // line of 0 mm lies at −3). Hpx = Trunc(105 / 25.397752 × 600) = 2480,
        // offY = 3; down: 0 mm at −3 too, lines 5 .. 290 mm (58).
        GridCase{"pdf600", printtest::pdf600(), 0, 0, {115, 233, 351, 469}, {115, 233, 351, 469},
                 4717, 6846, 40, 58, {233, 469, 705}}),
    [](const auto &info) { return std::string(info.param.name); });

// Every tenth millimetre is labelled along the top edge beside its line.
TEST_F(Sheet, GridLabelsEveryTenMillimetres)
{
    RecordingSheet device(printtest::exact(600, 600));
    ASSERT_FALSE(printCalibrationSheet(device, pageWith(3), sheetOf(PrintJobKind::Debit)));
    const std::vector<int> major = device.gridLines(true, SheetDevice::Line::Major);
    ASSERT_EQ(major.size(), 26u); // 0, 10, ..., 250
    std::vector<QString> labels;
    for (const SheetCall &n : device.of(SheetCall::Note)) {
        if (n.y < 20 && !n.text.contains(u' ')) { // the top edge, not a field's caption
            labels.push_back(n.text);
            EXPECT_GT(n.x, major[labels.size() - 1]); // right beside its line
            EXPECT_LT(n.x, major[labels.size() - 1] + 30);
        }
    }
    ASSERT_EQ(labels.size(), 26u);
    EXPECT_EQ(labels[0], u"0"_qs);
    EXPECT_EQ(labels[1], u"10"_qs);
    EXPECT_EQ(labels[25], u"250"_qs);
}

// The sheet's texts are the print job's page for the same slots, offsets
// and settings, text for text; each field's outline starts where its text
// starts; no background.
struct PlacementCase {
    const char *name;
    PrintJobKind kind;
    FormMode mode;
    bool continuousIban;
    bool letterSpacing;
};
class SamplePlacement : public Sheet, public testing::WithParamInterface<PlacementCase> {};

TEST_P(SamplePlacement, WhereTheJobPrintsEachSlot)
{
    const PlacementCase &c = GetParam();
    const QString path = write([] {
        QFile f(QStringLiteral(TALONIX_FTY));
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return f.readAll().toStdString();
    }());
    PrintSettings s;
    s.mode = c.mode;
    s.leftMargin = 3.5;
    s.topMargin = -2.25;
    s.form1Y = 4;
    s.form2Y = 110.5;
    s.letterSpacing = c.letterSpacing;
    s.picturePixelWidth = 100; // a scan is loaded: the sheet still draws none
    s.picturePixelHeight = 140;
    SepaJobOptions options;
    options.continuousIban = c.continuousIban;
    CalibrationSheet sheet = sheetOf(c.kind, s);
    sheet.samples = calibrationSamples(c.kind, FieldsToPrint{}, options, QDate(2026, 12, 24),
                                       QStringLiteral("dd.MM.yyyy"), u',');

    RecordingSheet device(printtest::pdf600());
    ASSERT_FALSE(printCalibrationSheet(device, path, sheet));

    printtest::RecordingDevice job(printtest::pdf600());
    TFieldOffsets jobOffsets = sheet.offsets;
    ASSERT_FALSE(runPrintJob(job, c.kind, path, sheet.samples, jobOffsets, s));

    const std::vector<SheetCall> texts = device.of(SheetCall::Text);
    const std::vector<printtest::Call> printed = job.texts();
    ASSERT_EQ(texts.size(), printed.size());
    ASSERT_FALSE(texts.empty());
    for (std::size_t i = 0; i < texts.size(); ++i) {
        SCOPED_TRACE(printed[i].text.toStdString());
        EXPECT_EQ(texts[i].text, printed[i].text);
        EXPECT_EQ(texts[i].x, printed[i].x);
        EXPECT_EQ(texts[i].y, printed[i].y);
        EXPECT_EQ(texts[i].height, printed[i].fontHeight);
    }
    EXPECT_EQ(device.backgrounds, 0);

    // A frame per field the form's editor has a row for, per copy, in slot
    // order; a slot's first text starts at its frame's corner.
    const int rows = c.kind == PrintJobKind::Sepa ? 16 : 13;
    const int copies = c.mode == FormMode::Receipt ? 2 : 1;
    const std::vector<SheetCall> frames = device.of(SheetCall::Frame);
    ASSERT_EQ(frames.size(), std::size_t(rows * copies));
    for (const QString &sample : sheet.samples) {
        if (sample.isEmpty())
            continue;
        const auto text = std::find_if(texts.begin(), texts.end(), [&](const SheetCall &t) {
            return sample.startsWith(t.text);
        });
        ASSERT_NE(text, texts.end());
        const bool framed = std::any_of(frames.begin(), frames.end(), [&](const SheetCall &f) {
            return f.rect.left == text->x && f.rect.top == text->y && f.rect.right > f.rect.left
                && f.rect.bottom > f.rect.top;
        });
        EXPECT_TRUE(framed) << sample.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(
    CalibrationSheet, SamplePlacement,
    testing::Values(PlacementCase{"domestic", PrintJobKind::Domestic, FormMode::HandFill, true, false},
                    PlacementCase{"debitReceipt", PrintJobKind::Debit, FormMode::Receipt, true, false},
                    PlacementCase{"sepaContinuous", PrintJobKind::Sepa, FormMode::HandFill, true, false},
                    PlacementCase{"sepaPartsSpacedReceipt", PrintJobKind::Sepa, FormMode::Receipt,
                                  false, true}),
    [](const auto &info) { return std::string(info.param.name); });

// Each outline is labelled above it with its slot and the caption of the
// form's field correction editor.
struct SheetCaptionCase {
    const char *name;
    PrintJobKind kind;
    int slot;
    const char16_t *label;
};
class Captions : public Sheet, public testing::WithParamInterface<SheetCaptionCase> {};

TEST_P(Captions, FromTheFieldCorrectionEditor)
{
    const SheetCaptionCase &c = GetParam();
    RecordingSheet device(printtest::pdf600());
    ASSERT_FALSE(printCalibrationSheet(device, pageWith(16), sheetOf(c.kind)));
    const std::vector<SheetCall> frames = device.of(SheetCall::Frame);
    ASSERT_GE(int(frames.size()), c.slot);
    const DeviceRect frame = frames[std::size_t(c.slot - 1)].rect;
    const auto notes = device.of(SheetCall::Note);
    const auto label = std::find_if(notes.begin(), notes.end(), [&](const SheetCall &n) {
        return n.text == QString::fromUtf16(c.label);
    });
    ASSERT_NE(label, notes.end());
    EXPECT_EQ(label->x, frame.left);
    EXPECT_LT(label->y, frame.top);
    EXPECT_GT(label->y + label->height * 2, frame.top); // close above it
}

INSTANTIATE_TEST_SUITE_P(
    CalibrationSheet, Captions,
    testing::Values(SheetCaptionCase{"domesticRecipient", PrintJobKind::Domestic, 1, u"1 Empfänger"},
                    SheetCaptionCase{"domesticBankCode", PrintJobKind::Domestic, 12, u"12 BLZ Austraggeber"},
                    SheetCaptionCase{"debitPayer", PrintJobKind::Debit, 1, u"1 Zahlungspflichtiger"},
                    SheetCaptionCase{"debitPayeeBankCode", PrintJobKind::Debit, 12, u"12 BLZ Empfängerr"},
                    SheetCaptionCase{"debitPayeeBank", PrintJobKind::Debit, 11, u"11 Kreditinstitut Empfänger"},
                    SheetCaptionCase{"sepaBank", PrintJobKind::Sepa, 3, u"3 Kreditinstitut"},
                    SheetCaptionCase{"sepaCheckDigits", PrintJobKind::Sepa, 15, u"15 Prüfziffer"},
                    SheetCaptionCase{"sepaOriginatorBic", PrintJobKind::Sepa, 16, u"16 BIC Auftraggeber"}),
    [](const auto &info) { return std::string(info.param.name); });

// One page: begun with the title "Testdruck", the grid under the texts,
// the outlines over them, the form's name and the instruction at the foot.
TEST_F(Sheet, DrawingOrderAndFoot)
{
    RecordingSheet device(printtest::pdf600());
    CalibrationSheet sheet = sheetOf(PrintJobKind::Sepa);
    sheet.formName = QStringLiteral("Sepa/Euro Überweisung, Formular Bank 2");
    ASSERT_FALSE(printCalibrationSheet(device, pageWith(16), sheet));

    ASSERT_GE(device.calls.size(), 3u);
    EXPECT_EQ(device.calls.front().kind, SheetCall::Begin);
    EXPECT_EQ(device.calls.front().text, u"Testdruck"_qs);
    EXPECT_EQ(device.calls.back().kind, SheetCall::End);
    std::size_t lastLine = 0, firstText = 0, lastText = 0, firstFrame = 0;
    for (std::size_t i = 0; i < device.calls.size(); ++i) {
        const auto kind = device.calls[i].kind;
        if (kind == SheetCall::Line)
            lastLine = i;
        if (kind == SheetCall::Text) {
            if (!firstText)
                firstText = i;
            lastText = i;
        }
        if (kind == SheetCall::Frame && !firstFrame)
            firstFrame = i;
    }
    EXPECT_LT(lastLine, firstText);
    EXPECT_LT(lastText, firstFrame);

    // The foot: the title, then the instructions wrapped to the printable
    // width between its 20 mm indents (4792 − 2 × 472 pixels), the last
    // line one line above the bottom.
    const auto notes = device.of(SheetCall::Note);
    const auto title = std::find_if(notes.begin(), notes.end(), [](const SheetCall &n) {
        return n.text == u"Testdruck: Sepa/Euro Überweisung, Formular Bank 2"_qs;
    });
    ASSERT_NE(title, notes.end());
    QStringList instruction;
    int y = title->y;
    for (auto it = title + 1; it != notes.end(); ++it) {
        instruction << it->text;
        EXPECT_EQ(it->x, title->x);
        EXPECT_GT(it->y, y);
        EXPECT_LE(int(it->text.size()) * it->height / 2, 4792 - 2 * 472);
        y = it->y;
    }
    EXPECT_GE(instruction.size(), 2);
    EXPECT_EQ(instruction.join(u' '), QString::fromUtf16(kCalibrationInstruction) + u' '
                                          + QString::fromUtf16(kCalibrationScanInstruction));
    // the one correction every SEPA form needs for the IBAN printed in parts
    EXPECT_TRUE(instruction.join(u' ').contains(u"X12 = +3 (Zeile 12)"_qs));
    EXPECT_EQ(notes.back().y, 6851 - 83); // one line of 2.5 × 1.4 mm
}

// With several forms a sheet, the outline of the form in each slot, moved
// down by the distance as a batch moves it, named at its right, and the
// layout in the foot. On the exact 600 dpi device the form is 3496 × 2480
// pixels (Trunc(148 / 25.4 × 600), Trunc(105 / 25.4 × 600)); 99 mm down
// are Trunc(99 × 600 / 25.39995) = 2338 pixels, 198 mm 4677, 140 mm 3307.
// The note stands 4 mm (94 pixels) below the slot's top, clear of the grid's
// labels; a slot that runs off the 6000 pixels of the page says so.
TEST_F(Sheet, SeveralFormsASheetShowEachSlot)
{
    const struct {
        const char *name;
        SheetLayout layout;
        std::vector<DeviceRect> forms;
        const char16_t *foot; // empty: no line of the layout
    } cases[] = {
        {"oneASheet", {1, 99, 1}, {}, u""},
        {"twoAt140mm", {2, 140, 1}, {{0, 0, 3496, 2480}, {0, 3307, 3496, 5787}},
         u"2 Formulare je Blatt, Abstand der Oberkanten 140 mm"},
        {"threeAt99mm", {3, 99, 1}, {{0, 0, 3496, 2480}, {0, 2338, 3496, 4818}, {0, 4677, 3496, 7157}},
         u"3 Formulare je Blatt, Abstand der Oberkanten 99 mm"},
        {"threeAt80mm", {3, 80, 1}, {{0, 0, 3496, 2480}, {0, 1889, 3496, 4369}, {0, 3779, 3496, 6259}},
         u"3 Formulare je Blatt, Abstand der Oberkanten 80 mm"},
        {"fractionalDistance", {2, 99.5, 2}, {{0, 0, 3496, 2480}, {0, 2350, 3496, 4830}},
         u"2 Formulare je Blatt, Abstand der Oberkanten 99,5 mm"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        RecordingSheet device(printtest::exact(600, 600));
        CalibrationSheet sheet = sheetOf(PrintJobKind::Debit);
        sheet.layout = c.layout;
        ASSERT_FALSE(printCalibrationSheet(device, pageWith(3), sheet));
        std::vector<DeviceRect> found;
        for (const SheetCall &f : device.of(SheetCall::Frame))
            if (f.rect.left == 0 && f.rect.right == 3496) // not a field's frame
                found.push_back(f.rect);
        EXPECT_EQ(found, c.forms);
        const auto notes = device.of(SheetCall::Note);
        for (std::size_t k = 0; k < c.forms.size(); ++k) {
            QString text = u"Platz %1 von %2"_qs.arg(k + 1).arg(c.forms.size());
            if (c.forms[k].bottom > 6000)
                text += u" – reicht über das Blatt hinaus"_qs;
            const auto note = std::find_if(notes.begin(), notes.end(), [&](const SheetCall &n) { return n.text == text; });
            ASSERT_NE(note, notes.end()) << text.toStdString();
            EXPECT_EQ(note->y, c.forms[k].top + 94);
            EXPECT_GT(note->x, c.forms[k].right);
        }
        const bool named = std::any_of(notes.begin(), notes.end(), [](const SheetCall &n) {
            return n.text.startsWith(u"Platz"_qs) || n.text.contains(u"Formulare je Blatt"_qs);
        });
        EXPECT_EQ(named, !c.forms.empty());
        if (*c.foot)
            EXPECT_TRUE(std::any_of(notes.begin(), notes.end(),
                                    [&](const SheetCall &n) { return n.text == QString::fromUtf16(c.foot); }));
    }
}

// The four marks, drawn last: three near the paper's corners, 12 mm from
// its left and top edges and 198 / 285 mm across and down, the left upper
// one 12 mm across and 120 mm down, below the form; the foot's first line
// names the printer.
TEST_F(Sheet, MarksAtTheirPlacesOnThePaperAndThePrinterNamed)
{
    RecordingSheet device(printtest::pdf600());
    CalibrationSheet sheet = sheetOf(PrintJobKind::Sepa);
    sheet.formName = QStringLiteral("Sepa/Euro Überweisung, Formular Bank 2");
    sheet.printerName = QStringLiteral("Buero");
    sheet.settings.correction = PageCorrection{1, 0, 1, 1, 0};
    ASSERT_FALSE(printCalibrationSheet(device, pageWith(16), sheet));

    const double perMm = 600 / 25.4; // pixels a millimetre of the paper
    const double strip = 83;          // the printable area begins 83 pixels in
    ASSERT_EQ(device.marks.size(), 4u);
    const double want[4][2] = {{12, 120}, {198, 12}, {12, 285}, {198, 285}};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_NEAR(device.marks[i].x, want[i][0] * perMm - strip, 1e-9);
        EXPECT_NEAR(device.marks[i].y, want[i][1] * perMm - strip, 1e-9);
        EXPECT_NEAR(device.marks[i].perMmX, perMm, 1e-12);
    }
    // The whole sheet goes through the printer's correction.
    ASSERT_EQ(device.transforms.size(), 1u);
    EXPECT_NEAR(device.transforms[0].dx, perMm, 1e-9);

    const auto notes = device.of(SheetCall::Note);
    EXPECT_TRUE(std::any_of(notes.begin(), notes.end(), [](const SheetCall &n) {
        return n.text == u"Testdruck: Sepa/Euro Überweisung, Formular Bank 2 – Drucker: Buero"_qs;
    }));
}

// Fields close beside each other: a label that would run into the next
// field's number is only its own number, and its caption is listed at the
// foot.
TEST_F(Sheet, CrowdedLabelsBecomeNumbersWithALegend)
{
    // Fields 1 and 2 on one line 5 mm apart, field 3 alone below.
    const QString path = write(printtest::templateBytes(
        {FieldBytes{500, 400, 900, 823}, FieldBytes{1000, 400, 1400, 823}, FieldBytes{500, 2000, 2500, 2423}}));
    RecordingSheet device(printtest::exact(600, 600));
    CalibrationSheet sheet = sheetOf(PrintJobKind::Domestic);
    sheet.offsets = {};
    ASSERT_FALSE(printCalibrationSheet(device, path, sheet));
    std::vector<QString> texts;
    for (const SheetCall &n : device.of(SheetCall::Note))
        texts.push_back(n.text);
    const auto has = [&texts](const QString &t) { return std::find(texts.begin(), texts.end(), t) != texts.end(); };
    EXPECT_TRUE(has(u"1"_qs));
    EXPECT_FALSE(has(u"1 Empfänger"_qs));
    EXPECT_TRUE(has(u"2 Kontonummer"_qs));
    EXPECT_TRUE(has(u"3 BLZ"_qs));
    EXPECT_TRUE(has(u"Felder: 1 Empfänger"_qs));
}

// The SEPA sheet moves the originator's IBAN parts as the SEPA job does:
// slots 10 and 12 at field 10's place, 25 mm and 62 mm to its right; the
// caller's table is not changed.
TEST_F(Sheet, SepaFieldsOnTheIbanLine)
{
    RecordingSheet device(printtest::exact(600, 600));
    CalibrationSheet sheet = sheetOf(PrintJobKind::Sepa);
    sheet.offsets = {};
    ASSERT_FALSE(printCalibrationSheet(device, pageWith(16), sheet));
    EXPECT_EQ(sheet.offsets.x[9], 0);
    const auto frames = device.of(SheetCall::Frame);
    ASSERT_EQ(frames.size(), 16u);
    // Field 10 at 5000 units: Trunc(5000 × 3496 / 14800) = 1181; 25 mm more
    // at 25 / 25.4 × 600 = 590.55 pixels: Trunc(1181.08 + 590.55) = 1771;
    // 62 mm: 1464.57 pixels, Trunc(2645.65) = 2645. Both at field 10's top,
    // Trunc(4000 × 2480 / 10500) = 944.
    EXPECT_EQ(frames[9].rect.left, 1771);
    EXPECT_EQ(frames[11].rect.left, 2645);
    EXPECT_EQ(frames[9].rect.top, 944);
    EXPECT_EQ(frames[11].rect.top, 944);
    // Its right edge, 7000 units: Trunc(1653.51 + 590.55) = 2244.
    EXPECT_EQ(frames[9].rect.right, 2244);
}

// A sheet that cannot be printed begins nothing and says why.
TEST_F(Sheet, FailuresBeginNothing)
{
    {
        RecordingSheet device(printtest::pdf600());
        const auto error = printCalibrationSheet(device, templatePath(m_dir.path()), sheetOf(PrintJobKind::Domestic));
        ASSERT_TRUE(error);
        EXPECT_EQ(error->kind, JobError::Kind::TemplateNotLoaded);
        EXPECT_TRUE(device.calls.empty());
    }
    {
        RecordingSheet device(printtest::pdf600());
        const auto error = printCalibrationSheet(device, pageWith(11), sheetOf(PrintJobKind::Sepa));
        ASSERT_TRUE(error);
        EXPECT_EQ(error->kind, JobError::Kind::TooFewFields);
        EXPECT_TRUE(device.calls.empty());
    }
    {
        RecordingSheet device(printtest::pdf600());
        device.failBegin = true;
        const auto error = printCalibrationSheet(device, pageWith(3), sheetOf(PrintJobKind::Debit));
        ASSERT_TRUE(error);
        EXPECT_EQ(error->kind, JobError::Kind::Device);
        EXPECT_TRUE(error->message.contains(u"Drucker nicht bereit"_qs));
        EXPECT_EQ(device.calls.size(), 1u);
    }
}

// The sample values follow the job's slot rules: the fields-to-print choice
// and the IBAN layout of the SEPA form, the date option, the amount with the
// program's decimal separator.
TEST(CalibrationSamples, FollowTheJobsSlotRules)
{
    const QString format = QStringLiteral("dd.MM.yyyy");
    const QDate date(2026, 12, 24);
    SepaJobOptions options;
    FieldsToPrint fields;
    PrintTexts sepa = calibrationSamples(PrintJobKind::Sepa, fields, options, date, format, u',');
    EXPECT_EQ(sepa[5], u"1234,56"_qs);
    EXPECT_EQ(sepa[12], u"24.12.2026"_qs);
    EXPECT_EQ(sepa[13], u"DE89370400440532013000"_qs); // continuous IBAN in slot 14
    EXPECT_TRUE(sepa[9].isEmpty());
    EXPECT_TRUE(sepa[2].isEmpty());

    options.continuousIban = false;
    fields.setPrints(6, false);
    sepa = calibrationSamples(PrintJobKind::Sepa, fields, options, date, format, u'.');
    EXPECT_TRUE(sepa[5].isEmpty());
    EXPECT_EQ(sepa[13], u"DE"_qs);
    EXPECT_EQ(sepa[14], u"89"_qs);
    EXPECT_EQ(sepa[9], u"37040044"_qs);
    EXPECT_EQ(sepa[11], u"0532013000"_qs);

    options.dontPrintDate = true;
    const PrintTexts debit = calibrationSamples(PrintJobKind::Debit, fields, options, date, format, u'.');
    EXPECT_EQ(debit[5], u"1234.56"_qs);
    EXPECT_TRUE(debit[12].isEmpty());
    EXPECT_TRUE(debit[13].isEmpty() && debit[14].isEmpty() && debit[15].isEmpty());
}

// No mark lies on a field: on the program's own template, each form's sheet
// (single and receipt mode) keeps every mark's clear disc off every field's
// outline, so that a mark never covers a value on the bank form either.
struct MarkClearCase {
    const char *name;
    PrintJobKind kind;
    FormMode mode;
};
class MarksBesideTheFields : public Sheet, public testing::WithParamInterface<MarkClearCase> {};

TEST_P(MarksBesideTheFields, EveryMarkOutsideEveryField)
{
    const MarkClearCase &c = GetParam();
    const QString path = write([] {
        QFile f(QStringLiteral(TALONIX_FTY));
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return f.readAll().toStdString();
    }());
    PrintSettings s;
    s.mode = c.mode;
    CalibrationSheet sheet = sheetOf(c.kind, s);
    sheet.offsets = {};
    RecordingSheet device(printtest::pdf600());
    ASSERT_FALSE(printCalibrationSheet(device, path, sheet));
    const auto frames = device.of(SheetCall::Frame);
    ASSERT_FALSE(frames.empty());
    ASSERT_EQ(device.marks.size(), 4u);
    const double clear = kMarkClearRadius * 600 / 25.4;
    for (std::size_t m = 0; m < device.marks.size(); ++m)
        for (std::size_t f = 0; f < frames.size(); ++f) {
            const DeviceRect &r = frames[f].rect;
            const double nearX = std::clamp(device.marks[m].x, double(r.left), double(r.right));
            const double nearY = std::clamp(device.marks[m].y, double(r.top), double(r.bottom));
            EXPECT_GT(std::hypot(device.marks[m].x - nearX, device.marks[m].y - nearY), clear)
                << "mark " << m << " on field frame " << f + 1;
        }
}

INSTANTIATE_TEST_SUITE_P(
    ProgramTemplate, MarksBesideTheFields,
    testing::Values(MarkClearCase{"domestic", PrintJobKind::Domestic, FormMode::HandFill},
                    MarkClearCase{"domesticReceipt", PrintJobKind::Domestic, FormMode::Receipt},
                    MarkClearCase{"sepa", PrintJobKind::Sepa, FormMode::HandFill},
                    MarkClearCase{"sepaReceipt", PrintJobKind::Sepa, FormMode::Receipt},
                    MarkClearCase{"debit", PrintJobKind::Debit, FormMode::HandFill},
                    MarkClearCase{"debitReceipt", PrintJobKind::Debit, FormMode::Receipt}),
    [](const auto &info) { return std::string(info.param.name); });
