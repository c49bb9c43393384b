// IBAN construction and the text rules of the SEPA screen's IBAN fields.
// Built IBANs are checked by an independent MOD 97 over the whole IBAN.
#include "qstringprint.h"
#include "iban.h"

#include <QString>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

using bank::IbanParts;

namespace bank {
// The bars keep the four parts apart, so an empty part or a stray blank can be seen: {DE|87|1234|}
// for an IBAN that ends in its bank code.
inline void PrintTo(const IbanParts &p, std::ostream *os)
{
    *os << "{" << p.country.toStdString() << "|" << p.check.toStdString() << "|"
        << p.bankCode.toStdString() << "|" << p.account.toStdString() << "}";
}
} // namespace bank

namespace {

// ISO 13616 check of a whole IBAN: the first four characters moved to the
// end, letters replaced by 10..35, and the resulting number taken modulo 97
// nine digits at a time (long division); valid IBANs leave 1.
bool ibanCheckIsValid(const std::string &iban)
{
    // Fewer than five characters leave nothing behind the country and check digits, and substr(4)
    // would throw on fewer than four.
    if (iban.size() < 5)
        return false;
    // DE89370400440532013000 becomes 370400440532013000DE89 and, with D as 13 and E as 14, the
    // digits 370400440532013000131489.
    const std::string moved = iban.substr(4) + iban.substr(0, 4);
    std::string number;
    for (const char c : moved) {
        if (c >= '0' && c <= '9')
            number.push_back(c);
        else if (c >= 'A' && c <= 'Z')
            number += std::to_string(c - 'A' + 10);
        else
            return false;
    }
    std::uint64_t rest = 0;
    // Traced for DE89370400440532013000: the chunk 370400440 leaves 23, then 23532013000 leaves
    // 16, and the last chunk of six digits gives 16131489, which leaves 1. As the last chunk may
    // be shorter, the scale follows its length. The rest is at most 96, so the sum stays below 97
    // * 10^9 and fits 64 bits.
    for (std::size_t at = 0; at < number.size(); at += 9) {
        const std::string chunk = number.substr(at, 9);
        std::uint64_t scale = 1;
        for (std::size_t k = 0; k < chunk.size(); ++k)
            scale *= 10;
        rest = (rest * scale + std::stoull(chunk)) % 97;
    }
    return rest == 1;
}

// The checker needs a test of its own because the IBANs built below are judged by it. One false
// example has its last digit changed, the other its check digits swapped from 89 to 98.
TEST(IbanCheckOfTheTest, KnowsValidAndInvalidIbans)
{
    EXPECT_TRUE(ibanCheckIsValid("DE89370400440532013000"));
    EXPECT_TRUE(ibanCheckIsValid("GB82WEST12345698765432"));
    EXPECT_TRUE(ibanCheckIsValid("AT611904300234573201"));
    EXPECT_FALSE(ibanCheckIsValid("DE89370400440532013001"));
    EXPECT_FALSE(ibanCheckIsValid("DE98370400440532013000"));
}

// ---------------------------------------------------------------- MakeIBAN

struct MakeCase {
    // An empty iban means that no IBAN may be built from this input.
    const char *name, *bankCode, *account, *iban;
    friend void PrintTo(const MakeCase &c, std::ostream *os) { *os << c.name; }
};
class MakeIban : public testing::TestWithParam<MakeCase> {};

TEST_P(MakeIban, GivesTheIban)
{
    const auto &c = GetParam();
    EXPECT_EQ(bank::MakeIBAN(QString::fromLatin1(c.bankCode), QString::fromLatin1(c.account)),
              QString::fromLatin1(c.iban));
}

// Short parts are filled with zeros on the left, even empty ones: for all zeros the digits 131400
// are left, 131400 modulo 97 is 62, and 98 - 62 gives the check digits 36. Parts that are too long
// are refused, not cut. The colon directly follows 9 in ASCII and so tests the upper bound of the
// digit check.
INSTANTIATE_TEST_SUITE_P(Iban, MakeIban, testing::Values(
    MakeCase{"fullLength", "12345678", "1234567890", "DE87123456781234567890"},
    MakeCase{"bothFilledWithZeros", "1234567", "1", "DE40012345670000000001"},
    MakeCase{"bothEmpty", "", "", "DE36000000000000000000"},
    MakeCase{"publishedExample", "37040044", "532013000", "DE89370400440532013000"},
    MakeCase{"accountTooLong", "12345678", "12345678901", ""},
    MakeCase{"bankCodeTooLong", "123456789", "1", ""},
    MakeCase{"letterInAccount", "12345678", "12345A7890", ""},
    MakeCase{"letterInBankCode", "1234567X", "1", ""},
    MakeCase{"blankInAccount", "12345678", "123 456", ""},
    MakeCase{"signInAccount", "12345678", "-1", ""},
    MakeCase{"colonAfterNine", "12345678", "12:", ""}),
    [](const auto &info) { return std::string(info.param.name); });

// U+0661 is a decimal digit in Unicode, and QChar::isDigit accepts it, but an IBAN takes only 0 to
// 9.
TEST(MakeIban, ArabicIndicDigitsAreNoDigits)
{
    EXPECT_EQ(bank::MakeIBAN(QStringLiteral("12345678"), QString(QChar(0x0661))), QString());
}

// Has no expected IBAN: the result is judged by its parts and by the independent check.
struct RealAccount {
    const char *name, *bankCode, *account;
    friend void PrintTo(const RealAccount &c, std::ostream *os) { *os << c.name; }
};
class MakeIbanOfRealAccount : public testing::TestWithParam<RealAccount> {};

// The IBAN carries the bank code and the zero-filled account number, and its
// check digits pass the ISO check of the whole IBAN.
TEST_P(MakeIbanOfRealAccount, PassesTheIsoCheck)
{
    const auto &c = GetParam();
    const QString iban = bank::MakeIBAN(QString::fromLatin1(c.bankCode), QString::fromLatin1(c.account));
    const std::string s = iban.toStdString();
    ASSERT_EQ(s.size(), 22u) << s;
    EXPECT_EQ(s.substr(0, 2), "DE");
    // The check digits are 98 minus a remainder of 0 to 96. The range is tested separately because
    // MOD 97 can't tell 99 from 02 or 00 from 97.
    const int check = std::stoi(s.substr(2, 2));
    EXPECT_GE(check, 2);
    EXPECT_LE(check, 98);
    // Zeros go in front, as in account "42", expected as 0000000042. The subtractions are
    // unsigned, so the table may hold at most 8 digits for a bank code and 10 for an account.
    EXPECT_EQ(s.substr(4, 8), std::string(8 - std::strlen(c.bankCode), '0') + c.bankCode);
    EXPECT_EQ(s.substr(12), std::string(10 - std::strlen(c.account), '0') + c.account);
    EXPECT_TRUE(ibanCheckIsValid(s)) << s;
}

INSTANTIATE_TEST_SUITE_P(Iban, MakeIbanOfRealAccount, testing::Values(
    RealAccount{"commerzbankKoeln", "37040044", "532013000"},
    RealAccount{"bundesbankBerlin", "10000000", "1"},
    RealAccount{"postbankBerlin", "10010010", "123456789"},
    RealAccount{"ingDiba", "50010517", "5431234567"},
    RealAccount{"sparkasseKoelnBonn", "37050198", "1000"},
    RealAccount{"deutscheBankMuenchen", "70070010", "9999999999"},
    RealAccount{"volksbankMittelhessen", "51390000", "0"},
    RealAccount{"stadtsparkasseMuenchen", "70150000", "100200300"},
    RealAccount{"hamburgerSparkasse", "20050550", "1234567890"},
    RealAccount{"shortAccount", "76050101", "42"}),
    [](const auto &info) { return std::string(info.param.name); });

// Small check digits need their leading zero: search the accounts of one
// bank code for every check value and confirm each result.
TEST(MakeIban, EveryCheckValueIsTwoDigits)
{
    bool seen[99] = {};
    // There are 97 possible values, 02 to 98, so 20,000 accounts meet each of them many times
    // over. A lost leading zero would make the IBAN 21 characters long and stop at the size check.
    for (int account = 0; account < 20000; ++account) {
        const std::string s = bank::MakeIBAN(QStringLiteral("37040044"), QString::number(account))
                                  .toStdString();
        ASSERT_EQ(s.size(), 22u);
        ASSERT_TRUE(ibanCheckIsValid(s)) << s;
        seen[std::stoi(s.substr(2, 2))] = true;
    }
    for (int c = 2; c <= 98; ++c)
        EXPECT_TRUE(seen[c]) << "check digits " << c;
}

// ---------------------------------------------------------------- payee BIC

struct BankCodeCase {
    const char *name, *iban, *bankCode;
    friend void PrintTo(const BankCodeCase &c, std::ostream *os) { *os << c.name; }
};
class BankCodeOfGermanIban : public testing::TestWithParam<BankCodeCase> {};

// Blanks are dropped first, then DE is looked for in either case, and characters 5 to 12 are the
// bank code. Twelve characters are enough; with eleven the result is empty. A tab is not dropped
// but takes a place, which shifts the code by one: 93704004 in place of 37040044. The check digits
// play no part.
TEST_P(BankCodeOfGermanIban, FindsTheBankCode)
{
    const auto &c = GetParam();
    EXPECT_EQ(bank::bankCodeOfGermanIban(QString::fromLatin1(c.iban)), QString::fromLatin1(c.bankCode));
}

INSTANTIATE_TEST_SUITE_P(Iban, BankCodeOfGermanIban, testing::Values(
    BankCodeCase{"plain", "DE87123456781234567890", "12345678"},
    BankCodeCase{"lowerCaseInGroups", "de87 1234 5678 1234 5678 90", "12345678"},
    BankCodeCase{"mixedCase", "dE89370400440532013000", "37040044"},
    BankCodeCase{"leadingAndTrailingBlanks", "  DE89 3704 0044  ", "37040044"},
    BankCodeCase{"exactlyTwelve", "DE8937040044", "37040044"},
    BankCodeCase{"blanksDoNotCount", "DE 87 1234 567   ", ""},
    BankCodeCase{"deAndNineMore", "DE871234567", ""},
    BankCodeCase{"austrian", "AT611904300234573201", ""},
    BankCodeCase{"deNotAtTheStart", "XDE89370400440532013000", ""},
    BankCodeCase{"tabIsNoBlank", "DE\t89370400440532013000", "93704004"},
    BankCodeCase{"empty", "", ""}),
    [](const auto &info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- split, join

struct SplitCase {
    // The expected parts come from fixed places, 2, 2, 8 and 10 characters once the blanks are
    // gone. What lies beyond the 22nd character is dropped, and a short text leaves the later
    // parts short or empty.
    const char *name, *iban;
    IbanParts parts;
    friend void PrintTo(const SplitCase &c, std::ostream *os) { *os << c.name; }
};
class SplitIban : public testing::TestWithParam<SplitCase> {};

TEST_P(SplitIban, FillsTheFourParts)
{
    const auto &c = GetParam();
    EXPECT_EQ(bank::splitIban(QString::fromLatin1(c.iban)), c.parts);
}

INSTANTIATE_TEST_SUITE_P(Iban, SplitIban, testing::Values(
    SplitCase{"whole", "DE87123456781234567890", {"DE", "87", "12345678", "1234567890"}},
    SplitCase{"withBlanks", "DE87 1234 5678 1234 5678 90", {"DE", "87", "12345678", "1234567890"}},
    SplitCase{"lowerCaseKept", "de87123456781234567890", {"de", "87", "12345678", "1234567890"}},
    SplitCase{"tooLong", "DE87123456781234567890123", {"DE", "87", "12345678", "1234567890"}},
    SplitCase{"shortAccount", "DE8712345678123", {"DE", "87", "12345678", "123"}},
    SplitCase{"endsInBankCode", "DE871234", {"DE", "87", "1234", ""}},
    SplitCase{"oneCharacter", "D", {"D", "", "", ""}},
    SplitCase{"threeCharacters", "DE8", {"DE", "8", "", ""}},
    SplitCase{"onlyBlanks", "   ", {"", "", "", ""}},
    SplitCase{"empty", "", {"", "", "", ""}}),
    [](const auto &info) { return std::string(info.param.name); });

struct JoinCase {
    const char *name;
    IbanParts parts;
    const char *iban;
    friend void PrintTo(const JoinCase &c, std::ostream *os) { *os << c.name; }
};
class JoinIban : public testing::TestWithParam<JoinCase> {};

// The account is filled to ten digits only if the country is DE, in either case, and the account
// is all digits; otherwise the parts are just strung together. "DE " with its blank does not count
// as DE, so the account "1" stays a single digit there.
TEST_P(JoinIban, PutsThePartsTogether)
{
    const auto &c = GetParam();
    EXPECT_EQ(bank::joinIban(c.parts), QString::fromLatin1(c.iban));
}

INSTANTIATE_TEST_SUITE_P(Iban, JoinIban, testing::Values(
    JoinCase{"whole", {"DE", "87", "12345678", "1234567890"}, "DE87123456781234567890"},
    // The originator's account is filled to 10 digits like the payee's.
    JoinCase{"nineDigitAccountFilled", {"DE", "87", "12345678", "123456789"}, "DE87123456780123456789"},
    JoinCase{"oneDigitAccountFilled", {"de", "87", "12345678", "5"}, "de87123456780000000005"},
    JoinCase{"otherCountryNotFilled", {"AT", "61", "19043", "234573201"}, "AT6119043234573201"},
    JoinCase{"accountWithLetterNotFilled", {"DE", "87", "12345678", "12345678X"}, "DE871234567812345678X"},
    JoinCase{"partsKeepTheirBlanks", {"DE ", "87", " 1234567", "1"}, "DE 87 12345671"},
    JoinCase{"emptyParts", {"", "", "", ""}, ""},
    JoinCase{"onlyAccount", {"", "", "", "42"}, "42"}),
    [](const auto &info) { return std::string(info.param.name); });

// What the screen shows after typing into the whole IBAN and then changing
// the account part: the blanks typed are gone.
TEST(SplitThenJoin, DropsTheBlanksTyped)
{
    IbanParts parts = bank::splitIban(QStringLiteral("DE87 1234 5678 1234 5678 90"));
    // Nine digits, so joinIban puts a zero in front. The check digits 87 are carried over
    // unchanged: joining does not recalculate them for the new account.
    parts.account = QStringLiteral("123456789");
    EXPECT_EQ(bank::joinIban(parts), QStringLiteral("DE87123456780123456789"));
}

// ---------------------------------------------------------------- trim

struct TrimCase {
    const char *name;
    // QString and not char pointers, because the cases hold a NUL, which would end a C string, and
    // the euro sign, which Latin-1 lacks.
    QString in, out;
    friend void PrintTo(const TrimCase &c, std::ostream *os) { *os << c.name; }
};
class TrimBlanksAndControls : public testing::TestWithParam<TrimCase> {};

TEST_P(TrimBlanksAndControls, RemovesOnlyTheEnds)
{
    const auto &c = GetParam();
    EXPECT_EQ(bank::trimBlanksAndControls(c.in), c.out);
}

// Blanks, the controls below them, and U+007F to U+009F go from both ends. The cases 0x9F and 0xA0
// mark the upper border: the last control goes, while the no-break space right behind it stays.
INSTANTIATE_TEST_SUITE_P(Iban, TrimBlanksAndControls, testing::Values(
    TrimCase{"blanks", QStringLiteral("  1234 "), QStringLiteral("1234")},
    TrimCase{"tabsAndLineEnds", QStringLiteral("\t1234\r\n"), QStringLiteral("1234")},
    TrimCase{"nulAndDel", QString(QChar(0)) + QStringLiteral("12") + QChar(0x7F), QStringLiteral("12")},
    TrimCase{"c1Control", QString(QChar(0x81)) + QStringLiteral("12") + QChar(0x9D), QStringLiteral("12")},
    TrimCase{"lastC1Control", QStringLiteral("0532013000") + QChar(0x9F), QStringLiteral("0532013000")},
    TrimCase{"innerBlankStays", QStringLiteral(" 12 34 "), QStringLiteral("12 34")},
    TrimCase{"noBreakSpaceStays", QString(QChar(0xA0)) + QStringLiteral("12"), QString(QChar(0xA0)) + QStringLiteral("12")},
    TrimCase{"euroSignStays", QString(QChar(0x20AC)), QString(QChar(0x20AC))},
    TrimCase{"onlyBlanks", QStringLiteral("   "), QString()},
    TrimCase{"empty", QString(), QString()}),
    [](const auto &info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- IBANUpdating

TEST(IbanUpdate, HoldsTheFlagAndKeepsOutANestedStep)
{
    // The guard works on the caller's flag: it sets the flag if it was clear, and entered() tells
    // whether it did. Only a guard that entered clears the flag at the end of its scope, so a
    // change made by the outer step can't start a second update inside it.
    bool IBANUpdating = false;
    {
        bank::IbanUpdate outer(IBANUpdating);
        EXPECT_TRUE(outer.entered());
        EXPECT_TRUE(IBANUpdating);
        {
            bank::IbanUpdate inner(IBANUpdating);
            EXPECT_FALSE(inner.entered());
        }
        EXPECT_TRUE(IBANUpdating) << "a step held back must not clear the flag";
    }
    EXPECT_FALSE(IBANUpdating);

    // After the outer scope has ended, the next step gets in again.
    bank::IbanUpdate again(IBANUpdating);
    EXPECT_TRUE(again.entered());
}

} // namespace
