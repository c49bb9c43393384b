// Several records in one job: the places of the forms on the sheets, each
// form placed as its single print places it, moved down by its slot.
#include "batchprint.h"
#include "printtestsupport.h"

#include <gtest/gtest.h>

using namespace print;
using printtest::Call;
using printtest::FieldBytes;
using printtest::RecordingDevice;

namespace {

// Field i at (100 i, 100 i) template units of a 148 × 105 mm page: on a
// device of exactly 25.4 mm an inch at 600 dpi, field 1 starts at
// (23, 23) pixels (100 × 3496 / 14800 = 23.62, 100 × 2480 / 10500 = 23.62)
// and field 6 at (141, 141).
std::vector<FieldBytes> diagonalFields()
{
    std::vector<FieldBytes> out;
    // Sixteen fields, so that the highest slot the tests fill (index 13, field 14) still has one.
    // No two fields share a position, so a text drawn at the wrong field shows in both x and y.
    for (int i = 1; i <= 16; ++i) {
        FieldBytes f;
        f.left = f.top = 100 * i;
        f.right = f.bottom = 100 * i + 90;
        out.push_back(f);
    }
    return out;
}

// Fills three slots, whose indexes count from 0: t[0] belongs to field 1, t[5] to field 6 and t[6]
// to field 7. The page test relies on this count when it expects three texts per form.
PrintTexts form(const char *payee, const char *amount)
{
    PrintTexts t;
    t[0] = QString::fromUtf8(payee);
    t[5] = QString::fromUtf8(amount);
    t[6] = QStringLiteral("Rechnung");
    return t;
}

// The calls of each page: split at NewPage, without Begin and End.
std::vector<std::vector<Call>> pages(const RecordingDevice &device)
{
    // Starting with one page makes the size the number of NewPage calls plus one. A device that
    // recorded nothing therefore also gives one empty page, so the tests of refused jobs look at
    // device.calls instead.
    std::vector<std::vector<Call>> out(1);
    for (const Call &c : device.calls) {
        if (c.kind == Call::NewPage)
            out.emplace_back();
        else if (c.kind != Call::Begin && c.kind != Call::End)
            out.back().push_back(c);
    }
    return out;
}

// Compares the whole text and gives the first match, or null. The pointer refers into the page
// passed in, so the result of pages() has to be kept in a variable while it is used.
const Call *textOn(const std::vector<Call> &page, const QString &text)
{
    for (const Call &c : page)
        if (c.kind == Call::Text && c.text == text)
            return &c;
    return nullptr;
}

int countOf(const RecordingDevice &device, Call::Kind kind)
{
    return int(std::count_if(device.calls.begin(), device.calls.end(), [&](const Call &c) { return c.kind == kind; }));
}

struct PlaceCase {
    // Becomes the test's name through the generator of the suite below, so it must be unique there
    // and consist of letters, digits and underscores.
    const char *name;
    int count, perSheet, firstSlot;
    // Expected {sheet, slot} of each form, sheets counted from 0 and slots from 1. Form i, from 0,
    // stands at n = firstSlot − 1 + i: sheet n / perSheet, slot n % perSheet + 1. With perSheet 2
    // and firstSlot 2, form 4 gives n = 5, which is sheet 2, slot 2.
    std::vector<FormPlace> places;
};

class FormPlaces : public testing::TestWithParam<PlaceCase> {};

class BatchPrint : public printtest::TemplateFolderTest {
protected:
    // The pixel sizes stand for a loaded scan. Tests that expect a Background call, or read a
    // page's first call as the scan, need these settings.
    PrintSettings withPicture()
    {
        PrintSettings s;
        s.picturePixelWidth = 1000;
        s.picturePixelHeight = 700;
        return s;
    }
    std::vector<PrintTexts> threeForms{form("Anna", "1,00"), form("Bernd", "2,00"), form("Carla", "3,00")};
};

} // namespace

TEST_P(FormPlaces, FillTheSheetsInOrder)
{
    const PlaceCase &c = GetParam();
    SheetLayout layout;
    layout.formsPerSheet = c.perSheet;
    layout.firstSlot = c.firstSlot;
    // An accepted layout is the precondition of the two calls below; the refused ones are covered
    // by SheetLayoutCheck.
    ASSERT_FALSE(sheetLayoutError(layout));
    EXPECT_EQ(placeForms(c.count, layout), c.places);
    // Sheets count from 0, so the last form's sheet plus one is the number of sheets: {2, 2} at
    // the end gives 3. The empty batch is handled apart because back() must not be called on an
    // empty vector.
    EXPECT_EQ(sheetCount(c.count, layout), c.places.empty() ? 0 : c.places.back().sheet + 1);
}

