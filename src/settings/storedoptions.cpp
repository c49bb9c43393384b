/*
 * Fills a StoredOptions from the settings files through one table, kRows, which ties a layout's
 * property to the address of its field. readStoredOptions starts from the defaults and hands one
 * section after another to readOptions, which finds the row of a property and writes the converted
 * text through the typed pointer it gets there. optionText goes the other way, from a field to its
 * text. Radio buttons are kept as stored, one bool a button, and become a choice only when
 * receipt, sepaForm or choice is called.
 */
#include "storedoptions.h"

#include <QStringList>
#include <algorithm>

namespace settings {
namespace {

// The member pointers are template arguments, so an instance is a plain function whose address
// fits OptionRow::field. The pointer it returns leads into `o` and is good only while that object
// lives; its type selects the alternative of OptionField.
template <auto Section, auto Member>
OptionField field(StoredOptions &o)
{
    return &((o.*Section).*Member);
}

// Index counts from 0, so FormularBank11 is element 0 of bankForms, while boxes is indexed by the
// number in the name itself: CheckBox10 is element 10.
template <auto Section, auto Array, std::size_t Index>
OptionField element(StoredOptions &o)
{
    return &((o.*Section).*Array)[Index];
}

using O = StoredOptions;
using M = MainOptions;

template <auto Member>
OptionField creditorField(StoredOptions &o)
{
    return &(o.main.creditor.*Member);
}

// A property needs a row here and an entry in its layout's table in storedvalues.cpp, spelled
// alike; readOptions goes by the layout and passes over an entry without a row. A Checked value
// belongs to a bool field, a Value to a double and a Text to a QString.
const OptionRow kRows[] = {
    {mainFormLayout, {"FontDialog1", "Font"}, field<&O::main, &M::font>},
    {mainFormLayout, {"Konto2ED", "Text"}, field<&O::main, &M::domesticAccount>},
    {mainFormLayout, {"AuftragED", "Text"}, field<&O::main, &M::domesticHolder>},
    {mainFormLayout, {"BLZ2ED", "Text"}, field<&O::main, &M::domesticBankCode>},
    {mainFormLayout, {"Kredit2Ed", "Text"}, field<&O::main, &M::domesticBank>},
    {mainFormLayout, {"WaehrCheck", "Checked"}, field<&O::main, &M::printCurrency>},
    {mainFormLayout, {"BankFormCheck", "Checked"}, field<&O::main, &M::bankForm>},
    {mainFormLayout, {"BelegCheck", "Checked"}, field<&O::main, &M::receiptForm>},
    {mainFormLayout, {"GrenzeCheck", "Checked"}, field<&O::main, &M::limitLengths>},
    {mainFormLayout, {"GermanFormatCheck", "Checked"}, field<&O::main, &M::germanFormats>},
    {mainFormLayout, {"FilenameEdit1", "Text"}, field<&O::main, &M::scanFile>},
    {mainFormLayout, {"TopEd", "Value"}, field<&O::main, &M::pictureTop>},
    {mainFormLayout, {"LeftEd", "Value"}, field<&O::main, &M::pictureLeft>},
    {mainFormLayout, {"WidthEd", "Value"}, field<&O::main, &M::pictureWidth>},
    {mainFormLayout, {"PrintPicCheck", "Checked"}, field<&O::main, &M::printPicture>},
    {mainFormLayout, {"IBANfortlaufendChek", "Checked"}, field<&O::main, &M::continuousIban>},
    {mainFormLayout, {"DontPrintDateCheck", "Checked"}, field<&O::main, &M::dontPrintDate>},
    {mainFormLayout, {"Edit8", "Text"}, field<&O::main, &M::sepaAccount>},
    {mainFormLayout, {"Edit9", "Text"}, field<&O::main, &M::sepaBankCode>},
    {mainFormLayout, {"Edit22", "Text"}, field<&O::main, &M::sepaCountry>},
    {mainFormLayout, {"Edit23", "Text"}, field<&O::main, &M::sepaCheckDigits>},
    {mainFormLayout, {"Edit7", "Text"}, field<&O::main, &M::sepaHolder>},
    {mainFormLayout, {"Edit10", "Text"}, field<&O::main, &M::sepaBank>},
    {mainFormLayout, {"AutoDataCheck", "Checked"}, field<&O::main, &M::autoRecord>},
    {mainFormLayout, {"DonotPrintCountryCodecheck", "Checked"}, field<&O::main, &M::dontPrintCountryCode>},
    {mainFormLayout, {"Edit24", "Text"}, field<&O::main, &M::sepaBic>},
    {mainFormLayout, {"AktDateCheck", "Checked"}, field<&O::main, &M::alwaysToday>},
    {mainFormLayout, {"FormularBank11", "Checked"}, element<&O::main, &M::bankForms, 0>},
    {mainFormLayout, {"FormularBank21", "Checked"}, element<&O::main, &M::bankForms, 1>},
    {mainFormLayout, {"FormularBank31", "Checked"}, element<&O::main, &M::bankForms, 2>},
    {mainFormLayout, {"FormularBank41", "Checked"}, element<&O::main, &M::bankForms, 3>},
    {mainFormLayout, {"FormularBank51", "Checked"}, element<&O::main, &M::bankForms, 4>},
    {mainFormLayout, {"AbstandCheck", "Checked"}, field<&O::main, &M::letterSpacing>},
    {mainFormLayout, {"GiroCodeCheck", "Checked"}, field<&O::main, &M::giroCode>},
    {mainFormLayout, {"ReprintDaysEdit", "Value"}, field<&O::main, &M::reprintDays>},
    {mainFormLayout, {"FormsPerSheetEdit1", "Value"}, element<&O::main, &M::formsPerSheet, 0>},
    {mainFormLayout, {"FormDistanceEdit1", "Value"}, element<&O::main, &M::formDistance, 0>},
    {mainFormLayout, {"FormsPerSheetEdit2", "Value"}, element<&O::main, &M::formsPerSheet, 1>},
    {mainFormLayout, {"FormDistanceEdit2", "Value"}, element<&O::main, &M::formDistance, 1>},
    {mainFormLayout, {"FormsPerSheetEdit3", "Value"}, element<&O::main, &M::formsPerSheet, 2>},
    {mainFormLayout, {"FormDistanceEdit3", "Value"}, element<&O::main, &M::formDistance, 2>},
    {mainFormLayout, {"CreditorNameEdit", "Text"}, creditorField<&CreditorOptions::name>},
    {mainFormLayout, {"CreditorStreetEdit", "Text"}, creditorField<&CreditorOptions::street>},
    {mainFormLayout, {"CreditorPostcodeEdit", "Text"}, creditorField<&CreditorOptions::postcode>},
    {mainFormLayout, {"CreditorTownEdit", "Text"}, creditorField<&CreditorOptions::town>},
    {mainFormLayout, {"CreditorCountryEdit", "Text"}, creditorField<&CreditorOptions::country>},
    {mainFormLayout, {"CreditorIbanEdit", "Text"}, creditorField<&CreditorOptions::iban>},
    {mainFormLayout, {"CreditorBicEdit", "Text"}, creditorField<&CreditorOptions::bic>},
    {mainFormLayout, {"CreditorIdEdit", "Text"}, creditorField<&CreditorOptions::id>},
    {mainFormLayout, {"NoticeDaysEdit", "Value"}, field<&O::main, &M::noticeDays>},
    {toPrintFormLayout, {"CheckBox1", "Checked"}, element<&O::toPrint, &ToPrintOptions::boxes, 1>},
    {toPrintFormLayout, {"CheckBox10", "Checked"}, element<&O::toPrint, &ToPrintOptions::boxes, 10>},
    {toPrintFormLayout, {"CheckBox11", "Checked"}, element<&O::toPrint, &ToPrintOptions::boxes, 11>},
    {toPrintFormLayout, {"CheckBox12", "Checked"}, element<&O::toPrint, &ToPrintOptions::boxes, 12>},
    {toPrintFormLayout, {"CheckBox13", "Checked"}, element<&O::toPrint, &ToPrintOptions::boxes, 13>},
    {toPrintFormLayout, {"CheckBox14", "Checked"}, element<&O::toPrint, &ToPrintOptions::boxes, 14>},
    {toPrintFormLayout, {"CheckBox15", "Checked"}, element<&O::toPrint, &ToPrintOptions::boxes, 15>},
    {toPrintFormLayout, {"CheckBox2", "Checked"}, element<&O::toPrint, &ToPrintOptions::boxes, 2>},
    {toPrintFormLayout, {"CheckBox4", "Checked"}, element<&O::toPrint, &ToPrintOptions::boxes, 4>},
    {toPrintFormLayout, {"CheckBox5", "Checked"}, element<&O::toPrint, &ToPrintOptions::boxes, 5>},
    {toPrintFormLayout, {"CheckBox6", "Checked"}, element<&O::toPrint, &ToPrintOptions::boxes, 6>},
    {toPrintFormLayout, {"CheckBox7", "Checked"}, element<&O::toPrint, &ToPrintOptions::boxes, 7>},
    {toPrintFormLayout, {"CheckBox9", "Checked"}, element<&O::toPrint, &ToPrintOptions::boxes, 9>},
    {toPrintFormLayout, {"CheckBox3", "Checked"}, element<&O::toPrint, &ToPrintOptions::boxes, 3>},
    {umbenennenFormLayout, {"Edit1", "Text"}, element<&O::umbenennen, &UmbenennenOptions::names, 0>},
    {umbenennenFormLayout, {"Edit2", "Text"}, element<&O::umbenennen, &UmbenennenOptions::names, 1>},
    {umbenennenFormLayout, {"Edit3", "Text"}, element<&O::umbenennen, &UmbenennenOptions::names, 2>},
    {umbenennenFormLayout, {"Edit4", "Text"}, element<&O::umbenennen, &UmbenennenOptions::names, 3>},
    {umbenennenFormLayout, {"Edit5", "Text"}, element<&O::umbenennen, &UmbenennenOptions::names, 4>},
    {dataPathFormLayout, {"ProgramFolderCheck", "Checked"}, field<&O::dataPath, &DataPathOptions::programFolder>},
    {dataPathFormLayout, {"UseSpecialFolderCheck", "Checked"}, field<&O::dataPath, &DataPathOptions::specialFolder>},
    {dataPathFormLayout, {"DirectoryEdit1", "Text"}, field<&O::dataPath, &DataPathOptions::folder>},
    {dataPathFormLayout, {"UserFolderCheck", "Checked"}, field<&O::dataPath, &DataPathOptions::userFolder>},
    {overTakeFormLayout, {"AuftragCheck", "Checked"}, field<&O::overTake, &OverTakeOptions::holder>},
    {overTakeFormLayout, {"BetrCheck", "Checked"}, field<&O::overTake, &OverTakeOptions::amount>},
    {overTakeFormLayout, {"DateCheck", "Checked"}, field<&O::overTake, &OverTakeOptions::date>},
    {overTakeFormLayout, {"EmpfCheck", "Checked"}, field<&O::overTake, &OverTakeOptions::payee>},
    {overTakeFormLayout, {"UseCheck", "Checked"}, field<&O::overTake, &OverTakeOptions::use>},
};

// Compares characters, not pointers, because the two properties may come from different tables.
// Letter case counts here, unlike in the lookups of Section.
bool sameProperty(const StoredProperty &a, const StoredProperty &b)
{
    return qstrcmp(a.control, b.control) == 0 && qstrcmp(a.property, b.property) == 0;
}

// The stored states of a radio group applied in order: checking one clears
// the others, unchecking leaves the rest. Returns the one left checked, or
// -1 for none. `initial` is the one checked before.
int radioChoice(std::initializer_list<bool> stored, int initial)
{
    // The last checked button in the order given wins: for {true, true} button 0 is set first,
    // then button 1 clears it, so the result is 1. {true, false} gives 0, since a false touches
    // only its own button, and {false, false} gives -1.
    std::vector<bool> on(stored.size(), false);
    on[std::size_t(initial)] = true;
    std::size_t i = 0;
    for (bool checked : stored) {
        // The clearing has to come before the button's own state is set, or it would wipe out the
        // button just checked.
        if (checked)
            std::fill(on.begin(), on.end(), false);
        on[i++] = checked;
    }
    const auto found = std::find(on.begin(), on.end(), true);
    return found == on.end() ? -1 : int(found - on.begin());
}

// Reads one stored text into a field; false when it does not convert.
struct Reader {
    // Refers to the caller's text, so a Reader must not outlive it; readOptions uses it as a
    // temporary within one expression.
    const QString &text;
    bool operator()(bool *v) const { return assign(v, parseBool(text)); }
    bool operator()(double *v) const { return assign(v, parseNumber(text)); }
    bool operator()(QString *v) const
    {
        *v = storedText(text);
        // A text converts even when it is empty, so a stored empty CreditorCountryEdit replaces
        // the default DE.
        return true;
    }
    // std::visit needs an overload for each alternative; readOptions deals with the font before it
    // gets this far.
    bool operator()(FontValues *) const { return false; }
    template <class T>
    static bool assign(T *v, const std::optional<T> &read)
    {
        if (read)
            *v = *read;
        return read.has_value();
    }
};

} // namespace

// Index 1 is receiptForm. A section that stores only BelegCheck=True leaves bankForm at its
// default true; {true, true} then gives 1, the receipt form. With neither checked the index is -1
// and the answer false.
bool MainOptions::receipt() const
{
    // The window checks BankFormCheck before the stored states apply.
    return radioChoice({bankForm, receiptForm}, 0) == 1;
}

int MainOptions::sepaForm() const
{
    // With the default first button still on and FormularBank31 stored as True, the states {true,
    // false, true, false, false} give 2.
    const int chosen =
        radioChoice({bankForms[0], bankForms[1], bankForms[2], bankForms[3], bankForms[4]}, 0);
    return chosen < 0 ? 0 : chosen;
}

bool ToPrintOptions::prints(const char *objectName) const
{
    // Element 0 belongs to no box, so the search starts at 1. Element 8 has no row in kRows, so
    // readOptions never changes it. The whole name has to match, letter case included.
    for (int n = 1; n < int(boxes.size()); ++n)
        if (QLatin1String(objectName) == QStringLiteral("CheckBox%1").arg(n))
            return boxes[std::size_t(n)];
    return true;
}

DataPathOptions::Choice DataPathOptions::choice() const
{
    // In the order the dialog applies them, UserFolderCheck checked before.
    switch (radioChoice({programFolder, specialFolder, userFolder}, 2)) {
    // The numbers are positions in the list above, not values of Choice, whose enumerators stand
    // in another order.
    case 0:
        return Choice::ProgramFolder;
    case 1:
        return Choice::SpecialFolder;
    // Covers both 2, the user folder's button, and -1, when none of the three is checked.
    default:
        return Choice::UserFolder;
    }
}

std::span<const OptionRow> optionRows() { return kRows; }

const OptionRow *optionRow(const SectionLayout &layout, const StoredProperty &property)
{
    // Layouts are told apart by address, so `layout` has to be one of the objects that
    // mainFormLayout and its siblings return; a copy with the same contents finds no row.
    for (const OptionRow &row : kRows)
        if (&row.layout() == &layout && sameProperty(row.property, property))
            return &row;
    return nullptr;
}

std::vector<const OptionRow *> readOptions(const SectionLayout &layout, const Section &section,
                                           StoredOptions &options)
{
    std::vector<const OptionRow *> read;
    // A section without FormVersion counts as version 0 and is read; an empty one passes too and
    // simply yields no values.
    if (formVersion(section) < 0)
        return read;
    for (const StoredProperty &property : layout.properties) {
        const OptionRow *row = optionRow(layout, property);
        if (!row)
            continue;
        const OptionField f = row->field(options);
        // The font is not stored under its property's own name, FontDialog1_Font, but under seven
        // names that begin with it. fontValues is called here for those names only; the texts it
        // makes are ignored.
        if (auto *font = std::get_if<FontValues *>(&f)) {
            const QString control = QLatin1String(property.control);
            bool stored = false;
            for (const auto &value : fontValues(control, **font))
                stored = stored || section.text(value.first).has_value();
            // One stored name is enough. readFont starts from the current font, so attributes that
            // are missing or do not convert stay as they are.
            if (stored) {
                **font = readFont(section, control, **font);
                read.push_back(row);
            }
            continue;
        }
        // The visit writes through `f` while it converts, so a row is reported only after its
        // field was set; a missing value never gets to the visit.
        const auto text = section.text(valueName(property));
        if (text && std::visit(Reader{*text}, f))
            read.push_back(row);
    }
    return read;
}

StoredOptions readStoredOptions(const QString &configHome, const QString &baseName)
{
    // Holds the defaults at first; the loop overwrites only what the sections store. The layouts
    // fill separate members, so their order does not affect the result.
    StoredOptions options;
    for (const SectionLayout *layout : allLayouts())
        readOptions(*layout,
                    readSection(filePathFor(*layout, configHome, baseName), QLatin1String(layout->section)),
                    options);
    return options;
}

QString optionText(const OptionField &field)
{
    struct Writer {
        QString operator()(bool *v) const { return formatBool(*v); }
        QString operator()(double *v) const { return formatNumber(*v); }
        QString operator()(QString *v) const { return storedText(*v); }
        // A font has no single text; its values come from fontValues, and this empty result must
        // not be stored in their place.
        QString operator()(FontValues *) const { return {}; }
    };
    return std::visit(Writer{}, field);
}

} // namespace settings
