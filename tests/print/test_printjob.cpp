// The common end of the print jobs: template loading and checks, the SEPA
// adjustments, the domestic table rule, printed on a recording device.
#include "printjob.h"
#include "printtestsupport.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace print;
using printtest::Call;
using printtest::FieldBytes;
using printtest::RecordingDevice;

namespace {

// Field i at (100 i, 100 i) template units, except the originator's IBAN
// line: field 10 at (1000, 7620), field 12 elsewhere at (12000, 500) and
// field 16 at (5000, 500).
std::vector<FieldBytes> fields(int count)
{
    std::vector<FieldBytes> out;
    // Counts from 1 to match the field numbers of the template: field i ends up at out[i - 1], so
    // field 16 is the last element of fields(16).
    for (int i = 1; i <= count; ++i) {
        FieldBytes f;
        // On the 600 dpi device 100 units are 100 × 3496 / 14800 = 23.62 px across, so
        // neighbouring fields stay apart even after positions lose their fractions.
        f.left = f.top = 100 * i;
        if (i == 10) {
            f.left = 1000;
            f.top = 7620;
        } else if (i == 12) {
            f.left = 12000;
            f.top = 500;
        } else if (i == 16) {
            f.left = 5000;
            f.top = 500;
        }
        f.right = f.left + 100;
        f.bottom = f.top + 100;
        out.push_back(f);
    }
    return out;
}

// Slot n carries the text "n", so a test can look up a drawn text by its slot number and needs no
// other link between slot and output. No slot is empty, so none is missing from the output for
// lack of text.
PrintTexts numberedTexts()
{
    PrintTexts texts;
    for (int i = 0; i < kSlotCount; ++i)
        texts[std::size_t(i)] = QString::number(i + 1);
    return texts;
}

class PrintJob : public printtest::TemplateFolderTest {
protected:
    // Describes a scan of 1000 × 1400 pixels. The SEPA test expects it to be drawn; the domestic
    // and debit tests pass the same settings to show that the job kind, and not a missing picture,
    // keeps the background away.
    PrintSettings withPicture()
    {
        PrintSettings s;
        s.picturePixelWidth = 1000;
        s.picturePixelHeight = 1400;
        return s;
    }
};

} // namespace

TEST_F(PrintJob, TemplateLiesInTheProgramFolder)
{
    EXPECT_EQ(templatePath(QStringLiteral("/opt/talonix")), QStringLiteral("/opt/talonix/ueberweisung.fty"));
}

TEST_F(PrintJob, SepaPrintsTheAccountPartOnTheIbanLine)
{
    const QString path = write(printtest::templateBytes(fields(16)));
    // Offsets are whole millimetres, and index n belongs to slot n + 1: x[9] moves slot 10, x[11]
    // slot 12.
    SepaOffsetTables tables;
    tables[1].x[9] = 2;  // bank form 2: X10
    tables[1].x[11] = 2; // X12
    tables[1].y[11] = 1; // Y12
    TFieldOffsets work;
    // Fills the working table from the chosen bank form's table. It has to run before the job,
    // which gets only the working table; left out, the 2 mm and 1 mm set above would be missing
    // from the positions.
    refreshSepaWorkOffsets(work, tables, 1);
    RecordingDevice device(printtest::exact(600, 600));
    // The job returns an optional error, so an empty result means that the page was printed.
    ASSERT_FALSE(runPrintJob(device, PrintJobKind::Sepa, path, numberedTexts(), work, withPicture()));

    // slot 10: field 10 (236.216 px) + (2 + 25) mm = 874.01
    const Call *bankCode = device.find(QStringLiteral("10"));
    ASSERT_TRUE(bankCode);
    // The expected pixels drop the fraction rather than round: 874.01 gives 874 here, and 1251.95
    // gives 1251 for slot 16 below.
    EXPECT_EQ(bankCode->x, 874);
    EXPECT_EQ(bankCode->y, 1799); // 7620 × 2480 / 10500 = 1799.77
    // slot 12 on field 10's place: 236.216 + (2 + 62) mm = 1748.03, 1 mm lower
    const Call *account = device.find(QStringLiteral("12"));
    ASSERT_TRUE(account);
    EXPECT_EQ(account->x, 1748);
    // 1799.77 + 1 mm × 600 / 25.4 = 1823.39. Field 12's own height, 500 units or 118 px, plays no
    // part, because the SEPA job moves this slot onto the line of field 10.
    EXPECT_EQ(account->y, 1823);
    // slot 16: 5000 × 3496 / 14800 = 1181.08, + 3 mm = 1251.95
    EXPECT_EQ(device.find(QStringLiteral("16"))->x, 1251);
    // the scan is drawn, first
    EXPECT_EQ(device.calls[1].kind, Call::Background);
    // the working table is not adjusted in place
    EXPECT_EQ(work, tables[1]);
}

