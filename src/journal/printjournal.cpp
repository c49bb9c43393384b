/*
 * Writes the journal, reads it back and finds when a record was last put out. Entries are stamped
 * by noteOutputs and turned into lines by formatLine; large batches skip Entry and go from the
 * records' bytes through noteRecordsOf and appendLine. Both ways end in appendPieces, which does
 * the locking and writing. readJournal splits the file into entries with parseLine, and
 * PrintedIndex keeps the latest time for each key built from them. The header line, formatLine,
 * appendRecordFields and parseLine must agree on the order of the fields.
 */
#include "printjournal.h"

#include "amount.h"
#include "cp1252.h"
#include "inputlimits.h"
#include "pathnames.h"
#include "wholefile.h"

#include <QList>
#include <algorithm>
#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <QSysInfo>
#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace journal {
namespace {

// One row ties an output to its word in the file, its caption for people and the record list it
// belongs to.
struct OutputName {
    Output what;
    const char *keyword;
    const char16_t *caption;
    RecordKind kind;
};

// The keywords are stored in existing journals: changing one makes parseLine reject the older
// lines that carry it. Three outputs share the kind Sepa, so a GiroCode or a SEPA-XML file also
// marks a SEPA record as put out.
constexpr OutputName kOutputs[] = {
    {Output::Domestic, "domestic", u"Überweisung", RecordKind::Domestic},
    {Output::Sepa, "sepa", u"Sepa/Euro Überweisung", RecordKind::Sepa},
    {Output::Debit, "debit", u"Lastschrift", RecordKind::Debit},
    {Output::SepaXml, "sepa-xml", u"SEPA-XML", RecordKind::Sepa},
    {Output::GiroCode, "girocode", u"GiroCode", RecordKind::Sepa},
    {Output::SepaDebitXml, "sepa-xml-debit", u"SEPA-XML Lastschrift", RecordKind::SepaDebit},
};

const OutputName &nameOf(Output what)
{
    for (const OutputName &n : kOutputs)
        if (n.what == what)
            return n;
    // Reached only by a value without a row in the table; a new Output needs its own row, or it
    // would be written under the keyword "domestic".
    return kOutputs[0];
}

// Used for writing and for parsing alike, so a change here would make the times of existing lines
// unreadable.
constexpr char kTimeFormat[] = "yyyy-MM-dd HH:mm:ss";

// A field as one piece of a line: no TAB, no line break, no control byte.
QByteArray cleanField(const QString &text)
{
    // Each such character is replaced by one space rather than removed, so words on both sides of
    // a line break stay apart. The range from 0x80 to 0x9f holds further control characters, among
    // them the line break U+0085.
    QString s = text;
    for (QChar &c : s)
        if (c.unicode() < 0x20 || c.unicode() == 0x7f || c == QChar(0x2028) || c == QChar(0x2029)
            || (c.unicode() >= 0x80 && c.unicode() < 0xa0))
            c = u' ';
    return s.toUtf8();
}

QString textOf(std::string_view bytes) { return text::fromCp1252(bytes); }

// Picks the fields by their place in the record; the numbers follow the record's layout, not the
// order of the journal, which is why the currency (4) is read after the amount (5). The time,
// target, computer and user stay empty for the caller. Without a bank code the field stays empty,
// as it should beside an IBAN.
template <class Record>
Entry recordEntry(const Record &r, Output what, QChar sep, bool withBankCode)
{
    Entry e;
    e.what = what;
    e.payee = textOf(records::field(r, 0));
    e.account = textOf(records::field(r, 1));
    if (withBankCode)
        e.bankCode = textOf(records::field(r, 2));
    e.amount = journalAmount(textOf(records::field(r, 5)), sep);
    e.currency = textOf(records::field(r, 4));
    e.purpose1 = textOf(records::field(r, 6));
    e.purpose2 = textOf(records::field(r, 7));
    return e;
}

// Writes all of `bytes` at the end of `fd` (opened for appending).
bool writeAll(int fd, std::string_view bytes)
{
    // write may take only part of the bytes, so the loop goes on from where it stopped. A call
    // interrupted by a signal is repeated; any other result without progress ends in false,
    // possibly with some bytes already in the file, which the caller has to cut back.
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += std::size_t(n);
    }
    return true;
}

} // namespace

const char *keyword(Output what) { return nameOf(what).keyword; }

