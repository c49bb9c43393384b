#include "amount.h"

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace records {

std::optional<long double> parseAmount(QStringView text, QChar decimalSeparator)
{
    text = text.trimmed();
    bool negative = false;
    if (!text.isEmpty() && (text.front() == u'+' || text.front() == u'-')) {
        negative = text.front() == u'-';
        text = text.mid(1);
    }

    // The number in the form std::from_chars reads: digits, '.', digits.
    std::string plain;
    plain.reserve(std::size_t(text.size()) + 1);
    bool separatorSeen = false;
    bool digitSeen = false;
    for (const QChar c : text) {
        if (c >= u'0' && c <= u'9') {
            plain.push_back(char(c.unicode()));
            digitSeen = true;
        } else if (c == decimalSeparator && !separatorSeen) {
            plain.push_back('.');
            separatorSeen = true;
        } else {
            return std::nullopt;
        }
    }
    if (!digitSeen)
        return std::nullopt;
    if (plain.front() == '.')
        plain.insert(plain.begin(), '0');

    long double value = 0;
    const auto [end, ec] =
        std::from_chars(plain.data(), plain.data() + plain.size(), value, std::chars_format::fixed);
    if (ec == std::errc::result_out_of_range)
        return negative ? -kAmountMax * 10 : kAmountMax * 10; // beyond the range either way
    if (ec != std::errc() || end != plain.data() + plain.size())
        return std::nullopt;
    return negative ? -value : value;
}

long double amountValue(QStringView text, QChar decimalSeparator)
{
    return parseAmount(text, decimalSeparator).value_or(0.0L);
}

long double clampAmount(long double value)
{
    if (!(value > kAmountMin))
        return kAmountMin;
    return value < kAmountMax ? value : kAmountMax;
}

QString formatAmount(long double value, QChar decimalSeparator)
{
    // 18 significant digits: d.ddddddddddddddddde±x
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.17Le", clampAmount(value));
    std::string digits;
    int exponent = 0;
    for (const char *p = buf; *p; ++p) {
        if (*p >= '0' && *p <= '9') {
            digits.push_back(*p);
        } else if (*p == 'e') {
            exponent = std::atoi(p + 1);
            break;
        }
    }

    // The value in hundredths: the first `keep` digits, rounded half up on
    // the digit after them.
    const int keep = exponent + 3;
    std::int64_t cents = 0;
    for (int k = 0; k < keep && k < int(digits.size()); ++k)
        cents = cents * 10 + (digits[std::size_t(k)] - '0');
    if (keep >= 0 && keep < int(digits.size()) && digits[std::size_t(keep)] >= '5')
        ++cents;

    QString s = QString::number(cents / 100);
    s += decimalSeparator;
    const int fraction = int(cents % 100);
    s += QChar(u'0' + fraction / 10);
    s += QChar(u'0' + fraction % 10);
    return s;
}

QString normalizeAmountText(QStringView text, QChar decimalSeparator)
{
    return formatAmount(amountValue(text, decimalSeparator), decimalSeparator);
}

long double cashDiscount(long double amount, long double percent)
{
    const long double remaining = 100.0L - percent;
    const long double product = amount * remaining;
    return product / 100.0L;
}

QString discountedAmountText(QStringView amountText, QStringView percentText,
                             QChar decimalSeparator)
{
    // The amount as the field shows it, rounded to cents.
    const long double amount =
        amountValue(normalizeAmountText(amountText, decimalSeparator), decimalSeparator);
    const long double percent = clampAmount(amountValue(percentText, decimalSeparator));
    return formatAmount(cashDiscount(amount, percent), decimalSeparator);
}

} // namespace records