TEST_F(PrintJob, TwoSepaPrintsInARowUseTheSameAdjustments)
{
    const QString path = write(printtest::templateBytes(fields(16)));
    SepaOffsetTables tables;
    tables[1].x[9] = 2;
    TFieldOffsets work;
    // Each run repeats refresh and print on the same working table but a new device, so a lookup
    // cannot find a text of the previous run.
    for (int run = 0; run < 2; ++run) {
        refreshSepaWorkOffsets(work, tables, 1);
        RecordingDevice device(printtest::exact(600, 600));
        ASSERT_FALSE(runPrintJob(device, PrintJobKind::Sepa, path, numberedTexts(), work, PrintSettings{}));
        // 236.216 + 27 × 600 / 25.4 = 874.01 in both runs. If the 25 mm piled up, the second run
        // would give 236.216 + 1228.35, about 1464.
        EXPECT_EQ(device.find(QStringLiteral("10"))->x, 874) << "run " << run; // + 27 mm, not + 52
        // x[11] stays 0 in this test, so only the fixed shift counts: 236.216 + 62 × 600 / 25.4 =
        // 1700.78.
        EXPECT_EQ(device.find(QStringLiteral("12"))->x, 1700) << "run " << run; // + 62 mm
    }
    // even without the refresh the second print adds nothing twice
    RecordingDevice device(printtest::exact(600, 600));
    // The working table still holds 2 for slot 10 after two jobs, so the sum is 2 + 25 mm once
    // more.
    ASSERT_FALSE(runPrintJob(device, PrintJobKind::Sepa, path, numberedTexts(), work, PrintSettings{}));
    EXPECT_EQ(device.find(QStringLiteral("10"))->x, 874);
}

TEST_F(PrintJob, DomesticSetsPairSixteenToPairElevenAndDrawsNoBackground)
{
    const QString path = write(printtest::templateBytes(fields(16)));
    TFieldOffsets domestic;
    // Pair 11 is index 10 and pair 16 is index 15. Pair 16 starts at zero, so the values found
    // there after the print can only come from pair 11.
    domestic.x[10] = 4;
    domestic.y[10] = -6;
    RecordingDevice device(printtest::exact(600, 600));
    ASSERT_FALSE(runPrintJob(device, PrintJobKind::Domestic, path, numberedTexts(), domestic, withPicture()));
    // Unlike the SEPA shifts, this rule is written into the caller's own table and is still there
    // after the job. Code that keeps the table must expect pair 16 to be overwritten by a domestic
    // print.
    EXPECT_EQ(domestic.x[15], 4);
    EXPECT_EQ(domestic.y[15], -6);
    for (const Call &c : device.calls)
        EXPECT_NE(c.kind, Call::Background);
    // slot 12 at its own field: 12000 × 3496 / 14800 = 2834.59, 500 × 2480 / 10500 = 118.10
    const Call *bankCode = device.find(QStringLiteral("12"));
    ASSERT_TRUE(bankCode);
    // Here slot 12 stays on its own field at the right, while the SEPA job puts it on field 10's
    // line. The offset of index 11 is zero, so this is the bare scaled position.
    EXPECT_EQ(bankCode->x, 2834);
    EXPECT_EQ(bankCode->y, 118);
    // slot 10 without the SEPA adjustment
    EXPECT_EQ(device.find(QStringLiteral("10"))->x, 236);
}

TEST_F(PrintJob, DebitLeavesItsTableAlone)
{
    const QString path = write(printtest::templateBytes(fields(16)));
    TFieldOffsets debit;
    // Pairs 11 and 16 differ on purpose: if the domestic rule ran for a debit, x[15] would turn
    // from 9 into 4 and the comparison below would fail.
    debit.x[10] = 4;
    debit.x[15] = 9;
    const TFieldOffsets before = debit;
    RecordingDevice device(printtest::exact(600, 600));
    ASSERT_FALSE(runPrintJob(device, PrintJobKind::Debit, path, numberedTexts(), debit, withPicture()));
    EXPECT_EQ(debit, before);
    // Sixteen fields and a text for each give sixteen drawn texts; none is left out for this job
    // kind.
    EXPECT_EQ(device.texts().size(), 16u);
    for (const Call &c : device.calls)
        EXPECT_NE(c.kind, Call::Background);
}

