// The dialog of "SEPA-XML Export Lastschriften...": says what the file will
// hold (how many direct debits, their sum, selected or all), asks for the
// kind of direct debit ("Basislastschrift (CORE)" or "Firmenlastschrift
// (B2B)", CORE each time the dialog is made) and for the collection date,
// proposed as the earliest the bank takes. A day that is no bank working
// day is moved to the next one, and the note below the date says so while
// it is chosen.
//
// "OK" with a day before the earliest shows an error box and keeps the
// dialog open; otherwise it closes with QDialog::Accepted, and the caller
// reads kind() and collectionDate() (the day after the move). "Abbrechen",
// the close box and Escape close it with QDialog::Rejected.
#pragma once

#include "debitxml.h"

#include <QDate>
#include <QDialog>

class QDateEdit;
class QLabel;
class QRadioButton;
class TBitBtnXP;

namespace app {

// The group "Art der Lastschrift" with its two radio buttons (object names
// CoreRadio, B2BRadio), CORE checked; of this dialog and TDebitPaperForm.
QWidget *makeDebitKindBox(QWidget *parent, QRadioButton *&core, QRadioButton *&b2b);

class TDebitXmlForm : public QDialog {
    Q_OBJECT
public:
    // `scope`: what the file will hold, shown at the top (ScopeLabel).
    TDebitXmlForm(QDate proposed, QDate today, const QString &scope, QWidget *parent = nullptr);

    sepa::DebitKind kind() const;
    // The chosen day, moved to the next bank working day where it is none.
    QDate collectionDate() const;

    void accept() override;

private:
    void DateEditChange();

    QDate m_today;
    QLabel *ScopeLabel = nullptr;
    QRadioButton *CoreRadio = nullptr;
    QRadioButton *B2BRadio = nullptr;
    QLabel *DateLabel = nullptr;
    QDateEdit *DateEdit = nullptr;
    QLabel *NoteLabel = nullptr;
    TBitBtnXP *OkBtn = nullptr;
    TBitBtnXP *CancelBtn = nullptr;
};

} // namespace app