INSTANTIATE_TEST_SUITE_P(
    Sheets, FormPlaces,
    testing::Values(
        // a batch of 5 on sheets of 2 starting at 2: 2 | 1, 2 | 1, 2
        PlaceCase{"fiveOnTwoFromSlotTwo", 5, 2, 2, {{0, 2}, {1, 1}, {1, 2}, {2, 1}, {2, 2}}},
        PlaceCase{"oneAPage", 3, 1, 1, {{0, 1}, {1, 1}, {2, 1}}},
        PlaceCase{"threeASheetFromTheLast", 4, 3, 3, {{0, 3}, {1, 1}, {1, 2}, {1, 3}}},
        PlaceCase{"fillsOneSheetExactly", 3, 3, 1, {{0, 1}, {0, 2}, {0, 3}}},
        PlaceCase{"none", 0, 2, 2, {}}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(SheetLayoutCheck, NamesTheWrongValue)
{
    struct Case {
        int perSheet;
        double distance;
        int first;
        const char16_t *message; // empty: accepted
    };
    // Both ends of the distance, 0 and 300, are accepted, and the highest first slot is the number
    // of forms per sheet. NaN has its own case because it compares false with both limits: a test
    // for "below 0 or above 300" would let it pass.
    const Case cases[] = {
        {1, 0, 1, u""},
        {3, 99, 3, u""},
        {2, 300, 1, u""},
        {0, 99, 1, u"„Formulare je Blatt“ muss 1, 2 oder 3 sein, nicht 0."},
        {4, 99, 1, u"„Formulare je Blatt“ muss 1, 2 oder 3 sein, nicht 4."},
        {2, 99, 3, u"„Erstes Formular auf dem Blatt“ muss zwischen 1 und 2 liegen, nicht 3."},
        {2, 99, 0, u"„Erstes Formular auf dem Blatt“ muss zwischen 1 und 2 liegen, nicht 0."},
        {2, -1, 1, u"Der Abstand von Formular zu Formular muss zwischen 0 und 300 mm liegen."},
        {2, 300.5, 1, u"Der Abstand von Formular zu Formular muss zwischen 0 und 300 mm liegen."},
        {2, std::nan(""), 1, u"Der Abstand von Formular zu Formular muss zwischen 0 und 300 mm liegen."},
    };
    for (const Case &c : cases) {
        const auto error = sheetLayoutError({c.perSheet, c.distance, c.first});
        // value_or turns "no error" into a null QString, which compares equal to the empty message
        // of the accepted cases, so one comparison serves both outcomes.
        EXPECT_EQ(error.value_or(QString()), QString::fromUtf16(c.message))
            << c.perSheet << " " << c.distance << " " << c.first;
    }
}

TEST_F(BatchPrint, ThreeRecordsGiveThreePagesOfOneDocument)
{
    const QString path = write(printtest::templateBytes(diagonalFields()));
    RecordingDevice device(printtest::exact(600, 600));
    TFieldOffsets work;
    // The job returns an error or nothing, hence ASSERT_FALSE for success. The default layout puts
    // one form on a page.
    ASSERT_FALSE(runBatchPrintJob(device, PrintJobKind::Sepa, path, threeForms, work, withPicture(), SheetLayout{}));
    EXPECT_EQ(countOf(device, Call::Begin), 1);
    EXPECT_EQ(countOf(device, Call::End), 1);
    EXPECT_EQ(device.calls.front().text, QStringLiteral("Überweisungsformular"));
    const auto p = pages(device);
    ASSERT_EQ(p.size(), 3u);
    const char *payees[] = {"Anna", "Bernd", "Carla"};
    const char *amounts[] = {"1,00", "2,00", "3,00"};
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(payees[i]);
        // the scan under each form, first
        ASSERT_FALSE(p[i].empty());
        // The scan has to come before the texts, or it would be painted over them.
        EXPECT_EQ(p[i].front().kind, Call::Background);
        const Call *payee = textOn(p[i], QString::fromUtf8(payees[i]));
        ASSERT_TRUE(payee);
        EXPECT_EQ(payee->x, 23);
        EXPECT_EQ(payee->y, 23);
        const Call *amount = textOn(p[i], QString::fromUtf8(amounts[i]));
        ASSERT_TRUE(amount);
        EXPECT_EQ(amount->x, 141);
        // Three is what form() fills; a larger count would mean that texts of another record were
        // drawn on this page too.
        EXPECT_EQ(amount->y, 141);
        // only its own record on the page
        EXPECT_EQ(std::count_if(p[i].begin(), p[i].end(), [](const Call &c) { return c.kind == Call::Text; }), 3);
    }
}

TEST_F(BatchPrint, TwoASheetFromSlotTwoStartsInTheSecondSlot)
{
    const QString path = write(printtest::templateBytes(diagonalFields()));
    RecordingDevice device(printtest::exact(600, 600));
    TFieldOffsets work;
    // Two forms per sheet, 99 mm apart, starting in slot 2. Anna takes slot 2 of the first sheet,
    // Bernd and Carla slots 1 and 2 of the second, which makes two pages.
    SheetLayout layout{2, 99, 2};
    ASSERT_FALSE(runBatchPrintJob(device, PrintJobKind::Sepa, path, threeForms, work, withPicture(), layout));
    const auto p = pages(device);
    ASSERT_EQ(p.size(), 2u);
    // slot 2: 99 mm lower, 99 × 600 / 25.39995 = 2338.59 pixels before the cut
    const Call *anna = textOn(p[0], QStringLiteral("Anna"));
    ASSERT_TRUE(anna);
    EXPECT_EQ(anna->x, 23);
    // The slot's shift is added before the fraction is cut: 2338.59 + 23.62 = 2362.21 gives 2362.
    // Cutting both parts first would give 2338 + 23 = 2361.
    EXPECT_EQ(anna->y, 2362); // 2338.59 + 23.62
    // Unlike a text position, the scan's 2338.59 is not cut down to 2338 but comes out as 2339.
    EXPECT_EQ(p[0].front().rect.top, 2339); // the scan moves with its form
    EXPECT_EQ(p[0].front().rect.left, 0);
    EXPECT_FALSE(textOn(p[0], QStringLiteral("Bernd")));
    const Call *bernd = textOn(p[1], QStringLiteral("Bernd"));
    const Call *carla = textOn(p[1], QStringLiteral("Carla"));
    ASSERT_TRUE(bernd && carla);
    // The first slot applies to the first sheet alone: Bernd is back in slot 1 without a shift,
    // and Carla stands in slot 2 at the height Anna had.
    EXPECT_EQ(bernd->y, 23);
    EXPECT_EQ(carla->y, 2362);
    EXPECT_EQ(carla->x, 23);
}

TEST_F(BatchPrint, ReceiptModeMovesBothCopiesOfTheForm)
{
    const QString path = write(printtest::templateBytes(diagonalFields()));
    RecordingDevice device(printtest::exact(600, 600));
    TFieldOffsets domestic;
    PrintSettings settings;
    settings.mode = FormMode::Receipt;
    settings.form2Y = 50;
    // If it did count, its 20 mm would move all four expected positions by about 472 pixels.
    settings.topMargin = 20; // no effect in receipt mode
    const std::vector<PrintTexts> forms{form("Anna", "1,00"), form("Bernd", "2,00")};
    ASSERT_FALSE(runBatchPrintJob(device, PrintJobKind::Domestic, path, forms, domestic, settings, {2, 99, 1}));
    const auto p = pages(device);
    ASSERT_EQ(p.size(), 1u);
    // Each payee is drawn twice in receipt mode, so the heights are collected in drawing order;
    // textOn would find just the first copy.
    std::vector<int> annaY, berndY;
    for (const Call &c : p[0]) {
        if (c.text == QStringLiteral("Anna"))
            annaY.push_back(c.y);
        if (c.text == QStringLiteral("Bernd"))
            berndY.push_back(c.y);
    }
    // 50 mm are 1181.10 pixels, and 1181.10 + 23.62 = 1204.72 is cut to 1204. For Bernd's second
    // copy the slot and form2Y add up: 149 mm are 3519.69 pixels, plus 23.62 gives 3543.
    EXPECT_EQ(annaY, (std::vector<int>{23, 1204}));    // 0 and 50 mm
    EXPECT_EQ(berndY, (std::vector<int>{2362, 3543})); // 99 and 149 mm
}

// Each form is what the single print of its record draws: the same calls
// in the same order, offsets, receipt mode and letter spacing included.
TEST_F(BatchPrint, EachFormIsItsSinglePrint)
{
    const QString path = write(printtest::templateBytes(diagonalFields()));
    PrintSettings settings = withPicture();
    settings.letterSpacing = true;
    settings.leftMargin = 7.5;
    settings.topMargin = -2;
    settings.printCurrency = false;
    TFieldOffsets offsets;
    offsets.x[0] = 3;
    offsets.y[5] = -2;
    offsets.x[10] = 4;
    std::vector<PrintTexts> forms = threeForms;
    // Just the middle record gets these two extra texts, so anything carried over from one form to
    // the next would make the third page differ from its single print.
    forms[1][13] = QStringLiteral("DE89");
    forms[1][4] = QStringLiteral("EUR");
    for (PrintJobKind kind : {PrintJobKind::Domestic, PrintJobKind::Debit, PrintJobKind::Sepa}) {
        // A fresh copy for each kind, because the job may change the table it works on; a shared
        // one would carry the changes into the next run. The single prints below start from the
        // same values for the same reason.
        TFieldOffsets batchOffsets = offsets;
        // The axes differ in resolution and in unprintable strip, so a factor taken from the wrong
        // axis would move the positions.
        RecordingDevice batch(printtest::stripsAtDifferentResolutions());
        ASSERT_FALSE(runBatchPrintJob(batch, kind, path, forms, batchOffsets, settings, SheetLayout{}));
        const auto p = pages(batch);
        ASSERT_EQ(p.size(), forms.size());
        for (std::size_t i = 0; i < forms.size(); ++i) {
            TFieldOffsets singleOffsets = offsets;
            RecordingDevice single(printtest::stripsAtDifferentResolutions());
            ASSERT_FALSE(runPrintJob(single, kind, path, forms[i], singleOffsets, settings));
            const auto expected = pages(single);
            // An assertion rather than an expectation, since the loop below indexes both lists
            // with the same k.
            ASSERT_EQ(p[i].size(), expected[0].size()) << "form " << i;
            for (std::size_t k = 0; k < p[i].size(); ++k) {
                EXPECT_EQ(p[i][k].kind, expected[0][k].kind);
                EXPECT_EQ(p[i][k].text, expected[0][k].text);
                EXPECT_EQ(p[i][k].x, expected[0][k].x);
                EXPECT_EQ(p[i][k].y, expected[0][k].y);
                EXPECT_EQ(p[i][k].rect, expected[0][k].rect);
            }
            // batchOffsets has been through three forms and singleOffsets through one. Equal
            // tables show that the job adjusts the offsets once per job, not again for each form.
            EXPECT_EQ(batchOffsets, singleOffsets); // the domestic pair 16 rule, once
        }
    }
}

TEST_F(BatchPrint, BeforeFormIsCalledForEachFormInOrder)
{
    const QString path = write(printtest::templateBytes(diagonalFields()));
    RecordingDevice device(printtest::exact(600, 600));
    TFieldOffsets work;
    std::vector<std::pair<std::size_t, std::size_t>> seen; // form, calls made before it
    // The callback notes how many calls the device had received when it ran, which fixes its place
    // between the drawing calls and not just its order.
    ASSERT_FALSE(runBatchPrintJob(device, PrintJobKind::Sepa, path, threeForms, work, withPicture(), {2, 99, 1},
                                  [&](std::size_t i) { seen.emplace_back(i, device.calls.size()); }));
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0].first, 0u);
    EXPECT_EQ(seen[1].first, 1u);
    EXPECT_EQ(seen[2].first, 2u);
    EXPECT_EQ(seen[0].second, 1u); // after the begin, before the first form's scan
    // With two forms per sheet the third opens the second sheet. The last call before its callback
    // is NewPage, so the callback runs once the page has been started.
    EXPECT_EQ(device.calls[seen[2].second - 1].kind, Call::NewPage);
}