TEST_F(PrintJob, MissingTemplateStopsBeforeTheDocument)
{
    // Only the path is built and no template is written, so the file does not exist when the job
    // tries to load it.
    const QString path = templatePath(m_dir.path());
    RecordingDevice device(printtest::pdf600());
    TFieldOffsets offsets;
    const auto error = runPrintJob(device, PrintJobKind::Domestic, path, numberedTexts(), offsets, PrintSettings{});
    ASSERT_TRUE(error.has_value());
    // The outer kind tells at which stage the job stopped; the load member then tells why the
    // template could not be read.
    EXPECT_EQ(error->kind, JobError::Kind::TemplateNotLoaded);
    EXPECT_EQ(error->load.kind, FtyError::Kind::NotOpened);
    EXPECT_TRUE(error->message.startsWith(
        QStringLiteral("Die Formularvorlage „%1“ konnte nicht geladen werden. Die Datei lässt sich nicht öffnen")
            .arg(path)))
        << error->message.toStdString();
    // No call at all, not even the start of a document: loading comes before the first use of the
    // device for output, so a bad template leaves no empty print job behind.
    EXPECT_TRUE(device.calls.empty());
    EXPECT_EQ(offsets.x[15], 0);
}

TEST_F(PrintJob, UnsupportedSubFormatIsNamed)
{
    testbytes::Bytes b;
    printtest::appendHeader(b, 148, 105, 0);
    // The last argument is given as 0 here, where PrintJobZeroSize leaves it at its default; that
    // makes the loader turn the template down, although its page size is the usual one.
    printtest::appendTrailer(b, 14800, 10500, 0);
    const QString path = write(b.str());
    RecordingDevice device(printtest::pdf600());
    TFieldOffsets offsets;
    const auto error = runPrintJob(device, PrintJobKind::Sepa, path, numberedTexts(), offsets, PrintSettings{});
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->message,
              QStringLiteral("Die Formularvorlage „%1“ konnte nicht geladen werden. Von diesem "
                             "Pagemill 2.0 Kernel-Interface nicht unterstütztes Unterformat.")
                  .arg(path));
    EXPECT_TRUE(device.calls.empty());
}

TEST_F(PrintJob, SepaNeedsTwelveFields)
{
    // One field short of the limit. The SEPA job moves slot 12 onto the line of field 10, which
    // needs a twelfth field to move.
    const QString path = write(printtest::templateBytes(fields(11)));
    RecordingDevice device(printtest::pdf600());
    TFieldOffsets offsets;
    const auto error = runPrintJob(device, PrintJobKind::Sepa, path, numberedTexts(), offsets, PrintSettings{});
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->kind, JobError::Kind::TooFewFields);
    EXPECT_EQ(error->message,
              QStringLiteral("Die Formularvorlage „%1“ enthält 11 Felder; für die Sepa/Euro "
                             "Überweisung sind mindestens 12 nötig.")
                  .arg(path));
    EXPECT_TRUE(device.calls.empty());

    // the other jobs print what the template has
    RecordingDevice domestic(printtest::pdf600());
    ASSERT_FALSE(runPrintJob(domestic, PrintJobKind::Domestic, path, numberedTexts(), offsets, PrintSettings{}));
    // The number of fields limits the output: with 11 fields and more texts than that, the texts
    // from slot 12 on have no place and are not drawn.
    EXPECT_EQ(domestic.texts().size(), 11u);
}

// One way in which scaling from template units to pixels becomes impossible, with the problem the
// job has to name for it.
struct ZeroCase {
    const char *name;
    DeviceCaps caps;
    // Goes into the template's trailer. Positions are divided by it, as in 5000 × 3496 / 14800, so
    // 0 must be caught before any layout.
    std::int32_t templateWidth;
    GeometryProblem problem;
};
class PrintJobZeroSize : public testing::TestWithParam<ZeroCase> {};

TEST_P(PrintJobZeroSize, StopsBeforeTheDocument)
{
    // The parameterised fixture does not derive from TemplateFolderTest, so the test makes its own
    // folder and writes the template itself.
    QTemporaryDir dir;
    const QString path = templatePath(dir.path());
    testbytes::Bytes b;
    printtest::appendHeader(b, 148, 105, 1);
    // A single field with default values is enough, because a debit job has no lower limit of
    // twelve fields and gets as far as the size check.
    printtest::appendField(b, FieldBytes{});
    printtest::appendTrailer(b, GetParam().templateWidth, 10500);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(b.str().data(), qint64(b.size()));
    // Closing writes out the buffered bytes; the job opens the file again by its path and would
    // otherwise find it incomplete.
    f.close();

    RecordingDevice device(GetParam().caps);
    TFieldOffsets offsets;
    const auto error = runPrintJob(device, PrintJobKind::Debit, path, numberedTexts(), offsets, PrintSettings{});
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->kind, JobError::Kind::Geometry);
    EXPECT_EQ(error->geometry, GetParam().problem);
    EXPECT_TRUE(error->message.startsWith(
        QStringLiteral("Mit der Formularvorlage „%1“ kann nicht gedruckt werden: ").arg(path)))
        << error->message.toStdString();
    EXPECT_TRUE(device.calls.empty());
}

