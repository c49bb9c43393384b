// What sepa-xml and sepa-xml-debit do alike: read the list and the rows to
// write with the bank code directory, take a message id from the data
// folder, and after the file is written note each record in the journal.
#pragma once

#include "clisupport.h"

#include "bankdirectory.h"
#include "messageid.h"
#include "printjournal.h"
#include "safewrite.h"

#include <QDateTime>
#include <QFileInfo>
#include <QRandomGenerator>
#include <optional>
#include <vector>

namespace cli {

// The list a SEPA-XML file is made from, the rows of it to write (--rows
// as read, else all) and the bank code directory (without one, codes are
// not looked up). `status` is not kOk after a failure, already reported.
template <class List>
struct XmlSource {
    Folders folders;
    QChar separator;
    List list;
    std::vector<std::size_t> rows;
    bank::BankDirectory banks;
    int status = kOk;

    XmlSource(const CommandLine &c, const std::optional<std::vector<std::size_t>> &chosen, const QString &kindWord,
              const QString &emptyMessage)
        : folders(foldersOf(c, false)), separator(storedDecimalSeparator()), list(folders.data)
    {
        if (list.unreadable()) {
            status = list.unreadableFailure();
            return;
        }
        rows = rowsToWrite(chosen, list.contents.records.size(), kindWord, folders.data, emptyMessage, status);
        if (status == kOk)
            banks.load(folders.program + QLatin1String(bank::kDirectoryFileName));
    }

    // A message id from the data folder (a warning about its file on the
    // error output) and its creation time, into `options`.
    template <class Options>
    void takeMessageId(Options &options) const
    {
        const sepa::IssuedMessageId issued =
            sepa::issueMessageId(folders.data + QLatin1String(sepa::kMessageIdFileName),
                                 QDateTime::currentDateTime(), QRandomGenerator::system()->generate());
        if (!issued.warning.isEmpty())
            err(issued.warning + QLatin1Char('\n'));
        options.created = issued.created;
        options.messageId = issued.id;
    }

    // After `written`: its failure, or the journal's lines of the rows as
    // `output` into `file` (a journal that cannot be written is told, the
    // file is there) and kOk.
    int noteWritten(const files::WriteResult &written, journal::Output output, const QString &file) const
    {
        if (!written.ok())
            return failure(written.message);
        if (const auto error = journal::noteRecords(folders.data, list.contents.records, rows, output, separator,
                                                    QFileInfo(file).absoluteFilePath()))
            err(QStringLiteral("talonix-cli: Hinweis: %1\n").arg(*error));
        return kOk;
    }
};

} // namespace cli
