// The three entry screens: their fields in record order, the resets, the
// 27-character rule, the date pickers, the print font and the cash
// discount. The fields themselves are built in entrycontrols.cpp.
#include "tmainform.h"
#include "guarded.h"

#include "amount.h"
#include "amountfield.h"
#include "decimalnumber.h"
#include "formats.h"
#include "messageboxes.h"
#include "tbitbtnxp.h"
#include "textfield.h"
#include "tskontoform.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFontDialog>
#include <QFontInfo>

namespace app {

void TMainForm::buildEntryScreens()
{
    m_printFont = QFont(QStringLiteral("Arial"), 11, QFont::Bold);
    buildDomesticScreen(m_domesticEntry, m_entry);
    buildSepaScreen(m_sepaEntry, m_entry);
    connectEntryScreens();
    connectSepaDebitScreen();
}

void TMainForm::buildEveryScreen()
{
    buildDebitScreens();
}

void TMainForm::buildDebitScreens()
{
    if (m_debitScreensBuilt)
        return;
    m_debitScreensBuilt = true;
    buildDebitScreen(m_debitEntry, m_entry);
    buildSepaDebitScreen(m_sepaDebitEntry, m_entry);
    placeDebitScreensInFocusOrder();
    connectDebitScreens();
    // What the start did to every screen.
    GrenzeCheckClick();
    if (m_startDay.isValid())
        m_entry.DateEdit2->setDate(m_startDay);
    m_entry.DateEdit2->setDisplayFormat(formats::shortDateFormat());
    if (m_started) {
        refreshCheckHints();
        refreshSepaDebitHints();
    }
}

// Built with the window, the two screens' controls would stand in the focus
// order after those of the SEPA screen and before the lists' commands; built
// later, they stand at its end. Each control goes back to its place, in the
// order it was made.
void TMainForm::placeDebitScreensInFocusOrder()
{
    if (!Edit1)
        return; // built with the window, before the lists' commands: in place already
    // The control before the first of the lists' commands.
    QWidget *before = Edit1;
    do
        before = before->previousInFocusChain();
    while (before != Edit1 && before->focusPolicy() == Qt::NoFocus);
    for (QWidget *area : {m_debitEntry, m_sepaDebitEntry}) {
        for (QObject *child : area->children()) {
            auto *control = qobject_cast<QWidget *>(child);
            if (!control || control->focusPolicy() == Qt::NoFocus)
                continue;
            QWidget::setTabOrder(before, control);
            before = control;
        }
    }
}

void TMainForm::connectEntryScreens()
{
    const EntryControls &c = m_entry;
    connect(c.NewBtn, &QPushButton::clicked, this, guarded(this, &TMainForm::NewBtnClick));
    connect(c.BitBtnXP2, &QPushButton::clicked, this, guarded(this, &TMainForm::BitBtnXP2Click));
    connect(c.BitBtnXP16, &QPushButton::clicked, this, guarded(this, &TMainForm::BitBtnXP16Click));
    connect(c.BitBtnXP17, &QPushButton::clicked, this, guarded(this, &TMainForm::BitBtnXP17Click));
    connect(c.PrintBtn, &QPushButton::clicked, this, guarded(this, &TMainForm::PrintBtnClick));
    connect(c.BitBtnXP3, &QPushButton::clicked, this, guarded(this, &TMainForm::BitBtnXP3Click));
    connect(c.CreateIBANBtn, &QPushButton::clicked, this, guarded(this, &TMainForm::CreateIBANBtnClick));

    connect(c.BankED, &QLineEdit::textChanged, this, guarded(this, &TMainForm::BankEDChange));
    connect(c.BLZ2ED, &QLineEdit::textChanged, this, guarded(this, &TMainForm::BLZ2EDChange));
    connect(c.Edit9, &QLineEdit::textChanged, this, guarded(this, &TMainForm::Edit9Change));
    connect(c.Edit3, &QLineEdit::textChanged, this, guarded(this, &TMainForm::Edit3Change));
    connect(c.IBANAufED, &QLineEdit::textChanged, this, guarded(this, &TMainForm::IBANAufEDChange));
    connect(c.Edit22, &QLineEdit::textChanged, this, guarded(this, &TMainForm::Edit22Change));
    connect(c.Edit23, &QLineEdit::textChanged, this, guarded(this, &TMainForm::Edit23Change));
    connect(c.Edit8, &QLineEdit::textChanged, this, guarded(this, &TMainForm::Edit8Change));
    for (QLineEdit *checked : {c.Edit3, c.IBANAufED, c.KontoED, c.BankED, c.Konto2ED, c.BLZ2ED, c.Edit4, c.Edit24})
        connect(checked, &QLineEdit::textChanged, this, guarded(this, &TMainForm::refreshCheckHints));

    connect(GrenzeCheck, &QCheckBox::toggled, this, guarded(this, &TMainForm::GrenzeCheckClick));
    connect(FontBtn, &QPushButton::clicked, this, guarded(this, &TMainForm::FontBtnClick));
}

void TMainForm::connectDebitScreens()
{
    const EntryControls &c = m_entry;
    connect(c.BitBtnXP4, &QPushButton::clicked, this, guarded(this, &TMainForm::BitBtnXP4Click));
    connect(c.BitBtnXP18, &QPushButton::clicked, this, guarded(this, &TMainForm::BitBtnXP18Click));
    connect(c.BitBtnXP5, &QPushButton::clicked, this, guarded(this, &TMainForm::BitBtnXP5Click));
    connect(c.Edit13, &QLineEdit::textChanged, this, guarded(this, &TMainForm::Edit13Change));
    connect(c.Edit18, &QLineEdit::textChanged, this, guarded(this, &TMainForm::Edit18Change));
    for (QLineEdit *checked : {c.Edit12, c.Edit13, c.Edit17, c.Edit18})
        connect(checked, &QLineEdit::textChanged, this, guarded(this, &TMainForm::refreshCheckHints));
    connect(c.DebitPreviewBtn, &QPushButton::clicked, this, guarded(this, &TMainForm::DebitPreviewBtnClick));
    connect(c.SepaDebitNewBtn, &QPushButton::clicked, this, guarded(this, &TMainForm::SepaDebitNewBtnClick));
    connect(c.DebtorIbanEdit, &QLineEdit::textChanged, this, guarded(this, &TMainForm::DebtorIbanEditChange));
    for (QLineEdit *checked : std::initializer_list<QLineEdit *>{c.DebtorIbanEdit, c.DebtorBicEdit, c.MandateDateEdit})
        connect(checked, &QLineEdit::textChanged, this, guarded(this, &TMainForm::refreshSepaDebitHints));
}

QWidget *TMainForm::fieldControl(FormKind kind, int index) const
{
    if (kind == FormKind::Debit || kind == FormKind::SepaDebit)
        const_cast<TMainForm *>(this)->buildDebitScreens(); // built on first use, see buildEveryScreen
    const EntryControls &c = m_entry;
    switch (kind) {
    case FormKind::Domestic: {
        QWidget *const fields[] = {c.EmpfED,    c.KontoED,  c.BankED,   c.KreditED,  c.WaehrED,
                                   c.PreisED,   c.Zweck1Ed, c.Zweck2ED, c.AuftragED, c.Konto2ED,
                                   c.BLZ2ED,    c.Kredit2Ed, c.DateEd};
        return index >= 0 && index < int(std::size(fields)) ? fields[index] : nullptr;
    }
    case FormKind::Sepa: {
        QWidget *const fields[] = {c.Edit2,  c.Edit3, c.Edit4,     nullptr,  c.ComboBox1, c.RxSpinEdit1,
                                   c.Edit5,  c.Edit6, c.Edit7,     c.Edit8,  c.Edit9,     c.Edit10,
                                   c.DateEdit1, c.Edit22, c.Edit23, c.Edit24};
        return index >= 0 && index < int(std::size(fields)) ? fields[index] : nullptr;
    }
    case FormKind::Debit: {
        QWidget *const fields[] = {c.Edit11,  c.Edit12, c.Edit13, c.ComboBox4, c.ComboBox3,
                                   c.RxSpinEdit2, c.Edit14, c.Edit15, c.Edit16, c.Edit17,
                                   c.Edit18,  c.Edit19, c.DateEdit2};
        return index >= 0 && index < int(std::size(fields)) ? fields[index] : nullptr;
    }
    case FormKind::SepaDebit: {
        QWidget *const fields[] = {c.DebtorEdit,        c.DebtorIbanEdit,    c.DebtorBicEdit,
                                   c.DebitAmountEdit,   c.DebitPurpose1Edit, c.DebitPurpose2Edit,
                                   c.MandateEdit,       c.MandateDateEdit,   c.SequenceBox};
        return index >= 0 && index < int(std::size(fields)) ? fields[index] : nullptr;
    }
    }
    return nullptr;
}

QDateEdit *TMainForm::datePicker(FormKind kind) const
{
    switch (kind) {
    case FormKind::Domestic:
        return m_entry.DateEd;
    case FormKind::Sepa:
        return m_entry.DateEdit1;
    case FormKind::Debit:
        const_cast<TMainForm *>(this)->buildDebitScreens(); // built on first use, see buildEveryScreen
        return m_entry.DateEdit2;
    case FormKind::SepaDebit:
        break; // the date of signature is a field of its own
    }
    return nullptr;
}

QString TMainForm::controlText(const QWidget *control) const
{
    if (const auto *edit = qobject_cast<const QLineEdit *>(control))
        return edit->text();
    if (const auto *box = qobject_cast<const QComboBox *>(control))
        return box->isEditable() ? box->currentText() : box->currentData().toString();
    if (const auto *amount = qobject_cast<const ui::AmountField *>(control))
        return amount->text();
    if (const auto *picker = qobject_cast<const QDateEdit *>(control))
        return picker->date().toString(formats::shortDateFormat());
    return {};
}

void TMainForm::setControlText(QWidget *control, const QString &text)
{
    if (auto *edit = qobject_cast<QLineEdit *>(control))
        edit->setText(text);
    else if (auto *box = qobject_cast<QComboBox *>(control); box && box->isEditable())
        box->setEditText(text);
    else if (box)
        box->setCurrentIndex(box->findData(text.trimmed().toUpper())); // none for a code it does not offer
    else if (auto *amount = qobject_cast<ui::AmountField *>(control))
        amount->setText(text);
}

// The resets set texts only, in this order: emptying a bank code runs its
// lookup, which may fill the bank name box before that is emptied in turn.
void TMainForm::NewBtnClick()
{
    // Fields 8 to 12, from AuftragED to DateEd, are not touched, so the second party's details and
    // the date stay for the next form. The other two resets likewise stop before field 8.
    const EntryControls &c = m_entry;
    c.EmpfED->setText({});
    c.KontoED->setText({});
    c.BankED->setText({});
    c.KreditED->setEditText({});
    c.WaehrED->setEditText(QStringLiteral("EUR"));
    c.PreisED->setValue(0);
    c.Zweck1Ed->setText({});
    c.Zweck2ED->setText({});
}

void TMainForm::BitBtnXP2Click()
{
    const EntryControls &c = m_entry;
    c.Edit2->setText({});
    c.Edit3->setText({});
    c.Edit4->setText({});
    c.ComboBox1->setEditText(QStringLiteral("EUR"));
    c.Edit5->setText({});
    c.Edit6->setText({});
    c.RxSpinEdit1->setValue(0);
}

void TMainForm::BitBtnXP4Click()
{
    buildDebitScreens();
    const EntryControls &c = m_entry;
    c.Edit11->setText({});
    c.Edit12->setText({});
    c.Edit13->setText({});
    c.ComboBox4->setEditText({});
    c.ComboBox3->setEditText(QStringLiteral("EUR"));
    c.Edit14->setText({});
    c.Edit15->setText({});
    c.RxSpinEdit2->setValue(0);
}

// The 27-character rule: the recipient's or payer's name, the two purpose
// lines and the second party's bank name of each screen take 27 characters,
// or any number with the rule off. A longer text already there stays.
void TMainForm::GrenzeCheckClick()
{
    const int limit = GrenzeCheck->isChecked() ? 27 : 0;
    const EntryControls &c = m_entry;
    for (ui::TextField *field : {c.EmpfED, c.Zweck1Ed, c.Zweck2ED, c.Kredit2Ed, c.Edit2, c.Edit5, c.Edit6, c.Edit10,
                                 c.Edit11, c.Edit14, c.Edit15, c.Edit19})
        if (field) // null: a screen not built yet, which takes the limit when it is
            field->setTypingLimit(limit);
}

void TMainForm::setDatePickersToToday()
{
    const QDate today = QDate::currentDate();
    m_startDay = today;
    for (QDateEdit *picker : {m_entry.DateEd, m_entry.DateEdit1, m_entry.DateEdit2})
        if (picker) // null: a screen not built yet, which takes the day when it is
            picker->setDate(today);
}

void TMainForm::showDatesInFormat()
{
    for (QDateEdit *picker : {m_entry.DateEd, m_entry.DateEdit1, m_entry.DateEdit2})
        if (picker) // null: a screen not built yet, which takes the format when it is
            picker->setDisplayFormat(formats::shortDateFormat());
}

// The dialog lists installed families only: a print font whose family is
// missing (Arial on most Linux systems) is offered as the font that stands
// in for it, so that OK without a change keeps the same look.
void TMainForm::FontBtnClick()
{
    QFont offered = m_printFont;
    // QFontInfo tells which font the system really uses for the request. Only the family is
    // replaced; size and weight stay as in m_printFont, which itself changes only on OK.
    offered.setFamily(QFontInfo(m_printFont).family());
    QFontDialog dialog(offered, this);
    if (ui::exec(dialog) == QDialog::Accepted)
        m_printFont = dialog.currentFont();
}

void TMainForm::BitBtnXP16Click() { applyCashDiscount(m_entry.PreisED); }
void TMainForm::BitBtnXP17Click() { applyCashDiscount(m_entry.RxSpinEdit1); }
void TMainForm::BitBtnXP18Click()
{
    buildDebitScreens();
    applyCashDiscount(m_entry.RxSpinEdit2);
}

void TMainForm::applyCashDiscount(ui::AmountField *amount)
{
    TSkontoForm *dialog = skontoForm();
    if (!dialog || ui::exec(*dialog) != QDialog::Accepted)
        return;
    const QChar separator = amount->decimalSeparator();
    QString problem;
    if (!records::readAmount(amount->text(), separator))
        problem = records::amountNotANumberMessage(amount->text());
    else if (!records::readPercent(dialog->percentText(), separator))
        problem = records::notANumberMessage(QStringLiteral("Prozent Skonto:"), dialog->percentText());
    if (!problem.isEmpty()) {
        ui::ask(this, QMessageBox::Critical, QString::fromUtf16(records::kNotANumberCaption), problem,
                QMessageBox::Ok);
        return;
    }
    if (const auto result = records::discountedAmountText(amount->text(), dialog->percentText(), separator))
        amount->setText(*result);
}

// The print jobs are in tmainform_print.cpp; the bank lookups and the IBAN
// handlers in tmainform_bank.cpp.

} // namespace app
