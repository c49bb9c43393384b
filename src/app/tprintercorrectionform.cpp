/*
 * Lets the user edit the page correction of each printer, by typing, from a scan of the test print
 * or from three ruler measures. Corrections are read and written through the functions of the
 * store given at construction. m_shown is the exact correction on display, m_printer the printer
 * it belongs to, and m_edited holds the changed corrections of printers that are not written yet.
 * Switching printers parks the shown correction in m_edited, and OK writes what is collected
 * there. A confirmed scan result is the exception, as it is written at once. setPrinters has to
 * run before the dialog is of use, since it fills the list and loads the first correction.
 */
#include "tprintercorrectionform.h"
#include "guarded.h"
#include "tscanresultform.h"

#include "decimalfield.h"
#include "messageboxes.h"
#include "printerfit.h"
#include "scanfile.h"
#include "standardicon.h"
#include "tbitbtnxp.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QVBoxLayout>

namespace app {
namespace {

// The fields' ranges: far beyond what a printer is off, so that a typing
// slip shows instead of being cut to a limit.
constexpr double kOffsetLimit = 100;   // mm
// A limit of 100 ‰ allows scale factors from 0.9 to 1.1.
constexpr double kScaleLimit = 100;    // ‰
constexpr double kRotationLimit = 10;  // degrees
constexpr double kLengthLimit = 300;   // mm, a ruler on A4

// The range is symmetric around zero, which the corrections need. The ruler fields therefore
// accept zero and negative lengths too, and it is left to the calculation in HandBtnClick to
// refuse them.
ui::DecimalField *field(QWidget *parent, const char *name, int decimals, double limit, const QString &suffix)
{
    auto *f = new ui::DecimalField(parent);
    f->setObjectName(QLatin1String(name));
    f->setDecimals(decimals);
    f->setRange(-limit, limit);
    f->setSuffix(suffix);
    f->setMaximumWidth(140); // a few digits; the captions take the room
    return f;
}

const QString kScanFilter = QStringLiteral("Bilder (*.png *.jpg *.jpeg *.tif *.tiff)");

} // namespace

TPrinterCorrectionForm::TPrinterCorrectionForm(PrinterCorrectionStore store, QWidget *parent)
    : QDialog(parent)
    , m_store(std::move(store))
{
    setObjectName(QStringLiteral("PrinterCorrectionForm"));
    setWindowTitle(QStringLiteral("Druckerkorrektur"));

    PrinterCombo = new QComboBox(this);
    PrinterCombo->setObjectName(QStringLiteral("PrinterCombo"));
    auto *printerRow = new QFormLayout;
    printerRow->addRow(QStringLiteral("Drucker:"), PrinterCombo);

    auto *pageBox = new QGroupBox(QStringLiteral("Korrektur jeder Seite auf diesem Drucker"), this);
    OffsetXEd = field(pageBox, "OffsetXEd", 1, kOffsetLimit, QStringLiteral(" mm"));
    OffsetYEd = field(pageBox, "OffsetYEd", 1, kOffsetLimit, QStringLiteral(" mm"));
    ScaleXEd = field(pageBox, "ScaleXEd", 1, kScaleLimit, QStringLiteral(" ‰"));
    ScaleYEd = field(pageBox, "ScaleYEd", 1, kScaleLimit, QStringLiteral(" ‰"));
    RotationEd = field(pageBox, "RotationEd", 2, kRotationLimit, QStringLiteral("°"));
    ScaleXEd->setToolTip(QStringLiteral("+5,0 ‰ druckt die Seite 0,5 % breiter"));
    ScaleYEd->setToolTip(QStringLiteral("+5,0 ‰ druckt die Seite 0,5 % höher"));
    RotationEd->setToolTip(QStringLiteral("um die linke obere Ecke des Blatts"));
    auto *page = new QFormLayout(pageBox);
    page->addRow(QStringLiteral("Verschiebung nach rechts:"), OffsetXEd);
    page->addRow(QStringLiteral("Verschiebung nach unten:"), OffsetYEd);
    page->addRow(QStringLiteral("Maßstab waagerecht:"), ScaleXEd);
    page->addRow(QStringLiteral("Maßstab senkrecht:"), ScaleYEd);
    page->addRow(QStringLiteral("Drehung im Uhrzeigersinn:"), RotationEd);

    auto *measureBox = new QGroupBox(QStringLiteral("Mit dem Testdruck messen"), this);
    auto *scanText = new QLabel(QStringLiteral("Den Testdruck dieses Druckers bündig in die linke obere Ecke des "
                                               "Scanners legen, mit mindestens 150 dpi scannen und den Scan wählen:"),
                                measureBox);
    scanText->setWordWrap(true);
    ScanBtn = new TBitBtnXP(ui::standardIcon(QStyle::SP_DialogOpenButton), QStringLiteral("Aus Scan berechnen..."),
                            measureBox);
    ScanBtn->setObjectName(QStringLiteral("ScanBtn"));
    auto *handText = new QLabel(QStringLiteral("Ohne Scanner: die drei Maße des Testdrucks mit dem Lineal messen "
                                               "(Verschiebung und Drehung; der Maßstab bleibt):"),
                                measureBox);
    handText->setWordWrap(true);
    // The three lengths are only input for HandBtnClick. They are not part of a correction, so
    // they are not connected to fieldEdited and are not stored by this dialog.
    HandAEd = field(measureBox, "HandAEd", 1, kLengthLimit, QStringLiteral(" mm"));
    HandBEd = field(measureBox, "HandBEd", 1, kLengthLimit, QStringLiteral(" mm"));
    HandCEd = field(measureBox, "HandCEd", 1, kLengthLimit, QStringLiteral(" mm"));
    HandBtn = new TBitBtnXP(ui::standardIcon(QStyle::SP_DialogApplyButton), QStringLiteral("Aus Maßen berechnen"),
                            measureBox);
    HandBtn->setObjectName(QStringLiteral("HandBtn"));
    auto *hand = new QFormLayout;
    hand->addRow(QStringLiteral("A: linker Blattrand bis Mitte Marke oben links:"), HandAEd);
    hand->addRow(QStringLiteral("B: oberer Blattrand bis Mitte Marke oben links:"), HandBEd);
    hand->addRow(QStringLiteral("C: oberer Blattrand bis Mitte Marke oben rechts:"), HandCEd);
    auto *measure = new QVBoxLayout(measureBox);
    measure->addWidget(scanText);
    measure->addWidget(ScanBtn, 0, Qt::AlignLeft);
    measure->addSpacing(8);
    measure->addWidget(handText);
    measure->addLayout(hand);
    measure->addWidget(HandBtn, 0, Qt::AlignLeft);

    ResetBtn = new TBitBtnXP(ui::standardIcon(QStyle::SP_DialogResetButton), QStringLiteral("Zurücksetzen"), this);
    ResetBtn->setObjectName(QStringLiteral("ResetBtn"));
    OkBtn = new TBitBtnXP(ui::standardIcon(QStyle::SP_DialogOkButton), QStringLiteral("OK"), this);
    OkBtn->setObjectName(QStringLiteral("OkBtn"));
    OkBtn->setDefault(true);
    CancelBtn = new TBitBtnXP(ui::standardIcon(QStyle::SP_DialogCancelButton), QStringLiteral("Abbrechen"), this);
    CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
    // Push buttons in a dialog are auto-default and would take the Enter key while they have the
    // focus. With that switched off, Enter stays with OkBtn.
    for (QPushButton *b : {ScanBtn, HandBtn, ResetBtn, CancelBtn})
        b->setAutoDefault(false);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(ResetBtn);
    buttons->addStretch();
    buttons->addWidget(OkBtn);
    buttons->addWidget(CancelBtn);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(printerRow);
    layout->addWidget(pageBox);
    layout->addWidget(measureBox);
    layout->addLayout(buttons);

    // The signals are connected after the widgets are set up, so no slot runs while the dialog is
    // being built.
    connect(PrinterCombo, &QComboBox::currentIndexChanged, this,
            guarded(this, &TPrinterCorrectionForm::PrinterComboChange));
    // valueChanged is also emitted when code sets a value, not only on typing; m_filling tells the
    // two apart.
    for (ui::DecimalField *f : {OffsetXEd, OffsetYEd, ScaleXEd, ScaleYEd, RotationEd})
        connect(f, &QDoubleSpinBox::valueChanged, this, guarded(this, &TPrinterCorrectionForm::fieldEdited));
    connect(ScanBtn, &QPushButton::clicked, this, guarded(this, &TPrinterCorrectionForm::ScanBtnClick));
    connect(HandBtn, &QPushButton::clicked, this, guarded(this, &TPrinterCorrectionForm::HandBtnClick));
    connect(ResetBtn, &QPushButton::clicked, this, guarded(this, &TPrinterCorrectionForm::ResetBtnClick));
    connect(OkBtn, &QPushButton::clicked, this, guarded(this, &TPrinterCorrectionForm::accept));
    connect(CancelBtn, &QPushButton::clicked, this, guarded(this, &QDialog::reject));
    setMinimumWidth(480);
}

// Starts a fresh round of editing: corrections not yet written are dropped and the one stored for
// the selected printer is shown. A current printer missing from the list is put first, with its
// key as its caption. With an empty list and no current printer, the key is empty and the default
// correction is shown.
void TPrinterCorrectionForm::setPrinters(QList<CorrectionPrinter> printers, const QString &current)
{
    const auto has = [&](const QString &key) {
        return std::any_of(printers.begin(), printers.end(), [&](const CorrectionPrinter &p) { return p.key == key; });
    };
    if (!current.isEmpty() && !has(current))
        printers.prepend({current, current});
    // Clearing and filling the box changes its index several times. Unblocked, each change would
    // run PrinterComboChange, which would remember the old correction and read the store for
    // printers nobody chose.
    const QSignalBlocker quiet(PrinterCombo);
    PrinterCombo->clear();
    for (const CorrectionPrinter &p : printers)
        PrinterCombo->addItem(p.shown, p.key);
    // findData gives -1 for an unknown key, which becomes 0 here, so the first printer is
    // selected.
    PrinterCombo->setCurrentIndex(std::max(0, PrinterCombo->findData(current)));
    m_edited.clear();
    m_printer = printer();
    showCorrection(kept(m_printer));
}

// The key travels as item data, apart from the caption the user sees. Without a selected item the
// result is an empty string, which the other methods treat as no printer.
QString TPrinterCorrectionForm::printer() const
{
    return PrinterCombo->currentData().toString();
}

// Centred on the screen each time it is shown, as the program's other
// dialogs are.
void TPrinterCorrectionForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    ui::centreOnScreen(*this);
}

