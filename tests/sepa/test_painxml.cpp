// SEPA-XML credit transfer files: validated against the published schema,
// read back and compared with the records they were made from; the records
// that cannot go into a file; the message id and the execution date.
#include "qstringprint.h"
#include "bankdirectory.h"
#include "bytes.h"
#include "cp1252.h"
#include "painxml.h"
#include "xmlschema.h"

#include <QFile>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Test records go through the builder, and its output is judged by two separate routes. record()
// and options() make the input, and buildCreditTransfer turns a list, chosen row numbers and
// options into a TransferFile. schemaErrors puts the resulting bytes into a temporary file for the
// schema check, while readBack parses the same bytes into ReadFile, ReadBlock and ReadTransfer, so
// that most expectations rest on parsed values and not on the layout of the XML. Dates and message
// id are fixed inputs, which keeps the expected texts constant. The last file test compares the
// two-step way, plan then write, with the document built in memory.
const QString kSchema = QStringLiteral(TALONIX_PAIN_SCHEMA);
// The German banks check uploaded files against their own subset too.
const QString kGermanSchema = QStringLiteral(TALONIX_PAIN_GBIC_SCHEMA);

// Originators: Commerzbank 37040044 532013000 and Postbank 10010010
// 123456780, both valid by their bank's check-digit method.
struct Originator {
    // country, check, bankCode and account joined in this order are the originator's IBAN: DE, 89,
    // 37040044 and 0532013000 give DE89370400440532013000, which the tests expect in the debtor
    // block.
    const char *name, *country, *check, *bankCode, *account, *bic;
};
constexpr Originator kFirm{"Kestrel Handel GmbH", "DE", "89", "37040044", "0532013000", "COBADEFFXXX"};
// The empty BIC is deliberate test data: the block must then say NOTPROVIDED, or take the BIC from
// a bank directory if the options name one.
constexpr Originator kPrivate{"Jürgen Weiß", "DE", "29", "10010010", "0123456780", ""};

// The payee's fields come as arguments and the payer's from an Originator, so a test spells out
// only what it varies. The amount stays text as a user would type it; reading it as a number is
// left to the code under test.
records::TSepaRecord record(const char *payee, const char *iban, const char *bic, const char *amount,
                            const char *purpose1, const char *purpose2, const Originator &from = kFirm,
                            const char *currency = "EUR")
{
    // The literals are UTF-8, but the record's fields hold Windows-1252 bytes: ü is two bytes here
    // and one byte there. Without the conversion a name such as Müller would come back from the
    // file as different characters.
    const auto bytes = [](const char *utf8) { return text::toCp1252Lossy(QString::fromUtf8(utf8)); };
    records::TSepaRecord r;
    r.Empf.assign(bytes(payee));
    r.IBAN.assign(bytes(iban));
    r.BIC.assign(bytes(bic));
    r.Waehr.assign(bytes(currency));
    r.Preis.assign(bytes(amount));
    r.Zweck1.assign(bytes(purpose1));
    r.Zweck2.assign(bytes(purpose2));
    r.Auftrag.assign(bytes(from.name));
    // Country, digits and BIC are plain ASCII, which is the same in both encodings, so they are
    // assigned without conversion.
    r.Laendercode.assign(from.country);
    r.Pruefziffer.assign(from.check);
    r.BLZ2.assign(from.bankCode);
    r.Konto2.assign(from.account);
    r.BIC2.assign(from.bic);
    // One day before the execution date set in options(). The block date expected below is the
    // 17th, which shows that it is taken from the options and not from this field.
    r.Datum.assign("16.12.2026");
    return r;
}

// The separator is the decimal sign used to read the amounts; the file itself is written with a
// point whatever is passed here. The bank directory, the basic character set and the instant flag
// are left at their defaults, and tests that need them set them on the returned copy.
sepa::TransferFileOptions options(QChar separator = QLatin1Char(','))
{
    sepa::TransferFileOptions o;
    o.executionDate = QDate(2026, 12, 17);
    // The 345 milliseconds show up in the message id but not in the file's creation time, which
    // has whole seconds.
    o.created = QDateTime(QDate(2026, 12, 16), QTime(18, 45, 12, 345));
    // Needs o.created, so it must come after the line above. The result is
    // TX20261216184512345-00C0FFEE.
    o.messageId = sepa::makeMessageId(o.created, 0x00c0ffeeu);
    o.decimalSeparator = separator;
    return o;
}

// Row numbers are indexes into the record list counted from 0, so 3 gives 0, 1, 2 and 0 gives an
// empty selection.
std::vector<std::size_t> allRows(std::size_t n)
{
    std::vector<std::size_t> rows(n);
    for (std::size_t i = 0; i < n; ++i)
        rows[i] = i;
    return rows;
}

// xmllint's verdict on the bytes against both schemas: empty when they
// validate.
QString schemaErrors(const QByteArray &xml)
{
    // The folder is deleted when this function returns, so both checks have to run before that.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("pain.xml"));
    QFile f(path);
    // A short write counts as a failure too, since a cut-off document would otherwise be reported
    // as a schema error. The returned text is not empty, so a caller comparing with an empty
    // string fails with this reason.
    if (!f.open(QIODevice::WriteOnly) || f.write(xml) != xml.size())
        return QStringLiteral("cannot write %1").arg(path);
    // QFile may still hold bytes in its buffer. Closing hands them over before the file is read by
    // its path.
    f.close();
    // The result is empty only if neither schema has a complaint; otherwise the complaints are
    // joined.
    return testxml::schemaErrors(path, kSchema) + testxml::schemaErrors(path, kGermanSchema);
}

