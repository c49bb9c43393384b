// talonix-cli check iban TEXT (the words after "iban" are one IBAN, so it
// may be given in groups) and check konto BANKLEITZAHL KONTONUMMER: one
// line with the verdict and its reason; exit status 1 only for "ungültig".
#include "clisupport.h"
#include "commands.h"

#include "bankdirectory.h"
#include "ibancheck.h"

namespace cli {
namespace {

// The directory for the checks; without one, bank codes are not judged.
bank::BankDirectory checkDirectory(const Folders &folders)
{
    const QString path = folders.program + QLatin1String(bank::kDirectoryFileName);
    bank::BankDirectory banks;
    if (banks.load(path).status == bank::LoadResult::Status::NotOpened)
        err(QStringLiteral("Hinweis: Das Bankleitzahlenverzeichnis %1 konnte nicht gelesen werden; "
                           "Bankleitzahlen werden nicht geprüft.\n")
                .arg(quoted(path)));
    return banks;
}

int verdictLine(const bank::CheckResult &result)
{
    switch (result.verdict) {
    case bank::Verdict::Valid:
        out(QStringLiteral("gültig: %1\n").arg(result.reason));
        return kOk;
    case bank::Verdict::Invalid:
        out(QStringLiteral("ungültig: %1\n").arg(result.reason));
        return kFailed;
    case bank::Verdict::None:
        break;
    }
    out(QStringLiteral("nicht geprüft: %1\n").arg(result.reason));
    return kOk;
}

} // namespace

int checkCommand(const CommandLine &c)
{
    const QStringList &w = c.words;
    if (w.size() >= 3 && w[1] == QLatin1String("iban")) {
        const QString iban = w.mid(2).join(u' ');
        if (iban.trimmed().isEmpty())
            return verdictLine({bank::Verdict::Invalid, QStringLiteral("keine IBAN angegeben")});
        return verdictLine(bank::checkIban(iban, checkDirectory(foldersOf(c, false))));
    }
    if (w.size() == 4 && w[1] == QLatin1String("konto")) {
        if (w[3].trimmed().isEmpty())
            return verdictLine({bank::Verdict::Invalid, QStringLiteral("keine Kontonummer angegeben")});
        return verdictLine(bank::checkAccount(w[2], w[3], checkDirectory(foldersOf(c, false))));
    }
    return wrongArguments(w[0]);
}

} // namespace cli
