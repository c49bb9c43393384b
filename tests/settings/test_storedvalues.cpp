// Value formats, names and section layouts of the settings store.
#include "storedvalues.h"

#include "qstringprint.h"

#include <QLocale>
#include <gtest/gtest.h>

using namespace settings;

namespace {

// Keeps the pairs in the order given and hands names and values on untouched, so a test can pass
// names in odd case or damaged values and see how the reading code copes.
Section sectionOf(std::initializer_list<std::pair<const char *, const char *>> values)
{
    QList<QPair<QString, QString>> list;
    for (const auto &[name, value] : values)
        list.append({QString::fromUtf8(name), QString::fromUtf8(value)});
    return Section(list);
}

// Gives googletest the case's own name instead of a running number. Such names must be unique
// within a table, not empty, and made only of letters, digits and underscores, hence spellings
// like "blanksAround".
template <class T>
std::string nameOf(const testing::TestParamInfo<T> &info)
{
    return info.param.name;
}

} // namespace

// ---- yes/no ----

struct BoolCase {
    const char *name;
    const char *text;
    // Has three outcomes: true, false, and nullopt for a text that is neither. A refused text must
    // stay distinguishable from a stored "False".
    std::optional<bool> expected;
};
class ParseBool : public testing::TestWithParam<BoolCase> {};
TEST_P(ParseBool, OnlyTrueAndFalseInAnyCase)
{
    EXPECT_EQ(parseBool(QString::fromUtf8(GetParam().text)), GetParam().expected);
}
// Blanks around the word and its case do not matter, but the whole word must match: "  False "
// gives false, while "Truely" gives nullopt although it begins with "True". "1", "0" and "yes" are
// not taken as other spellings.
INSTANTIATE_TEST_SUITE_P(Values, ParseBool, testing::Values(
    BoolCase{"True", "True", true},
    BoolCase{"False", "False", false},
    BoolCase{"lower", "true", true},
    BoolCase{"upper", "FALSE", false},
    BoolCase{"mixed", "tRuE", true},
    BoolCase{"blanksAround", "  False ", false},
    BoolCase{"one", "1", std::nullopt},
    BoolCase{"zero", "0", std::nullopt},
    BoolCase{"yes", "yes", std::nullopt},
    BoolCase{"german", "Ja", std::nullopt},
    BoolCase{"empty", "", std::nullopt},
    BoolCase{"prefix", "Truely", std::nullopt}),
    nameOf<BoolCase>);

TEST(FormatBool, WritesTrueAndFalse)
{
    // Writing has one fixed spelling, capital first letter included, although parseBool reads any
    // case.
    EXPECT_EQ(formatBool(true), u"True"_qs);
    EXPECT_EQ(formatBool(false), u"False"_qs);
}

// ---- numbers ----

struct FormatCase {
    const char *name;
    double value;
    const char *text;
};
class FormatNumber : public testing::TestWithParam<FormatCase> {};
TEST_P(FormatNumber, GeneralFormatWithPeriod)
{
    EXPECT_EQ(formatNumber(GetParam().value), QString::fromLatin1(GetParam().text));
}
// The cases mark where plain digits give way to an exponent: 0.0001 stays plain, 0.00001 becomes
// "1E-5"; a whole number of 17 digits stays plain, 1e20 becomes "1E20". 12345678901234567 ends in
// 8 because doubles of that size are 2 apart: it lies midway between ...566 and ...568 and is
// rounded to the latter before formatNumber sees it.
INSTANTIATE_TEST_SUITE_P(Values, FormatNumber, testing::Values(
    FormatCase{"whole", 148, "148"},
    FormatCase{"twelveAndAHalf", 12.5, "12.5"},
    FormatCase{"backgroundWidth", 150.5, "150.5"},
    FormatCase{"twoDecimals", 5.25, "5.25"},
    FormatCase{"negative", -3.75, "-3.75"},
    FormatCase{"zero", 0, "0"},
    FormatCase{"tenth", 0.1, "0.1"},
    FormatCase{"million", 1000000, "1000000"},
    FormatCase{"smallestPlain", 0.0001, "0.0001"},
    FormatCase{"smallExponent", 0.00001, "1E-5"},
    FormatCase{"seventeenDigitsWhole", 12345678901234567.0, "12345678901234568"},
    FormatCase{"largeExponent", 1e20, "1E20"},
    FormatCase{"fieldLimit", 1e12, "1000000000000"}),
    nameOf<FormatCase>);

