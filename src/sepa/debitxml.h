// SEPA-XML: one direct debit initiation (ISO 20022 pain.008.001.08 in the
// German banks' profile GBIC_4) from chosen records of the SEPA direct
// debit list, for upload to the creditor's bank.
//
// One message holds one kind of direct debit, the basic one (CORE) or the
// one between firms (B2B). After the group header (message id, creation
// time, number of debits and their sum, the creditor as initiating party)
// comes one payment block per sequence type (FRST, RCUR, OOFF, FNAL), in
// the order the types first appear in the chosen records: the collection
// date, the creditor with name, address (structured, where a town is
// given), IBAN and BIC (given, else the bank code directory's for a German
// IBAN, else NOTPROVIDED), charges shared (SLEV) and the creditor
// identifier; then per debit, in list order, the end-to-end id
// NOTPROVIDED, the amount in EUR, the mandate reference and its date of
// signature, the debtor's BIC (the same way), name and IBAN, and both
// purpose lines joined by a blank. Texts are put into the character set of
// sepatext.h; names are cut to 70 characters, the purpose to 140.
//
// Nothing is written when the creditor is not usable (no name, a missing
// or invalid creditor identifier, a missing or invalid IBAN, a malformed
// BIC) or any chosen record is not (no debtor name, a missing or invalid
// IBAN, a malformed BIC, an amount that is no number, not above 0 or above
// 999999999, no mandate reference or one outside the characters the
// banks take, no or an impossible date of signature, one after the day the
// file is made, a sequence that is not one of the four): every fault is
// named, the creditor's and each record's.
//
// Nothing here reads the clock or shows anything: the caller passes the
// creation time, the message id and the collection date (bankdays.h).
#pragma once

#include "painxml.h"
#include "records.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <span>
#include <vector>

namespace sepa {

// The creditor of every direct debit, kept once in the settings. Texts as
// typed; `country` a two-letter code.
struct Creditor {
    QString name;
    QString street; // street and number
    QString postcode;
    QString town;
    QString country = QStringLiteral("DE");
    QString iban;
    QString bic; // may be empty
    QString id;  // creditor identifier
    friend bool operator==(const Creditor &, const Creditor &) = default;
};

enum class DebitKind {
    Core, // "Basislastschrift (CORE)"
    B2B,  // "Firmenlastschrift (B2B)"
};

// The caption of a kind as the window and the messages show it.
QString debitKindCaption(DebitKind kind);

// The German caption of a sequence code ("FRST" -> "Erstlastschrift",
// "RCUR" -> "Folgelastschrift", "OOFF" -> "Einmalige Lastschrift", "FNAL"
// -> "Letzte Lastschrift"); empty for anything else.
QString sequenceCaption(QStringView code);

struct DirectDebitOptions {
    DebitKind kind = DebitKind::Core;
    QDate collectionDate; // ReqdColltnDt of every payment block
    QDateTime created;    // CreDtTm, local time to the second; also the day
                          // no date of signature may lie after
    QString messageId;    // MsgId, at most 35 characters (makeMessageId)
    QChar decimalSeparator = QLatin1Char(',');
    const bank::BankDirectory *banks = nullptr; // may be null
    Creditor creditor;
};

struct DirectDebitFile {
    QByteArray xml;              // UTF-8, from buildDirectDebit; empty unless everything went in
    QStringList creditorFaults;  // German, e.g. "keine Gläubiger-Identifikationsnummer"
    std::vector<Refusal> refused; // in the order of the rows given
    int transactions = 0;
    std::int64_t totalCents = 0;
    int paymentBlocks = 0; // one per sequence type
    xml::BlockPlan plan;   // which payment block each debit goes into
    bool ok() const { return creditorFaults.isEmpty() && refused.empty() && transactions > 0; }
};

// As planCreditTransfer, writeCreditTransfer and buildCreditTransfer
// (painxml.h) for direct debits: the plan checks the creditor too and needs
// the creation time (no date of signature may lie after its day), not the
// message id; the file is written as it goes, whole or not at all.
DirectDebitFile planDirectDebit(std::span<const records::TSepaDebitRecord> list, std::span<const std::size_t> rows,
                                const DirectDebitOptions &options);
files::WriteResult writeDirectDebit(const QString &path, std::span<const records::TSepaDebitRecord> list,
                                    std::span<const std::size_t> rows, const DirectDebitFile &file,
                                    const DirectDebitOptions &options);
DirectDebitFile buildDirectDebit(std::span<const records::TSepaDebitRecord> list, std::span<const std::size_t> rows,
                                 const DirectDebitOptions &options);

// The one German message naming every fault: a first line that no file was
// written, then "Gläubiger: " and the creditor's faults joined by "; " where
// there are any, then one line per refused record, "Zeile N (Name): " and
// its faults joined by "; ". Rows are counted from `firstRowNumber` (1 in
// the window, 0 on the command line).
QString debitRefusalMessage(const DirectDebitFile &file, int firstRowNumber);

// The message when no record was chosen and the list is empty.
QString noDebitsMessage();

} // namespace sepa