// The comparison is exact, case included; an unknown word gives nothing, which makes parseLine
// reject the whole line.
std::optional<Output> outputOfKeyword(QStringView keyword)
{
    for (const OutputName &n : kOutputs)
        if (keyword == QLatin1StringView(n.keyword))
            return n.what;
    return std::nullopt;
}

QString caption(Output what) { return QString::fromUtf16(nameOf(what).caption); }

RecordKind recordKindOf(Output what) { return nameOf(what).kind; }

QString journalAmount(QStringView text, QChar decimalSeparator)
{
    const auto value = records::readAmount(text, decimalSeparator);
    // Text that cannot be read as an amount stays visible in the journal instead of becoming a
    // zero.
    if (!value)
        return text.trimmed().toString();
    // Cents from 0 to 10^13; a larger or negative amount is kept as text.
    if (!(*value >= 0 && *value <= 1e13L))
        return text.trimmed().toString();
    const std::int64_t cents = records::toCents(*value);
    // The remainder is padded to two digits: 123405 cents give "1234,05", and 5 cents give "0,05".
    return QStringLiteral("%1,%2").arg(cents / 100).arg(int(cents % 100), 2, 10, QLatin1Char('0'));
}

Entry entryOf(const records::TTransferRecord &record, Output what, QChar decimalSeparator)
{
    return recordEntry(record, what, decimalSeparator, true);
}

Entry entryOf(const records::TSepaRecord &record, Output what, QChar decimalSeparator)
{
    return recordEntry(record, what, decimalSeparator, false);
}

// The currency is set here as a constant, and the bank code stays empty because the account is an
// IBAN.
Entry entryOf(const records::TSepaDebitRecord &record, Output what, QChar decimalSeparator)
{
    Entry e;
    e.what = what;
    e.payee = textOf(record.Empf.view());
    e.account = textOf(record.IBAN.view());
    e.amount = journalAmount(textOf(record.Preis.view()), decimalSeparator);
    e.currency = QStringLiteral("EUR");
    e.purpose1 = textOf(record.Zweck1.view());
    e.purpose2 = textOf(record.Zweck2.view());
    return e;
}

QByteArray formatLine(const Entry &e)
{
    // The order is that of kHeaderLine. Time and keyword need no cleaning, since neither can
    // contain a TAB or a line break; all other fields come from outside and pass through
    // cleanField, because a single stray TAB would shift every field after it.
    const QByteArray fields[kFieldCount] = {
        e.when.toString(QLatin1StringView(kTimeFormat)).toLatin1(),
        QByteArray(keyword(e.what)),
        cleanField(e.payee),
        cleanField(e.account),
        cleanField(e.bankCode),
        cleanField(e.amount),
        cleanField(e.currency),
        cleanField(e.purpose1),
        cleanField(e.purpose2),
        cleanField(e.target),
        cleanField(e.computer),
        cleanField(e.user),
    };
    QByteArray line;
    for (int i = 0; i < kFieldCount; ++i) {
        if (i > 0)
            line += '\t';
        line += fields[i];
    }
    line += '\n';
    return line;
}

std::optional<Entry> parseLine(QByteArrayView line)
{
    // Accepts a line that ends in CR LF; otherwise the CR would become part of the user name.
    if (line.endsWith('\r'))
        line.chop(1);
    const QList<QByteArrayView> parts = [&] {
        QList<QByteArrayView> out;
        qsizetype from = 0;
        // The loop runs one step past the last byte so that the end of the line closes the last
        // field like a TAB does. Empty fields are kept: "a\t\tb" gives three parts, the middle one
        // empty. The parts are views into `line` and are copied into strings further down.
        for (qsizetype i = 0; i <= line.size(); ++i)
            if (i == line.size() || line[i] == '\t') {
                out.push_back(line.sliced(from, i - from));
                from = i + 1;
            }
        return out;
    }();
    if (parts.size() != kFieldCount)
        return std::nullopt;
    Entry e;
    e.when = QDateTime::fromString(QString::fromLatin1(parts[0]), QLatin1StringView(kTimeFormat));
    const auto what = outputOfKeyword(QString::fromLatin1(parts[1]));
    // The header line fails here, as "Zeit" is no time, even though it has the right number of
    // fields.
    if (!e.when.isValid() || !what)
        return std::nullopt;
    e.what = *what;
    // The ten text fields in file order; with the time and the keyword in front they make up the
    // twelve, hence the offset of 2 below. A new field has to be added here, in both writers and
    // in the header line.
    QString *texts[] = {&e.payee, &e.account, &e.bankCode, &e.amount, &e.currency, &e.purpose1,
                        &e.purpose2, &e.target, &e.computer, &e.user};
    for (int i = 0; i < 10; ++i)
        *texts[i] = QString::fromUtf8(parts[i + 2]);
    return e;
}

