// The controls of the entry screens under their design names, which are
// also their object names. Built by buildDomesticScreen, buildSepaScreen,
// buildDebitScreen and buildSepaDebitScreen (entrycontrols.cpp); the main
// window connects them and owns them through their parent widgets.
#pragma once

class QComboBox;
class QDateEdit;
class QHBoxLayout;
class QWidget;
class TBitBtnXP;

namespace ui {
class AmountField;
class HintLabel;
class TextField;
} // namespace ui

namespace app {

struct EntryControls {
    // Domestic transfer, tab "Ausfüllen".
    ui::TextField *EmpfED = nullptr;
    ui::TextField *KontoED = nullptr;
    ui::TextField *BankED = nullptr;
    QComboBox *KreditED = nullptr;
    QComboBox *WaehrED = nullptr;
    ui::AmountField *PreisED = nullptr;
    ui::TextField *Zweck1Ed = nullptr;
    ui::TextField *Zweck2ED = nullptr;
    ui::TextField *AuftragED = nullptr;
    ui::TextField *Konto2ED = nullptr;
    ui::TextField *BLZ2ED = nullptr;
    ui::TextField *Kredit2Ed = nullptr;
    QDateEdit *DateEd = nullptr;
    TBitBtnXP *CreateIBANBtn = nullptr;
    TBitBtnXP *BitBtnXP16 = nullptr; // "Skonto"
    TBitBtnXP *NewBtn = nullptr;
    TBitBtnXP *PrintBtn = nullptr;
    TBitBtnXP *PreviewBtn = nullptr; // "Druckvorschau..."
    // The checks of the account numbers against their bank codes, beside
    // the bank code captions.
    ui::HintLabel *KontoEDHint = nullptr;  // KontoED with BankED
    ui::HintLabel *Konto2EDHint = nullptr; // Konto2ED with BLZ2ED

    // SEPA transfer, tab "Sepa/Euro Überweisung".
    ui::TextField *Edit2 = nullptr;
    ui::TextField *Edit3 = nullptr;
    ui::TextField *Edit4 = nullptr;
    QComboBox *ComboBox1 = nullptr;
    ui::AmountField *RxSpinEdit1 = nullptr;
    ui::TextField *Edit5 = nullptr;
    ui::TextField *Edit6 = nullptr;
    ui::TextField *Edit7 = nullptr;
    ui::TextField *IBANAufED = nullptr;
    ui::TextField *Edit22 = nullptr;
    ui::TextField *Edit23 = nullptr;
    ui::TextField *Edit9 = nullptr;
    ui::TextField *Edit8 = nullptr;
    ui::TextField *Edit10 = nullptr;
    ui::TextField *Edit24 = nullptr;
    QDateEdit *DateEdit1 = nullptr;
    TBitBtnXP *BitBtnXP17 = nullptr; // "Skonto"
    TBitBtnXP *BitBtnXP2 = nullptr;  // "&Neu"
    TBitBtnXP *BitBtnXP3 = nullptr;  // "D&rucken"
    TBitBtnXP *SepaPreviewBtn = nullptr; // "Druckvorschau..."
    // The checks of the two IBANs, beside their captions.
    ui::HintLabel *Edit3Hint = nullptr;
    ui::HintLabel *IBANAufEDHint = nullptr;
    // A BIC that does not fit its IBAN's country, beside the BIC's caption.
    ui::HintLabel *Edit4Hint = nullptr;  // Edit4 with Edit3
    ui::HintLabel *Edit24Hint = nullptr; // Edit24 with IBANAufED

    // Direct debit, tab "Lastschrift".
    ui::TextField *Edit11 = nullptr;
    ui::TextField *Edit12 = nullptr;
    ui::TextField *Edit13 = nullptr;
    QComboBox *ComboBox4 = nullptr;
    QComboBox *ComboBox3 = nullptr;
    ui::AmountField *RxSpinEdit2 = nullptr;
    ui::TextField *Edit14 = nullptr;
    ui::TextField *Edit15 = nullptr;
    ui::TextField *Edit16 = nullptr;
    ui::TextField *Edit17 = nullptr;
    ui::TextField *Edit18 = nullptr;
    ui::TextField *Edit19 = nullptr;
    QDateEdit *DateEdit2 = nullptr;
    TBitBtnXP *BitBtnXP18 = nullptr; // "Skonto"
    TBitBtnXP *BitBtnXP4 = nullptr;  // "&Neu"
    TBitBtnXP *BitBtnXP5 = nullptr;  // "D&rucken"
    TBitBtnXP *DebitPreviewBtn = nullptr; // "Druckvorschau..."
    ui::HintLabel *Edit12Hint = nullptr; // Edit12 with Edit13
    ui::HintLabel *Edit17Hint = nullptr; // Edit17 with Edit18

    // SEPA direct debit, tab "SEPA-Lastschrift": the fields in record order.
    ui::TextField *DebtorEdit = nullptr; // "Zahlungspflichtiger"
    ui::TextField *DebtorIbanEdit = nullptr;
    ui::TextField *DebtorBicEdit = nullptr;
    ui::AmountField *DebitAmountEdit = nullptr;
    ui::TextField *DebitPurpose1Edit = nullptr;
    ui::TextField *DebitPurpose2Edit = nullptr;
    ui::TextField *MandateEdit = nullptr;     // "Mandatsreferenz"
    ui::TextField *MandateDateEdit = nullptr; // "Datum der Unterschrift", TT.MM.JJJJ
    QComboBox *SequenceBox = nullptr;         // the captions, each with its code (FRST ...) as item data
    TBitBtnXP *SepaDebitNewBtn = nullptr;     // "&Neu"
    ui::HintLabel *DebtorIbanEditHint = nullptr;
    ui::HintLabel *DebtorBicEditHint = nullptr;
    ui::HintLabel *MandateDateEditHint = nullptr;
    // The row of commands below the screen, "&Neu" on its right; further
    // commands go in before it.
    QHBoxLayout *SepaDebitCommands = nullptr;
};

// Fill `area` (the left part of an entry tab) with the fields and buttons of
// one screen, and record them in `controls`.
void buildDomesticScreen(QWidget *area, EntryControls &controls);
void buildSepaScreen(QWidget *area, EntryControls &controls);
void buildDebitScreen(QWidget *area, EntryControls &controls);
void buildSepaDebitScreen(QWidget *area, EntryControls &controls);

// The text field inside an editable combo box (bank names, currencies).
ui::TextField *comboTextField(const QComboBox *box);

} // namespace app
