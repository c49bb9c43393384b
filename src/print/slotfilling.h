// Slot filling of the three print jobs: which screen value goes into which
// print slot. The window reads its controls into one of the value structs
// below (texts exactly as the controls show them; the amount text already
// normalised with records::normalizeAmountText before the print dialog) and
// gets back the 16 slot texts for the print engine.
#pragma once

#include "printengine.h"

#include <QDate>
#include <QString>
#include <array>

namespace print {

// The date slot's text: `date` in `shortDateFormat` (a Qt date format, the
// program's short date format) when it is a day after 30 December 1899,
// else empty.
QString dateSlotText(QDate date, const QString &shortDateFormat);

// The values of the domestic transfer screen ("Ausfüllen") or the direct
// debit screen ("Lastschrift"). Members are named after the domestic form;
// the debit screen's controls are given second.
struct TransferScreen {
    QString name;               // slot 1: EmpfED / Edit11 (payer)
    QString account;            // slot 2: KontoED / Edit12
    QString bankCode;           // slot 3: BankED / Edit13
    QString bankName;           // slot 4: KreditED / ComboBox4
    QString currency;           // slot 5: WaehrED / ComboBox3
    QString amount;             // slot 6: PreisED / RxSpinEdit2
    QString purpose1;           // slot 7: Zweck1Ed / Edit14
    QString purpose2;           // slot 8: Zweck2ED / Edit15
    QString originatorName;     // slot 9: AuftragED / Edit16 (payee)
    QString originatorAccount;  // slot 10: Konto2ED / Edit17
    QString originatorBankName; // slot 11: Kredit2Ed / Edit19
    QString originatorBankCode; // slot 12: BLZ2ED / Edit18
    QDate date;                 // slot 13: DateEd / DateEdit2
};

// The texts of a screen's fields in record order, as TMainForm::fieldControl
// numbers its controls: 13 for the domestic and the debit screen, 16 for the
// SEPA screen. Element 12, the date, is not read (the date picker's value is
// passed as a date), nor is element 3 of the SEPA screen, the bank name that
// has no control.
using TransferFieldTexts = std::array<QString, 13>;

// The screen values of those fields: which field feeds which slot. On the
// domestic and debit screens field 11 (originator's bank code) goes to slot
// 12 and field 12 (bank name) to slot 11; on the SEPA screen field 10
// (Konto2, the IBAN's account number part) goes to slot 12 and field 11
// (BLZ2, its bank code part) to slot 10.
TransferScreen transferScreen(const TransferFieldTexts &fields, QDate date);

// Slots of the domestic and the direct debit job: slots 1 to 12 as the
// screen holds them, slot 13 the date (empty with DontPrintDateCheck),
// slots 14 to 16 empty.
PrintTexts transferSlots(const TransferScreen &screen, bool dontPrintDate,
                         const QString &shortDateFormat);

// The values of the SEPA screen ("Sepa/Euro Überweisung").
struct SepaScreen {
    QString payeeName;          // slot 1: Edit2
    QString payeeIban;          // slot 2: Edit3, always one text as typed
    QString payeeBic;           // slot 4: Edit4
    QString currency;           // slot 5: ComboBox1
    QString amount;             // slot 6: RxSpinEdit1
    QString purpose1;           // slot 7: Edit5
    QString purpose2;           // slot 8: Edit6
    QString originatorName;     // slot 9: Edit7
    QString ibanBankCode;       // slot 10: Edit9, characters 5 to 12 of the originator's IBAN
    QString originatorBankName; // slot 11: Edit10
    QString ibanAccount;        // slot 12: Edit8, characters 13 to 22 of the originator's IBAN
    QDate date;                 // slot 13: DateEdit1
    QString ibanCountry;        // slot 14: Edit22, characters 1 and 2
    QString ibanCheckDigits;    // slot 15: Edit23, characters 3 and 4
    QString originatorBic;      // slot 16: Edit24
};

// The SEPA screen from its 16 field texts (see TransferFieldTexts).
using SepaFieldTexts = std::array<QString, 16>;
SepaScreen sepaScreen(const SepaFieldTexts &fields, QDate date);

// The boxes of the dialog "Zu druckende Felder", top to bottom. Each governs
// one slot of the SEPA job; slot 3 has none. "Kontonummer" governs the bank
// code part of the originator's IBAN (slot 10) and "BLZ Auftraggeber" its
// account number part (slot 12): the captions follow the domestic form.
struct FieldsToPrintBox {
    const char *objectName;
    const char16_t *caption;
    int slot;
    bool kept; // kept by the settings store; CheckBox8 is checked again at every start
};

inline constexpr std::array<FieldsToPrintBox, 15> kFieldsToPrintBoxes = {{
    {"CheckBox1", u"Empfänger", 1, true},
    {"CheckBox2", u"IBAN", 2, true},
    {"CheckBox4", u"BIC", 4, true},
    {"CheckBox5", u"Währung", 5, true},
    {"CheckBox6", u"Betrag", 6, true},
    {"CheckBox7", u"Verwendung 1", 7, true},
    {"CheckBox8", u"Verwendung 2", 8, false},
    {"CheckBox9", u"Auftraggeber", 9, true},
    {"CheckBox10", u"Kontonummer", 10, true},
    {"CheckBox11", u"Kreditinstitut Auftraggeber", 11, true},
    {"CheckBox12", u"BLZ Auftraggeber", 12, true},
    {"CheckBox13", u"Datum", 13, true},
    {"CheckBox14", u"Ländercode", 14, true},
    {"CheckBox15", u"Prüfziffer", 15, true},
    {"CheckBox3", u"BIC Auftraggeber", 16, true},
}};

// The checked states of those boxes, by the slot they govern. All checked
// by default; slot 3 (no box) always reads as unchecked.
class FieldsToPrint {
public:
    FieldsToPrint() { m_checked.fill(true); }
    bool prints(int slot) const { return slot >= 1 && slot <= kSlotCount && slot != 3 && m_checked[std::size_t(slot)]; }
    void setPrints(int slot, bool checked)
    {
        if (slot >= 1 && slot <= kSlotCount)
            m_checked[std::size_t(slot)] = checked;
    }

private:
    std::array<bool, kSlotCount + 1> m_checked{};
};

// Settings of the settings tab that the SEPA job reads itself.
struct SepaJobOptions {
    bool dontPrintDate = false;        // DontPrintDateCheck
    bool dontPrintCountryCode = false; // DonotPrintCountryCodecheck
    bool continuousIban = true;        // IBANfortlaufendChek
};

// Slots of the SEPA job. Every slot starts empty; a slot whose box is
// unchecked stays empty; slot 3 is always empty. The originator's IBAN:
// in separate parts (country code 14, check digits 15, bank code part 10,
// account number part 12), or with continuousIban as one text in slot 14 --
// or in slot 15 without the country code when that is not printed -- with
// slots 10 and 12 empty; unchecked parts are left out of that text.
PrintTexts sepaSlots(const SepaScreen &screen, const FieldsToPrint &fields,
                     const SepaJobOptions &options, const QString &shortDateFormat);

} // namespace print