QString journalPath(const QString &dataFolder) { return dataFolder + QLatin1StringView(kJournalFileName); }

namespace {

// Appends to the journal of `dataFolder` the lines that `fill(piece)` adds
// to `piece`, one piece after the other while it returns true, all under
// one lock, creating the file with its header line first. A line left
// unfinished by an earlier failed write is closed before them. On a failure
// the file is cut back to what it held before.
std::optional<QString> appendPieces(const QString &dataFolder, const std::function<bool(std::string &)> &fill)
{
    const QString path = journalPath(dataFolder);
    const QString shown = files::shownName(path);
    auto failed = [&](int error) {
        return QStringLiteral("Das Druckprotokoll „%1“ konnte nicht ergänzt werden (%2).")
            .arg(shown, files::reasonOf(error, QStringLiteral("unbekannter Fehler")));
    };
    // With O_APPEND each write goes to the current end of the file, even if another program made
    // it longer. O_NOFOLLOW refuses a symbolic link as the last part of the path, and O_NONBLOCK
    // keeps the open from hanging on a named pipe, which the check for a regular file then turns
    // away.
    const int fd = files::openFile(path, O_RDWR | O_APPEND | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0666);
    if (fd < 0)
        return failed(errno);
    // Closes the file on every return below, and closing also releases the lock. The error
    // messages are built before this runs, so close cannot disturb the errno they use.
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat info {};
    if (::fstat(fd, &info) != 0)
        return failed(errno);
    if (!S_ISREG(info.st_mode))
        return QStringLiteral("Das Druckprotokoll „%1“ ist keine Datei.").arg(shown);

    // Another program's append takes a moment; a lock held longer than two
    // seconds is a stuck program, and the print is reported without its line.
    using namespace std::chrono;
    const auto until = steady_clock::now() + seconds(2);
    // A blocking flock has no time limit, so the lock is tried without waiting, every 20
    // milliseconds until the time is up. Nothing has been written at this point, so giving up
    // leaves the journal as it was.
    while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno != EWOULDBLOCK && errno != EINTR)
            return failed(errno);
        if (steady_clock::now() >= until)
            return QStringLiteral("Das Druckprotokoll „%1“ wird von einem anderen Programm gerade geschrieben; "
                                  "diese Ausgabe wurde nicht eingetragen.")
                .arg(shown);
        std::this_thread::sleep_for(milliseconds(20));
    }

    std::string bytes;
    // The size is read again because another program may have added lines while this one waited.
    // Deciding about the header only under the lock also keeps two programs that create the file
    // at the same moment from both writing one.
    if (::fstat(fd, &info) != 0)
        return failed(errno);
    if (info.st_size == 0) {
        bytes = std::string(kHeaderLine) + '\n';
    } else {
        // Starts as a line break, so if the byte cannot be read, nothing is added in front of the
        // new lines.
        char last = '\n';
        if (::pread(fd, &last, 1, info.st_size - 1) == 1 && last != '\n')
            bytes = "\n";
    }
    // Taken before the first piece and left unchanged, so a failure in a later piece also removes
    // the earlier ones, together with a header or line break written here.
    const off_t before = info.st_size;
    // The header or closing line break already in `bytes` goes out with the first piece, so `fill`
    // must add to the string and not replace it. The piece for which `fill` returns false is still
    // written; then the loop ends.
    for (bool more = true; more; bytes.clear()) {
        more = fill(bytes);
        if (!writeAll(fd, bytes)) {
            // errno is saved first because ftruncate may overwrite it, and the message should name
            // the reason the write failed.
            const int error = errno;
            // Cut back what a full disk let through, so that no half line stays.
            (void)::ftruncate(fd, before);
            return failed(error);
        }
    }
    if (::fdatasync(fd) != 0)
        return failed(errno);
    return std::nullopt;
}

// Bytes of lines gathered before they are written.
constexpr qsizetype kPiece = qsizetype(1) << 20;

// A stored Windows-1252 byte as cleanField makes it, in UTF-8.
struct CleanByte {
    char utf8[4];
    int size;
};

