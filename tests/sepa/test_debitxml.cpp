// SEPA-XML direct debit files: validated against the German banks' schema,
// read back and compared with the values written here; the kinds, the
// payment blocks per sequence type, and the records and creditors that
// keep a file from being written, with their exact message.
#include "cp1252.h"
#include "debitxml.h"
#include "xmlschema.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <vector>

// Builds direct debit files from a short list of records and checks them in two ways: against the
// schema, and by reading single elements back. debit() makes the records from UTF-8 texts,
// options() fixes dates, message id and creditor, and buildDirectDebit returns either the XML or
// the faults that prevent it. The last test splits the same work into planDirectDebit and
// writeDirectDebit and expects identical bytes. PrintTo stands in the global namespace beside
// QString so that GoogleTest finds it.
inline void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}
// Prints the list on one line with bars between the entries, so a swapped or absent entry is easy
// to see in a failed comparison.
inline void PrintTo(const QStringList &l, std::ostream *os)
{
    *os << '{' << l.join(QStringLiteral(" | ")).toStdString() << '}';
}

namespace {

// The macro has to expand to a string literal, as QStringLiteral accepts nothing else.
const QString kSchema = QStringLiteral(TALONIX_DEBIT_SCHEMA);

// The parameters stand in the order of the record's fields 0 to 8, which the loop relies on. The
// record takes Windows-1252 bytes, so the UTF-8 literals are converted first; ü, ß and ë all exist
// in that encoding and are not lost on the way.
records::TSepaDebitRecord debit(const char *debtor, const char *iban, const char *bic, const char *amount,
                                const char *purpose1, const char *purpose2, const char *mandate,
                                const char *signedOn, const char *sequence)
{
    records::TSepaDebitRecord r;
    const char *texts[9] = {debtor, iban, bic, amount, purpose1, purpose2, mandate, signedOn, sequence};
    for (int i = 0; i < 9; ++i)
        records::setField(r, i, text::toCp1252Lossy(QString::fromUtf8(texts[i])));
    return r;
}

// The IBAN carries blanks here, while the file is expected to hold it without them.
sepa::Creditor creditor()
{
    sepa::Creditor c;
    c.name = QStringLiteral("Turnverein Kestrel e.V.");
    c.street = QStringLiteral("Am Sportplatz 7");
    c.postcode = QStringLiteral("50667");
    c.town = QStringLiteral("Köln");
    c.country = QStringLiteral("DE");
    c.iban = QStringLiteral("DE89 3704 0044 0532 0130 00");
    c.bic = QStringLiteral("COBADEFFXXX");
    c.id = QStringLiteral("DE98ZZZ09999999999");
    return c;
}

// Creation time and message id are fixed, since both appear in the XML and a clock or a random
// value would change the expected texts with each run.
sepa::DirectDebitOptions options(sepa::DebitKind kind = sepa::DebitKind::Core)
{
    sepa::DirectDebitOptions o;
    o.kind = kind;
    o.collectionDate = QDate(2026, 12, 18);
    o.created = QDateTime(QDate(2026, 12, 16), QTime(9, 30, 5));
    o.messageId = QStringLiteral("TX20261216093005000-0000BEEF");
    o.creditor = creditor();
    return o;
}

std::vector<std::size_t> allRows(std::size_t n)
{
    std::vector<std::size_t> rows(n);
    for (std::size_t i = 0; i < n; ++i)
        rows[i] = i;
    return rows;
}

// Gives an empty text for a valid document. A failed write returns a message instead, so it cannot
// pass for valid.
QString schemaErrors(const QByteArray &xml)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("pain008.xml"));
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(xml) != xml.size())
        return QStringLiteral("cannot write %1").arg(path);
    // QFile buffers its output; without closing it first, the validator could read a file that is
    // cut short.
    f.close();
    return testxml::schemaErrors(path, kSchema);
}

