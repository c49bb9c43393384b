// talonix-cli sepa-xml FILE [--rows 0,2,5] [--date YYYY-MM-DD] [--instant]: the SEPA
// list's records (all, or the rows given, counted from 0) as one SEPA-XML
// credit transfer file, as "SEPA-XML Export EU Überweisungen..." makes it.
// The execution date is the next bank working day unless --date names one;
// --instant asks for instant transfers.
// The file is written whole or not at all; a record that cannot go in
// stops the command with the message that names every such record.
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

    const Folders folders = foldersOf(c, false);
    const QChar separator = storedDecimalSeparator();
    const SepaList list(folders.data);
    if (list.unreadable())
        return list.unreadableFailure();
    int status = kOk;
    const std::vector<std::size_t> rows = rowsToWrite(chosen, list.contents.records.size(), QStringLiteral("sepa"),
                                                      folders.data, sepa::noTransfersMessage(), status);
    if (status != kOk)
        return status;

    bank::BankDirectory banks;
    banks.load(folders.program + QLatin1String(bank::kDirectoryFileName)); // without one, codes are not looked up

    sepa::TransferFileOptions options;
    options.executionDate = *date;
    options.decimalSeparator = separator;
    options.banks = &banks;
    options.instant = c.instant;
    // Every record checked before a message id is taken from the data folder.
    const sepa::TransferFile file = sepa::planCreditTransfer(list.contents.records, rows, options);
    if (!file.ok())
        return failure(sepa::refusalMessage(file.refused, 0));
    const sepa::IssuedMessageId issued =
        sepa::issueMessageId(folders.data + QLatin1String(sepa::kMessageIdFileName), QDateTime::currentDateTime(),
                             QRandomGenerator::system()->generate());
    if (!issued.warning.isEmpty())
        err(issued.warning + QLatin1Char('\n'));
    options.created = issued.created;
    options.messageId = issued.id;
    if (const files::WriteResult written = sepa::writeCreditTransfer(w[1], list.contents.records, rows, file, options);
        !written.ok())
        return failure(written.message);
    std::vector<journal::Entry> written;
    for (const std::size_t row : rows)
        written.push_back(journal::entryOf(list.contents.records[row], journal::Output::SepaXml, separator));
    if (const auto error = journal::noteOutputs(folders.data, written, QFileInfo(w[1]).absoluteFilePath()))
        err(QStringLiteral("talonix-cli: Hinweis: %1\n").arg(*error));
    const QString transfers = file.transactions == 1 ? QStringLiteral("1 Überweisung")
                                                     : QStringLiteral("%1 Überweisungen").arg(file.transactions);
    out(QStringLiteral("%1 über %2 EUR, Ausführung am %3: %4\n")
            .arg(transfers, sepa::centsText(file.totalCents), date->toString(QStringLiteral("dd.MM.yyyy")),
                 quoted(w[1])));
    return kOk;
}

} // namespace cli
