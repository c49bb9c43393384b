// talonix-cli sepa-xml FILE [--rows 0,2,5] [--date YYYY-MM-DD] [--instant]: the SEPA
// list's records (all, or the rows given, counted from 0) as one SEPA-XML
// credit transfer file, as "SEPA-XML Export EU Überweisungen..." makes it.
// The execution date is the next bank working day unless --date names one;
// --instant asks for instant transfers.
// The file is written whole or not at all; a record that cannot go in
// stops the command with the message that names every such record.
#include "clisepaxml.h"
#include "clisupport.h"
#include "commands.h"

#include "bankdays.h"
#include "bankdirectory.h"
#include "numberformats.h"
#include "messageid.h"
#include "painxml.h"
#include "printjournal.h"

#include <QFileInfo>
#include <QRandomGenerator>
#include <algorithm>

namespace cli {
namespace {

// The execution date: --date, checked, or the next bank working day;
// nullopt after a usage error.
std::optional<QDate> executionDate(const CommandLine &c)
{
    const QDate today = QDate::currentDate();
    QDate date = sepa::nextBankWorkingDay(today);
    if (!c.date.isEmpty()) {
        date = QDate::fromString(c.date, QStringLiteral("yyyy-MM-dd"));
        if (!date.isValid()) {
            usageError(QStringLiteral("„%1“ ist kein Datum der Form JJJJ-MM-TT.").arg(c.date));
            return std::nullopt;
        }
        if (const QString error = sepa::executionDateError(date, today); !error.isEmpty()) {
            usageError(error);
            return std::nullopt;
        }
    }
    return date;
}

} // namespace

int sepaXmlCommand(const CommandLine &c)
{
    const QStringList &w = c.words;
    if (w.size() != 2)
        return wrongArguments(w[0]);
    const std::optional<QDate> date = executionDate(c);
    if (!date)
        return kUsage;
    std::optional<std::vector<std::size_t>> chosen;
    if (!readRowsOption(c, chosen))
        return kUsage;

    const XmlSource<SepaList> source(c, chosen, QStringLiteral("sepa"), sepa::noTransfersMessage());
    if (source.status != kOk)
        return source.status;
    const auto &records = source.list.contents.records;

    sepa::TransferFileOptions options;
    options.executionDate = *date;
    options.decimalSeparator = source.separator;
    options.banks = &source.banks;
    options.instant = c.instant;
    // Every record checked before a message id is taken from the data folder.
    const sepa::TransferFile file = sepa::planCreditTransfer(records, source.rows, options);
    if (!file.ok())
        return failure(sepa::refusalMessage(file.refused, 0));
    source.takeMessageId(options);
    if (const int status = source.noteWritten(sepa::writeCreditTransfer(w[1], records, source.rows, file, options),
                                              journal::Output::SepaXml, w[1]))
        return status;
    const QString transfers = file.transactions == 1 ? QStringLiteral("1 Überweisung")
                                                     : QStringLiteral("%1 Überweisungen").arg(file.transactions);
    out(QStringLiteral("%1 über %2 EUR, Ausführung am %3: %4\n")
            .arg(transfers, sepa::centsText(file.totalCents), date->toString(QStringLiteral("dd.MM.yyyy")),
                 quoted(w[1])));
    return kOk;
}

} // namespace cli
