/*
 * Builds SEPA payment XML as UTF-8 and brings names, purposes, IBANs and amounts into the form it
 * carries. Document appends to one string and keeps a stack of open element names, which sets the
 * indentation and the closing tags; the small write functions add fixed groups of elements through
 * it. BlockPlan groups the items in a first pass, because counts and sums stand ahead of the items
 * in the output. StoredText does for stored bytes what the QString functions do for strings, using
 * two tables filled once from the same conversions. The amount and IBAN checks report by adding to
 * a list of reasons.
 */
#include "xmlparts.h"

#include "amount.h"
#include "decimalnumber.h"
#include "bankdirectory.h"
#include "bic.h"
#include "ibancheck.h"
#include "cp1252.h"
#include "sepatext.h"

#include <algorithm>
#include <cstdio>

namespace sepa::xml {

namespace {

// Bytes gathered before they are handed to the file.
constexpr qsizetype kHandOver = qsizetype(1) << 18;

} // namespace

Document::Document(files::SafeWrite *file)
    : m_file(file)
{
    // The 4096 bytes on top leave room for the item that carries the buffer past the limit, as
    // handOver() looks at the size after an item, not within one.
    if (m_file)
        m_out.reserve(std::size_t(kHandOver) + 4096);
}

// Returns what is still in the buffer; bytes that went to a file earlier are not among them.
QByteArray Document::takeBytes()
{
    QByteArray bytes(m_out.data(), qsizetype(m_out.size()));
    m_out.clear();
    return bytes;
}

void Document::open(const char *xmlNamespace, const char *root)
{
    m_out += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Document xmlns=\"";
    m_out += xmlNamespace;
    m_out += "\">";
    // Pushed by hand because its tag is written above with an attribute. The root then stands at
    // depth one, indented by two blanks.
    m_open.push_back("Document");
    start(root);
}

// Needs to come last: handOver() passes on nothing below its limit, so the remainder is appended
// here whatever its size. Without a file it stays for takeBytes().
void Document::close()
{
    while (!m_open.empty())
        end();
    m_out += '\n';
    handOver();
    if (m_file && !m_out.empty()) {
        m_file->append(m_out.data(), qsizetype(m_out.size()));
        m_out.clear();
    }
}

void Document::line(const char *element)
{
    // The line break comes before an element, not after it, so the text and closing tag of a
    // simple element stay on its line. With Document and the root open, the indentation is 4
    // blanks.
    m_out += '\n';
    m_out.append(2 * m_open.size(), ' ');
    m_out += '<';
    m_out += element;
}

void Document::start(const char *element)
{
    line(element);
    m_out += '>';
    // The stack holds the pointer, not a copy: the name has to stay valid until the matching
    // end(), as a string literal does.
    m_open.push_back(element);
}

void Document::end()
{
    const char *element = m_open.back();
    // Popped before the indentation is made, so the closing tag lines up with its opening tag.
    // Calls must balance, since back() needs an element on the stack.
    m_open.pop_back();
    m_out += '\n';
    m_out.append(2 * m_open.size(), ' ');
    m_out += "</";
    m_out += element;
    m_out += '>';
}

// Encodes by hand, straight into the buffer, without a temporary for text that has no surrogates.
// "ä" (U+00E4) becomes C3 A4, "€" (U+20AC) becomes E2 82 AC.
void Document::escaped(QStringView text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c < 0x80) {
            switch (c) {
            case u'&': m_out += "&amp;"; break;
            case u'<': m_out += "&lt;"; break;
            case u'>': m_out += "&gt;"; break;
            case u'"': m_out += "&quot;"; break;
            default: m_out += char(c); break;
            }
        } else if (c < 0x800) {
            const char two[] = {char(0xC0 | (c >> 6)), char(0x80 | (c & 0x3F))};
            m_out.append(two, 2);
        } else if (!QChar::isSurrogate(c)) {
            const char three[] = {char(0xE0 | (c >> 12)), char(0x80 | ((c >> 6) & 0x3F)), char(0x80 | (c & 0x3F))};
            m_out.append(three, 3);
        } else {
            // Pairs and lone halves as Qt's UTF-8 makes them; UTF-8 never
            // holds the four escaped bytes inside a character.
            const QByteArray utf8 = text.sliced(i).toUtf8();
            for (const char b : utf8) {
                switch (b) {
                case '&': m_out += "&amp;"; break;
                case '<': m_out += "&lt;"; break;
                case '>': m_out += "&gt;"; break;
                case '"': m_out += "&quot;"; break;
                default: m_out += b; break;
                }
            }
            // The conversion took in everything from this character to the end of the text, so
            // another round of the loop would write the rest twice.
            return;
        }
    }
}