// The first row has no width, in millimetres or in pixels; the second has a normal area but no
// vertical resolution. Both are reported as the device's fault. The third pairs a usable device
// with a template of width 0, which is reported as the template's.
INSTANTIATE_TEST_SUITE_P(
    Jobs, PrintJobZeroSize,
    testing::Values(ZeroCase{"deviceWidth", {0, 0, 600, 290, 6851, 600, 0, 0}, 14800, GeometryProblem::DeviceZeroSize},
                    ZeroCase{"deviceResolution", {203, 4792, 600, 290, 6851, 0, 0, 0}, 14800, GeometryProblem::DeviceZeroSize},
                    ZeroCase{"templateWidth", printtest::pdf600(), 0, GeometryProblem::TemplateZeroSize}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(PrintJob, PrinterFailureIsReported)
{
    const QString path = write(printtest::templateBytes(fields(16)));
    RecordingDevice device(printtest::pdf600());
    // Template and geometry are in order, so the job gets past its own checks and fails only when
    // it starts the document.
    device.failBegin = true;
    TFieldOffsets offsets;
    const auto error = runPrintJob(device, PrintJobKind::Debit, path, numberedTexts(), offsets, PrintSettings{});
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->kind, JobError::Kind::Device);
    EXPECT_EQ(error->message, QStringLiteral("Der Druck konnte nicht begonnen werden: Drucker nicht bereit"));
}

// The two switches and the step that follows a SEPA print. autoData decides whether anything
// happens at all; aktualData only chooses between adding and updating, so alone it has no effect.
struct AfterCase {
    const char *name;
    bool autoData, aktualData;
    AfterSepaPrint after;
};
class AfterSepaPrintRule : public testing::TestWithParam<AfterCase> {};
TEST_P(AfterSepaPrintRule, RecordStep)
{
    EXPECT_EQ(afterSepaPrint(GetParam().autoData, GetParam().aktualData), GetParam().after);
}
INSTANTIATE_TEST_SUITE_P(
    Jobs, AfterSepaPrintRule,
    testing::Values(AfterCase{"off", false, false, AfterSepaPrint::Nothing},
                    AfterCase{"updateOnlyAlone", false, true, AfterSepaPrint::Nothing},
                    AfterCase{"newRecord", true, false, AfterSepaPrint::AddRecord},
                    AfterCase{"updateSelected", true, true, AfterSepaPrint::UpdateSelectedRecord}),
    [](const auto &info) { return std::string(info.param.name); });

// The layout a job hands back is the one the device received, text by text
// with its slot; a job stopped before its document leaves it empty.
TEST_F(PrintJob, DrawnLayoutIsWhatTheDeviceGot)
{
    const QString path = write(printtest::templateBytes(fields(16)));
    TFieldOffsets work{};
    RecordingDevice device(printtest::exact(600, 600));
    PrintSettings settings;
    settings.mode = FormMode::Receipt;
    // Filled by the job through the optional last argument, which the other tests leave out.
    PageLayout drawn;
    // A named variable and not a temporary: drawn is read after the call, when a temporary's
    // strings would be gone and the layout's texts would point at nothing.
    const PrintTexts slotTexts = numberedTexts(); // the layout's texts point into these
    ASSERT_FALSE(runPrintJob(device, PrintJobKind::Sepa, path, slotTexts, work, settings, &drawn));
    const std::vector<Call> texts = device.texts();
    // Checked with ASSERT because the loop uses one index for both lists.
    ASSERT_EQ(drawn.texts.size(), texts.size());
    for (std::size_t i = 0; i < texts.size(); ++i) {
        EXPECT_EQ(drawn.texts[i].x, texts[i].x) << i;
        EXPECT_EQ(drawn.texts[i].y, texts[i].y) << i;
        EXPECT_EQ(drawn.texts[i].text.toString(), texts[i].text) << i;
        EXPECT_EQ(QString::number(drawn.texts[i].slot), texts[i].text) << i; // numberedTexts: slot i holds "i"
    }

    // drawn still holds the first job's texts at this point, so finding it empty afterwards proves
    // that the stopped job cleared it.
    RecordingDevice stopped(printtest::exact(600, 600));
    const auto error = runPrintJob(stopped, PrintJobKind::Domestic, m_dir.filePath(QStringLiteral("fehlt.fty")),
                                   slotTexts, work, settings, &drawn);
    ASSERT_TRUE(error);
    EXPECT_TRUE(drawn.texts.empty());
}
