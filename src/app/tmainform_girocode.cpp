// The GiroCode of the SEPA screen: the button "GiroCode..." beside
// "Druckvorschau..." on the SEPA tab, which shows the code of the screen's
// transfer in its dialog (tgirocodeform.h), and the option "GiroCode neben
// dem Formular drucken" on the settings tab, which the SEPA print job reads
// (tmainform_print.cpp). The rules of the code are the core's (girocode.h).
#include "tmainform.h"
#include "guarded.h"
#include "layoutrow.h"
#include "storedoptions.h"

#include "printjournal.h"

#include "amountfield.h"
#include "girocode.h"
#include "messageboxes.h"
#include "qrmatrix.h"
#include "standardicon.h"
#include "tbitbtnxp.h"
#include "tgirocodeform.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QStyle>

namespace app {

// Needs the SEPA screen's preview button, AbstandCheck and the settings layout to exist already,
// because both new controls are placed relative to them.
void TMainForm::buildGiroCode()
{
    TBitBtnXP *preview = m_entry.SepaPreviewBtn;
    GiroCodeBtn = new TBitBtnXP(ui::standardIcon(QStyle::SP_FileDialogInfoView), QStringLiteral("GiroCode..."),
                                preview->parentWidget());
    GiroCodeBtn->setObjectName(QStringLiteral("GiroCodeBtn"));
    GiroCodeBtn->setToolTip(QStringLiteral("QR-Code dieser Überweisung für Banking-Apps anzeigen und speichern"));
    // Inserting at the preview button's own index puts the new button directly before it.
    if (QBoxLayout *row = rowOf(preview->parentWidget()->layout(), preview))
        row->insertWidget(row->indexOf(preview), GiroCodeBtn);
    connect(GiroCodeBtn, &QPushButton::clicked, this, guarded(this, &TMainForm::GiroCodeBtnClick));

    // Kept by the settings store with the other options.
    GiroCodeCheck = new QCheckBox(QStringLiteral("GiroCode neben dem Formular drucken"), AbstandCheck->parentWidget());
    GiroCodeCheck->setObjectName(QStringLiteral("GiroCodeCheck"));
    // Starts from the default of a fresh MainOptions, so the default is defined in one place.
    GiroCodeCheck->setChecked(settings::MainOptions().giroCode);
    GiroCodeCheck->setToolTip(QStringLiteral("Die Sepa/Euro Überweisung mit Formular-Scan bekommt unter dem "
                                             "Formular einen QR-Code zum Bezahlen per Banking-App."));
    m_settingsOptions->insertWidget(m_settingsOptions->indexOf(AbstandCheck) + 1, GiroCodeCheck);
}

girocode::Transfer TMainForm::sepaScreenTransfer() const
{
    // The numbers are positions in the Sepa array of fieldControl: 0 is Edit2, 4 is ComboBox1, 5
    // is RxSpinEdit1. Position 3 holds no control and is left out. Reordering that array would put
    // wrong values into the code.
    const auto text = [this](int field) { return controlText(fieldControl(FormKind::Sepa, field)); };
    girocode::Transfer t;
    t.name = text(0);
    t.iban = text(1);
    t.bic = text(2);
    t.currency = text(4);
    t.amount = text(5);
    t.purpose1 = text(6);
    t.purpose2 = text(7);
    return t;
}

// The code goes below the printed form, so it needs the form picture switched on and a scan
// loaded, besides its own option.
bool TMainForm::wantsGiroCodeOnPage() const
{
    return GiroCodeCheck->isChecked() && PrintPicCheck->isChecked() && !m_backgroundScan.isNull();
}

// Gives nothing both when no code is wanted and when the transfer cannot make one, and stays
// silent about which. Asking the user is left to mayPrintWithoutGiroCode.
std::optional<girocode::QrMatrix> TMainForm::giroCodeToPrint() const
{
    if (!wantsGiroCodeOnPage())
        return std::nullopt;
    const girocode::Payload payload =
        girocode::makePayload(sepaScreenTransfer(), m_entry.RxSpinEdit1->decimalSeparator(), &m_banks);
    if (!payload.ok())
        return std::nullopt;
    return girocode::encodeQr(payload.bytes, nullptr);
}

// True when no code is wanted or its payload is in order; otherwise the user decides. No is the
// default button, so a hasty Enter does not print without the code.
bool TMainForm::mayPrintWithoutGiroCode()
{
    if (!wantsGiroCodeOnPage())
        return true;
    const girocode::Payload payload =
        girocode::makePayload(sepaScreenTransfer(), m_entry.RxSpinEdit1->decimalSeparator(), &m_banks);
    if (payload.ok())
        return true;
    return ui::ask(this, QMessageBox::Question, QString::fromUtf16(girocode::kErrorCaption),
                   QStringLiteral("%1\n\nOhne GiroCode drucken?").arg(payload.message),
                   QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
           == QMessageBox::Yes;
}

void TMainForm::GiroCodeBtnClick()
{
    const girocode::Transfer transfer = sepaScreenTransfer();
    const QChar separator = m_entry.RxSpinEdit1->decimalSeparator();
    const girocode::Payload payload = girocode::makePayload(transfer, separator, &m_banks);
    // Holds the payload's message first; if the payload is fine but encoding fails, encodeQr can
    // put its own text here. One warning thus covers both cases.
    QString error = payload.message;
    std::optional<girocode::QrMatrix> matrix;
    if (payload.ok())
        matrix = girocode::encodeQr(payload.bytes, &error);
    if (!matrix) {
        ui::ask(this, QMessageBox::Warning, QString::fromUtf16(girocode::kErrorCaption), error, QMessageBox::Ok);
        return;
    }
    // The values as the code holds them: its lines 6 to 8.
    const QList<QByteArray> lines = payload.bytes.split('\n');
    GiroCodeShown shown;
    shown.name = QString::fromUtf8(lines.value(5));
    shown.iban = QString::fromUtf8(lines.value(6));
    shown.cents = girocode::amountInCents(transfer.amount, separator).value_or(0);
    shown.matrix = std::move(*matrix);
    // Lets the dialog report a saved path back to the form, which notes it as GiroCode output of
    // the SEPA screen.
    shown.saved = [this](const QString &path) {
        noteScreenOutput(FormKind::Sepa, int(journal::Output::GiroCode), path);
    };
    TGiroCodeForm dialog(shown, this);
    ui::exec(dialog);
}

} // namespace app
