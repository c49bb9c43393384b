/*
 * Judges one payee and amount and goes on after a fault, so that one call can report several.
 * checkPayee fills a CheckedPayee with normalised values and adds faults part by part; checkAmount
 * adds at most one fault for the amount and then leaves the cents at 0. checkedCents runs the same
 * checkAmount on the same trimmed text, so both read an amount alike.
 */
#include "payeecheck.h"

#include "amount.h"
#include "bankdirectory.h"
#include "bic.h"
#include "decimalnumber.h"
#include "xmlparts.h"

namespace sepa {
namespace {

constexpr qsizetype kNameLength = 70;
constexpr std::int64_t kMaxCents = 99999999999; // 999.999.999,99

using Kind = PayeeFault::Kind;

void checkAmount(QStringView amount, QChar separator, CheckedPayee &p)
{
    // Most amounts are plain digits: their cents at once.
    if (const auto plain = records::plainCents(amount); plain && *plain > 0) {
        p.cents = *plain;
        return;
    }
    const auto value = records::readAmount(amount, separator);
    if (!value) {
        if (records::hasMoreThanTwoDecimals(amount))
            p.faults.push_back({Kind::TooManyDecimals,
                                QStringLiteral("Betrag „%1“ hat mehr als zwei Nachkommastellen").arg(amount)});
        else
            p.faults.push_back({Kind::NotANumber, QStringLiteral("Betrag „%1“ ist keine Zahl").arg(amount)});
        return;
    }
    if (*value > 1e13L) {
        p.faults.push_back({Kind::TooLarge, QStringLiteral("Betrag „%1“ ist größer als 999.999.999,99").arg(amount)});
        return;
    }
    // A negative value is not converted but counts as 0 cents, so -5 ends in the same branch as 0.
    const std::int64_t cents = *value > 0 ? records::toCents(*value) : 0;
    if (cents <= 0) {
        if (amount.isEmpty())
            p.faults.push_back({Kind::NoAmount, QStringLiteral("kein Betrag")});
        else
            p.faults.push_back({Kind::NotPositive, QStringLiteral("Betrag „%1“ ist nicht größer als 0").arg(amount)});
        return;
    }
    if (cents > kMaxCents) {
        p.faults.push_back({Kind::TooLarge, QStringLiteral("Betrag „%1“ ist größer als 999.999.999,99").arg(amount)});
        return;
    }
    p.cents = cents;
}

} // namespace

std::int64_t checkedCents(QStringView amount, QChar decimalSeparator)
{
    CheckedPayee p;
    checkAmount(amount.trimmed(), decimalSeparator, p);
    return p.cents;
}

QStringList CheckedPayee::reasons() const
{
    QStringList list;
    for (const PayeeFault &f : faults)
        list << f.reason;
    return list;
}

CheckedPayee checkPayee(const Payee &payee, const PayeeRules &rules)
{
    CheckedPayee p;
    checkAmount(payee.amount.trimmed(), rules.decimalSeparator, p);

    p.name = xml::fileText(payee.name, kNameLength);
    if (p.name.isEmpty())
        p.faults.push_back({Kind::NoName, QStringLiteral("kein Name des Empfängers")});

    p.iban = xml::compact(payee.iban);
    // With checkIban false even an empty IBAN adds no fault, though it is still compacted for the
    // caller.
    if (rules.checkIban) {
        // checkIbanOf needs a directory object, so one shared empty directory stands in for a null
        // pointer.
        static const bank::BankDirectory kNoBanks;
        QStringList found;
        xml::checkIbanOf(p.iban, QStringLiteral("des Empfängers"), rules.banks ? *rules.banks : kNoBanks, found);
        for (const QString &reason : found)
            p.faults.push_back({p.iban.isEmpty() ? Kind::NoIban : Kind::InvalidIban, reason});
    }

    p.bic = bank::compactBic(payee.bic);
    if (!p.bic.isEmpty() && !bank::isBic(p.bic))
        p.faults.push_back({Kind::InvalidBic, QStringLiteral("BIC des Empfängers „%1“ ungültig").arg(p.bic)});
    return p;
}

} // namespace sepa
