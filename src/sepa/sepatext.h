// The characters that German banks accept in the texts of a SEPA file:
// the Latin letters a-z and A-Z, the digits, the blank, / - ? : ( ) . , ' +,
// the German letters Ä Ö Ü ä ö ü ß and & * $ %.
//
// Any other character is replaced by its nearest letters: a letter with an
// accent or other mark by the plain letter (é -> e, Ç -> C, Š -> S, ñ -> n),
// ligatures and special letters by their usual spelling (Æ -> AE, œ -> oe,
// Ø -> O, Þ -> TH, ð -> d), typographic quotes and dashes by ' and -, " by ',
// ; by ',', ! by '.', brackets by ( ), \ and | by /, _ by -, € by EUR,
// superscript digits and ª º by their digit or letter. Every character
// without a near equivalent (control characters, @ # < > = and the like)
// becomes a blank.
#pragma once

#include <QString>

namespace sepa {

// True when `c` may stand in a SEPA text as it is.
bool isSepaCharacter(QChar c);

// `text` with every character outside the set replaced as above; the
// result holds only characters of the set. Blanks are kept as they are.
QString toSepaText(const QString &text);

// The banks' basic character set, which every bank takes: a-z, A-Z, 0-9,
// / ? : ( ) . , ' + - and the blank.
bool isBasicCharacter(QChar c);

// `text` in the basic set: first as toSepaText(), then Ä -> AE, Ö -> OE,
// Ü -> UE, ä -> ae, ö -> oe, ü -> ue, ß -> SS, & -> +, and * $ % -> blank.
QString toBasicText(const QString &text);

} // namespace sepa