TEST_F(BatchPrint, NothingIsBegunWhenTheJobCannotPrint)
{
    const QString path = write(printtest::templateBytes(diagonalFields()));
    TFieldOffsets work;
    {
        // A device of its own for each block, so that an empty call list speaks for that one run.
        RecordingDevice device(printtest::exact(600, 600));
        const auto error = runBatchPrintJob(device, PrintJobKind::Sepa, path, threeForms, work, {}, {2, 99, 3});
        ASSERT_TRUE(error);
        EXPECT_EQ(error->message, QStringLiteral("„Erstes Formular auf dem Blatt“ muss zwischen 1 und 2 liegen, nicht 3."));
        EXPECT_TRUE(device.calls.empty());
    }
    {
        RecordingDevice device(printtest::exact(600, 600));
        // The folder is new for this test and holds just the file written above, so the longer
        // name finds nothing.
        const auto error = runBatchPrintJob(device, PrintJobKind::Sepa, path + u'x', threeForms, work, {}, {});
        ASSERT_TRUE(error);
        EXPECT_EQ(error->kind, JobError::Kind::TemplateNotLoaded);
        EXPECT_TRUE(device.calls.empty());
    }
    {
        // a GiroCode of 400 mm fits on no page: stopped before the first form
        PrintSettings settings = withPicture();
        settings.giroCodeSide = 400;
        RecordingDevice device(printtest::exact(600, 600));
        const auto error = runBatchPrintJob(device, PrintJobKind::Sepa, path, threeForms, work, settings, {});
        ASSERT_TRUE(error);
        EXPECT_TRUE(error->message.startsWith(QStringLiteral("Der GiroCode (400 mm) passt weder")));
        EXPECT_TRUE(device.calls.empty());
    }
    {
        RecordingDevice device(printtest::exact(600, 600));
        // An empty batch counts as success, yet no document is begun, so no blank page comes out.
        EXPECT_FALSE(runBatchPrintJob(device, PrintJobKind::Sepa, path, {}, work, {}, {}));
        EXPECT_TRUE(device.calls.empty());
    }
}

