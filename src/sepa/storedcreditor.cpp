/*
 * Moves a creditor between its settings form and the form the direct debit code uses, and has it
 * checked there. Both directions pair the fields by their position in the two fieldsOf arrays.
 * storeCreditor reads the whole section, replaces the creditor's values in that list and writes
 * the list back.
 */
#include "storedcreditor.h"

#include "storedvalues.h"

#include <algorithm>
#include <array>

namespace sepa {
namespace {

// The stored fields in the order of Creditor, for both directions.
std::array<QString *, 8> fieldsOf(settings::CreditorOptions &o)
{
    return {&o.name, &o.street, &o.postcode, &o.town, &o.country, &o.iban, &o.bic, &o.id};
}

// The order must match the other overload exactly: the copies go by index, so a swap in one of
// them would, for example, put the BIC into the IBAN without any error.
std::array<QString *, 8> fieldsOf(Creditor &c)
{
    return {&c.name, &c.street, &c.postcode, &c.town, &c.country, &c.iban, &c.bic, &c.id};
}

} // namespace

Creditor storedCreditor(const settings::StoredOptions &options)
{
    // A copy, because fieldsOf hands out pointers to modifiable strings and `options` is const.
    settings::CreditorOptions stored = options.main.creditor;
    Creditor creditor;
    const auto from = fieldsOf(stored);
    const auto to = fieldsOf(creditor);
    for (std::size_t i = 0; i < from.size(); ++i)
        *to[i] = *from[i];
    return creditor;
}

QStringList creditorFaults(const Creditor &creditor, const bank::BankDirectory *banks)
{
    DirectDebitOptions options;
    options.creditor = creditor;
    options.banks = banks;
    // With no records and no rows the call serves only for its check of the creditor, so the
    // faults are the ones a real file would name.
    return buildDirectDebit({}, {}, options).creditorFaults;
}

std::optional<settings::WriteError> storeCreditor(const QString &configHome, const QString &baseName,
                                                  const Creditor &creditor)
{
    settings::StoredOptions options;
    Creditor given = creditor;
    const auto from = fieldsOf(given);
    const auto to = fieldsOf(options.main.creditor);
    for (std::size_t i = 0; i < from.size(); ++i)
        *to[i] = *from[i];

    const settings::SectionLayout &layout = settings::mainFormLayout();
    const QString path = settings::filePathFor(layout, configHome, baseName);
    const QString section = QLatin1String(layout.section);
    QList<QPair<QString, QString>> values = settings::readSection(path, section).values();
    for (const settings::OptionRow &row : settings::optionRows()) {
        if (&row.layout() != &layout)
            continue;
        const settings::OptionField field = row.field(options);
        // A row belongs to the creditor when its field points at one of the strings in `to`. That
        // works only because row.field and `to` refer to the same local `options`; fields of
        // another type give null here and are skipped.
        QString *const *text = std::get_if<QString *>(&field);
        if (!text || std::find(to.begin(), to.end(), *text) == to.end())
            continue;
        const QString name = settings::valueName(row.property);
        const QString value = settings::optionText(field);
        // Names are compared without regard to case, so an entry spelt differently is updated in
        // its place instead of being added a second time.
        auto found = std::find_if(values.begin(), values.end(), [&](const QPair<QString, QString> &v) {
            return v.first.compare(name, Qt::CaseInsensitive) == 0;
        });
        if (found != values.end())
            found->second = value;
        else
            values.append({name, value});
    }
    return settings::writeSection(path, section, values);
}

} // namespace sepa
