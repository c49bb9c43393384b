// talonix-cli list domestic|sepa|debit|sepa-debit: the records of a list, one line
// each, their fields separated by TAB (escaped as escapedField() says).
#include "clisupport.h"
#include "commands.h"

namespace cli {
namespace {

template <class List>
int listRecords(const List &list)
{
    if (list.unreadable())
        return list.unreadableFailure();
    QString text;
    for (const auto &r : list.contents.records) {
        for (int i = 0; i < std::decay_t<decltype(r)>::fieldCount; ++i) {
            if (i > 0)
                text += QLatin1Char('\t');
            text += escapedField(records::field(r, i));
        }
        text += QLatin1Char('\n');
    }
    out(text);
    return kOk;
}

} // namespace

int listCommand(const CommandLine &c)
{
    const std::optional<Kind> kind = listArgument(c, 2, true, true);
    if (!kind)
        return kUsage;
    const QString data = foldersOf(c, false).data;
    switch (*kind) {
    case Kind::Domestic:
        return listRecords(DomesticList(data));
    case Kind::Sepa:
        return listRecords(SepaList(data));
    case Kind::SepaDebit:
        return listRecords(SepaDebitList(data));
    case Kind::Debit:
        break;
    }
    return listRecords(DebitList(data));
}

} // namespace cli
