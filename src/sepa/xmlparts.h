// Pieces that the SEPA-XML writers share: the document written as it is
// made, the plan of its payment blocks and the shape of group header and
// payment block, texts as they go into a file, IBANs and BICs without
// blanks, amounts in cents, and the small elements (names, accounts,
// banks) every pain message is built from.
#pragma once

#include "safewrite.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace bank {
class BankDirectory;
}

namespace sepa::xml {

inline constexpr const char16_t *kNotProvided = u"NOTPROVIDED";

// A SEPA-XML document as it is made: UTF-8, one element a line, indented
// by two blanks a level, text escaped. With a file the bytes are handed to
// it in large pieces as they come; without one they all stay for
// takeBytes().
class Document {
public:
    explicit Document(files::SafeWrite *file = nullptr);

    // The XML declaration, <Document xmlns="..."> and the message's root.
    void open(const char *xmlNamespace, const char *root);
    // Closes every element still open; the last line ends.
    void close();

    void start(const char *element);
    void end();
    // <element>text</element>
    void text(const char *element, QStringView text);
    // <element attribute="value">text</element>
    void text(const char *element, const char *attribute, const char *value, QStringView text);
    // <element>amount</element>, cents as "1234.50"; the attribute if given
    void amount(const char *element, std::int64_t cents) { amount(element, nullptr, nullptr, cents); }
    void amount(const char *element, const char *attribute, const char *value, std::int64_t cents);

    // Hands what is made to the file (if any) once enough has gathered.
    void handOver();

    // What is made and not handed over; the document is empty after it.
    QByteArray takeBytes();

private:
    void line(const char *element);
    void startText(const char *element, const char *attribute, const char *value);
    void endText(const char *element);
    void escaped(QStringView text);

    files::SafeWrite *m_file;
    std::string m_out;
    std::vector<const char *> m_open;
};

// The payment blocks of a message, planned in a first pass over its items
// (places 0..n-1): each item's block by its key, the blocks in the order
// their keys first appear, each block's items in their order. Four bytes
// an item beside the keys of the blocks.
class BlockPlan {
public:
    void add(const QString &key, std::int64_t cents);

