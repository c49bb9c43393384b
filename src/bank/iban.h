// German IBANs and the text rules that keep the SEPA screen's IBAN fields in
// step: building an IBAN with its check digits from a bank code and an
// account number, finding the bank code inside a German IBAN, and splitting
// an IBAN into its four parts and joining them again.
//
// These rules work on the texts of the entry fields as the window holds them
// (QString, Windows-1252 characters only); they never touch file bytes. A
// bank code found here is looked up in the directory after the window has
// converted it with text::toCp1252.
//
// A German IBAN as built here has 22 characters:
//   1-2 "DE", 3-4 check digits 02..98, 5-12 bank code, 13-22 account number.
#pragma once

#include <QString>

namespace bank {

// The IBAN of a German account: the bank code filled with leading zeros to
// 8 characters, the account number to 10, the check digits by ISO 7064
// MOD 97-10. Empty when the bank code is longer than 8 characters, the
// account number longer than 10, or either holds anything but the digits
// 0 to 9. Two empty texts give DE36000000000000000000.
QString MakeIBAN(const QString &bankCode, const QString &account);

// The bank code inside a payee IBAN as typed: with every blank (' ')
// removed, a text of at least 12 characters that starts with "DE" in any
// case has its bank code in characters 5 to 12. Empty for any other text.
QString bankCodeOfGermanIban(const QString &iban);

// The four parts of the originator's IBAN on the SEPA screen.
struct IbanParts {
    QString country;  // Edit22, characters 1-2
    QString check;    // Edit23, characters 3-4
    QString bankCode; // Edit9,  characters 5-12
    QString account;  // Edit8,  characters 13-22
    friend bool operator==(const IbanParts &, const IbanParts &) = default;
};

// Splits an IBAN text with every blank removed into its parts, each as far
// as the text reaches; characters after the 22nd are dropped.
IbanParts splitIban(const QString &iban);

// The account part of a German IBAN (country "DE" in any case): an account
// number of 1 to 9 digits is filled with leading zeros to 10 digits, as
// MakeIBAN fills it. Any other text, and the account of any other
// country, comes back as it is.
QString ibanAccountPart(const QString &country, const QString &account);

// The four parts one after the other, as they are, but the account part
// filled to 10 digits as ibanAccountPart does: no blanks, no check digits
// computed.
QString joinIban(const IbanParts &parts);

// `s` without leading and trailing blanks and control characters
// (U+0000 to U+0020 and U+007F to U+009F). Other white space, such as the
// no-break space, stays.
QString trimBlanksAndControls(const QString &s);

// The re-entry guard of the IBAN synchronisation (the window's `IBANUpdating`
// flag). A step that finds the flag set does nothing; otherwise it sets the
// flag for as long as the guard lives, so that its own writes into the other
// fields do not start the opposite step:
//
//     if (bank::IbanUpdate update{IBANUpdating}; update.entered())
//         IBANAufED->setText(bank::joinIban(originatorIbanParts()));
class IbanUpdate {
public:
    explicit IbanUpdate(bool &updating) : m_flag(updating), m_entered(!updating)
    {
        m_flag = true;
    }
    ~IbanUpdate()
    {
        if (m_entered)
            m_flag = false;
    }
    IbanUpdate(const IbanUpdate &) = delete;
    IbanUpdate &operator=(const IbanUpdate &) = delete;

    // False when another step already holds the flag.
    bool entered() const { return m_entered; }

private:
    bool &m_flag;
    bool m_entered;
};

} // namespace bank