// Listed as FormatNumber.PeriodUnderGermanDefaultLocale, while the table above runs under
// Values/FormatNumber, so a test filter has to name both to run both.
TEST(FormatNumber, PeriodUnderGermanDefaultLocale)
{
    // Must be taken before setDefault, since a default-constructed QLocale takes on the default in
    // force at that moment.
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(formatNumber(150.5), u"150.5"_qs);
    EXPECT_EQ(parseNumber(u"150.5"_qs), 150.5);
    // The comma is the decimal sign of the German locale just set, so nullopt here shows that
    // parseNumber does not follow the default locale.
    EXPECT_EQ(parseNumber(u"150,5"_qs), std::nullopt);
    // The default locale belongs to the whole process; left German, it would reach the tests that
    // run afterwards. The checks above are EXPECT, which carries on after a failure; a failing
    // ASSERT would return before this line.
    QLocale::setDefault(before);
}

struct ParseCase {
    const char *name;
    const char *text;
    std::optional<double> expected;
};
class ParseNumber : public testing::TestWithParam<ParseCase> {};
TEST_P(ParseNumber, PeriodOnly)
{
    // Compares doubles exactly, without a tolerance. The texts go through fromUtf8 because the
    // table holds one with bytes beyond ASCII.
    EXPECT_EQ(parseNumber(QString::fromUtf8(GetParam().text)), GetParam().expected);
}
// The whole text must be one finite number, apart from blanks around it: "12mm" is refused, not
// read as 12, and "1e999" is refused because it exceeds the largest double, instead of becoming
// infinity. "nan" and "inf" are refused too, so callers need not expect them from a stored text.
INSTANTIATE_TEST_SUITE_P(Values, ParseNumber, testing::Values(
    ParseCase{"whole", "148", 148.0},
    ParseCase{"decimal", "150.5", 150.5},
    ParseCase{"negative", "-0.25", -0.25},
    ParseCase{"plusSign", "+7", 7.0},
    ParseCase{"exponent", "1E20", 1e20},
    ParseCase{"lowerExponent", "2.5e-3", 0.0025},
    ParseCase{"blanksAround", " 12.5 ", 12.5},
    ParseCase{"comma", "150,5", std::nullopt},
    ParseCase{"thousands", "1.000,50", std::nullopt},
    ParseCase{"letters", "abc", std::nullopt},
    ParseCase{"trailingText", "12mm", std::nullopt},
    ParseCase{"empty", "", std::nullopt},
    ParseCase{"notANumber", "nan", std::nullopt},
    ParseCase{"infinite", "inf", std::nullopt},
    ParseCase{"overflow", "1e999", std::nullopt},
    ParseCase{"twoSigns", "--1", std::nullopt},
    ParseCase{"hex", "0x10", std::nullopt},
    ParseCase{"arabicDigits", "\xd9\xa1", std::nullopt}),
    nameOf<ParseCase>);

TEST(ParseNumber, ReadsBackWhatIsWritten)
{
    // Equality is exact, so formatNumber must write enough digits to tell neighbouring doubles
    // apart: 1.0 / 3 needs far more than the usual six. 1e-7 takes the path through the exponent
    // form, and the last value is the smallest normal double.
    for (double v : {0.1, 1.0 / 3, 150.5, -148.0, 1e-7, 123456.789, 1e12, 2.2250738585072014e-308})
        EXPECT_EQ(parseNumber(formatNumber(v)), v) << formatNumber(v).toStdString();
}

// ---- texts ----

