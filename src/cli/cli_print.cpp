// talonix-cli print KIND ROW: record ROW taken over into its screen as
// "&Alles übernehmen..." does it, then that form's print job with the stored
// settings and the offset tables of the record files, on a PDF file, a
// named print queue with its own defaults, or, with neither, the window's
// printer choice. With --layout the device's capabilities and every text
// drawn.
#include "clisupport.h"
#include "commands.h"

#include "datafolder.h"
#include "fieldoffsets.h"
#include "girocode.h"
#include "numberformats.h"
#include "printerchoice.h"
#include "printfont.h"
#include "printjob.h"
#include "printqueue.h"
#include "qtprintdevice.h"
#include "recordslots.h"
#include "scanpicture.h"
#include "storedvalues.h"

#include <QFontInfo>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <QPrinterInfo>

namespace cli {
namespace {

bool checked(const settings::Section &s, const char *control, bool byDefault)
{
    return s.boolean(QLatin1String(control) + QLatin1String("_Checked")).value_or(byDefault);
}

double value(const settings::Section &s, const char *control, double byDefault)
{
    return s.number(QLatin1String(control) + QLatin1String("_Value")).value_or(byDefault);
}

// The checked one of a group of exclusive choices after the stored states
// are applied in order (checking one clears the others); `first` when the
// stored states leave none checked.
int exclusiveChoice(const settings::Section &s, std::initializer_list<const char *> controls, int initial,
                    int first)
{
    std::vector<bool> on(controls.size(), false);
    on[std::size_t(initial)] = true;
    std::size_t i = 0;
    for (const char *control : controls) {
        if (const auto v = s.boolean(QLatin1String(control) + QLatin1String("_Checked"))) {
            if (*v)
                std::fill(on.begin(), on.end(), false);
            on[i] = *v;
        }
        ++i;
    }
    for (std::size_t k = 0; k < on.size(); ++k)
        if (on[k])
            return int(k);
    return first;
}

print::FieldsToPrint fieldsToPrint(const settings::Section &s)
{
    print::FieldsToPrint fields;
    for (const print::FieldsToPrintBox &box : print::kFieldsToPrintBoxes)
        fields.setPrints(box.slot, box.kept ? checked(s, box.objectName, true) : true);
    return fields;
}

// What the stored settings and the record files give the print job.
struct Job {
    print::PrintJobKind kind = print::PrintJobKind::Domestic;
    std::optional<print::PrintTexts> texts;
    records::TFieldOffsets offsets{};
    print::ScreenFormats formats;
    records::DomesticFile domestic;     // the four millimetre settings
    std::optional<records::TSepaRecord> sepa; // the record of a SEPA job
};

// The slots of record `row` of the list, and the offset table in force;
// a status other than kOk when a file cannot be read, the row is not there
// or the amount is no number.
int recordTexts(Kind kind, int row, const QString &kindWord, const QString &data, Job &job)
{
    const settings::Section m = storedSection("TMainForm");
    const bool dontPrintDate = checked(m, "DontPrintDateCheck", false);
    QString amountError;
    DomesticList domestic(data);
    if (domestic.unreadable())
        return domestic.unreadableFailure();
    job.domestic = domestic.contents;
    if (kind == Kind::Domestic) {
        if (const int status = domestic.checkRow(row, kindWord, data))
            return status;
        job.texts = print::transferRecordSlots(domestic.contents.records[std::size_t(row)], job.formats,
                                               dontPrintDate, &amountError);
        job.offsets = domestic.contents.offsets;
    } else if (kind == Kind::Debit) {
        const DebitList debit(data);
        if (debit.unreadable())
            return debit.unreadableFailure();
        if (const int status = debit.checkRow(row, kindWord, data))
            return status;
        job.kind = print::PrintJobKind::Debit;
        job.texts = print::transferRecordSlots(debit.contents.records[std::size_t(row)], job.formats,
                                               dontPrintDate, &amountError);
        job.offsets = debit.contents.offsets;
    } else {
        const SepaList sepa(data);
        if (sepa.unreadable())
            return sepa.unreadableFailure();
        if (const int status = sepa.checkRow(row, kindWord, data))
            return status;
        job.kind = print::PrintJobKind::Sepa;
        job.sepa = sepa.contents.records[std::size_t(row)];
        print::SepaJobOptions options;
        options.dontPrintDate = dontPrintDate;
        options.dontPrintCountryCode = checked(m, "DonotPrintCountryCodecheck", false);
        options.continuousIban = checked(m, "IBANfortlaufendChek", true);
        job.texts = print::sepaRecordSlots(*job.sepa, job.formats, fieldsToPrint(storedSection("TToPrintForm")),
                                           options, &amountError);
        const int sepaFormIndex = exclusiveChoice(
            m, {"FormularBank11", "FormularBank21", "FormularBank31", "FormularBank41", "FormularBank51"}, 0, 0);
        print::refreshSepaWorkOffsets(job.offsets, sepa.contents.offsets, sepaFormIndex);
    }
    return job.texts ? kOk : failure(amountError); // "Der Betrag „12a“ ist keine Zahl."
}

print::PrintSettings printSettings(const settings::Section &m, const records::DomesticFile &domestic,
                                   const QFont &font)
{
    print::PrintSettings s;
    s.mode = exclusiveChoice(m, {"BankFormCheck", "BelegCheck"}, 0, 0) == 1 ? print::FormMode::Receipt
                                                                              : print::FormMode::HandFill;
    s.leftMargin = domestic.leftMargin;
    s.topMargin = domestic.topMargin;
    s.form1Y = domestic.form1Y;
    s.form2Y = domestic.form2Y;
    s.printCurrency = checked(m, "WaehrCheck", true);
    s.letterSpacing = checked(m, "AbstandCheck", false);
    s.fontSize = font.pointSize() > 0 ? font.pointSize() : QFontInfo(font).pointSize();
    s.printPicture = checked(m, "PrintPicCheck", true);
    s.pictureLeft = value(m, "LeftEd", 0);
    s.pictureTop = value(m, "TopEd", 0);
    s.pictureWidth = value(m, "WidthEd", 148);
    return s;
}

// The background scan of the tab "Hintergrund/Formular Scan", read once as
// the window reads it at start; only the SEPA job draws it. A picture that
// cannot be read is reported and the texts are printed alone, as the window
// does after a start without its picture.
QImage backgroundScan(const settings::Section &m, const Job &job, print::PrintSettings &s)
{
    QImage background;
    if (job.kind == print::PrintJobKind::Sepa && s.printPicture) {
        const QString name = m.text(QStringLiteral("FilenameEdit1_Text")).value_or(QString());
        const print::ScanPicture scan = print::loadScanPicture(name);
        if (!scan.error.isEmpty())
            err(QStringLiteral("talonix-cli: Hinweis: Das Hintergrundbild wird nicht gedruckt: %1\n")
                    .arg(scan.error));
        background = scan.image;
    }
    s.picturePixelWidth = background.isNull() ? 0 : background.width();
    s.picturePixelHeight = background.isNull() ? 0 : background.height();
    return background;
}

// The GiroCode beside the SEPA form printed with its scan, as the window
// prints it; a record without a code is printed without, with a note.
std::optional<girocode::QrMatrix> giroCode(const settings::Section &m, const Job &job, const QImage &background,
                                           print::PrintSettings &s)
{
    if (!job.sepa || background.isNull() || !checked(m, "GiroCodeCheck", false))
        return std::nullopt;
    const girocode::Payload payload =
        girocode::makePayload(girocode::transferOf(*job.sepa), job.formats.decimalSeparator);
    QString why = payload.message;
    std::optional<girocode::QrMatrix> code;
    if (payload.ok())
        code = girocode::encodeQr(payload.bytes, &why);
    if (code)
        s.giroCodeSide = print::kGiroCodeSideMillimetres;
    else
        err(QStringLiteral("talonix-cli: Hinweis: Der GiroCode wird nicht gedruckt: %1\n").arg(why));
    return code;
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
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(c.pdf);
        printer.setResolution(c.dpi);
        printer.setPageSize(QPageSize(QPageSize::A4));
        printer.setPageOrientation(QPageLayout::Portrait);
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

void writeLayout(const print::DeviceCaps &c, const print::PageLayout &layout)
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
    for (const print::TextOp &op : layout.texts)
        text += QStringLiteral("text %1 %2 %3 %4\n").arg(op.slot).arg(op.x).arg(op.y).arg(op.text);
    out(text);
}

} // namespace

int printCommand(const CommandLine &c)
{
    const QStringList &w = c.words;
    const std::optional<Kind> kind = listArgument(c, 3, true);
    if (!kind)
        return kUsage;
    const std::optional<int> row = parseRow(w[2]);
    if (!row)
        return kUsage;
    if (!c.pdf.isEmpty() && !c.printer.isEmpty())
        return usageError(QStringLiteral("Zum Drucken ist höchstens eines von --pdf DATEI und --printer NAME möglich."));

    const Folders folders = foldersOf(c, false);
    const settings::Section m = storedSection("TMainForm");
    if (checked(m, "GermanFormatCheck", false))
        records::formats::useGermanFormats();
    Job job;
    job.formats.shortDateFormat = records::formats::shortDateFormat();
    job.formats.decimalSeparator = records::formats::decimalSeparator();
    job.formats.alwaysToday = checked(m, "AktDateCheck", false);
    job.formats.today = QDate::currentDate();
    if (const int status = recordTexts(*kind, *row, w[1], folders.data, job))
        return status;

    const QFont font = settings::toFont(settings::readFont(m, QStringLiteral("FontDialog1"), {}));
    print::PrintSettings s = printSettings(m, job.domestic, font);
    const QImage background = backgroundScan(m, job, s);
    QPrinter printer(QPrinter::HighResolution);
    if (const int status = choosePrinter(printer, c))
        return status;
    const std::optional<girocode::QrMatrix> code = giroCode(m, job, background, s);

    print::QtPrintDevice device(printer, font, background);
    if (code)
        device.setGiroCode(&*code);
    const print::DeviceCaps caps = device.capabilities();
    print::PageLayout layout;
    if (const auto error =
            print::runPrintJob(device, job.kind, print::templatePath(folders.program), *job.texts, job.offsets, s,
                               &layout))
        return failure(error->message);
    if (c.layout)
        writeLayout(caps, layout);
    return kOk;
}

} // namespace cli
