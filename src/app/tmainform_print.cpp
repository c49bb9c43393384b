// The three print jobs of the main window and the fields-to-print dialog.
//
// Every job runs the same steps in this order: normalise the amount text
// (also when the dialog is then cancelled), show the print dialog, read the
// screen into PrintTexts (slotfilling.h), print one page through the print
// core on the chosen printer (printjob.h). A cancelled dialog ends the job
// with nothing printed or stored; a job the core stops shows its reason in
// an error box. The SEPA job may then store the screen as a record.
//
// Reading the screen and printing the page is one function, runFormJob,
// which the print preview (tmainform_preview.cpp) runs as well, on its own
// printer and a copy of the offset table.
#include "tmainform.h"

#include "amount.h"
#include "amountfield.h"
#include "decimalfield.h"
#include "decimalnumber.h"
#include "formats.h"
#include "messageboxes.h"
#include "printerchoice.h"
#include "printercorrections.h"
#include "settingsfile.h"
#include "printjob.h"
#include "printjournal.h"
#include "printqueue.h"
#include "qtprintdevice.h"
#include "tbitbtnxp.h"
#include "textfield.h"
#include "ttoprintform.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFontInfo>
#include <QImage>
#include <QLabel>
#include <QPrintDialog>
#include <QPrinter>
#include <QRadioButton>

