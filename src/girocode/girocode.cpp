/*
 * Checks a transfer and writes it as the lines of a GiroCode payload, and also puts amounts in
 * cents into figures and German words. transferOf turns a record into the plain texts that
 * makePayload takes. makePayload tests in a fixed order, and the first fault found decides the
 * message: currency, missing IBAN, name, amount, form of IBAN and BIC, and last the length in
 * bytes. Amounts are whole cents once read, so euros and cents are split by integer division and
 * nothing is rounded again. No function keeps state between calls.
 */
#include "girocode.h"

#include "amount.h"
#include "cp1252.h"
#include "decimalnumber.h"
#include "payeecheck.h"

#include <QStringList>
#include <algorithm>
#include <initializer_list>

namespace girocode {
namespace {

inline constexpr qint64 kMinCents = 1;
inline constexpr qint64 kMaxCents = 99999999999; // 999999999.99

QString fromRecord(std::string_view bytes)
{
    return text::fromCp1252(bytes);
}

// Control characters (line breaks, tabs, C1 codes) as blanks, then trimmed.
QString oneLine(const QString &text)
{
    // Characters are replaced one for one, so a CR LF inside the text leaves two blanks; those at
    // the ends go with the trimming.
    QString s = text;
    for (QChar &c : s) {
        const char16_t u = c.unicode();
        if (u < 0x20 || (u >= 0x7F && u < 0xA0) || u == 0x2028 || u == 0x2029)
            c = QLatin1Char(' ');
    }
    return s.trimmed();
}

// At most `length` characters, never splitting a surrogate pair.
QString cut(const QString &text, int length)
{
    // `units` counts UTF-16 units and `characters` counts code points, so an emoji of two units
    // uses up one character. Trimming comes after the cut, so \"ab cd\" cut to 3 gives \"ab\", not
    // \"ab \".
    qsizetype units = 0;
    int characters = 0;
    while (units < text.size() && characters < length) {
        units += text.at(units).isHighSurrogate() && units + 1 < text.size() ? 2 : 1;
        ++characters;
    }
    return text.left(units).trimmed();
}

// All blanks out, upper case.
QString compact(const QString &text)
{
    // oneLine comes first because isSpace does not cover all control characters; as blanks they
    // drop out too.
    QString s;
    for (const QChar c : oneLine(text))
        if (!c.isSpace())
            s += c.toUpper();
    return s;
}

Payload refused(Problem problem, QString message)
{
    Payload p;
    p.problem = problem;
    p.message = std::move(message);
    return p;
}

} // namespace

Transfer transferOf(const records::TSepaRecord &r)
{
    Transfer t;
    t.name = fromRecord(r.Empf.view());
    t.iban = fromRecord(r.IBAN.view());
    t.bic = fromRecord(r.BIC.view());
    t.currency = fromRecord(r.Waehr.view());
    t.amount = fromRecord(r.Preis.view());
    t.purpose1 = fromRecord(r.Zweck1.view());
    t.purpose2 = fromRecord(r.Zweck2.view());
    return t;
}

std::optional<qint64> amountInCents(const QString &amount, QChar decimalSeparator)
{
    const auto value = records::readAmount(amount, decimalSeparator);
    if (!value)
        return std::nullopt;
    // Written as a negation so that a NaN, which fails every comparison, would land here too. The
    // -1 is no amount, just a value below the allowed range.
    if (!(*value >= 0))
        return -1;
    // Caught before the conversion, as a huge number times 100 would not fit into qint64. Values
    // from a billion to 1e13 still fit and come out above kMaxCents by themselves.
    if (*value > 1e13L)
        return kMaxCents + 1;
    // Rounded to cents as the amount fields round.
    return records::toCents(*value);
}

QString amountText(qint64 cents)
{
    // The points go in from the right, so the places still to come do not shift: 123456789 cents
    // give \"1234567\", then \"1234.567\", then \"1.234.567\" and the text \"1.234.567,89 EUR\".
    // Stopping at 0 keeps a point from the front of \"123\".
    QString whole = QString::number(cents / 100);
    for (qsizetype at = whole.size() - 3; at > 0; at -= 3)
        whole.insert(at, QLatin1Char('.'));
    return QStringLiteral("%1,%2 EUR").arg(whole).arg(cents % 100, 2, 10, QLatin1Char('0'));
}

namespace {

const char *const kUnits[] = {"null", "eins", "zwei", "drei", "vier", "fünf", "sechs", "sieben", "acht", "neun",
                              "zehn", "elf", "zwölf", "dreizehn", "vierzehn", "fünfzehn", "sechzehn",
                              "siebzehn", "achtzehn", "neunzehn"};
// Indexed by the tens digit; the first two stay empty because numbers below 20 come whole from
// kUnits.
const char *const kTens[] = {"", "", "zwanzig", "dreißig", "vierzig", "fünfzig", "sechzig", "siebzig", "achtzig",
                             "neunzig"};

// 1 to 999 as one word; `final` when nothing follows in the same word
// ("eins" rather than "ein").
QString belowThousand(int n, bool final)
{
    // 321 gives \"dreihundert\", then 21 is left: \"einund\" and \"zwanzig\" make
    // \"dreihunderteinundzwanzig\".
    QString s;
    if (n >= 100) {
        s += (n / 100 == 1 ? QStringLiteral("ein") : QString::fromUtf8(kUnits[n / 100])) + QStringLiteral("hundert");
        n %= 100;
    }
    if (n == 0)
        return s;
    // 101 ends in \"eins\" when it stands last, but 101000 needs \"einhundertein\" before
    // \"tausend\".
    if (n == 1)
        return s + (final ? QStringLiteral("eins") : QStringLiteral("ein"));
    if (n < 20)
        return s + QString::fromUtf8(kUnits[n]);
    // German puts the unit before the ten, and 1 is \"ein\" before \"und\" whatever `final` says.
    if (n % 10 != 0)
        s += (n % 10 == 1 ? QStringLiteral("ein") : QString::fromUtf8(kUnits[n % 10])) + QStringLiteral("und");
    return s + QString::fromUtf8(kTens[n / 10]);
}

// 0 to 999999999 in words, before a unit ("ein Euro", "eine Million").
QString number(qint64 n)
{
    if (n == 0)
        return QStringLiteral("null");
    if (n == 1)
        return QStringLiteral("ein");
    QStringList words;
    // The upper bound of 999999999 keeps `millions` at 999 or less, the range belowThousand can
    // take.
    const int millions = int(n / 1000000);
    const int thousands = int(n / 1000 % 1000);
    const int rest = int(n % 1000);
    if (millions == 1)
        words << QStringLiteral("eine Million");
    else if (millions > 1)
        words << belowThousand(millions, true) + QStringLiteral(" Millionen");
    // Thousands and rest share one word, while the millions stand apart: 2001001 gives \"zwei
    // Millionen eintausendeins\".
    QString word;
    if (thousands > 0)
        word = belowThousand(thousands, false) + QStringLiteral("tausend");
    if (rest > 0)
        word += belowThousand(rest, true);
    if (!word.isEmpty())
        words << word;
    return words.join(QLatin1Char(' '));
}

} // namespace

QString amountInWords(qint64 cents)
{
    // Also keeps the euros within the range that number() can take.
    if (cents < 0 || cents > kMaxCents)
        return {};
    const qint64 euros = cents / 100;
    const qint64 rest = cents % 100;
    const QString centWords = number(rest) + QStringLiteral(" Cent");
    // Amounts below one euro leave the euros out, but 0 goes on and gives \"null Euro\".
    if (euros == 0 && rest > 0)
        return centWords;
    const QString euroWords = number(euros) + QStringLiteral(" Euro");
    return rest == 0 ? euroWords : euroWords + QStringLiteral(" und ") + centWords;
}

Payload makePayload(const Transfer &t, QChar decimalSeparator, const bank::BankDirectory *banks)
{
    const QString currency = oneLine(t.currency);
    if (currency.compare(QLatin1String("EUR"), Qt::CaseInsensitive) != 0)
        return refused(Problem::NotEuro,
                       QStringLiteral("Ein GiroCode ist nur für Beträge in EUR möglich, nicht in „%1“.")
                           .arg(currency));
    // The payee and the amount as the SEPA-XML export checks them.
    const sepa::CheckedPayee checked = sepa::checkPayee({t.name, t.iban, t.bic, t.amount}, {decimalSeparator, banks});
    using Kind = sepa::PayeeFault::Kind;
    // Finds the first fault of one of the given kinds, or null. The order of the calls below, not
    // the order in `faults`, thus decides which problem the user sees.
    const auto fault = [&checked](std::initializer_list<Kind> kinds) -> const sepa::PayeeFault * {
        for (const sepa::PayeeFault &f : checked.faults)
            if (std::find(kinds.begin(), kinds.end(), f.kind) != kinds.end())
                return &f;
        return nullptr;
    };
    if (fault({Kind::NoIban}))
        return refused(Problem::NoIban, QStringLiteral("Für einen GiroCode fehlt die IBAN des Empfängers."));
    // The cut name is the one tested and written. The NoName fault is asked as well, since the
    // check may reject a name that is not empty here.
    const QString name = cut(oneLine(t.name), kMaxNameLength);
    if (name.isEmpty() || fault({Kind::NoName}))
        return refused(Problem::NoName, QStringLiteral("Für einen GiroCode fehlt der Name des Empfängers."));
    if (fault({Kind::NotANumber, Kind::TooManyDecimals}))
        return refused(Problem::NotANumber, records::amountNotANumberMessage(t.amount));
    if (fault({Kind::NoAmount, Kind::NotPositive, Kind::TooLarge}))
        return refused(Problem::AmountOutOfRange,
                       QStringLiteral("Der Betrag „%1“ liegt nicht zwischen 0,01 und 999.999.999,99 EUR; "
                                      "dafür gibt es keinen GiroCode.")
                           .arg(t.amount.trimmed()));
    if (const sepa::PayeeFault *f = fault({Kind::InvalidIban}))
        return refused(Problem::InvalidIban, QStringLiteral("Kein GiroCode: %1.").arg(f->reason));
    if (const sepa::PayeeFault *f = fault({Kind::InvalidBic}))
        return refused(Problem::InvalidBic, QStringLiteral("Kein GiroCode: %1.").arg(f->reason));
    const QString iban = compact(t.iban);
    // Read only after every amount fault has been ruled out above, and taken from the check so
    // that the code carries the same amount.
    const qint64 cents = checked.cents;

    QStringList purposes;
    for (const QString &line : {oneLine(t.purpose1), oneLine(t.purpose2)})
        if (!line.isEmpty())
            purposes << line;
    const QString remittance = cut(purposes.join(QLatin1Char(' ')), kMaxRemittanceLength);

    // An empty BIC still takes its line, as readers find a field by its position. The cents are
    // padded to two digits: 5 cents give \"EUR0.05\".
    QStringList lines = {QStringLiteral("BCD"), QStringLiteral("002"), QStringLiteral("1"), QStringLiteral("SCT"),
                         compact(t.bic), name, iban,
                         QStringLiteral("EUR%1.%2").arg(cents / 100).arg(cents % 100, 2, 10, QLatin1Char('0'))};
    if (!remittance.isEmpty())
        lines << QString() << QString() << remittance;

    Payload p;
    // The length is measured in UTF-8 bytes, so the cuts by characters do not ensure it: 140
    // umlauts alone take 280 bytes.
    p.bytes = lines.join(QLatin1Char('\n')).toUtf8();
    if (p.bytes.size() > kMaxPayloadBytes)
        return refused(Problem::TooLong,
                       QStringLiteral("Der GiroCode wäre %1 Bytes lang, höchstens %2 sind möglich; bitte "
                                      "Empfänger oder Verwendungszweck kürzen.")
                           .arg(p.bytes.size())
                           .arg(kMaxPayloadBytes));
    return p;
}

} // namespace girocode
