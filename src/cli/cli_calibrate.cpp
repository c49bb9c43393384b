// talonix-cli calibration-sheet KIND --pdf FILE: the calibration sheet of a
// form ("Testdruck...") written to a PDF file as the window prints it, with
// the stored settings, the record file's offset table and the PDF output's
// correction, marks included.
//
// talonix-cli calibrate --printer NAME --scan FILE [--dpi N] [--dry-run]:
// the printer's error measured from a scan of that sheet (markfinder.h,
// printerfit.h), printed as
//     dx=2.30 dy=-1.70 sx=1.0050 sy=1.0050 rot=0.40
// then each mark's remaining error, and the correction that undoes it kept
// for the queue NAME (or, with "pdf", the PDF output) unless --dry-run. The
// scan is taken to be of a sheet printed with the printer's current
// correction, so measuring again refines it.
#include "clipaper.h"
#include "clisupport.h"
#include "commands.h"

#include "calibrationsheet.h"
#include "datafolder.h"
#include "markfinder.h"
#include "numberformats.h"
#include "printercorrections.h"
#include "printerfit.h"
#include "printfont.h"
#include "printqueue.h"
#include "qtprintdevice.h"
#include "scanfile.h"

#include <QDate>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <QPrinterInfo>

namespace cli {
namespace {

// The name the correction of --printer NAME is kept under.
QString correctionNameOf(const QString &printer)
{
    return printer == QLatin1String("pdf") ? QString::fromUtf16(print::kPdfOutput) : printer;
}

// `value` with `decimals` decimals and a period; a value that rounds to
// nought without its sign ("-0.00" would read as an error to the left).
QString fixed(double value, int decimals)
{
    QString text = QString::number(value, 'f', decimals);
    if (text.startsWith(u'-') && text.count(u'0') + 2 == text.size())
        text.remove(0, 1);
    return text;
}

} // namespace

int calibrationSheetCommand(const CommandLine &c)
{
    const std::optional<Kind> kind = listArgument(c, 2, true);
    if (!kind)
        return kUsage;
    if (c.pdf.isEmpty())
        return usageError(QStringLiteral("„calibration-sheet“ braucht --pdf DATEI."));
    if (!c.printer.isEmpty())
        return usageError(QStringLiteral("„calibration-sheet“ schreibt nur in eine PDF-Datei (--pdf DATEI)."));

    const Folders folders = foldersOf(c, false);
    const settings::MainOptions &m = storedOptions().main;
    useStoredFormats();
    print::SepaJobOptions options;
    options.dontPrintDate = m.dontPrintDate;
    options.dontPrintCountryCode = m.dontPrintCountryCode;
    options.continuousIban = m.continuousIban;

    DomesticList domestic(folders.data);
    if (domestic.unreadable())
        return domestic.unreadableFailure();
    print::CalibrationSheet sheet;
    switch (*kind) {
    case Kind::Domestic:
        sheet.kind = print::PrintJobKind::Domestic;
        sheet.formName = QStringLiteral("Überweisung");
        sheet.offsets = domestic.contents.offsets;
        break;
    case Kind::Sepa: {
        const SepaList sepa(folders.data);
        if (sepa.unreadable())
            return sepa.unreadableFailure();
        sheet.kind = print::PrintJobKind::Sepa;
        sheet.formName = QStringLiteral("Sepa/Euro Überweisung, Formular Bank %1").arg(m.sepaForm() + 1);
        print::refreshSepaWorkOffsets(sheet.offsets, sepa.contents.offsets, m.sepaForm());
        break;
    }
    case Kind::Debit: {
        const DebitList debit(folders.data);
        if (debit.unreadable())
            return debit.unreadableFailure();
        sheet.kind = print::PrintJobKind::Debit;
        sheet.formName = QStringLiteral("Lastschrift");
        sheet.offsets = debit.contents.offsets;
        break;
    }
    case Kind::SepaDebit: // has no paper form; listArgument refuses it
        return kUsage;
    }
    sheet.samples = print::calibrationSamples(sheet.kind, fieldsToPrint(storedOptions().toPrint), options,
                                              QDate::currentDate(), records::formats::shortDateFormat(),
                                              records::formats::decimalSeparator());

    QPrinter printer(QPrinter::HighResolution);
    printIntoPdf(printer, c);

    const QFont font = settings::toFont(m.font);
    sheet.settings = printSettings(m, domestic.contents, font);
    sheet.settings.correction = print::readPrinterCorrection(settingsFile(), print::correctionName(printer))
                                    .value_or(print::PageCorrection{});
    sheet.printerName = print::shownPrinterName(printer);
    // Where each slot lies on the sheets of this form kind.
    sheet.layout = storedSheetLayout(m, sheet.kind);
    const QImage noBackground;
    print::QtPrintDevice device(printer, font, noBackground);
    if (const auto error = print::printCalibrationSheet(device, print::templatePath(folders.program), sheet))
        return failure(error->message);
    return kOk;
}

int calibrateCommand(const CommandLine &c)
{
    if (c.words.size() != 1)
        return wrongArguments(QStringLiteral("calibrate"));
    if (c.printer.isEmpty())
        return usageError(QStringLiteral("„calibrate“ braucht --printer NAME (pdf für die PDF-Ausgabe)."));
    if (c.scan.isEmpty())
        return usageError(QStringLiteral("„calibrate“ braucht --scan DATEI."));

    const calibration::ScanFile scan = calibration::readScan(c.scan, c.dpi);
    if (!scan.error.isEmpty())
        return failure(scan.error);
    const QString name = correctionNameOf(c.printer);
    const QString file = settingsFile();
    const print::PageCorrection printedWith =
        print::readPrinterCorrection(file, name).value_or(print::PageCorrection{});
    const calibration::ScanMeasurement measured = calibration::measureScan(scan, printedWith);
    if (!measured.calibration)
        return failure(measured.problem);
    const calibration::Calibration *result = &*measured.calibration;

    const print::PrinterError &e = result->error;
    QString text = QStringLiteral("dx=%1 dy=%2 sx=%3 sy=%4 rot=%5\n")
                       .arg(fixed(e.offsetX, 2), fixed(e.offsetY, 2), fixed(e.scaleX, 4), fixed(e.scaleY, 4),
                            fixed(e.rotation, 2));
    for (std::size_t i = 0; i < result->residuals.size(); ++i)
        text += QStringLiteral("Marke %1: %2 mm\n")
                    .arg(QString::fromUtf16(calibration::kMarkNames[i]), fixed(result->residuals[i], 2));
    out(text);
    if (c.dryRun)
        return kOk;

    // A queue that is not there now gets its correction all the same (it
    // stays with the name), with a note in case the name is mistyped.
    if (name == c.printer && !QPrinterInfo::availablePrinterNames().contains(c.printer))
        err(QStringLiteral("talonix-cli: Hinweis: Einen Drucker „%1“ gibt es zurzeit nicht; die Korrektur wird "
                           "unter diesem Namen gespeichert.\n")
                .arg(c.printer));
    if (const auto error = print::writePrinterCorrection(file, name, result->correction))
        return failure(QStringLiteral("Die Druckerkorrektur kann nicht in %1 gespeichert werden: %2")
                           .arg(quoted(file), error->reason));
    return kOk;
}

} // namespace cli
