/*
 * Translates between the text source of a form template and TFormTemplate, in both directions.
 * Reading goes line by line: tokenize cuts a line into tokens, and Parser checks them and writes
 * straight into the caller's template, remembering the page and the current font for the fields
 * that follow. Writing goes the other way through fontLine, pageLength and mm, whose output has to
 * stay within what the parser accepts. The two directions share screenFontHeight and the hundredth
 * of a millimetre as unit, so a change to one side needs its counterpart on the other.
 */
#include "templatesource.h"

#include "cp1252.h"

#include <QLocale>
#include <QStringList>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace print {
namespace {

// The quoted flag keeps a text such as "bold" in quotes apart from the bare word bold, and lets an
// empty text exist as a token.
struct Token {
    QString text;
    bool quoted = false;
};

// Splits a line into words and quoted texts; '#' outside quotes ends it.
bool tokenize(QStringView line, QList<Token> &tokens, QString &problem)
{
    // The caller reuses one list for all lines, so the tokens of the line before must go first.
    tokens.clear();
    qsizetype i = 0;
    while (i < line.size()) {
        const QChar c = line[i];
        if (c.isSpace()) {
            ++i;
        } else if (c == u'#') {
            break;
        } else if (c == u'"') {
            // The next quote ends the text, as there is no escape character. A '#' in between
            // belongs to the text because the search jumps over it.
            const qsizetype close = line.indexOf(u'"', i + 1);
            if (close < 0) {
                problem = QStringLiteral("Text ohne schließendes Anführungszeichen");
                return false;
            }
            tokens.push_back(Token{line.sliced(i + 1, close - i - 1).toString(), true});
            i = close + 1;
            // A text must be followed by a blank, a comment or the end of the line, so "a""b" is
            // refused instead of being read as two texts.
            if (i < line.size() && !line[i].isSpace() && line[i] != u'#') {
                problem = QStringLiteral("nach dem schließenden Anführungszeichen fehlt ein Leerzeichen");
                return false;
            }
        } else {
            // The first character is known to be no blank, '#' or quote, so the word has at least
            // one character and the outer loop moves on.
            qsizetype end = i;
            while (end < line.size() && !line[end].isSpace() && line[end] != u'#' && line[end] != u'"')
                ++end;
            tokens.push_back(Token{line.sliced(i, end - i).toString(), false});
            i = end;
        }
    }
    return true;
}

// A length in millimetres with at most two decimals, as 1/100 mm. Exact:
// read from the digits, no binary fraction involved.
std::optional<std::int32_t> parseHundredths(const QString &s)
{
    // Example: "-12.5" gives whole 12, fraction 5 and one decimal; the fraction is widened to 50
    // and the result is -1250.
    qsizetype i = 0;
    bool negative = false;
    if (i < s.size() && (s[i] == u'-' || s[i] == u'+')) {
        negative = s[i] == u'-';
        ++i;
    }
    std::int64_t whole = 0;
    int digits = 0;
    // isDigit also accepts digits of other scripts, for which subtracting '0' would give nonsense;
    // the test against 128 keeps to ASCII.
    for (; i < s.size() && s[i].isDigit() && s[i].unicode() < 128; ++i, ++digits) {
        whole = whole * 10 + (s[i].unicode() - u'0');
        // Stops long digit runs before they overflow, and keeps the final value at no more than
        // 100000099, which fits 32 bits.
        if (whole > 1000000)
            return std::nullopt;
    }
    int decimals = 0;
    std::int64_t fraction = 0;
    if (i < s.size() && s[i] == u'.') {
        ++i;
        for (; i < s.size() && s[i].isDigit() && s[i].unicode() < 128; ++i, ++decimals) {
            // A third decimal is an error even if it is 0; nothing is rounded.
            if (decimals == 2)
                return std::nullopt;
            fraction = fraction * 10 + (s[i].unicode() - u'0');
        }
    }
    // Refuses leftover characters and texts without a digit, such as "", "-" or "."; "5." and ".5"
    // pass.
    if (i != s.size() || digits + decimals == 0)
        return std::nullopt;
    while (decimals < 2) {
        fraction *= 10;
        ++decimals;
    }
    const std::int64_t v = whole * 100 + fraction;
    return static_cast<std::int32_t>(negative ? -v : v);
}

// Gives no value both for text that is not a decimal number and for a number beyond 64 bits;
// callers apply their own narrower range afterwards.
std::optional<std::int64_t> parseInteger(const QString &s)
{
    bool ok = false;
    const qlonglong v = s.toLongLong(&ok, 10);
    if (!ok)
        return std::nullopt;
    return v;
}

// Counterpart of parseHundredths with the shortest form: 1250 gives "12.5", 1205 gives "12.05" and
// 1200 gives "12". The sign is added at the end, because -50 / 100 is 0 and would lose it; so -50
// gives "-0.5".
QString mm(std::int64_t hundredths)
{
    QString s = QString::number(std::llabs(hundredths) / 100);
    const auto frac = std::llabs(hundredths) % 100;
    if (frac != 0) {
        s += u'.';
        s += QString::number(frac).rightJustified(2, u'0');
        // One zero at most can go: the two digits are not both 0 here.
        if (s.endsWith(u'0'))
            s.chop(1);
    }
    return hundredths < 0 ? u'-' + s : s;
}

// Windows font height of `size` points on a 96 dpi screen: −MulDiv(size, 96, 72).
std::int32_t screenFontHeight(std::int32_t size)
{
    // 12 points give -16, and 10 points give 13.33, rounded to -13. fontLine compares with this
    // same value to decide whether a height has to be written.
    return -static_cast<std::int32_t>(std::lround(double(size) * 96.0 / 72.0));
}

// Handles one tokenized line at a time and keeps what later lines depend on. Values go into m_out
// as each line is accepted, so a failure leaves the results of the earlier lines there.
class Parser {
public:
    explicit Parser(TFormTemplate &out) : m_out(out) {}

