// talonix-cli creditor --name N --street S --postcode P --town T
// [--country DE] --iban I [--bic B] --id CI: stores the creditor of the
// SEPA direct debits in the settings, as the settings tab keeps it. A
// creditor that could not go into a direct debit file (an invalid
// creditor identifier or IBAN, a malformed BIC, ...) is refused with its
// faults and nothing is stored.
#include "clisupport.h"
#include "commands.h"

#include "bankdirectory.h"
#include "creditorid.h"
#include "datafolder.h"
#include "storedcreditor.h"

namespace cli {

int creditorCommand(const CommandLine &c)
{
    if (c.words.size() != 1)
        return wrongArguments(QStringLiteral("creditor"));
    const std::pair<const char *, const QString *> required[] = {
        {"--name", &c.creditorName}, {"--street", &c.creditorStreet}, {"--postcode", &c.creditorPostcode},
        {"--town", &c.creditorTown},  {"--iban", &c.creditorIban},     {"--id", &c.creditorId},
    };
    for (const auto &[option, value] : required)
        if (value->trimmed().isEmpty())
            return usageError(QStringLiteral("Für „creditor“ fehlt „%1“.").arg(QLatin1String(option)));

    sepa::Creditor creditor;
    creditor.name = c.creditorName.trimmed();
    creditor.street = c.creditorStreet.trimmed();
    creditor.postcode = c.creditorPostcode.trimmed();
    creditor.town = c.creditorTown.trimmed();
    if (!c.creditorCountry.trimmed().isEmpty())
        creditor.country = c.creditorCountry.trimmed();
    creditor.iban = c.creditorIban.trimmed();
    creditor.bic = c.creditorBic.trimmed();
    creditor.id = c.creditorId.trimmed();

    const Folders folders = foldersOf(c, false);
    bank::BankDirectory banks;
    banks.load(folders.program + QLatin1String(bank::kDirectoryFileName)); // without it no bank code is looked up
    if (const QStringList faults = sepa::creditorFaults(creditor, &banks); !faults.isEmpty())
        return failure(QStringLiteral("Der Gläubiger wurde nicht gespeichert: %1.").arg(faults.join(QStringLiteral("; "))));

    if (const auto error = sepa::storeCreditor(records::userConfigHome(),
                                               QString::fromUtf16(settings::kDefaultBaseName), creditor))
        return failure(QStringLiteral("Der Gläubiger kann nicht in %1 gespeichert werden: %2")
                           .arg(quoted(error->path), error->reason));
    out(QStringLiteral("Gläubiger gespeichert: %1, Gläubiger-Identifikationsnummer %2\n")
            .arg(creditor.name, sepa::compactCreditorId(creditor.id)));
    return kOk;
}

} // namespace cli
