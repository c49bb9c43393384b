/*
 * Reads amount texts into long double values, rounds them to whole cents and writes them back with
 * two decimals. Reading goes through readDecimal; writing goes through clampAmount and then
 * toCents, so the range is applied before the rounding. Normalising joins the two ways, and the
 * discount starts from the normalised amount. plainCents is a separate shortcut that works in
 * integers and gives nothing for texts outside its narrow form.
 */
#include "amount.h"

#include "decimalnumber.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace records {

std::optional<long double> parseAmount(QStringView text, QChar decimalSeparator)
{
    int decimals = 0;
    const auto value = readDecimal(text, decimalSeparator, &decimals);
    if (decimals > 2)
        return std::nullopt;
    return value;
}

std::optional<long double> readAmount(QStringView text, QChar decimalSeparator)
{
    if (isBlankText(text))
        return 0.0L;
    return parseAmount(text, decimalSeparator);
}

std::optional<long double> readPercent(QStringView text, QChar decimalSeparator)
{
    if (isBlankText(text))
        return 0.0L;
    return readDecimal(text, decimalSeparator);
}

long double clampAmount(long double value)
{
    // Written as a negation because every ordered comparison with NaN is false, so NaN ends up
    // here as well.
    if (!(value > kAmountMin))
        return kAmountMin;
    return value < kAmountMax ? value : kAmountMax;
}

namespace {

char16_t unitOf(QChar c) { return c.unicode(); }
char16_t unitOf(char c) { return static_cast<unsigned char>(c); }

// Serves UTF-16 text and raw bytes alike, since unitOf brings both to one character type.
template <class Text>
std::optional<std::int64_t> plainCentsOf(const Text &text)
{
    const qsizetype size = qsizetype(text.size());
    const auto at = [&](qsizetype i) { return unitOf(text[i]); };
    const auto digit = [&](qsizetype i) { return at(i) >= u'0' && at(i) <= u'9'; };
    qsizetype whole = 0;
    std::int64_t cents = 0;
    // Reads up to ten digits, one more than allowed, so that a tenth is noticed below while the
    // sum stays small.
    while (whole < size && whole < 10 && digit(whole))
        cents = cents * 10 + (at(whole++) - u'0');
    if (whole == 0 || whole > 9 || (whole > 1 && at(0) == u'0'))
        return std::nullopt;
    cents *= 100;
    if (whole == size)
        return cents;
    // At least one character follows the digits here and is taken as the separator; "1234," leaves
    // 0 decimals and is refused.
    const qsizetype decimals = size - whole - 1;
    if ((at(whole) != u',' && at(whole) != u'.') || decimals < 1 || decimals > 2)
        return std::nullopt;
    for (qsizetype i = 0; i < decimals; ++i) {
        if (!digit(whole + 1 + i))
            return std::nullopt;
        // The first decimal counts tens of cents: "0,5" gives 50, and "12.34" gives 1200 + 30 + 4
        // = 1234.
        cents += (at(whole + 1 + i) - u'0') * (i == 0 ? 10 : 1);
    }
    return cents;
}

} // namespace

std::optional<std::int64_t> plainCents(QStringView text) { return plainCentsOf(text); }
std::optional<std::int64_t> plainCents(std::string_view bytes) { return plainCentsOf(bytes); }

std::int64_t toCents(long double value)
{
    // A value within a hundredth of a cent of whole cents is those cents:
    // the 18 digits below differ from it by far less than the half cent
    // that would change the rounding. 100 × value in long double is off by
    // at most 2^-14 for values up to 10^13.
    if (value >= 0 && value <= 1e13L) {
        // Half cents are not settled here: 1.005 gives about 100.5, half a cent away from a whole
        // number, and goes on to the decimal digits.
        const long double hundredths = value * 100.0L;
        const long double whole = std::round(hundredths);
        if (std::fabs(hundredths - whole) < 0.01L)
            return std::int64_t(whole);
    }
    // 18 significant digits: d.ddddddddddddddddde±x
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.17Le", value);
    std::string digits;
    int exponent = 0;
    // Only digits are collected, so the decimal point is skipped whichever character the C locale
    // uses for it.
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
    // For 1.005 the digits begin with 1005 and the exponent is 0, so keep is 3: the sum is 100,
    // and the 5 after it makes 101.
    std::int64_t cents = 0;
    for (int k = 0; k < keep && k < int(digits.size()); ++k)
        cents = cents * 10 + (digits[std::size_t(k)] - '0');
    // With keep at 0 the first digit alone decides, so 0.005 gives 1; a negative keep means less
    // than a tenth of a cent, which stays 0.
    if (keep >= 0 && keep < int(digits.size()) && digits[std::size_t(keep)] >= '5')
        ++cents;
    return cents;
}

QString formatAmount(long double value, QChar decimalSeparator)
{
    const std::int64_t cents = toCents(clampAmount(value));
    QString s = QString::number(cents / 100);
    s += decimalSeparator;
    const int fraction = int(cents % 100);
    // The two digits are added one by one to keep a leading zero: 1205 cents end in "05".
    s += QChar(u'0' + fraction / 10);
    s += QChar(u'0' + fraction % 10);
    return s;
}

std::optional<QString> normalizeAmountText(QStringView text, QChar decimalSeparator)
{
    const auto value = readAmount(text, decimalSeparator);
    if (!value)
        return std::nullopt;
    return formatAmount(*value, decimalSeparator);
}

long double cashDiscount(long double amount, long double percent)
{
    const long double remaining = 100.0L - percent;
    const long double product = amount * remaining;
    return product / 100.0L;
}

std::optional<QString> discountedAmountText(QStringView amountText, QStringView percentText,
                                            QChar decimalSeparator)
{
    // The amount as the field shows it, rounded to cents.
    const auto shown = normalizeAmountText(amountText, decimalSeparator);
    const auto percent = readPercent(percentText, decimalSeparator);
    if (!shown || !percent)
        return std::nullopt;
    const long double amount = readAmount(*shown, decimalSeparator).value_or(0.0L);
    // A percentage over 100 makes the result negative, which formatAmount shows as zero: "100,00"
    // less 150 per cent is -50 and gives "0,00".
    return formatAmount(cashDiscount(amount, clampAmount(*percent)), decimalSeparator);
}

} // namespace records
