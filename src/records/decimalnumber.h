// Reading the decimal numbers that users type and that stored texts hold:
// amounts, the cash-discount percentage and every millimetre setting. This
// is the program's one reader of such texts; the window, the print jobs and
// talonix-cli all come here, so a text means the same number everywhere.
//
// A text may use the decimal separator in force and the other one of the
// two ('.' and ','), since stored texts were written under either format and
// users type either:
// - where both kinds appear, the last separator is the decimal mark and all
//   the others (of the other kind) group thousands;
// - one kind appearing several times groups thousands;
// - one kind appearing once is the decimal mark, except when it is not the
//   separator in force and exactly three digits follow it: then it groups
//   ("1.234" is 1234 while the comma is in force, 1.234 while the period is).
// Grouped digits come in groups of exactly three after a first group of one
// to three digits that does not start with 0 (so "0.125" is always 0,125). Blanks around the text and one sign in front (+ or -) are
// fine; anything else ("12a", "1,2,3", "--5", "1e3", "12 EUR") is no number.
// Nothing here depends on the process locale.
#pragma once

#include <QChar>
#include <QString>
#include <QStringView>
#include <optional>

namespace records {

// The value of `text` under the rules above, or nothing if it is no number.
// A blank text is no number here; the callers decide what an empty field
// means. A value too large for long double comes back as ±10 × kAmountMax,
// beyond the range of every field, which limits it anyway.
// If `decimals` is given, it gets the number of digits after the decimal
// mark without trailing zeros (0 without one; "1,250" has 2).
std::optional<long double> readDecimal(QStringView text, QChar decimalSeparator, int *decimals = nullptr);

// True when `text` holds nothing but blanks.
bool isBlankText(QStringView text);

// The caption of the error box that shows one of the messages below.
inline constexpr const char16_t *kNotANumberCaption = u"Fehler: Falsche Eingabe";

// True when `text` is a number (read with either separator) with more than
// two decimals: an amount that is refused, never rounded.
bool hasMoreThanTwoDecimals(QStringView text);

// The message for an amount field whose text was refused: "Der Betrag
// „0,005“ hat mehr als zwei Nachkommastellen." for a number with more than
// two decimals (read with either separator), otherwise "Der Betrag „12a“
// ist keine Zahl.".
QString amountNotANumberMessage(QStringView text);
// The same for any other field, named by its caption (a trailing colon is
// left out): "Der Wert „2,5x“ im Feld „Beginn des Formulars von links“ ist
// keine Zahl."
QString notANumberMessage(QStringView fieldCaption, QStringView text);

} // namespace records