// A GiroCode below a form must leave the next slot of the sheet clear. On
// this 254 mm page the form (template and scan) is 105 mm high, its 40 mm
// code 115 to 155 mm from the slot's top.
TEST_F(BatchPrint, GiroCodeMustLeaveTheNextSlotClear)
{
    const QString path = write(printtest::templateBytes(diagonalFields()));
    // The code ends 155 mm below its slot's top, so a next slot at 99 or 150 mm is refused and one
    // at 160 mm is not. The single forms in slot 1 are refused although no second form follows:
    // the next slot must stay clear even when it is empty. In the last slot there is no next one,
    // but a second form moves on to slot 1 of a new sheet and is refused there.
    const struct {
        const char *name;
        std::size_t forms;
        SheetLayout layout;
        // Zero can mean "printed" because slots count from 1.
        int refusedSlot; // 0: printed
    } cases[] = {
        {"oneASheet", 3, {1, 0, 1}, 0},
        {"nextFormAt99mm", 1, {2, 99, 1}, 1},
        {"nextFormAt150mm", 1, {2, 150, 1}, 1},
        {"nextFormAt160mm", 3, {2, 160, 1}, 0}, // the lower code goes beside its form
        {"lastSlotAlone", 1, {3, 99, 3}, 0},
        {"lastSlotThenTheNextSheet", 2, {3, 99, 3}, 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        PrintSettings settings = withPicture();
        settings.giroCodeSide = kGiroCodeSideMillimetres;
        // Takes the first c.forms records of threeForms, so a case can ask for at most three.
        const std::vector<PrintTexts> forms(threeForms.begin(), threeForms.begin() + std::ptrdiff_t(c.forms));
        RecordingDevice device(printtest::exact(600, 600));
        TFieldOffsets work;
        const auto error = runBatchPrintJob(device, PrintJobKind::Sepa, path, forms, work, settings, c.layout);
        if (!c.refusedSlot) {
            // The message is streamed when the expectation fails, which is when there is an error
            // to read it from.
            EXPECT_FALSE(error) << error->message.toStdString();
            EXPECT_EQ(countOf(device, Call::GiroCode), int(c.forms));
            continue;
        }
        ASSERT_TRUE(error);
        EXPECT_EQ(error->kind, JobError::Kind::Geometry);
        // The message names the slot on the sheet, not the record: in the last case the second
        // record is refused, but as form 1 reaching into the place of form 2. Only the start is
        // compared; the rest of the wording is left open.
        EXPECT_TRUE(error->message.startsWith(
            QStringLiteral("Der GiroCode (40 mm) des %1. Formulars auf dem Blatt reicht in den Platz des %2. Formulars")
                .arg(c.refusedSlot)
                .arg(c.refusedSlot + 1)))
            << error->message.toStdString();
        EXPECT_TRUE(device.calls.empty()); // nothing begun
    }
}

TEST_F(BatchPrint, AFailedNextPageStopsWithoutEndingTheDocument)
{
    const QString path = write(printtest::templateBytes(diagonalFields()));
    RecordingDevice device(printtest::exact(600, 600));
    // The device still records the NewPage call before it reports failure, hence the count of 1
    // below; a second attempt would make it 2.
    device.failNewPage = true;
    TFieldOffsets work;
    const auto error = runBatchPrintJob(device, PrintJobKind::Debit, path, threeForms, work, {}, {});
    ASSERT_TRUE(error);
    EXPECT_EQ(error->kind, JobError::Kind::Device);
    // The part after the colon is the device's own errorString().
    EXPECT_EQ(error->message, QStringLiteral("Die nächste Seite konnte nicht begonnen werden: Drucker nicht bereit"));
    EXPECT_EQ(countOf(device, Call::End), 0);
    EXPECT_EQ(countOf(device, Call::NewPage), 1);
}
