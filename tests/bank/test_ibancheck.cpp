// Checks of typed IBANs and German account numbers.
//
// The valid IBANs are the examples of the IBAN registry, one per country;
// each is also broken in its check digits and its length. The account
// verdicts were obtained by running the KtoBLZCheck library's own command,
// `ktoblzcheck --outformat=oneline BLZ KONTO` (libktoblzcheck 1.53 with its
// bank data of 2020-04-20, as Debian 12 ships it); its result column is
// quoted beside each case.
#include "qstringprint.h"
#include "bankdirectory.h"
#include "bytes.h"
#include "ibancheck.h"

#include <QString>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

using bank::CheckResult;
using bank::Verdict;

namespace bank {
// GoogleTest finds this printer by argument-dependent lookup, so it must stand in namespace bank
// beside CheckResult. With it a failed comparison shows verdict and reason as text instead of the
// object's raw bytes.
inline void PrintTo(const CheckResult &r, std::ostream *os)
{
    // Indexed by the verdict's numeric value, so the order must follow the enumerators: 0 None, 1
    // Valid, 2 Invalid. A verdict added to the enum needs a name here too, or the lookup in
    // PrintTo reads past the end of the array.
    static const char *const kNames[] = {"None", "Valid", "Invalid"};
    *os << "{" << kNames[int(r.verdict)] << ", \"" << r.reason.toStdString() << "\"}";
}
} // namespace bank