TEST(StoredText, BlanksAndControlCharactersAroundRemoved)
{
    EXPECT_EQ(storedText(u"Meier "_qs), u"Meier"_qs);
    // Only the ends are trimmed; the blanks around "&" stay.
    EXPECT_EQ(storedText(u"  Meier & Sohn  "_qs), u"Meier & Sohn"_qs);
    EXPECT_EQ(storedText(u"\tx\r\n"_qs), u"x"_qs);
    // QString compares a null and an empty text as equal, so this asks for no characters but does
    // not settle which of the two comes back.
    EXPECT_EQ(storedText(u"   "_qs), QString());
}

// ---- layouts ----

TEST(SectionLayouts, SectionsFilesAndPlacement)
{
    struct Row {
        // A reference, not a copy: the test below compares addresses, and the address of a copy
        // would never match the one in allLayouts().
        const SectionLayout &layout;
        const char *section;
        Backing backing;
        PlacementKind placement;
    };
    // The order counts as well, since row i is compared with entry i of allLayouts(). A new layout
    // needs a row at the same place.
    const Row rows[] = {
        {mainFormLayout(), "TMainForm", Backing::Registry, PlacementKind::PositionAndSize},
        {toPrintFormLayout(), "TToPrintForm", Backing::Registry, PlacementKind::PositionAndState},
        {umbenennenFormLayout(), "TUmbenennenForm", Backing::Registry, PlacementKind::PositionAndState},
        {dataPathFormLayout(), "TDataPathForm", Backing::IniFile, PlacementKind::PositionAndState},
        {overTakeFormLayout(), "TOverTakeForm", Backing::IniFile, PlacementKind::StateOnly},
    };
    // ASSERT, because the loop indexes allLayouts() by the row count and would read past the end
    // of a shorter list.
    ASSERT_EQ(allLayouts().size(), std::size(rows));
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        // Adds the section's name to each failure message of this round, as the checks in the loop
        // look alike for all rows.
        SCOPED_TRACE(rows[i].section);
        EXPECT_EQ(allLayouts()[i], &rows[i].layout);
        // Compares the characters; EXPECT_EQ on two const char pointers would compare addresses.
        EXPECT_STREQ(rows[i].layout.section, rows[i].section);
        EXPECT_EQ(rows[i].layout.backing, rows[i].backing);
        EXPECT_EQ(rows[i].layout.placement, rows[i].placement);
    }
    // The name passed in serves as both folder and file name. The backing decides the ending: the
    // Registry layout TMainForm goes to talonix.conf, the IniFile layout TOverTakeForm to
    // talonix.INI beside it.
    EXPECT_EQ(filePathFor(mainFormLayout(), u"/c"_qs, u"talonix"_qs), u"/c/talonix/talonix.conf"_qs);
    EXPECT_EQ(filePathFor(overTakeFormLayout(), u"/c"_qs, u"talonix"_qs), u"/c/talonix/talonix.INI"_qs);
}

namespace {

// Builds each name through valueName, so the tests below check the names as they are formed from
// the layout's properties, in the order of its list.
QStringList valueNames(const SectionLayout &layout)
{
    QStringList names;
    for (const StoredProperty &p : layout.properties)
        names << valueName(p);
    return names;
}

} // namespace

