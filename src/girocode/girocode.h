// The GiroCode: the QR code that banking apps scan to fill in a SEPA credit
// transfer (the European Payments Council's "quick response code" for credit
// transfers, version 002). This file builds its text, the payload, from a
// SEPA transfer; qrmatrix.h turns a payload into the code's modules and
// qrpicture.h draws them.
//
// The payload is UTF-8, one field a line, lines separated by LF (no LF after
// the last line):
//   BCD / 002 / 1 (UTF-8) / SCT / BIC / name / IBAN / EUR amount /
//   purpose code / structured reference / remittance text
// - BIC: trimmed, blanks removed, upper case; may be empty.
// - name: the payee, trimmed, at most 70 characters (longer ones are cut).
// - IBAN: blanks removed, upper case.
// - amount: "EUR" and the amount in euros with a decimal point and two
//   decimals ("EUR123.45"); read by the program's number reader with the
//   decimal separator in force, rounded to cents half away from zero, and
//   allowed from 0.01 to 999999999.99.
// - purpose code and structured reference: always empty.
// - remittance text: both purpose lines, each trimmed, the non-empty ones
//   joined by one blank, at most 140 characters (longer ones are cut).
// Line breaks and other control characters inside a text become blanks, so
// a text can never add a line. Trailing empty fields are left out, as the
// format allows: without a remittance text the payload ends with the amount
// line. The whole payload has at most 331 bytes.
#pragma once

#include "records.h"

#include <QByteArray>
#include <QChar>
#include <QString>
#include <optional>

namespace bank {
class BankDirectory;
}

namespace girocode {

inline constexpr int kMaxNameLength = 70;        // characters
inline constexpr int kMaxRemittanceLength = 140; // characters
inline constexpr int kMaxPayloadBytes = 331;

// The caption of the window's message when no code can be made.
inline constexpr const char16_t *kErrorCaption = u"GiroCode";

// The values of one SEPA transfer as the screen shows them or a record
// holds them.
struct Transfer {
    QString name;     // Empf / Edit2
    QString iban;     // IBAN / Edit3
    QString bic;      // BIC / Edit4
    QString currency; // Waehr / ComboBox1
    QString amount;   // Preis / RxSpinEdit1, text as shown
    QString purpose1; // Zweck1 / Edit5
    QString purpose2; // Zweck2 / Edit6
};

// The transfer held by a SEPA record (texts read from the record's code page).
Transfer transferOf(const records::TSepaRecord &record);

// Why no code can be made.
enum class Problem {
    None,
    NotEuro,        // a currency other than EUR
    NoIban,         // the payee's IBAN is empty
    NoName,         // the payee's name is empty (the format requires one)
    NotANumber,     // the amount is no number
    AmountOutOfRange, // below 0.01 or above 999999999.99 after rounding
    InvalidIban,    // the payee's IBAN fails the program's IBAN check
    InvalidBic,     // a BIC that has not the form of a BIC
    TooLong,        // more than 331 bytes
};

struct Payload {
    QByteArray bytes; // UTF-8, empty when `problem` is set
    Problem problem = Problem::None;
    QString message; // German, for the user, when `problem` is set

    bool ok() const { return problem == Problem::None; }
};

// The payload of `transfer`, the amount read with `decimalSeparator` as the
// separator in force (the other one is understood as the number reader
// says). Never throws; a transfer that cannot be paid by code gives a
// problem and its German message:
//   NotEuro:   "Ein GiroCode ist nur für Beträge in EUR möglich, nicht in „CHF“."
//   NoIban:    "Für einen GiroCode fehlt die IBAN des Empfängers."
//   NoName:    "Für einen GiroCode fehlt der Name des Empfängers."
//   NotANumber: "Der Betrag „12a“ ist keine Zahl."
//   AmountOutOfRange: "Der Betrag „0,00“ liegt nicht zwischen 0,01 und
//               999.999.999,99 EUR; dafür gibt es keinen GiroCode."
//   InvalidIban: "Kein GiroCode: IBAN des Empfängers „AT62…“ ungültig:
//               Prüfziffer falsch."
//   InvalidBic: "Kein GiroCode: BIC des Empfängers „COBADEFFXX“ ungültig."
//   TooLong:   "Der GiroCode wäre 340 Bytes lang, höchstens 331 sind möglich;
//               bitte Empfänger oder Verwendungszweck kürzen."
// Name, IBAN, BIC and amount go through sepa::checkPayee, the check of the
// SEPA-XML export, with `banks` for the look-up of German bank codes (null:
// none): a transfer the export refuses has no code either. A name with
// nothing left in the banks' character set ("@#@#") counts as none.
Payload makePayload(const Transfer &transfer, QChar decimalSeparator,
                    const bank::BankDirectory *banks = nullptr);

// The amount of a payload's amount line in cents, or nothing when it is no
// number. Exposed for the dialog that shows the amount.
std::optional<qint64> amountInCents(const QString &amount, QChar decimalSeparator);

// "1.234,56 EUR": an amount in cents as the dialog shows it.
QString amountText(qint64 cents);

// The amount in German words, as written on a cheque: each number below a
// million one word, millions before it as "eine Million" or "zwei
// Millionen"; 1 alone is "ein", at the end of a longer number "eins".
// 12345 gives "einhundertdreiundzwanzig Euro und fünfundvierzig Cent",
// 100 "ein Euro", 5 "fünf Cent". For 0 to 99999999999 cents; other values
// give an empty text.
QString amountInWords(qint64 cents);

} // namespace girocode
