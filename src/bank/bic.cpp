/*
 * Brings a typed BIC into one plain spelling, tests its form and compares its country with that of
 * the IBAN beside it. checkBicForIban drives the rest: compactBic cleans both texts, isBic must
 * accept the BIC before its country is cut out, and fits compares the two countries.
 */
#include "bic.h"

#include <QStringView>

namespace bank {
namespace {

// The countries whose banks' BICs also fit an IBAN of another country.
struct SharedCountry {
    const char *iban;
    const char *bic;
};
constexpr SharedCountry kShared[] = {
    {"FI", "AX"}, {"FR", "BL"}, {"FR", "GF"}, {"FR", "GP"}, {"FR", "MF"}, {"FR", "MQ"}, {"FR", "NC"},
    {"FR", "PF"}, {"FR", "PM"}, {"FR", "RE"}, {"FR", "WF"}, {"FR", "YT"}, {"GB", "GG"}, {"GB", "IM"},
    {"GB", "JE"},
};

bool fits(const QString &ibanCountry, const QString &bicCountry)
{
    if (ibanCountry == bicCountry)
        return true;
    // The pairs are read one way only: an IBAN country FR accepts a BIC country GF, but GF on the
    // IBAN side does not accept FR.
    for (const SharedCountry &s : kShared)
        if (ibanCountry == QLatin1String(s.iban) && bicCountry == QLatin1String(s.bic))
            return true;
    return false;
}

} // namespace

QString compactBic(const QString &typed)
{
    // Each typed character gives at most one, so the typed length is room enough; truncate then
    // cuts off the tail that skipped blanks left unset.
    QString s(typed.size(), Qt::Uninitialized);
    QChar *out = s.data();
    for (const QChar c : typed) {
        const char16_t u = c.unicode();
        if (u > u' ' && u < 0x7f) // ASCII without blanks and controls
            *out++ = QChar(u >= u'a' && u <= u'z' ? char16_t(u - 32) : u);
        else if (!c.isSpace())
            *out++ = c.toUpper();
    }
    s.truncate(out - s.constData());
    return s;
}

bool isBic(const QString &compact)
{
    // ^[A-Z0-9]{4}[A-Z]{2}[A-Z0-9]{2}([A-Z0-9]{3})?$ letter by letter; like
    // that pattern's "$" it lets one line break end the text.
    QStringView s(compact);
    if (s.endsWith(u'\n'))
        s.chop(1);
    if (s.size() != 8 && s.size() != 11)
        return false;
    for (qsizetype i = 0; i < s.size(); ++i) {
        const char16_t c = s[i].unicode();
        const bool letter = c >= u'A' && c <= u'Z';
        if (!letter && (i == 4 || i == 5 || c < u'0' || c > u'9'))
            return false;
    }
    return true;
}

CheckResult checkBicForIban(const QString &bicText, const QString &ibanText)
{
    const QString bic = compactBic(bicText);
    if (bic.isEmpty())
        return {};
    // The length that picks the message is that of the compact text: "abcd de 1" counts as 7
    // characters.
    if (!isBic(bic))
        return {Verdict::Invalid, bic.size() != 8 && bic.size() != 11 ? QStringLiteral("8 oder 11 Zeichen")
                                                                      : QStringLiteral("Keine gültige BIC")};
    const QString country = compactBic(ibanText).left(2);
    if (!ibanCountry(country))
        return {};
    const QString bicCountry = bic.mid(4, 2);
    if (fits(country, bicCountry))
        return {};
    return {Verdict::Invalid, QStringLiteral("%1 ≠ %2").arg(bicCountry, country)};
}

} // namespace bank
