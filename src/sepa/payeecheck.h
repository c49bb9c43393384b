// The one check of a SEPA credit transfer's payee and amount that both the
// SEPA-XML export and the GiroCode apply, so that what one refuses the
// other refuses too: the payee's name, IBAN and BIC and the amount.
//
// - amount: read as every amount (records::readAmount with the decimal
//   separator in force); refused when it is no number or has more than two
//   decimals, is empty, is not above 0, or is above 999.999.999,99;
// - name: there once put into the character set German banks accept
//   (sepatext.h: "@#@#" has nothing left) and cut to 70 characters;
// - IBAN: there, and valid by the program's IBAN check (ibancheck.h), with
//   the bank code directory when one is given;
// - BIC: empty, or of the form of a BIC (bic.h).
// Each fault comes with its kind and a German reason in the words of the
// export's message ("kein Name des Empfängers", "Betrag „12a“ ist keine
// Zahl"). The check only judges: it changes nothing and never throws.
#pragma once

#include <QChar>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <cstdint>
#include <vector>

namespace bank {
class BankDirectory;
}

namespace sepa {

// The payee side of a transfer as the screen shows it or a record holds it.
struct Payee {
    QString name;
    QString iban;
    QString bic;
    QString amount; // as typed or stored
};

struct PayeeFault {
    enum class Kind {
        NoAmount,        // an empty amount
        NotANumber,      // no number
        TooManyDecimals, // more than two decimals
        NotPositive,     // 0 or below
        TooLarge,        // above 999.999.999,99
        NoName,          // no name, or none left in the banks' character set
        NoIban,
        InvalidIban,
        InvalidBic,
    };
    Kind kind;
    QString reason;
};

struct CheckedPayee {
    QString name; // in the banks' character set, trimmed, at most 70 characters
    QString iban; // without blanks, in capitals
    QString bic;  // without blanks, in capitals; may be empty
    std::int64_t cents = 0; // the amount, when it has no fault
    std::vector<PayeeFault> faults; // amount, name, IBAN, BIC, in this order

    bool ok() const { return faults.empty(); }
    QStringList reasons() const;
};

struct PayeeRules {
    QChar decimalSeparator = QLatin1Char(','); // the separator in force
    // For the IBAN check's look-up of German bank codes; null or empty: no
    // look-up.
    const bank::BankDirectory *banks = nullptr;
    // False only for a payee checked before (a writer's later passes): the
    // IBAN is then not checked again.
    bool checkIban = true;
};

CheckedPayee checkPayee(const Payee &payee, const PayeeRules &rules);

// The cents of an amount as checkPayee reads it, for an amount it found no
// fault with (0 for any other).
std::int64_t checkedCents(QStringView amount, QChar decimalSeparator);

} // namespace sepa
