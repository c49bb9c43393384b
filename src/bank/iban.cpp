/*
 * Computes the check digits of German IBANs, and takes IBAN texts apart or joins them by fixed
 * character positions. The functions share no state and need no order of calls. MakeIBAN refuses
 * parts it cannot use with an empty text, while splitIban and joinIban judge nothing and work with
 * whatever is there.
 */
#include "iban.h"

namespace bank {
namespace {

constexpr qsizetype kBankCodeLength = 8;
constexpr qsizetype kAccountLength = 10;

bool allDigits(const QString &s)
{
    // An empty text passes, which is how MakeIBAN comes to treat a missing part as all zeros.
    for (const QChar c : s)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

QString withoutBlanks(const QString &s)
{
    QString out = s;
    out.remove(u' ');
    return out;
}

bool isBlankOrControl(QChar c)
{
    const char16_t u = c.unicode();
    return u <= 0x20 || (u >= 0x7F && u <= 0x9F);
}

} // namespace

QString MakeIBAN(const QString &bankCode, const QString &account)
{
    if (bankCode.size() > kBankCodeLength || account.size() > kAccountLength)
        return {};
    if (!allDigits(bankCode) || !allDigits(account))
        return {};
    // The length check above keeps the number of zeros from going negative.
    const QString code = QString(kBankCodeLength - bankCode.size(), u'0') + bankCode;
    const QString konto = QString(kAccountLength - account.size(), u'0') + account;

    // Country code "DE" moved behind the account (D = 13, E = 14) with the
    // check digits 00; the remainder taken digit by digit stays below 970.
    const QString digits = code + konto + QStringLiteral("131400");
    int r = 0;
    for (const QChar c : digits)
        r = (r * 10 + (c.unicode() - u'0')) % 97;
    // r is 0 to 96, so the result is 2 to 98 and fits two digits. Two empty texts leave 131400, r
    // = 62 and check digits 36.
    const int check = 98 - r;

    QString iban = QStringLiteral("DE");
    iban += QChar(u'0' + check / 10);
    iban += QChar(u'0' + check % 10);
    return iban + code + konto;
}

QString bankCodeOfGermanIban(const QString &iban)
{
    const QString s = withoutBlanks(iban);
    // Twelve characters just reach the end of the bank code, so it is found before the account
    // number is typed.
    if (s.size() < 12)
        return {};
    if ((s[0] != u'D' && s[0] != u'd') || (s[1] != u'E' && s[1] != u'e'))
        return {};
    return s.mid(4, kBankCodeLength);
}

IbanParts splitIban(const QString &iban)
{
    const QString s = withoutBlanks(iban);
    return {s.mid(0, 2), s.mid(2, 2), s.mid(4, kBankCodeLength), s.mid(12, kAccountLength)};
}

QString ibanAccountPart(const QString &country, const QString &account)
{
    if (country.compare(QLatin1String("DE"), Qt::CaseInsensitive) != 0 || account.isEmpty() || account.size() >= 10)
        return account;
    for (const QChar c : account)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return account;
    return account.rightJustified(10, QLatin1Char('0'));
}

QString joinIban(const IbanParts &parts)
{
    return parts.country + parts.check + parts.bankCode + ibanAccountPart(parts.country, parts.account);
}

QString trimBlanksAndControls(const QString &s)
{
    qsizetype begin = 0;
    qsizetype end = s.size();
    while (begin < end && isBlankOrControl(s[begin]))
        ++begin;
    // For a text of blanks only, begin has already reached end and the result is empty.
    while (end > begin && isBlankOrControl(s[end - 1]))
        --end;
    return s.mid(begin, end - begin);
}

} // namespace bank
