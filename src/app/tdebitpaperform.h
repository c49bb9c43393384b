// The dialog before "Lastschriftmandat drucken..." and "Vorabankündigung
// drucken...": says for how many direct debits the pages are printed and
// asks for the kind of direct debit ("Basislastschrift (CORE)" or
// "Firmenlastschrift (B2B)"), which decides the mandate's text. For the
// pre-notification it also asks for the notice period in days (starting
// from `noticeDays`, the stored one: 14 unless a shorter one was agreed) and the due date, proposed as the first bank
// working day that far after today and proposed again when the period
// changes.
//
// "OK" with a due date that comes too early or is no bank working day
// shows an error box and keeps the dialog open; otherwise it closes with
// QDialog::Accepted. "Abbrechen", the close box and Escape close it with
// QDialog::Rejected.
#pragma once

#include "debitxml.h"
#include "debtorpapers.h"

#include <QDate>
#include <QDialog>

class QDateEdit;
class QLabel;
class QRadioButton;
class QSpinBox;
class TBitBtnXP;

namespace app {

class TDebitPaperForm : public QDialog {
    Q_OBJECT
public:
    enum class Paper { Mandate, Prenotification };
    TDebitPaperForm(Paper paper, QDate today, const QString &scope, int noticeDays = print::kDefaultNoticeDays,
                    QWidget *parent = nullptr);

    sepa::DebitKind kind() const;
    // Pre-notification only.
    QDate dueDate() const;
    int noticeDays() const;

    void accept() override;

private:
    void NoticeDaysEditChange();

    Paper m_paper;
    QDate m_today;
    QLabel *ScopeLabel = nullptr;
    QRadioButton *CoreRadio = nullptr;
    QRadioButton *B2BRadio = nullptr;
    QSpinBox *NoticeDaysEdit = nullptr;
    QDateEdit *DueDateEdit = nullptr;
    TBitBtnXP *OkBtn = nullptr;
    TBitBtnXP *CancelBtn = nullptr;
};

} // namespace app
