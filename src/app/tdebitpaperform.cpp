/*
 * Asks for the kind of direct debit and, for a pre-notification, for the notice period and the due
 * date. The constructor builds the date rows just for Paper::Prenotification, so in a mandate
 * dialog both editor pointers stay null and the getters fall back to fixed answers. A changed
 * period proposes a new due date, and accept() tests the date against the period before the dialog
 * may close. Proposal and test both count from m_today, which is set once at construction.
 */
#include "tdebitpaperform.h"
#include "guarded.h"

#include "debtorpapers.h"
#include "messageboxes.h"
#include "standardicon.h"
#include "tbitbtnxp.h"
#include "tdebitxmlform.h"

#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QSpinBox>
#include <QStyle>
#include <QVBoxLayout>

namespace app {

TDebitPaperForm::TDebitPaperForm(Paper paper, QDate today, const QString &scope, int noticeDays, QWidget *parent)
    : QDialog(parent), m_paper(paper), m_today(today)
{
    setWindowTitle(paper == Paper::Mandate ? QStringLiteral("Lastschriftmandat drucken")
                                           : QStringLiteral("Vorabankündigung drucken"));
    ScopeLabel = new QLabel(scope, this);
    ScopeLabel->setObjectName(QStringLiteral("ScopeLabel"));
    // Left to itself, QLabel guesses the format and could take a scope text with tags for rich
    // text.
    ScopeLabel->setTextFormat(Qt::PlainText);

    QWidget *kindBox = makeDebitKindBox(this, CoreRadio, B2BRadio);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(ScopeLabel);
    layout->addSpacing(8);
    layout->addWidget(kindBox);

    if (paper == Paper::Prenotification) {
        NoticeDaysEdit = new QSpinBox(this);
        NoticeDaysEdit->setObjectName(QStringLiteral("NoticeDaysEdit"));
        // The range comes before the value, because a spin box clamps its value to the range and
        // starts with 0 to 99.
        NoticeDaysEdit->setRange(1, print::kMaxNoticeDays);
        NoticeDaysEdit->setValue(print::noticeDaysOf(noticeDays));
        NoticeDaysEdit->setSuffix(QStringLiteral(" Tage"));
        // Starts from the spin box's value, not the argument, so the date fits the period shown
        // even where noticeDaysOf changed the number.
        DueDateEdit = new QDateEdit(print::proposedDueDate(today, NoticeDaysEdit->value()), this);
        DueDateEdit->setObjectName(QStringLiteral("DueDateEdit"));
        DueDateEdit->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
        DueDateEdit->setCalendarPopup(true);
        auto *form = new QFormLayout;
        form->addRow(QStringLiteral("Datum des Schreibens:"),
                     new QLabel(today.toString(QStringLiteral("dd.MM.yyyy")), this));
        form->addRow(QStringLiteral("Frist der Vorabankündigung:"), NoticeDaysEdit);
        form->addRow(QStringLiteral("Fälligkeitsdatum:"), DueDateEdit);
        layout->addLayout(form);
        // Connected once both editors exist: the slot writes to DueDateEdit, which is still null
        // when setValue runs above.
        connect(NoticeDaysEdit, &QSpinBox::valueChanged, this,
                guarded(this, &TDebitPaperForm::NoticeDaysEditChange));
    }

    OkBtn = new TBitBtnXP(ui::standardIcon(QStyle::SP_DialogOkButton), QStringLiteral("OK"), this);
    OkBtn->setObjectName(QStringLiteral("OkBtn"));
    OkBtn->setDefault(true);
    CancelBtn = new TBitBtnXP(ui::standardIcon(QStyle::SP_DialogCancelButton), QStringLiteral("Abbrechen"), this);
    CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(OkBtn);
    buttons->addWidget(CancelBtn);
    layout->addSpacing(8);
    layout->addLayout(buttons);

    connect(OkBtn, &QPushButton::clicked, this, guarded(this, &TDebitPaperForm::accept));
    connect(CancelBtn, &QPushButton::clicked, this, guarded(this, &QDialog::reject));
    setFixedSize(sizeHint());
    ui::leaveRoomForTitle(*this);
}

sepa::DebitKind TDebitPaperForm::kind() const
{
    return B2BRadio->isChecked() ? sepa::DebitKind::B2B : sepa::DebitKind::Core;
}

// An invalid QDate for a mandate, which has no date editor.
QDate TDebitPaperForm::dueDate() const
{
    return DueDateEdit ? DueDateEdit->date() : QDate();
}

int TDebitPaperForm::noticeDays() const
{
    return NoticeDaysEdit ? NoticeDaysEdit->value() : print::kDefaultNoticeDays;
}

// Replaces a date picked by hand as well. The spin box also reports while digits are typed, so
// entering 10 first proposes a date for 1 day and then one for 10.
void TDebitPaperForm::NoticeDaysEditChange()
{
    DueDateEdit->setDate(print::proposedDueDate(m_today, noticeDays()));
}

void TDebitPaperForm::accept()
{
    // The test on the paper also guards DueDateEdit below, which is null for a mandate.
    if (m_paper == Paper::Prenotification)
        if (const QString error = print::dueDateError(dueDate(), m_today, noticeDays()); !error.isEmpty()) {
            ui::ask(this, QMessageBox::Critical, QStringLiteral("Fehler: Falsche Eingabe"), error, QMessageBox::Ok);
            DueDateEdit->setFocus(Qt::OtherFocusReason);
            return;
        }
    QDialog::accept();
}

} // namespace app
