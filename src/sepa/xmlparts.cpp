#include "xmlparts.h"

#include "amount.h"
#include "decimalnumber.h"
#include "bankdirectory.h"
#include "ibancheck.h"
#include "cp1252.h"
#include "sepatext.h"

#include <QRegularExpression>

namespace sepa::xml {

QString stored(std::string_view bytes)
{
    return text::fromCp1252(bytes).trimmed();
}

// A text for the file: in the SEPA set, without blanks at either end, cut.
QString fileText(const QString &text, qsizetype length)
{
    return toSepaText(text).trimmed().left(length).trimmed();
}

// An IBAN or BIC as typed, without blanks, in capitals.
QString compact(const QString &text)
{
    QString s;
    for (const QChar c : text)
        if (!c.isSpace())
            s += c.toUpper();
    return s;
}

bool isBic(const QString &bic)
{
    static const QRegularExpression form(
        QStringLiteral("^[A-Z0-9]{4}[A-Z]{2}[A-Z0-9]{2}([A-Z0-9]{3})?$"));
    return form.match(bic).hasMatch();
}

// The amount in cents, or a reason.
std::int64_t centsOf(const QString &amount, QChar decimalSeparator, QStringList &reasons)
{
    const auto value = records::readAmount(amount, decimalSeparator);
    if (!value) {
        reasons << (records::hasMoreThanTwoDecimals(amount)
                        ? QStringLiteral("Betrag „%1“ hat mehr als zwei Nachkommastellen").arg(amount)
                        : QStringLiteral("Betrag „%1“ ist keine Zahl").arg(amount));
        return 0;
    }
    if (*value > records::kAmountMax) {
        reasons << QStringLiteral("Betrag „%1“ ist größer als 999999999").arg(amount);
        return 0;
    }
    // Rounded to cents as the program shows every amount; the text is
    // digits, a point and two digits.
    const QString shown = records::formatAmount(*value, QLatin1Char('.'));
    const std::int64_t cents = QString(shown).remove(QLatin1Char('.')).toLongLong();
    if (!(*value > 0) || cents <= 0) {
        reasons << (amount.isEmpty() ? QStringLiteral("kein Betrag")
                                     : QStringLiteral("Betrag „%1“ ist nicht größer als 0").arg(amount));
        return 0;
    }
    return cents;
}

void writeAgent(QXmlStreamWriter &w, const char *element, const QString &bic)
{
    w.writeStartElement(QLatin1String(element));
    w.writeStartElement(QStringLiteral("FinInstnId"));
    if (bic.isEmpty()) {
        w.writeStartElement(QStringLiteral("Othr"));
        w.writeTextElement(QStringLiteral("Id"), QString::fromUtf16(kNotProvided));
        w.writeEndElement();
    } else {
        w.writeTextElement(QStringLiteral("BICFI"), bic);
    }
    w.writeEndElement();
    w.writeEndElement();
}

void writeAccount(QXmlStreamWriter &w, const char *element, const QString &iban)
{
    w.writeStartElement(QLatin1String(element));
    w.writeStartElement(QStringLiteral("Id"));
    w.writeTextElement(QStringLiteral("IBAN"), iban);
    w.writeEndElement();
    w.writeEndElement();
}

void writeName(QXmlStreamWriter &w, const char *element, const QString &name)
{
    w.writeStartElement(QLatin1String(element));
    w.writeTextElement(QStringLiteral("Nm"), name);
    w.writeEndElement();
}

// Checks an IBAN; adds the reason to `reasons` when it is missing or
// invalid. `whose` is "des Empfängers" or "des Auftraggebers".
void checkIbanOf(const QString &iban, const QString &whose, const bank::BankDirectory &banks,
                 QStringList &reasons)
{
    if (iban.isEmpty()) {
        reasons << QStringLiteral("keine IBAN %1").arg(whose);
        return;
    }
    const bank::CheckResult check = bank::checkIban(iban, banks);
    if (check.verdict == bank::Verdict::Invalid)
        reasons << QStringLiteral("IBAN %1 „%2“ ungültig: %3").arg(whose, iban, check.reason);
}

QString joinedPurpose(const QString &line1, const QString &line2)
{
    return line1.isEmpty() || line2.isEmpty() ? line1 + line2 : line1 + QLatin1Char(' ') + line2;
}

} // namespace sepa::xml