const std::array<CleanByte, 256> &cleanBytes()
{
    // Built once, on the first call, by sending every byte value through cleanField, so the fast
    // way and formatLine cannot differ in what they replace. A TAB becomes one space of size 1,
    // while the euro sign, one byte in Windows-1252, takes three.
    static const std::array<CleanByte, 256> table = [] {
        std::array<CleanByte, 256> t{};
        for (int b = 0; b < 256; ++b) {
            const char c = char(b);
            const QByteArray utf8 = cleanField(text::fromCp1252(std::string_view(&c, 1)));
            t[std::size_t(b)].size = int(utf8.size());
            std::copy(utf8.begin(), utf8.end(), t[std::size_t(b)].utf8);
        }
        return t;
    }();
    return table;
}

// What the lines of one output share: the time, the keyword and, after
// the record's fields, the target, this computer and this user.
struct SharedFields {
    std::string head; // "time\tkeyword\t"
    std::string tail; // "\ttarget\tcomputer\tuser\n"
    QChar separator;
};

// The time is read once, so all lines of one output carry the same second. `head` ends with a TAB
// and `tail` begins with one; appendRecordFields therefore sets only the TABs between its own
// fields. Only `tail` needs cleaning, since its texts come from outside.
SharedFields sharedFields(Output what, QChar decimalSeparator, const QString &target)
{
    const QDateTime now = QDateTime::currentDateTime();
    SharedFields f;
    f.head = (now.toString(QLatin1StringView(kTimeFormat)).toLatin1() + '\t' + keyword(what) + '\t').toStdString();
    f.tail = ('\t' + cleanField(target) + '\t' + cleanField(thisComputer()) + '\t' + cleanField(thisUser()) + '\n')
                 .toStdString();
    f.separator = decimalSeparator;
    return f;
}

// Stored bytes as formatLine writes their field.
void appendClean(std::string &out, std::string_view bytes)
{
    const auto &table = cleanBytes();
    for (const char c : bytes) {
        // The cast is needed because char may be signed: a byte such as 0xFC would otherwise
        // become a negative index.
        const CleanByte &b = table[static_cast<unsigned char>(c)];
        if (b.size == 1)
            out += b.utf8[0];
        else
            out.append(b.utf8, std::size_t(b.size));
    }
}

// A stored amount as journalAmount writes it; a plain one straight from
// its cents.
void appendAmount(std::string &out, std::string_view bytes, QChar decimalSeparator)
{
    // Anything plainCents does not take goes the slower way through journalAmount, which knows the
    // decimal separator and keeps text that is no number.
    const auto cents = records::plainCents(bytes);
    if (!cents) {
        const QByteArray shown = cleanField(journalAmount(textOf(bytes), decimalSeparator));
        out.append(shown.constData(), std::size_t(shown.size()));
        return;
    }
    // For 123456 cents this writes "1234", the comma, 56 / 10 = 5 and 6, together "1234,56". Both
    // digits are always written, so 5 cents give "0,05".
    out += std::to_string(*cents / 100);
    out += ',';
    out += char('0' + *cents % 100 / 10);
    out += char('0' + *cents % 10);
}

// The fields of a line from the payee to both purposes, TAB between them;
// `bankCode` and `currency` as stored bytes.
void appendRecordFields(std::string &out, const SharedFields &f, std::string_view payee, std::string_view account,
                        std::string_view bankCode, std::string_view amount, std::string_view currency,
                        std::string_view purpose1, std::string_view purpose2)
{
    out += f.head;
    appendClean(out, payee);
    out += '\t';
    appendClean(out, account);
    out += '\t';
    appendClean(out, bankCode);
    out += '\t';
    appendAmount(out, amount, f.separator);
    out += '\t';
    appendClean(out, currency);
    out += '\t';
    appendClean(out, purpose1);
    out += '\t';
    appendClean(out, purpose2);
    out += f.tail;
}

// noteRecordsOf picks the overload by the type of record. The values must be the same as those
// entryOf takes from the record: lastPrinted builds its key from entryOf, and a difference would
// keep a record from being recognised as printed.
void appendLine(std::string &out, const records::TSepaRecord &r, const SharedFields &f)
{
    // No bank code beside an IBAN.
    appendRecordFields(out, f, r.Empf.view(), r.IBAN.view(), {}, r.Preis.view(), r.Waehr.view(), r.Zweck1.view(),
                       r.Zweck2.view());
}

