/*
 * Turns free text into one of two character sets, character by character. appendSepaText decides
 * what a single character becomes; toSepaText takes the answer for the first 256 characters from a
 * table built with that same function and calls it directly for the others. toBasicText works on
 * the output of toSepaText, so it has only the characters of the wider set left to narrow down.
 */
#include "sepatext.h"

#include <algorithm>
#include <array>

namespace sepa {
namespace {

// Near equivalents that Unicode's decompositions do not give.
struct Replacement {
    char16_t from;
    const char *to;
};
// The right-hand texts are added without a further check, so each must consist of allowed
// characters itself. An entry for a character that isSepaCharacter accepts would have no effect,
// because appendSepaText asks that first. A character beyond 16 bits does not fit into `from`.
constexpr Replacement kReplacements[] = {
    {u'Æ', "AE"}, {u'æ', "ae"}, {u'Œ', "OE"}, {u'œ', "oe"}, {u'Ø', "O"},  {u'ø', "o"},
    {u'Ð', "D"},  {u'ð', "d"},  {u'Þ', "TH"}, {u'þ', "th"}, {u'Ł', "L"},  {u'ł', "l"},
    {u'Đ', "D"},  {u'đ', "d"},  {u'ı', "i"},  {u'ƒ', "f"},  {u'ẞ', "SS"}, {u'€', "EUR"},
    {u'"', "'"},  {u'„', "'"},  {u'“', "'"},  {u'”', "'"},  {u'«', "'"},  {u'»', "'"},
    {u'‘', "'"},  {u'’', "'"},  {u'‚', "'"},  {u'‹', "'"},  {u'›', "'"},  {u'`', "'"},
    {u'´', "'"},  {u'–', "-"},  {u'—', "-"},  {u'−', "-"},  {u'_', "-"},  {u'­', "-"},
    {u';', ","},  {u'!', "."},  {u'¡', "."},  {u'¿', "?"},  {u'[', "("},  {u']', ")"},
    {u'{', "("},  {u'}', ")"},  {u'\\', "/"}, {u'|', "/"},  {u'…', "..."}, {u'×', "x"},
    {u'÷', ":"},  {u'·', "."},  {u'•', "."},
};

const char *replacementOf(char16_t c)
{
    for (const Replacement &r : kReplacements)
        if (r.from == c)
            return r.to;
    return nullptr;
}

} // namespace

bool isSepaCharacter(QChar c)
{
    const char16_t u = c.unicode();
    if ((u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9'))
        return true;
    switch (u) {
    case u' ': case u'/': case u'-': case u'?': case u':': case u'(': case u')': case u'.':
    case u',': case u'\'': case u'+': case u'&': case u'*': case u'$': case u'%':
    case u'Ä': case u'Ö': case u'Ü': case u'ä': case u'ö': case u'ü': case u'ß':
        return true;
    default:
        return false;
    }
}

namespace {

// What toSepaText makes of the character `c`, added to `result`.
void appendSepaText(QString &result, QChar c)
{
    if (isSepaCharacter(c)) {
        result += c;
        return;
    }
    if (const char *to = replacementOf(c.unicode())) {
        result += QLatin1String(to);
        return;
    }
    // A letter with marks (é, Ç, Š, ñ), a superscript digit, ª and º:
    // the first character of its decomposition when that one is allowed
    // and no further mark.
    // Fractions such as ½ are no near equivalent of their first digit.
    const QString parts = c.decomposition();
    const QChar::Decomposition tag = c.decompositionTag();
    // The tag separates near forms from mere look-alikes: é is canonical and gives e, ² is a
    // superscript and gives 2, while ½ is tagged as a fraction and ends as a blank. The first part
    // is not looked up in kReplacements again; it counts only if it is allowed as it stands.
    const bool near = tag == QChar::Canonical || tag == QChar::Super || tag == QChar::Sub;
    if (near && !parts.isEmpty() && isSepaCharacter(parts.front()) && parts.front() != QLatin1Char(' ')) {
        result += parts.front();
        return;
    }
    result += QLatin1Char(' ');
}

// The text of each of the first 256 characters, worked out once.
struct LatinText {
    // Three places are enough: below 256 the longest replacements have two characters, such as AE
    // for Æ. The three-character ones, EUR and the three points, belong to characters above 255
    // and never enter the table.
    int size = 0;
    char16_t chars[3] = {};
};

const std::array<LatinText, 256> &latinTexts()
{
    // Built on the first call and only read afterwards; C++ makes this initialisation happen once
    // even with several threads. appendSepaText must therefore not use latinTexts itself, or the
    // initialisation would re-enter itself.
    static const std::array<LatinText, 256> table = [] {
        std::array<LatinText, 256> t{};
        for (int c = 0; c < 256; ++c) {
            QString text;
            appendSepaText(text, QChar(char16_t(c)));
            LatinText &e = t[std::size_t(c)];
            e.size = int(std::min<qsizetype>(text.size(), 3));
            for (int i = 0; i < e.size; ++i)
                e.chars[i] = text[i].unicode();
        }
        return t;
    }();
    return table;
}

} // namespace

QString toSepaText(const QString &text)
{
    const auto &latin = latinTexts();
    QString result;
    result.reserve(text.size());
    for (const QChar c : text) {
        if (c.unicode() < 256) {
            const LatinText &e = latin[c.unicode()];
            result.append(reinterpret_cast<const QChar *>(e.chars), e.size);
        } else {
            // The loop sees UTF-16 units, not whole characters: an emoji stored as a surrogate
            // pair becomes two blanks, and an e followed by a separate combining accent becomes e
            // and a blank.
            appendSepaText(result, c);
        }
    }
    return result;
}

bool isBasicCharacter(QChar c)
{
    const char16_t u = c.unicode();
    if ((u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9'))
        return true;
    switch (u) {
    case u' ': case u'/': case u'-': case u'?': case u':': case u'(': case u')': case u'.':
    case u',': case u'\'': case u'+':
        return true;
    default:
        return false;
    }
}

// The result can be longer than the input, so a length limit has to be applied to the result:
// "Müller & Söhne" with 14 characters becomes "Mueller + Soehne" with 16.
QString toBasicText(const QString &text)
{
    QString result;
    const QString sepaText = toSepaText(text);
    result.reserve(sepaText.size());
    for (const QChar c : sepaText) {
        switch (c.unicode()) {
        case u'Ä': result += QLatin1String("AE"); break;
        case u'Ö': result += QLatin1String("OE"); break;
        case u'Ü': result += QLatin1String("UE"); break;
        case u'ä': result += QLatin1String("ae"); break;
        case u'ö': result += QLatin1String("oe"); break;
        case u'ü': result += QLatin1String("ue"); break;
        case u'ß': result += QLatin1String("SS"); break;
        case u'&': result += QLatin1Char('+'); break;
        default: result += isBasicCharacter(c) ? c : QLatin1Char(' ');
        }
    }
    return result;
}

} // namespace sepa