// True means that OK was pressed and every write succeeded. False does not mean that the store is
// unchanged: a confirmed scan result is already written by then, and so are the printers accept()
// got through before a failure.
bool TPrinterCorrectionForm::execute()
{
    return ui::exec(*this) == QDialog::Accepted;
}

// An empty key, a store without a read function and a printer with nothing stored all give the
// default correction, so callers need no case of their own for them.
print::PageCorrection TPrinterCorrectionForm::kept(const QString &printer) const
{
    return printer.isEmpty() || !m_store.read ? print::PageCorrection{}
                                              : m_store.read(printer).value_or(print::PageCorrection{});
}

// The fields show rounded values while m_shown keeps the exact ones. Scales appear as the
// difference from 1 in per mille: a factor of 1.00234 is 2.34 ‰ and shows as 2.3.
void TPrinterCorrectionForm::showCorrection(const print::PageCorrection &correction)
{
    m_shown = correction;
    // Each setValue may call fieldEdited. Without the flag, the first call would find the
    // remaining fields still holding the previous correction, take them for the user's changes and
    // overwrite m_shown with them.
    m_filling = true;
    OffsetXEd->setValue(correction.offsetX);
    OffsetYEd->setValue(correction.offsetY);
    ScaleXEd->setValue((correction.scaleX - 1) * 1000);
    ScaleYEd->setValue((correction.scaleY - 1) * 1000);
    RotationEd->setValue(correction.rotation);
    m_filling = false;
}

