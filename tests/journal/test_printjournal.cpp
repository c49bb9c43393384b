// The print journal: its lines, appends from several processes at once,
// reading it back and finding the saved records it names.
#include "printjournal.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace journal;

inline void PrintTo(const QString &s, std::ostream *os) { *os << '"' << s.toStdString() << '"'; }

namespace {

// The base entry: tests change single fields of a copy. The bank code is left unset and purpose2
// is null; both come back from a line as empty text, which QString compares as equal to null.
Entry mueller()
{
    Entry e;
    e.when = QDateTime(QDate(2026, 12, 3), QTime(14, 5, 9));
    e.what = Output::Sepa;
    e.payee = QStringLiteral("Müller GmbH");
    e.account = QStringLiteral("DE02120300000000202051");
    e.amount = QStringLiteral("1234,56");
    e.currency = QStringLiteral("EUR");
    e.purpose1 = QStringLiteral("Rechnung 4711");
    e.purpose2 = QString();
    e.target = QStringLiteral("Buero_Laser");
    e.computer = QStringLiteral("buero2");
    e.user = QStringLiteral("eva");
    return e;
}

QByteArray fileBytes(const QString &path)
{
    // Opened without the Text flag, so the bytes arrive as they are on disk and line ends can be
    // compared exactly. If opening fails, the test is marked failed and the result is empty.
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    return f.readAll();
}

// The value-initialised record leaves unset fields empty. Texts go in as single bytes, not UTF-8:
// \xfc is ü and \x80 is the euro sign. Fields go by number: 0 payee, 1 IBAN, 4 currency, 5 amount,
// 6 purpose.
records::TSepaRecord sepaRecord(const char *payee, const char *iban, const char *amount, const char *purpose)
{
    records::TSepaRecord r{};
    records::setField(r, 0, payee);
    records::setField(r, 1, iban);
    records::setField(r, 4, "EUR");
    records::setField(r, 5, amount);
    records::setField(r, 6, purpose);
    return r;
}

// Unlike the SEPA record, field 2 is filled here, with the bank code. The purpose is fixed to
// "Miete", which the debit entry in the PrintedRecords test relies on for its match.
records::TTransferRecord transferRecord(const char *payee, const char *account, const char *bankCode,
                                        const char *amount)
{
    records::TTransferRecord r{};
    records::setField(r, 0, payee);
    records::setField(r, 1, account);
    records::setField(r, 2, bankCode);
    records::setField(r, 4, "EUR");
    records::setField(r, 5, amount);
    records::setField(r, 6, "Miete");
    return r;
}

// Each test gets a new temporary folder, removed along with the fixture, so no test sees another's
// journal. folder() ends in a slash because file() and the tests append names by plain
// concatenation.
class Journal : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }
    QString folder() const { return m_dir.path() + u'/'; }
    QString file() const { return folder() + QStringLiteral("druckprotokoll.txt"); }
    QTemporaryDir m_dir;
};

// The twelve captions as UTF-8 bytes, line break included, so that whole file contents can be
// compared with it directly.
constexpr const char *kHeader =
    "Zeit\tArt\tEmpf\xc3\xa4nger\tIBAN/Konto\tBLZ\tBetrag\tW\xc3\xa4hrung\tVerwendung\tVerwendung2\tZiel\tRechner\tBenutzer\n";

} // namespace

TEST(JournalLine, IsUtf8WithATabBetweenFields)
{
    EXPECT_EQ(formatLine(mueller()),
              QByteArray("2026-12-03 14:05:09\tsepa\tM\xc3\xbcller GmbH\tDE02120300000000202051\t\t1234,56\tEUR\t"
                         "Rechnung 4711\t\tBuero_Laser\tbuero2\teva\n"));
    // TAB, line feed, carriage return and \x01 each become one blank, turning the payee into "A B
    // C D ". Left in, a TAB would add a field and a line feed would split the entry into two
    // lines.
    Entry e = mueller();
    e.what = Output::Domestic;
    e.account = QStringLiteral("1234567");
    e.bankCode = QStringLiteral("37040044");
    e.payee = QStringLiteral("A\tB\nC\rD\x01");
    e.target = QStringLiteral("/home/eva/Überweisungen.pdf");
    // The literal is broken after \x9c because the following b is a hex digit and would otherwise
    // be taken into the escape.
    EXPECT_EQ(formatLine(e), QByteArray("2026-12-03 14:05:09\tdomestic\tA B C D \t1234567\t37040044\t1234,56\tEUR\t"
                                        "Rechnung 4711\t\t/home/eva/\xc3\x9c" "berweisungen.pdf\tbuero2\teva\n"));
}

