// Placement of one printed page and the steps of a print job around it.
#include "formtemplate.h"
#include "printengine.h"
#include "slotfilling.h"
#include "templatesource.h"

#include <QFile>
#include <benchmark/benchmark.h>

namespace {

// The shipped template, made from its source as the build makes it.
print::TFormTemplate shippedTemplate()
{
    QFile f(QStringLiteral(TALONIX_FTY_SOURCE));
    f.open(QIODevice::ReadOnly);
    print::TFormTemplate t;
    print::SourceError e;
    print::parseTemplateSource(QString::fromUtf8(f.readAll()), t, e);
    return t;
}

// Qt's PDF printer at 600 dpi, A4.
constexpr print::DeviceCaps kPdf600{203, 4792, 600, 290, 6851, 600, 83, 83};

print::SepaScreen sepaScreen()
{
    print::SepaScreen s;
    s.payeeName = QStringLiteral("Straßenbau AG");
    s.payeeIban = QStringLiteral("DE02120300000000202051");
    s.payeeBic = QStringLiteral("BYLADEM1001");
    s.currency = QStringLiteral("EUR");
    s.amount = QStringLiteral("1234,50");
    s.purpose1 = QStringLiteral("Rechnung 4711");
    s.purpose2 = QStringLiteral("Kunde 12");
    s.originatorName = QStringLiteral("Eva Schulz, Köln");
    s.ibanBankCode = QStringLiteral("37040044");
    s.originatorBankName = QStringLiteral("Commerzbank");
    s.ibanAccount = QStringLiteral("0532013000");
    s.date = QDate(2026, 12, 24);
    s.ibanCountry = QStringLiteral("DE");
    s.ibanCheckDigits = QStringLiteral("89");
    s.originatorBic = QStringLiteral("COBADEFFXXX");
    return s;
}

print::PrintTexts sepaTexts(bool continuous)
{
    print::SepaJobOptions o;
    o.continuousIban = continuous;
    return print::sepaSlots(sepaScreen(), print::FieldsToPrint{}, o, QStringLiteral("dd.MM.yyyy"));
}

// All 16 fields of one page, hand-fill mode: the target is under 10 µs.
void BM_PlaceSixteenFields(benchmark::State &state)
{
    const print::TFormTemplate t = shippedTemplate();
    const print::PrintTexts texts = sepaTexts(false);
    print::TFieldOffsets offsets;
    offsets.x[9] = 25;
    offsets.x[11] = 62;
    print::PrintSettings settings;
    settings.picturePixelWidth = 3500;
    settings.picturePixelHeight = 2480;
    print::PageLayout layout;
    for (auto _ : state) {
        print::layoutPage(kPdf600, t, texts, offsets, settings, true, layout);
        benchmark::DoNotOptimize(layout.texts.data());
    }
    state.SetItemsProcessed(state.iterations() * 16);
}
BENCHMARK(BM_PlaceSixteenFields)->Unit(benchmark::kMicrosecond);

// The heaviest page: receipt mode (every field twice) with the continuous
// IBAN letter-spaced character by character.
void BM_PlaceReceiptLetterSpaced(benchmark::State &state)
{
    const print::TFormTemplate t = shippedTemplate();
    const print::PrintTexts texts = sepaTexts(true);
    print::PrintSettings settings;
    settings.mode = print::FormMode::Receipt;
    settings.form2Y = 110;
    settings.letterSpacing = true;
    print::PageLayout layout;
    for (auto _ : state) {
        print::layoutPage(kPdf600, t, texts, {}, settings, true, layout);
        benchmark::DoNotOptimize(layout.texts.data());
    }
}
BENCHMARK(BM_PlaceReceiptLetterSpaced)->Unit(benchmark::kMicrosecond);

// Slot filling of the SEPA job from the screen's values.
void BM_SepaSlots(benchmark::State &state)
{
    const print::SepaScreen screen = sepaScreen();
    const print::FieldsToPrint fields;
    const print::SepaJobOptions options;
    const QString format = QStringLiteral("dd.MM.yyyy");
    for (auto _ : state)
        benchmark::DoNotOptimize(print::sepaSlots(screen, fields, options, format));
}
BENCHMARK(BM_SepaSlots)->Unit(benchmark::kMicrosecond);

// Reading the template file image, as every job does once.
void BM_ReadTemplate(benchmark::State &state)
{
    const QByteArray bytes = print::WriteFTY(shippedTemplate());
    print::TFormTemplate t;
    for (auto _ : state) {
        print::ReadFTY(bytes, t);
        benchmark::DoNotOptimize(t.fields.data());
    }
}
BENCHMARK(BM_ReadTemplate)->Unit(benchmark::kMicrosecond);

} // namespace