// tail is the end of an element path, so a name that occurs at several levels, such as CtrlSum,
// can be told apart by its parent. The tests rely on the texts coming back in document order.
QStringList at(const QByteArray &xml, const char *tail)
{
    return testxml::textsAt(xml, QString::fromLatin1(tail));
}

// The two RCUR records stand apart, at rows 0 and 2, so grouping by sequence has to reorder the
// list. Only row 0 has a BIC, row 1 has no purpose, and row 2 is signed on the very day the file
// is created, which is still accepted.
const std::vector<records::TSepaDebitRecord> kList{
    debit("Jürgen Weiß", "DE02120300000000202051", "BYLADEM1001", "49,90", "Beitrag Januar", "Mitglied 17",
          "MANDAT-0017", "01.12.2026", "RCUR"),
    debit("Zoë Brontë", "AT611904300234573201", "", "1.250,00", "", "", "M 2/2026", "15.11.2026", "FRST"),
    debit("Hans Meier", "DE12500105170648489890", "", "10", "Spende", "", "SPENDE (1)", "16.12.2026", "RCUR"),
    debit("Eva Schulz", "DE02120300000000202051", "", "0,01", "Einmal", "", "E.1", "02.01.2020", "OOFF")};

TEST(DirectDebitFile, ValidatesAndSaysWhatWasWritten)
{
    const auto rows = allRows(kList.size());
    const sepa::DirectDebitFile file = sepa::buildDirectDebit(kList, rows, options());
    ASSERT_TRUE(file.ok()) << sepa::debitRefusalMessage(file, 1).toStdString();
    EXPECT_EQ(schemaErrors(file.xml), QString());
    EXPECT_EQ(file.transactions, 4);
    // Counted in whole cents: 4990 + 125000 + 1000 + 1 = 130991, which the header shows as
    // 1309.91.
    EXPECT_EQ(file.totalCents, 130991);
    EXPECT_EQ(file.paymentBlocks, 3);
    const QByteArray &x = file.xml;

    EXPECT_EQ(at(x, "GrpHdr/MsgId"), QStringList{"TX20261216093005000-0000BEEF"});
    EXPECT_EQ(at(x, "GrpHdr/CreDtTm"), QStringList{"2026-12-16T09:30:05"});
    EXPECT_EQ(at(x, "GrpHdr/NbOfTxs"), QStringList{"4"});
    EXPECT_EQ(at(x, "GrpHdr/CtrlSum"), QStringList{"1309.91"});
    EXPECT_EQ(at(x, "InitgPty/Nm"), QStringList{"Turnverein Kestrel e.V."});

    // One block per sequence type, in the order the types first appear.
    EXPECT_EQ(at(x, "PmtInf/PmtMtd"), (QStringList{"DD", "DD", "DD"}));
    EXPECT_EQ(at(x, "PmtTpInf/SeqTp"), (QStringList{"RCUR", "FRST", "OOFF"}));
    EXPECT_EQ(at(x, "PmtTpInf/LclInstrm/Cd"), (QStringList{"CORE", "CORE", "CORE"}));
    EXPECT_EQ(at(x, "PmtTpInf/SvcLvl/Cd"), (QStringList{"SEPA", "SEPA", "SEPA"}));
    EXPECT_EQ(at(x, "PmtInf/NbOfTxs"), (QStringList{"2", "1", "1"}));
    // Each block has its own sum; the RCUR block adds rows 0 and 2, 49.90 + 10.00 = 59.90.
    EXPECT_EQ(at(x, "PmtInf/CtrlSum"), (QStringList{"59.90", "1250.00", "0.01"}));
    EXPECT_EQ(at(x, "PmtInf/ReqdColltnDt"), (QStringList{"2026-12-18", "2026-12-18", "2026-12-18"}));
    // A block's id is the message id with the block's number added, counted from 1.
    EXPECT_EQ(at(x, "PmtInf/PmtInfId"),
              (QStringList{"TX20261216093005000-0000BEEF-1", "TX20261216093005000-0000BEEF-2",
                           "TX20261216093005000-0000BEEF-3"}));

    // The creditor in every block.
    EXPECT_EQ(at(x, "PmtInf/Cdtr/Nm").size(), 3);
    EXPECT_EQ(at(x, "Cdtr/PstlAdr/StrtNm").first(), "Am Sportplatz 7");
    EXPECT_EQ(at(x, "Cdtr/PstlAdr/PstCd").first(), "50667");
    EXPECT_EQ(at(x, "Cdtr/PstlAdr/TwnNm").first(), "Köln");
    EXPECT_EQ(at(x, "Cdtr/PstlAdr/Ctry").first(), "DE");
    EXPECT_EQ(at(x, "CdtrAcct/Id/IBAN").first(), "DE89370400440532013000");
    EXPECT_EQ(at(x, "CdtrAgt/FinInstnId/BICFI").first(), "COBADEFFXXX");
    EXPECT_EQ(at(x, "PmtInf/ChrgBr").first(), "SLEV");
    EXPECT_EQ(at(x, "CdtrSchmeId/Id/PrvtId/Othr/Id"),
              (QStringList{"DE98ZZZ09999999999", "DE98ZZZ09999999999", "DE98ZZZ09999999999"}));
    EXPECT_EQ(at(x, "Othr/SchmeNm/Prtry").first(), "SEPA");

    // The debits, block by block: RCUR (rows 0, 2), FRST (row 1), OOFF (row 3).
    EXPECT_EQ(at(x, "DrctDbtTxInf/PmtId/EndToEndId"),
              (QStringList{"NOTPROVIDED", "NOTPROVIDED", "NOTPROVIDED", "NOTPROVIDED"}));
    // Amounts lose their thousands point and get two decimals: 1.250,00 becomes 1250.00 and 10
    // becomes 10.00.
    EXPECT_EQ(at(x, "DrctDbtTxInf/InstdAmt"), (QStringList{"49.90", "10.00", "1250.00", "0.01"}));
    EXPECT_EQ(at(x, "MndtRltdInf/MndtId"), (QStringList{"MANDAT-0017", "SPENDE (1)", "M 2/2026", "E.1"}));
    EXPECT_EQ(at(x, "MndtRltdInf/DtOfSgntr"),
              (QStringList{"2026-12-01", "2026-12-16", "2026-11-15", "2020-01-02"}));
    // ü and ß are kept in names, but ë is written as a plain e.
    EXPECT_EQ(at(x, "Dbtr/Nm"), (QStringList{"Jürgen Weiß", "Hans Meier", "Zoe Bronte", "Eva Schulz"}));
    EXPECT_EQ(at(x, "DbtrAcct/Id/IBAN"),
              (QStringList{"DE02120300000000202051", "DE12500105170648489890", "AT611904300234573201",
                           "DE02120300000000202051"}));
    // A BIC where the record has one; no directory here, so none else.
    EXPECT_EQ(at(x, "DbtrAgt/FinInstnId/BICFI"), QStringList{"BYLADEM1001"});
    EXPECT_EQ(at(x, "DbtrAgt/FinInstnId/Othr/Id"), (QStringList{"NOTPROVIDED", "NOTPROVIDED", "NOTPROVIDED"}));
    // Three texts for four debits: two purposes are joined by a blank, and row 1, which has
    // neither, gets no element at all.
    EXPECT_EQ(at(x, "RmtInf/Ustrd"), (QStringList{"Beitrag Januar Mitglied 17", "Spende", "Einmal"}));
    EXPECT_EQ(x.count("<DrctDbtTxInf>"), 4);
}

