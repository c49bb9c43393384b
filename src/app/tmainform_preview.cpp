// Print preview and calibration sheet of the three forms.
//
// "Druckvorschau..." runs the job body of "D&rucken" (runFormJob, the same
// slots, offsets, margins, receipt mode and, for the SEPA form, background
// scan) into Qt's print preview. A preview has no lasting effect: it works
// on a copy of the job's offset table and on its own slot texts, puts the
// amount into its slot normalised without touching the field, stores no
// record and writes nothing. The preview's printer is set up like the
// chosen one but is its own, so the preview's page setup does not carry
// over to later prints.
//
// "Testdruck..." shows the calibration sheet of a form (calibrationsheet.h)
// in the same preview, to be printed on blank paper from there.
#include "tmainform.h"
#include "guarded.h"
#include "tmainform_kinds.h"

#include "amountfield.h"
#include "calibrationsheet.h"
#include "decimalnumber.h"
#include "formats.h"
#include "messageboxes.h"
#include "printercorrections.h"
#include "printqueue.h"
#include "qtprintdevice.h"
#include "standardicon.h"
#include "tbitbtnxp.h"

#include <QAction>
#include <QDoubleSpinBox>
#include <QHBoxLayout>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QSpinBox>
#include <QStyle>
#include <QVBoxLayout>