// A field the user changed gives its value; the others keep theirs unrounded.
void TPrinterCorrectionForm::fieldEdited()
{
    if (m_filling)
        return;
    // Compares the field with the exact value rounded to the field's decimals. For a scale of
    // 1.00234 the field shows 2.3, and 2.34 also rounds to 2.3, so the factor stays exact when
    // another field is edited. If the user types 3.0, the two differ and the factor becomes 1.003.
    const auto changed = [](const ui::DecimalField *f, double shown) {
        return f->value() != QString::number(shown, 'f', f->decimals()).toDouble();
    };
    if (changed(OffsetXEd, m_shown.offsetX))
        m_shown.offsetX = OffsetXEd->value();
    if (changed(OffsetYEd, m_shown.offsetY))
        m_shown.offsetY = OffsetYEd->value();
    if (changed(ScaleXEd, (m_shown.scaleX - 1) * 1000))
        m_shown.scaleX = 1 + ScaleXEd->value() / 1000;
    if (changed(ScaleYEd, (m_shown.scaleY - 1) * 1000))
        m_shown.scaleY = 1 + ScaleYEd->value() / 1000;
    if (changed(RotationEd, m_shown.rotation))
        m_shown.rotation = RotationEd->value();
}

// The correction shown for the printer being left is remembered for OK.
void TPrinterCorrectionForm::remember()
{
    if (m_printer.isEmpty())
        return;
    // A correction equal to the stored one needs no write, so its entry is removed. This also
    // covers a change the user has taken back.
    if (m_shown == kept(m_printer))
        m_edited.remove(m_printer);
    else
        m_edited.insert(m_printer, m_shown);
}