void appendLine(std::string &out, const records::TSepaDebitRecord &r, const SharedFields &f)
{
    appendRecordFields(out, f, r.Empf.view(), r.IBAN.view(), {}, r.Preis.view(), "EUR", r.Zweck1.view(),
                       r.Zweck2.view());
}

template <class Record>
std::optional<QString> noteRecordsOf(const QString &dataFolder, std::span<const Record> list,
                                     std::span<const std::size_t> rows, Output what, QChar decimalSeparator,
                                     const QString &target)
{
    // Without rows the journal is not touched, so no file holding only a header is created.
    if (rows.empty())
        return std::nullopt;
    const SharedFields shared = sharedFields(what, decimalSeparator, target);
    // Kept outside the lambda, because each call goes on where the previous piece ended.
    std::size_t next = 0;
    return appendPieces(dataFolder, [&](std::string &piece) {
        piece.reserve(std::size_t(kPiece) + 4096);
        // The size is tested before each line, so a piece may pass kPiece by the length of its
        // last line; the extra 4096 bytes reserved above make room for that. Each entry of `rows`
        // must be a valid place in `list`, as it is used as an index unchecked.
        while (next < rows.size() && qsizetype(piece.size()) < kPiece)
            appendLine(piece, list[rows[next++]], shared);
        return next < rows.size();
    });
}

} // namespace

std::optional<QString> appendEntries(const QString &dataFolder, const std::vector<Entry> &entries)
{
    if (entries.empty())
        return std::nullopt;
    return appendPieces(dataFolder, [&](std::string &bytes) {
        for (const Entry &e : entries) {
            const QByteArray line = formatLine(e);
            bytes.append(line.constData(), std::size_t(line.size()));
        }
        // False means that there is no further piece: all entries go out together.
        return false;
    });
}

std::optional<QString> noteRecords(const QString &dataFolder, std::span<const records::TSepaRecord> list,
                                   std::span<const std::size_t> rows, Output what, QChar decimalSeparator,
                                   const QString &target)
{
    return noteRecordsOf(dataFolder, list, rows, what, decimalSeparator, target);
}

std::optional<QString> noteRecords(const QString &dataFolder, std::span<const records::TSepaDebitRecord> list,
                                   std::span<const std::size_t> rows, Output what, QChar decimalSeparator,
                                   const QString &target)
{
    return noteRecordsOf(dataFolder, list, rows, what, decimalSeparator, target);
}

// `entries` is taken by value, so the stamping leaves the caller's vector alone. Time, computer
// and user are fetched once and are the same for the whole output.
std::optional<QString> noteOutputs(const QString &dataFolder, std::vector<Entry> entries, const QString &target)
{
    const QDateTime now = QDateTime::currentDateTime();
    const QString computer = thisComputer();
    const QString user = thisUser();
    for (Entry &e : entries) {
        e.when = now;
        e.target = target;
        e.computer = computer;
        e.user = user;
    }
    return appendEntries(dataFolder, entries);
}

JournalContents readJournal(const QString &dataFolder)
{
    JournalContents out;
    const QString path = journalPath(dataFolder);
    // A journal of a million lines, about 200 bytes each.
    constexpr qint64 kLimit = qint64(256) * 1024 * 1024;
    const files::WholeFile file = files::readWholeFile(path, files::maxFileBytes(kLimit));
    if (file.status == files::WholeFile::Status::Missing)
        return out;
    if (!file.ok()) {
        out.error = QStringLiteral("Das Druckprotokoll „%1“ kann nicht gelesen werden (%2).")
                        .arg(files::shownName(path), file.reason);
        return out;
    }
    // Only a view: `file` has to live until the loop is done. The entries copy their texts and do
    // not depend on it.
    const QByteArrayView all(file.bytes);
    qsizetype from = 0;
    bool first = true;
    while (from < all.size()) {
        qsizetype end = all.indexOf('\n', from);
        // A last line without a line break is still parsed; `from` then lies beyond the end and
        // the loop stops.
        if (end < 0)
            end = all.size();
        const QByteArrayView line = all.sliced(from, end - from);
        from = end + 1;
        // The header is skipped only as the very first line; further down it would count as an
        // unread line. A file without a header is read from its first line on.
        if (first && line.startsWith("Zeit\t")) {
            first = false;
            continue;
        }
        first = false;
        // Blank lines are passed over without being counted as unread.
        if (line.trimmed().isEmpty())
            continue;
        if (auto e = parseLine(line))
            out.entries.push_back(std::move(*e));
        else
            ++out.unreadLines;
    }
    return out;
}