TEST(JournalLine, ReadsBackWhatItWrote)
{
    for (Output what : {Output::Domestic, Output::Sepa, Output::Debit, Output::SepaXml, Output::GiroCode,
                        Output::SepaDebitXml}) {
        Entry e = mueller();
        e.what = what;
        QByteArray line = formatLine(e);
        // formatLine ends with a line break, while parseLine expects the bare line, as splitting a
        // file yields it.
        line.chop(1);
        const auto back = parseLine(line);
        // An assertion that stops the test, since the next line dereferences the optional.
        ASSERT_TRUE(back) << keyword(what);
        EXPECT_EQ(*back, e) << keyword(what);
    }
    // The header has twelve fields like an entry, so counting fields is not enough to turn it
    // away; its first field is no time.
    const char *notLines[] = {
        "",
        "Zeit\tArt\tEmpf\xc3\xa4nger\tIBAN/Konto\tBLZ\tBetrag\tW\xc3\xa4hrung\tVerwendung\tVerwendung2\tZiel\tRechner\tBenutzer",
        "2026-12-03 14:05:09\tsepa\tM\tDE\t\t1,00\tEUR\t\t\tx\ty",         // a field short
        "2026-12-03 14:05:09\tcheque\tM\tDE\t\t1,00\tEUR\t\t\tx\ty\tz",     // no such kind
        "03.12.2026 14:05:09\tsepa\tM\tDE\t\t1,00\tEUR\t\t\tx\ty\tz",       // another time format
        "2026-12-03 14:05:09\tsepa\tM\tDE\t\t1,00\tEUR\t\t\tx\ty\tz\textra", // a field more
    };
    for (const char *line : notLines)
        EXPECT_FALSE(parseLine(line)) << line;
    // A carriage return at the end is tolerated, so a journal saved with CR LF line ends can still
    // be read.
    EXPECT_TRUE(parseLine("2026-12-03 14:05:09\tsepa\tM\tDE\t\t1,00\tEUR\t\t\tx\ty\tz\r"));
}