namespace app {
namespace {

// The texts of the screen of `kind` in record order, as the print jobs read
// them (slotfilling.h says which field feeds which slot).
template <std::size_t N>
std::array<QString, N> fieldTexts(const TMainForm &form, TMainForm::FormKind kind)
{
    std::array<QString, N> texts;
    for (std::size_t i = 0; i < N; ++i)
        if (const QWidget *control = form.fieldControl(kind, int(i)))
            texts[i] = form.controlText(control);
    return texts;
}

} // namespace

void TMainForm::ToPrintBtnClick()
{
    if (m_dialogs.toPrint)
        ui::exec(*m_dialogs.toPrint);
}

// Domestic transfer, tab "Ausfüllen". Pair 16 of the stored table becomes
// pair 11 (inside the job).
void TMainForm::PrintBtnClick()
{
    if (!normaliseAmountOrSay(m_entry.PreisED))
        return;
    if (!mayPrintAgain(FormKind::Domestic))
        return;
    const std::optional<print::SheetLayout> sheet = askSheetLayout(FormKind::Domestic);
    if (!sheet || !askForPrinter())
        return;
    if (!runFormJob(FormKind::Domestic, printer(), DomesticRecords.offsets, PrintTexts, false, *sheet))
        return;
    rememberSheet(FormKind::Domestic, *sheet, 1);
    noteScreenOutput(FormKind::Domestic, int(journal::Output::Domestic), printTarget());
}

// Direct debit, tab "Lastschrift": the payer in slots 1 to 4, the payee in
// slots 9 to 12.
void TMainForm::BitBtnXP5Click()
{
    buildDebitScreens();
    if (!normaliseAmountOrSay(m_entry.RxSpinEdit2))
        return;
    if (!mayPrintAgain(FormKind::Debit))
        return;
    const std::optional<print::SheetLayout> sheet = askSheetLayout(FormKind::Debit);
    if (!sheet || !askForPrinter())
        return;
    if (!runFormJob(FormKind::Debit, printer(), DebitRecords.offsets, PrintTexts, false, *sheet))
        return;
    rememberSheet(FormKind::Debit, *sheet, 1);
    noteScreenOutput(FormKind::Debit, int(journal::Output::Debit), printTarget());
}

// SEPA transfer, tab "Sepa/Euro Überweisung", and "Drucken EU
// Überweisung...". The working table is refreshed from the selected bank
// form's table before every print, so the SEPA adjustments never add up.
// An invalid IBAN on the screen is named in one question before the print
// dialog; the preview asks nothing.
void TMainForm::BitBtnXP3Click()
{
    if (!normaliseAmountOrSay(m_entry.RxSpinEdit1))
        return;
    if (!mayPrintIbans())
        return;
    if (!mayPrintWithoutGiroCode())
        return;
    if (!mayPrintAgain(FormKind::Sepa))
        return;
    const std::optional<print::SheetLayout> sheet = askSheetLayout(FormKind::Sepa);
    if (!sheet || !askForPrinter())
        return;
    print::refreshSepaWorkOffsets(SepaWorkOffsets, SepaRecords.offsets, SepaFormIndex);
    if (!runFormJob(FormKind::Sepa, printer(), SepaWorkOffsets, PrintTexts, false, *sheet))
        return;
    rememberSheet(FormKind::Sepa, *sheet, 1);
    // Before the screen may become a record: the line names what was printed.
    noteScreenOutput(FormKind::Sepa, int(journal::Output::Sepa), printTarget());

    switch (print::afterSepaPrint(AutoDataCheck->isChecked(), AktualDataCheck->isChecked())) {
    case print::AfterSepaPrint::Nothing:
        break;
    case print::AfterSepaPrint::AddRecord:
        BitBtnXP6Click();
        break;
    case print::AfterSepaPrint::UpdateSelectedRecord:
        AktuellBtnClick();
        break;
    }
}

bool TMainForm::runFormJob(FormKind kind, QPrinter &target, records::TFieldOffsets &offsets,
                           print::PrintTexts &texts, bool normaliseAmount, const print::SheetLayout &sheet)
{
    if (kind == FormKind::Debit)
        buildDebitScreens();
    const EntryControls &c = m_entry;
    const auto amount = [normaliseAmount](const ui::AmountField *field, QString &text) {
        if (normaliseAmount)
            text = records::normalizeAmountText(field->text(), field->decimalSeparator()).value_or(text);
    };
    print::PrintJobKind job = print::PrintJobKind::Debit;
    switch (kind) {
    case FormKind::Domestic: {
        print::TransferScreen s = print::transferScreen(fieldTexts<13>(*this, kind), c.DateEd->date());
        amount(c.PreisED, s.amount);
        texts = print::transferSlots(s, DontPrintDateCheck->isChecked(), formats::shortDateFormat());
        job = print::PrintJobKind::Domestic;
        break;
    }
    case FormKind::Debit: {
        print::TransferScreen s = print::transferScreen(fieldTexts<13>(*this, kind), c.DateEdit2->date());
        amount(c.RxSpinEdit2, s.amount);
        texts = print::transferSlots(s, DontPrintDateCheck->isChecked(), formats::shortDateFormat());
        break;
    }
    case FormKind::Sepa: {
        print::SepaScreen s = print::sepaScreen(fieldTexts<16>(*this, kind), c.DateEdit1->date());
        amount(c.RxSpinEdit1, s.amount);
        texts = print::sepaSlots(s, fieldsToPrint(), sepaJobOptions(), formats::shortDateFormat());
        job = print::PrintJobKind::Sepa;
        break;
    }
    case FormKind::SepaDebit:
        return false; // goes to the bank as a file, on no paper form
    }
    return PrintForm(target, job, texts, offsets, sheet);
}

bool TMainForm::normaliseAmountOrSay(ui::AmountField *amount)
{
    if (amount->normalize())
        return true;
    ui::ask(this, QMessageBox::Critical, QString::fromUtf16(records::kNotANumberCaption),
            records::amountNotANumberMessage(amount->text()), QMessageBox::Ok);
    return false;
}

void TMainForm::millimetreFieldRefused(ui::DecimalField *field, const QString &text)
{
    QString caption = field->objectName();
    for (const QLabel *label : findChildren<QLabel *>())
        if (label->buddy() == field)
            caption = label->text();
    ui::ask(this, QMessageBox::Critical, QString::fromUtf16(records::kNotANumberCaption),
            records::notANumberMessage(caption, text), QMessageBox::Ok);
}

print::FieldsToPrint TMainForm::fieldsToPrint() const
{
    return m_dialogs.toPrint ? m_dialogs.toPrint->fieldsToPrint() : print::FieldsToPrint{};
}

print::SepaJobOptions TMainForm::sepaJobOptions() const
{
    print::SepaJobOptions options;
    options.dontPrintDate = DontPrintDateCheck->isChecked();
    options.dontPrintCountryCode = DonotPrintCountryCodecheck->isChecked();
    options.continuousIban = IBANfortlaufendChek->isChecked();
    return options;
}

bool TMainForm::askForPrinter()
{
    QPrintDialog dialog(&printer(), this);
    return ui::exec(dialog) == QDialog::Accepted;
}

QPrinter &TMainForm::printer()
{
    if (!m_printer) {
        m_printer = std::make_shared<QPrinter>(QPrinter::HighResolution);
        // The system's default queue, with its own paper and orientation.
        print::useQueueDefaults(*m_printer);
        // The choice the start-up left to apply (loadprinter).
        if (const QString slot = std::exchange(m_printerSlotToLoad, QString()); !slot.isEmpty())
            applyPrinterChoice(print::printerChoiceFile(m_options.configHome), slot);
    }
    return *m_printer;
}

print::PrintSettings TMainForm::printSettings() const
{
    print::PrintSettings s;
    s.mode = BelegCheck->isChecked() ? print::FormMode::Receipt : print::FormMode::HandFill;
    s.leftMargin = LeftMarginED->value();
    s.topMargin = TopMarginED->value();
    s.form1Y = Form1YEd->value();
    s.form2Y = Form2YEd->value();
    s.printCurrency = WaehrCheck->isChecked();
    s.letterSpacing = AbstandCheck->isChecked();
    s.fontSize = m_printFont.pointSize() > 0 ? m_printFont.pointSize() : QFontInfo(m_printFont).pointSize();
    backgroundSettings(s);
    return s;
}

// Where a print went: the PDF file, else the printer queue.
QString TMainForm::printTarget()
{
    QPrinter &p = printer();
    return p.outputFormat() == QPrinter::PdfFormat && !p.outputFileName().isEmpty() ? p.outputFileName()
                                                                                    : p.printerName();
}

print::PageCorrection TMainForm::printerCorrection(const QPrinter &target) const
{
    return print::readPrinterCorrection(settings::registryFilePath(m_options.configHome, m_options.settingsName),
                                        correctionKey(target))
        .value_or(print::PageCorrection{});
}

bool TMainForm::PrintForm(QPrinter &target, print::PrintJobKind kind, const print::PrintTexts &texts,
                          records::TFieldOffsets &offsets, const print::SheetLayout &sheet)
{
    // The SEPA page with its scan may carry the GiroCode beside the form.
    std::vector<std::optional<girocode::QrMatrix>> codes{
        kind == print::PrintJobKind::Sepa ? giroCodeToPrint() : std::nullopt};
    if (sheet.formsPerSheet > 1)
        return printForms(target, kind, {texts}, codes, offsets, sheet);

    print::PrintSettings settings = printSettings();
    settings.correction = printerCorrection(target);
    print::QtPrintDevice device(target, m_printFont, m_backgroundScan);
    if (codes[0]) {
        settings.giroCodeSide = print::kGiroCodeSideMillimetres;
        device.setGiroCode(&*codes[0]);
    }
    return jobDone(print::runPrintJob(device, kind, print::templatePath(m_options.programFolder), texts, offsets,
                                      settings));
}

bool TMainForm::printForms(QPrinter &target, print::PrintJobKind kind, const std::vector<print::PrintTexts> &forms,
                           const std::vector<std::optional<girocode::QrMatrix>> &codes,
                           records::TFieldOffsets &offsets, const print::SheetLayout &sheet)
{
    print::PrintSettings settings = printSettings();
    settings.correction = printerCorrection(target);
    for (const auto &code : codes)
        if (code)
            settings.giroCodeSide = print::kGiroCodeSideMillimetres;
    print::QtPrintDevice device(target, m_printFont, m_backgroundScan);
    return jobDone(print::runBatchPrintJob(
        device, kind, print::templatePath(m_options.programFolder), forms, offsets, settings, sheet,
        [&](std::size_t form) { device.setGiroCode(form < codes.size() && codes[form] ? &*codes[form] : nullptr); }));
}

bool TMainForm::jobDone(const std::optional<print::JobError> &error)
{
    if (!error)
        return true;
    ui::ask(this, QMessageBox::Critical, QString::fromUtf16(print::kErrorCaption), error->message,
            QMessageBox::Ok);
    return false;
}

} // namespace app
