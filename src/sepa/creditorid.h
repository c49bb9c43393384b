// The creditor identifier ("Gläubiger-Identifikationsnummer") that every
// SEPA direct debit names: a country of the SEPA area, two check digits, a
// business code of three letters or digits the creditor may choose freely
// ("ZZZ" where it has none) and the national identifier, at most 35
// characters in all; a German one has 18, its national identifier 11
// digits. The check digits are ISO 7064 MOD 97-10 over the national
// identifier followed by the country and "00", the business code left out,
// as the European Payments Council describes it: DE98ZZZ09999999999 is
// valid.
#pragma once

#include "ibancheck.h"

#include <QString>

namespace sepa {

// Checks a typed creditor identifier in this order: only letters and
// digits (blanks are dropped, small letters count as capitals), a country
// of the SEPA area, digits as check digits, the length (18 for DE, 8 to 35
// elsewhere), digits only in a German national identifier, the check
// digits. Verdict None with an empty reason for an empty text; else Valid
// ("Gläubiger-Identifikationsnummer gültig") or Invalid with the first
// fault found, positions counted from 1 in the text without blanks.
bank::CheckResult checkCreditorId(const QString &text);

// The identifier as it goes into a file: blanks dropped, in capitals.
QString compactCreditorId(const QString &text);

} // namespace sepa
