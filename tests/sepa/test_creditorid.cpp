// The creditor identifier check: country, length, characters and the
// MOD 97-10 check digits over the identifier without its business code.
#include "creditorid.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Runs checkCreditorId over a table of identifiers and compares both the verdict and the German
// reason. The reason names a single fault, so a row with several faults also fixes which check
// comes first. Input of nothing but blanks is neither valid nor invalid: it gives the verdict None
// and an empty reason.
struct CreditorIdCase {
    const char *name;
    const char *text;
    bank::Verdict verdict;
    const char *reason;
};
class CreditorId : public testing::TestWithParam<CreditorIdCase> {};
TEST_P(CreditorId, GivesItsVerdictAndFirstFault)
{
    const auto &c = GetParam();
    const bank::CheckResult r = sepa::checkCreditorId(QString::fromUtf8(c.text));
    EXPECT_EQ(r.verdict, c.verdict);
    EXPECT_EQ(r.reason.toStdString(), c.reason);
}
constexpr auto V = bank::Verdict::Valid;
constexpr auto I = bank::Verdict::Invalid;
// The check runs over the national part, the country as numbers (D = 13, E = 14) and the check
// digits. For DE98ZZZ09999999999 that is 09999999999 1314 98, which leaves 1 when divided by 97.
// ZZZ takes no part, so ABC in its place is valid too. Positions in the reasons count from 1, with
// an umlaut as one character.
INSTANTIATE_TEST_SUITE_P(Sepa, CreditorId, testing::Values(
    CreditorIdCase{"germanTestIdentifier", "DE98ZZZ09999999999", V, "Gläubiger-Identifikationsnummer gültig"},
    CreditorIdCase{"blanksAndSmallLetters", "de98 zzz0 9999 9999 99", V, "Gläubiger-Identifikationsnummer gültig"},
    CreditorIdCase{"businessCodeIsNotChecked", "DE98ABC09999999999", V, "Gläubiger-Identifikationsnummer gültig"},
    CreditorIdCase{"italianWithLetters", "IT66ZZZA1B2C3D4E5F6G7H8", V, "Gläubiger-Identifikationsnummer gültig"},
    CreditorIdCase{"spanishShorter", "ES50ZZZM23456789", V, "Gläubiger-Identifikationsnummer gültig"},
    CreditorIdCase{"wrongCheckDigits", "DE97ZZZ09999999999", I, "Prüfziffer falsch"},
    CreditorIdCase{"swappedDigits", "DE98ZZZ09999999990", I, "Prüfziffer falsch"},
    CreditorIdCase{"wrongCheckDigitsWithLetters", "IT67ZZZA1B2C3D4E5F6G7H8", I, "Prüfziffer falsch"},
    CreditorIdCase{"countryOutsideSepa", "US98ZZZ09999999999", I, "Land „US“ gehört nicht zum SEPA-Raum"},
    CreditorIdCase{"noCountry", "9898ZZZ09999999999", I, "Beginnt nicht mit einem Ländercode"},
    CreditorIdCase{"lettersAsCheckDigits", "DEXXZZZ09999999999", I, "Stelle 3 muss eine Ziffer sein"},
    CreditorIdCase{"letterInGermanNationalPart", "DE98ZZZ0999999999A", I, "Stelle 18 muss eine Ziffer sein"},
    CreditorIdCase{"germanTooShort", "DE98ZZZ0999999999", I, "Länge für DE: 18 Zeichen"},
    CreditorIdCase{"germanTooLong", "DE98ZZZ099999999999", I, "Länge für DE: 18 Zeichen"},
    CreditorIdCase{"otherTooShort", "IT66ZZZ", I, "Länge: 8 bis 35 Zeichen"},
    CreditorIdCase{"punctuation", "DE98-ZZZ09999999999", I, "Stelle 5: nur Buchstaben und Ziffern erlaubt"},
    CreditorIdCase{"umlaut", "DE98ZZÄ09999999999", I, "Stelle 7: nur Buchstaben und Ziffern erlaubt"},
    CreditorIdCase{"empty", "  ", bank::Verdict::None, ""}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
