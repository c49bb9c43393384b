// talonix-cli csv-import domestic|sepa|sepa-debit FILE: the CSV file's records
// appended to the list, which is then saved. The data folder is held from
// before the list is read until it is saved, so that no other program's
// records can come between.
#include "clisupport.h"
#include "commands.h"

#include "csvexchange.h"

namespace cli {
namespace {

template <class List, class Import>
int importInto(const QString &folder, const QString &file, Import import, bool skipDuplicates)
{
    const QString nothingDone = QStringLiteral("Es wurde nichts angefügt.");
    records::DataFolderLock lock(folder, QStringLiteral("talonix-cli"));
    if (const int status = lockDataFolder(lock, nothingDone); status != kOk)
        return status;
    List list(folder);
    if (list.unreadable())
        return list.unreadableFailure();
    list.file.setLock(&lock); // verified again right before the save replaces the file
    const csv::ImportResult result = import(file, list.contents.records, skipDuplicates);
    if (!result.ok)
        return failure(withReason(result.message, result.detail));
    for (const csv::Finding &finding : result.findings)
        err(finding.message + QLatin1Char('\n'));
    const records::SaveResult saved = list.save();
    if (!saved.outsideCopy.isEmpty())
        err(QStringLiteral("Hinweis: %1 war von einem anderen Programm geändert worden; diese Fassung ist als %2 "
                           "aufbewahrt.\n")
                .arg(quoted(list.file.path()), quoted(saved.outsideCopy)));
    if (!saved.ok)
        return failure(QStringLiteral("Die Datensatzdatei %1 konnte nicht gespeichert werden: %2. %3")
                           .arg(quoted(list.file.path()), saved.error, nothingDone));
    out(csv::importSummary(result.appended, result.skipped) + QLatin1Char('\n'));
    return kOk;
}

} // namespace

int csvImportCommand(const CommandLine &c)
{
    const std::optional<Kind> kind = listArgument(c, 3, false, true);
    if (!kind)
        return kUsage;
    const QString data = foldersOf(c, true).data;
    if (*kind == Kind::SepaDebit)
        return importInto<SepaDebitList>(data, c.words[2], &csv::importSepaDebitFile, c.skipDuplicates);
    if (*kind == Kind::Sepa)
        return importInto<SepaList>(data, c.words[2], &csv::importSepaFile, c.skipDuplicates);
    return importInto<DomesticList>(data, c.words[2], &csv::importDomesticFile, c.skipDuplicates);
}

} // namespace cli