TEST(JournalAmount, IsTheValueInCentsWithAComma)
{
    struct Case {
        const char *text;
        char16_t separator;
        const char *amount;
    };
    // Values are brought to two decimals: 1234,5 gives 1234,50, and an empty text counts as zero.
    // What does not fit into whole cents, such as 0,125, or is no number, such as 12a, is kept as
    // text, with outer blanks removed.
    const Case cases[] = {
        {"1234,5", u',', "1234,50"},   {"1.234,56", u',', "1234,56"}, {"", u',', "0,00"},
        {"12.5", u'.', "12,50"},       {"0,125", u',', "0,125"},      {"  12a ", u',', "12a"},
        {"999999999,00", u',', "999999999,00"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(journalAmount(QString::fromUtf8(c.text), QChar(c.separator)), QString::fromUtf8(c.amount)) << c.text;
}

TEST(JournalQuestion, NamesPayeeAmountAndDate)
{
    EXPECT_EQ(printedAgainQuestion(QStringLiteral("Müller GmbH"), QStringLiteral("1234,56"), QStringLiteral("EUR"),
                                   QDate(2026, 12, 3)),
              QStringLiteral("„Müller GmbH“ über 1.234,56 EUR wurde am 03.12.2026 schon gedruckt. Noch einmal drucken?"));
    // Points are set in threes from the right of the integer part: nine digits get two, three
    // digits none. Text that is no number passes through unchanged.
    EXPECT_EQ(groupedAmount(QStringLiteral("999999999,00")), QStringLiteral("999.999.999,00"));
    EXPECT_EQ(groupedAmount(QStringLiteral("123,00")), QStringLiteral("123,00"));
    EXPECT_EQ(groupedAmount(QStringLiteral("12a")), QStringLiteral("12a"));
}

TEST_F(Journal, FirstAppendWritesTheHeaderThenOnlyLines)
{
    // appendEntries returns an error text, or nothing on success, hence ASSERT_FALSE for a write
    // that worked.
    ASSERT_FALSE(appendEntries(folder(), {mueller()}));
    Entry second = mueller();
    second.what = Output::GiroCode;
    second.target = QStringLiteral("/tmp/code.png");
    Entry third = mueller();
    third.what = Output::SepaXml;
    ASSERT_FALSE(appendEntries(folder(), {second, third}));
    EXPECT_EQ(fileBytes(file()), QByteArray(kHeader) + formatLine(mueller()) + formatLine(second) + formatLine(third));

    const JournalContents back = readJournal(folder());
    EXPECT_TRUE(back.error.isEmpty());
    // The header is recognised and not counted as an unread line.
    EXPECT_EQ(back.unreadLines, 0);
    ASSERT_EQ(back.entries.size(), 3u);
    EXPECT_EQ(back.entries[1], second);
}

TEST_F(Journal, AppendsWithoutRewriting)
{
    ASSERT_FALSE(appendEntries(folder(), {mueller()}));
    struct stat before {};
    ASSERT_EQ(::stat(QFile::encodeName(file()).constData(), &before), 0);
    ASSERT_FALSE(appendEntries(folder(), {mueller()}));
    struct stat after {};
    ASSERT_EQ(::stat(QFile::encodeName(file()).constData(), &after), 0);
    // The same inode before and after shows that the existing file was extended. Writing a new
    // file and renaming it over the old one would normally give another number.
    EXPECT_EQ(before.st_ino, after.st_ino);
    // a line cut by an earlier failed write is closed, not joined
    {
        // The inner block matters: leaving it closes the file and flushes the fragment to disk
        // before the next append looks at how the journal ends.
        QFile f(file());
        ASSERT_TRUE(f.open(QIODevice::Append));
        f.write("2026-12-03 14:05");
    }
    ASSERT_FALSE(appendEntries(folder(), {mueller()}));
    const JournalContents back = readJournal(folder());
    EXPECT_EQ(back.entries.size(), 3u);
    EXPECT_EQ(back.unreadLines, 1);
    // The append puts a line break behind the fragment first. Without it, the fragment and the new
    // entry would form one unreadable line and the entry would be lost; so three entries are read
    // and one line is not.
    EXPECT_TRUE(fileBytes(file()).endsWith("2026-12-03 14:05\n" + formatLine(mueller())));
}

TEST_F(Journal, ReportsWhatCannotBeWritten)
{
    const auto missing = appendEntries(folder() + QStringLiteral("fehlt/"), {mueller()});
    ASSERT_TRUE(missing);
    // Both halves of the message are checked around the temporary path, which differs on each run.
    // The reason after the opening bracket is left out of the comparison.
    EXPECT_TRUE(missing->startsWith(QStringLiteral("Das Druckprotokoll „"))) << missing->toStdString();
    EXPECT_TRUE(missing->contains(QStringLiteral("fehlt/druckprotokoll.txt“ konnte nicht ergänzt werden ("))) << missing->toStdString();

    // a link in the journal's place is not followed
    const QString elsewhere = folder() + QStringLiteral("anderswo.txt");
    // The link's target does not exist. An open that followed the link and created the file would
    // leave anderswo.txt behind, which the check after the append would notice.
    ASSERT_TRUE(QFile::link(elsewhere, file()));
    EXPECT_TRUE(appendEntries(folder(), {mueller()}));
    EXPECT_FALSE(QFile::exists(elsewhere));
    // Removes the link itself, which frees the name for the folder made next.
    ASSERT_TRUE(QFile::remove(file()));

    // a folder in its place is not a journal
    ASSERT_TRUE(QDir(folder()).mkdir(QStringLiteral("druckprotokoll.txt")));
    EXPECT_TRUE(appendEntries(folder(), {mueller()}));
    // A folder under the journal's name is a read error, whereas a missing journal is simply
    // empty, as MissingIsEmpty shows.
    EXPECT_FALSE(readJournal(folder()).error.isEmpty());
}

// The lines of records put out together: each record's fields as stored,
// TAB and the other control characters as blanks, the amount in cents;
// the time, the target, this computer and this user the same on every
// line; the rows in the order given.
TEST_F(Journal, RecordsNotedTogetherAreLinesInTheirOrder)
{
    // Each row has something to convert: a TAB in the payee, an amount with blanks and one
    // decimal, the control byte \x01. \x81 stands for no character and ends up as a blank. The
    // spaced lower-case IBAN and "12a" are written as they stand.
    std::vector<records::TSepaRecord> list{
        sepaRecord("M\xfcller\tGmbH", "DE02120300000000202051", " 7,5 ", "Rechnung\x01 4711"),
        sepaRecord("\x80-Konto \x81", "de89 3704", "12a", ""),
        sepaRecord("Anna", "AT611904300234573201", "1.234,56", "Miete"),
    };
    records::setField(list[2], 7, "Januar");
    // Indexes into list in output order: Anna comes first, then Müller, then the euro account.
    const std::vector<std::size_t> rows{2, 0, 1};
    ASSERT_FALSE(noteRecords(folder(), list, rows, Output::SepaXml, u',', QStringLiteral("/tmp/a\tb.xml")));
    // Debit records number their fields differently: the amount is 3 and the purpose 4. No
    // currency is set here, yet the line carries EUR.
    std::vector<records::TSepaDebitRecord> debits(1);
    records::setField(debits[0], 0, "Eva \xd6z");
    records::setField(debits[0], 1, "DE89370400440532013000");
    records::setField(debits[0], 3, "10");
    records::setField(debits[0], 4, "Beitrag");
    ASSERT_FALSE(noteRecords(folder(), debits, std::vector<std::size_t>{0}, Output::SepaDebitXml, u',',
                             QStringLiteral("/tmp/l.xml")));

    const QList<QByteArray> lines = fileBytes(file()).split('\n');
    ASSERT_EQ(lines.size(), 6); // the header, four lines, nothing after the last line break
    EXPECT_EQ(lines[0] + '\n', QByteArray(kHeader));
    // Computer and user depend on the machine running the test, so the expected ending is built
    // from the same functions.
    const QByteArray here = '\t' + thisComputer().toUtf8() + '\t' + thisUser().toUtf8();
    const QByteArray expected[] = {
        "sepa-xml\tAnna\tAT611904300234573201\t\t1234,56\tEUR\tMiete\tJanuar\t/tmp/a b.xml" + here,
        "sepa-xml\tM\xc3\xbcller GmbH\tDE02120300000000202051\t\t7,50\tEUR\tRechnung  4711\t\t/tmp/a b.xml" + here,
        "sepa-xml\t\xe2\x82\xac-Konto  \tde89 3704\t\t12a\tEUR\t\t\t/tmp/a b.xml" + here,
        "sepa-xml-debit\tEva \xc3\x96z\tDE89370400440532013000\t\t10,00\tEUR\tBeitrag\t\t/tmp/l.xml" + here,
    };
    // The time takes 19 characters and the TAB after it makes 20; chopped(1) drops that TAB before
    // parsing.
    const QByteArray time = lines[1].left(20);
    EXPECT_TRUE(QDateTime::fromString(QString::fromLatin1(time.chopped(1)), QStringLiteral("yyyy-MM-dd HH:mm:ss"))
                    .isValid())
        << time.toStdString();
    for (int i = 0; i < 4; ++i) {
        // The first three lines come from one call and must share its time. The debit line was
        // written by a second call, possibly a second later, so it is not held to that time.
        EXPECT_EQ(lines[i + 1].left(20), i < 3 ? time : lines[4].left(20));
        EXPECT_EQ(lines[i + 1].mid(20), expected[i]) << i;
    }
    EXPECT_EQ(readJournal(folder()).entries.size(), 4u);
}

// The amount of a record noted with others as every journal line has it:
// in cents with a comma, a text that is no number as it is.
TEST_F(Journal, RecordsNotedTogetherGiveTheAmountInCents)
{
    // The separator is a comma throughout, yet "12.34" reads as 12,34, while the point in
    // "1.234,5" groups thousands.
    const struct {
        const char *stored;
        const char *written;
    } cases[] = {
        {"1234", "1234,00"}, {"0,5", "0,50"},    {"12.34", "12,34"}, {" 12 ", "12,00"},
        {"1.234,5", "1234,50"}, {"", "0,00"},    {"12a", "12a"},     {"9999999,99", "9999999,99"},
    };
    std::vector<records::TSepaRecord> list;
    std::vector<std::size_t> rows;
    for (const auto &c : cases) {
        // Taken before the push, list.size() is the index of the record about to be added.
        rows.push_back(list.size());
        list.push_back(sepaRecord("Anna", "DE02120300000000202051", c.stored, ""));
    }
    ASSERT_FALSE(noteRecords(folder(), list, rows, Output::SepaXml, u',', QStringLiteral("/tmp/a.xml")));
    const std::vector<Entry> entries = readJournal(folder()).entries;
    ASSERT_EQ(entries.size(), std::size(cases));
    for (std::size_t i = 0; i < entries.size(); ++i)
        EXPECT_EQ(entries[i].amount, QString::fromUtf8(cases[i].written)) << cases[i].stored;
}

// Many lines go out in pieces under one lock: every line whole, in order,
// after what the journal held.
TEST_F(Journal, ManyRecordsNotedTogetherArriveWhole)
{
    ASSERT_FALSE(appendEntries(folder(), {mueller()}));
    std::vector<records::TSepaRecord> list;
    std::vector<std::size_t> rows;
    // A line has at least 120 bytes even without the computer and user names, so 12000 of them
    // come to more than 1.4 million bytes, well over the limit asserted below. The running number
    // in the payee lets the order be checked.
    for (int i = 0; i < 12000; ++i) {
        list.push_back(sepaRecord(("Empf\xe4nger " + std::to_string(i)).c_str(), "DE02120300000000202051",
                                  "1,00", "Rechnung mit einem l\xe4ngeren Text"));
        rows.push_back(std::size_t(i));
    }
    ASSERT_FALSE(noteRecords(folder(), list, rows, Output::SepaXml, u',', QStringLiteral("/tmp/a.xml")));
    ASSERT_GT(fileBytes(file()).size(), (1 << 20) + 4096); // more than one piece
    const JournalContents read = readJournal(folder());
    EXPECT_EQ(read.unreadLines, 0);
    ASSERT_EQ(read.entries.size(), 12001u);
    EXPECT_EQ(read.entries[0], mueller());
    // Shifted by one, because entry 0 is the one written before the records.
    for (int i = 0; i < 12000; ++i)
        ASSERT_EQ(read.entries[std::size_t(i) + 1].payee, QStringLiteral("Empfänger %1").arg(i)) << i;
    EXPECT_TRUE(noteRecords(folder() + QStringLiteral("fehlt/"), list, rows, Output::SepaXml, u',',
                            QStringLiteral("/tmp/a.xml")));
}

TEST_F(Journal, MissingIsEmpty)
{
    const JournalContents back = readJournal(folder());
    EXPECT_TRUE(back.entries.empty());
    EXPECT_TRUE(back.error.isEmpty());
}

// Four processes append 150 lines each, one line per append, at the same
// time: all 600 lines are there, whole, each process's in its own order.
TEST_F(Journal, AppendsOfSeveralProcessesArriveWhole)
{
    constexpr int kProcesses = 4, kLines = 150;
    std::vector<pid_t> children;
    for (int p = 0; p < kProcesses; ++p) {
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        // The child reports through its exit code and leaves by _exit. A normal return would run
        // the rest of the test and gtest in the child too, and destroying its copy of m_dir would
        // delete the folder the other processes are still writing to.
        if (pid == 0) {
            for (int i = 0; i < kLines; ++i) {
                Entry e = mueller();
                // The computer field names the process and purpose2 carries its running number, so
                // every line can be traced to its writer. The 80 x make a torn or mixed line
                // easier to notice.
                e.computer = QStringLiteral("p%1").arg(p);
                e.purpose2 = QStringLiteral("%1 ").arg(i) + QString(80, u'x');
                if (appendEntries(folder(), {e}))
                    ::_exit(1);
            }
            ::_exit(0);
        }
        children.push_back(pid);
    }
    // All children must have ended before the file is read, or lines could still be missing.
    for (pid_t pid : children) {
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    const QByteArray bytes = fileBytes(file());
    EXPECT_TRUE(bytes.startsWith(kHeader));
    // Four processes may find the journal absent at the same moment, but just one header may
    // result.
    EXPECT_EQ(bytes.count(kHeader), 1);
    const JournalContents back = readJournal(folder());
    EXPECT_EQ(back.unreadLines, 0);
    ASSERT_EQ(back.entries.size(), std::size_t(kProcesses * kLines));
    // For each process, the number its next line must carry. Lines of different processes may
    // interleave freely; within one process a gap, a repeat or a swap shows up here.
    std::vector<int> next(kProcesses, 0);
    for (const Entry &e : back.entries) {
        const int p = e.computer.mid(1).toInt();
        EXPECT_EQ(e.purpose2, QStringLiteral("%1 ").arg(next[std::size_t(p)]++) + QString(80, u'x'));
    }
    EXPECT_EQ(next, std::vector<int>(kProcesses, kLines));
}

TEST(PrintedRecords, MatchPayeeAccountAmountAndPurpose)
{
    Entry older = mueller();
    older.when = QDateTime(QDate(2026, 9, 1), QTime(9, 0));
    Entry newer = mueller();
    newer.what = Output::SepaXml; // a transfer file counts like a print
    Entry debit = mueller();
    debit.what = Output::Debit;
    debit.account = QStringLiteral("1234567");
    debit.bankCode = QStringLiteral("37040044");
    debit.amount = QStringLiteral("50,00");
    debit.purpose1 = QStringLiteral("Miete");
    // newer and older differ in time but match the same record. Newer comes first in the list, so
    // an index that let later list positions win would answer with the September date.
    const PrintedIndex index({newer, older, debit});

    const auto same = sepaRecord("M\xfcller GmbH", "DE02120300000000202051", "1234,56", "Rechnung 4711");
    EXPECT_EQ(index.lastPrinted(same, u','), newer.when);
    // the amount as the record holds it, read with the separator in force
    EXPECT_EQ(index.lastPrinted(sepaRecord("M\xfcller GmbH", "DE02120300000000202051", "1.234,56", "Rechnung 4711"), u','),
              newer.when);
    // Each of these four lookups changes one part of the matching record: amount, payee, IBAN,
    // then purpose. A single difference is enough for no match.
    EXPECT_FALSE(index.lastPrinted(sepaRecord("M\xfcller GmbH", "DE02120300000000202051", "1234,57", "Rechnung 4711"), u','));
    EXPECT_FALSE(index.lastPrinted(sepaRecord("M\xfcller AG", "DE02120300000000202051", "1234,56", "Rechnung 4711"), u','));
    EXPECT_FALSE(index.lastPrinted(sepaRecord("M\xfcller GmbH", "DE02120300000000202052", "1234,56", "Rechnung 4711"), u','));
    EXPECT_FALSE(index.lastPrinted(sepaRecord("M\xfcller GmbH", "DE02120300000000202051", "1234,56", "Rechnung 4712"), u','));

    // a debit line marks the debit record, not a domestic one of the same data
    const auto rent = transferRecord("M\xfcller GmbH", "1234567", "37040044", "50");
    // Domestic transfers and debits share one record type, so the caller has to pass the kind. The
    // record's "50" matches the entry's "50,00" because both are compared as journal amounts.
    EXPECT_EQ(index.lastPrinted(rent, RecordKind::Debit, u','), debit.when);
    EXPECT_FALSE(index.lastPrinted(rent, RecordKind::Domestic, u','));
    EXPECT_FALSE(index.lastPrinted(transferRecord("M\xfcller GmbH", "1234567", "37040045", "50"), RecordKind::Debit, u','));

    // a SEPA direct debit counts once a direct debit file holds it
    Entry collected = mueller();
    collected.what = Output::SepaDebitXml;
    collected.amount = QStringLiteral("50,00");
    collected.purpose1 = QStringLiteral("Beitrag 2027");
    collected.purpose2.clear();
    // newer has the same payee and IBAN as collected but is a transfer file with another amount
    // and purpose, so it must not answer for the debit.
    const PrintedIndex debits({collected, newer});
    records::TSepaDebitRecord member{};
    member.Empf.assign("M\xfcller GmbH");
    member.IBAN.assign("DE02120300000000202051");
    member.Preis.assign("50");
    member.Zweck1.assign("Beitrag 2027");
    EXPECT_EQ(debits.lastPrinted(member, u','), collected.when);
    member.Preis.assign("51");
    EXPECT_FALSE(debits.lastPrinted(member, u','));
    // An empty record matches nothing, rather than hitting some entry by its blank fields.
    EXPECT_FALSE(index.lastPrinted(records::TSepaDebitRecord{}, u','));

    // within the period
    const QDateTime printed = newer.when;
    // The period excludes its end: with 90 days, a print 89 days back still counts and one exactly
    // 90 days back does not. With 0 days, not even a print from a minute ago counts.
    EXPECT_EQ(index.printedWithin(same, 90, printed.addDays(89), u','), printed);
    EXPECT_FALSE(index.printedWithin(same, 90, printed.addDays(90), u','));
    EXPECT_FALSE(index.printedWithin(same, 0, printed.addSecs(60), u','));
}
