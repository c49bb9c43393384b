// talonix-cli journal [--since YYYY-MM-DD] [--kind KIND]: the lines of the
// print journal of the data folder, oldest first, TAB between the fields,
// without the header line.
#include "clisupport.h"
#include "commands.h"

#include "printjournal.h"

#include <QDate>

namespace cli {

// Both options are checked before the journal is read, so a bad date or kind ends as a usage error
// whatever state the data folder is in.
int journalCommand(const CommandLine &c)
{
    if (c.words.size() != 1)
        return wrongArguments(QStringLiteral("journal"));
    // Stays invalid without --since, which the loop below takes as no lower limit.
    QDate since;
    if (!c.since.isEmpty()) {
        since = QDate::fromString(c.since, QStringLiteral("yyyy-MM-dd"));
        if (!since.isValid())
            return usageError(QStringLiteral("„%1“ ist kein Datum JJJJ-MM-TT.").arg(c.since));
    }
    // An empty result means no filter here, so an unknown keyword has to be refused inside the
    // branch or it would list every kind.
    std::optional<journal::Output> kind;
    if (!c.kind.isEmpty()) {
        kind = journal::outputOfKeyword(c.kind);
        if (!kind)
            return usageError(QStringLiteral("Unbekannte Art „%1“; möglich sind domestic, sepa, debit, sepa-xml und "
                                             "girocode.")
                                  .arg(c.kind));
    }
    const Folders folders = foldersOf(c, false);
    const journal::JournalContents contents = journal::readJournal(folders.data);
    if (!contents.error.isEmpty())
        return failure(contents.error);
    QByteArray text;
    for (const journal::Entry &e : contents.entries) {
        // The day itself is included: with --since 2024-03-01 an entry of 1 March is listed, one
        // of 29 February is not.
        if (since.isValid() && e.when.date() < since)
            continue;
        if (kind && e.what != *kind)
            continue;
        // No separator is added here, so the line end has to come from formatLine().
        text += journal::formatLine(e);
    }
    out(QString::fromUtf8(text));
    // Counted over the journal as read, not over the filtered lines; the note goes to standard
    // error and leaves the status at kOk.
    if (contents.unreadLines > 0)
        err(QStringLiteral("talonix-cli: Hinweis: %1 Zeilen des Druckprotokolls sind unlesbar und wurden übergangen.\n")
                .arg(contents.unreadLines));
    return kOk;
}

} // namespace cli
