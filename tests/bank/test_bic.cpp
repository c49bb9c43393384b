// A typed BIC beside its IBAN: the form of a BIC and whether its country
// (letters 5 and 6) fits the IBAN's.
#include "qstringprint.h"
#include "bic.h"

#include <gtest/gtest.h>
#include <string>

using bank::Verdict;

namespace {

struct BicCase {
    const char *name;
    const char *bic;
    const char *iban;
    Verdict verdict;
    const char *reason;
};

class BicForIban : public testing::TestWithParam<BicCase> {};

TEST_P(BicForIban, Hint)
{
    const auto &c = GetParam();
    const bank::CheckResult r = bank::checkBicForIban(QString::fromUtf8(c.bic), QString::fromUtf8(c.iban));
    EXPECT_EQ(r.verdict, c.verdict);
    EXPECT_EQ(r.reason, QString::fromUtf8(c.reason));
}

INSTANTIATE_TEST_SUITE_P(Bics, BicForIban, testing::Values(
    BicCase{"germanFits", "COBADEFFXXX", "DE89370400440532013000", Verdict::None, ""},
    BicCase{"eightCharacters", "COBADEFF", "DE89370400440532013000", Verdict::None, ""},
    BicCase{"typedLooselyFits", " coba de ff xxx ", "de89 3704 0044 0532 0130 00", Verdict::None, ""},
    BicCase{"austrianIbanGermanBic", "COBADEFFXXX", "AT611904300234573201", Verdict::Invalid,
            "DE ≠ AT"},
    BicCase{"germanIbanAustrianBic", "BKAUATWWXXX", "DE89370400440532013000", Verdict::Invalid,
            "AT ≠ DE"},
    BicCase{"jerseyBankGbIban", "HBUKJESHXXX", "GB29NWBK60161331926819", Verdict::None, ""},
    BicCase{"alandBankFiIban", "AABAAX22", "FI2112345600000785", Verdict::None, ""},
    BicCase{"reunionBankFrIban", "BNPARERXXXX", "FR1420041010050500013M02606", Verdict::None, ""},
    BicCase{"gbBankFrIbanDoesNot", "NWBKGB2LXXX", "FR1420041010050500013M02606", Verdict::Invalid,
            "GB ≠ FR"},
    BicCase{"tenCharacters", "COBADEFFXX", "DE89370400440532013000", Verdict::Invalid, "8 oder 11 Zeichen"},
    BicCase{"digitForCountry", "COBAD1FFXXX", "DE89370400440532013000", Verdict::Invalid, "Keine gültige BIC"},
    BicCase{"emptyBic", "", "AT611904300234573201", Verdict::None, ""},
    BicCase{"blankBic", "   ", "AT611904300234573201", Verdict::None, ""},
    BicCase{"emptyIban", "COBADEFFXXX", "", Verdict::None, ""},
    BicCase{"ibanOfNoCountry", "COBADEFFXXX", "XX12500105170648489890", Verdict::None, ""},
    BicCase{"malformedBicWithoutIban", "COBA", "", Verdict::Invalid, "8 oder 11 Zeichen"}),
    [](const auto &info) { return std::string(info.param.name); });

// The form of a compact BIC: four letters or digits for the bank, two
// letters for the country, two letters or digits for the place, and three
// letters or digits for a branch or none.
TEST(BicForm, EightOrElevenOfTheRightKinds)
{
    const struct {
        const char *bic;
        bool ok;
    } cases[] = {
        {"COBADEFF", true},     {"COBADEFFXXX", true},   {"1234DE56789", true},  {"", false},
        {"COBADEF", false},     {"COBADEFFX", false},    {"COBADEFFXX", false},  {"COBADEFFXXXX", false},
        {"COBAD1FF", false},    {"COBA1EFF", false},     {"cobadeff", false},    {"COBA DEFF", false},
        {"COB-DEFF", false},    {"COBADEFF\u00c4XX", false}, {"\u00c4OBADEFF", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(bank::isBic(QString::fromUtf8(c.bic)), c.ok) << c.bic;
}

} // namespace
