// The dialog of "SEPA-XML Export EU Überweisungen...": asks for the date on
// which the bank is to execute the transfers of the file, whether they are
// instant transfers ("Echtzeitüberweisung") and whether the texts are to be
// written in the banks' basic character set only ("Nur Grundzeichensatz der
// Banken"); both are off each time the dialog is made.
//
// Made for each export with the suggested date (the next bank working day)
// and today's date. "OK" with a date before today shows an error box and
// keeps the dialog open; otherwise it closes with QDialog::Accepted, and
// the caller reads executionDate(). "Abbrechen", the close box and Escape
// close it with QDialog::Rejected.
#pragma once

#include <QDate>
#include <QDialog>

class QCheckBox;
class QDateEdit;
class QLabel;
class TBitBtnXP;

namespace app {

class TSepaXmlForm : public QDialog {
    Q_OBJECT
public:
    // `scope`: what the file will hold, shown above the date (Label2).
    TSepaXmlForm(QDate suggested, QDate today, const QString &scope, QWidget *parent = nullptr);

    QDate executionDate() const;
    bool instant() const;
    bool basicCharacters() const;

    void accept() override;

private:
    QDate m_today;
    QLabel *Label1 = nullptr;
    QLabel *Label2 = nullptr;
    QDateEdit *DateEdit1 = nullptr;
    QCheckBox *InstantCheck = nullptr;
    QCheckBox *BasicCharsCheck = nullptr;
    TBitBtnXP *BitBtnXP1 = nullptr;
    TBitBtnXP *BitBtnXP2 = nullptr;
};

} // namespace app
