#include "sepatext.h"

namespace sepa {
namespace {

// Near equivalents that Unicode's decompositions do not give.
struct Replacement {
    char16_t from;
    const char *to;
};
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

QString toSepaText(const QString &text)
{
    QString result;
    result.reserve(text.size());
    for (const QChar c : text) {
        if (isSepaCharacter(c)) {
            result += c;
            continue;
        }
        if (const char *to = replacementOf(c.unicode())) {
            result += QLatin1String(to);
            continue;
        }
        // A letter with marks (é, Ç, Š, ñ), a superscript digit, ª and º:
        // the first character of its decomposition when that one is allowed
        // and no further mark.
        // Fractions such as ½ are no near equivalent of their first digit.
        const QString parts = c.decomposition();
        const QChar::Decomposition tag = c.decompositionTag();
        const bool near = tag == QChar::Canonical || tag == QChar::Super || tag == QChar::Sub;
        if (near && !parts.isEmpty() && isSepaCharacter(parts.front()) && parts.front() != QLatin1Char(' ')) {
            result += parts.front();
            continue;
        }
        result += QLatin1Char(' ');
    }
    return result;
}

} // namespace sepa