namespace app {
namespace {

// The parts of the chosen printer's setup that shape the page.
void copyPageSetup(const QPrinter &from, QPrinter &to)
{
    to.setOutputFormat(from.outputFormat());
    if (from.outputFormat() == QPrinter::NativeFormat)
        to.setPrinterName(from.printerName());
    to.setPageLayout(from.pageLayout());
    to.setResolution(from.resolution());
    to.setColorMode(from.colorMode());
    to.setDuplex(from.duplex());
    to.setFullPage(false);
}

// A menu caption as shown: "&&" is a literal '&'.
QString shownCaption(QString caption)
{
    return caption.replace(QStringLiteral("&&"), QStringLiteral("&"));
}

} // namespace

void TMainForm::buildPreviews()
{
    const EntryControls &c = m_entry;
    connect(c.PreviewBtn, &QPushButton::clicked, this, guarded(this, &TMainForm::PreviewBtnClick));
    connect(c.SepaPreviewBtn, &QPushButton::clicked, this, guarded(this, &TMainForm::SepaPreviewBtnClick));

    // "Testdruck..." at the right of each field correction button, so that
    // the row says which form the sheet is for.
    const auto besides = [this](TBitBtnXP *&button, const char *name, TBitBtnXP *correction,
                                const QString &form) {
        button = new TBitBtnXP(ui::standardIcon(QStyle::SP_FileDialogContentsView),
                               QStringLiteral("Testdruck..."), correction->parentWidget());
        button->setObjectName(QLatin1String(name));
        button->setToolTip(QStringLiteral("Testblatt für %1: Raster, Feldrahmen und Beispieltexte "
                                          "auf leerem Papier, mit Druckvorschau")
                               .arg(form));
        const int at = m_settingsCommands->indexOf(correction);
        m_settingsCommands->removeWidget(correction);
        auto *row = new QHBoxLayout;
        row->addWidget(correction, 1);
        row->addWidget(button);
        m_settingsCommands->insertLayout(at, row);
    };
    besides(KorrektTestBtn, "KorrektTestBtn", KorrektBtn, QStringLiteral("die Überweisung"));
    besides(SepaTestBtn, "SepaTestBtn", BitBtnXP19,
            QStringLiteral("die EU Überweisung (eingestellte Bank im Menü „Felderkorrektur EU“)"));
    besides(DebitTestBtn, "DebitTestBtn", BitBtnXP20, QStringLiteral("die Lastschrift"));
    connect(KorrektTestBtn, &QPushButton::clicked, this, guarded(this, &TMainForm::KorrektTestBtnClick));
    connect(SepaTestBtn, &QPushButton::clicked, this, guarded(this, &TMainForm::SepaTestBtnClick));
    connect(DebitTestBtn, &QPushButton::clicked, this, guarded(this, &TMainForm::DebitTestBtnClick));
}

void TMainForm::PreviewBtnClick() { previewForm(FormKind::Domestic); }
void TMainForm::SepaPreviewBtnClick() { previewForm(FormKind::Sepa); }
void TMainForm::DebitPreviewBtnClick() { previewForm(FormKind::Debit); }

void TMainForm::KorrektTestBtnClick() { previewCalibrationSheet(FormKind::Domestic); }
void TMainForm::SepaTestBtnClick() { previewCalibrationSheet(FormKind::Sepa); }
void TMainForm::DebitTestBtnClick() { previewCalibrationSheet(FormKind::Debit); }

QString TMainForm::formTitle(FormKind kind) const
{
    switch (kind) {
    case FormKind::Domestic:
        return QStringLiteral("Überweisung");
    case FormKind::Sepa:
        if (SepaFormIndex >= 0 && SepaFormIndex < int(m_bankFormEntries.size())
            && m_bankFormEntries[std::size_t(SepaFormIndex)])
            return QStringLiteral("Sepa/Euro Überweisung, %1")
                .arg(shownCaption(m_bankFormEntries[std::size_t(SepaFormIndex)]->text()));
        return QStringLiteral("Sepa/Euro Überweisung");
    case FormKind::Debit:
        break;
    case FormKind::SepaDebit:
        return QStringLiteral("SEPA-Lastschrift");
    }
    return QStringLiteral("Lastschrift");
}

records::TFieldOffsets TMainForm::jobOffsets(FormKind kind) const
{
    switch (kind) {
    case FormKind::Domestic:
        return DomesticRecords.offsets;
    case FormKind::Sepa: {
        records::TFieldOffsets work = SepaWorkOffsets;
        print::refreshSepaWorkOffsets(work, SepaRecords.offsets, SepaFormIndex);
        return work;
    }
    case FormKind::Debit:
    case FormKind::SepaDebit: // has no paper form
        break;
    }
    return DebitRecords.offsets;
}

void TMainForm::previewForm(FormKind kind)
{
    if (kind == FormKind::Debit)
        buildDebitScreens();
    // The preview leaves the amount field as it is, but shows no page for
    // an amount that is no number.
    const ui::AmountField *amount = kind == FormKind::Domestic ? m_entry.PreisED
                                    : kind == FormKind::Sepa   ? m_entry.RxSpinEdit1
                                                               : m_entry.RxSpinEdit2;
    if (!amount->value()) {
        ui::ask(this, QMessageBox::Critical, QString::fromUtf16(records::kNotANumberCaption),
                records::amountNotANumberMessage(amount->text()), QMessageBox::Ok);
        return;
    }
    const std::optional<print::SheetLayout> sheet = askSheetLayout(kind);
    if (!sheet)
        return;
    showPreview(QStringLiteral("Druckvorschau: %1").arg(formTitle(kind)), jobKindOf(kind),
                [this, kind, &sheet](QPrinter &previewPrinter) {
                    // A fresh copy of the table for every page the preview
                    // draws: the job's change to it (the domestic pair 16)
                    // stays in the copy.
                    records::TFieldOffsets offsets = jobOffsets(kind);
                    print::PrintTexts texts;
                    runFormJob(kind, previewPrinter, offsets, texts, true, *sheet);
                });
}

void TMainForm::previewCalibrationSheet(FormKind kind)
{
    print::CalibrationSheet sheet;
    sheet.kind = jobKindOf(kind);
    sheet.formName = formTitle(kind);
    sheet.samples = print::calibrationSamples(sheet.kind, fieldsToPrint(), sepaJobOptions(),
                                              QDate::currentDate(), formats::shortDateFormat(),
                                              m_entry.PreisED->decimalSeparator());
    sheet.offsets = jobOffsets(kind);
    sheet.settings = printSettings();
    const std::size_t k = kindIndex(kind);
    sheet.layout.formsPerSheet = FormsPerSheetEdit[k] ? FormsPerSheetEdit[k]->value() : 1;
    sheet.layout.formDistance =
        FormDistanceEdit[k] ? FormDistanceEdit[k]->value() : print::kDefaultFormDistanceMillimetres;
    showPreview(QStringLiteral("Testdruck: %1").arg(sheet.formName), sheet.kind,
                [this, &sheet](QPrinter &previewPrinter) {
                    // The sheet on the printer the preview prints on, with
                    // that printer's correction.
                    sheet.settings.correction = printerCorrection(previewPrinter);
                    sheet.printerName = print::shownPrinterName(previewPrinter);
                    const QImage noBackground;
                    print::QtPrintDevice device(previewPrinter, m_printFont, noBackground);
                    const auto error = print::printCalibrationSheet(
                        device, print::templatePath(m_options.programFolder), sheet);
                    if (error)
                        ui::ask(this, QMessageBox::Critical, QString::fromUtf16(print::kErrorCaption),
                                error->message, QMessageBox::Ok);
                });
}

void TMainForm::showPreview(const QString &caption, print::PrintJobKind job,
                            const std::function<void(QPrinter &)> &paint)
{
    QPrinter previewPrinter(QPrinter::HighResolution);
    copyPageSetup(printer(), previewPrinter);

    // A template that cannot print is told before the preview opens, not
    // on every page it draws.
    print::TFormTemplate tmpl;
    const QImage noBackground;
    const auto error = print::checkBeforePrinting(
        job, print::templatePath(m_options.programFolder),
        print::QtPrintDevice(previewPrinter, m_printFont, noBackground).capabilities(), tmpl);
    print::ReleaseTemplate(tmpl);
    if (error) {
        ui::ask(this, QMessageBox::Critical, QString::fromUtf16(print::kErrorCaption), error->message,
                QMessageBox::Ok);
        return;
    }

    QPrintPreviewDialog dialog(&previewPrinter, this);
    dialog.setObjectName(QStringLiteral("PrintPreviewDialog"));
    dialog.setWindowTitle(caption);
    connect(&dialog, &QPrintPreviewDialog::paintRequested, this,
            guardedSlot([&paint](QPrinter *target) { paint(*target); }));
    ui::exec(dialog);
}

} // namespace app
