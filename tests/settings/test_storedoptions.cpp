// The typed stored options: their defaults as the settings tab lists them,
// the reading of each kind of value, the radio groups' choices, and the
// text each kind is written as.
#include "qstringprint.h"
#include "storedoptions.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using settings::DataPathOptions;
using settings::Section;
using settings::StoredOptions;

// Builds a section from stored names and values in the order given. A name is the control and its
// property joined by an underscore: "GermanFormatCheck_Checked" is the property Checked of
// GermanFormatCheck.
Section sectionOf(const std::vector<std::pair<const char *, const char *>> &values)
{
    QList<QPair<QString, QString>> list;
    for (const auto &[name, value] : values)
        list.append({QString::fromUtf8(name), QString::fromUtf8(value)});
    return Section(list);
}

// Nothing is read here: the values are those a new StoredOptions has by itself. The other tests
// rely on them wherever a stored value is absent or does not convert.
TEST(StoredOptionDefaults, AreThoseOfAFirstStart)
{
    const StoredOptions o;
    // The "Einstellungen" tab.
    EXPECT_TRUE(o.main.printCurrency);
    EXPECT_TRUE(o.main.bankForm);
    EXPECT_FALSE(o.main.receiptForm);
    // receiptForm is the stored check box, receipt() the choice worked out from the group, so both
    // are checked.
    EXPECT_FALSE(o.main.receipt());
    EXPECT_TRUE(o.main.limitLengths);
    EXPECT_FALSE(o.main.germanFormats);
    EXPECT_FALSE(o.main.dontPrintDate);
    EXPECT_TRUE(o.main.continuousIban);
    EXPECT_FALSE(o.main.dontPrintCountryCode);
    EXPECT_FALSE(o.main.autoRecord);
    EXPECT_FALSE(o.main.alwaysToday);
    EXPECT_FALSE(o.main.letterSpacing);
    // SEPA bank form 1 is selected.
    EXPECT_EQ(o.main.sepaForm(), 0);
    // Every field to print, the per-user data folder.
    for (const char *box : {"CheckBox1", "CheckBox2", "CheckBox3", "CheckBox7", "CheckBox15"})
        EXPECT_TRUE(o.toPrint.prints(box)) << box;
    // The choice is worked out from the check boxes of the data folder dialog, and has to be valid
    // before anything was stored.
    EXPECT_EQ(o.dataPath.choice(), DataPathOptions::Choice::UserFolder);
}

// The stored values of the data folder dialog, with the choice and the folder expected after
// reading them. A control that is not listed keeps its default.
struct DataFolderCase {
    const char *name;
    std::vector<std::pair<const char *, const char *>> stored;
    DataPathOptions::Choice choice;
    const char *folder;
};

class StoredDataFolder : public testing::TestWithParam<DataFolderCase> {};

// Reads the row's section over fresh defaults, so what it leaves out shows as the default.
TEST_P(StoredDataFolder, IsTheDialogsChoice)
{
    const auto &c = GetParam();
    StoredOptions o;
    settings::readOptions(settings::dataPathFormLayout(), sectionOf(c.stored), o);
    EXPECT_EQ(o.dataPath.choice(), c.choice);
    // The folder is read whatever the choice is: the row "userFolder" expects "/srv/daten"
    // although the special folder is not chosen. Blanks around it are dropped.
    EXPECT_EQ(o.dataPath.folder, QString::fromUtf8(c.folder));
}

using Choice = DataPathOptions::Choice;
// Rows that choose another folder also store "False" for UserFolderCheck. Without it that box
// would keep its default, and being last in the dialog's order it would win, as in
// "lastCheckedWins".
INSTANTIATE_TEST_SUITE_P(
    StoredOptions, StoredDataFolder,
    testing::Values(
        DataFolderCase{"nothingStored", {}, Choice::UserFolder, ""},
        DataFolderCase{"userFolder",
                       {{"ProgramFolderCheck_Checked", "False"},
                        {"UseSpecialFolderCheck_Checked", "False"},
                        {"DirectoryEdit1_Text", "/srv/daten"},
                        {"UserFolderCheck_Checked", "True"}},
                       Choice::UserFolder, "/srv/daten"},
        DataFolderCase{"programFolder",
                       {{"ProgramFolderCheck_Checked", "True"},
                        {"UseSpecialFolderCheck_Checked", "False"},
                        {"UserFolderCheck_Checked", "False"}},
                       Choice::ProgramFolder, ""},
        DataFolderCase{"specialFolder",
                       {{"ProgramFolderCheck_Checked", "False"},
                        {"UseSpecialFolderCheck_Checked", "True"},
                        {"DirectoryEdit1_Text", "  /srv/daten  "},
                        {"UserFolderCheck_Checked", "False"}},
                       Choice::SpecialFolder, "/srv/daten"},
        // In the dialog's order the last one checked wins.
        DataFolderCase{"lastCheckedWins",
                       {{"ProgramFolderCheck_Checked", "True"}, {"UserFolderCheck_Checked", "True"}},
                       Choice::UserFolder, ""},
        DataFolderCase{"valueThatDoesNotConvert",
                       {{"ProgramFolderCheck_Checked", "ja"}}, Choice::UserFolder, ""},
        DataFolderCase{"sectionNotRestored",
                       {{"FormVersion", "-1"}, {"ProgramFolderCheck_Checked", "True"}}, Choice::UserFolder, ""}),
    [](const auto &info) { return std::string(info.param.name); });