namespace {

// One registry row. The country doubles as the test's name suffix, and the length, counted without
// blanks, goes both into the expected error message and into the comparison with
// bank::ibanCountries().
struct Example {
    const char *country;
    int length;
    const char *iban;
};

// The registry's example IBAN of every country that has IBANs.
constexpr Example kExamples[] = {
    {"AD", 24, "AD1200012030200359100100"},
    {"AE", 23, "AE070331234567890123456"},
    {"AL", 28, "AL47212110090000000235698741"},
    {"AT", 20, "AT611904300234573201"},
    {"AZ", 28, "AZ21NABZ00000000137010001944"},
    {"BA", 20, "BA391290079401028494"},
    {"BE", 16, "BE68539007547034"},
    {"BG", 22, "BG80BNBG96611020345678"},
    {"BH", 22, "BH67BMAG00001299123456"},
    {"BI", 27, "BI4210000100010000332045181"},
    {"BR", 29, "BR1800360305000010009795493C1"},
    {"BY", 28, "BY13NBRB3600900000002Z00AB00"},
    {"CH", 21, "CH9300762011623852957"},
    {"CR", 22, "CR05015202001026284066"},
    {"CY", 28, "CY17002001280000001200527600"},
    {"CZ", 24, "CZ6508000000192000145399"},
    {"DE", 22, "DE89370400440532013000"},
    {"DJ", 27, "DJ2100010000000154000100186"},
    {"DK", 18, "DK5000400440116243"},
    {"DO", 28, "DO28BAGR00000001212453611324"},
    {"EE", 20, "EE382200221020145685"},
    {"EG", 29, "EG380019000500000000263180002"},
    {"ES", 24, "ES9121000418450200051332"},
    {"FI", 18, "FI2112345600000785"},
    {"FK", 18, "FK88SC123456789012"},
    {"FO", 18, "FO6264600001631634"},
    {"FR", 27, "FR1420041010050500013M02606"},
    {"GB", 22, "GB29NWBK60161331926819"},
    {"GE", 22, "GE29NB0000000101904917"},
    {"GI", 23, "GI75NWBK000000007099453"},
    {"GL", 18, "GL8964710001000206"},
    {"GR", 27, "GR1601101250000000012300695"},
    {"GT", 28, "GT82TRAJ01020000001210029690"},
    {"HN", 28, "HN88CABF00000000000250005469"},
    {"HR", 21, "HR1210010051863000160"},
    {"HU", 28, "HU42117730161111101800000000"},
    {"IE", 22, "IE29AIBK93115212345678"},
    {"IL", 23, "IL620108000000099999999"},
    {"IQ", 23, "IQ98NBIQ850123456789012"},
    {"IS", 26, "IS140159260076545510730339"},
    {"IT", 27, "IT60X0542811101000000123456"},
    {"JO", 30, "JO94CBJO0010000000000131000302"},
    {"KW", 30, "KW81CBKU0000000000001234560101"},
    {"KZ", 20, "KZ86125KZT5004100100"},
    {"LB", 28, "LB62099900000001001901229114"},
    {"LC", 32, "LC55HEMM000100010012001200023015"},
    {"LI", 21, "LI21088100002324013AA"},
    {"LT", 20, "LT121000011101001000"},
    {"LU", 20, "LU280019400644750000"},
    {"LV", 21, "LV80BANK0000435195001"},
    {"LY", 25, "LY83002048000020100120361"},
    {"MC", 27, "MC5811222000010123456789030"},
    {"MD", 24, "MD24AG000225100013104168"},
    {"ME", 22, "ME25505000012345678951"},
    {"MK", 19, "MK07250120000058984"},
    {"MN", 20, "MN121234123456789123"},
    {"MR", 27, "MR1300020001010000123456753"},
    {"MT", 31, "MT84MALT011000012345MTLCAST001S"},
    {"MU", 30, "MU17BOMM0101101030300200000MUR"},
    {"NI", 28, "NI45BAPR00000013000003558124"},
    {"NL", 18, "NL91ABNA0417164300"},
    {"NO", 15, "NO9386011117947"},
    {"OM", 23, "OM810180000001299123456"},
    {"PK", 24, "PK36SCBL0000001123456702"},
    {"PL", 28, "PL61109010140000071219812874"},
    {"PS", 29, "PS92PALS000000000400123456702"},
    {"PT", 25, "PT50000201231234567890154"},
    {"QA", 29, "QA58DOHB00001234567890ABCDEFG"},
    {"RO", 24, "RO49AAAA1B31007593840000"},
    {"RS", 22, "RS35260005601001611379"},
    {"RU", 33, "RU0304452522540817810538091310419"},
    {"SA", 24, "SA0380000000608010167519"},
    {"SC", 31, "SC18SSCB11010000000000001497USD"},
    {"SD", 18, "SD2129010501234001"},
    {"SE", 24, "SE4550000000058398257466"},
    {"SI", 19, "SI56263300012039086"},
    {"SK", 24, "SK3112000000198742637541"},
    {"SM", 27, "SM86U0322509800000000270100"},
    {"SO", 23, "SO211000001001000100141"},
    {"ST", 25, "ST32000200010192194210112"},
    {"SV", 28, "SV62CENR00000000000000700025"},
    {"TL", 23, "TL380080012345678910157"},
    {"TN", 24, "TN5910006035183598478831"},
    {"TR", 26, "TR330006100519786457841326"},
    {"UA", 29, "UA213223130000026007233566001"},
    {"VA", 22, "VA59001123000012345678"},
    {"VG", 24, "VG96VPVG0000012345678901"},
    {"XK", 20, "XK051212012345678906"},
    {"YE", 30, "YE15CBYE0001018861234567891234"},
};

// Carries nothing but its parameter: each TEST_P below runs once for each row of kExamples, so a
// new row is covered by all of them without further code.
class RegistryExample : public testing::TestWithParam<Example> {};

TEST_P(RegistryExample, IsValid)
{
    // Compares the whole result, so a changed wording of the reason fails here just as a changed
    // verdict does.
    EXPECT_EQ(bank::checkIbanForm(QString::fromLatin1(GetParam().iban)),
              (CheckResult{Verdict::Valid, QStringLiteral("IBAN gültig")}));
}

TEST_P(RegistryExample, InGroupsOfFourAndSmallLettersIsValid)
{
    // Lowering the letters first means blanks and small letters are tried together: the German
    // example becomes "de89 3704 0044 0532 0130 00".
    const QString iban = QString::fromLatin1(GetParam().iban).toLower();
    QString grouped;
    // Steps four characters at a time and adds a blank only if more follows. With 20 characters
    // the last group starts at 16, and 16 + 4 is not below 20, so no blank ends the string. With
    // 22 the last group is just two characters, as mid() stops at the end.
    for (qsizetype i = 0; i < iban.size(); i += 4)
        grouped += iban.mid(i, 4) + (i + 4 < iban.size() ? QStringLiteral(" ") : QString());
    // Only the verdict is compared here; the grouped text is printed on failure to show which
    // spelling was refused.
    EXPECT_EQ(bank::checkIbanForm(grouped).verdict, Verdict::Valid) << grouped.toStdString();
}

// Every other pair of check digits is wrong.
TEST_P(RegistryExample, WithOtherCheckDigitsIsWrong)
{
    const QString iban = QString::fromLatin1(GetParam().iban);
    const int digits = iban.mid(2, 2).toInt();
    // The shifts wrap at 100 but never land on a pair with the same remainder modulo 97, which
    // would differ by exactly 97. For DE89 the pairs tried are 90, 39 and 85.
    for (const int other : {(digits + 1) % 100, (digits + 50) % 100, (digits + 96) % 100}) {
        // The padding to two places matters: AE07 plus one gives 8, which must go in as "08". As a
        // bare "8" the IBAN would be one character short and fail for its length, not for its
        // check digits.
        const QString broken = iban.left(2) + QStringLiteral("%1").arg(other, 2, 10, QLatin1Char('0')) + iban.mid(4);
        EXPECT_EQ(bank::checkIbanForm(broken), (CheckResult{Verdict::Invalid, QStringLiteral("Prüfziffer falsch")}))
            << broken.toStdString();
    }
}

TEST_P(RegistryExample, OneCharacterMoreOrLessIsTheWrongLength)
{
    const Example &e = GetParam();
    const QString iban = QString::fromLatin1(e.iban);
    // The message names the length the country requires, not the one typed, so a single expected
    // result serves both directions: for Germany 23 and 21 characters both give "Länge für DE: 22
    // Zeichen".
    const CheckResult wrongLength{Verdict::Invalid, QStringLiteral("Länge für %1: %2 Zeichen")
                                                        .arg(QLatin1String(e.country))
                                                        .arg(e.length)};
    // The appended zero and the cut character also disturb the remainder, so expecting the length
    // message here fixes that the length is judged before the check digits.
    EXPECT_EQ(bank::checkIbanForm(iban + QStringLiteral("0")), wrongLength);
    EXPECT_EQ(bank::checkIbanForm(iban.chopped(1)), wrongLength);
}

// A typo in the middle changes the remainder: MOD 97-10 finds every single
// changed digit.
TEST_P(RegistryExample, OneDigitChangedIsWrong)
{
    QString iban = QString::fromLatin1(GetParam().iban);
    const qsizetype last = iban.size() - 1;
    // Searches backwards for the last digit, because some examples end in letters:
    // QA58…7890ABCDEFG steps back over seven letters to the 0, MT84…ST001S over one to the 1.
    qsizetype at = last;
    // Needs no lower bound as long as each example holds a digit; the check digits in places 3 and
    // 4 see to that.
    while (!iban[at].isDigit())
        --at;
    // Counts the digit up by one and turns 9 into 0, so it stays a digit. Length and layout remain
    // right, and only the check digits can give the change away.
    iban[at] = QChar(u'0' + (iban[at].unicode() - u'0' + 1) % 10);
    EXPECT_EQ(bank::checkIbanForm(iban), (CheckResult{Verdict::Invalid, QStringLiteral("Prüfziffer falsch")}))
        << iban.toStdString();
}

// Names each test after its country, as in Iban/RegistryExample.IsValid/DE. GoogleTest demands
// unique names, so a country must not stand twice in kExamples.
INSTANTIATE_TEST_SUITE_P(Iban, RegistryExample, testing::ValuesIn(kExamples),
                         [](const auto &info) { return std::string(info.param.country); });

TEST(IbanCountries, EveryCountryOfTheTableHasItsExampleHere)
{
    // Collects the codes instead of stopping at the first, so one failure lists all countries that
    // need attention.
    std::string missing;
    for (const bank::IbanCountry &country : bank::ibanCountries()) {
        // Wrapping the code in std::string compares the characters; two plain char pointers would
        // be compared by address.
        const auto *e = std::find_if(std::begin(kExamples), std::end(kExamples),
                                     [&](const Example &x) { return std::string(x.country) == country.code; });
        // A country also counts as missing if its example has another length than the table. The
        // test for the end must come first, as the end must not be dereferenced.
        if (e == std::end(kExamples) || e->length != country.length)
            missing += std::string(country.code) + " ";
    }
    EXPECT_EQ(missing, "");
    // The loop only looks from the table to the examples. Equal counts add the other direction:
    // with no code twice in the table, an example for a country unknown to it would make the
    // numbers differ.
    EXPECT_EQ(bank::ibanCountries().size(), std::size(kExamples));
}

// One typed text with its full expected result. The name becomes part of the test's name, so it
// may hold only letters, digits and underscores.
struct FormCase {
    const char *name;
    const char *iban;
    Verdict verdict;
    const char *reason;
};

class IbanForm : public testing::TestWithParam<FormCase> {};

TEST_P(IbanForm, GivesVerdictAndReason)
{
    const FormCase &c = GetParam();
    // The texts are read as UTF-8 because they hold umlauts. Read as Latin-1, the two bytes of "Ä"
    // would become two characters, and neither the position nor the quoted character would match.
    EXPECT_EQ(bank::checkIbanForm(QString::fromUtf8(c.iban)), (CheckResult{c.verdict, QString::fromUtf8(c.reason)}));
}

// Where an input has several faults, the expected reason fixes which is told first. The hyphen
// case has 27 characters, yet the foreign character is reported, not the length. Positions count
// from 1: in DE8937A4… the A is the seventh character.
INSTANTIATE_TEST_SUITE_P(Iban, IbanForm, testing::Values(
    FormCase{"empty", "", Verdict::None, ""},
    FormCase{"onlyBlanks", "    ", Verdict::None, ""},
    FormCase{"germanWith34Characters", "DE89370400440532013000123456789012", Verdict::Invalid, "Länge für DE: 22 Zeichen"},
    FormCase{"germanStillTyping", "DE89 3704 00", Verdict::Invalid, "Länge für DE: 22 Zeichen"},
    FormCase{"letterInGermanBankCode", "DE8937A400440532013000", Verdict::Invalid, "Stelle 7 muss eine Ziffer sein"},
    FormCase{"letterInGermanAccount", "DE89370400440532O13000", Verdict::Invalid, "Stelle 17 muss eine Ziffer sein"},
    FormCase{"digitInBritishBankCode", "GB29NW1K60161331926819", Verdict::Invalid, "Stelle 7 muss ein Buchstabe sein"},
    FormCase{"digitInDutchBankCode", "NL91ABN10417164300", Verdict::Invalid, "Stelle 8 muss ein Buchstabe sein"},
    FormCase{"letterInCheckDigits", "DEX9370400440532013000", Verdict::Invalid, "Stelle 3 muss eine Ziffer sein"},
    FormCase{"digitInCountry", "1E89370400440532013000", Verdict::Invalid, "Stelle 1 muss ein Buchstabe sein"},
    FormCase{"oneLetter", "D", Verdict::Invalid, "Ländercode unvollständig"},
    FormCase{"unknownCountry", "XX89370400440532013000", Verdict::Invalid, "Land „XX“ kennt keine IBAN"},
    FormCase{"countryWithoutIban", "US64SVBKUS6S3300958879", Verdict::Invalid, "Land „US“ kennt keine IBAN"},
    FormCase{"hyphen", "DE89-3704-0044-0532-0130-00", Verdict::Invalid, "Stelle 5: „-“ ist kein Buchstabe und keine Ziffer"},
    FormCase{"umlaut", "DE89370400440532013Ä00", Verdict::Invalid, "Stelle 20: „Ä“ ist kein Buchstabe und keine Ziffer"},
    // "ß" has no single capital; as a whole string it would grow to "SS".
    FormCase{"sharpS", "DE89ßß370400440532013000", Verdict::Invalid, "Stelle 5: „ß“ ist kein Buchstabe und keine Ziffer"},
    // 99, 00 and 01 leave the same remainder as 02, 97 and 98 but are never
    // check digits.
    FormCase{"checkDigits02", "DE02370400440000000024", Verdict::Valid, "IBAN gültig"},
    FormCase{"checkDigits99", "DE99370400440000000024", Verdict::Invalid, "Prüfziffer falsch"},
    FormCase{"checkDigits98", "DE98370400440000000042", Verdict::Valid, "IBAN gültig"},
    FormCase{"checkDigits01", "DE01370400440000000042", Verdict::Invalid, "Prüfziffer falsch"},
    FormCase{"swappedDigits", "DE89370400440532031000", Verdict::Invalid, "Prüfziffer falsch"}),
    [](const auto &info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- German banks

std::string entry(std::int32_t code, std::string_view name, std::string_view bic)
{
    // Builds one directory record: the code as a 32-bit number, then name and BIC, each preceded
    // by its length in one byte. "Commerzbank" thus follows a byte of value 11. A text longer than
    // 255 bytes would not fit this length byte.
    testbytes::Bytes b;
    b.i32(code).raw(std::string(1, char(name.size()))).raw(name);
    b.raw(std::string(1, char(bic.size()))).raw(bic);
    return b.str();
}

// The small bank directory shared by the tests below. The cases depend on its contents: 45050001
// must be in it so that the check gets as far as the unknown method, and 12345678 must stay out of
// it so that it is reported as unknown.
const bank::BankDirectory &directory()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid and parsing happens once. The lambda lets parse() fill a changeable object before it
    // becomes const.
    static const bank::BankDirectory dir = [] {
        bank::BankDirectory d;
        d.parse(entry(37040044, "Commerzbank", "COBADEFFXXX") + entry(20041155, "comdirect bank", "COBADEHD055")
                + entry(45050001, "Sparkasse HagenHerdecke", "WELADE3HXXX")
                + entry(60050101, "LBBW/BW-Bank Stuttgart", "SOLADEST600")
                + entry(10010010, "Postbank Ndl DB PFK", "PBNKDEFFXXX")
                + entry(10020890, "UniCredit Bank-HypoVereinbk", "HYVEDEMM488")
                + entry(50010517, "ING-DiBa", "INGDDEFFXXX"));
        return d;
    }();
    return dir;
}

// Same shape as FormCase, but the IBAN is judged together with the directory, so the reason may
// concern the bank code or the account as well as the form.
struct GermanCase {
    const char *name;
    const char *iban;
    Verdict verdict;
    const char *reason;
};

class GermanIban : public testing::TestWithParam<GermanCase> {};

TEST_P(GermanIban, ChecksBankCodeAndAccount)
{
    const GermanCase &c = GetParam();
    // Goes through checkIban, which adds the bank and account checks for German IBANs to what
    // checkIbanForm tests above.
    EXPECT_EQ(bank::checkIban(QString::fromUtf8(c.iban), directory()),
              (CheckResult{c.verdict, QString::fromUtf8(c.reason)}));
}

// In a German IBAN, places 5 to 12 are the bank code and 13 to 22 the account, filled with zeros
// on the left: DE58 20041155 0001234567 is account 1234567. Wrong accounts still need matching
// check digits to reach the account check. The formFirst case differs from the one before it only
// in 88 for 87, so the form's fault must win over the unknown bank.
INSTANTIATE_TEST_SUITE_P(Iban, GermanIban, testing::Values(
    // 37040044 532013000: "Ok"
    GermanCase{"accountMatches", "DE89 3704 0044 0532 0130 00", Verdict::Valid, "IBAN gültig"},
    // 20041155 1234567: "ERROR: account and bank do not match"
    GermanCase{"accountDoesNotMatch", "DE58200411550001234567", Verdict::Invalid, "Kontonummer passt nicht zur Bankleitzahl"},
    // 60050101 7496510995: "ERROR: account and bank do not match"
    GermanCase{"accountOneOff", "DE92600501017496510995", Verdict::Invalid, "Kontonummer passt nicht zur Bankleitzahl"},
    // 45050001 1234567890: "Validation algorithm unknown"
    GermanCase{"methodUnknown", "DE79450500011234567890", Verdict::None,
               "IBAN-Prüfziffer stimmt, Kontonummer nicht prüfbar (Prüfverfahren unbekannt)"},
    GermanCase{"bankCodeNotInDirectory", "DE87123456781234567890", Verdict::Invalid, "Bankleitzahl 12345678 unbekannt"},
    GermanCase{"formFirst", "DE88123456781234567890", Verdict::Invalid, "Prüfziffer falsch"},
    GermanCase{"otherCountryNoBankLookUp", "AT611904300234573201", Verdict::Valid, "IBAN gültig"}),
    [](const auto &info) { return std::string(info.param.name); });

// Without a directory the bank code is not judged; the library does not
// know 12345678 either ("Bank is unknown").
TEST(GermanIbanWithoutDirectory, LeavesTheBankToTheLibrary)
{
    // Never parsed, so it holds no banks. This must not be taken for a directory in which the bank
    // was looked up and not found.
    const bank::BankDirectory empty;
    // The same IBAN is Invalid with the filled directory above. Here the verdict is None, and the
    // reason says that the check digits are right but the account could not be checked.
    EXPECT_EQ(bank::checkIban(QStringLiteral("DE87123456781234567890"), empty),
              (CheckResult{Verdict::None, QStringLiteral("IBAN-Prüfziffer stimmt, Kontonummer nicht prüfbar (Bank nicht im Prüfverzeichnis)")}));
    // The account check itself does not need the directory: a bank known to the library still
    // leads to Valid.
    EXPECT_EQ(bank::checkIban(QStringLiteral("DE89370400440532013000"), empty).verdict, Verdict::Valid);
}

// Bank code and account as typed into two separate fields, without an IBAN and so without check
// digits that could catch a typo first.
struct AccountCase {
    const char *name;
    const char *bankCode;
    const char *account;
    Verdict verdict;
    const char *reason;
};

class Account : public testing::TestWithParam<AccountCase> {};

TEST_P(Account, AgainstItsBankCode)
{
    const AccountCase &c = GetParam();
    // Both arguments are strings, so the compiler would not notice them swapped: the bank code
    // comes first, the account second.
    EXPECT_EQ(bank::checkAccount(QString::fromUtf8(c.bankCode), QString::fromUtf8(c.account), directory()),
              (CheckResult{c.verdict, QString::fromUtf8(c.reason)}));
}

// The two texts differ only in "nicht", so the verdict beside them in each case guards against
// mixing them up.
constexpr const char *kMatches = "Kontonummer passt zur Bankleitzahl";
constexpr const char *kNoMatch = "Kontonummer passt nicht zur Bankleitzahl";

// The cases after the library's results cover input that is refused or left unjudged before an
// account can be matched. An empty account gives None without a reason even beside a good bank
// code, while an empty bank code gives None with one. Ten digits are still allowed, as 5400103011
// shows by reaching the match; eleven are not. The account 53201300O ends in the letter O, not in
// a zero.
INSTANTIATE_TEST_SUITE_P(Account, Account, testing::Values(
    // The result column of ktoblzcheck for each pair:
    AccountCase{"commerzbank", "37040044", "532013000", Verdict::Valid, kMatches},          // Ok
    AccountCase{"comdirect", "20041155", "1234567", Verdict::Invalid, kNoMatch},             // ERROR
    AccountCase{"lbbwMatches", "60050101", "7496510994", Verdict::Valid, kMatches},         // Ok
    AccountCase{"lbbwLastDigit", "60050101", "7496510995", Verdict::Invalid, kNoMatch},     // ERROR
    AccountCase{"postbankMatches", "10010010", "123456780", Verdict::Valid, kMatches},      // Ok
    AccountCase{"postbankLastDigit", "10010010", "123456789", Verdict::Invalid, kNoMatch},  // ERROR
    AccountCase{"hypoVereinsbank", "10020890", "1234567890", Verdict::Invalid, kNoMatch},   // ERROR
    AccountCase{"ingDiba", "50010517", "5400103011", Verdict::Invalid, kNoMatch},           // ERROR
    AccountCase{"methodUnknown", "45050001", "1234567890", Verdict::None,                   // Validation algorithm unknown
                "Kontonummer nicht prüfbar (Prüfverfahren unbekannt)"},
    AccountCase{"methodUnknownAgain", "45050001", "42", Verdict::None,
                "Kontonummer nicht prüfbar (Prüfverfahren unbekannt)"},
    AccountCase{"blanksAround", " 37040044 ", " 532013000 ", Verdict::Valid, kMatches},
    AccountCase{"bankCodeNotInDirectory", "12345678", "1234567890", Verdict::Invalid, "Bankleitzahl 12345678 unbekannt"},
    AccountCase{"noAccount", "37040044", "", Verdict::None, ""},
    AccountCase{"noBankCode", "", "532013000", Verdict::None, "Bankleitzahl fehlt"},
    AccountCase{"shortBankCode", "3704004", "532013000", Verdict::Invalid, "Bankleitzahl hat nicht 8 Ziffern"},
    AccountCase{"letterInBankCode", "3704004A", "532013000", Verdict::Invalid, "Bankleitzahl hat nicht 8 Ziffern"},
    AccountCase{"letterInAccount", "37040044", "53201300O", Verdict::Invalid, "Kontonummer nur aus Ziffern"},
    AccountCase{"elevenDigits", "37040044", "12345678901", Verdict::Invalid, "Kontonummer hat mehr als 10 Ziffern"}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