TEST(SectionLayouts, ValueNamesInListOrder)
{
    // List equality covers length and order, so a property added, dropped, renamed or moved fails
    // here. FontDialog1_Font is no complete value name: it is the beginning shared by the seven
    // names that fontValues gives.
    EXPECT_EQ(valueNames(mainFormLayout()),
              (QStringList{u"FontDialog1_Font"_qs, u"Konto2ED_Text"_qs, u"AuftragED_Text"_qs, u"BLZ2ED_Text"_qs,
                           u"Kredit2Ed_Text"_qs, u"WaehrCheck_Checked"_qs, u"BankFormCheck_Checked"_qs,
                           u"BelegCheck_Checked"_qs, u"GrenzeCheck_Checked"_qs, u"GermanFormatCheck_Checked"_qs,
                           u"FilenameEdit1_Text"_qs, u"TopEd_Value"_qs, u"LeftEd_Value"_qs, u"WidthEd_Value"_qs,
                           u"PrintPicCheck_Checked"_qs, u"IBANfortlaufendChek_Checked"_qs,
                           u"DontPrintDateCheck_Checked"_qs, u"Edit8_Text"_qs, u"Edit9_Text"_qs, u"Edit22_Text"_qs,
                           u"Edit23_Text"_qs, u"Edit7_Text"_qs, u"Edit10_Text"_qs, u"AutoDataCheck_Checked"_qs,
                           u"DonotPrintCountryCodecheck_Checked"_qs, u"Edit24_Text"_qs, u"AktDateCheck_Checked"_qs,
                           u"FormularBank11_Checked"_qs, u"FormularBank21_Checked"_qs,
                           u"FormularBank31_Checked"_qs, u"FormularBank41_Checked"_qs,
                           u"FormularBank51_Checked"_qs, u"AbstandCheck_Checked"_qs,
                           u"GiroCodeCheck_Checked"_qs, u"ReprintDaysEdit_Value"_qs, u"FormsPerSheetEdit1_Value"_qs,
                           u"FormDistanceEdit1_Value"_qs, u"FormsPerSheetEdit2_Value"_qs, u"FormDistanceEdit2_Value"_qs,
                           u"FormsPerSheetEdit3_Value"_qs, u"FormDistanceEdit3_Value"_qs,
                           u"CreditorNameEdit_Text"_qs, u"CreditorStreetEdit_Text"_qs, u"CreditorPostcodeEdit_Text"_qs,
                           u"CreditorTownEdit_Text"_qs, u"CreditorCountryEdit_Text"_qs, u"CreditorIbanEdit_Text"_qs,
                           u"CreditorBicEdit_Text"_qs, u"CreditorIdEdit_Text"_qs, u"NoticeDaysEdit_Value"_qs}));
    // The order is the layout's own, not numeric: CheckBox10 to CheckBox15 come before CheckBox2,
    // and CheckBox3 is last. Sorting the list would break the test.
    EXPECT_EQ(valueNames(toPrintFormLayout()),
              (QStringList{u"CheckBox1_Checked"_qs, u"CheckBox10_Checked"_qs, u"CheckBox11_Checked"_qs,
                           u"CheckBox12_Checked"_qs, u"CheckBox13_Checked"_qs, u"CheckBox14_Checked"_qs,
                           u"CheckBox15_Checked"_qs, u"CheckBox2_Checked"_qs, u"CheckBox4_Checked"_qs,
                           u"CheckBox5_Checked"_qs, u"CheckBox6_Checked"_qs, u"CheckBox7_Checked"_qs,
                           u"CheckBox9_Checked"_qs, u"CheckBox3_Checked"_qs}));
    EXPECT_EQ(valueNames(umbenennenFormLayout()),
              (QStringList{u"Edit1_Text"_qs, u"Edit2_Text"_qs, u"Edit3_Text"_qs, u"Edit4_Text"_qs, u"Edit5_Text"_qs}));
    EXPECT_EQ(valueNames(dataPathFormLayout()),
              (QStringList{u"ProgramFolderCheck_Checked"_qs, u"UseSpecialFolderCheck_Checked"_qs,
                           u"DirectoryEdit1_Text"_qs, u"UserFolderCheck_Checked"_qs}));
    EXPECT_EQ(valueNames(overTakeFormLayout()),
              (QStringList{u"AuftragCheck_Checked"_qs, u"BetrCheck_Checked"_qs, u"DateCheck_Checked"_qs,
                           u"EmpfCheck_Checked"_qs, u"UseCheck_Checked"_qs}));
}

TEST(SectionLayouts, NotKeptControlsAreAbsent)
{
    for (const SectionLayout *layout : allLayouts()) {
        const QStringList names = valueNames(*layout);
        // Controls are named without a suffix and tried with both _Checked and _Text, so the list
        // can mix check boxes and edit fields.
        for (const char *control : {"CheckBox8", "AktualDataCheck", "IBANAufED", "PreisED", "EmpfED", "DateEd"})
            EXPECT_FALSE(names.contains(QLatin1String(control) + u"_Checked"_qs)
                         || names.contains(QLatin1String(control) + u"_Text"_qs))
                << layout->section << " keeps " << control;
    }
}

// ---- FormVersion ----