// What a file says, read back element by element.
struct ReadTransfer {
    // A field whose element is missing stays a null string. QString's == treats null and empty
    // alike, so an expected u"" matches a transfer without a BIC.
    QString endToEnd, amount, currency, bic, name, iban, remittance;
};
struct ReadBlock {
    // bic and bicOther come from two different elements of the debtor's bank, which lets a test
    // tell a real BIC from the NOTPROVIDED entry.
    QString id, method, count, sum, date, name, iban, bic, bicOther, charges;
    std::vector<ReadTransfer> transfers;
};
struct ReadFile {
    QString messageId, created, count, sum, initiator;
    std::vector<ReadBlock> blocks;
    // Starts as false and is set after the parser has stopped, so the other fields mean something
    // only once this has been checked.
    bool wellFormed = false;
};

// Keeps the names of the open elements as a stack and joins them with slashes. A start tag pushes
// its name and opens a new block or transfer where needed, an end tag pops it, and text goes to
// the field that the end of the path selects. Elements it does not know are passed over.
ReadFile readBack(const QByteArray &xml)
{
    ReadFile file;
    QXmlStreamReader r(xml);
    QStringList path;
    while (!r.atEnd()) {
        r.readNext();
        if (r.isStartElement()) {
            // The name is pushed before the path is tested, so the path already ends with the
            // element just opened. The new block or transfer therefore exists before any text
            // inside it arrives. The currency is read here because it is an attribute, which the
            // reader offers only at the start tag.
            path << r.name().toString();
            const QString p = path.join(QLatin1Char('/'));
            if (p.endsWith(QLatin1String("CstmrCdtTrfInitn/PmtInf")))
                file.blocks.emplace_back();
            else if (p.endsWith(QLatin1String("PmtInf/CdtTrfTxInf")))
                file.blocks.back().transfers.emplace_back();
            else if (p.endsWith(QLatin1String("InstdAmt")))
                file.blocks.back().transfers.back().currency = r.attributes().value(QLatin1String("Ccy")).toString();
        } else if (r.isEndElement()) {
            // Undoes the push of the matching start tag. Without it the path would grow with each
            // element and the tests on its end would compare against the wrong parents.
            path.removeLast();
        } else if (r.isCharacters() && !r.isWhitespace()) {
            // Text made only of white space has been skipped by the condition above, so
            // indentation between elements cannot overwrite a value.
            const QString p = path.join(QLatin1Char('/'));
            const QString t = r.text().toString();
            // The tails include the parent element because short names repeat: NbOfTxs and CtrlSum
            // stand both in the group header and in each block, and Nm belongs to payee, payer and
            // initiator.
            const auto is = [&](const char *tail) { return p.endsWith(QLatin1String(tail)); };
            // Must be asked before the PmtInf/ branch. A transfer lies inside its block, so its
            // path contains both names, and in the other order a payee's texts would be looked up
            // among the payer's fields and lost.
            if (p.contains(QLatin1String("CdtTrfTxInf"))) {
                ReadTransfer &x = file.blocks.back().transfers.back();
                if (is("PmtId/EndToEndId")) x.endToEnd = t;
                else if (is("Amt/InstdAmt")) x.amount = t;
                else if (is("CdtrAgt/FinInstnId/BICFI")) x.bic = t;
                else if (is("Cdtr/Nm")) x.name = t;
                else if (is("CdtrAcct/Id/IBAN")) x.iban = t;
                else if (is("RmtInf/Ustrd")) x.remittance = t;
            } else if (p.contains(QLatin1String("PmtInf/"))) {
                ReadBlock &b = file.blocks.back();
                if (is("PmtInf/PmtInfId")) b.id = t;
                else if (is("PmtInf/PmtMtd")) b.method = t;
                else if (is("PmtInf/NbOfTxs")) b.count = t;
                else if (is("PmtInf/CtrlSum")) b.sum = t;
                else if (is("ReqdExctnDt/Dt")) b.date = t;
                else if (is("Dbtr/Nm")) b.name = t;
                else if (is("DbtrAcct/Id/IBAN")) b.iban = t;
                else if (is("DbtrAgt/FinInstnId/BICFI")) b.bic = t;
                else if (is("DbtrAgt/FinInstnId/Othr/Id")) b.bicOther = t;
                else if (is("PmtInf/ChrgBr")) b.charges = t;
            } else if (is("GrpHdr/MsgId")) file.messageId = t;
            else if (is("GrpHdr/CreDtTm")) file.created = t;
            else if (is("GrpHdr/NbOfTxs")) file.count = t;
            else if (is("GrpHdr/CtrlSum")) file.sum = t;
            else if (is("GrpHdr/InitgPty/Nm")) file.initiator = t;
        }
    }
    // atEnd() is also true after a parse error, so the loop ends for a broken document as well.
    // Only this tells the two endings apart; what was read before the error stays in the fields.
    file.wellFormed = !r.hasError();
    return file;
}

// ---- A file of one originator, compared with its records ----

