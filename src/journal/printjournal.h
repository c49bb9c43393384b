// The print journal: one line for every form printed, every SEPA-XML file
// written and every GiroCode saved or printed, in the file
// "druckprotokoll.txt" of the data folder.
//
// The file is UTF-8 text: a header line, then one line per output, its
// fields separated by TAB. It is only ever appended to, never rewritten.
// Several programs (windows and talonix-cli, on this machine or others on a
// shared folder) may append at once: each append takes an exclusive lock on
// the journal file itself while it writes (the lines of many records at once
// go out in pieces under that one lock), so lines arrive whole and none is
// lost; an append that fails is cut back. The data folder's own lock is not
// needed for it.
//
// A record counts as printed when a line of its kind names the same payee,
// IBAN or account number (with its bank code), amount and both purpose
// lines. The record files are never touched.
#pragma once

#include "records.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QString>
#include <QStringView>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace journal {

inline constexpr const char *kJournalFileName = "druckprotokoll.txt";

// The first line of the file.
inline constexpr const char *kHeaderLine =
    "Zeit\tArt\tEmpfänger\tIBAN/Konto\tBLZ\tBetrag\tWährung\tVerwendung\tVerwendung2\tZiel\tRechner\tBenutzer";
inline constexpr int kFieldCount = 12;

// How long a print counts as recent for the question before printing again,
// days; 0 turns the question off.
inline constexpr int kDefaultRecentDays = 90;
// The object name of its control on the settings tab.
inline constexpr const char *kRecentDaysControl = "ReprintDaysEdit";

// What was put out. The keyword is the second field of a line and the
// value of talonix-cli journal --kind. SepaDebitXml: a SEPA-XML file of
// direct debits.
enum class Output { Domestic, Sepa, Debit, SepaXml, GiroCode, SepaDebitXml };

const char *keyword(Output what);
std::optional<Output> outputOfKeyword(QStringView keyword);
// "Überweisung", "Sepa/Euro Überweisung", "Lastschrift", "SEPA-XML", "GiroCode",
// "SEPA-XML Lastschrift".
QString caption(Output what);

// The record list a line belongs to: SEPA-XML files and GiroCodes are made
// of SEPA records, direct debit files of SEPA direct debits.
enum class RecordKind { Domestic, Sepa, Debit, SepaDebit };
RecordKind recordKindOf(Output what);

// One line of the journal.
struct Entry {
    QDateTime when; // local time, to the second
    Output what = Output::Sepa;
    QString payee;
    QString account;  // the IBAN, or the account number
    QString bankCode; // with an account number; empty with an IBAN
    QString amount;   // two decimals with a comma, no thousands: "1234,56"
    QString currency;
    QString purpose1;
    QString purpose2;
    QString target;   // the printer queue or the file written
    QString computer;
    QString user;
    friend bool operator==(const Entry &, const Entry &) = default;
};

// The amount of a record as the journal writes it: the value of `text`
// (read with `decimalSeparator`, blank as 0) rounded to cents, with a
// comma; a text that is no number is kept as it is, trimmed.
QString journalAmount(QStringView text, QChar decimalSeparator);

// The entry of a saved record printed (or written) as `what`; the fields
// the caller knows (when, target, computer, user) are set by the caller.
Entry entryOf(const records::TTransferRecord &record, Output what, QChar decimalSeparator);
Entry entryOf(const records::TSepaRecord &record, Output what, QChar decimalSeparator);
// A SEPA direct debit: the debtor as payee, its IBAN, the amount in EUR.
Entry entryOf(const records::TSepaDebitRecord &record, Output what, QChar decimalSeparator);

// The line of `entry` with its '\n'. TAB, CR, LF and the other control
// characters inside a field become spaces, so every entry is one line of
// exactly kFieldCount fields.
QByteArray formatLine(const Entry &entry);

// The entry of one line (without its '\n'); nothing for the header, an
// empty line or a line that is not one of the journal's.
std::optional<Entry> parseLine(QByteArrayView line);

// The journal file of a data folder (ending in '/').
QString journalPath(const QString &dataFolder);

// Appends `entries` to the journal of `dataFolder` in one write, creating
// the file with its header line first. A line left unfinished by an earlier
// failed write is closed before them. Waits up to two seconds for another
// program's append. Nothing on success, else a German sentence with the
// system's reason; nothing is written then.
std::optional<QString> appendEntries(const QString &dataFolder, const std::vector<Entry> &entries);

// The common end of every output: `entries` (their records' fields set)
// stamped with the time now, `target`, this computer and this user, then
// appended as appendEntries does.
std::optional<QString> noteOutputs(const QString &dataFolder, std::vector<Entry> entries, const QString &target);

// noteOutputs for the records `rows` (places in `list`, from 0) put out
// together as `what` into `target`: the same lines, made straight from the
// records' bytes, and written piece by piece under the one lock, so that
// memory holds a piece of the lines, not all of them. On a failure nothing
// of them stays in the file.
std::optional<QString> noteRecords(const QString &dataFolder, std::span<const records::TSepaRecord> list,
                                   std::span<const std::size_t> rows, Output what, QChar decimalSeparator,
                                   const QString &target);
std::optional<QString> noteRecords(const QString &dataFolder, std::span<const records::TSepaDebitRecord> list,
                                   std::span<const std::size_t> rows, Output what, QChar decimalSeparator,
                                   const QString &target);

struct JournalContents {
    std::vector<Entry> entries; // in file order, oldest first
    int unreadLines = 0;        // lines that are not the journal's, skipped
    QString error;              // German, when the file is there but cannot be read
};

// Reads the journal of `dataFolder`; a missing file is an empty journal.
JournalContents readJournal(const QString &dataFolder);

// This computer's name and the user's login name, as lines name them.
QString thisComputer();
QString thisUser();

// The last output of each record in a journal, for marking lists and for
// the question before printing again.
class PrintedIndex {
public:
    PrintedIndex() = default;
    explicit PrintedIndex(const std::vector<Entry> &entries);

    // When the record was last put out, or nothing.
    std::optional<QDateTime> lastPrinted(const records::TTransferRecord &record, RecordKind kind,
                                         QChar decimalSeparator) const;
    std::optional<QDateTime> lastPrinted(const records::TSepaRecord &record, QChar decimalSeparator) const;
    // A SEPA direct debit counts as put out when a SEPA-XML file of direct
    // debits holds it.
    std::optional<QDateTime> lastPrinted(const records::TSepaDebitRecord &record, QChar decimalSeparator) const;

    // lastPrinted, if it lies less than `days` days before `now`; nothing
    // when `days` is 0 or less.
    template <class Record, class... Kind>
    std::optional<QDateTime> printedWithin(const Record &record, int days, const QDateTime &now, QChar sep,
                                           Kind... kind) const
    {
        if (days <= 0)
            return std::nullopt;
        const auto last = lastPrinted(record, kind..., sep);
        if (!last || last->addDays(days) <= now)
            return std::nullopt;
        return last;
    }

private:
    static QString key(RecordKind kind, const Entry &e);
    QHash<QString, QDateTime> m_last;
};

// The question before printing a record again:
// "„Müller GmbH“ über 1.234,56 EUR wurde am 03.12.2026 schon gedruckt.
// Noch einmal drucken?" -- `amount` as the journal writes it.
QString printedAgainQuestion(const QString &payee, const QString &amount, const QString &currency,
                             const QDate &printed);

// The amount with German thousands points: "1234,56" gives "1.234,56".
QString groupedAmount(const QString &amount);

} // namespace journal
