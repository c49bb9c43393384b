// talonix-cli print KIND ROWS: each record of ROWS taken over into its screen as
// "&Alles übernehmen..." does it, then that form's print job with the stored
// settings and the offset tables of the record files, on a PDF file, a
// named print queue with its own defaults, or, with neither, the window's
// printer choice. With --layout the device's capabilities and every text
// drawn.
#include "clipaper.h"
#include "clisupport.h"
#include "commands.h"

#include "datafolder.h"
#include "fieldoffsets.h"
#include "girocode.h"
#include "numberformats.h"
#include "printerchoice.h"
#include "printfont.h"
#include "bankdirectory.h"
#include "batchprint.h"
#include "printercorrections.h"
#include "printjob.h"
#include "printjournal.h"
#include "recordbatch.h"
#include "printqueue.h"
#include "qtprintdevice.h"
#include "recordslots.h"
#include "scanpicture.h"

#include <QFileInfo>
#include <QFontInfo>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <QPrinterInfo>

namespace cli {

print::FieldsToPrint fieldsToPrint(const settings::ToPrintOptions &stored)
{
    print::FieldsToPrint fields;
    for (const print::FieldsToPrintBox &box : print::kFieldsToPrintBoxes)
        fields.setPrints(box.slot, box.kept ? stored.prints(box.objectName) : true);
    return fields;
}

print::SheetLayout storedSheetLayout(const settings::MainOptions &m, print::PrintJobKind kind)
{
    const std::size_t index = kind == print::PrintJobKind::Domestic ? 0 : kind == print::PrintJobKind::Sepa ? 1 : 2;
    print::SheetLayout layout;
    layout.formsPerSheet = int(m.formsPerSheet[index]);
    layout.formDistance = m.formDistance[index];
    return layout;
}

print::PrintSettings printSettings(const settings::MainOptions &m, const records::DomesticFile &domestic,
                                   const QFont &font)
{
    print::PrintSettings s;
    s.mode = m.receipt() ? print::FormMode::Receipt : print::FormMode::HandFill;
    s.leftMargin = domestic.leftMargin;
    s.topMargin = domestic.topMargin;
    s.form1Y = domestic.form1Y;
    s.form2Y = domestic.form2Y;
    s.printCurrency = m.printCurrency;
    s.letterSpacing = m.letterSpacing;
    s.fontSize = font.pointSize() > 0 ? font.pointSize() : QFontInfo(font).pointSize();
    s.printPicture = m.printPicture;
    s.pictureLeft = m.pictureLeft;
    s.pictureTop = m.pictureTop;
    s.pictureWidth = m.pictureWidth;
    return s;
}

void printIntoPdf(QPrinter &printer, const CommandLine &c)
{
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(c.pdf);
    printer.setResolution(c.dpi > 0 ? c.dpi : 600);
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setPageOrientation(QPageLayout::Portrait);
}

std::optional<std::vector<int>> rowsOf(const QString &word, std::size_t count, const QString &kindWord,
                                       const QString &data, int &status)
{
    if (const std::optional<int> row = [&]() -> std::optional<int> {
            bool number = false;
            const int r = word.toInt(&number);
            return number ? std::optional<int>(r) : std::nullopt;
        }()) {
        status = checkRow(*row, count, kindWord, data);
        return status == kOk ? std::optional<std::vector<int>>(std::vector<int>{*row}) : std::nullopt;
    }
    QString error;
    bool wrongSyntax = false;
    auto rows = print::parseRows(word, int(count), &error, &wrongSyntax);
    if (!rows)
        status = wrongSyntax ? usageError(error)
                             : failure(QStringLiteral("Liste „%1“ in %2: %3").arg(kindWord, quoted(data), error));
    return rows;
}

namespace {

// What the stored settings and the record files give the print job.
struct Job {
    print::PrintJobKind kind = print::PrintJobKind::Domestic;
    journal::Output output = journal::Output::Domestic;
    print::RecordBatch batch;
    records::TFieldOffsets offsets{};
    print::ScreenFormats formats;
    records::DomesticFile domestic;          // the four millimetre settings
    std::vector<records::TSepaRecord> sepa;  // the records of a SEPA job, by batch form
    std::vector<journal::Entry> entries;     // the journal line of each form, by batch form
    QStringList printedRecently;             // "Zeile 1: „Müller GmbH“ über ... schon gedruckt."
};

// Each record's journal line, and whether the journal shows it printed
// within `days` of now.
template <class Record, class... RecordKind>
void noteRecords(const std::vector<Record> &list, Job &job, const journal::PrintedIndex &index, int days,
                 RecordKind... kind)
{
    const QDateTime now = QDateTime::currentDateTime();
    for (const int row : job.batch.rows) {
        const Record &record = list[std::size_t(row)];
        journal::Entry e = journal::entryOf(record, job.output, job.formats.decimalSeparator);
        if (const auto last = index.printedWithin(record, days, now, job.formats.decimalSeparator, kind...))
            job.printedRecently << QStringLiteral("Zeile %1: „%2“ über %3 %4 wurde am %5 schon gedruckt.")
                                       .arg(row)
                                       .arg(e.payee, journal::groupedAmount(e.amount), e.currency.trimmed(),
                                            last->date().toString(QStringLiteral("dd.MM.yyyy")));
        job.entries.push_back(std::move(e));
    }
}

// The slots of the records of ROWS, the offset table in force and the
// journal's view of them; a status other than kOk when a file cannot be
// read or ROWS does not fit the list.
int recordBatch(Kind kind, const QString &rowsWord, const QString &kindWord, const Folders &folders,
                const journal::PrintedIndex &index, int days, Job &job)
{
    const QString &data = folders.data;
    const settings::MainOptions &m = storedOptions().main;
    const bool dontPrintDate = m.dontPrintDate;
    int status = kOk;
    DomesticList domestic(data);
    if (domestic.unreadable())
        return domestic.unreadableFailure();
    job.domestic = domestic.contents;
    if (kind == Kind::Domestic) {
        const auto rows = rowsOf(rowsWord, domestic.contents.records.size(), kindWord, data, status);
        if (!rows)
            return status;
        job.batch = print::transferBatch(domestic.contents.records, *rows, job.formats, dontPrintDate);
        job.offsets = domestic.contents.offsets;
        noteRecords(domestic.contents.records, job, index, days, journal::RecordKind::Domestic);
    } else if (kind == Kind::Debit) {
        const DebitList debit(data);
        if (debit.unreadable())
            return debit.unreadableFailure();
        const auto rows = rowsOf(rowsWord, debit.contents.records.size(), kindWord, data, status);
        if (!rows)
            return status;
        job.kind = print::PrintJobKind::Debit;
        job.output = journal::Output::Debit;
        job.batch = print::transferBatch(debit.contents.records, *rows, job.formats, dontPrintDate);
        job.offsets = debit.contents.offsets;
        noteRecords(debit.contents.records, job, index, days, journal::RecordKind::Debit);
    } else {
        const SepaList sepa(data);
        if (sepa.unreadable())
            return sepa.unreadableFailure();
        const auto rows = rowsOf(rowsWord, sepa.contents.records.size(), kindWord, data, status);
        if (!rows)
            return status;
        job.kind = print::PrintJobKind::Sepa;
        job.output = journal::Output::Sepa;
        print::SepaJobOptions options;
        options.dontPrintDate = dontPrintDate;
        options.dontPrintCountryCode = m.dontPrintCountryCode;
        options.continuousIban = m.continuousIban;
        // Every IBAN checked as the window's batch checks it; without a
        // directory, German bank codes are not looked up.
        bank::BankDirectory banks;
        banks.load(folders.program + QLatin1String(bank::kDirectoryFileName));
        job.batch = print::sepaBatch(sepa.contents.records, *rows, job.formats,
                                     fieldsToPrint(storedOptions().toPrint), options, print::payeeIbanCheck(banks));
        for (const int row : job.batch.rows)
            job.sepa.push_back(sepa.contents.records[std::size_t(row)]);
        print::refreshSepaWorkOffsets(job.offsets, sepa.contents.offsets, m.sepaForm());
        noteRecords(sepa.contents.records, job, index, days);
    }
    // Nothing is printed while one of the records cannot be: a script
    // cannot answer the window's question.
    const auto &aside = job.batch.unprintable;
    if (aside.empty())
        return kOk;
    if (job.batch.rows.empty() && aside.size() == 1)
        return failure(aside[0].reason); // "Der Betrag „12a“ ist keine Zahl."
    QString text = QStringLiteral("Diese Datensätze können nicht gedruckt werden:");
    for (const print::Unprintable &u : aside)
        text += QStringLiteral("\n  Zeile %1, „%2“: %3").arg(u.row).arg(u.payee, u.reason);
    return failure(text + QStringLiteral("\nEs wurde nichts gedruckt."));
}

// The background scan of the tab "Hintergrund/Formular Scan", read once as
// the window reads it at start; only the SEPA job draws it. A picture that
// cannot be read is reported and the texts are printed alone, as the window
// does after a start without its picture.
QImage backgroundScan(const settings::MainOptions &m, const Job &job, print::PrintSettings &s)
{
    QImage background;
    if (job.kind == print::PrintJobKind::Sepa && s.printPicture) {
        const print::ScanPicture scan = print::loadScanPicture(m.scanFile);
        if (!scan.error.isEmpty())
            err(QStringLiteral("talonix-cli: Hinweis: Das Hintergrundbild wird nicht gedruckt: %1\n")
                    .arg(scan.error));
        background = scan.image;
    }
    s.picturePixelWidth = background.isNull() ? 0 : background.width();
    s.picturePixelHeight = background.isNull() ? 0 : background.height();
    return background;
}

// The GiroCode beside each SEPA form printed with its scan, as the window
// prints it; a record without a code is printed without, with a note.
std::vector<std::optional<girocode::QrMatrix>> giroCodes(const settings::MainOptions &m, const Job &job,
                                                         const QImage &background, print::PrintSettings &s)
{
    std::vector<std::optional<girocode::QrMatrix>> codes(job.batch.forms.size());
    if (job.sepa.empty() || background.isNull() || !m.giroCode)
        return codes;
    for (std::size_t i = 0; i < job.sepa.size(); ++i) {
        const girocode::Payload payload =
            girocode::makePayload(girocode::transferOf(job.sepa[i]), job.formats.decimalSeparator);
        QString why = payload.message;
        if (payload.ok())
            codes[i] = girocode::encodeQr(payload.bytes, &why);
        if (codes[i])
            s.giroCodeSide = print::kGiroCodeSideMillimetres;
        else if (job.sepa.size() == 1)
            err(QStringLiteral("talonix-cli: Hinweis: Der GiroCode wird nicht gedruckt: %1\n").arg(why));
        else
            err(QStringLiteral("talonix-cli: Hinweis: Der GiroCode zu Zeile %1 wird nicht gedruckt: %2\n")
                    .arg(job.batch.rows[i])
                    .arg(why));
    }
    return codes;
}

// "Vorhandene Drucker: „A“, „B“." or that there are none.
QString queueList()
{
    const QStringList names = QPrinterInfo::availablePrinterNames();
    if (names.isEmpty())
        return QStringLiteral("Es gibt keine Drucker.");
    QStringList quotedNames;
    for (const QString &name : names)
        quotedNames << QStringLiteral("„%1“").arg(name);
    return QStringLiteral("Vorhandene Drucker: %1.").arg(quotedNames.join(QStringLiteral(", ")));
}

// The PDF file of --pdf, the queue of --printer with its own defaults, or
// the window's printer: the default queue with its own defaults, then the
// kept printer choice.
int choosePrinter(QPrinter &printer, const CommandLine &c)
{
    if (!c.pdf.isEmpty()) {
        printIntoPdf(printer, c);
    } else if (!c.printer.isEmpty()) {
        if (QPrinterInfo::printerInfo(c.printer).isNull())
            return failure(QStringLiteral("Den Drucker „%1“ gibt es nicht. %2").arg(c.printer, queueList()));
        print::selectQueue(printer, c.printer);
    } else {
        if (printer.outputFormat() != QPrinter::NativeFormat)
            return failure(QStringLiteral("Es gibt keinen Drucker; mit --pdf DATEI wird in eine PDF-Datei gedruckt."));
        print::useQueueDefaults(printer);
        const QString file = print::printerChoiceFile(records::userConfigHome());
        print::applyPrinterChoice(printer, file, QString::fromUtf16(print::kPrinterSlot),
                                  QPrinterInfo::availablePrinterNames(), print::selectQueue);
    }
    return kOk;
}

// The device's capabilities, then each form's texts; with several forms
// (or sheets of several) each form's texts after "form ROW SHEET SLOT".
void writeLayout(const print::DeviceCaps &c, const Job &job, const std::vector<print::DrawnSheet> &drawn,
                 bool several)
{
    QString text = QStringLiteral("caps %1 %2 %3 %4 %5 %6 %7 %8\n")
                       .arg(c.horzSize)
                       .arg(c.horzRes)
                       .arg(c.logPixelsX)
                       .arg(c.vertSize)
                       .arg(c.vertRes)
                       .arg(c.logPixelsY)
                       .arg(c.physicalOffsetX)
                       .arg(c.physicalOffsetY);
    std::size_t form = 0;
    for (const print::DrawnSheet &sheet : drawn)
        for (std::size_t k = 0; k < sheet.forms.size(); ++k, ++form) {
            if (several)
                text += QStringLiteral("form %1 %2 %3\n")
                            .arg(job.batch.rows[form])
                            .arg(sheet.places[k].sheet)
                            .arg(sheet.places[k].slot);
            for (const print::TextOp &op : sheet.forms[k].texts)
                text += QStringLiteral("text %1 %2 %3 %4\n").arg(op.slot).arg(op.x).arg(op.y).arg(op.text);
        }
    out(text);
}

} // namespace

int printCommand(const CommandLine &c)
{
    const QStringList &w = c.words;
    const std::optional<Kind> kind = listArgument(c, 3, true);
    if (!kind)
        return kUsage;
    if (!c.pdf.isEmpty() && !c.printer.isEmpty())
        return usageError(QStringLiteral("Zum Drucken ist höchstens eines von --pdf DATEI und --printer NAME möglich."));
    if (!c.date.isEmpty() && c.date != QLatin1String("today") && c.date != QLatin1String("stored"))
        return usageError(QStringLiteral("„%1“: für „print“ ist --date today oder --date stored möglich.").arg(c.date));

    const Folders folders = foldersOf(c, false);
    const settings::MainOptions &m = storedOptions().main;
    useStoredFormats();
    Job job;
    job.formats.shortDateFormat = records::formats::shortDateFormat();
    job.formats.decimalSeparator = records::formats::decimalSeparator();
    job.formats.alwaysToday = c.date.isEmpty() ? m.alwaysToday : c.date == QLatin1String("today");
    job.formats.today = QDate::currentDate();

    // A record the journal shows as printed within its period is printed
    // again only with --again.
    const int recentDays = c.again ? 0 : int(m.reprintDays);
    journal::PrintedIndex printed;
    if (recentDays > 0) {
        const journal::JournalContents contents = journal::readJournal(folders.data);
        if (!contents.error.isEmpty())
            return failure(contents.error);
        printed = journal::PrintedIndex(contents.entries);
    }
    if (const int status = recordBatch(*kind, w[2], w[1], folders, printed, recentDays, job))
        return status;
    if (!job.printedRecently.isEmpty())
        return failure(job.printedRecently.join(u'\n')
                       + QStringLiteral("\nEs wurde nichts gedruckt; mit --again wird noch einmal gedruckt."));

    print::SheetLayout sheets = storedSheetLayout(m, job.kind);
    if (c.perSheet > 0)
        sheets.formsPerSheet = c.perSheet;
    sheets.firstSlot = c.firstSlot;
    if (const auto wrong = print::sheetLayoutError(sheets))
        return usageError(*wrong);

    const QFont font = settings::toFont(m.font);
    print::PrintSettings s = printSettings(m, job.domestic, font);
    const QImage background = backgroundScan(m, job, s);
    QPrinter printer(QPrinter::HighResolution);
    if (const int status = choosePrinter(printer, c))
        return status;
    const auto codes = giroCodes(m, job, background, s);

    // The correction kept for the printer the page goes to.
    s.correction =
        print::readPrinterCorrection(settingsFile(), print::correctionName(printer)).value_or(print::PageCorrection{});

    print::QtPrintDevice device(printer, font, background);
    const print::DeviceCaps caps = device.capabilities();
    std::vector<print::DrawnSheet> drawn;
    if (const auto error = print::runBatchPrintJob(
            device, job.kind, print::templatePath(folders.program), job.batch.forms, job.offsets, s, sheets,
            [&](std::size_t form) { device.setGiroCode(codes[form] ? &*codes[form] : nullptr); }, &drawn))
        return failure(error->message);

    // One journal line a form; a journal that cannot be written is told,
    // the forms have been printed.
    const QString target = c.pdf.isEmpty() ? printer.printerName() : QFileInfo(c.pdf).absoluteFilePath();
    if (const auto error = journal::noteOutputs(folders.data, job.entries, target))
        err(QStringLiteral("talonix-cli: Hinweis: %1\n").arg(*error));

    if (c.layout)
        writeLayout(caps, job, drawn, job.batch.forms.size() > 1 || sheets.formsPerSheet > 1);
    return kOk;
}

} // namespace cli
