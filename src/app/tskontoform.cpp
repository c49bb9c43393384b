/*
 * Asks for a single percentage and hands it back as text. The constructor runs once for a dialog
 * that is shown many times, so whatever each opening needs happens in showEvent(), which calls
 * FormShow(). Nothing here resets the field, neither on showing nor on cancelling, so the caller
 * must look at the result code before using percentText().
 */
#include "tskontoform.h"
#include "guarded.h"

#include "amountfield.h"
#include "messageboxes.h"
#include "standardicon.h"
#include "tbitbtnxp.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>

namespace app {

TSkontoForm::TSkontoForm(QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Skonto"));

    Label1 = new QLabel(QStringLiteral("Prozent Skonto:"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    SkontoEd = new ui::AmountField(this);
    SkontoEd->setObjectName(QStringLiteral("SkontoEd"));
    Label1->setBuddy(SkontoEd);

    BitBtnXP1 = new TBitBtnXP(ui::standardIcon(QStyle::SP_DialogOkButton), QStringLiteral("OK"), this);
    BitBtnXP1->setObjectName(QStringLiteral("BitBtnXP1"));
    BitBtnXP1->setDefault(true);
    BitBtnXP2 = new TBitBtnXP(ui::standardIcon(QStyle::SP_DialogCancelButton), QStringLiteral("Abbrechen"), this);
    BitBtnXP2->setObjectName(QStringLiteral("BitBtnXP2"));

    auto *percent = new QHBoxLayout;
    percent->addWidget(Label1);
    percent->addWidget(SkontoEd);
    percent->addWidget(new QLabel(QStringLiteral("%"), this));
    percent->addStretch();

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BitBtnXP1);
    buttons->addWidget(BitBtnXP2);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(percent);
    layout->addSpacing(12);
    layout->addLayout(buttons);

    // Both buttons only set the result code and close; the text is not checked here, so OK accepts
    // whatever the field holds.
    connect(BitBtnXP1, &QPushButton::clicked, this, guarded(this, &QDialog::accept));
    connect(BitBtnXP2, &QPushButton::clicked, this, guarded(this, &QDialog::reject));
    // The size is fixed from the finished layout, so a widget added later in the constructor would
    // not be counted.
    setFixedSize(sizeHint());
    ui::leaveRoomForTitle(*this);
}

// Reads the field at the time of the call; turning the text into a number is left to the caller.
QString TSkontoForm::percentText() const
{
    return SkontoEd->text();
}

// Lets QDialog handle the event first, then prepares position, focus and selection for this
// opening.
void TSkontoForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    FormShow();
}

// Centred on the screen each time, with the percentage ready to be typed
// over.
void TSkontoForm::FormShow()
{
    ui::centreOnScreen(*this);
    SkontoEd->setFocus(Qt::OtherFocusReason);
    SkontoEd->selectAll();
}

} // namespace app