// Leaves the stack alone, so endText() has to be given the same name. Attribute and value go out
// as they are, without escaping, and must not need any.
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

// Works in whole numbers, so no rounding and no locale's decimal sign comes in: 123450 gives
// "1234.50", 5 gives "0.05". Expects cents of 0 or more, because the remainder would carry a minus
// sign of its own.
void Document::amount(const char *element, const char *attribute, const char *value, std::int64_t cents)
{
    startText(element, attribute, value);
    char digits[32];
    const int n = std::snprintf(digits, sizeof digits, "%lld.%02d", static_cast<long long>(cents / 100),
                                int(cents % 100));
    m_out.append(digits, std::size_t(n));
    endText(element);
}

void Document::handOver()
{
    // Below the limit nothing happens, so calling this after each item costs next to nothing and
    // the file gets few, large pieces.
    if (m_file && qsizetype(m_out.size()) >= kHandOver) {
        m_file->append(m_out.data(), qsizetype(m_out.size()));
        m_out.clear();
    }
}

// Chains the items of a block through m_next, so that no block needs a list of its own. Keys A, B,
// A give m_first {0, 1}, m_last {2, 1} and m_next {2, kEnd, kEnd}: block 0 runs 0, 2 and block 1
// holds 1.
void BlockPlan::add(const QString &key, std::int64_t cents)
{
    // The number of blocks so far is the index a new block gets; for a known key try_emplace keeps
    // the old index.
    const auto [it, added] = m_blockOf.try_emplace(key, m_first.size());
    const std::uint32_t place = std::uint32_t(m_next.size());
    m_next.push_back(kEnd);
    m_total += cents;
    if (added) {
        // The four vectors share the block index and have to grow together.
        m_first.push_back(place);
        m_last.push_back(place);
        m_count.push_back(1);
        m_cents.push_back(cents);
        return;
    }
    const std::size_t b = it->second;
    // The old last item is linked to the new one before m_last moves on; the other way round the
    // new item would point to itself and forEachItem() would not end.
    m_next[m_last[b]] = place;
    m_last[b] = place;
    ++m_count[b];
    m_cents[b] += cents;
}

const bank::BankDirectory &directoryOr(const bank::BankDirectory *banks)
{
    // Static, so the returned reference stays valid after the call.
    static const bank::BankDirectory none;
    return banks ? *banks : none;
}

QString stored(std::string_view bytes)
{
    return text::fromCp1252(bytes).trimmed();
}

namespace {

// What a stored byte is: its character, whether that is a blank as
// trimmed() drops it, the character in capitals, and the characters of the
// SEPA set that stand for it.
struct ByteText {
    char16_t character = 0;
    char16_t upper = 0;
    bool space = false;
    int size = 0;
    char16_t sepa[3] = {};
};

// Filled on first use by the same conversions that strings go through, so the byte path and the
// string path agree on each character.
const std::array<ByteText, 256> &byteTexts()
{
    static const std::array<ByteText, 256> table = [] {
        std::array<ByteText, 256> t{};
        for (int b = 0; b < 256; ++b) {
            const char c = char(b);
            // A view with an explicit length, so that byte 0 is converted like the others and does
            // not count as the end of a string.
            const QString one = text::fromCp1252(std::string_view(&c, 1));
            const QString sepa = toSepaText(one);
            ByteText &e = t[std::size_t(b)];
            e.character = one.front().unicode();
            // QChar maps one character to one, so "ß" does not grow into two letters here and the
            // field can be a single unit.
            e.upper = one.front().toUpper().unicode();
            e.space = one.front().isSpace();
            e.size = int(std::min<qsizetype>(sepa.size(), 3));
            for (int i = 0; i < e.size; ++i)
                e.sepa[i] = sepa[i].unicode();
        }
        return t;
    }();
    return table;
}

// The characters of the basic set for one of the SEPA set (all below 256).
struct BasicText {
    int size = 0;
    char16_t chars[2] = {};
};

const std::array<BasicText, 256> &basicTexts()
{
    static const std::array<BasicText, 256> table = [] {
        std::array<BasicText, 256> t{};
        for (int c = 0; c < 256; ++c) {
            const QString basic = toBasicText(QString(QChar(char16_t(c))));
            BasicText &e = t[std::size_t(c)];
            e.size = int(std::min<qsizetype>(basic.size(), 2));
            for (int i = 0; i < e.size; ++i)
                e.chars[i] = basic[i].unicode();
        }
        return t;
    }();
    return table;
}

// `bytes` without the blanks trimmed() drops at either end.
std::string_view trimmedBytes(std::string_view bytes)
{
    const auto &table = byteTexts();
    // The cast matters where char is signed: a byte such as 0xE4 would otherwise give a negative
    // index.
    while (!bytes.empty() && table[static_cast<unsigned char>(bytes.front())].space)
        bytes.remove_prefix(1);
    while (!bytes.empty() && table[static_cast<unsigned char>(bytes.back())].space)
        bytes.remove_suffix(1);
    return bytes;
}

// [from, to) of `chars` without the ' ' at either end.
void trimBlanks(const char16_t *chars, qsizetype &from, qsizetype &to)
{
    while (from < to && chars[from] == u' ')
        ++from;
    // The first loop may already have met `to`; a range of blanks alone ends up empty, with from
    // equal to to.
    while (to > from && chars[to - 1] == u' ')
        --to;
}

} // namespace