    std::size_t blocks() const { return m_first.size(); }
    int items() const { return int(m_next.size()); }
    std::int64_t totalCents() const { return m_total; }
    int itemsOf(std::size_t block) const { return m_count[block]; }
    std::int64_t centsOf(std::size_t block) const { return m_cents[block]; }
    // Calls `item(place)` for each item of the block in order.
    template <class Item>
    void forEachItem(std::size_t block, Item item) const
    {
        for (std::uint32_t i = m_first[block]; i != kEnd; i = m_next[i])
            item(std::size_t(i));
    }

private:
    static constexpr std::uint32_t kEnd = 0xFFFFFFFFu;
    std::map<QString, std::size_t> m_blockOf;
    std::vector<std::uint32_t> m_first, m_last, m_next;
    std::vector<int> m_count;
    std::vector<std::int64_t> m_cents;
    std::int64_t m_total = 0;
};

// The group header and payment blocks every pain message of the program
// shares: after the group header (message id, creation time, number of
// items and their sum, the initiating party's name), one PmtInf a block with
// its id ("<message id>-<n>"), the payment method, its number of items and
// sum; then `blockHead(block, firstItem)` writes the rest of the block's
// head and `item(place)` each item. The file gets its bytes as they come.
struct MessageHead {
    const char *xmlNamespace;
    const char *root;
    QString messageId;
    QDateTime created;
    QString initiator;
    const char16_t *paymentMethod; // "TRF", "DD"
};

template <class BlockHead, class Item>
void writeMessage(Document &d, const MessageHead &head, const BlockPlan &plan, BlockHead blockHead, Item item)
{
    d.open(head.xmlNamespace, head.root);
    d.start("GrpHdr");
    d.text("MsgId", head.messageId);
    d.text("CreDtTm", head.created.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")));
    d.text("NbOfTxs", QString::number(plan.items()));
    d.amount("CtrlSum", plan.totalCents());
    d.start("InitgPty");
    d.text("Nm", head.initiator);
    d.end();
    d.end();
    for (std::size_t b = 0; b < plan.blocks(); ++b) {
        d.start("PmtInf");
        d.text("PmtInfId", QStringLiteral("%1-%2").arg(head.messageId).arg(b + 1));
        d.text("PmtMtd", QStringView(head.paymentMethod));
        d.text("NbOfTxs", QString::number(plan.itemsOf(b)));
        d.amount("CtrlSum", plan.centsOf(b));
        bool first = true;
        plan.forEachItem(b, [&](std::size_t place) {
            if (first)
                blockHead(b, place);
            first = false;
            item(place);
            d.handOver();
        });
        d.end();
    }
    d.close();
}

// A failed write of a SEPA-XML file: "Die Datei „x.xml“ konnte nicht
// geschrieben werden: " and the reason.
QString notWritten(const QString &shownFile, const QString &reason);

// A planned file: its counts from the plan, or no plan when anything was
// refused.
template <class File>
void settlePlan(File &file, bool refused)
{
    if (refused) {
        file.plan = {};
        return;
    }
    file.transactions = file.plan.items();
    file.totalCents = file.plan.totalCents();
    file.paymentBlocks = int(file.plan.blocks());
}

// `write(document)` into the file `path`, whole or not at all, as it goes.
template <class Write>
files::WriteResult writeAsItGoes(const QString &path, Write write)
{
    files::SafeWrite out(path);
    if (out.error().isEmpty()) {
        Document d(&out);
        write(d);
        if (out.commit())
            return {};
    }
    return files::writeFailed(path, out.error(), notWritten);
}

// `write(document)` into file.xml when the planned file is ok().
template <class File, class Write>
void writeInMemory(File &file, Write write)
{
    if (!file.ok())
        return;
    Document d;
    write(d);
    file.xml = d.takeBytes();
}

// The directory given, or an empty one (bank codes are not looked up).
const bank::BankDirectory &directoryOr(const bank::BankDirectory *banks);

// A stored Windows-1252 text as a string, blanks at either end dropped.
QString stored(std::string_view bytes);

// A text for the file: in the SEPA set, without blanks at either end, cut
// to `length` characters.
QString fileText(const QString &text, qsizetype length);

// An IBAN or BIC as typed, without blanks, in capitals.
QString compact(const QString &text);

// Stored Windows-1252 bytes made into a text for the file without a
// string of their own, for the many records of a file: the characters of
// fileText(stored(bytes), length), in the basic set (toBasicText, cut to
// `length`, without blanks at either end) when `basic` is set; or of
// compact(stored(bytes)).
class StoredText {
public:
    static StoredText fileText(std::string_view bytes, qsizetype length, bool basic = false);
    static StoredText compact(std::string_view bytes);
    // stored(bytes)
    static StoredText stored(std::string_view bytes);
    // fileText(joinedPurpose(stored(line1), stored(line2)), length)
    static StoredText purpose(std::string_view line1, std::string_view line2, qsizetype length, bool basic = false);

    QStringView view() const { return QStringView(m_chars.data(), m_size); }
    bool isEmpty() const { return m_size == 0; }

private:
    // The bytes taken (two purpose lines of a record and a blank); three
    // characters a byte at most ("€" is "EUR"), and behind them room for
    // twice as many in the basic set.
    static constexpr std::size_t kBytes = 512;
    static constexpr std::size_t kSepaRoom = 3 * kBytes;
    std::array<char16_t, 3 * kSepaRoom> m_chars;
    qsizetype m_size = 0;
};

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
void writeAgent(Document &d, const char *element, QStringView bic);
// <element><Id><IBAN>iban</IBAN></Id></element>
void writeAccount(Document &d, const char *element, QStringView iban);
// <element><Nm>name</Nm></element>
void writeName(Document &d, const char *element, QStringView name);
// <PmtTpInf>: service level SEPA, the local instrument and the sequence
// type where given.
void writePaymentType(Document &d, QStringView instrument, QStringView sequence = {});
// <RmtInf><Ustrd>text</Ustrd></RmtInf>, nothing for an empty text
void writeRemittance(Document &d, QStringView text);

} // namespace sepa::xml