QString thisComputer() { return QSysInfo::machineHostName(); }

QString thisUser()
{
    // Looks up the effective user of the process; the environment variable serves only when the
    // system has no entry for that user.
    if (const passwd *pw = ::getpwuid(::geteuid()); pw && pw->pw_name)
        return QString::fromLocal8Bit(pw->pw_name);
    return qEnvironmentVariable("USER");
}

// Two outputs are the same record when these keys are equal. The separator is a control character,
// which formatLine turns into a space inside fields, so neighbouring fields cannot run together.
// Spaces are removed from the account, so "DE12 3456" equals "DE123456". The currency, target and
// time are left out on purpose of the comparison: a reprint to another printer still matches.
QString PrintedIndex::key(RecordKind kind, const Entry &e)
{
    const QChar sep(0x1f);
    return QString::number(int(kind)) + sep + e.payee.trimmed() + sep + e.account.trimmed().remove(u' ') + sep
        + e.bankCode.trimmed() + sep + e.amount + sep + e.purpose1.trimmed() + sep + e.purpose2.trimmed();
}

PrintedIndex::PrintedIndex(const std::vector<Entry> &entries)
{
    for (const Entry &e : entries) {
        // A key seen for the first time gets an invalid time here, which any entry replaces.
        // Comparing times instead of taking the last line keeps the result right when lines are
        // not in order of time, for example when computers' clocks differ.
        QDateTime &last = m_last[key(recordKindOf(e.what), e)];
        if (!last.isValid() || last < e.when)
            last = e.when;
    }
}

std::optional<QDateTime> PrintedIndex::lastPrinted(const records::TTransferRecord &record, RecordKind kind,
                                                   QChar decimalSeparator) const
{
    // Output::Domestic only fills the entry's `what`, which the key does not use; `kind` decides
    // which list is searched. So the same call also finds direct debits when `kind` is
    // RecordKind::Debit.
    const auto it = m_last.constFind(key(kind, entryOf(record, Output::Domestic, decimalSeparator)));
    if (it == m_last.constEnd())
        return std::nullopt;
    return *it;
}

std::optional<QDateTime> PrintedIndex::lastPrinted(const records::TSepaRecord &record, QChar decimalSeparator) const
{
    // The output passed here has no effect on the key either; a SEPA form, SEPA-XML file or
    // GiroCode of the record all count.
    const auto it = m_last.constFind(key(RecordKind::Sepa, entryOf(record, Output::Sepa, decimalSeparator)));
    if (it == m_last.constEnd())
        return std::nullopt;
    return *it;
}

std::optional<QDateTime> PrintedIndex::lastPrinted(const records::TSepaDebitRecord &record,
                                                   QChar decimalSeparator) const
{
    const auto it =
        m_last.constFind(key(RecordKind::SepaDebit, entryOf(record, Output::SepaDebitXml, decimalSeparator)));
    if (it == m_last.constEnd())
        return std::nullopt;
    return *it;
}

QString groupedAmount(const QString &amount)
{
    const qsizetype comma = amount.indexOf(u',');
    QString whole = comma < 0 ? amount : amount.left(comma);
    bool digits = !whole.isEmpty();
    for (QChar c : whole)
        digits = digits && c.isDigit();
    // An amount kept as text, or one with a sign, is returned unchanged, and so is an empty one.
    if (!digits)
        return amount;
    // Goes from right to left, so a point already set does not move the places still to come:
    // "1234567,89" becomes "1234.567", then "1.234.567", and gets its ",89" back. With three
    // digits or fewer the loop does not run.
    for (qsizetype i = whole.size() - 3; i > 0; i -= 3)
        whole.insert(i, u'.');
    return comma < 0 ? whole : whole + amount.mid(comma);
}

QString printedAgainQuestion(const QString &payee, const QString &amount, const QString &currency,
                             const QDate &printed)
{
    QString sum = groupedAmount(amount);
    if (!currency.trimmed().isEmpty())
        sum += u' ' + currency.trimmed();
    // All three texts go into one arg call, which replaces the places at once; with separate calls
    // a payee containing "%2" would have the amount put into its name.
    return QStringLiteral("„%1“ über %2 wurde am %3 schon gedruckt. Noch einmal drucken?")
        .arg(payee, sum, printed.toString(QStringLiteral("dd.MM.yyyy")));
}

} // namespace journal