    bool line(const QList<Token> &t, QString &problem)
    {
        // Blank lines and lines holding just a comment arrive without tokens and count as correct.
        // The test also protects the access to t[0] below.
        if (t.isEmpty())
            return true;
        if (t[0].quoted) {
            problem = QStringLiteral("die Zeile beginnt nicht mit einem Schlüsselwort");
            return false;
        }
        const QString &key = t[0].text;
        if (key == u"page")
            return page(t, problem);
        if (key == u"font")
            return font(t, problem);
        if (key == u"field")
            return field(t, problem);
        if (key == u"subformat" || key == u"reserved")
            return number(t, problem);
        if (key == u"trailer")
            return trailer(t, problem);
        problem = QStringLiteral("unbekanntes Schlüsselwort „%1“").arg(key);
        return false;
    }

    // To be called after the last line. The page is the one statement that must be present; a
    // source without fields passes.
    bool finish(QString &problem)
    {
        if (!m_havePage) {
            problem = QStringLiteral("die Zeile „page“ mit der Seitengröße fehlt");
            return false;
        }
        return true;
    }

private:
    // n includes the keyword itself, so "page" with two lengths needs 3.
    bool count(const QList<Token> &t, int n, const char *usage, QString &problem)
    {
        if (t.size() == n)
            return true;
        problem = QStringLiteral("erwartet: %1").arg(QString::fromUtf8(usage));
        return false;
    }

    bool page(const QList<Token> &t, QString &problem)
    {
        if (!count(t, 3, "page <Breite> <Höhe>", problem))
            return false;
        // A second page line could shrink the page below fields already checked against it.
        if (m_havePage) {
            problem = QStringLiteral("die Seitengröße ist schon angegeben");
            return false;
        }
        const auto w = parseHundredths(t[1].text);
        const auto h = parseHundredths(t[2].text);
        // The missing values are tested first, so the comparisons never read an empty optional.
        if (!w || !h || *w <= 0 || *h <= 0 || t[1].quoted || t[2].quoted) {
            problem = QStringLiteral("die Seitengröße muss aus zwei Längen über 0 mm mit höchstens "
                                     "zwei Nachkommastellen bestehen");
            return false;
        }
        // templateToSource repeats this division to recognise a template made from a source. Both
        // must compute it alike, or an equal page would compare as different. For 148 mm, w is
        // 14800: the width becomes 148.0 and the unit count 14800.
        m_out.pageWidth = double(*w) / kTemplateUnitsPerMillimetre;
        m_out.pageHeight = double(*h) / kTemplateUnitsPerMillimetre;
        m_out.templateWidth = *w;
        m_out.templateHeight = *h;
        m_havePage = true;
        return true;
    }