// Converts, trims, cuts and trims again, all within m_chars. Bytes past the first 512 are dropped;
// the rest give at most 1536 characters, and the basic set's at most 3072 behind them fill the
// array's 4608 exactly.
StoredText StoredText::fileText(std::string_view bytes, qsizetype length, bool basic)
{
    // The SEPA set holds no blank but ' ', and every character that
    // trimmed() drops becomes one: trimming the bytes first, as stored()
    // does, changes nothing.
    StoredText t;
    const auto &table = byteTexts();
    qsizetype n = 0;
    for (const char c : bytes.substr(0, kBytes)) {
        const ByteText &e = table[static_cast<unsigned char>(c)];
        for (int i = 0; i < e.size; ++i)
            t.m_chars[std::size_t(n++)] = e.sepa[i];
    }
    qsizetype from = 0, to = n;
    trimBlanks(t.m_chars.data(), from, to);
    // Counted from the first character that is not a blank, so leading blanks use up none of the
    // length. The cut may fall just behind a word: "AB CD" cut to 3 leaves "AB ", hence the second
    // trim.
    to = std::min(to, from + length);
    trimBlanks(t.m_chars.data(), from, to);
    if (!basic) {
        std::copy(t.m_chars.begin() + from, t.m_chars.begin() + to, t.m_chars.begin());
        t.m_size = to - from;
        return t;
    }
    // The basic set's characters behind the SEPA ones, then moved to the front.
    const auto &basicTable = basicTexts();
    // Writing starts behind the longest possible SEPA text, because one character may become two
    // and would overwrite those not yet read.
    const qsizetype start = qsizetype(kSepaRoom);
    qsizetype m = start;
    for (qsizetype i = from; i < to; ++i) {
        // The mask keeps the index within the table's 256 entries.
        const BasicText &b = basicTable[t.m_chars[std::size_t(i)] & 0xFF];
        for (int k = 0; k < b.size; ++k)
            t.m_chars[std::size_t(m++)] = b.chars[k];
    }
    // Cut once more, as the text may have grown to twice `length` on the way into the basic set.
    qsizetype bFrom = start, bTo = std::min(m, start + length);
    trimBlanks(t.m_chars.data(), bFrom, bTo);
    std::copy(t.m_chars.begin() + bFrom, t.m_chars.begin() + bTo, t.m_chars.begin());
    t.m_size = bTo - bFrom;
    return t;
}

// Drops blanks anywhere, not just at the ends: "de89 3704" becomes "DE893704". Each byte gives at
// most one character, so limiting the input to the array's size is enough to stay inside it.
StoredText StoredText::compact(std::string_view bytes)
{
    StoredText t;
    const auto &table = byteTexts();
    for (const char c : bytes.substr(0, t.m_chars.size())) {
        const ByteText &e = table[static_cast<unsigned char>(c)];
        if (!e.space)
            t.m_chars[std::size_t(t.m_size++)] = e.upper;
    }
    return t;
}

