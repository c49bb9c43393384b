// The amount fields of the three entry screens and the cash discount.
//
// An amount is kept as text everywhere (on the screen, in a record, in a
// print slot): the value written with exactly two decimals and the decimal
// separator in force, without thousands separators, e.g. "1234,50" under the
// German number format. These functions turn such texts into values and back,
// with the field's range 0 to 999999999. The decimal separator is always
// passed in; nothing here depends on the process locale.
//
// What counts as a number is told in decimalnumber.h: the separator in
// force and the other one are both read, thousands groups too ("1.234,56").
// An empty (blank) amount means 0. Any other text that is no number ("12a",
// "1,2,3") is an error: it is never taken as 0, so it is never printed or
// stored as 0,00. The fields never write thousands separators themselves.
//
// Rounding to two decimals: the value is first written with 18 significant
// digits (the precision of the extended type the amounts are computed in),
// and that decimal number is rounded half away from zero. So a value the
// user sees as a half cent rounds up: 0,125 gives 0,13 and 1,005 gives 1,01,
// although the nearest binary value of 1,005 lies a little below it.
#pragma once

#include <QChar>
#include <QString>
#include <QStringView>
#include <cstdint>
#include <optional>
#include <string_view>

namespace records {

// The range of every amount field.
inline constexpr long double kAmountMin = 0.0L;
inline constexpr long double kAmountMax = 999999999.0L;

// The value of `text`, or nothing if it is not a number (a blank text is
// not one either) or has more than two decimals (trailing zeros aside:
// "1,250" is 1,25): an amount is never
// rounded without a word ("0,005" is refused, not taken as 0,01). Values
// outside the field's range are returned as they are.
std::optional<long double> parseAmount(QStringView text, QChar decimalSeparator);

// The value of an amount field's `text`: 0 for a blank text, nothing for a
// text that is no number or has more than two decimals. Not limited to the
// range.
std::optional<long double> readAmount(QStringView text, QChar decimalSeparator);

// The value of the cash-discount percentage's `text`: 0 for a blank text,
// nothing for a text that is no number; any number of decimals.
std::optional<long double> readPercent(QStringView text, QChar decimalSeparator);

// The cents of a plain amount text, which every reader above takes for
// exactly those cents whichever separator is in force: one to nine digits
// (no leading 0 but in "0"), then nothing or a separator of either kind and
// one or two decimals ("1234", "0,5", "12.34"). Nothing for any other text
// (blanks, groups, signs, more decimals): those take the way above.
std::optional<std::int64_t> plainCents(QStringView text);
std::optional<std::int64_t> plainCents(std::string_view bytes);

// `value` in hundredths, rounded to two decimals as above. For values from
// 0 to 10^13; no limit to the field's range.
std::int64_t toCents(long double value);

// `value` limited to kAmountMin..kAmountMax; anything not above 0
// (negative numbers, NaN) gives 0.
long double clampAmount(long double value);

// The text a field shows for `value`: limited to the range, rounded to two
// decimals (see above), fixed notation with `decimalSeparator`, no thousands
// separators. 1000000000 gives "999999999,00", -5 gives "0,00".
QString formatAmount(long double value, QChar decimalSeparator);

// What a field shows after it is left: formatAmount(readAmount(text)), or
// nothing if `text` is no number (the field then keeps its text).
std::optional<QString> normalizeAmountText(QStringView text, QChar decimalSeparator);

// The amount after a cash discount of `percent` per cent, unrounded and
// unlimited: amount × (100 − percent) / 100, computed in long double in
// exactly this order.
long double cashDiscount(long double amount, long double percent);

// The cash discount as the "Skonto" button applies it: the amount as its
// field shows it (`amountText` normalised as on leaving the field, so
// limited and rounded to cents) and the percentage as its field holds it
// (blank counts as 0, limited to 0..999999999, not rounded), the discount
// computed by cashDiscount, and the result as the amount field then shows
// it. "100,00" and "3" give "97,00". Nothing if either text is no number.
std::optional<QString> discountedAmountText(QStringView amountText, QStringView percentText,
                                            QChar decimalSeparator);

} // namespace records