    bool font(const QList<Token> &t, QString &problem)
    {
        if (t.size() < 3 || !t[1].quoted) {
            problem = QStringLiteral("erwartet: font \"<Name>\" <Größe> [bold] [italic] "
                                     "[underline] [strikeout] [pitch=…] [colour=RRGGBB] [height=…]");
            return false;
        }
        // Each font line starts from the defaults and takes over nothing from the font before. It
        // replaces m_font only after the whole line has been accepted.
        TTemplateFont f;
        if (text::firstNonCp1252(t[1].text) >= 0 || t[1].text.contains(QChar(0))) {
            problem = QStringLiteral("der Schriftname enthält ein Zeichen außerhalb von Windows-1252");
            return false;
        }
        f.name = t[1].text;
        const auto size = parseInteger(t[2].text);
        if (!size || *size < 1 || *size > 1000) {
            problem = QStringLiteral("die Schriftgröße muss eine ganze Zahl von 1 bis 1000 Punkt sein");
            return false;
        }
        f.size = std::int32_t(*size);
        // Set before the options are read, so that a height= among them replaces it.
        f.height = screenFontHeight(f.size);
        // Options may come in any order. Style words add up as bits, while for pitch, colour and
        // height the last one wins.
        for (qsizetype i = 3; i < t.size(); ++i) {
            const QString &w = t[i].text;
            if (t[i].quoted) {
                problem = QStringLiteral("unerwarteter Text „%1“").arg(w);
                return false;
            }
            if (w == u"bold")
                f.style |= 1;
            else if (w == u"italic")
                f.style |= 2;
            else if (w == u"underline")
                f.style |= 4;
            else if (w == u"strikeout")
                f.style |= 8;
            else if (w == u"pitch=default")
                f.pitch = 0;
            else if (w == u"pitch=variable")
                f.pitch = 1;
            else if (w == u"pitch=fixed")
                f.pitch = 2;
            else if (w.startsWith(u"colour=") && w.size() == 13) {
                // The length 13 is "colour=" plus six digits; other lengths end up as an unknown
                // option. Red and blue change places: FF8000 is stored as 0x000080FF.
                bool ok = false;
                const uint rgb = w.sliced(7).toUInt(&ok, 16);
                if (!ok) {
                    problem = QStringLiteral("ungültige Farbe „%1“").arg(w);
                    return false;
                }
                // RRGGBB in the source, 0x00BBGGRR in the file.
                f.colour = std::int32_t(((rgb >> 16) & 0xFF) | (rgb & 0xFF00) | ((rgb & 0xFF) << 16));
            } else if (w.startsWith(u"height=")) {
                const auto h = parseInteger(w.sliced(7));
                if (!h || *h < -100000 || *h > 100000) {
                    problem = QStringLiteral("ungültige Schrifthöhe „%1“").arg(w);
                    return false;
                }
                f.height = std::int32_t(*h);
            } else {
                problem = QStringLiteral("unbekannte Schriftangabe „%1“").arg(w);
                return false;
            }
        }
        m_font = f;
        m_haveFont = true;
        return true;
    }