TEST(FormVersion, MissingOrUnreadableCountsAsZero)
{
    // A missing value, a stored "0" and an unreadable "x" all give 0, so the result does not tell
    // them apart. The name is found in any case, and a negative number is passed on as it is, not
    // raised to 0.
    EXPECT_EQ(formVersion(Section()), 0);
    EXPECT_EQ(formVersion(sectionOf({{"FormVersion", "0"}})), 0);
    EXPECT_EQ(formVersion(sectionOf({{"formversion", "3"}})), 3);
    EXPECT_EQ(formVersion(sectionOf({{"FormVersion", "x"}})), 0);
    EXPECT_EQ(formVersion(sectionOf({{"FormVersion", "-1"}})), -1);
}

// ---- print font ----

TEST(FontValues, SevenValuesOfThePrintFont)
{
    // Pins the defaults of FontValues together with the names, their order and the text form of
    // each value. A changed default shows up here first, and the reading test below relies on the
    // same defaults.
    const QList<QPair<QString, QString>> expected{
        {u"FontDialog1_FontCharset"_qs, u"1"_qs},
        {u"FontDialog1_FontColor"_qs, u"-16777208"_qs},
        {u"FontDialog1_FontHeight"_qs, u"-15"_qs},
        {u"FontDialog1_FontName"_qs, u"Arial"_qs},
        {u"FontDialog1_FontPitch"_qs, u"fpDefault"_qs},
        {u"FontDialog1_FontSize"_qs, u"11"_qs},
        {u"FontDialog1_FontStyle"_qs, u"[fsBold]"_qs},
    };
    EXPECT_EQ(fontValues(u"FontDialog1"_qs, FontValues{}), expected);
}

struct StyleCase {
    const char *name;
    const char *text;
    // "[]" is a valid list without styles and gives FontStyles{}; nullopt means the text is no
    // such list.
    std::optional<FontStyles> styles;
};
class Styles : public testing::TestWithParam<StyleCase> {};
TEST_P(Styles, BracketedListOfStyleNames)
{
    EXPECT_EQ(parseStyles(QString::fromUtf8(GetParam().text)), GetParam().styles);
}
// The flags stand for bold, italic, underline and strikeout, in that order. "[ fsitalic , FSBOLD
// ]" gives {true, true, false, false}: case, blanks and the order within the text do not matter.
// One unknown name or empty item makes the whole text invalid; the good names beside it are not
// kept.
INSTANTIATE_TEST_SUITE_P(Values, Styles, testing::Values(
    StyleCase{"none", "[]", FontStyles{}},
    StyleCase{"bold", "[fsBold]", FontStyles{true, false, false, false}},
    StyleCase{"all", "[fsBold,fsItalic,fsUnderline,fsStrikeOut]", FontStyles{true, true, true, true}},
    StyleCase{"blanksAndCase", "[ fsitalic , FSBOLD ]", FontStyles{true, true, false, false}},
    StyleCase{"unknownName", "[fsBold,fsShadow]", std::nullopt},
    StyleCase{"noBrackets", "fsBold", std::nullopt},
    StyleCase{"emptyItem", "[fsBold,]", std::nullopt}),
    nameOf<StyleCase>);

TEST(FontValues, StyleAndPitchNames)
{
    EXPECT_EQ(formatStyles(FontStyles{}), u"[]"_qs);
    EXPECT_EQ(formatStyles(FontStyles{true, true, true, true}), u"[fsBold,fsItalic,fsUnderline,fsStrikeOut]"_qs);
    // Names are written in the order of the flags, with commas and no blanks, so equal styles
    // always give the same text.
    EXPECT_EQ(formatStyles(FontStyles{false, true, false, true}), u"[fsItalic,fsStrikeOut]"_qs);
    EXPECT_EQ(formatPitch(FontPitch::Default), u"fpDefault"_qs);
    EXPECT_EQ(formatPitch(FontPitch::Variable), u"fpVariable"_qs);
    EXPECT_EQ(formatPitch(FontPitch::Fixed), u"fpFixed"_qs);
    EXPECT_EQ(parsePitch(u"fpfixed"_qs), FontPitch::Fixed);
    // The "fp" in front is part of the name and required, though its case is not.
    EXPECT_EQ(parsePitch(u"Fixed"_qs), std::nullopt);
}

