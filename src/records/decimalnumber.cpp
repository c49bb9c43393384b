/*
 * Reads a typed decimal number whose separators may mark decimals or group thousands, and words
 * the messages for texts that are no number. readDecimal strips blanks and one sign, counts the
 * separators, decides what the last one means and rebuilds the number as plain digits with a
 * period for std::from_chars, which ignores the locale. The helpers append digits to that string
 * and check the groups. The amount message runs the same reader again to find out which sentence
 * fits.
 */
#include "decimalnumber.h"

#include "amount.h"

#include <charconv>
#include <string>

namespace records {
namespace {

// Only the ten ASCII digits count, which is what makes the narrowing to char in appendDigits
// lossless.
bool isDigit(QChar c) { return c >= u'0' && c <= u'9'; }
bool isSeparator(QChar c) { return c == u'.' || c == u','; }

// Digits of `part` appended to `out`; false if `part` holds anything else.
bool appendDigits(QStringView part, std::string &out)
{
    for (const QChar c : part) {
        if (!isDigit(c))
            return false;
        out.push_back(char(c.unicode()));
    }
    return true;
}

// `part` as thousands groups: a first group of 1 to 3 digits not starting
// with 0, then groups of exactly 3, all split by `group`. The digits go to
// `out`.
bool appendGrouped(QStringView part, QChar group, std::string &out)
{
    // "1.234.567" passes as 1, 234 and 567. A separator at the end leaves an empty last group,
    // which fails the test for 3 digits. After a failure `out` may already hold earlier groups, so
    // the caller has to drop it.
    qsizetype start = 0;
    bool first = true;
    while (true) {
        const qsizetype end = part.indexOf(group, start);
        const QStringView digits = part.mid(start, end < 0 ? part.size() - start : end - start);
        if (first ? (digits.isEmpty() || digits.size() > 3 || digits.front() == u'0') : digits.size() != 3)
            return false;
        if (!appendDigits(digits, out))
            return false;
        if (end < 0)
            return true;
        first = false;
        start = end + 1;
    }
}

} // namespace

bool isBlankText(QStringView text)
{
    return text.trimmed().isEmpty();
}

std::optional<long double> readDecimal(QStringView text, QChar decimalSeparator, int *decimals)
{
    // Set before anything can fail, so the caller's count is defined on every return and is 0 for
    // whole numbers.
    if (decimals)
        *decimals = 0;
    text = text.trimmed();
    bool negative = false;
    // One sign is taken off; a second one, as in "+-5", is refused as a non-digit by the loop
    // below.
    if (!text.isEmpty() && (text.front() == u'+' || text.front() == u'-')) {
        negative = text.front() == u'-';
        text = text.mid(1);
    }

    // Which separators appear, how often, and where the last one is.
    qsizetype periods = 0, commas = 0, last = -1;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (isSeparator(c)) {
            (c == u'.' ? periods : commas) += 1;
            last = i;
        } else if (!isDigit(c)) {
            return std::nullopt;
        }
    }

    // The number in the form std::from_chars reads: digits, '.', digits.
    std::string plain;
    plain.reserve(std::size_t(text.size()) + 2);
    if (last < 0) {
        if (!appendDigits(text, plain))
            return std::nullopt;
    } else {
        const QChar lastKind = text[last];
        const qsizetype sameKind = lastKind == u'.' ? periods : commas;
        const qsizetype otherKind = lastKind == u'.' ? commas : periods;
        const QStringView before = text.first(last);
        const QStringView after = text.sliced(last + 1);
        bool decimalMark = true;
        // "1.234,56" has one comma after a period, so the comma marks the decimals. In
        // "1.234,567,890" the last kind appears twice beside another kind, which fits neither
        // reading and is refused below.
        if (otherKind > 0)
            decimalMark = sameKind == 1; // the last one marks the decimals, the others group
        else if (sameKind > 1)
            decimalMark = false; // several of one kind group thousands
        else if (lastKind != decimalSeparator && after.size() == 3 && !before.startsWith(u'0'))
            decimalMark = false; // "1.234" while the comma is in force; "0.125" is no grouping

        if (!decimalMark) {
            // Here "1.234.567" becomes 1234567, while "1,2,3" fails because its second group has
            // one digit.
            if (otherKind > 0 || !appendGrouped(text, lastKind, plain))
                return std::nullopt;
        } else {
            const bool grouped = otherKind > 0;
            if (grouped) {
                // The whole part must be grouped by the other kind of separator: "12.34,5" fails
                // on the group "34".
                if (!appendGrouped(before, lastKind == u'.' ? u',' : u'.', plain))
                    return std::nullopt;
            } else if (!appendDigits(before, plain)) {
                return std::nullopt;
            }
            // A number may begin with its separator: ",5" becomes "0.5".
            if (plain.empty())
                plain.push_back('0');
            plain.push_back('.');
            if (!appendDigits(after, plain))
                return std::nullopt;
            if (decimals) {
                qsizetype significant = after.size();
                while (significant > 0 && after[significant - 1] == u'0')
                    --significant; // "1,250" has two decimals
                *decimals = int(significant);
            }
            // Needed because a lone "," has become "0." by now and would otherwise be read as
            // zero.
            if (before.isEmpty() && after.isEmpty())
                return std::nullopt; // a separator without digits
        }
    }
    // An empty text or a sign on its own ends here, so blank input is no number; callers that want
    // 0 for it test isBlankText first.
    if (plain.empty())
        return std::nullopt;

    long double value = 0;
    const auto [end, ec] =
        std::from_chars(plain.data(), plain.data() + plain.size(), value, std::chars_format::fixed);
    if (ec == std::errc::result_out_of_range)
        return negative ? -kAmountMax * 10 : kAmountMax * 10; // beyond every field's range
    // The whole string must have been used up; a number read from only its beginning does not
    // count.
    if (ec != std::errc() || end != plain.data() + plain.size())
        return std::nullopt;
    return negative ? -value : value;
}

bool hasMoreThanTwoDecimals(QStringView text)
{
    // No separator in force is known here, so both are tried and one reading with more than two
    // decimals is enough. "1.234" therefore gives true, although it reads as 1234 while the comma
    // is in force.
    for (const QChar separator : {QChar(u','), QChar(u'.')}) {
        int decimals = 0;
        if (readDecimal(text, separator, &decimals) && decimals > 2)
            return true;
    }
    return false;
}

QString amountNotANumberMessage(QStringView text)
{
    // Meant for a text that a reader has already refused; the test only picks the sentence and
    // does not decide whether the text is valid.
    if (hasMoreThanTwoDecimals(text))
        return QStringLiteral("Der Betrag „%1“ hat mehr als zwei Nachkommastellen.").arg(text);
    return QStringLiteral("Der Betrag „%1“ ist keine Zahl.").arg(text);
}

QString notANumberMessage(QStringView fieldCaption, QStringView text)
{
    // Trimmed again after the colon is cut off, so "Betrag :" is quoted as "Betrag".
    QStringView caption = fieldCaption.trimmed();
    if (caption.endsWith(u':'))
        caption.chop(1);
    // Both texts go in through one arg call, so a "%2" typed by the user stays as it is and is not
    // replaced by the caption.
    return QStringLiteral("Der Wert „%1“ im Feld „%2“ ist keine Zahl.").arg(text, caption.trimmed());
}

} // namespace records