// Six values are stored, and two of them do not convert. Those two have to leave their options
// alone and be missing from the rows returned, without stopping the rest from being read.
TEST(StoredMainOptions, ReadEachKindAndKeepTheDefaultWhereAValueDoesNotConvert)
{
    StoredOptions o;
    const auto read = settings::readOptions(settings::mainFormLayout(),
                                            sectionOf({{"GermanFormatCheck_Checked", "TRUE"},
                                                       {"WaehrCheck_Checked", "nein"},
                                                       {"TopEd_Value", "12.5"},
                                                       {"WidthEd_Value", "150,5"},
                                                       {"Edit7_Text", "  Eva Schulz "},
                                                       {"FontDialog1_FontSize", "14"}}),
                                            o);
    // Upper and lower case make no difference: "TRUE" is read like "True".
    EXPECT_TRUE(o.main.germanFormats);
    // "nein" is not a truth value, so the default of true stays; it is not taken as false.
    EXPECT_TRUE(o.main.printCurrency);
    // Numbers are stored with a decimal point.
    EXPECT_EQ(o.main.pictureTop, 12.5);
    // "150,5" has a comma and does not convert, so the default width of 148 stays. It is not read
    // as 150 either.
    EXPECT_EQ(o.main.pictureWidth, 148);
    EXPECT_EQ(o.main.sepaHolder, QStringLiteral("Eva Schulz"));
    // The parts of the font are read one by one: only the size was stored, and the name stays
    // "Arial".
    EXPECT_EQ(o.main.font.size, 14);
    EXPECT_EQ(o.main.font.name, QStringLiteral("Arial"));
    // The values read, in the layout's order: the font, GermanFormatCheck,
    // TopEd, Edit7.
    ASSERT_EQ(read.size(), 4u);
    // The font was stored last and comes first, so the layout decides the order, not the section.
    // The names are C strings, and EXPECT_STREQ compares their characters where EXPECT_EQ would
    // compare addresses.
    EXPECT_STREQ(read[0]->property.control, "FontDialog1");
    EXPECT_STREQ(read[1]->property.control, "GermanFormatCheck");
    EXPECT_STREQ(read[2]->property.control, "TopEd");
    EXPECT_STREQ(read[3]->property.control, "Edit7");
}

struct RadioCase {
    const char *name;
    std::vector<std::pair<const char *, const char *>> stored;
    // Counted from 0: 2 is the third bank form.
    int sepaForm;
    bool receipt;
};

class StoredRadioGroups : public testing::TestWithParam<RadioCase> {};

// Checks the choices worked out from the check boxes rather than the boxes themselves, since
// stored values may leave none or several of a group checked.
TEST_P(StoredRadioGroups, ChooseAsTheWindowDoes)
{
    const auto &c = GetParam();
    StoredOptions o;
    settings::readOptions(settings::mainFormLayout(), sectionOf(c.stored), o);
    EXPECT_EQ(o.main.sepaForm(), c.sepaForm);
    EXPECT_EQ(o.main.receipt(), c.receipt);
}

// The boxes checked by default are stored as "False" where another choice is tested, since a value
// left out would keep them checked. With FormularBank21 and FormularBank51 both checked the later
// one wins, which gives 4.
INSTANTIATE_TEST_SUITE_P(
    StoredOptions, StoredRadioGroups,
    testing::Values(RadioCase{"nothingStored", {}, 0, false},
                    RadioCase{"bankForm3AndReceipt",
                              {{"BankFormCheck_Checked", "False"},
                               {"BelegCheck_Checked", "True"},
                               {"FormularBank11_Checked", "False"},
                               {"FormularBank31_Checked", "True"}},
                              2, true},
                    // None checked: the first bank form, the hand-fill forms.
                    RadioCase{"noneChecked",
                              {{"BankFormCheck_Checked", "False"},
                               {"BelegCheck_Checked", "False"},
                               {"FormularBank11_Checked", "False"},
                               {"FormularBank21_Checked", "False"}},
                              0, false},
                    RadioCase{"lastCheckedWins",
                              {{"FormularBank21_Checked", "True"}, {"FormularBank51_Checked", "True"}}, 4, false}),
    [](const auto &info) { return std::string(info.param.name); });

// The way back from option to stored text, found through the same layout rows that the reading
// uses.
TEST(StoredOptionText, IsTheStoredFormat)
{
    StoredOptions o;
    o.main.pictureWidth = 150.5;
    o.main.printCurrency = false;
    // Set with blanks around it, which reading would have dropped, to show that writing drops them
    // as well.
    o.main.sepaHolder = QStringLiteral(" Eva Schulz ");
    // Looks up the row by control and property and writes the field it points to in o. A missing
    // row gives a text that equals none of the expected ones, so the check fails instead of
    // following a null pointer.
    const auto text = [&](const char *control, const char *property) {
        const settings::OptionRow *row = settings::optionRow(settings::mainFormLayout(), {control, property});
        return row ? settings::optionText(row->field(o)) : QStringLiteral("<no row>");
    };
    // Written with a point, the form in which the reading test above accepts a number; "150,5"
    // would not be read back.
    EXPECT_EQ(text("WidthEd", "Value"), QStringLiteral("150.5"));
    EXPECT_EQ(text("WaehrCheck", "Checked"), QStringLiteral("False"));
    EXPECT_EQ(text("Edit7", "Text"), QStringLiteral("Eva Schulz"));
}

// Every stored property of every window has its option.
TEST(StoredOptionRows, CoverEveryStoredProperty)
{
    // Goes through the layouts themselves, so a property added to one without an option row fails
    // here. EXPECT lets the loop go on, and one run names every property that lacks its row.
    for (const settings::SectionLayout *layout : settings::allLayouts())
        for (const settings::StoredProperty &p : layout->properties)
            EXPECT_NE(settings::optionRow(*layout, p), nullptr) << layout->section << " " << p.control;
}

} // namespace