TEST(DirectDebitFile, BusinessKindAndChosenRowsOnly)
{
    // The order of the chosen rows counts, not that of the list: row 3 comes first, so the OOFF
    // block stands before the RCUR block.
    const std::vector<std::size_t> rows{3, 0};
    const sepa::DirectDebitFile file = sepa::buildDirectDebit(kList, rows, options(sepa::DebitKind::B2B));
    ASSERT_TRUE(file.ok());
    EXPECT_EQ(schemaErrors(file.xml), QString());
    EXPECT_EQ(at(file.xml, "PmtTpInf/LclInstrm/Cd"), (QStringList{"B2B", "B2B"}));
    EXPECT_EQ(at(file.xml, "PmtTpInf/SeqTp"), (QStringList{"OOFF", "RCUR"}));
    EXPECT_EQ(at(file.xml, "Dbtr/Nm"), (QStringList{"Eva Schulz", "Jürgen Weiß"}));
    EXPECT_EQ(sepa::debitKindCaption(sepa::DebitKind::B2B), QStringLiteral("Firmenlastschrift (B2B)"));
    EXPECT_EQ(sepa::debitKindCaption(sepa::DebitKind::Core), QStringLiteral("Basislastschrift (CORE)"));
}

// A creditor without a town is written without an address; a BIC-less
// creditor bank is not provided. Both still validate.
TEST(DirectDebitFile, CreditorWithoutAddressOrBic)
{
    // The country stays DE; on its own it must not bring about an address.
    sepa::DirectDebitOptions o = options();
    o.creditor.street.clear();
    o.creditor.postcode.clear();
    o.creditor.town.clear();
    o.creditor.bic.clear();
    // Only row 0 of kList is taken, so there is one block and one entry for the creditor's bank.
    const auto rows = allRows(1);
    const sepa::DirectDebitFile file = sepa::buildDirectDebit(kList, rows, o);
    ASSERT_TRUE(file.ok());
    EXPECT_EQ(schemaErrors(file.xml), QString());
    EXPECT_FALSE(file.xml.contains("PstlAdr"));
    EXPECT_EQ(at(file.xml, "CdtrAgt/FinInstnId/Othr/Id"), QStringList{"NOTPROVIDED"});
}