    bool field(const QList<Token> &t, QString &problem)
    {
        if (t.size() != 7 || !t[6].quoted) {
            problem = QStringLiteral("erwartet: field <Feld> <links> <oben> <rechts> <unten> \"<Name>\"");
            return false;
        }
        if (!m_havePage) {
            problem = QStringLiteral("vor dem ersten Feld muss die Seitengröße (page) stehen");
            return false;
        }
        if (!m_haveFont) {
            problem = QStringLiteral("vor dem ersten Feld muss die Schrift (font) stehen");
            return false;
        }
        // Fields are stored without their number, so the position in the list has to match it. The
        // limit is tested before the number: after 16 fields the message names the maximum instead
        // of asking for field 17.
        const int expected = m_out.fieldCount() + 1;
        const auto slot = parseInteger(t[1].text);
        if (expected > kMaxSourceFields) {
            problem = QStringLiteral("eine Vorlage hat höchstens %1 Felder").arg(kMaxSourceFields);
            return false;
        }
        if (!slot || *slot != expected) {
            problem = QStringLiteral("als nächstes Feld wird Feld %1 erwartet, nicht „%2“")
                          .arg(expected)
                          .arg(t[1].text);
            return false;
        }
        // Same order as the tokens 2 to 5 and as v, since one index serves all three.
        static const char *const kEdges[4] = {"linke", "obere", "rechte", "untere"};
        std::int32_t v[4];
        for (int i = 0; i < 4; ++i) {
            const auto h = parseHundredths(t[2 + i].text);
            if (!h || t[2 + i].quoted) {
                problem = QStringLiteral("Feld %1: die %2 Kante „%3“ ist keine Länge in mm mit "
                                         "höchstens zwei Nachkommastellen")
                              .arg(expected)
                              .arg(QLatin1String(kEdges[i]), t[2 + i].text);
                return false;
            }
            v[i] = *h;
            // Even indexes are the left and right edges, measured against the width; odd ones are
            // top and bottom, measured against the height. An edge exactly on the page border is
            // allowed, such as 14800 on a page 148 mm wide.
            const std::int32_t limit = (i % 2 == 0) ? m_out.templateWidth : m_out.templateHeight;
            if (*h < 0 || *h > limit) {
                problem = QStringLiteral("Feld %1: die %2 Kante %3 mm liegt außerhalb der Seite "
                                         "(%4 × %5 mm)")
                              .arg(expected)
                              .arg(QLatin1String(kEdges[i]), mm(*h), mm(m_out.templateWidth),
                                   mm(m_out.templateHeight));
                return false;
            }
        }
        // Equal edges pass, so a rectangle may have no width or height.
        if (v[2] < v[0] || v[3] < v[1]) {
            problem = QStringLiteral("Feld %1: die rechte Kante liegt links der linken oder die "
                                     "untere über der oberen")
                          .arg(expected);
            return false;
        }
        const QString &caption = t[6].text;
        const auto bytes = text::toCp1252(caption);
        if (!bytes || caption.contains(QChar(0))) {
            problem = QStringLiteral("Feld %1: der Name enthält ein Zeichen außerhalb von "
                                     "Windows-1252")
                          .arg(expected);
            return false;
        }
        // Bounds the copy loop below: with at most 30 bytes the last one lands at index 30 of the
        // name block, after the length byte.
        if (bytes->size() > std::size_t(kMaxCaptionLength)) {
            problem = QStringLiteral("Feld %1: der Name hat mehr als %2 Zeichen")
                          .arg(expected)
                          .arg(kMaxCaptionLength);
            return false;
        }
        TTemplateField f;
        f.left = v[0];
        f.top = v[1];
        f.right = v[2];
        f.bottom = v[3];
        // The field gets its own copy, so a later font line changes the following fields but not
        // this one.
        f.font = m_font;
        // The name block holds the caption as a length byte and its characters.
        f.nameBlock[0] = std::uint8_t(bytes->size());
        for (std::size_t i = 0; i < bytes->size(); ++i)
            f.nameBlock[i + 1] = std::uint8_t((*bytes)[i]);
        m_out.fields.push_back(f);
        return true;
    }

    bool number(const QList<Token> &t, QString &problem)
    {
        // Both statements take one integer; the keyword decides the range and the target. If one
        // is repeated, the later value replaces the earlier.
        const bool sub = t[0].text == u"subformat";
        if (!count(t, 2, sub ? "subformat <1..255>" : "reserved <ganze Zahl>", problem))
            return false;
        const auto v = parseInteger(t[1].text);
        if (sub) {
            if (!v || *v < 1 || *v > 255 || t[1].quoted) {
                problem = QStringLiteral("das Unterformat muss eine ganze Zahl von 1 bis 255 sein");
                return false;
            }
            m_out.subFormat = std::uint8_t(*v);
        } else {
            // The range is tested on the 64-bit value, before the cast could cut it off.
            if (!v || *v < std::numeric_limits<std::int32_t>::min()
                || *v > std::numeric_limits<std::int32_t>::max() || t[1].quoted) {
                problem = QStringLiteral("der reservierte Wert muss eine ganze 32-Bit-Zahl sein");
                return false;
            }
            m_out.reserved = std::int32_t(*v);
        }
        return true;
    }

    bool trailer(const QList<Token> &t, QString &problem)
    {
        // The quotes are required even for an empty text, and a repeated trailer replaces the one
        // before.
        if (t.size() != 2 || !t[1].quoted) {
            problem = QStringLiteral("erwartet: trailer \"<Text>\"");
            return false;
        }
        if (text::firstNonCp1252(t[1].text) >= 0 || t[1].text.contains(QChar(0))) {
            problem = QStringLiteral("der Text enthält ein Zeichen außerhalb von Windows-1252");
            return false;
        }
        m_out.trailingText = t[1].text;
        return true;
    }

