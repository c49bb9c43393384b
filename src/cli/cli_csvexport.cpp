// talonix-cli csv-export domestic|sepa|sepa-debit FILE: the list as a CSV file, as
// "CSV-Export" writes it; the file is replaced whole or not at all.
#include "clisupport.h"
#include "commands.h"

#include "csvexchange.h"

namespace cli {
namespace {

template <class List, class Export>
int exportFrom(const List &list, const QString &file, Export exportList)
{
    if (list.unreadable())
        return list.unreadableFailure();
    const files::WriteResult result = csv::writeExport(file, exportList(list.contents.records));
    if (!result.ok())
        return failure(result.message);
    return kOk;
}

} // namespace

int csvExportCommand(const CommandLine &c)
{
    const std::optional<Kind> kind = listArgument(c, 3, false, true);
    if (!kind)
        return kUsage;
    const QString data = foldersOf(c, false).data;
    if (*kind == Kind::SepaDebit)
        return exportFrom(SepaDebitList(data), c.words[2], &csv::exportSepaDebits);
    if (*kind == Kind::Sepa)
        return exportFrom(SepaList(data), c.words[2], &csv::ExportToFile);
    return exportFrom(DomesticList(data), c.words[2], &csv::ExportToFilealt);
}

} // namespace cli
