// Pieces that the SEPA-XML writers share: texts as they go into a file,
// IBANs and BICs without blanks, amounts in cents, and the small elements
// (names, accounts, banks) every pain message is built from.
#pragma once

#include <QString>
#include <QStringList>
#include <QXmlStreamWriter>
#include <cstdint>
#include <map>
#include <string_view>
#include <vector>

namespace bank {
class BankDirectory;
}

namespace sepa::xml {

inline constexpr const char16_t *kNotProvided = u"NOTPROVIDED";

// The payment blocks of a message: `items` grouped by `key(item)`, the
// groups in the order their keys first appear, each in the items' order.
// The pointers point into `items`.
template <class Item, class Key>
std::vector<std::vector<const Item *>> paymentBlocks(const std::vector<Item> &items, Key key)
{
    std::vector<std::vector<const Item *>> blocks;
    std::map<QString, std::size_t> blockOf;
    for (const Item &item : items) {
        const auto [it, added] = blockOf.try_emplace(key(item), blocks.size());
        if (added)
            blocks.emplace_back();
        blocks[it->second].push_back(&item);
    }
    return blocks;
}

// A stored Windows-1252 text as a string, blanks at either end dropped.
QString stored(std::string_view bytes);

// A text for the file: in the SEPA set, without blanks at either end, cut
// to `length` characters.
QString fileText(const QString &text, qsizetype length);

// An IBAN or BIC as typed, without blanks, in capitals.
QString compact(const QString &text);

// True for the 8 or 11 characters of a BIC.
bool isBic(const QString &bic);

// Both purpose lines joined by a blank (no blank when one is empty).
QString joinedPurpose(const QString &line1, const QString &line2);

// The amount text in cents (read with `decimalSeparator` as every amount),
// or 0 with the reason added to `reasons`: no number, not above 0, above
// 999999999.
std::int64_t centsOf(const QString &amount, QChar decimalSeparator, QStringList &reasons);

// Checks an IBAN by the program's IBAN check; adds the reason to `reasons`
// when it is missing or invalid. `whose` names the party, e.g. "des
// Empfängers".
void checkIbanOf(const QString &iban, const QString &whose, const bank::BankDirectory &banks, QStringList &reasons);

// <element><FinInstnId><BICFI>bic</BICFI></FinInstnId></element>, or
// Othr/Id NOTPROVIDED for an empty BIC.
void writeAgent(QXmlStreamWriter &w, const char *element, const QString &bic);
// <element><Id><IBAN>iban</IBAN></Id></element>
void writeAccount(QXmlStreamWriter &w, const char *element, const QString &iban);
// <element><Nm>name</Nm></element>
void writeName(QXmlStreamWriter &w, const char *element, const QString &name);

} // namespace sepa::xml