    TFormTemplate &m_out;
    // The font for the next fields; meaningful once m_haveFont is set.
    TTemplateFont m_font;
    bool m_havePage = false;
    bool m_haveFont = false;
};

// Writes a font in the syntax Parser::font reads, leaving out a colour of 0 and a height that
// follows from the size. The result also serves as the key by which templateToSource notices a
// change of font.
QString fontLine(const TTemplateFont &f)
{
    QString s = QStringLiteral("font \"%1\" %2").arg(f.name).arg(f.size);
    if (f.style & 1)
        s += QStringLiteral(" bold");
    if (f.style & 2)
        s += QStringLiteral(" italic");
    if (f.style & 4)
        s += QStringLiteral(" underline");
    if (f.style & 8)
        s += QStringLiteral(" strikeout");
    if (f.pitch == 1)
        s += QStringLiteral(" pitch=variable");
    else if (f.pitch == 2)
        s += QStringLiteral(" pitch=fixed");
    if (f.colour != 0) {
        // Unsigned, so that the right shift brings in no sign bits. The swap undoes the one in the
        // parser, and the top byte is dropped.
        const auto c = static_cast<std::uint32_t>(f.colour);
        const std::uint32_t rgb = ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
        // The parser insists on six digits, so pure blue, 0x00FF0000 as stored, must come out as
        // 0000FF and not as FF.
        s += QStringLiteral(" colour=") + QString::number(rgb, 16).rightJustified(6, u'0').toUpper();
    }
    if (f.height != screenFontHeight(f.size))
        s += QStringLiteral(" height=%1").arg(f.height);
    return s;
}

// Whether `hundredths` rounds to a whole number of hundredths without
// overflow (not a NaN, an infinity or beyond ±9·10^18).
bool inHundredthsRange(double hundredths)
{
    // The bound lies below the 64-bit maximum of about 9.22·10^18, so std::llround can represent
    // the result.
    return std::isfinite(hundredths) && std::fabs(hundredths) < 9e18;
}

// A page length of the template: in whole hundredths of a millimetre like
// every length of a source when it is above 0 and in range; otherwise (not
// above 0, not a number, out of range) the stored value as it is, so that
// the dump shows what the template holds.
QString pageLength(double millimetres)
{
    // The product may fall just beside a whole number, as with 149.86, which is why it is rounded
    // and not cut off.
    const double hundredths = millimetres * kTemplateUnitsPerMillimetre;
    if (millimetres > 0 && inHundredthsRange(hundredths))
        return mm(std::llround(hundredths));
    return QString::number(millimetres, 'g', QLocale::FloatingPointShortest);
}

} // namespace

bool parseTemplateSource(QStringView source, TFormTemplate &out, SourceError &error)
{
    // Discards whatever the caller had in the template, also when reading fails later. The
    // subformat is set here because its statement may be absent.
    out = TFormTemplate{};
    out.subFormat = 1;
    Parser parser(out);
    int lineNo = 0;
    QList<Token> tokens;
    // Without this, a source ending in a line break would count one line more, and the error for a
    // missing page would name a line too far down.
    if (source.endsWith(u'\n'))
        source.chop(1); // the line break of the last line opens no further line
    for (QStringView line : source.tokenize(u'\n')) {
        ++lineNo;
        // Accepts line ends of CR and LF as well; the split above removes just the LF.
        if (line.endsWith(u'\r'))
            line.chop(1);
        QString problem;
        // The parser runs only if the line could be split, so it never sees a half-filled token
        // list, and problem holds the message of whichever step failed.
        if (!tokenize(line, tokens, problem) || !parser.line(tokens, problem)) {
            error = SourceError{lineNo, problem};
            return false;
        }
    }
    QString problem;
    if (!parser.finish(problem)) {
        error = SourceError{lineNo + 1, problem};
        return false;
    }
    return true;
}