TEST(FontValues, ReadTakesWhatConvertsAndKeepsTheRest)
{
    // Each value is converted on its own. "blue" and "zehn" are no numbers, so colour and size
    // keep what the third argument of readFont holds, while the five others are taken over, the
    // name without its blanks.
    const Section section = sectionOf({{"FontDialog1_FontCharset", "0"},
                                       {"FontDialog1_FontColor", "blue"},
                                       {"FontDialog1_FontHeight", "-13"},
                                       {"FontDialog1_FontName", " Courier New "},
                                       {"FontDialog1_FontPitch", "fpFixed"},
                                       {"FontDialog1_FontSize", "zehn"},
                                       {"FontDialog1_FontStyle", "[fsItalic]"}});
    // Starts from the defaults; color and size are left unset on purpose, since those are the two
    // values that must survive unread.
    FontValues expected;
    expected.charset = 0;
    expected.height = -13;
    expected.name = u"Courier New"_qs;
    expected.pitch = FontPitch::Fixed;
    expected.style = FontStyles{false, true, false, false};
    EXPECT_EQ(readFont(section, u"FontDialog1"_qs, FontValues{}), expected);
    EXPECT_EQ(readFont(Section(), u"FontDialog1"_qs, FontValues{}), FontValues{});
}

// ---- window placement ----

TEST(Placement, ValuesWithAndWithoutScreenSize)
{
    Placement p;
    // Stored as left, top, right, bottom rather than with width and height: 100 + 800 = 900 and 50
    // + 600 = 650. These edges lie one past the last pixel, unlike QRect::right() and bottom(),
    // which would give 899 and 649.
    p.normal = QRect(100, 50, 800, 600);
    p.visible = true;
    // Both positions are written twice with equal contents, once plain and once with the screen
    // size in the name. The fields not set above show their defaults, such as 96 pixels per inch
    // and -1 for all four numbers of MinMaxPos.
    const QList<QPair<QString, QString>> expected{
        {u"Flags"_qs, u"0"_qs},
        {u"ShowCmd"_qs, u"1"_qs},
        {u"PixelsPerInch"_qs, u"96"_qs},
        {u"MinMaxPos"_qs, u"-1,-1,-1,-1"_qs},
        {u"MinMaxPos(1024x768)"_qs, u"-1,-1,-1,-1"_qs},
        {u"NormPos"_qs, u"100,50,900,650"_qs},
        {u"NormPos(1024x768)"_qs, u"100,50,900,650"_qs},
        {u"Visible"_qs, u"True"_qs},
    };
    EXPECT_EQ(placementValues(p, QSize(1024, 768)), expected);
    const auto back = readPlacement(Section(expected), QSize(1024, 768));
    // Stops here if nothing was read, as the next line dereferences the result.
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, p);
}