TEST(DirectDebitFile, RefusalNamesTheCreditorAndEveryRecordWithAllFaults)
{
    // Row 0 is correct and must not be named, so the message begins with Zeile 2. The IBAN in row
    // 1 ends in 2 where the valid one ends in 1, which breaks its check digits.
    const std::vector<records::TSepaDebitRecord> list{
        kList[0],
        debit("Ohne Mandat", "DE02120300000000202052", "", "abc", "", "", "", "", "RCUR"),
        debit("Kaputt", "DE12500105170648489890", "BYLA", "0", "", "", "Müller-1", "31.02.2026", "XXXX"),
        debit("", "", "", "-5", "", "", "M1", "01.01.2027", "")};
    sepa::DirectDebitOptions o = options();
    o.creditor.id = QStringLiteral("DE97ZZZ09999999999");
    o.creditor.iban = QStringLiteral("DE89370400440532013001");
    const auto rows = allRows(list.size());
    const sepa::DirectDebitFile file = sepa::buildDirectDebit(list, rows, o);
    EXPECT_FALSE(file.ok());
    EXPECT_TRUE(file.xml.isEmpty());
    // Faults are collected to the end, for the creditor as for each record, and not cut off at the
    // first. An empty BIC is no fault, but a malformed one is. 31.02.2026 has the right form yet
    // names no real day, and zero and negative amounts share one message. The 1 is the number
    // shown for the first row.
    EXPECT_EQ(sepa::debitRefusalMessage(file, 1).toStdString(),
              "Die SEPA-XML-Datei der Lastschriften wurde nicht geschrieben.\n"
              "Gläubiger: Gläubiger-Identifikationsnummer „DE97ZZZ09999999999“ ungültig: Prüfziffer falsch; "
              "IBAN des Gläubigers „DE89370400440532013001“ ungültig: Prüfziffer falsch\n"
              "Diese Lastschriften können so nicht hinein:\n"
              "Zeile 2 (Ohne Mandat): IBAN des Zahlungspflichtigen „DE02120300000000202052“ ungültig: Prüfziffer "
              "falsch; Betrag „abc“ ist keine Zahl; keine Mandatsreferenz; kein Datum der Unterschrift\n"
              "Zeile 3 (Kaputt): BIC des Zahlungspflichtigen „BYLA“ ungültig; Betrag „0“ ist nicht größer als 0; "
              "Mandatsreferenz „Müller-1“ enthält „ü“ (erlaubt sind A-Z, a-z, 0-9, Leerzeichen und / ? : ( ) . , ' "
              "+ -); Datum der Unterschrift „31.02.2026“ ist kein Datum (TT.MM.JJJJ); Sequenz „XXXX“ unbekannt "
              "(FRST, RCUR, OOFF oder FNAL)\n"
              "Zeile 4 (ohne Namen): kein Name des Zahlungspflichtigen; keine IBAN des Zahlungspflichtigen; Betrag "
              "„-5“ ist nicht größer als 0; Datum der Unterschrift „01.01.2027“ liegt in der Zukunft; keine Sequenz");
}

