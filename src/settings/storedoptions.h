// The stored options of the main window and its dialogs as one typed value,
// with their defaults: what the window's controls show before anything is
// restored, and what talonix-cli uses. They are read from the settings
// files and written back only here (readStoredOptions, readOptions,
// optionText), so the window and talonix-cli read them alike.
//
// Each option is a stored property of a section layout (storedvalues.h):
// kOptionRows ties the control's name and property to its field. A value
// that is missing or does not convert leaves the default; a section whose
// FormVersion is below 0 is not read at all. The radio groups (the kind of
// form paper, the SEPA bank form, the data folder) are stored one value a
// button; the choice they make is that of the window: the stored states
// applied in order, checking one clears the others.
#pragma once

#include "storedvalues.h"

#include <QString>
#include <array>
#include <span>
#include <variant>

namespace settings {

// The creditor of the SEPA direct debits, on the settings tab; texts as
// typed (sepa/storedcreditor.h reads and checks them).
struct CreditorOptions {
    QString name;                          // CreditorNameEdit
    QString street;                        // CreditorStreetEdit: street and number
    QString postcode;                      // CreditorPostcodeEdit
    QString town;                          // CreditorTownEdit
    QString country = QStringLiteral("DE"); // CreditorCountryEdit
    QString iban;                          // CreditorIbanEdit
    QString bic;                           // CreditorBicEdit, may be empty
    QString id;                            // CreditorIdEdit: creditor identifier
    friend bool operator==(const CreditorOptions &, const CreditorOptions &) = default;
};

// TMainForm.
struct MainOptions {
    FontValues font;                          // FontDialog1
    QString domesticAccount, domesticHolder;  // Konto2ED, AuftragED: originator of domestic forms
    QString domesticBankCode, domesticBank;   // BLZ2ED, Kredit2Ed
    bool printCurrency = true;                // WaehrCheck
    bool bankForm = true;                     // BankFormCheck (radio, with BelegCheck)
    bool receiptForm = false;                 // BelegCheck
    bool limitLengths = true;                 // GrenzeCheck: fields of at most 27 characters
    bool germanFormats = false;               // GermanFormatCheck
    QString scanFile;                         // FilenameEdit1: the background scan
    double pictureTop = 0, pictureLeft = 0;   // TopEd, LeftEd, mm
    double pictureWidth = 148;                // WidthEd, mm
    bool printPicture = true;                 // PrintPicCheck
    bool continuousIban = true;               // IBANfortlaufendChek
    bool dontPrintDate = false;               // DontPrintDateCheck
    QString sepaAccount, sepaBankCode;        // Edit8, Edit9: originator of SEPA forms
    QString sepaCountry, sepaCheckDigits;     // Edit22, Edit23
    QString sepaHolder, sepaBank;             // Edit7, Edit10
    bool autoRecord = false;                  // AutoDataCheck
    bool dontPrintCountryCode = false;        // DonotPrintCountryCodecheck
    QString sepaBic;                          // Edit24
    bool alwaysToday = false;                 // AktDateCheck
    std::array<bool, 5> bankForms{true, false, false, false, false}; // FormularBank11 ... FormularBank51 (radio)
    bool letterSpacing = false;               // AbstandCheck
    bool giroCode = false;                    // GiroCodeCheck
    double reprintDays = 90;                  // ReprintDaysEdit: ask before printing again within, days; 0 never
    std::array<double, 3> formsPerSheet{1, 1, 1};   // FormsPerSheetEdit1 ... 3: domestic, SEPA, debit
    std::array<double, 3> formDistance{99, 99, 99}; // FormDistanceEdit1 ... 3, mm from one form's top to the next
    CreditorOptions creditor;                 // Creditor...Edit
    double noticeDays = 14;                   // NoticeDaysEdit of the pre-notification dialog, days

    // The stored form paper: true for the bought forms with a receipt.
    bool receipt() const;
    // The SEPA bank form chosen, 0 to 4; the first when none is.
    int sepaForm() const;
};

// TToPrintForm: the boxes CheckBox1 ... CheckBox15 (there is no CheckBox8
// among the stored ones), by number; all on by default.
struct ToPrintOptions {
    std::array<bool, 16> boxes = [] {
        std::array<bool, 16> all{};
        all.fill(true);
        return all;
    }();
    // Box "CheckBoxN"; true for a name that is none of them.
    bool prints(const char *objectName) const;
};

// TUmbenennenForm: the five column names Edit1 ... Edit5.
struct UmbenennenOptions {
    std::array<QString, 5> names;
};

// TDataPathForm.
struct DataPathOptions {
    bool programFolder = false;     // ProgramFolderCheck (radio)
    bool specialFolder = false;     // UseSpecialFolderCheck (radio)
    QString folder;                 // DirectoryEdit1
    bool userFolder = true;         // UserFolderCheck (radio)

    enum class Choice { UserFolder, ProgramFolder, SpecialFolder };
    Choice choice() const;
};

// TOverTakeForm: what "Alles übernehmen..." takes over.
struct OverTakeOptions {
    bool holder = false; // AuftragCheck
    bool amount = false; // BetrCheck
    bool date = false;   // DateCheck
    bool payee = true;   // EmpfCheck
    bool use = false;    // UseCheck
};

struct StoredOptions {
    MainOptions main;
    ToPrintOptions toPrint;
    UmbenennenOptions umbenennen;
    DataPathOptions dataPath;
    OverTakeOptions overTake;
};

// A field of StoredOptions.
using OptionField = std::variant<bool *, double *, QString *, FontValues *>;

// A stored property and its field.
struct OptionRow {
    const SectionLayout &(*layout)();
    StoredProperty property;
    OptionField (*field)(StoredOptions &);
};

// Every stored property of every layout, in each layout's order.
std::span<const OptionRow> optionRows();
// The row of a layout's property; nullptr when it has none.
const OptionRow *optionRow(const SectionLayout &layout, const StoredProperty &property);

// Reads the values of `layout` from its `section` into `options`, as
// described above; returns which of optionRows() were read (a value that
// was stored and converts). `options` keeps its values elsewhere.
std::vector<const OptionRow *> readOptions(const SectionLayout &layout, const Section &section,
                                           StoredOptions &options);
// Every section from the settings files under `configHome`; the defaults
// where nothing is stored.
StoredOptions readStoredOptions(const QString &configHome, const QString &baseName);

// The stored text of a field (the font has seven values: fontValues()).
QString optionText(const OptionField &field);

} // namespace settings