StoredText StoredText::stored(std::string_view bytes)
{
    StoredText t;
    const auto &table = byteTexts();
    // m_size serves as the write position and is the finished length after the loop. The input is
    // limited before trimming, so leading blanks count towards that limit.
    for (const char c : trimmedBytes(bytes.substr(0, t.m_chars.size())))
        t.m_chars[std::size_t(t.m_size++)] = table[static_cast<unsigned char>(c)].character;
    return t;
}

// Joins the lines as bytes first, so that `length` applies to both together and not to each line.
StoredText StoredText::purpose(std::string_view line1, std::string_view line2, qsizetype length, bool basic)
{
    // 255 bytes a line and one blank make 511 at most, which fits `joined` and the 512 bytes that
    // fileText() takes.
    const std::string_view first = trimmedBytes(line1.substr(0, 255));
    const std::string_view second = trimmedBytes(line2.substr(0, 255));
    char joined[512];
    std::size_t n = first.copy(joined, first.size());
    if (!first.empty() && !second.empty())
        joined[n++] = ' ';
    n += second.copy(joined + n, second.size());
    return fileText(std::string_view(joined, n), length, basic);
}

// A text for the file: in the SEPA set, without blanks at either end, cut.
QString fileText(const QString &text, qsizetype length)
{
    // The first trim keeps leading blanks from using up the length; the second removes a blank
    // that the cut has left at the end.
    return toSepaText(text).trimmed().left(length).trimmed();
}

// An IBAN or BIC as typed, without blanks, in capitals.
QString compact(const QString &text) { return bank::compactBic(text); }

bool isBic(const QString &bic) { return bank::isBic(bic); }

// The amount in cents, or a reason.
std::int64_t centsOf(const QString &amount, QChar decimalSeparator, QStringList &reasons)
{
    // A plain amount within the range: its cents at once.
    if (const auto plain = records::plainCents(amount); plain && *plain > 0 && *plain <= 99999999900)
        return *plain;
    const auto value = records::readAmount(amount, decimalSeparator);
    // A result of 0 means refused on each of these paths, as an accepted amount has at least 1
    // cent.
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
    // Without its point the text is the number of cents: "12.50" becomes 1250. This keeps the
    // cents equal to the amount shown, where multiplying could round differently.
    const std::int64_t cents = QString(shown).remove(QLatin1Char('.')).toLongLong();
    // Both tests are needed: 0.004 is above 0 but is shown as "0.00" and so has no cents.
    if (!(*value > 0) || cents <= 0) {
        reasons << (amount.isEmpty() ? QStringLiteral("kein Betrag")
                                     : QStringLiteral("Betrag „%1“ ist nicht größer als 0").arg(amount));
        return 0;
    }
    return cents;
}

void writeAgent(Document &d, const char *element, QStringView bic)
{
    d.start(element);
    d.start("FinInstnId");
    if (bic.isEmpty()) {
        // Othr has its own end() in this branch; the two after the branches close FinInstnId and
        // the outer element in both cases.
        d.start("Othr");
        d.text("Id", QStringView(kNotProvided));
        d.end();
    } else {
        d.text("BICFI", bic);
    }
    d.end();
    d.end();
}

void writeAccount(Document &d, const char *element, QStringView iban)
{
    d.start(element);
    d.start("Id");
    d.text("IBAN", iban);
    d.end();
    d.end();
}

void writeName(Document &d, const char *element, QStringView name)
{
    d.start(element);
    d.text("Nm", name);
    d.end();
}

// The order is fixed by the pain schema: service level, local instrument, then sequence type. The
// optional parts are left out when empty instead of being written as empty elements.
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
    // Both arguments go into one arg() call, which replaces them in a single pass; with chained
    // calls a "%2" in the file name would be taken for the place of the reason.
    return QStringLiteral("Die Datei „%1“ konnte nicht geschrieben werden: %2.").arg(shownFile, reason);
}

void writeRemittance(Document &d, QStringView text)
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
    // Verdicts other than Invalid add nothing, so a caller recognises a refusal by the list having
    // grown.
    if (check.verdict == bank::Verdict::Invalid)
        reasons << QStringLiteral("IBAN %1 „%2“ ungültig: %3").arg(whose, iban, check.reason);
}

QString joinedPurpose(const QString &line1, const QString &line2)
{
    // If either line is empty, plain concatenation gives the other one, or an empty text when both
    // are.
    return line1.isEmpty() || line2.isEmpty() ? line1 + line2 : line1 + QLatin1Char(' ') + line2;
}

} // namespace sepa::xml