struct PlacementCase {
    const char *name;
    std::vector<std::pair<const char *, const char *>> values;
    // The rectangle expected from NormPos; nullopt when the section gives no usable placement at
    // all.
    std::optional<QRect> normal;
};
class ReadPlacement : public testing::TestWithParam<PlacementCase> {};
TEST_P(ReadPlacement, ScreenSizeValuePreferred)
{
    // Built by hand because sectionOf takes an initializer list, which cannot be made from a
    // vector at run time.
    QList<QPair<QString, QString>> values;
    for (const auto &[n, v] : GetParam().values)
        values.append({QString::fromUtf8(n), QString::fromUtf8(v)});
    // This screen size selects the name NormPos(1920x1080), which the cases below offer, damage or
    // leave out.
    const auto p = readPlacement(Section(values), QSize(1920, 1080));
    EXPECT_EQ(p ? std::optional<QRect>(p->normal) : std::nullopt, GetParam().normal);
}
// "30,40,330,440" becomes a width of 330 - 30 = 300 and a height of 440 - 40 = 400. A value for
// another screen size is passed over, and a damaged one for this size falls back to the plain
// value, whichever comes first in the section. "10,20,10,20" has neither width nor height and
// counts as no placement, just as three numbers do.
INSTANTIATE_TEST_SUITE_P(Values, ReadPlacement, testing::Values(
    PlacementCase{"plainOnly", {{"NormPos", "10,20,110,220"}}, QRect(10, 20, 100, 200)},
    PlacementCase{"screenSizeFirst", {{"NormPos", "10,20,110,220"}, {"NormPos(1920x1080)", "30,40,330,440"}},
                  QRect(30, 40, 300, 400)},
    PlacementCase{"otherScreenIgnored", {{"NormPos", "10,20,110,220"}, {"NormPos(1024x768)", "30,40,330,440"}},
                  QRect(10, 20, 100, 200)},
    PlacementCase{"damagedScreenSizeFallsBack", {{"NormPos(1920x1080)", "30;40"}, {"NormPos", "10,20,110,220"}},
                  QRect(10, 20, 100, 200)},
    PlacementCase{"missing", {{"ShowCmd", "1"}}, std::nullopt},
    PlacementCase{"threeNumbers", {{"NormPos", "10,20,110"}}, std::nullopt},
    PlacementCase{"empty", {{"NormPos", "10,20,10,20"}}, std::nullopt},
    PlacementCase{"letters", {{"NormPos", "a,b,c,d"}}, std::nullopt}),
    nameOf<PlacementCase>);

TEST(Placement, AppliedOnlyAtTheSamePixelsPerInch)
{
    // There is no NormPos(800x600) here, so the plain value is used; 120 comes from the section
    // and is then compared with the screen's own figure.
    auto placement = readPlacement(sectionOf({{"NormPos", "0,0,10,10"}, {"PixelsPerInch", "120"}}), QSize(800, 600));
    ASSERT_TRUE(placement);
    EXPECT_TRUE(placementApplies(*placement, 120));
    EXPECT_FALSE(placementApplies(*placement, 96));
    // Without a stored PixelsPerInch the placement counts as made at 96.
    placement = readPlacement(sectionOf({{"NormPos", "0,0,10,10"}}), QSize(800, 600));
    ASSERT_TRUE(placement);
    EXPECT_TRUE(placementApplies(*placement, 96));
}

// A place is taken back only whole on the screen's free area and at no less
// than the usual size, which is cut to that area first (a screen smaller
// than the window's usual size).
TEST(Placement, FitsOnlyWholeOnTheScreenAndAtLeastUsualSize)
{
    const QRect screen(0, 0, 1280, 1024);
    // On the 1280x1024 screen this size applies as it is, so a place 800 wide is refused even
    // though it lies within. For the free area of 800x570 it is first cut to 800x570: a place of
    // just that size fits, one 700 wide does not.
    const QSize usual(1000, 640);
    // The position is checked apart from the size: a place at x = 400 that is 1000 wide ends at
    // 1400, past 1280, and is refused although it has the usual size.
    const struct {
        const char *what;
        QRect place;
        QRect available;
        bool fits;
    } cases[] = {
        {"usual size, within", QRect(100, 50, 1000, 640), screen, true},
        {"larger, within", QRect(0, 0, 1280, 1024), screen, true},
        {"kept on an 800x600 screen: narrower", QRect(0, 0, 800, 640), screen, false},
        {"lower than usual", QRect(0, 0, 1000, 500), screen, false},
        {"past the right edge", QRect(400, 0, 1000, 640), screen, false},
        {"above the top", QRect(0, -10, 1000, 640), screen, false},
        {"wholly on no screen", QRect(3000, 0, 1000, 640), screen, false},
        {"empty", QRect(), screen, false},
        {"screen smaller than usual: as large as its free area", QRect(0, 30, 800, 570), QRect(0, 30, 800, 570), true},
        {"screen smaller than usual: smaller still", QRect(0, 30, 700, 570), QRect(0, 30, 800, 570), false},
    };
    // A plain loop instead of a parameterised test, so the descriptions may contain blanks and
    // punctuation; a failing case is told by the text in c.what.
    for (const auto &c : cases)
        EXPECT_EQ(placementFits(c.place, c.available, usual), c.fits) << c.what;
}
