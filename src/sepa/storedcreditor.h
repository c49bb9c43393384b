// The creditor of the SEPA direct debits as the settings keep it: once, in
// the main window's section (the fields of settings::CreditorOptions, shown
// and typed on the settings tab). The window restores and writes them with
// its other stored values; talonix-cli creditor writes them here, and both
// read them through storedCreditor.
#pragma once

#include "debitxml.h"
#include "settingsfile.h"
#include "storedoptions.h"

#include <QStringList>
#include <optional>

namespace bank {
class BankDirectory;
}

namespace sepa {

// The stored creditor, texts as typed.
Creditor storedCreditor(const settings::StoredOptions &options);

// What keeps `creditor` out of a direct debit file, as the file names it
// (debitxml.h): no name, a missing or invalid creditor identifier or IBAN,
// a malformed BIC, a town without a two-letter country. Empty when it is
// usable. `banks` may be null (then German bank codes are not looked up).
QStringList creditorFaults(const Creditor &creditor, const bank::BankDirectory *banks);

// Replaces the creditor's values in the main window's section of the
// settings files under `configHome` and keeps every other value of the
// file. Returns the error when the file could not be written (it is then
// unchanged).
std::optional<settings::WriteError> storeCreditor(const QString &configHome, const QString &baseName,
                                                  const Creditor &creditor);

} // namespace sepa
