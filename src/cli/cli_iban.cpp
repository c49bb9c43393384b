// talonix-cli iban BANKLEITZAHL KONTONUMMER: the IBAN of a German account,
// as "Empfänger in IBAN umwandeln..." makes it from its two fields.
#include "clisupport.h"
#include "commands.h"

#include "iban.h"

namespace cli {

int ibanCommand(const CommandLine &c)
{
    const QStringList &w = c.words;
    if (w.size() != 3)
        return wrongArguments(w[0]);
    const QString iban = bank::MakeIBAN(bank::trimBlanksAndControls(w[1]), bank::trimBlanksAndControls(w[2]));
    if (iban.isEmpty())
        return failure(QStringLiteral("Aus der Bankleitzahl „%1“ und der Kontonummer „%2“ lässt sich keine IBAN "
                                      "bilden (die Bankleitzahl hat höchstens 8 Ziffern, die Kontonummer "
                                      "höchstens 10).")
                           .arg(w[1], w[2]));
    out(iban + QLatin1Char('\n'));
    return kOk;
}

} // namespace cli
