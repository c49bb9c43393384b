/*
 * Normalizes a creditor identifier and checks it step by step, returning at the first fault.
 * compactCreditorId drops blanks and raises letters, and checkCreditorId works on that form alone,
 * so reported positions refer to it. The order of the checks matters, because later ones rely on
 * what earlier ones have established, above all mod97, which can handle nothing but digits and
 * capitals.
 */
#include "creditorid.h"

#include <array>

namespace sepa {
namespace {

// The countries whose banks take part in the SEPA direct debit schemes.
constexpr std::array<const char *, 45> kSepaCountries{
    "AD", "AL", "AT", "BE", "BG", "CH", "CY", "CZ", "DE", "DK", "EE", "ES", "FI", "FR", "GB",
    "GG", "GI", "GR", "HR", "HU", "IE", "IM", "IS", "IT", "JE", "LI", "LT", "LU", "LV", "MC",
    "MD", "ME", "MK", "MT", "NL", "NO", "PL", "PM", "PT", "RO", "SE", "SI", "SK", "SM", "VA"};

// The comparison is case-sensitive, so the code must already be in capitals.
bool isSepaCountry(const QString &code)
{
    for (const char *known : kSepaCountries)
        if (code == QLatin1String(known))
            return true;
    return false;
}

bool isAsciiDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }
bool isAsciiUpper(QChar c) { return c >= QLatin1Char('A') && c <= QLatin1Char('Z'); }

// MOD 97-10 of the digits of `text`, a letter counting as its two digits
// (A = 10 ... Z = 35).
int mod97(const QString &text)
{
    int rest = 0;
    for (const QChar c : text) {
        const int value = isAsciiDigit(c) ? c.unicode() - '0' : c.unicode() - 'A' + 10;
        // Keeping just the remainder lets an identifier of any length fit an int. A letter adds
        // two decimal digits, so the remainder shifts by 100 instead of 10.
        rest = value >= 10 ? (rest * 100 + value) % 97 : (rest * 10 + value) % 97;
    }
    return rest;
}

bank::CheckResult invalid(const QString &reason) { return {bank::Verdict::Invalid, reason}; }

} // namespace

// Changes the form only; whether the result is a valid identifier is for checkCreditorId to say.
QString compactCreditorId(const QString &text)
{
    QString s;
    for (const QChar c : text)
        if (!c.isSpace())
            s += c.toUpper();
    return s;
}

bank::CheckResult checkCreditorId(const QString &text)
{
    const QString id = compactCreditorId(text);
    if (id.isEmpty())
        return {bank::Verdict::None, {}};
    // From here on the text holds only A to Z and 0 to 9, which mod97 needs: it would take any
    // other character for a letter and compute a meaningless value.
    for (qsizetype i = 0; i < id.size(); ++i)
        if (!isAsciiDigit(id[i]) && !isAsciiUpper(id[i]))
            return invalid(QStringLiteral("Stelle %1: nur Buchstaben und Ziffern erlaubt").arg(i + 1));
    const QString country = id.left(2);
    if (country.size() < 2 || !isAsciiUpper(country[0]) || !isAsciiUpper(country[1]))
        return invalid(QStringLiteral("Beginnt nicht mit einem Ländercode"));
    if (!isSepaCountry(country))
        return invalid(QStringLiteral("Land „%1“ gehört nicht zum SEPA-Raum").arg(country));
    // The length has not been checked yet, so the loop also stops at the end of a short text;
    // "DE9" passes here and fails on its length.
    for (qsizetype i = 2; i < 4 && i < id.size(); ++i)
        if (!isAsciiDigit(id[i]))
            return invalid(QStringLiteral("Stelle %1 muss eine Ziffer sein").arg(i + 1));
    const bool german = country == QLatin1String("DE");
    if (german && id.size() != 18)
        return invalid(QStringLiteral("Länge für DE: 18 Zeichen"));
    // At least 8 characters leave one or more for the national identifier, which starts at index 7
    // after country, check digits and business code.
    if (!german && (id.size() < 8 || id.size() > 35))
        return invalid(QStringLiteral("Länge: 8 bis 35 Zeichen"));
    if (german)
        for (qsizetype i = 7; i < id.size(); ++i)
            if (!isAsciiDigit(id[i]))
                return invalid(QStringLiteral("Stelle %1 muss eine Ziffer sein").arg(i + 1));
    const QString checked = id.mid(7) + country + QStringLiteral("00");
    // For DE98ZZZ09999999999 the text is "09999999999DE00", with D as 13 and E as 14. Its
    // remainder is 0, so 98 is expected and matches. Remainders run from 0 to 96, so the check
    // digits 00, 01 and 99 cannot pass.
    const int expected = 98 - mod97(checked);
    if (id.mid(2, 2).toInt() != expected)
        return invalid(QStringLiteral("Prüfziffer falsch"));
    return {bank::Verdict::Valid, QStringLiteral("Gläubiger-Identifikationsnummer gültig")};
}

} // namespace sepa
