// talonix-cli bank BANKLEITZAHL: the names of a bank code in the bank code
// directory (blz.dat of the program folder), then its BIC.
#include "clisupport.h"
#include "commands.h"

#include "bankdirectory.h"
#include "cp1252.h"

namespace cli {

// Loads the directory afresh on each call, looks the code up twice, once for names and once for
// the BIC, and gathers the whole answer before writing it, so a failed lookup leaves standard
// output empty.
int bankCommand(const CommandLine &c)
{
    const QStringList &w = c.words;
    if (w.size() != 2)
        return wrongArguments(w[0]);
    const QString path = foldersOf(c, false).program + QLatin1String(bank::kDirectoryFileName);
    bank::BankDirectory banks;
    const bank::LoadResult loaded = banks.load(path);
    // Tested apart from NotOpened because here the loader supplies a reason in `detail`; any other
    // status goes on to the lookup.
    if (loaded.status == bank::LoadResult::Status::TooLarge)
        return failure(QStringLiteral("Das Bankleitzahlenverzeichnis wurde nicht gelesen: %1").arg(loaded.detail));
    if (loaded.status == bank::LoadResult::Status::NotOpened)
        return failure(QStringLiteral("Das Bankleitzahlenverzeichnis %1 konnte nicht gelesen werden.")
                           .arg(quoted(path)));
    const std::string code = bank::codeText(w[1]);
    const bank::NameRange names = banks.namesFor(code);
    const auto bic = banks.bicFor(code);
    // The names alone decide whether the code counts as listed; a missing BIC is no failure.
    if (names.empty())
        return failure(QStringLiteral("Die Bankleitzahl „%1“ steht nicht im Bankleitzahlenverzeichnis.")
                           .arg(w[1]));
    QString text;
    for (const std::string_view name : names)
        text += text::fromCp1252(name) + QLatin1Char('\n');
    // Without a BIC the line is left out, so two names and a BIC give three lines, two names alone
    // give two.
    if (bic)
        text += QStringLiteral("BIC: ") + text::fromCp1252(*bic) + QLatin1Char('\n');
    out(text);
    return kOk;
}

} // namespace cli
