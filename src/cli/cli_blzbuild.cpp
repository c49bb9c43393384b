// talonix-cli blz-build BUNDESBANK.txt BLZ.DAT: the bank code directory
// from the Bundesbank's bank code file; skipped lines are listed on
// standard error.
#include "clisupport.h"
#include "commands.h"

#include "bundesbankfile.h"

namespace cli {

int blzBuildCommand(const CommandLine &c)
{
    const QStringList &w = c.words;
    if (w.size() != 3)
        return wrongArguments(w[0]);
    const bank::BuildResult result = bank::buildDirectoryFile(w[1], w[2]);
    for (const QString &problem : result.problemReport())
        err(QStringLiteral("%1: %2\n").arg(w[1], problem));
    if (!result.ok)
        return failure(result.error);
    out(QStringLiteral("%1: %2 Einträge\n").arg(w[2]).arg(result.entries));
    return kOk;
}

} // namespace cli
