// What each window keeps in its settings section, under which names, and
// the text format of every kind of value.
//
// A stored property "control.Property" is kept as one text value named
// "control_Property" (GrenzeCheck_Checked, Edit1_Text, TopEd_Value); the
// print font as seven values FontDialog1_Font...; beside them every section
// holds "FormVersion" (always 0) and the window placement values "Flags",
// "ShowCmd", "PixelsPerInch", "MinMaxPos", "NormPos" and "Visible", the two
// positions also under a name with the screen size appended ("NormPos(1024x768)").
//
// Formats: yes/no as "True"/"False" (read in any letter case, nothing else
// accepted); texts with the blanks around them removed; numbers in general
// format with at most 18 significant digits and a period as decimal
// separator whatever the locale (148, 12.5, 150.5).
#pragma once

#include "settingsfile.h"

#include <QList>
#include <QPair>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <optional>
#include <span>

namespace settings {

// ---- Value formats ----

QString formatBool(bool value);
// "True" or "False" in any letter case, blanks around allowed.
std::optional<bool> parseBool(const QString &text);

// Shortest text that reads back as the same double, in plain decimal
// notation with '.'; an exponent ("1E20") only below 1E-4 or from 1E18 on.
QString formatNumber(double value);
// A finite decimal number with '.' as separator and an optional exponent;
// no thousands separators, no comma.
std::optional<double> parseNumber(const QString &text);
// An integer in decimal notation.
std::optional<qint64> parseInteger(const QString &text);

// A text as it is stored: control characters and blanks at both ends
// removed.
QString storedText(const QString &text);

// ---- Section layouts ----

enum class Backing { Registry, IniFile }; // <base>.conf or <base>.INI

// Which placement values a window takes back when restored.
enum class PlacementKind {
    PositionAndSize,  // main window: position and size, never maximised/minimised
    PositionAndState, // dialogs: position, and the state
    StateOnly,        // partial take-over dialog: nothing of the position
};

// A stored property: the control's object name and the property's name as
// the value names spell it ("Checked", "Text", "Value", "Font").
struct StoredProperty {
    const char *control;
    const char *property;
};

struct SectionLayout {
    const char *section; // also the window's class name
    Backing backing;
    PlacementKind placement;
    std::span<const StoredProperty> properties; // in the order they are applied
};

const SectionLayout &mainFormLayout();       // TMainForm
const SectionLayout &toPrintFormLayout();    // TToPrintForm
const SectionLayout &umbenennenFormLayout(); // TUmbenennenForm
const SectionLayout &dataPathFormLayout();   // TDataPathForm
const SectionLayout &overTakeFormLayout();   // TOverTakeForm
// The five in the order above.
std::span<const SectionLayout *const> allLayouts();

// "control_Property".
QString valueName(const StoredProperty &property);

// The file of a layout's section.
QString filePathFor(const SectionLayout &layout, const QString &configHome, const QString &baseName);

// ---- FormVersion ----

inline constexpr char16_t kFormVersionName[] = u"FormVersion";
// The stored version; a missing or unconvertible value counts as 0. A
// section is restored only when its version is not below 0.
int formVersion(const Section &section);

// ---- Print font ----

enum class FontPitch { Default, Variable, Fixed }; // fpDefault, fpVariable, fpFixed

struct FontStyles {
    bool bold = false, italic = false, underline = false, strikeOut = false;
    bool operator==(const FontStyles &) const = default;
};

// The seven attributes of the print font as stored.
struct FontValues {
    qint64 charset = 1;          // DEFAULT_CHARSET
    qint64 color = -16777208;    // the system's window text colour
    qint64 height = -15;         // pixels, negative: character height
    QString name = QStringLiteral("Arial");
    FontPitch pitch = FontPitch::Default;
    double size = 11;            // points
    FontStyles style{true, false, false, false};
    bool operator==(const FontValues &) const = default;
};

QString formatPitch(FontPitch pitch);             // "fpDefault"
std::optional<FontPitch> parsePitch(const QString &text);
QString formatStyles(const FontStyles &styles);   // "[fsBold,fsItalic]", "[]"
std::optional<FontStyles> parseStyles(const QString &text);

// The seven values FontDialog1_FontCharset ... FontDialog1_FontStyle, for
// control `control` ("FontDialog1").
QList<QPair<QString, QString>> fontValues(const QString &control, const FontValues &font);
// `font` with every attribute that is stored and converts replaced.
FontValues readFont(const Section &section, const QString &control, FontValues font);

// ---- Window placement ----

struct Placement {
    int flags = 0;
    int showCmd = 1;           // 1 normal, 2 minimised, 3 maximised
    int pixelsPerInch = 96;
    QPoint minPosition{-1, -1};
    QPoint maxPosition{-1, -1};
    QRect normal;              // the window's frame in its normal state
    bool visible = false;
    bool operator==(const Placement &) const = default;
};

inline constexpr int kShowNormal = 1;
inline constexpr int kShowMinimized = 2;
inline constexpr int kShowMaximized = 3;

// "Flags", "ShowCmd", "PixelsPerInch", "MinMaxPos", "MinMaxPos(WxH)",
// "NormPos", "NormPos(WxH)", "Visible" for a screen of `screen` pixels.
// MinMaxPos is "minX,minY,maxX,maxY", NormPos "left,top,right,bottom" with
// right and bottom one past the last pixel.
QList<QPair<QString, QString>> placementValues(const Placement &placement, QSize screen);
// The stored placement, the screen-size values preferred over the plain
// ones; nullopt when no usable NormPos is stored. Values that are missing or
// do not convert keep the defaults of Placement, except pixelsPerInch, which
// is 0 when not stored.
std::optional<Placement> readPlacement(const Section &section, QSize screen);
// A stored placement is applied only on a screen of the same pixels per
// inch (or when that was not stored).
bool placementApplies(const Placement &placement, int currentPixelsPerInch);
// A stored place `normal` is taken back only where it lies whole within
// `available` (the free area of the screen the window opens on) and is not
// smaller in either direction than `usual`, the window's usual size cut to
// that area: a place kept from another, smaller or larger screen would put
// the window partly off this one or cut its contents.
bool placementFits(const QRect &normal, const QRect &available, QSize usual);

} // namespace settings
