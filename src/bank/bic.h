// BICs as typed beside an IBAN: their form, and whether their country fits
// the IBAN's, for the hints beside the BIC fields and the checks of the
// SEPA-XML export and the GiroCode.
#pragma once

#include "ibancheck.h"

#include <QString>

namespace bank {

// The BIC as typed, without blanks, in capitals.
QString compactBic(const QString &typed);

// True for the form of a BIC (compactBic's text): four letters or digits
// for the bank, two letters for the country, two letters or digits for the
// place, and three more for a branch or none.
bool isBic(const QString &compact);

// A typed BIC beside the typed IBAN it goes with, in the few words the
// hint beside a BIC field has room for. Invalid where the BIC has not the
// form of a BIC ("8 oder 11 Zeichen", "Keine gültige BIC") or its country
// (letters 5 and 6) is not the IBAN's ("DE ≠ AT": a BIC of DE beside an
// IBAN AT...); banks of Jersey, Guernsey and the Isle of Man (GB IBANs), of
// Åland (FI IBANs) and of the French overseas territories (FR IBANs) fit
// their IBANs' country. Otherwise None with an empty reason, nothing to
// say: for an empty BIC, a BIC that fits, and an IBAN without the code of
// a country that has IBANs (its own hint tells).
CheckResult checkBicForIban(const QString &bic, const QString &iban);

} // namespace bank