TEST(DirectDebitFile, CreditorWithoutIdentifierOrNameAndNoRowsMakeNoFile)
{
    sepa::DirectDebitOptions o = options();
    o.creditor.id.clear();
    // A name made of blanks counts as missing.
    o.creditor.name = QStringLiteral("  ");
    const auto rows = allRows(1);
    const sepa::DirectDebitFile file = sepa::buildDirectDebit(kList, rows, o);
    EXPECT_EQ(file.creditorFaults, (QStringList{"kein Name des Gläubigers", "keine Gläubiger-Identifikationsnummer"}));
    EXPECT_TRUE(file.xml.isEmpty());

    // With no rows chosen there is no file, even though the creditor from options() is correct.
    const sepa::DirectDebitFile none = sepa::buildDirectDebit(kList, {}, options());
    EXPECT_FALSE(none.ok());
    EXPECT_TRUE(none.xml.isEmpty());
    EXPECT_EQ(none.transactions, 0);
}

// Written as it goes (thousands of debits of four sequence types,
// interleaved), the file is the very document made in memory and
// validates; one that cannot be written is named with the reason.
TEST(DirectDebitFile, WrittenAsItGoesWholeOrNotAtAll)
{
    std::vector<records::TSepaDebitRecord> list;
    // The four records repeat 750 times. Rows 0 and 2 are both RCUR, so the 3000 debits fall into
    // three blocks of 1500, 750 and 750.
    for (std::size_t i = 0; i < 3000; ++i)
        list.push_back(kList[i % kList.size()]);
    const auto rows = allRows(list.size());
    const sepa::DirectDebitFile built = sepa::buildDirectDebit(list, rows, options());
    ASSERT_TRUE(built.ok());
    // 1 << 20 is 1048576 bytes, so the comparison below covers a document of more than a megabyte.
    ASSERT_GT(built.xml.size(), 1 << 20);
    EXPECT_EQ(built.paymentBlocks, 3);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("lastschriften.xml"));
    // Planning comes first and must succeed before anything is written. writeDirectDebit gets the
    // plan together with the same list, rows and options it was made from; the rows are indexes
    // into that list.
    const sepa::DirectDebitFile plan = sepa::planDirectDebit(list, rows, options());
    ASSERT_TRUE(plan.ok());
    EXPECT_TRUE(sepa::writeDirectDebit(path, list, rows, plan, options()).ok());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray written = f.readAll();
    // Compared inside EXPECT_TRUE so that a difference does not print two documents of over a
    // megabyte each.
    EXPECT_TRUE(written == built.xml);
    EXPECT_EQ(schemaErrors(written), QString());

    // The folder is not created, so the plan that was just written successfully now fails because
    // of the path alone.
    const QString missing = dir.filePath(QStringLiteral("fehlt/x.xml"));
    EXPECT_EQ(sepa::writeDirectDebit(missing, list, rows, plan, options()).message,
              QStringLiteral("Die Datei „%1“ konnte nicht geschrieben werden: Den Ordner gibt es nicht.").arg(missing));
    EXPECT_FALSE(QFile::exists(missing));
}

} // namespace
