// talonix-cli mandate ROWS --pdf FILE [--b2b] and prenotification ROWS --pdf
// FILE [--due YYYY-MM-DD] [--b2b]: the direct debit mandate or the
// pre-notification letter of each SEPA direct debit of ROWS, one A4 page
// each, into a PDF file, with the creditor stored on the settings tab, as
// "Lastschriftmandat drucken..." and "Vorabankündigung drucken..." print
// them. The letter bears today's date; its due date is the stored notice
// period (14 days unless a shorter one is set) later, or --due.
#include "clipaper.h"
#include "clisupport.h"
#include "commands.h"

#include "debtorpapers.h"
#include "printfont.h"
#include "qtprintdevice.h"

#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>

namespace cli {
namespace {

// The places of ROWS in `list`; nullopt after the message, with the
// status in `status`.
std::optional<std::vector<std::size_t>> chosenRows(const CommandLine &c, const SepaDebitList &list,
                                                   const QString &data, int &status)
{
    const auto rows = rowsOf(c.words[1], list.contents.records.size(), QStringLiteral("sepa-debit"), data, status);
    if (!rows)
        return std::nullopt;
    return std::vector<std::size_t>(rows->begin(), rows->end());
}

// The pages into the --pdf file, each laid out by `pageOf` for the device.
int printPages(const CommandLine &c, const QString &title, const std::function<print::PaperPage(
                                                                  std::size_t, const print::TextWidth &)> &pageOf,
               std::size_t count)
{
    QPrinter printer(QPrinter::HighResolution);
    printIntoPdf(printer, c);
    const QImage noBackground;
    print::QtPrintDevice device(printer, settings::toFont(storedOptions().main.font), noBackground);
    const print::TextWidth width = print::deviceTextWidth(device);
    std::vector<print::PaperPage> pages;
    for (std::size_t i = 0; i < count; ++i)
        pages.push_back(pageOf(i, width));
    if (const auto error = print::printDebtorPapers(device, title, pages))
        return failure(*error);
    return kOk;
}

// What both commands check first; kOk to go on.
int checkArguments(const CommandLine &c)
{
    if (c.words.size() != 2)
        return wrongArguments(c.words[0]);
    if (c.pdf.isEmpty())
        return usageError(QStringLiteral("„%1“ braucht --pdf DATEI.").arg(c.words[0]));
    return kOk;
}

// The direct debits of ROWS and the creditor that `paper` ("Das
// Lastschriftmandat") is printed for, checked for it; `status` is not kOk
// after a failure, already reported.
struct PaperSource {
    Folders folders;
    SepaDebitList list;
    std::vector<std::size_t> rows;
    sepa::Creditor creditor = storedCreditor();
    QChar separator = storedDecimalSeparator();
    int status = kOk;

    PaperSource(const CommandLine &c, bool prenotification, const QString &paper)
        : folders(foldersOf(c, false)), list(folders.data)
    {
        if (list.unreadable()) {
            status = list.unreadableFailure();
            return;
        }
        const auto chosen = chosenRows(c, list, folders.data, status);
        if (!chosen)
            return;
        rows = *chosen;
        const print::PaperFaults faults =
            print::paperFaults(creditor, list.contents.records, rows, prenotification, separator);
        if (!faults.empty())
            status = failure(print::paperRefusalMessage(paper, faults, 0));
    }
};

} // namespace

int mandateCommand(const CommandLine &c)
{
    if (const int status = checkArguments(c); status != kOk)
        return status;
    const PaperSource source(c, false, QStringLiteral("Das Lastschriftmandat"));
    if (source.status != kOk)
        return source.status;
    const auto &rows = source.rows;
    const sepa::DebitKind kind = c.b2b ? sepa::DebitKind::B2B : sepa::DebitKind::Core;
    const int status = printPages(
        c, QStringLiteral("Lastschriftmandat"),
        [&](std::size_t i, const print::TextWidth &width) {
            return print::mandatePage(source.creditor, kind, source.list.contents.records[rows[i]], width);
        },
        rows.size());
    if (status == kOk)
        out(QStringLiteral("%1: %2\n")
                .arg(rows.size() == 1 ? QStringLiteral("1 Lastschriftmandat")
                                      : QStringLiteral("%1 Lastschriftmandate").arg(rows.size()),
                     quoted(c.pdf)));
    return status;
}

int prenotificationCommand(const CommandLine &c)
{
    if (const int status = checkArguments(c); status != kOk)
        return status;
    const QDate today = QDate::currentDate();
    const int noticeDays = print::noticeDaysOf(storedOptions().main.noticeDays);
    QDate due = print::proposedDueDate(today, noticeDays);
    if (!c.due.isEmpty()) {
        due = QDate::fromString(c.due, QStringLiteral("yyyy-MM-dd"));
        if (!due.isValid())
            return usageError(QStringLiteral("„%1“ ist kein Datum der Form JJJJ-MM-TT.").arg(c.due));
        if (const QString error = print::dueDateError(due, today, noticeDays); !error.isEmpty())
            return usageError(error);
    }
    const PaperSource source(c, true, QStringLiteral("Die Vorabankündigung"));
    if (source.status != kOk)
        return source.status;
    const auto &rows = source.rows;
    print::PrenotificationOptions options;
    options.letterDate = today;
    options.dueDate = due;
    options.decimalSeparator = source.separator;
    options.kind = c.b2b ? sepa::DebitKind::B2B : sepa::DebitKind::Core;
    const int status = printPages(
        c, QStringLiteral("Vorabankündigung"),
        [&](std::size_t i, const print::TextWidth &width) {
            return print::prenotificationPage(source.creditor, source.list.contents.records[rows[i]], options, width);
        },
        rows.size());
    if (status == kOk)
        out(QStringLiteral("%1, fällig am %2: %3\n")
                .arg(rows.size() == 1 ? QStringLiteral("1 Vorabankündigung")
                                      : QStringLiteral("%1 Vorabankündigungen").arg(rows.size()),
                     due.toString(QStringLiteral("dd.MM.yyyy")), quoted(c.pdf)));
    return status;
}

} // namespace cli
