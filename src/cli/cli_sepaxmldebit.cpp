// talonix-cli sepa-xml-debit FILE [--rows 0,2,5] [--date YYYY-MM-DD] [--b2b]:
// the SEPA direct debits (all, or the rows given, counted from 0) as one
// SEPA-XML direct debit file for the creditor's bank, as "SEPA-XML Export
// Lastschriften..." makes it: basic direct debits, or with --b2b those
// between firms, from the creditor stored on the settings tab.
// The collection date is the earliest the bank takes (the second bank
// working day after today) unless --date names one; a day that is no bank
// working day moves to the next one, with a note.
// The file is written whole or not at all; a creditor or a record that
// cannot go in stops the command with the message that names every fault.
#include "clisepaxml.h"
#include "clisupport.h"
#include "commands.h"

#include "bankdays.h"
#include "bankdirectory.h"
#include "debitxml.h"
#include "messageid.h"
#include "printjournal.h"

#include <QFileInfo>
#include <QRandomGenerator>

namespace cli {
namespace {

// The collection date: --date, checked and moved to a working day (the note
// in `note`), or the earliest one; nullopt after a usage error.
std::optional<QDate> collectionDate(const CommandLine &c, QString &note)
{
    const QDate today = QDate::currentDate();
    if (c.date.isEmpty())
        return sepa::earliestCollectionDate(today);
    const QDate asked = QDate::fromString(c.date, QStringLiteral("yyyy-MM-dd"));
    if (!asked.isValid()) {
        usageError(QStringLiteral("„%1“ ist kein Datum der Form JJJJ-MM-TT.").arg(c.date));
        return std::nullopt;
    }
    const sepa::CollectionDate date = sepa::collectionDateFor(asked, today);
    if (!date.error.isEmpty()) {
        usageError(date.error);
        return std::nullopt;
    }
    note = date.note;
    return date.date;
}

} // namespace

int sepaXmlDebitCommand(const CommandLine &c)
{
    const QStringList &w = c.words;
    if (w.size() != 2)
        return wrongArguments(w[0]);
    QString note;
    const std::optional<QDate> date = collectionDate(c, note);
    if (!date)
        return kUsage;
    std::optional<std::vector<std::size_t>> chosen;
    if (!readRowsOption(c, chosen))
        return kUsage;

    const XmlSource<SepaDebitList> source(c, chosen, QStringLiteral("sepa-debit"), sepa::noDebitsMessage());
    if (source.status != kOk)
        return source.status;
    const auto &records = source.list.contents.records;

    sepa::DirectDebitOptions options;
    options.kind = c.b2b ? sepa::DebitKind::B2B : sepa::DebitKind::Core;
    options.collectionDate = *date;
    options.decimalSeparator = source.separator;
    options.banks = &source.banks;
    options.creditor = storedCreditor();
    options.created = QDateTime::currentDateTime();
    // Every record checked before a message id is taken from the data folder.
    const sepa::DirectDebitFile file = sepa::planDirectDebit(records, source.rows, options);
    if (!file.ok())
        return failure(sepa::debitRefusalMessage(file, 0));
    source.takeMessageId(options);
    if (const int status = source.noteWritten(sepa::writeDirectDebit(w[1], records, source.rows, file, options),
                                              journal::Output::SepaDebitXml, w[1]))
        return status;
    if (!note.isEmpty())
        out(note + QLatin1Char('\n'));
    const QString debits = file.transactions == 1 ? QStringLiteral("1 Lastschrift")
                                                  : QStringLiteral("%1 Lastschriften").arg(file.transactions);
    out(QStringLiteral("%1 (%2) über %3 EUR, Einzug am %4: %5\n")
            .arg(debits, sepa::debitKindCaption(options.kind), sepa::centsText(file.totalCents),
                 date->toString(QStringLiteral("dd.MM.yyyy")), quoted(w[1])));
    return kOk;
}

} // namespace cli
