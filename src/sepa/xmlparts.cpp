#include "xmlparts.h"

#include "amount.h"
#include "decimalnumber.h"
#include "bankdirectory.h"
#include "ibancheck.h"
#include "cp1252.h"
#include "sepatext.h"

#include <QRegularExpression>
#include <cstdio>

namespace sepa::xml {

namespace {

// Bytes gathered before they are handed to the file.
constexpr qsizetype kHandOver = qsizetype(1) << 18;

} // namespace

Document::Document(files::SafeWrite *file)
    : m_file(file)
{
    if (m_file)
        m_out.reserve(kHandOver + 4096);
}

void Document::open(const char *xmlNamespace, const char *root)
{
    m_out += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Document xmlns=\"";
    m_out += xmlNamespace;
    m_out += "\">";
    m_open.push_back("Document");
    start(root);
}

void Document::close()
{
    while (!m_open.empty())
        end();
    m_out += '\n';
    handOver();
    if (m_file && !m_out.isEmpty()) {
        m_file->append(m_out);
        m_out.clear();
    }
}

void Document::line(const char *element)
{
    m_out += '\n';
    m_out.append(qsizetype(2 * m_open.size()), ' ');
    m_out += '<';
    m_out += element;
}

void Document::start(const char *element)
{
    line(element);
    m_out += '>';
    m_open.push_back(element);
}

void Document::end()
{
    const char *element = m_open.back();
    m_open.pop_back();
    m_out += '\n';
    m_out.append(qsizetype(2 * m_open.size()), ' ');
    m_out += "</";
    m_out += element;
    m_out += '>';
}

void Document::escaped(QStringView text)
{
    // UTF-8 never holds these four bytes inside a character.
    const QByteArray utf8 = text.toUtf8();
    for (const char c : utf8) {
        switch (c) {
        case '&': m_out += "&amp;"; break;
        case '<': m_out += "&lt;"; break;
        case '>': m_out += "&gt;"; break;
        case '"': m_out += "&quot;"; break;
        default: m_out += c; break;
        }
    }
}

void Document::startText(const char *element, const char *attribute, const char *value)
{
    line(element);
    if (attribute) {
        m_out += ' ';
        m_out += attribute;
        m_out += "=\"";
        m_out += value;
        m_out += '"';
    }
    m_out += '>';
}

void Document::endText(const char *element)
{
    m_out += "</";
    m_out += element;
    m_out += '>';
}

void Document::text(const char *element, QStringView text)
{
    startText(element, nullptr, nullptr);
    escaped(text);
    endText(element);
}

void Document::text(const char *element, const char *attribute, const char *value, QStringView text)
{
    startText(element, attribute, value);
    escaped(text);
    endText(element);
}

void Document::amount(const char *element, const char *attribute, const char *value, std::int64_t cents)
{
    startText(element, attribute, value);
    char digits[32];
    const int n = std::snprintf(digits, sizeof digits, "%lld.%02d", static_cast<long long>(cents / 100),
                                int(cents % 100));
    m_out.append(digits, n);
    endText(element);
}

void Document::handOver()
{
    if (m_file && m_out.size() >= kHandOver) {
        m_file->append(m_out);
        m_out.clear();
    }
}

void BlockPlan::add(const QString &key, std::int64_t cents)
{
    const auto [it, added] = m_blockOf.try_emplace(key, m_first.size());
    const std::uint32_t place = std::uint32_t(m_next.size());
    m_next.push_back(kEnd);
    m_total += cents;
    if (added) {
        m_first.push_back(place);
        m_last.push_back(place);
        m_count.push_back(1);
        m_cents.push_back(cents);
        return;
    }
    const std::size_t b = it->second;
    m_next[m_last[b]] = place;
    m_last[b] = place;
    ++m_count[b];
    m_cents[b] += cents;
}

const bank::BankDirectory &directoryOr(const bank::BankDirectory *banks)
{
    static const bank::BankDirectory none;
    return banks ? *banks : none;
}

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

void writeAgent(Document &d, const char *element, const QString &bic)
{
    d.start(element);
    d.start("FinInstnId");
    if (bic.isEmpty()) {
        d.start("Othr");
        d.text("Id", QStringView(kNotProvided));
        d.end();
    } else {
        d.text("BICFI", bic);
    }
    d.end();
    d.end();
}

void writeAccount(Document &d, const char *element, const QString &iban)
{
    d.start(element);
    d.start("Id");
    d.text("IBAN", iban);
    d.end();
    d.end();
}

void writeName(Document &d, const char *element, const QString &name)
{
    d.start(element);
    d.text("Nm", name);
    d.end();
}

void writePaymentType(Document &d, QStringView instrument, QStringView sequence)
{
    d.start("PmtTpInf");
    d.start("SvcLvl");
    d.text("Cd", u"SEPA");
    d.end();
    if (!instrument.isEmpty()) {
        d.start("LclInstrm");
        d.text("Cd", instrument);
        d.end();
    }
    if (!sequence.isEmpty())
        d.text("SeqTp", sequence);
    d.end();
}

QString notWritten(const QString &shownFile, const QString &reason)
{
    return QStringLiteral("Die Datei „%1“ konnte nicht geschrieben werden: %2.").arg(shownFile, reason);
}

void writeRemittance(Document &d, const QString &text)
{
    if (text.isEmpty())
        return;
    d.start("RmtInf");
    d.text("Ustrd", text);
    d.end();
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
