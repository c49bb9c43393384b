// Checks of typed IBANs and German account numbers, for the hints beside the
// entry fields, the question before a print and `talonix-cli check`.
//
// An IBAN is checked in this order: only letters and digits (blanks are
// dropped, so groups of four are fine; small letters count as capitals), a
// country that has IBANs, the country's letters and digits position by
// position, the country's length, the ISO 7064 MOD 97-10 check digits. A
// German IBAN then has its bank code looked up in the bank code directory
// and its account number checked by the bank's check-digit method
// (accountcheck.h). Each check ends with a verdict and one short German
// reason naming the first fault found, e.g. "Stelle 7 muss eine Ziffer sein"
// with positions counted from 1 in the IBAN without blanks.
//
// The checks only judge; they change no text and store nothing.
#pragma once

#include <QString>
#include <QStringView>
#include <span>

namespace bank {

class BankDirectory;

enum class Verdict {
    None,    // nothing to judge (empty), or the account cannot be checked
    Valid,
    Invalid,
};

struct CheckResult {
    Verdict verdict = Verdict::None;
    QString reason; // German, one line; empty only for an empty text
    friend bool operator==(const CheckResult &, const CheckResult &) = default;
};

// One country of the IBAN registry: its IBAN length and the structure of
// the part after the check digits (the BBAN), as counts of digits (n),
// capital letters (a) and letters or digits (c), e.g. "8n10n" for DE.
struct IbanCountry {
    const char *code;
    int length;
    const char *bban;
};

// Every country that has IBANs, ordered by code.
std::span<const IbanCountry> ibanCountries();

// The registry row of a two-letter country code (capitals), or null.
const IbanCountry *ibanCountry(QStringView code);

// The form of an IBAN: characters, country, structure, length and check
// digits; no look-up of the bank. Verdict None only for a text without any
// character but blanks.
CheckResult checkIbanForm(const QString &text);

// The form, and for a German IBAN also the bank code (which must be in
// `banks`, unless `banks` is empty) and the account number (by the bank's
// method; where that cannot be run, the verdict is None and the reason says
// the account was not checked).
CheckResult checkIban(const QString &text, const BankDirectory &banks);

// A German account number against its bank code, both as typed (blanks at
// either end are ignored). Empty account: None with an empty reason. The
// bank code must have 8 digits and be in `banks` (unless `banks` is empty),
// the account number up to 10 digits; then the bank's method decides, or,
// where it cannot be run, the verdict is None.
CheckResult checkAccount(const QString &bankCode, const QString &account, const BankDirectory &banks);

} // namespace bank
