/*
 * Asks for the kind and the collection date of a direct debit export. sepa::collectionDateFor
 * judges the editor's day in three places: for the note below the date, for the test in accept()
 * and for the result of collectionDate(). No verdict is stored, so the three agree because they
 * pass the same day and the same m_today. The box with the two kinds comes from a free function
 * that TDebitPaperForm uses too.
 */
#include "tdebitxmlform.h"
#include "guarded.h"

#include "bankdays.h"
#include "messageboxes.h"
#include "standardicon.h"
#include "tbitbtnxp.h"

#include <QDateEdit>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QStyle>
#include <QVBoxLayout>

namespace app {

// Hands the buttons back through `core` and `b2b`. They belong to the box and the box to `parent`,
// so the caller deletes nothing. Radio buttons with the same parent exclude each other, so no
// QButtonGroup is needed and `b2b` alone tells the kind.
QWidget *makeDebitKindBox(QWidget *parent, QRadioButton *&core, QRadioButton *&b2b)
{
    auto *box = new QGroupBox(QStringLiteral("Art der Lastschrift"), parent);
    core = new QRadioButton(sepa::debitKindCaption(sepa::DebitKind::Core), box);
    core->setObjectName(QStringLiteral("CoreRadio"));
    core->setChecked(true);
    b2b = new QRadioButton(sepa::debitKindCaption(sepa::DebitKind::B2B), box);
    b2b->setObjectName(QStringLiteral("B2BRadio"));
    auto *kinds = new QVBoxLayout(box);
    kinds->addWidget(core);
    kinds->addWidget(b2b);
    return box;
}

TDebitXmlForm::TDebitXmlForm(QDate proposed, QDate today, const QString &scope, QWidget *parent)
    : QDialog(parent), m_today(today)
{
    setWindowTitle(QStringLiteral("SEPA-XML Export Lastschriften"));

    ScopeLabel = new QLabel(scope, this);
    ScopeLabel->setObjectName(QStringLiteral("ScopeLabel"));
    ScopeLabel->setTextFormat(Qt::PlainText);

    QWidget *kindBox = makeDebitKindBox(this, CoreRadio, B2BRadio);

    DateLabel = new QLabel(QStringLiteral("Fälligkeitsdatum (Einzug):"), this);
    DateLabel->setObjectName(QStringLiteral("DateLabel"));
    DateEdit = new QDateEdit(proposed, this);
    DateEdit->setObjectName(QStringLiteral("DateEdit"));
    DateEdit->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    DateEdit->setCalendarPopup(true);
    DateLabel->setBuddy(DateEdit);
    NoteLabel = new QLabel(this);
    NoteLabel->setObjectName(QStringLiteral("NoteLabel"));
    NoteLabel->setTextFormat(Qt::PlainText);
    NoteLabel->setWordWrap(true);
    // Room for the longest note, so the dialog keeps its size.
    NoteLabel->setMinimumHeight(2 * NoteLabel->fontMetrics().lineSpacing());

    OkBtn = new TBitBtnXP(ui::standardIcon(QStyle::SP_DialogOkButton), QStringLiteral("OK"), this);
    OkBtn->setObjectName(QStringLiteral("OkBtn"));
    OkBtn->setDefault(true);
    CancelBtn = new TBitBtnXP(ui::standardIcon(QStyle::SP_DialogCancelButton), QStringLiteral("Abbrechen"), this);
    CancelBtn->setObjectName(QStringLiteral("CancelBtn"));

    auto *date = new QHBoxLayout;
    date->addWidget(DateLabel);
    date->addWidget(DateEdit);
    date->addStretch();

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(OkBtn);
    buttons->addWidget(CancelBtn);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(ScopeLabel);
    layout->addSpacing(8);
    layout->addWidget(kindBox);
    layout->addLayout(date);
    layout->addWidget(NoteLabel);
    layout->addSpacing(8);
    layout->addLayout(buttons);

    connect(DateEdit, &QDateEdit::dateChanged, this, guarded(this, &TDebitXmlForm::DateEditChange));
    connect(OkBtn, &QPushButton::clicked, this, guarded(this, &TDebitXmlForm::accept));
    connect(CancelBtn, &QPushButton::clicked, this, guarded(this, &QDialog::reject));
    // The editor got its first date before the connection was made, so the first note has to be
    // filled in by a direct call.
    DateEditChange();
    // The height of a word-wrapped label depends on its width, so the width is fixed before the
    // dialog's size is taken. The left margin is subtracted twice, taking the right one as equal:
    // a hint of 380 and margins of 9 give 420 - 18 = 402.
    NoteLabel->setFixedWidth(std::max(sizeHint().width(), 420) - 2 * layout->contentsMargins().left());
    setFixedSize(sizeHint());
    ui::leaveRoomForTitle(*this);
}

sepa::DebitKind TDebitXmlForm::kind() const
{
    return B2BRadio->isChecked() ? sepa::DebitKind::B2B : sepa::DebitKind::Core;
}

// The editor keeps showing the day as picked; the move to a bank working day appears just in the
// returned value and the note.
QDate TDebitXmlForm::collectionDate() const
{
    return sepa::collectionDateFor(DateEdit->date(), m_today).date;
}

void TDebitXmlForm::DateEditChange()
{
    const sepa::CollectionDate date = sepa::collectionDateFor(DateEdit->date(), m_today);
    // An error wins over a note; with neither, the label goes blank.
    NoteLabel->setText(date.error.isEmpty() ? date.note : date.error);
}

void TDebitXmlForm::accept()
{
    // A day that is merely moved carries a note and no error, so it passes.
    if (const QString error = sepa::collectionDateFor(DateEdit->date(), m_today).error; !error.isEmpty()) {
        ui::ask(this, QMessageBox::Critical, QStringLiteral("Fehler: Falsche Eingabe"), error, QMessageBox::Ok);
        DateEdit->setFocus(Qt::OtherFocusReason);
        return;
    }
    QDialog::accept();
}

} // namespace app
