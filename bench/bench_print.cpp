// Placement of one printed page and the steps of a print job around it;
// a whole SEPA page with a background scan printed to a PDF file.
#include "batchprint.h"
#include "formtemplate.h"
#include "printengine.h"
#include "printjob.h"
#include "qtprintdevice.h"
#include "scanpicture.h"
#include "slotfilling.h"
#include "templatesource.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QPrinter>
#include <QTemporaryDir>
#include <algorithm>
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

// The application object the printer needs; the window benchmarks share it.
QApplication &printApplication()
{
    if (auto *existing = qobject_cast<QApplication *>(QCoreApplication::instance()))
        return *existing;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "talonix_bench";
    static char *argv[] = {name, nullptr};
    return *new QApplication(argc, argv);
}

// A scan of a SEPA form at 600 dpi: 3500 × 2480 pixels (148 × 105 mm), a
// tinted sheet with field boxes, captions and a little paper noise, saved
// as a JPEG the way a scanner would.
QString writeScan(const QString &folder)
{
    QImage scan(3500, 2480, QImage::Format_RGB32);
    scan.fill(QColor(255, 244, 236));
    QPainter painter(&scan);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(36);
    painter.setFont(font);
    for (int row = 0; row < 12; ++row) {
        const int y = 160 + row * 180;
        painter.setPen(QPen(QColor(230, 120, 90), 4));
        painter.fillRect(QRect(120, y, 3260, 110), QColor(255, 255, 255));
        painter.drawRect(QRect(120, y, 3260, 110));
        for (int x = 120; x < 3380; x += 118)
            painter.drawLine(x, y + 70, x, y + 110);
        painter.setPen(QColor(200, 90, 60));
        painter.drawText(130, y - 10, QStringLiteral("Angaben zum Zahlungsempfänger: Name, Vorname/Firma %1").arg(row));
    }
    painter.end();
    quint32 noise = 12345;
    for (int y = 0; y < scan.height(); y += 3) {
        auto *line = reinterpret_cast<QRgb *>(scan.scanLine(y));
        for (int x = 0; x < scan.width(); x += 7) {
            noise = noise * 1664525u + 1013904223u;
            const int d = int(noise >> 29) - 4;
            const QColor c(line[x]);
            line[x] = qRgb(std::clamp(c.red() + d, 0, 255), std::clamp(c.green() + d, 0, 255),
                           std::clamp(c.blue() + d, 0, 255));
        }
    }
    const QString path = QDir(folder).filePath(QStringLiteral("scan.jpg"));
    scan.save(path, "jpeg", 90);
    return path;
}

// SEPA jobs to a PDF file as the window prints them: template read, slots
// placed, the background scan (decoded once, when it was chosen) drawn under
// the texts, the file written. `forms` records of one job, one a page; the
// counter "per_page" is the time of one page.
void sepaJobWithScanToPdf(benchmark::State &state, int forms)
{
    printApplication();
    QTemporaryDir folder;
    const QString templatePath = print::templatePath(folder.path() + u'/');
    {
        QFile fty(templatePath);
        fty.open(QIODevice::WriteOnly);
        fty.write(print::WriteFTY(shippedTemplate()));
    }
    const print::ScanPicture scan = print::loadScanPicture(writeScan(folder.path()));
    if (scan.image.isNull()) {
        state.SkipWithError("scan not readable");
        return;
    }
    std::vector<print::PrintTexts> texts(std::size_t(forms), sepaTexts(true));
    for (int i = 0; i < forms; ++i)
        texts[std::size_t(i)][0] = QStringLiteral("Empfänger %1").arg(i + 1);
    print::PrintSettings settings;
    settings.picturePixelWidth = scan.image.width();
    settings.picturePixelHeight = scan.image.height();
    const QFont font(QStringLiteral("Arial"), 11, QFont::Bold);
    const QString pdf = QDir(folder.path()).filePath(QStringLiteral("page.pdf"));
    qint64 bytes = 0;
    for (auto _ : state) {
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        printer.setPageSize(QPageSize(QPageSize::A4));
        printer.setResolution(600);
        print::QtPrintDevice device(printer, font, scan.image);
        print::TFieldOffsets offsets{};
        const bool failed =
            forms == 1 ? bool(print::runPrintJob(device, print::PrintJobKind::Sepa, templatePath, texts[0], offsets,
                                                 settings))
                       : bool(print::runBatchPrintJob(device, print::PrintJobKind::Sepa, templatePath, texts, offsets,
                                                      settings, print::SheetLayout{}));
        if (failed) {
            state.SkipWithError("print job failed");
            return;
        }
        bytes = QFileInfo(pdf).size();
    }
    state.counters["pdf_bytes"] = double(bytes);
    state.counters["per_page"] = benchmark::Counter(double(state.iterations()) * forms,
                                                    benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// One SEPA transfer: the target is under 400 ms.
void BM_SepaPageWithScanToPdf(benchmark::State &state) { sepaJobWithScanToPdf(state, 1); }
BENCHMARK(BM_SepaPageWithScanToPdf)->Unit(benchmark::kMillisecond);

// 100 selected SEPA records in one job, a form a page: a page of it at most
// 1.2 times a single print's page (BM_SepaPageWithScanToPdf, "per_page").
void BM_SepaBatchWithScanToPdf(benchmark::State &state) { sepaJobWithScanToPdf(state, int(state.range(0))); }
BENCHMARK(BM_SepaBatchWithScanToPdf)->Arg(100)->Unit(benchmark::kMillisecond);

} // namespace
