/*
 * Judges IBANs and German account numbers and words the verdict as a short German reason.
 * checkIbanForm runs from cheap character tests to the MOD 97-10 remainder and returns at the
 * first fault, so each later step may rely on what the earlier ones established. checkIban builds
 * on a valid form and adds the bank directory and the bank's account method for German IBANs;
 * checkAccount reaches the same two look-ups from separately typed fields. The country table is
 * constant, and the only other lasting data is the list of expanded structures, built on first
 * use.
 */
#include "ibancheck.h"

#include "accountcheck.h"
#include "bankdirectory.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace bank {
namespace {

// The IBAN registry's table: country, IBAN length, BBAN structure.
constexpr IbanCountry kCountries[] = {
    {"AD", 24, "4n4n12c"},
    {"AE", 23, "3n16n"},
    {"AL", 28, "8n16c"},
    {"AT", 20, "5n11n"},
    {"AZ", 28, "4a20c"},
    {"BA", 20, "3n3n8n2n"},
    {"BE", 16, "3n7n2n"},
    {"BG", 22, "4a4n2n8c"},
    {"BH", 22, "4a14c"},
    {"BI", 27, "5n5n11n2n"},
    {"BR", 29, "8n5n10n1a1c"},
    {"BY", 28, "4c4n16c"},
    {"CH", 21, "5n12c"},
    {"CR", 22, "4n14n"},
    {"CY", 28, "3n5n16c"},
    {"CZ", 24, "4n6n10n"},
    {"DE", 22, "8n10n"},
    {"DJ", 27, "5n5n11n2n"},
    {"DK", 18, "4n9n1n"},
    {"DO", 28, "4c20n"},
    {"EE", 20, "2n2n11n1n"},
    {"EG", 29, "4n4n17n"},
    {"ES", 24, "4n4n1n1n10n"},
    {"FI", 18, "3n11n"},
    {"FK", 18, "2a12n"},
    {"FO", 18, "4n9n1n"},
    {"FR", 27, "5n5n11c2n"},
    {"GB", 22, "4a6n8n"},
    {"GE", 22, "2a16n"},
    {"GI", 23, "4a15c"},
    {"GL", 18, "4n9n1n"},
    {"GR", 27, "3n4n16c"},
    {"GT", 28, "4c20c"},
    {"HN", 28, "4a20n"},
    {"HR", 21, "7n10n"},
    {"HU", 28, "3n4n1n15n1n"},
    {"IE", 22, "4a6n8n"},
    {"IL", 23, "3n3n13n"},
    {"IQ", 23, "4a3n12n"},
    {"IS", 26, "4n2n6n10n"},
    {"IT", 27, "1a5n5n12c"},
    {"JO", 30, "4a4n18c"},
    {"KW", 30, "4a22c"},
    {"KZ", 20, "3n13c"},
    {"LB", 28, "4n20c"},
    {"LC", 32, "4a24c"},
    {"LI", 21, "5n12c"},
    {"LT", 20, "5n11n"},
    {"LU", 20, "3n13c"},
    {"LV", 21, "4a13c"},
    {"LY", 25, "3n3n15n"},
    {"MC", 27, "5n5n11c2n"},
    {"MD", 24, "2c18c"},
    {"ME", 22, "3n13n2n"},
    {"MK", 19, "3n10c2n"},
    {"MN", 20, "4n12n"},
    {"MR", 27, "5n5n11n2n"},
    {"MT", 31, "4a5n18c"},
    {"MU", 30, "4a2n2n12n3n3a"},
    {"NI", 28, "4a20n"},
    {"NL", 18, "4a10n"},
    {"NO", 15, "4n6n1n"},
    {"OM", 23, "3n16c"},
    {"PK", 24, "4a16c"},
    {"PL", 28, "8n16n"},
    {"PS", 29, "4a21c"},
    {"PT", 25, "4n4n11n2n"},
    {"QA", 29, "4a21c"},
    {"RO", 24, "4a16c"},
    {"RS", 22, "3n13n2n"},
    {"RU", 33, "9n5n15c"},
    {"SA", 24, "2n18c"},
    {"SC", 31, "4a2n2n16n3a"},
    {"SD", 18, "2n12n"},
    {"SE", 24, "3n16n1n"},
    {"SI", 19, "5n8n2n"},
    {"SK", 24, "4n6n10n"},
    {"SM", 27, "1a5n5n12c"},
    {"SO", 23, "4n3n12n"},
    {"ST", 25, "4n4n11n2n"},
    {"SV", 28, "4a20n"},
    {"TL", 23, "3n14n2n"},
    {"TN", 24, "2n3n13n2n"},
    {"TR", 26, "5n1n16c"},
    {"UA", 29, "6n19c"},
    {"VA", 22, "3n15n"},
    {"VG", 24, "4a16n"},
    {"XK", 20, "4n10n2n"},
    {"YE", 30, "4a4n18c"},
};

constexpr qsizetype kGermanLength = 22;

bool isDigit(QChar c) { return c >= u'0' && c <= u'9'; }
bool isCapital(QChar c) { return c >= u'A' && c <= u'Z'; }

CheckResult valid(QString reason) { return {Verdict::Valid, std::move(reason)}; }
CheckResult invalid(QString reason) { return {Verdict::Invalid, std::move(reason)}; }
CheckResult none(QString reason) { return {Verdict::None, std::move(reason)}; }

// The index counts from 0 and the message from 1: index 6 is reported as "Stelle 7".
QString mustBeDigit(qsizetype index) { return QStringLiteral("Stelle %1 muss eine Ziffer sein").arg(index + 1); }
QString mustBeLetter(qsizetype index) { return QStringLiteral("Stelle %1 muss ein Buchstabe sein").arg(index + 1); }

// ISO 7064 MOD 97-10 over the IBAN with its first four characters moved to
// the end and each letter replaced by its number (A = 10 ... Z = 35).
int remainder97(QStringView iban)
{
    // The remainder taken only once the number nears 2^63.
    std::int64_t r = 0;
    // A letter stands for two digits, so it shifts the number by 100: "DE" appends 1314. Before
    // each step r is below 10^16, so even a letter leaves it at about 10^18, well under the limit
    // of 9.2 * 10^18. The text must already hold only digits and capitals, because anything that
    // is not a digit is taken as a letter.
    const auto add = [&r](QStringView part) {
        for (const QChar c : part) {
            if (isDigit(c))
                r = r * 10 + (c.unicode() - u'0');
            else
                r = r * 100 + (c.unicode() - u'A' + 10);
            if (r >= 10'000'000'000'000'000)
                r %= 97;
        }
    };
    // The first four characters go last, as the standard asks; the text must have at least these
    // four.
    add(iban.mid(4));
    add(iban.left(4));
    return int(r % 97);
}

// The structure's kind ('n', 'a' or 'c') of each BBAN position.
std::string kindsOfBban(const char *bban)
{
    // Writes the structure out one character per position, so that a position can be looked up by
    // index: "2a3n" becomes "aannn". Counts may have several digits, as in "12c".
    std::string kinds;
    int count = 0;
    for (const char *p = bban; *p; ++p) {
        if (*p >= '0' && *p <= '9') {
            count = count * 10 + (*p - '0');
        } else {
            kinds.append(std::size_t(count), *p);
            count = 0;
        }
    }
    return kinds;
}

// kindsOfBban of a country of the table, made once.
const std::string &bbanKinds(const IbanCountry &country)
{
    // Filled in table order, so that a row and its expanded structure share one index. The strings
    // live until the program ends, which lets callers keep the reference.
    static const std::vector<std::string> kinds = [] {
        std::vector<std::string> all;
        for (const IbanCountry &c : kCountries)
            all.push_back(kindsOfBban(c.bban));
        return all;
    }();
    // The index comes from the row's address, so `country` must be the table's own element, as
    // ibanCountry returns it. A copy of a row would give a meaningless index.
    return kinds[std::size_t(&country - std::begin(kCountries))];
}

QString accountReason(AccountMethodResult result)
{
    // Both callers choose the verdict themselves and take only the wording from here. checkIban
    // puts its own words in front, so the texts must also read well after a comma.
    switch (result) {
    case AccountMethodResult::Matches:
        return QStringLiteral("Kontonummer passt zur Bankleitzahl");
    case AccountMethodResult::DoesNotMatch:
        return QStringLiteral("Kontonummer passt nicht zur Bankleitzahl");
    case AccountMethodResult::NoMethod:
        return QStringLiteral("Kontonummer nicht prüfbar (Prüfverfahren unbekannt)");
    case AccountMethodResult::BankUnknown:
        return QStringLiteral("Kontonummer nicht prüfbar (Bank nicht im Prüfverzeichnis)");
    case AccountMethodResult::NoData:
        return QStringLiteral("Kontonummer nicht prüfbar (keine Prüfdaten)");
    }
    return {};
}

bool bankCodeKnown(const std::string &bankCode, const BankDirectory &banks)
{
    // Without a directory no code can be refuted, so every code counts as known and the check goes
    // on to the account method.
    return banks.empty() || !banks.entriesFor(bankCode).empty();
}

bool bankCodeKnown(const QString &bankCode, const BankDirectory &banks)
{
    return bankCodeKnown(bankCode.toStdString(), banks);
}

// Letters and digits as the bytes of their UTF-8.
std::string asciiOf(QStringView text)
{
    std::string bytes;
    bytes.reserve(std::size_t(text.size()));
    // Each character is cut to one byte, which is right for ASCII only; checkIban calls this after
    // the form check has admitted nothing else.
    for (const QChar c : text)
        bytes += char(c.unicode());
    return bytes;
}

} // namespace

std::span<const IbanCountry> ibanCountries()
{
    return kCountries;
}

const IbanCountry *ibanCountry(QStringView code)
{
    if (code.size() != 2)
        return nullptr;
    const char16_t first = code[0].unicode(), second = code[1].unicode();
    const auto *it = std::find_if(std::begin(kCountries), std::end(kCountries), [&](const IbanCountry &c) {
        return char16_t(c.code[0]) == first && char16_t(c.code[1]) == second;
    });
    // Points into the table itself, never to a copy; bbanKinds depends on that.
    return it == std::end(kCountries) ? nullptr : it;
}

CheckResult checkIbanForm(const QString &text)
{
    QString typed = text;
    if (typed.contains(u' '))
        typed.remove(u' ');
    // Letter by letter, so that the IBAN keeps the typed length ("ß" would
    // become "SS" as a whole string) and a place names the typed character.
    QString iban = typed;
    // The plain range test answers for ASCII characters without a Unicode look-up. If no character
    // would change, the copy below is left as it is.
    const auto changes = [](QChar c) {
        return c.unicode() < 0x80 ? c >= u'a' && c <= u'z' : c.toUpper() != c;
    };
    if (std::any_of(typed.cbegin(), typed.cend(), changes))
        for (QChar &c : iban)
            c = c.toUpper();
    // The default result: verdict None with an empty reason.
    if (iban.isEmpty())
        return {};
    for (qsizetype i = 0; i < iban.size(); ++i)
        if (!isDigit(iban[i]) && !isCapital(iban[i]))
            return invalid(QStringLiteral("Stelle %1: „%2“ ist kein Buchstabe und keine Ziffer")
                               .arg(i + 1)
                               .arg(typed[i]));
    // The tests from here on also accept an unfinished text, so a wrong character is named by its
    // place before the missing length is reported.
    for (qsizetype i = 0; i < 2; ++i)
        if (i < iban.size() && !isCapital(iban[i]))
            return invalid(mustBeLetter(i));
    // Only a single capital letter gets this far.
    if (iban.size() < 2)
        return invalid(QStringLiteral("Ländercode unvollständig"));
    const IbanCountry *country = ibanCountry(iban.left(2));
    if (!country)
        return invalid(QStringLiteral("Land „%1“ kennt keine IBAN").arg(iban.left(2)));
    for (qsizetype i = 2; i < 4 && i < iban.size(); ++i)
        if (!isDigit(iban[i]))
            return invalid(mustBeDigit(i));
    const std::string &kinds = bbanKinds(*country);
    // Stops at the end of the text or of the structure, whichever comes first; a text too short or
    // too long is left to the length test. Kind 'c' needs no test, since the first loop let only
    // digits and capitals through.
    for (qsizetype i = 4; i < iban.size() && std::size_t(i - 4) < kinds.size(); ++i) {
        const char kind = kinds[std::size_t(i - 4)];
        if (kind == 'n' && !isDigit(iban[i]))
            return invalid(mustBeDigit(i));
        if (kind == 'a' && !isCapital(iban[i]))
            return invalid(mustBeLetter(i));
    }
    if (iban.size() != country->length)
        return invalid(QStringLiteral("Länge für %1: %2 Zeichen").arg(iban.left(2)).arg(country->length));
    const QStringView check = QStringView(iban).mid(2, 2);
    // Computed check digits run from 02 to 98. 00, 01 and 99 leave the same remainders as 97, 98
    // and 02, so the remainder alone would let them pass. For DE36 followed by 18 zeros the number
    // is 131436, which leaves 1 and is valid.
    if (check == u"00" || check == u"01" || check == u"99" || remainder97(iban) != 1)
        return invalid(QStringLiteral("Prüfziffer falsch"));
    return valid(QStringLiteral("IBAN gültig"));
}

CheckResult checkIban(const QString &text, const BankDirectory &banks)
{
    CheckResult form = checkIbanForm(text);
    if (form.verdict != Verdict::Valid)
        return form;
    // checkIbanForm does not hand back its cleaned text, so it is made again here. After a valid
    // form the whole text can be put in capitals at once without changing its length.
    QString iban = text;
    iban.remove(u' ');
    iban = iban.toUpper();
    // For other countries the form is all that can be judged.
    if (!iban.startsWith(u"DE") || iban.size() != kGermanLength)
        return form;
    // A valid IBAN holds only capitals and digits.
    const std::string bankCode = asciiOf(QStringView(iban).mid(4, 8));
    if (!bankCodeKnown(bankCode, banks))
        return invalid(QStringLiteral("Bankleitzahl %1 unbekannt").arg(QStringView(iban).mid(4, 8)));
    // The last ten characters are the account number with its leading zeros.
    const AccountMethodResult account = checkAccountMethod(bankCode, asciiOf(QStringView(iban).mid(12)));
    switch (account) {
    case AccountMethodResult::Matches:
        return form;
    case AccountMethodResult::DoesNotMatch:
        return invalid(accountReason(account));
    // No method, unknown bank or no data: the check digits hold, but nothing confirms the account,
    // so the verdict drops from Valid to None.
    default:
        return none(QStringLiteral("IBAN-Prüfziffer stimmt, ") + accountReason(account));
    }
}

CheckResult checkAccount(const QString &bankCodeText, const QString &accountText, const BankDirectory &banks)
{
    const QString account = accountText.trimmed();
    const QString bankCode = bankCodeText.trimmed();
    // Comes before any look at the bank code, so a wrong bank code without an account number gives
    // no fault.
    if (account.isEmpty())
        return {};
    // Trimming reaches only the two ends; a blank between the digits fails here.
    if (!std::all_of(account.begin(), account.end(), isDigit))
        return invalid(QStringLiteral("Kontonummer nur aus Ziffern"));
    if (account.size() > 10)
        return invalid(QStringLiteral("Kontonummer hat mehr als 10 Ziffern"));
    // A missing bank code leaves the account undecided, while one of the wrong shape is a fault.
    // The account's own faults have been reported before this.
    if (bankCode.isEmpty())
        return none(QStringLiteral("Bankleitzahl fehlt"));
    if (bankCode.size() != 8 || !std::all_of(bankCode.begin(), bankCode.end(), isDigit))
        return invalid(QStringLiteral("Bankleitzahl hat nicht 8 Ziffern"));
    if (!bankCodeKnown(bankCode, banks))
        return invalid(QStringLiteral("Bankleitzahl %1 unbekannt").arg(bankCode));
    // The account number goes in as typed, with 1 to 10 digits and no zeros added.
    const AccountMethodResult result = checkAccountMethod(bankCode.toStdString(), account.toStdString());
    const QString reason = accountReason(result);
    switch (result) {
    case AccountMethodResult::Matches:
        return valid(reason);
    case AccountMethodResult::DoesNotMatch:
        return invalid(reason);
    default:
        return none(reason);
    }
}

} // namespace bank
