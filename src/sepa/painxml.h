// SEPA-XML: one credit transfer initiation (ISO 20022 pain.001.001.09, as
// the customer-to-bank guidelines of the European Payments Council of 2023
// lay it out) from chosen records of the SEPA list, for upload to a bank.
//
// The file holds a group header (a unique message id, the creation time,
// the number of transfers and their sum), then one payment block per
// originator account, in the order the accounts first appear: the
// originator's name, full IBAN and BIC (the record's; else the bank code
// directory's for a German IBAN; else "NOTPROVIDED"), the requested
// execution date, charges shared (SLEV), and per transfer, in list order,
// the end-to-end id "NOTPROVIDED" (the records keep none), the amount in
// EUR, the payee's BIC where the record has one, name and IBAN, and both
// purpose lines joined by a blank as unstructured remittance text. Texts
// are put into the character set of sepatext.h; names are cut to 70
// characters, the remittance text to 140.
//
// A record goes into the file only when its currency is EUR, its payee and
// amount pass the check the GiroCode shares (payeecheck.h: an amount above
// 0 and at most 999.999.999,99, read with the decimal separator in force as
// the program reads every amount; a payee name, a valid IBAN, a BIC of the
// form of a BIC or none), and its originator name and IBAN are there, the
// IBAN valid by the program's IBAN check (ibancheck.h), a BIC given of the
// form of a BIC. If any chosen record fails, no file is
// made and every failing record is named with all its faults.
//
// With `instant` every payment block asks for an instant transfer
// (local instrument INST). With `basicCharacters` names and purposes are
// written in the banks' basic character set (toBasicText), and every text
// that this changed is named in `changedTexts`.
//
// Sums are added up in cents. Nothing here reads the clock or shows
// anything: the caller passes the creation time, the message id and the
// execution date.
#pragma once

#include "records.h"
#include "safewrite.h"
#include "xmlparts.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <span>
#include <vector>

namespace bank {
class BankDirectory;
}

namespace sepa {

// A chosen record that cannot go into the file.
struct Refusal {
    std::size_t row = 0; // its place in the list, from 0
    QString payee;       // its payee name as stored, blanks around it dropped
    QStringList reasons; // German, e.g. "Währung „USD“ statt EUR"
};

struct TransferFileOptions {
    QDate executionDate;   // ReqdExctnDt of every payment block
    QDateTime created;     // CreDtTm, written as local time to the second
    QString messageId;     // MsgId, at most 35 characters (makeMessageId)
    QChar decimalSeparator = QLatin1Char(','); // the separator in force
    // For the IBAN checks and the originator's BIC; may be null or empty,
    // then bank codes are not looked up.
    const bank::BankDirectory *banks = nullptr;
    bool instant = false;         // LclInstrm/Cd INST in every payment block
    bool basicCharacters = false; // names and purposes in the basic set
};

// A text that the basic character set changed: as stored, and as written.
struct TextChange {
    std::size_t row = 0; // its place in the list, from 0
    QString before, after;
};

struct TransferFile {
    QByteArray xml;                // UTF-8, from buildCreditTransfer; empty unless every record went in
    std::vector<Refusal> refused;  // in list order
    int transactions = 0;          // NbOfTxs
    std::int64_t totalCents = 0;   // CtrlSum in cents
    int paymentBlocks = 0;         // one per originator account
    std::vector<TextChange> changedTexts; // with basicCharacters, in list order
    xml::BlockPlan plan;           // which payment block each transfer goes into
    bool ok() const { return refused.empty() && transactions > 0; }
};

// Checks the records `rows` (places in `list`, from 0, each at most once,
// all inside the list) and plans their file in the order given: all of
// TransferFile but the xml. An empty `rows` plans no file (transactions 0,
// nothing refused). Neither the message id nor the creation time is used.
TransferFile planCreditTransfer(std::span<const records::TSepaRecord> list, std::span<const std::size_t> rows,
                                const TransferFileOptions &options);

// Writes the file that `file` plans (planCreditTransfer of the same list,
// rows and options, and file.ok()) as `path`, whole or not at all, as it
// goes: memory holds one transfer at a time, not the document. A failure
// is told as "Die Datei „x.xml“ konnte nicht geschrieben werden: " and the
// system's reason.
files::WriteResult writeCreditTransfer(const QString &path, std::span<const records::TSepaRecord> list,
                                       std::span<const std::size_t> rows, const TransferFile &file,
                                       const TransferFileOptions &options);

// planCreditTransfer, and the file in `xml` when it is ok().
TransferFile buildCreditTransfer(std::span<const records::TSepaRecord> list, std::span<const std::size_t> rows,
                                 const TransferFileOptions &options);

// A message id unique for every file: "TX", the creation time to the
// millisecond (yyyyMMddHHmmsszzz), "-" and `random` as 8 hexadecimal digits;
// 28 characters of the SEPA set.
QString makeMessageId(const QDateTime &created, std::uint32_t random);

// The one German message that names every refused record: a first line
// that no file was written, then one line per record, "Zeile N (Name): "
// and its reasons joined by "; ". Rows are counted from `firstRowNumber`
// (1 in the window, 0 on the command line).
QString refusalMessage(std::span<const Refusal> refused, int firstRowNumber);

// The message when no record was chosen and the list is empty.
QString noTransfersMessage();

// What the date dialog says it will write: "Es werden 4 Überweisungen über
// 3.870,76 EUR geschrieben, die ausgewählten Zeilen." (or "..., alle Zeilen
// der Liste."); `cents` the sum, thousands grouped with ".".
QString exportScopeText(int transfers, std::int64_t cents, bool selectedRows);
// What the window says once the file is written: "SEPA-XML mit 4
// Überweisungen über 3.870,76 EUR geschrieben."
QString writtenText(int transfers, std::int64_t cents);
// A sum as those texts give it: "3.870,76 EUR".
QString euroSumText(std::int64_t cents);

// What the basic character set changed, one line per text after a first
// line: "Zeile N: „vorher“ → „nachher“"; empty when nothing changed. Rows
// counted from `firstRowNumber`.
QString basicCharactersNote(std::span<const TextChange> changes, int firstRowNumber);

// Empty when `date` may be asked for as the execution date of a file made
// `today`; else why not, in German ("… liegt in der Vergangenheit.").
QString executionDateError(QDate date, QDate today);

// An amount as the file writes it: cents with a point and two decimals,
// "1234.50".
QString centsText(std::int64_t cents);

} // namespace sepa
