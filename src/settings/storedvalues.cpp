/*
 * Converts between values and their stored text, lists the properties that each section holds, and
 * builds the print font and the window placement on top of both. The parse functions answer
 * nullopt for text they cannot take, so that callers can keep the value they had. Fonts and
 * placements go out as lists of name and text pairs and come back through Section lookups under
 * the same names. The layouts live in one static table, and optionRow tells them apart by their
 * address in it.
 */
#include "storedvalues.h"

#include <QStringList>
#include <array>
#include <charconv>
#include <climits>
#include <cmath>
#include <string>

namespace settings {

// ---- Value formats ----

QString formatBool(bool value)
{
    return value ? QStringLiteral("True") : QStringLiteral("False");
}

// Any other text, such as "1" or an empty one, is no value rather than False, so the caller's
// default survives.
std::optional<bool> parseBool(const QString &text)
{
    const QString t = text.trimmed();
    if (t.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
        return true;
    if (t.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
        return false;
    return std::nullopt;
}

// Takes the number apart into its digits and a power of ten and sets the point anew: 12.5 is first
// 1.25e+01, then the digits 125 with exponent 1, and ends as 12.5.
QString formatNumber(double value)
{
    // to_chars would write inf or nan here, without the exponent that the steps below need.
    if (!std::isfinite(value))
        return QStringLiteral("0");
    // Also catches negative zero, which would otherwise come out as -0.
    if (value == 0)
        return QStringLiteral("0");
    // The shortest digits that read back as the same double.
    std::array<char, 64> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                      std::chars_format::scientific);
    // to_chars writes no terminating zero, so the end has to come from result.ptr.
    const std::string sci(buffer.data(), result.ptr);
    const auto e = sci.find('e');
    std::string mantissa = sci.substr(0, e);
    const int exponent = std::stoi(sci.substr(e + 1));
    const bool negative = mantissa.front() == '-';
    if (negative)
        mantissa.erase(0, 1);
    std::string digits;
    for (char c : mantissa)
        if (c != '.')
            digits += c;
    while (digits.size() > 1 && digits.back() == '0')
        digits.pop_back();

    std::string out;
    // Very small and very large numbers keep an exponent: 1.5e-7 has the digits 15 and becomes
    // 1.5E-7, and 1e18 becomes 1E18. 0.0001, with exponent -4, is still written out.
    if (exponent < -4 || exponent >= 18) {
        out = digits.substr(0, 1);
        if (digits.size() > 1)
            out += '.' + digits.substr(1);
        out += 'E' + std::to_string(exponent);
    } else if (exponent < 0) {
        out = "0." + std::string(std::size_t(-exponent - 1), '0') + digits;
    } else if (std::size_t(exponent) + 1 >= digits.size()) {
        // A whole number, filled up with zeros: 90 has the digit 9 and exponent 1, so one zero is
        // added.
        out = digits + std::string(std::size_t(exponent) + 1 - digits.size(), '0');
    } else {
        out = digits.substr(0, std::size_t(exponent) + 1) + '.' + digits.substr(std::size_t(exponent) + 1);
    }
    if (negative)
        out.insert(out.begin(), '-');
    return QString::fromLatin1(out);
}

std::optional<double> parseNumber(const QString &text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    // Digits, one optional sign, one period, an exponent; nothing else.
    for (QChar c : t)
        if (!(c.isDigit() && c.unicode() < 128) && c != QLatin1Char('.') && c != QLatin1Char('-')
            && c != QLatin1Char('+') && c != QLatin1Char('e') && c != QLatin1Char('E'))
            return std::nullopt;
    // Only ASCII is left after the check above, so no character is lost. The check also keeps out
    // inf and nan, which from_chars would accept, and a decimal comma: "12,5" is no number.
    const QByteArray bytes = t.toLatin1();
    const char *first = bytes.constData();
    const char *last = first + bytes.size();
    // from_chars takes a minus sign but no plus sign.
    if (*first == '+')
        ++first;
    double value = 0;
    const auto result = std::from_chars(first, last, value, std::chars_format::general);
    // The whole text must be used up, which rejects "1.2.3"; a number too large for a double, such
    // as 1e999, fails by its error code.
    if (result.ec != std::errc() || result.ptr != last || !std::isfinite(value))
        return std::nullopt;
    return value;
}

std::optional<qint64> parseInteger(const QString &text)
{
    const QByteArray bytes = text.trimmed().toLatin1();
    const char *first = bytes.constData();
    const char *last = first + bytes.size();
    if (first != last && *first == '+')
        ++first;
    qint64 value = 0;
    const auto result = std::from_chars(first, last, value);
    // Text left over means no integer: "12.5" stops at the period. A lone plus sign leaves nothing
    // to read, and a number beyond 64 bits fails by its error code.
    if (first == last || result.ec != std::errc() || result.ptr != last)
        return std::nullopt;
    return value;
}

QString storedText(const QString &text)
{
    qsizetype begin = 0, end = text.size();
    // Unlike QString::trimmed this removes control characters as well and keeps blanks such as the
    // no-break space. The inside of the text is untouched; a text of plain blanks becomes empty.
    while (begin < end && text[begin].unicode() <= 0x20)
        ++begin;
    while (end > begin && text[end - 1].unicode() <= 0x20)
        --end;
    return text.mid(begin, end - begin);
}

// ---- Section layouts ----

namespace {

// The spelling has to match kRows in storedoptions.cpp letter for letter, or readOptions finds no
// row and leaves the field alone. It also goes through the properties in this order.
constexpr StoredProperty kMainForm[] = {
    {"FontDialog1", "Font"},
    {"Konto2ED", "Text"},
    {"AuftragED", "Text"},
    {"BLZ2ED", "Text"},
    {"Kredit2Ed", "Text"},
    {"WaehrCheck", "Checked"},
    {"BankFormCheck", "Checked"},
    {"BelegCheck", "Checked"},
    {"GrenzeCheck", "Checked"},
    {"GermanFormatCheck", "Checked"},
    {"FilenameEdit1", "Text"},
    {"TopEd", "Value"},
    {"LeftEd", "Value"},
    {"WidthEd", "Value"},
    {"PrintPicCheck", "Checked"},
    {"IBANfortlaufendChek", "Checked"},
    {"DontPrintDateCheck", "Checked"},
    {"Edit8", "Text"},
    {"Edit9", "Text"},
    {"Edit22", "Text"},
    {"Edit23", "Text"},
    {"Edit7", "Text"},
    {"Edit10", "Text"},
    {"AutoDataCheck", "Checked"},
    {"DonotPrintCountryCodecheck", "Checked"},
    {"Edit24", "Text"},
    {"AktDateCheck", "Checked"},
    {"FormularBank11", "Checked"},
    {"FormularBank21", "Checked"},
    {"FormularBank31", "Checked"},
    {"FormularBank41", "Checked"},
    {"FormularBank51", "Checked"},
    {"AbstandCheck", "Checked"},
    {"GiroCodeCheck", "Checked"},
    {"ReprintDaysEdit", "Value"},
    {"FormsPerSheetEdit1", "Value"},
    {"FormDistanceEdit1", "Value"},
    {"FormsPerSheetEdit2", "Value"},
    {"FormDistanceEdit2", "Value"},
    {"FormsPerSheetEdit3", "Value"},
    {"FormDistanceEdit3", "Value"},
    {"CreditorNameEdit", "Text"},
    {"CreditorStreetEdit", "Text"},
    {"CreditorPostcodeEdit", "Text"},
    {"CreditorTownEdit", "Text"},
    {"CreditorCountryEdit", "Text"},
    {"CreditorIbanEdit", "Text"},
    {"CreditorBicEdit", "Text"},
    {"CreditorIdEdit", "Text"},
    {"NoticeDaysEdit", "Value"},
};

constexpr StoredProperty kToPrintForm[] = {
    {"CheckBox1", "Checked"},  {"CheckBox10", "Checked"}, {"CheckBox11", "Checked"},
    {"CheckBox12", "Checked"}, {"CheckBox13", "Checked"}, {"CheckBox14", "Checked"},
    {"CheckBox15", "Checked"}, {"CheckBox2", "Checked"},  {"CheckBox4", "Checked"},
    {"CheckBox5", "Checked"},  {"CheckBox6", "Checked"},  {"CheckBox7", "Checked"},
    {"CheckBox9", "Checked"},  {"CheckBox3", "Checked"},
};

constexpr StoredProperty kUmbenennenForm[] = {
    {"Edit1", "Text"}, {"Edit2", "Text"}, {"Edit3", "Text"}, {"Edit4", "Text"}, {"Edit5", "Text"},
};

constexpr StoredProperty kDataPathForm[] = {
    {"ProgramFolderCheck", "Checked"},
    {"UseSpecialFolderCheck", "Checked"},
    {"DirectoryEdit1", "Text"},
    {"UserFolderCheck", "Checked"},
};

constexpr StoredProperty kOverTakeForm[] = {
    {"AuftragCheck", "Checked"}, {"BetrCheck", "Checked"}, {"DateCheck", "Checked"},
    {"EmpfCheck", "Checked"},    {"UseCheck", "Checked"},
};

// The accessors below pick their layout by its position, so a new entry belongs at the end unless
// their indexes change too. The backing decides which of the two files holds the section.
const SectionLayout kLayouts[] = {
    {"TMainForm", Backing::Registry, PlacementKind::PositionAndSize, kMainForm},
    {"TToPrintForm", Backing::Registry, PlacementKind::PositionAndState, kToPrintForm},
    {"TUmbenennenForm", Backing::Registry, PlacementKind::PositionAndState, kUmbenennenForm},
    {"TDataPathForm", Backing::IniFile, PlacementKind::PositionAndState, kDataPathForm},
    {"TOverTakeForm", Backing::IniFile, PlacementKind::StateOnly, kOverTakeForm},
};

// Holds pointers into kLayouts, not copies, because optionRow compares addresses.
// readStoredOptions reads just the layouts in this list.
const SectionLayout *const kLayoutList[] = {&kLayouts[0], &kLayouts[1], &kLayouts[2], &kLayouts[3], &kLayouts[4]};

} // namespace

const SectionLayout &mainFormLayout() { return kLayouts[0]; }
const SectionLayout &toPrintFormLayout() { return kLayouts[1]; }
const SectionLayout &umbenennenFormLayout() { return kLayouts[2]; }
const SectionLayout &dataPathFormLayout() { return kLayouts[3]; }
const SectionLayout &overTakeFormLayout() { return kLayouts[4]; }
std::span<const SectionLayout *const> allLayouts() { return kLayoutList; }

QString valueName(const StoredProperty &property)
{
    return QLatin1String(property.control) + QLatin1Char('_') + QLatin1String(property.property);
}

QString filePathFor(const SectionLayout &layout, const QString &configHome, const QString &baseName)
{
    // Registry means the .conf file here, IniFile the .INI file.
    return layout.backing == Backing::Registry ? registryFilePath(configHome, baseName)
                                               : iniFilePath(configHome, baseName);
}

int formVersion(const Section &section)
{
    const auto text = section.text(QString::fromUtf16(kFormVersionName));
    const auto version = text ? parseInteger(*text) : std::nullopt;
    // The range is checked before the narrowing to int. A version that is missing, no integer or
    // out of range counts as 0, and readOptions accepts that.
    if (!version || *version < INT_MIN || *version > INT_MAX)
        return 0;
    return int(*version);
}

// ---- Print font ----

namespace {

// The position of a name is the numeric value of its FontPitch, in both directions, so the order
// must follow the enumeration.
constexpr std::array<const char *, 3> kPitchNames{"fpDefault", "fpVariable", "fpFixed"};
// formatStyles and parseStyles each line up an array of flags with this order; change all three
// together.
constexpr std::array<const char *, 4> kStyleNames{"fsBold", "fsItalic", "fsUnderline", "fsStrikeOut"};

QString fontValueName(const QString &control, const char *attribute)
{
    // FontDialog1 and Size give "FontDialog1_FontSize".
    return control + QLatin1String("_Font") + QLatin1String(attribute);
}

} // namespace

QString formatPitch(FontPitch pitch)
{
    return QLatin1String(kPitchNames[std::size_t(pitch)]);
}

std::optional<FontPitch> parsePitch(const QString &text)
{
    for (std::size_t i = 0; i < kPitchNames.size(); ++i)
        if (text.trimmed().compare(QLatin1String(kPitchNames[i]), Qt::CaseInsensitive) == 0)
            return FontPitch(i);
    return std::nullopt;
}

QString formatStyles(const FontStyles &styles)
{
    const bool set[] = {styles.bold, styles.italic, styles.underline, styles.strikeOut};
    QStringList names;
    for (std::size_t i = 0; i < kStyleNames.size(); ++i)
        if (set[i])
            names << QLatin1String(kStyleNames[i]);
    // Bold and underlined gives "[fsBold,fsUnderline]"; no style gives "[]", which parseStyles
    // accepts as a value.
    return QLatin1Char('[') + names.join(QLatin1Char(',')) + QLatin1Char(']');
}

std::optional<FontStyles> parseStyles(const QString &text)
{
    const QString t = text.trimmed();
    if (t.size() < 2 || !t.startsWith(QLatin1Char('[')) || !t.endsWith(QLatin1Char(']')))
        return std::nullopt;
    const QString inner = t.mid(1, t.size() - 2).trimmed();
    FontStyles styles;
    if (inner.isEmpty())
        return styles;
    bool *flags[] = {&styles.bold, &styles.italic, &styles.underline, &styles.strikeOut};
    for (const QString &part : inner.split(QLatin1Char(','))) {
        std::size_t i = 0;
        while (i < kStyleNames.size() && part.trimmed().compare(QLatin1String(kStyleNames[i]), Qt::CaseInsensitive) != 0)
            ++i;
        // One unknown or empty name, as in "[fsBold,]", voids the whole value rather than giving
        // half a style.
        if (i == kStyleNames.size())
            return std::nullopt;
        *flags[i] = true;
    }
    return styles;
}

QList<QPair<QString, QString>> fontValues(const QString &control, const FontValues &font)
{
    // readFont looks for the same seven names, and readOptions uses this list to see whether a
    // font is stored, so a renamed attribute has to change in readFont too.
    return {
        {fontValueName(control, "Charset"), QString::number(font.charset)},
        {fontValueName(control, "Color"), QString::number(font.color)},
        {fontValueName(control, "Height"), QString::number(font.height)},
        {fontValueName(control, "Name"), storedText(font.name)},
        {fontValueName(control, "Pitch"), formatPitch(font.pitch)},
        {fontValueName(control, "Size"), formatNumber(font.size)},
        {fontValueName(control, "Style"), formatStyles(font.style)},
    };
}

FontValues readFont(const Section &section, const QString &control, FontValues font)
{
    // `font` is a copy that starts with the caller's values. Each attribute is replaced on its
    // own, so one damaged value does not affect the others.
    const auto text = [&](const char *attribute) { return section.text(fontValueName(control, attribute)); };
    if (const auto t = text("Charset"))
        if (const auto v = parseInteger(*t); v && *v >= 0 && *v <= 255)
            font.charset = *v;
    if (const auto t = text("Color"))
        if (const auto v = parseInteger(*t); v && *v >= INT_MIN && *v <= INT_MAX)
            font.color = *v;
    // Negative heights are allowed, zero is not.
    if (const auto t = text("Height"))
        if (const auto v = parseInteger(*t); v && *v != 0 && *v > -10000 && *v < 10000)
            font.height = *v;
    if (const auto t = text("Name"); t && !t->isEmpty())
        font.name = *t;
    if (const auto t = text("Pitch"))
        if (const auto v = parsePitch(*t))
            font.pitch = *v;
    if (const auto t = text("Size"))
        if (const auto v = parseNumber(*t); v && *v > 0 && *v < 10000)
            font.size = *v;
    if (const auto t = text("Style"))
        if (const auto v = parseStyles(*t))
            font.style = *v;
    return font;
}

// ---- Window placement ----

namespace {

QString withScreen(const char *name, QSize screen)
{
    // NormPos on a screen of 1920 by 1080 gives "NormPos(1920x1080)".
    return QStringLiteral("%1(%2x%3)").arg(QLatin1String(name)).arg(screen.width()).arg(screen.height());
}

// Four integers separated by commas.
std::optional<std::array<int, 4>> parseFour(const QString &text)
{
    const QStringList parts = text.split(QLatin1Char(','));
    if (parts.size() != 4)
        return std::nullopt;
    std::array<int, 4> v{};
    for (int i = 0; i < 4; ++i) {
        const auto n = parseInteger(parts[i]);
        // The limit keeps later sums and differences of these numbers far within an int.
        if (!n || *n < -1000000 || *n > 1000000)
            return std::nullopt;
        v[std::size_t(i)] = int(*n);
    }
    return v;
}

// The screen-size value if it converts, else the plain one.
std::optional<std::array<int, 4>> readFour(const Section &section, const char *name, QSize screen)
{
    if (const auto t = section.text(withScreen(name, screen)))
        if (const auto v = parseFour(*t))
            return v;
    if (const auto t = section.text(QLatin1String(name)))
        return parseFour(*t);
    return std::nullopt;
}

std::optional<int> readInt(const Section &section, const char *name)
{
    const auto t = section.text(QLatin1String(name));
    const auto v = t ? parseInteger(*t) : std::nullopt;
    if (!v || *v < INT_MIN || *v > INT_MAX)
        return std::nullopt;
    return int(*v);
}

} // namespace

QList<QPair<QString, QString>> placementValues(const Placement &p, QSize screen)
{
    const QString minMax = QStringLiteral("%1,%2,%3,%4")
                               .arg(p.minPosition.x())
                               .arg(p.minPosition.y())
                               .arg(p.maxPosition.x())
                               .arg(p.maxPosition.y());
    // Right and bottom are the edges just past the window, not QRect::right, which is one less: a
    // window at 100,50 of 800 by 600 gives "100,50,900,650".
    const QString norm = QStringLiteral("%1,%2,%3,%4")
                             .arg(p.normal.left())
                             .arg(p.normal.top())
                             .arg(p.normal.left() + p.normal.width())
                             .arg(p.normal.top() + p.normal.height());
    // Both positions are stored twice, with and without the screen size, so that readFour finds
    // one even on a screen of another size.
    return {
        {QStringLiteral("Flags"), QString::number(p.flags)},
        {QStringLiteral("ShowCmd"), QString::number(p.showCmd)},
        {QStringLiteral("PixelsPerInch"), QString::number(p.pixelsPerInch)},
        {QStringLiteral("MinMaxPos"), minMax},
        {withScreen("MinMaxPos", screen), minMax},
        {QStringLiteral("NormPos"), norm},
        {withScreen("NormPos", screen), norm},
        {QStringLiteral("Visible"), formatBool(p.visible)},
    };
}

std::optional<Placement> readPlacement(const Section &section, QSize screen)
{
    const auto norm = readFour(section, "NormPos", screen);
    // A placement cannot do without NormPos, and it must span at least one pixel each way; the
    // values read below are optional.
    if (!norm || (*norm)[2] <= (*norm)[0] || (*norm)[3] <= (*norm)[1])
        return std::nullopt;
    Placement p;
    // 0 stands for a missing resolution, and placementApplies accepts it at any resolution.
    p.pixelsPerInch = 0;
    // QRect's corner points both lie inside the rectangle, hence the minus one: 100 to 900 becomes
    // 100 to 899, which is 800 wide.
    p.normal = QRect(QPoint((*norm)[0], (*norm)[1]), QPoint((*norm)[2] - 1, (*norm)[3] - 1));
    if (const auto v = readInt(section, "Flags"))
        p.flags = *v;
    if (const auto v = readInt(section, "ShowCmd"))
        p.showCmd = *v;
    if (const auto v = readInt(section, "PixelsPerInch"))
        p.pixelsPerInch = *v;
    if (const auto v = readFour(section, "MinMaxPos", screen)) {
        p.minPosition = QPoint((*v)[0], (*v)[1]);
        p.maxPosition = QPoint((*v)[2], (*v)[3]);
    }
    if (const auto t = section.text(QStringLiteral("Visible")))
        if (const auto v = parseBool(*t))
            p.visible = *v;
    return p;
}

bool placementApplies(const Placement &placement, int currentPixelsPerInch)
{
    return placement.pixelsPerInch == 0 || placement.pixelsPerInch == currentPixelsPerInch;
}

bool placementFits(const QRect &normal, const QRect &available, QSize usual)
{
    // The window has to lie wholly within the available area; touching its edge is fine.
    if (normal.isEmpty() || !available.contains(normal))
        return false;
    // The usual size is the minimum, cut to what the area offers: with a usual 1000 by 700 and an
    // area of 800 by 600, the stored window must be 800 by 600.
    const QSize least = usual.boundedTo(available.size());
    return normal.width() >= least.width() && normal.height() >= least.height();
}

} // namespace settings