TEST(CreditTransferFile, OneOriginatorValidatesAndHoldsEveryRecord)
{
    // Three ways of entering the data: an amount with grouped thousands, an IBAN in blocks of four
    // with blanks, and one in small letters. The BIC, the first purpose line and the second are
    // each left out once.
    const std::vector<records::TSepaRecord> list{
        record("Müller & Söhne", "AT611904300234573201", "BKAUATWW", "1.234,56", "Rechnung 4711", "Kunde 12"),
        record("Société Générale", "FR14 2004 1010 0505 0001 3M02 606", "", "0,5", "Miete Dezember", ""),
        record("Van den Berg", "nl91abna0417164300", "ABNANL2A", "12", "", "Teil 2"),
    };
    const auto rows = allRows(list.size());
    const sepa::TransferFile file = sepa::buildCreditTransfer(list, rows, options());
    ASSERT_TRUE(file.ok());
    EXPECT_EQ(schemaErrors(file.xml), QString());

    const ReadFile read = readBack(file.xml);
    ASSERT_TRUE(read.wellFormed);
    EXPECT_EQ(read.messageId, QStringLiteral("TX20261216184512345-00C0FFEE"));
    EXPECT_EQ(read.created, QStringLiteral("2026-12-16T18:45:12"));
    EXPECT_EQ(read.count, QStringLiteral("3"));
    // 1234.56 + 0.50 + 12.00, the same as the block's sum because there is only one originator.
    EXPECT_EQ(read.sum, QStringLiteral("1247.06"));
    EXPECT_EQ(read.initiator, QStringLiteral("Kestrel Handel GmbH"));
    ASSERT_EQ(read.blocks.size(), 1u);
    const ReadBlock &b = read.blocks[0];
    // The block id is the message id with the block's number, counted from 1, so it stays unique
    // within the file.
    EXPECT_EQ(b.id, QStringLiteral("TX20261216184512345-00C0FFEE-1"));
    EXPECT_EQ(b.method, QStringLiteral("TRF"));
    EXPECT_EQ(b.count, QStringLiteral("3"));
    EXPECT_EQ(b.sum, QStringLiteral("1247.06"));
    EXPECT_EQ(b.date, QStringLiteral("2026-12-17"));
    EXPECT_EQ(b.name, QStringLiteral("Kestrel Handel GmbH"));
    EXPECT_EQ(b.iban, QStringLiteral("DE89370400440532013000"));
    EXPECT_EQ(b.bic, QStringLiteral("COBADEFFXXX"));
    EXPECT_EQ(b.charges, QStringLiteral("SLEV"));

    struct Expected {
        const char16_t *name, *iban, *bic, *amount, *remittance;
    };
    // In the order of the list above. The accents of é are dropped while ü stays, IBANs lose their
    // blanks and become capitals, amounts get two decimals, and the two purpose lines are joined
    // by one blank. An empty purpose line leaves no stray blank: only "Teil 2" remains of the
    // third.
    const Expected expected[] = {
        {u"Müller & Söhne", u"AT611904300234573201", u"BKAUATWW", u"1234.56", u"Rechnung 4711 Kunde 12"},
        {u"Societe Generale", u"FR1420041010050500013M02606", u"", u"0.50", u"Miete Dezember"},
        {u"Van den Berg", u"NL91ABNA0417164300", u"ABNANL2A", u"12.00", u"Teil 2"},
    };
    // An ASSERT, because the loop below indexes b.transfers and would read past its end if a
    // transfer were missing.
    ASSERT_EQ(b.transfers.size(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE(i);
        const ReadTransfer &t = b.transfers[i];
        EXPECT_EQ(t.endToEnd, QStringLiteral("NOTPROVIDED"));
        EXPECT_EQ(t.currency, QStringLiteral("EUR"));
        EXPECT_EQ(t.name, QString::fromUtf16(expected[i].name));
        EXPECT_EQ(t.iban, QString::fromUtf16(expected[i].iban));
        EXPECT_EQ(t.bic, QString::fromUtf16(expected[i].bic));
        EXPECT_EQ(t.amount, QString::fromUtf16(expected[i].amount));
        EXPECT_EQ(t.remittance, QString::fromUtf16(expected[i].remittance));
    }
    EXPECT_EQ(file.transactions, 3);
    // The total is kept as whole cents: 124706 stands for 1247.06.
    EXPECT_EQ(file.totalCents, 124706);
}

// Looks at the raw bytes, since a parser would turn the entity back into a plain ampersand. The
// angle brackets are not escaped but replaced by blanks: the first leaves two blanks before the C,
// the last falls away at the end of the name.
TEST(CreditTransferFile, AmpersandIsEscapedInTheBytes)
{
    const std::vector<records::TSepaRecord> list{
        record("A & B <C>", "AT611904300234573201", "", "1", "x", "")};
    const auto rows = allRows(1);
    const sepa::TransferFile file = sepa::buildCreditTransfer(list, rows, options());
    ASSERT_TRUE(file.ok());
    EXPECT_TRUE(file.xml.contains("<Nm>A &amp; B  C</Nm>")) << file.xml.toStdString();
    EXPECT_TRUE(file.xml.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"));
    EXPECT_EQ(schemaErrors(file.xml), QString());
}

// ---- Several originators: one payment block each ----

TEST(CreditTransferFile, EachOriginatorAccountHasItsOwnBlock)
{
    // The two originators alternate, so a builder that opened a new block at each change would
    // make four. Expected are two, in the order the accounts first appear: 10.00 + 30.01 = 40.01
    // and 20.00 + 0.99 = 20.99, together 61.00.
    const std::vector<records::TSepaRecord> list{
        record("Erster", "AT611904300234573201", "", "10,00", "a", "", kFirm),
        record("Zweiter", "NL91ABNA0417164300", "", "20,00", "b", "", kPrivate),
        record("Dritter", "FR1420041010050500013M02606", "", "30,01", "c", "", kFirm),
        record("Vierter", "AT611904300234573201", "", "0,99", "d", "", kPrivate),
    };
    const auto rows = allRows(list.size());
    const sepa::TransferFile file = sepa::buildCreditTransfer(list, rows, options());
    ASSERT_TRUE(file.ok());
    EXPECT_EQ(schemaErrors(file.xml), QString());
    EXPECT_EQ(file.paymentBlocks, 2);

    const ReadFile read = readBack(file.xml);
    EXPECT_EQ(read.count, QStringLiteral("4"));
    EXPECT_EQ(read.sum, QStringLiteral("61.00"));
    ASSERT_EQ(read.blocks.size(), 2u);
    const ReadBlock &firm = read.blocks[0];
    EXPECT_EQ(firm.iban, QStringLiteral("DE89370400440532013000"));
    EXPECT_EQ(firm.name, QStringLiteral("Kestrel Handel GmbH"));
    EXPECT_EQ(firm.count, QStringLiteral("2"));
    EXPECT_EQ(firm.sum, QStringLiteral("40.01"));
    // ASSERT before indexing; within a block the transfers keep the order of the list.
    ASSERT_EQ(firm.transfers.size(), 2u);
    EXPECT_EQ(firm.transfers[0].name, QStringLiteral("Erster"));
    EXPECT_EQ(firm.transfers[1].name, QStringLiteral("Dritter"));

    const ReadBlock &own = read.blocks[1];
    EXPECT_EQ(own.iban, QStringLiteral("DE29100100100123456780"));
    EXPECT_EQ(own.name, QStringLiteral("Jürgen Weiß"));
    EXPECT_EQ(own.count, QStringLiteral("2"));
    EXPECT_EQ(own.sum, QStringLiteral("20.99"));
    // No BIC in the record and no bank code directory: not provided.
    EXPECT_EQ(own.bic, QString());
    EXPECT_EQ(own.bicOther, QStringLiteral("NOTPROVIDED"));
    EXPECT_NE(own.id, firm.id);
    ASSERT_EQ(own.transfers.size(), 2u);
    EXPECT_EQ(own.transfers[0].name, QStringLiteral("Zweiter"));
    EXPECT_EQ(own.transfers[1].name, QStringLiteral("Vierter"));
}

// One originator name with two accounts: a block per account, each
// transfer debited from its own record's account.
TEST(CreditTransferFile, OneNameWithTwoAccountsHasTwoBlocks)
{
    // The name of kFirm with the account of kPrivate. Grouping by name alone would put both
    // transfers into one block and debit one of them from the wrong account.
    constexpr Originator kFirmAtPostbank{"Kestrel Handel GmbH", "DE", "29", "10010010", "0123456780", ""};
    const std::vector<records::TSepaRecord> list{
        record("Erster", "AT611904300234573201", "", "10,00", "a", "", kFirm),
        record("Zweiter", "NL91ABNA0417164300", "", "20,00", "b", "", kFirmAtPostbank),
    };
    const sepa::TransferFile file = sepa::buildCreditTransfer(list, allRows(list.size()), options());
    ASSERT_TRUE(file.ok());
    EXPECT_EQ(file.paymentBlocks, 2);
    const ReadFile read = readBack(file.xml);
    ASSERT_EQ(read.blocks.size(), 2u);
    EXPECT_EQ(read.blocks[0].iban, QStringLiteral("DE89370400440532013000"));
    ASSERT_EQ(read.blocks[0].transfers.size(), 1u);
    EXPECT_EQ(read.blocks[0].transfers[0].name, QStringLiteral("Erster"));
    EXPECT_EQ(read.blocks[1].iban, QStringLiteral("DE29100100100123456780"));
    ASSERT_EQ(read.blocks[1].transfers.size(), 1u);
    EXPECT_EQ(read.blocks[1].transfers[0].name, QStringLiteral("Zweiter"));
    EXPECT_EQ(read.blocks[0].name, read.blocks[1].name);
}

TEST(CreditTransferFile, OriginatorBicComesFromTheDirectoryWhenTheRecordHasNone)
{
    bank::BankDirectory banks;
    // Makes one directory entry: the bank code as a 32-bit number, then name and BIC, each after a
    // single byte with its length. "PBNKDEFFXXX" thus goes in as the byte 11 and its 11
    // characters.
    const auto entry = [](std::int32_t code, const std::string &name, const std::string &bic) {
        return testbytes::Bytes().i32(code).raw(std::string(1, char(name.size()))).raw(name)
            .raw(std::string(1, char(bic.size()))).raw(bic).str();
    };
    // The entries follow each other without a separator, as the length bytes mark where each ends.
    // The second bank is there so that the lookup has to go by the code.
    banks.parse(entry(10010010, "Postbank Ndl DB PFK", "PBNKDEFFXXX") + entry(37040044, "Commerzbank", "COBADEFFXXX"));
    const std::vector<records::TSepaRecord> list{record("Erster", "AT611904300234573201", "", "1", "", "", kPrivate)};
    const auto rows = allRows(1);
    sepa::TransferFileOptions o = options();
    // Only a pointer is handed over, so the directory has to live until the file has been built.
    o.banks = &banks;
    const sepa::TransferFile file = sepa::buildCreditTransfer(list, rows, o);
    ASSERT_TRUE(file.ok());
    EXPECT_EQ(schemaErrors(file.xml), QString());
    const ReadFile read = readBack(file.xml);
    ASSERT_EQ(read.blocks.size(), 1u);
    EXPECT_EQ(read.blocks[0].bic, QStringLiteral("PBNKDEFFXXX"));
    // No purpose lines: no remittance text at all (it may not be empty).
    EXPECT_FALSE(file.xml.contains("RmtInf"));
}

TEST(CreditTransferFile, OnlyTheChosenRowsInTheirOrder)
{
    const std::vector<records::TSepaRecord> list{
        record("Null", "AT611904300234573201", "", "1", "", ""),
        record("Eins", "AT611904300234573201", "", "kaputt", "", ""),
        record("Zwei", "AT611904300234573201", "", "2", "", ""),
    };
    // Row 1 is left out although its amount "kaputt" is no number. The file must still be made:
    // rows that were not chosen are not checked either. The sum is 1 + 2 = 3.00.
    const std::vector<std::size_t> rows{0, 2};
    const sepa::TransferFile file = sepa::buildCreditTransfer(list, rows, options());
    ASSERT_TRUE(file.ok());
    const ReadFile read = readBack(file.xml);
    ASSERT_EQ(read.blocks.size(), 1u);
    ASSERT_EQ(read.blocks[0].transfers.size(), 2u);
    EXPECT_EQ(read.blocks[0].transfers[0].name, QStringLiteral("Null"));
    EXPECT_EQ(read.blocks[0].transfers[1].name, QStringLiteral("Zwei"));
    EXPECT_EQ(read.sum, QStringLiteral("3.00"));
}

// An empty selection gives neither a document nor a refusal, so an empty refused list does not
// mean success. Callers have to ask ok().
TEST(CreditTransferFile, NoRowsMakeNoFile)
{
    const std::vector<records::TSepaRecord> list;
    const sepa::TransferFile file = sepa::buildCreditTransfer(list, {}, options());
    EXPECT_FALSE(file.ok());
    EXPECT_TRUE(file.xml.isEmpty());
    EXPECT_TRUE(file.refused.empty());
}

// ---- Amounts as the program reads them, written with a point ----

struct AmountCase {
    // Becomes the last part of the test's name, where googletest allows only letters, digits and
    // underscores.
    const char *name;
    const char *text;
    // The decimal sign the program is set to, which may differ from the one used in the text.
    char separator;
    const char *written;
};
class AmountInFile : public testing::TestWithParam<AmountCase> {};
TEST_P(AmountInFile, IsWrittenInCents)
{
    const auto &c = GetParam();
    const std::vector<records::TSepaRecord> list{record("X", "AT611904300234573201", "", c.text, "", "")};
    const auto rows = allRows(1);
    const sepa::TransferFile file = sepa::buildCreditTransfer(list, rows, options(QLatin1Char(c.separator)));
    ASSERT_TRUE(file.ok()) << sepa::refusalMessage(file.refused, 0).toStdString();
    const ReadFile read = readBack(file.xml);
    ASSERT_EQ(read.blocks.size(), 1u);
    EXPECT_EQ(read.blocks[0].transfers.at(0).amount, QLatin1String(c.written));
    // With a single transfer the group header's sum has to read exactly like the amount.
    EXPECT_EQ(read.sum, QLatin1String(c.written));
    EXPECT_EQ(schemaErrors(file.xml), QString());
}
// With a comma set, the point in "1.234" groups thousands because three digits follow, giving
// 1234.00, while in "123.45" it is taken as the decimal sign, giving 123.45. In the same way
// "12,5" is 12.50 even when a point is set. The last case lies just below the upper limit of
// 999.999.999,99.
INSTANTIATE_TEST_SUITE_P(CreditTransferFile, AmountInFile, testing::Values(
    AmountCase{"germanThousands", "1.234,56", ',', "1234.56"},
    AmountCase{"germanThreeDecimalsGroup", "1.234", ',', "1234.00"},
    AmountCase{"englishUnderGerman", "123.45", ',', "123.45"},
    AmountCase{"englishThousands", "1,234.56", '.', "1234.56"},
    AmountCase{"commaUnderPoint", "12,5", '.', "12.50"},
    AmountCase{"oneCent", "0,01", ',', "0.01"},
    AmountCase{"blanksAround", " 7 ", ',', "7.00"},
    AmountCase{"largest", "999999999", ',', "999999999.00"}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(CreditTransferFile, SumIsExactInCents)
{
    // 0.10 added 1000 times in binary floating point is not 100.00.
    std::vector<records::TSepaRecord> list(1000, record("X", "AT611904300234573201", "", "0,10", "", ""));
    const auto rows = allRows(list.size());
    const sepa::TransferFile file = sepa::buildCreditTransfer(list, rows, options());
    ASSERT_TRUE(file.ok());
    EXPECT_EQ(readBack(file.xml).sum, QStringLiteral("100.00"));
    // 1000 times 10 cents.
    EXPECT_EQ(file.totalCents, 10000);
}

// ---- Records that cannot go in ----

struct RefusedCase {
    const char *name;
    records::TSepaRecord record;
    // The complete reason as the user reads it, including the quoted input, so a change of wording
    // has to be made here too.
    const char16_t *reason;
};
class RefusedRecord : public testing::TestWithParam<RefusedCase> {};
// A good record stands before the bad one. One refused record is enough to prevent the whole file,
// and only the bad one may be listed.
TEST_P(RefusedRecord, IsNamedAndNoFileIsMade)
{
    const auto &c = GetParam();
    const std::vector<records::TSepaRecord> list{
        record("Gut", "AT611904300234573201", "", "1", "", ""), c.record};
    const auto rows = allRows(list.size());
    const sepa::TransferFile file = sepa::buildCreditTransfer(list, rows, options());
    EXPECT_FALSE(file.ok());
    EXPECT_TRUE(file.xml.isEmpty());
    ASSERT_EQ(file.refused.size(), 1u);
    // The index in the record list, counted from 0; the visible line number is worked out later by
    // refusalMessage.
    EXPECT_EQ(file.refused[0].row, 1u);
    // Compares the whole list, so a second, unexpected reason fails the test as well.
    EXPECT_EQ(file.refused[0].reasons, QStringList{QString::fromUtf16(c.reason)});
}
// Works on its own copy of the record and returns it. The country code and the originator's BIC
// are left as they were, so a case that needs them changed has to do that itself.
records::TSepaRecord withOriginator(records::TSepaRecord r, const char *check, const char *bankCode,
                                    const char *account, const char *name = "Kestrel Handel GmbH")
{
    r.Pruefziffer.assign(check);
    r.BLZ2.assign(bankCode);
    r.Konto2.assign(account);
    r.Auftrag.assign(name);
    return r;
}
records::TSepaRecord withOriginatorBic(records::TSepaRecord r, const char *bic)
{
    r.BIC2.assign(bic);
    return r;
}
// A 9-digit originator account is filled to 10 digits, as on the form.
TEST(CreditTransferFile, ShortOriginatorAccountIsFilled)
{
    // 532013000 becomes 0532013000, and the check digits 89 fit only that filled form, so the IBAN
    // is the one of kFirm.
    const std::vector<records::TSepaRecord> list{
        withOriginator(record("Meier", "AT611904300234573201", "", "5", "", ""), "89", "37040044", "532013000")};
    const auto rows = allRows(1);
    const sepa::TransferFile file = sepa::buildCreditTransfer(list, rows, options());
    ASSERT_TRUE(file.ok()) << sepa::refusalMessage(file.refused, 0).toStdString();
    const ReadFile read = readBack(file.xml);
    ASSERT_EQ(read.blocks.size(), 1u);
    EXPECT_EQ(read.blocks[0].iban, QStringLiteral("DE89370400440532013000"));
}

// Each case departs from an acceptable record in one point, as exactly one reason is expected.
// "0,004" must be refused for its decimals and not as zero, so decimals are judged before anything
// is rounded to cents. DE8937040044053201300 has 21 characters instead of 22, and AT62 differs
// from the valid AT61 only in the check digits. COBADEFF1 has 9 characters, where a BIC has 8 or
// 11.
INSTANTIATE_TEST_SUITE_P(CreditTransferFile, RefusedRecord, testing::Values(
    RefusedCase{"otherCurrency", record("Meier", "AT611904300234573201", "", "5", "", "", kFirm, "USD"),
                u"Währung „USD“ (nur EUR ist möglich)"},
    RefusedCase{"oldCurrency", record("Meier", "AT611904300234573201", "", "5", "", "", kFirm, "DEM"),
                u"Währung „DEM“ (nur EUR ist möglich)"},
    RefusedCase{"noCurrency", record("Meier", "AT611904300234573201", "", "5", "", "", kFirm, ""),
                u"keine Währung (nur EUR ist möglich)"},
    RefusedCase{"amountNoNumber", record("Meier", "AT611904300234573201", "", "12a", "", ""),
                u"Betrag „12a“ ist keine Zahl"},
    RefusedCase{"amountZero", record("Meier", "AT611904300234573201", "", "0,00", "", ""),
                u"Betrag „0,00“ ist nicht größer als 0"},
    RefusedCase{"amountThreeDecimals", record("Meier", "AT611904300234573201", "", "0,125", "", ""),
                u"Betrag „0,125“ hat mehr als zwei Nachkommastellen"},
    RefusedCase{"amountBelowACent", record("Meier", "AT611904300234573201", "", "0,004", "", ""),
                u"Betrag „0,004“ hat mehr als zwei Nachkommastellen"},
    RefusedCase{"amountNegative", record("Meier", "AT611904300234573201", "", "-5", "", ""),
                u"Betrag „-5“ ist nicht größer als 0"},
    RefusedCase{"amountEmpty", record("Meier", "AT611904300234573201", "", "", "", ""), u"kein Betrag"},
    RefusedCase{"amountTooLarge", record("Meier", "AT611904300234573201", "", "9999999999", "", ""),
                u"Betrag „9999999999“ ist größer als 999.999.999,99"},
    RefusedCase{"payeeNameEmpty", record("", "AT611904300234573201", "", "5", "", ""),
                u"kein Name des Empfängers"},
    RefusedCase{"payeeNameOnlyBlanks", record("   ", "AT611904300234573201", "", "5", "", ""),
                u"kein Name des Empfängers"},
    RefusedCase{"payeeIbanEmpty", record("Meier", "", "", "5", "", ""), u"keine IBAN des Empfängers"},
    RefusedCase{"payeeIbanCheckDigits", record("Meier", "AT621904300234573201", "", "5", "", ""),
                u"IBAN des Empfängers „AT621904300234573201“ ungültig: Prüfziffer falsch"},
    RefusedCase{"payeeIbanLength", record("Meier", "DE8937040044053201300", "", "5", "", ""),
                u"IBAN des Empfängers „DE8937040044053201300“ ungültig: Länge für DE: 22 Zeichen"},
    RefusedCase{"payeeBicMalformed", record("Meier", "AT611904300234573201", "BKAU-ATWW", "5", "", ""),
                u"BIC des Empfängers „BKAU-ATWW“ ungültig"},
    // A BIC's letters 5 and 6 are its country.
    RefusedCase{"payeeBicDigitsInCountry", record("Meier", "AT611904300234573201", "BKAU12WW", "5", "", ""),
                u"BIC des Empfängers „BKAU12WW“ ungültig"},
    RefusedCase{"originatorIbanCheckDigits",
                withOriginator(record("Meier", "AT611904300234573201", "", "5", "", ""), "88", "37040044", "0532013000"),
                u"IBAN des Auftraggebers „DE88370400440532013000“ ungültig: Prüfziffer falsch"},
    RefusedCase{"originatorIbanEmpty",
                [] {
                    records::TSepaRecord r = record("Meier", "AT611904300234573201", "", "5", "", "");
                    // withOriginator does not touch the country. A leftover "DE" would make the
                    // IBAN malformed instead of empty and bring a different reason.
                    r.Laendercode.assign("");
                    return withOriginator(r, "", "", "");
                }(),
                u"keine IBAN des Auftraggebers"},
    RefusedCase{"originatorNameEmpty",
                withOriginator(record("Meier", "AT611904300234573201", "", "5", "", ""), "89", "37040044",
                               "0532013000", ""),
                u"kein Name des Auftraggebers"},
    RefusedCase{"originatorBicMalformed",
                withOriginatorBic(record("Meier", "AT611904300234573201", "", "5", "", ""), "COBADEFF1"),
                u"BIC des Auftraggebers „COBADEFF1“ ungültig"}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(CreditTransferFile, EveryRefusedRecordIsNamedInOneMessage)
{
    // Rows 1 and 3 are bad and rows 0 and 2 good, so the message has to skip lines and still
    // number them rightly. Row 1 has three faults at once.
    const std::vector<records::TSepaRecord> list{
        record("Gut", "AT611904300234573201", "", "1", "", ""),
        record("Meier", "AT621904300234573201", "", "12a", "", "", kFirm, "USD"),
        record("Gut", "AT611904300234573201", "", "1", "", ""),
        record("", "AT611904300234573201", "", "3", "", ""),
    };
    const auto rows = allRows(list.size());
    const sepa::TransferFile file = sepa::buildCreditTransfer(list, rows, options());
    ASSERT_FALSE(file.ok());
    EXPECT_TRUE(file.xml.isEmpty());
    ASSERT_EQ(file.refused.size(), 2u);
    // The second argument is added to the row index: with 1, index 1 becomes "Zeile 2" and index 3
    // "Zeile 4". The reasons of one record stay on its line, separated by semicolons, in the order
    // currency, amount, IBAN. A record without a payee's name gets a substitute text.
    EXPECT_EQ(sepa::refusalMessage(file.refused, 1),
              QStringLiteral("Die SEPA-XML-Datei wurde nicht geschrieben. Diese Überweisungen können so nicht hinein:\n"
                             "Zeile 2 (Meier): Währung „USD“ (nur EUR ist möglich); Betrag „12a“ ist keine Zahl; "
                             "IBAN des Empfängers „AT621904300234573201“ ungültig: Prüfziffer falsch\n"
                             "Zeile 4 (ohne Namen): kein Name des Empfängers"));
    // With 0 the same record is called "Zeile 1", so the caller decides where counting starts.
    EXPECT_TRUE(sepa::refusalMessage(file.refused, 0).contains(QStringLiteral("\nZeile 1 (Meier): ")));
}

// ---- Texts in the file ----

TEST(CreditTransferFile, TextsAreInTheBankCharacterSetAndCut)
{
    // These characters all exist in Windows-1252, so they reach the builder unchanged and the
    // replacements seen below are its own work.
    const std::vector<records::TSepaRecord> list{
        record("Café Øresund; «Süd»", "AT611904300234573201", "", "1", "Zahlung für Ærø", "Nr. 5 @ 50€"),
    };
    const auto rows = allRows(1);
    const sepa::TransferFile file = sepa::buildCreditTransfer(list, rows, options());
    ASSERT_TRUE(file.ok());
    EXPECT_EQ(schemaErrors(file.xml), QString());
    const ReadFile read = readBack(file.xml);
    const ReadTransfer &t = read.blocks.at(0).transfers.at(0);
    // é and Ø lose their marks, the semicolon becomes a comma and the angle quotes become
    // apostrophes, but ü is kept.
    EXPECT_EQ(t.name, QStringLiteral("Cafe Oresund, 'Süd'"));
    // One character may become several, as Æ to AE and € to EUR, so a text can grow. The @ turns
    // into a blank, which with its two neighbours makes three.
    EXPECT_EQ(t.remittance, QStringLiteral("Zahlung für AEro Nr. 5   50EUR"));
}

// Only the banks' basic character set: umlauts spelt out, ß as SS, & as +,
// and every text it changed named with its row.
TEST(CreditTransferFile, BasicCharacterSetOnlyNamesWhatItChanged)
{
    // The first record and the originator's name contain nothing to replace, so neither may appear
    // in the note.
    const std::vector<records::TSepaRecord> list{
        record("Plain Name", "AT611904300234573201", "", "1", "Rechnung 1", ""),
        record("Müller & Söhne", "AT611904300234573201", "", "2", "Straße 5 * 10%", "Ärger"),
    };
    const auto rows = allRows(list.size());
    sepa::TransferFileOptions o = options();
    o.basicCharacters = true;
    const sepa::TransferFile file = sepa::buildCreditTransfer(list, rows, o);
    ASSERT_TRUE(file.ok());
    EXPECT_EQ(schemaErrors(file.xml), QString());
    const ReadFile read = readBack(file.xml);
    ASSERT_EQ(read.blocks.at(0).transfers.size(), 2u);
    const ReadTransfer &t = read.blocks.at(0).transfers.at(1);
    EXPECT_EQ(t.name, QStringLiteral("Mueller + Soehne"));
    // The asterisk becomes a blank between two others, making three. The percent sign becomes one
    // as well, and with the blank that joins the purpose lines there are two before AErger.
    EXPECT_EQ(t.remittance, QStringLiteral("StraSSe 5   10  AErger"));
    EXPECT_EQ(read.blocks.at(0).name, QStringLiteral("Kestrel Handel GmbH"));
    // The purpose is named once, as the joined text and not as two fields. The row number works as
    // in refusalMessage: index 1 plus 1 is "Zeile 2".
    EXPECT_EQ(sepa::basicCharactersNote(file.changedTexts, 1).toStdString(),
              "Im Grundzeichensatz der Banken geschrieben:\n"
              "Zeile 2: „Müller & Söhne“ → „Mueller + Soehne“\n"
              "Zeile 2: „Straße 5 * 10% Ärger“ → „StraSSe 5   10  AErger“");

    // Without the option the German letters stay and nothing is named.
    const sepa::TransferFile usual = sepa::buildCreditTransfer(list, rows, options());
    EXPECT_TRUE(usual.changedTexts.empty());
    EXPECT_EQ(sepa::basicCharactersNote(usual.changedTexts, 1), QString());
    EXPECT_TRUE(usual.xml.contains("Müller &amp; Söhne"));
}

// An instant transfer is asked for in every payment block; the file still
// validates against both schemas.
TEST(CreditTransferFile, InstantTransferInEveryBlock)
{
    // Two different originators, so that there are two blocks and the setting can be checked in
    // both.
    const std::vector<records::TSepaRecord> list{
        record("Erster", "AT611904300234573201", "", "1", "", ""),
        record("Zweiter", "AT611904300234573201", "", "2", "", "", kPrivate),
    };
    const auto rows = allRows(list.size());
    sepa::TransferFileOptions o = options();
    o.instant = true;
    const sepa::TransferFile file = sepa::buildCreditTransfer(list, rows, o);
    ASSERT_TRUE(file.ok());
    EXPECT_EQ(schemaErrors(file.xml), QString());
    // One entry per block is expected; a block without the element would make the list shorter.
    EXPECT_EQ(testxml::textsAt(file.xml, QStringLiteral("PmtInf/PmtTpInf/LclInstrm/Cd")),
              (QStringList{QStringLiteral("INST"), QStringLiteral("INST")}));
    EXPECT_EQ(testxml::textsAt(file.xml, QStringLiteral("PmtInf/PmtTpInf/SvcLvl/Cd")),
              (QStringList{QStringLiteral("SEPA"), QStringLiteral("SEPA")}));
    const sepa::TransferFile usual = sepa::buildCreditTransfer(list, rows, options());
    // Without the option the element must be missing altogether, not present with another value.
    EXPECT_FALSE(usual.xml.contains("LclInstrm"));
}

// ---- Message id, execution date, writing ----

TEST(CreditTransferFile, MessageIdsDifferAndFitTheField)
{
    // Single-digit parts and 6 milliseconds show that each part is filled with zeros to a fixed
    // width: 20260102030405006.
    const QDateTime t(QDate(2026, 1, 2), QTime(3, 4, 5, 6));
    EXPECT_EQ(sepa::makeMessageId(t, 0), QStringLiteral("TX20260102030405006-00000000"));
    EXPECT_EQ(sepa::makeMessageId(t, 0xffffffffu), QStringLiteral("TX20260102030405006-FFFFFFFF"));
    EXPECT_NE(sepa::makeMessageId(t, 1), sepa::makeMessageId(t, 2));
    EXPECT_NE(sepa::makeMessageId(t, 1), sepa::makeMessageId(t.addMSecs(1), 1));
    // The id has 28 characters: 2 letters, 17 digits, a hyphen and 8 hex digits. Within the 35
    // allowed, that leaves 7 for the block suffix, a hyphen and up to six digits.
    EXPECT_LE(sepa::makeMessageId(t, 0xffffffffu).size(), 35);
}

struct DateCase {
    const char *name;
    QDate date;
    // Empty stands for a date that is accepted.
    const char16_t *error;
};
class ExecutionDate : public testing::TestWithParam<DateCase> {};
TEST_P(ExecutionDate, PastDatesAreRefused)
{
    // Today is passed in as a fixed date, so the cases do not depend on the day the tests run.
    EXPECT_EQ(sepa::executionDateError(GetParam().date, QDate(2026, 12, 16)), QString::fromUtf16(GetParam().error));
}
// The limit lies between the 15th and the 16th: the current day itself is still allowed. A null
// date gets its own message instead of counting as past.
INSTANTIATE_TEST_SUITE_P(CreditTransferFile, ExecutionDate, testing::Values(
    DateCase{"today", QDate(2026, 12, 16), u""},
    DateCase{"tomorrow", QDate(2026, 12, 17), u""},
    DateCase{"nextYear", QDate(2027, 6, 1), u""},
    DateCase{"yesterday", QDate(2026, 12, 15), u"Das Ausführungsdatum 15.12.2026 liegt in der Vergangenheit."},
    DateCase{"invalid", QDate(), u"Das Ausführungsdatum fehlt."}),
    [](const auto &info) { return std::string(info.param.name); });

// A file that cannot be opened gives an empty array. The comparison with the large document below
// then fails, as it should.
QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Written as it goes, in pieces (several thousand transfers from two
// accounts, interleaved, so that a block's transfers are far apart), the
// file is the very document made in memory, and it validates; a file that
// cannot be written is named with the system's reason and does not appear.
TEST(CreditTransferFile, WrittenAsItGoesWholeOrNotAtAll)
{
    std::vector<records::TSepaRecord> list;
    // Each third record, starting with the first, belongs to kPrivate: 1000 of them against 2000
    // of kFirm. The running number makes the names differ, so a transfer swapped or lost shows up
    // in the byte comparison.
    for (int i = 0; i < 3000; ++i)
        list.push_back(record(QByteArray("Empfänger & Söhne " + QByteArray::number(i)).constData(),
                              "AT611904300234573201", "", "12,34", "Rechnung", "Nr. 1", i % 3 ? kFirm : kPrivate));
    const auto rows = allRows(list.size());
    const sepa::TransferFile built = sepa::buildCreditTransfer(list, rows, options());
    ASSERT_TRUE(built.ok());
    // Makes sure that the document is larger than 1 MiB, about 350 bytes for each transfer. A
    // smaller one might not exercise writing in pieces.
    ASSERT_GT(built.xml.size(), 1 << 20);
    EXPECT_EQ(built.paymentBlocks, 2);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("ueberweisungen.xml"));
    // Planning checks and counts but leaves xml empty, so ok() on a plan does not promise a
    // document in memory. The writer gets the same list, rows and options as the plan was made
    // from.
    const sepa::TransferFile plan = sepa::planCreditTransfer(list, rows, options());
    ASSERT_TRUE(plan.ok());
    EXPECT_TRUE(plan.xml.isEmpty());
    EXPECT_TRUE(sepa::writeCreditTransfer(path, list, rows, plan, options()).ok());
    // EXPECT_TRUE with == instead of EXPECT_EQ, which would print both documents of over a
    // megabyte on a mismatch.
    EXPECT_TRUE(fileBytes(path) == built.xml);
    EXPECT_EQ(schemaErrors(fileBytes(path)), QString());

    const QString missing = dir.filePath(QStringLiteral("fehlt/x.xml"));
    // The plan is used a second time; writing does not use it up. Only the missing folder can make
    // this call fail, as the same data was written just before.
    const files::WriteResult written = sepa::writeCreditTransfer(missing, list, rows, plan, options());
    EXPECT_EQ(written.message,
              QStringLiteral("Die Datei „%1“ konnte nicht geschrieben werden: Den Ordner gibt es nicht.").arg(missing));
    // Neither the file nor a part of it may be left behind after the failure.
    EXPECT_FALSE(QFile::exists(missing));
}

} // namespace

// What the window says before and after writing the file.
TEST(CreditTransferTexts, CountAndSumWithThousandsGrouped)
{
    // The sum is passed in cents: 387076 becomes 3.870,76, and 5 is filled up to 0,05. A single
    // transfer takes the singular, "1 Überweisung".
    EXPECT_EQ(sepa::writtenText(4, 387076), QStringLiteral("SEPA-XML mit 4 Überweisungen über 3.870,76 EUR geschrieben."));
    EXPECT_EQ(sepa::writtenText(1, 5), QStringLiteral("SEPA-XML mit 1 Überweisung über 0,05 EUR geschrieben."));
    EXPECT_EQ(sepa::euroSumText(123456789), QStringLiteral("1.234.567,89 EUR"));
    // The true adds the closing words saying that only the selected rows are written.
    EXPECT_EQ(sepa::exportScopeText(4, 387076, true),
              QStringLiteral("Es werden 4 Überweisungen über 3.870,76 EUR geschrieben, die ausgewählten Zeilen."));
}
