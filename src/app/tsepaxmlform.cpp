/*
 * Asks for the execution date and two yes/no choices for a SEPA export and lets only an acceptable
 * date through. The constructor builds the fields and remembers today's date; OK leads to
 * accept(), which has sepa::executionDateError judge the date and closes the dialog only when no
 * error text comes back. The getters read the widgets directly, so the caller must ask them while
 * the dialog still exists.
 */
#include "tsepaxmlform.h"
#include "guarded.h"

#include "datefield.h"
#include "messageboxes.h"
#include "painxml.h"
#include "standardicon.h"
#include "tbitbtnxp.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QStyle>
#include <QVBoxLayout>

namespace app {

// Today's date comes from the caller and is kept for accept(), so the check stays tied to that day
// even if the dialog is open past midnight.
TSepaXmlForm::TSepaXmlForm(QDate suggested, QDate today, const QString &scope, QWidget *parent)
    : QDialog(parent), m_today(today)
{
    setWindowTitle(QStringLiteral("SEPA-XML Export"));

    Label2 = new QLabel(scope, this);
    Label2->setObjectName(QStringLiteral("Label2"));
    // The caller's text is shown literally, even if it contains something that looks like markup.
    Label2->setTextFormat(Qt::PlainText);

    Label1 = new QLabel(QStringLiteral("Ausführungsdatum:"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    DateEdit1 = new ui::DateField(this); // takes a date typed whole, as the entry screens' fields
    DateEdit1->setDate(suggested);
    DateEdit1->setObjectName(QStringLiteral("DateEdit1"));
    DateEdit1->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    DateEdit1->setCalendarPopup(true);
    Label1->setBuddy(DateEdit1);
    InstantCheck = new QCheckBox(QStringLiteral("Echtzeitüberweisung"), this);
    InstantCheck->setObjectName(QStringLiteral("InstantCheck"));
    BasicCharsCheck = new QCheckBox(QStringLiteral("Nur Grundzeichensatz der Banken"), this);
    BasicCharsCheck->setObjectName(QStringLiteral("BasicCharsCheck"));

    BitBtnXP1 = new TBitBtnXP(ui::standardIcon(QStyle::SP_DialogOkButton), QStringLiteral("OK"), this);
    BitBtnXP1->setObjectName(QStringLiteral("BitBtnXP1"));
    BitBtnXP1->setDefault(true);
    BitBtnXP2 = new TBitBtnXP(ui::standardIcon(QStyle::SP_DialogCancelButton), QStringLiteral("Abbrechen"), this);
    BitBtnXP2->setObjectName(QStringLiteral("BitBtnXP2"));

    auto *date = new QHBoxLayout;
    date->addWidget(Label1);
    date->addWidget(DateEdit1);
    date->addStretch();

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BitBtnXP1);
    buttons->addWidget(BitBtnXP2);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Label2);
    layout->addSpacing(8);
    layout->addLayout(date);
    layout->addWidget(InstantCheck);
    layout->addWidget(BasicCharsCheck);
    layout->addSpacing(12);
    layout->addLayout(buttons);

    // OK passes through the date check in accept(), and so does Enter, because the button is the
    // default. Cancelling goes straight to QDialog::reject, so a wrong date never keeps the user
    // in the dialog.
    connect(BitBtnXP1, &QPushButton::clicked, this, guarded(this, &TSepaXmlForm::accept));
    connect(BitBtnXP2, &QPushButton::clicked, this, guarded(this, &QDialog::reject));
    // Must follow the filling of the layout, because sizeHint() is computed from the widgets in
    // it.
    setFixedSize(sizeHint());
    ui::leaveRoomForTitle(*this);
}

QDate TSepaXmlForm::executionDate() const
{
    return DateEdit1->date();
}

bool TSepaXmlForm::instant() const
{
    return InstantCheck->isChecked();
}

bool TSepaXmlForm::basicCharacters() const
{
    return BasicCharsCheck->isChecked();
}

// Overrides the QDialog slot, so closing with Accepted depends on the date. An empty error text
// means the date is allowed.
void TSepaXmlForm::accept()
{
    if (const QString error = sepa::executionDateError(executionDate(), m_today); !error.isEmpty()) {
        ui::ask(this, QMessageBox::Critical, QStringLiteral("Fehler: Falsche Eingabe"), error, QMessageBox::Ok);
        // Once the message is dismissed, the cursor goes back to the field to be corrected.
        // Returning without calling QDialog::accept() is what keeps the dialog open.
        DateEdit1->setFocus(Qt::OtherFocusReason);
        return;
    }
    QDialog::accept();
}

} // namespace app
