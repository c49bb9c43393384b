// talonix-cli print KIND ROW: record ROW taken over into its screen as
// "&Alles übernehmen..." does it, then that form's print job with the stored
// settings and the offset tables of the record files, on a PDF file, a
// named print queue with its own defaults, or, with neither, the window's
// printer choice. With --layout the device's capabilities and every text
// drawn.
#include "pathnames.h"
#include "cli.h"

#include "datafolder.h"
#include "fieldoffsets.h"
#include "girocode.h"
#include "numberformats.h"
#include "printfont.h"
#include "printerchoice.h"
#include "printjob.h"
#include "printqueue.h"
#include "qtprintdevice.h"
#include "recordfiles.h"
#include "recordslots.h"
#include "scanpicture.h"
#include "settingsfile.h"
#include "storedvalues.h"

#include <QFontInfo>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <QPrinterInfo>

namespace cli {
namespace {

QString quoted(const QString &path)
{
    return QStringLiteral("„%1“").arg(files::shownName(path));
}

// A section of the settings as the window applies it: nothing when its
// FormVersion is below 0.
settings::Section storedSection(const QString &file, const char *name)
{
    settings::Section section = settings::readSection(file, QLatin1String(name));
    return settings::formVersion(section) < 0 ? settings::Section() : section;
}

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

struct Stored {
    settings::Section main;    // TMainForm
    settings::Section toPrint; // TToPrintForm
};

Stored readStored()
{
    const QString file = settings::registryFilePath(records::userConfigHome(),
                                                    QString::fromUtf16(settings::kDefaultBaseName));
    return {storedSection(file, "TMainForm"), storedSection(file, "TToPrintForm")};
}

print::FieldsToPrint fieldsToPrint(const settings::Section &s)
{
    print::FieldsToPrint fields;
    for (const print::FieldsToPrintBox &box : print::kFieldsToPrintBoxes)
        fields.setPrints(box.slot, box.kept ? checked(s, box.objectName, true) : true);
    return fields;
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
    if (w.size() != 3)
        return usageError(QStringLiteral("Falsche Argumente für „print“."));
    Kind kind;
    if (!parseKind(w[1], kind, true))
        return kUsage;
    bool isNumber = false;
    const int row = w[2].toInt(&isNumber);
    if (!isNumber)
        return usageError(QStringLiteral("„%1“ ist keine Zeilennummer (0, 1, 2 ...).").arg(w[2]));
    if (!c.pdf.isEmpty() && !c.printer.isEmpty())
        return usageError(QStringLiteral("Zum Drucken ist höchstens eines von --pdf DATEI und --printer NAME möglich."));

    const Folders folders = foldersOf(c, false);
    const Stored stored = readStored();
    if (checked(stored.main, "GermanFormatCheck", false))
        records::formats::useGermanFormats();

    // The record files: the records, the offset tables and, in the domestic
    // file, the four millimetre settings.
    // A file that is there but cannot be read is not taken as empty.
    const auto unreadable = [](const QString &path, const records::LoadResult &loaded) {
        return loaded.status == records::LoadStatus::Unreadable
                   ? failure(QStringLiteral("Die Datensatzdatei %1 ist vorhanden, kann aber nicht gelesen werden "
                                            "(%2).")
                                 .arg(quoted(path), loaded.detail))
                   : kOk;
    };
    const QString domesticPath = folders.data + QLatin1String(records::kDomesticFileName);
    records::DomesticFile domestic;
    if (const int status = unreadable(domesticPath, records::RecordFile(domesticPath).load(domestic)))
        return status;
    records::SepaFile sepa;
    records::DebitFile debit;
    std::size_t count = domestic.records.size();
    if (kind == Kind::Sepa) {
        const QString path = folders.data + QLatin1String(records::kSepaFileName);
        if (const int status = unreadable(path, records::RecordFile(path).load(sepa)))
            return status;
        count = sepa.records.size();
    } else if (kind == Kind::Debit) {
        const QString path = folders.data + QLatin1String(records::kDebitFileName);
        if (const int status = unreadable(path, records::RecordFile(path).loadDebit(debit)))
            return status;
        count = debit.records.size();
    }
    if (row < 0 || std::size_t(row) >= count)
        return failure(QStringLiteral("Die Liste „%1“ in %2 hat %3 Datensätze; Zeile %4 gibt es nicht.")
                           .arg(w[1], quoted(folders.data))
                           .arg(count)
                           .arg(row));

    const settings::Section &m = stored.main;
    print::ScreenFormats formats;
    formats.shortDateFormat = records::formats::shortDateFormat();
    formats.decimalSeparator = records::formats::decimalSeparator();
    formats.alwaysToday = checked(m, "AktDateCheck", false);
    formats.today = QDate::currentDate();
    const bool dontPrintDate = checked(m, "DontPrintDateCheck", false);

    std::optional<print::PrintTexts> texts;
    QString amountError;
    records::TFieldOffsets offsets{};
    print::PrintJobKind job = print::PrintJobKind::Domestic;
    switch (kind) {
    case Kind::Domestic:
        texts = print::transferRecordSlots(domestic.records[std::size_t(row)], formats, dontPrintDate,
                                           &amountError);
        offsets = domestic.offsets;
        break;
    case Kind::Debit:
        job = print::PrintJobKind::Debit;
        texts = print::transferRecordSlots(debit.records[std::size_t(row)], formats, dontPrintDate,
                                           &amountError);
        offsets = debit.offsets;
        break;
    case Kind::Sepa: {
        job = print::PrintJobKind::Sepa;
        print::SepaJobOptions options;
        options.dontPrintDate = dontPrintDate;
        options.dontPrintCountryCode = checked(m, "DonotPrintCountryCodecheck", false);
        options.continuousIban = checked(m, "IBANfortlaufendChek", true);
        texts = print::sepaRecordSlots(sepa.records[std::size_t(row)], formats, fieldsToPrint(stored.toPrint),
                                       options, &amountError);
        const int sepaFormIndex = exclusiveChoice(
            m, {"FormularBank11", "FormularBank21", "FormularBank31", "FormularBank41", "FormularBank51"}, 0, 0);
        print::refreshSepaWorkOffsets(offsets, sepa.offsets, sepaFormIndex);
        break;
    }
    }
    if (!texts)
        return failure(amountError); // "Der Betrag „12a“ ist keine Zahl."

    const QFont font = settings::toFont(settings::readFont(m, QStringLiteral("FontDialog1"), {}));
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
    // The background scan of the tab "Hintergrund/Formular Scan", read once
    // as the window reads it at start; only the SEPA job draws it. A picture
    // that cannot be read is reported and the texts are printed alone, as
    // the window does after a start without its picture.
    QImage background;
    if (job == print::PrintJobKind::Sepa && s.printPicture) {
        const QString name = m.text(QStringLiteral("FilenameEdit1_Text")).value_or(QString());
        const print::ScanPicture scan = print::loadScanPicture(name);
        if (!scan.error.isEmpty())
            err(QStringLiteral("talonix-cli: Hinweis: Das Hintergrundbild wird nicht gedruckt: %1\n")
                    .arg(scan.error));
        background = scan.image;
    }
    s.picturePixelWidth = background.isNull() ? 0 : background.width();
    s.picturePixelHeight = background.isNull() ? 0 : background.height();

    QPrinter printer(QPrinter::HighResolution);
    if (!c.pdf.isEmpty()) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(c.pdf);
        printer.setResolution(c.dpi);
        printer.setPageSize(QPageSize(QPageSize::A4));
        printer.setPageOrientation(QPageLayout::Portrait);
    } else if (!c.printer.isEmpty()) {
        // A queue named on the command line prints with its own defaults.
        if (QPrinterInfo::printerInfo(c.printer).isNull())
            return failure(QStringLiteral("Den Drucker „%1“ gibt es nicht. %2")
                               .arg(c.printer, queueList()));
        print::selectQueue(printer, c.printer);
    } else {
        // The window's printer: the default queue with its own defaults,
        // then the kept printer choice.
        if (printer.outputFormat() != QPrinter::NativeFormat)
            return failure(QStringLiteral("Es gibt keinen Drucker; mit --pdf DATEI wird in eine PDF-Datei gedruckt."));
        print::useQueueDefaults(printer);
        const QString file = print::printerChoiceFile(records::userConfigHome());
        print::applyPrinterChoice(printer, file, QString::fromUtf16(print::kPrinterSlot),
                                  QPrinterInfo::availablePrinterNames(), print::selectQueue);
    }

    // The GiroCode beside the SEPA form printed with its scan, as the window
    // prints it; a record without a code is printed without, with a note.
    std::optional<girocode::QrMatrix> code;
    if (job == print::PrintJobKind::Sepa && !background.isNull() && checked(m, "GiroCodeCheck", false)) {
        const girocode::Payload payload =
            girocode::makePayload(girocode::transferOf(sepa.records[std::size_t(row)]), formats.decimalSeparator);
        QString why = payload.message;
        if (payload.ok())
            code = girocode::encodeQr(payload.bytes, &why);
        if (code)
            s.giroCodeSide = print::kGiroCodeSideMillimetres;
        else
            err(QStringLiteral("talonix-cli: Hinweis: Der GiroCode wird nicht gedruckt: %1\n").arg(why));
    }

    print::QtPrintDevice device(printer, font, background);
    if (code)
        device.setGiroCode(&*code);
    const print::DeviceCaps caps = device.capabilities();
    print::PageLayout layout;
    if (const auto error =
            print::runPrintJob(device, job, print::templatePath(folders.program), *texts, offsets, s, &layout))
        return failure(error->message);
    if (c.layout)
        writeLayout(caps, layout);
    return kOk;
}

} // namespace cli