void TPrinterCorrectionForm::PrinterComboChange()
{
    // Must come before m_printer is updated: the box already names the new printer, while m_shown
    // still belongs to the one being left.
    remember();
    m_printer = printer();
    // A correction edited earlier in this round takes precedence over the stored one, so changes
    // survive switching back and forth.
    showCorrection(m_edited.value(m_printer, kept(m_printer)));
}

// Changes the display only; the stored correction stays until OK, where remember() notices the
// difference.
void TPrinterCorrectionForm::ResetBtnClick()
{
    showCorrection(print::PageCorrection{});
}

void TPrinterCorrectionForm::accept()
{
    // The printer on display has not been left, so its changes are not in m_edited yet.
    remember();
    // Each entry is erased once it is written. If a write fails, the dialog stays open with that
    // entry and the ones after it still collected, and another OK continues with them instead of
    // repeating the finished ones.
    for (auto it = m_edited.begin(); it != m_edited.end();) {
        const QString problem = m_store.write ? m_store.write(it.key(), it.value()) : QString();
        if (!problem.isEmpty()) {
            ui::showError(this, problem);
            return;
        }
        it = m_edited.erase(it);
    }
    QDialog::accept();
}

void TPrinterCorrectionForm::ScanBtnClick()
{
    ui::FileQuestion question;
    question.parent = this;
    question.mode = ui::FileQuestion::Mode::Open;
    question.caption = QStringLiteral("Scan des Testdrucks wählen");
    question.filter = kScanFilter;
    const QString path = ui::askFileName(question);
    if (path.isEmpty())
        return;
    // No resolution is known from the user yet, hence the 0. An error without a picture skips the
    // question below, as a resolution would not help there.
    calibration::ScanFile scan = calibration::readScan(path, 0);
    if (!scan.error.isEmpty() && !scan.grey.isNull()) {
        // The picture is there, its resolution is not: the user gives it.
        QInputDialog ask(this);
        ask.setWindowTitle(QStringLiteral("Auflösung des Scans"));
        ask.setLabelText(scan.error + QStringLiteral("\n\nMit wie viel dpi wurde gescannt?"));
        ask.setInputMode(QInputDialog::IntInput);
        ask.setIntRange(int(calibration::kMinimumDotsPerInch), 4800);
        ask.setIntValue(300);
        ask.setOkButtonText(QStringLiteral("OK"));
        ask.setCancelButtonText(QStringLiteral("Abbrechen"));
        if (ui::exec(ask) != QDialog::Accepted)
            return;
        scan = calibration::readScan(path, ask.intValue());
    }
    // Serves both reads: a file without a usable picture, and one that still fails with the
    // resolution the user gave.
    if (!scan.error.isEmpty()) {
        ui::showError(this, scan.error);
        return;
    }
    const QString name = printer();
    // The measurement starts from the correction in the store, not from unsaved values in the
    // fields.
    const calibration::ScanMeasurement measured = calibration::measureScan(scan, kept(name));
    scan = {}; // the picture is no longer needed while the result is shown
    if (!measured.calibration) {
        ui::showError(this, measured.problem);
        return;
    }
    TScanResultForm result(PrinterCombo->currentText(), *measured.calibration, this);
    if (ui::exec(result) != QDialog::Accepted)
        return;
    const print::PageCorrection &correction = measured.calibration->correction;
    // Written right after the user confirms the result, so cancelling the dialog later does not
    // take it back. When the write fails, the fields and the collected changes stay as they were.
    const QString problem = m_store.write ? m_store.write(name, correction) : QString();
    if (!problem.isEmpty()) {
        ui::showError(this, problem);
        return;
    }
    // The scan result supersedes whatever was collected for this printer before.
    m_edited.remove(name);
    showCorrection(correction);
}

void TPrinterCorrectionForm::HandBtnClick()
{
    // Like the scan, this builds on the stored correction rather than on the values now in the
    // fields.
    const std::optional<calibration::Calibration> result =
        calibration::calibrateByHand(HandAEd->value(), HandBEd->value(), HandCEd->value(), kept(printer()));
    if (!result) {
        ui::showError(this, QStringLiteral("Aus diesen drei Maßen lässt sich keine Druckerkorrektur berechnen: "
                                           "A, B und C müssen über 0 mm liegen und dürfen die Seite um "
                                           "höchstens 5° gedreht zeigen."));
        return;
    }
    // Unlike a scan result, this one is only displayed. It reaches the store with OK, and
    // cancelling discards it.
    showCorrection(result->correction);
}

} // namespace app
