/*
 * Builds a dialog of five check boxes, one for each group of fields, with OK and cancel below
 * them, and hands the marks out as one value. The boxes themselves are the only state: choice()
 * reads them at the moment of the call, so the caller asks after the dialog was accepted.
 * Cancelling only closes the dialog; nothing here puts changed marks back.
 */
#include "tovertakeform.h"
#include "guarded.h"
#include "storedoptions.h"

#include "messageboxes.h"
#include "standardicon.h"
#include "tbitbtnxp.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>

namespace app {
namespace {

QCheckBox *check(const char *name, const QString &caption, bool checked, QWidget *parent)
{
    auto *box = new QCheckBox(caption, parent);
    box->setObjectName(QLatin1String(name));
    box->setChecked(checked);
    return box;
}

} // namespace

TOverTakeForm::TOverTakeForm(QWidget *parent)
    : ui::CentredDialog(parent)
{
    setObjectName(QStringLiteral("OverTakeForm"));
    setWindowTitle(QStringLiteral("Datensatz teilweise übernehmen"));

    // These marks hold until a stored choice is restored, which happens at the latest when the
    // dialog is shown with its storage attached.
    const settings::OverTakeOptions defaults;
    EmpfCheck = check("EmpfCheck", QStringLiteral("Empfänger"), defaults.payee, this);
    BetrCheck = check("BetrCheck", QStringLiteral("Betrag"), defaults.amount, this);
    UseCheck = check("UseCheck", QStringLiteral("Verwendung"), defaults.use, this);
    AuftragCheck = check("AuftragCheck", QStringLiteral("Auftraggeber"), defaults.holder, this);
    DateCheck = check("DateCheck", QStringLiteral("Datum"), defaults.date, this);

    m_okButton = new TBitBtnXP(ui::standardIcon(QStyle::SP_DialogOkButton), QStringLiteral("OK"), this);
    m_okButton->setObjectName(QStringLiteral("OkBtn"));
    m_okButton->setDefault(true);
    m_cancelButton =
        new TBitBtnXP(ui::standardIcon(QStyle::SP_DialogCancelButton), QStringLiteral("A&bbrechen"), this);
    m_cancelButton->setObjectName(QStringLiteral("CancelBtn"));

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_okButton);
    buttons->addWidget(m_cancelButton);

    auto *layout = new QVBoxLayout(this);
    for (QCheckBox *box : {EmpfCheck, BetrCheck, UseCheck, AuftragCheck, DateCheck})
        layout->addWidget(box);
    layout->addSpacing(8);
    layout->addLayout(buttons);

    connect(m_okButton, &QPushButton::clicked, this, guarded(this, &QDialog::accept));
    connect(m_cancelButton, &QPushButton::clicked, this, guarded(this, &QDialog::reject));
    // Has to follow the filling of the layout, because the size hint is computed from it.
    setFixedSize(std::max(300, sizeHint().width()), sizeHint().height());
    ui::leaveRoomForTitle(*this);
}

records::TakeOverChoice TOverTakeForm::choice() const
{
    // The values are matched to the groups by position alone, so a swapped pair would still
    // compile and take over the wrong fields.
    return {EmpfCheck->isChecked(), BetrCheck->isChecked(), UseCheck->isChecked(), AuftragCheck->isChecked(),
            DateCheck->isChecked()};
}

} // namespace app