QString templateToSource(const TFormTemplate &tmpl)
{
    QStringList lines;
    lines << QStringLiteral("# Formularvorlage, aus der Binärdatei zurückgelesen.");
    // Units of 1/100 mm when the page size is what a source gives for them:
    // units / 100, compared as the source's reader computes it (149.86 × 100
    // is 14985.999… in binary floating point, 14986 / 100 is 149.86).
    const bool exact = tmpl.pageWidth == double(tmpl.templateWidth) / kTemplateUnitsPerMillimetre
                       && tmpl.pageHeight == double(tmpl.templateHeight) / kTemplateUnitsPerMillimetre;
    // Adds the warning when page size and unit counts don't match those of a source. In that case
    // toHundredths below converts the field edges.
    if (!exact)
        lines << QStringLiteral("# Achtung: die Vorlage hat %1 × %2 Einheiten auf %3 × %4 mm; "
                                "die Längen sind umgerechnet und gerundet.")
                     .arg(tmpl.templateWidth)
                     .arg(tmpl.templateHeight)
                     .arg(tmpl.pageWidth)
                     .arg(tmpl.pageHeight);
    lines << QStringLiteral("page %1 %2").arg(pageLength(tmpl.pageWidth), pageLength(tmpl.pageHeight));
    if (tmpl.subFormat != 1)
        lines << QStringLiteral("subformat %1").arg(tmpl.subFormat);
    // A source text can't contain a double quote, so it becomes a single one; otherwise the line
    // could not be read back.
    if (!tmpl.trailingText.isEmpty())
        lines << QStringLiteral("trailer \"%1\"").arg(QString(tmpl.trailingText).replace(u'"', u'\''));
    if (tmpl.reserved != 0)
        lines << QStringLiteral("reserved %1").arg(tmpl.reserved);

    // Template units to hundredths of a millimetre.
    const auto toHundredths = [&](std::int32_t v, std::int32_t units, double pageMm) {
        // Share of the page times its length: 500 of 2000 units on a 100 mm page give 2500, which
        // is 25 mm. Exact templates already count in hundredths and keep their value, as do those
        // where a unit count of 0 or an extreme page size leaves nothing to convert by.
        const double converted = double(v) * pageMm * kTemplateUnitsPerMillimetre / units;
        if (exact || units == 0 || !inHundredthsRange(converted))
            return std::int64_t(v);
        return std::int64_t(std::llround(converted));
    };

    // Starts empty, so the first field always gets a font line, which the parser demands before
    // any field. After that one is written just where the font text changes.
    QString lastFont;
    for (int i = 0; i < tmpl.fieldCount(); ++i) {
        const TTemplateField &f = tmpl.fields[std::size_t(i)];
        const QString font = fontLine(f.font);
        if (font != lastFont) {
            lines << font;
            lastFont = font;
        }
        const std::size_t n = f.nameBlock[0];
        // A caption has a length byte of at most 30 and nothing but zeros after its characters.
        bool isCaption = n <= std::size_t(kMaxCaptionLength);
        for (std::size_t k = n + 1; isCaption && k < f.nameBlock.size(); ++k)
            isCaption = f.nameBlock[k] == 0;
        // Skips the length byte and reads at most 30 characters, even if the byte claims 200.
        QString caption = text::fromCp1252(std::string_view(
            reinterpret_cast<const char *>(f.nameBlock.data()) + 1,
            std::min(n, std::size_t(kMaxCaptionLength))));
        // Tested before the replacements below, which would remove the very characters that call
        // for the warning.
        if (!isCaption || caption.contains(u'"') || caption.contains(QChar(0)))
            lines << QStringLiteral("# Achtung: der Namensblock von Feld %1 ist kein Name; "
                                    "gezeigt wird, was davon lesbar ist.")
                         .arg(i + 1);
        caption.replace(u'"', u'\'').remove(QChar(0));
        // The texts go in with one arg call, which fills their places in a single pass; a caption
        // containing "%2" is therefore not taken for a placeholder.
        lines << QStringLiteral("field %1 %2 %3 %4 %5 \"%6\"")
                     .arg(i + 1)
                     .arg(mm(toHundredths(f.left, tmpl.templateWidth, tmpl.pageWidth)),
                          mm(toHundredths(f.top, tmpl.templateHeight, tmpl.pageHeight)),
                          mm(toHundredths(f.right, tmpl.templateWidth, tmpl.pageWidth)),
                          mm(toHundredths(f.bottom, tmpl.templateHeight, tmpl.pageHeight)),
                          caption);
    }
    // Ends the last line too; parseTemplateSource drops that final line break again.
    return lines.join(u'\n') + u'\n';
}

} // namespace print
