// talonix-cli iban BANKLEITZAHL KONTONUMMER: the IBAN of a German account,
// as "Empfänger in IBAN umwandeln..." makes it from its two fields. An empty
// account number and a bank code of other than 8 digits are refused; a bank
// code that the directory does not hold gives the IBAN, a note on standard
// error and status 1.
#include "clisupport.h"
#include "commands.h"

#include "bankdirectory.h"
#include "iban.h"

#include <algorithm>

namespace cli {

int ibanCommand(const CommandLine &c)
{
    const QStringList &w = c.words;
    if (w.size() != 3)
        return wrongArguments(w[0]);
    const QString code = bank::trimBlanksAndControls(w[1]);
    const QString account = bank::trimBlanksAndControls(w[2]);
    if (account.isEmpty())
        return failure(QStringLiteral("Die Kontonummer ist leer; ohne sie lässt sich keine IBAN bilden."));
    const bool eightDigits = code.size() == 8
        && std::all_of(code.begin(), code.end(), [](QChar ch) { return ch >= u'0' && ch <= u'9'; });
    if (!eightDigits)
        return failure(QStringLiteral("Die Bankleitzahl „%1“ hat nicht genau 8 Ziffern; es wurde keine IBAN gebildet.")
                           .arg(w[1]));
    const QString iban = bank::MakeIBAN(code, account);
    if (iban.isEmpty())
        return failure(QStringLiteral("Aus der Bankleitzahl „%1“ und der Kontonummer „%2“ lässt sich keine IBAN "
                                      "bilden (die Bankleitzahl hat höchstens 8 Ziffern, die Kontonummer "
                                      "höchstens 10).")
                           .arg(w[1], w[2]));
    out(iban + QLatin1Char('\n'));
    bank::BankDirectory banks;
    const bank::LoadResult loaded = banks.load(foldersOf(c, false).program + QLatin1String(bank::kDirectoryFileName));
    if (loaded.status == bank::LoadResult::Status::Loaded && !banks.lastNameFor(bank::codeText(code)))
        return failure(QStringLiteral("Die Bankleitzahl „%1“ steht nicht im Bankleitzahlenverzeichnis; die IBAN "
                                      "ist gebildet, aber keine Bank dazu bekannt.")
                           .arg(code));
    return kOk;
}

} // namespace cli
