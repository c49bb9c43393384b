// CSV exchange: the field codecs, the reading of lines and fields, import
// and export of both record kinds, and the files. Expected bytes are written
// out by hand from the dialect's rules.
#include "qstringprint.h"
#include "csvexchange.h"
#include "pathnames.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <csignal>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

using namespace std::string_literals;
using records::TSepaRecord;
using records::TTransferRecord;

namespace {

// Reads every field of the record, the empty ones too, so a comparison also catches a text that
// landed in the wrong field. The results are std::strings with a length and keep NUL bytes.
template <class Record>
std::vector<std::string> texts(const Record &r)
{
    std::vector<std::string> out;
    for (int i = 0; i < Record::fieldCount; ++i)
        out.emplace_back(records::field(r, i));
    return out;
}

// A record's texts from its first fields; the others empty.
template <class Record>
std::vector<std::string> leading(std::vector<std::string> first)
{
    // Pads to the record's field count: {"Meier"} becomes 16 texts for TSepaRecord, 15 of them
    // empty. That matches what texts() returns.
    first.resize(Record::fieldCount);
    return first;
}

// Sets the given fields from the first on and leaves the rest as a new Record has them. The list
// must not be longer than Record::fieldCount, as the loop does not check it.
template <class Record>
Record recordOf(const std::vector<std::string> &fields)
{
    Record r;
    for (int i = 0; i < int(fields.size()); ++i)
        records::setField(r, i, fields[std::size_t(i)]);
    return r;
}

// Despite its name this returns a copy. The length is passed on, so bytes behind a NUL are kept.
std::string view(const QByteArray &b)
{
    return std::string(b.constData(), std::size_t(b.size()));
}

// A file that can't be opened gives a marker text, so a check for empty contents cannot pass by
// mistake.
std::string readAll(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return "<unreadable>";
    return view(f.readAll());
}

// Replaces what the file held, and counts a short write as a failure. The file is closed when f
// goes, so the code under test can open it right after the call.
bool writeBytes(const QString &path, std::string_view bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly)
        && f.write(bytes.data(), qint64(bytes.size())) == qint64(bytes.size());
}

// GoogleTest appends this to the test's name. It takes letters, digits and underscores only and
// wants each name once per suite, which is why the cases are named like "loneLf".
template <class T>
std::string caseName(const testing::TestParamInfo<T> &info)
{
    return info.param.name;
}

// --- Field codecs -----------------------------------------------------------

struct CodecCase {
    const char *name;
    std::string in;
    std::string out;
};
// GoogleTest finds this overload by the type of its argument. Without it a failure would print the
// raw bytes of the struct instead of the case's name.
void PrintTo(const CodecCase &c, std::ostream *os) { *os << c.name; }

class Encode : public testing::TestWithParam<CodecCase> {};
TEST_P(Encode, GivesFieldBody)
{
    // The encoder gives only what stands between the quotes; the outer quotes are added by whoever
    // builds the line, as quotedLine does.
    EXPECT_EQ(csv::EncodeCSVField(GetParam().in), GetParam().out);
}
// A quote is doubled, and CR and LF each become two characters, a backslash with r or n. A
// backslash in the text itself is not escaped, so the body alone does not tell "\n" typed as two
// characters from a line feed. The NUL case needs the s suffix, or its string would end at the
// NUL.
INSTANTIATE_TEST_SUITE_P(Codec, Encode, testing::Values(
    CodecCase{"empty", "", ""},
    CodecCase{"plain", "Meier", "Meier"},
    CodecCase{"quoteDoubled", "Rg \"4711\"", "Rg \"\"4711\"\""},
    CodecCase{"quoteRun", "a\"\"b", "a\"\"\"\"b"},
    CodecCase{"crLf", "Zeile1\r\nZeile2", "Zeile1\\r\\nZeile2"},
    CodecCase{"loneLf", "a\nb", "a\\nb"},
    CodecCase{"loneCr", "a\rb", "a\\rb"},
    CodecCase{"semicolonAndBackslashKept", "a;b\\c\\", "a;b\\c\\"},
    CodecCase{"singleByteCharsKept", "M\xFC" "ller \xDF\x80", "M\xFC" "ller \xDF\x80"},
    CodecCase{"nulKept", "a\0b"s, "a\0b"s}),
    caseName<CodecCase>);

class Decode : public testing::TestWithParam<CodecCase> {};
TEST_P(Decode, GivesText)
{
    EXPECT_EQ(csv::DecodeCSVField(GetParam().in), GetParam().out);
}
// One quote is taken off each end where there is one; after that a run of quotes becomes a single
// one. So three quotes lose two and leave one, and "a""""b" gives a"b. A run of backslashes before
// a small n or r becomes one line feed or carriage return, and before anything else one backslash:
// a\\x gives a\x.
INSTANTIATE_TEST_SUITE_P(Codec, Decode, testing::Values(
    CodecCase{"empty", "", ""},
    CodecCase{"unquoted", "Meier", "Meier"},
    CodecCase{"quoted", "\"Meier\"", "Meier"},
    CodecCase{"blanksKept", "\"  a  \"", "  a  "},
    CodecCase{"onlyLeadingQuote", "\"Meier", "Meier"},
    CodecCase{"onlyTrailingQuote", "Meier\"", "Meier"},
    CodecCase{"oneQuote", "\"", ""},
    CodecCase{"twoQuotes", "\"\"", ""},
    CodecCase{"threeQuotes", "\"\"\"", "\""},
    CodecCase{"doubledQuote", "\"Rg \"\"4711\"\"\"", "Rg \"4711\""},
    CodecCase{"quoteRunShrinksToOne", "\"a\"\"\"\"b\"", "a\"b"},
    CodecCase{"innerQuoteKept", "\"a\"b\"", "a\"b"},
    CodecCase{"escapedCrLf", "\"Zeile1\\r\\nZeile2\"", "Zeile1\r\nZeile2"},
    CodecCase{"backslashNInText", "C:\\neu", "C:\neu"},
    CodecCase{"backslashOther", "a\\b", "a\\b"},
    CodecCase{"upperCaseIsNoEscape", "a\\R\\N", "a\\R\\N"},
    CodecCase{"backslashRunThenN", "a\\\\n", "a\n"},
    CodecCase{"backslashRunThenOther", "a\\\\x", "a\\x"},
    CodecCase{"loneBackslashAtEnd", "abc\\", "abc\\"},
    CodecCase{"backslashRunAtEnd", "abc\\\\\\", "abc\\"},
    CodecCase{"backslashBeforeClosingQuote", "\"abc\\\"", "abc\\"},
    CodecCase{"backslashBeforeQuote", "\"a\\\"\"b\"", "a\\\"b"},
    CodecCase{"onlyBackslash", "\\", "\\"},
    CodecCase{"nulAndHighBytes", "\"\0\xFF\\\x01\""s, "\0\xFF\\\x01"s}),
    caseName<CodecCase>);

// A text written by the export and read back by the import.
class EncodeThenDecode : public testing::TestWithParam<CodecCase> {};
TEST_P(EncodeThenDecode, GivesText)
{
    // The outer quotes are put on as in an exported line, so the decoder has a pair to take off
    // and does not touch quotes that belong to the text.
    const std::string quoted = "\"" + csv::EncodeCSVField(GetParam().in) + "\"";
    EXPECT_EQ(csv::DecodeCSVField(quoted), GetParam().out);
}
// Not every text comes back: a""b is encoded with four quotes, which shrink to one, and the
// backslash and n of C:\neu become a line feed. The text "x" with its own quotes does come back:
// it is encoded as ""x"", gets outer quotes, loses them again, and each pair becomes one.
INSTANTIATE_TEST_SUITE_P(Codec, EncodeThenDecode, testing::Values(
    CodecCase{"quoteComesBack", "Rg \"4711\"", "Rg \"4711\""},
    CodecCase{"lineBreakComesBack", "a\r\nb", "a\r\nb"},
    CodecCase{"loneLfComesBack", "a\nb", "a\nb"},
    CodecCase{"quotePairComesBackSingle", "a\"\"b", "a\"b"},
    CodecCase{"backslashNBecomesLf", "C:\\neu", "C:\neu"},
    CodecCase{"backslashAtEndComesBack", "a\\", "a\\"},
    CodecCase{"quoteAtBothEnds", "\"x\"", "\"x\""}),
    caseName<CodecCase>);

// --- Import -----------------------------------------------------------------

struct ImportCase {
    const char *name;
    std::string bytes;
    std::vector<std::vector<std::string>> records; // leading fields of each
};
void PrintTo(const ImportCase &c, std::ostream *os) { *os << c.name; }

// kTricky, kPlain and kPlainUtf8 below are built from this while the program starts. Such
// constants are set up from top to bottom within a file, so this one has to stay above them.
const std::string kIban = "DE87123456781234567890";

class ImportSepa : public testing::TestWithParam<ImportCase> {};
TEST_P(ImportSepa, AppendsRecords)
{
    std::vector<TSepaRecord> list;
    const int appended = csv::importSepa(GetParam().bytes, list);

    // The returned count and the list's size are checked separately, and with ASSERT, because the
    // loop below indexes both lists.
    ASSERT_EQ(appended, int(GetParam().records.size()));
    ASSERT_EQ(list.size(), GetParam().records.size());
    for (std::size_t i = 0; i < list.size(); ++i) {
        SCOPED_TRACE("record " + std::to_string(i));
        EXPECT_EQ(texts(list[i]), leading<TSepaRecord>(GetParam().records[i]));
        // Bytes behind the texts are zero, as in a record built from them.
        EXPECT_TRUE(list[i] == recordOf<TSepaRecord>(GetParam().records[i]));
    }
}
// An empty line is skipped, but a line of blanks or a lone semicolon is a record. Byte 0x1A ends
// the input in mid-line: of "B", 0x1A, "C" only B is read, and the D line is gone. Texts are cut
// to their fields, for example 30 letters to 27, "EURO" to "EUR" and "DEU" to "DE". In an unquoted
// field a quote is an ordinary character.
INSTANTIATE_TEST_SUITE_P(Import, ImportSepa, testing::Values(
    ImportCase{"emptyFile", "", {}},
    ImportCase{"unquotedShortLine", "Meier;" + kIban + ";X", {{"Meier", kIban, "X"}}},
    ImportCase{"quotedFields", "\"Meier\";\"" + kIban + "\"\r\n", {{"Meier", kIban}}},
    ImportCase{"semicolonInQuotesKept", "\"Meier; Co\";\"" + kIban + "\"\r\n", {{"Meier; Co", kIban}}},
    ImportCase{"emptyLineSkipped", "\"A\"\r\n\r\n\"B\"\r\n", {{"A"}, {"B"}}},
    ImportCase{"blankLineIsRecord", "\"A\"\r\n   \r\n", {{"A"}, {"   "}}},
    ImportCase{"onlySemicolonGivesEmptyRecord", ";\r\n", {{}}},
    ImportCase{"emptyFieldsKeepPositions", ";;X\r\n", {{"", "", "X"}}},
    ImportCase{"escapesDecoded", "\"a\\r\\nb\";\"Rg \"\"1\"\"\"", {{"a\r\nb", "Rg \"1\""}}},
    ImportCase{"ctrlZEndsFile", "A\r\nB\x1A" "C\r\nD\r\n", {{"A"}, {"B"}}},
    ImportCase{"tooManyFieldsIgnored",
               "1;2;3;4;5;6;7;8;9;10;11;12;13;14;15;16;17;18\r\n",
               {{"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12", "13", "14", "15",
                 "16"}}},
    ImportCase{"cutToCapacities",
               std::string(30, 'E') + ";" + std::string(40, 'I') + ";" + std::string(12, 'B')
                   + ";K;EURO;12345678901;Z1;Z2;A;1234567890123;123456789;K2;01.01.20260;DEU;123;"
                   + std::string(12, 'C'),
               {{std::string(27, 'E'), std::string(34, 'I'), std::string(11, 'B'), "K", "EUR",
                 "1234567890", "Z1", "Z2", "A", "123456789012", "12345678", "K2", "01.01.2026",
                 "DE", "12", std::string(11, 'C')}}},
    ImportCase{"binaryBytesAndNuls", "\0\xFF\"\x01;\x7F\0\r\n\0\r\n"s,
               {{"\0\xFF\"\x01"s, "\x7F\0"s}, {"\0"s}}}),
    caseName<ImportCase>);

// The same case type as for SEPA, read into the record with 13 fields instead of 16; expected
// texts are padded to that number.
class ImportDomestic : public testing::TestWithParam<ImportCase> {};
TEST_P(ImportDomestic, AppendsRecords)
{
    std::vector<TTransferRecord> list;
    const int appended = csv::importDomestic(GetParam().bytes, list);

    ASSERT_EQ(appended, int(GetParam().records.size()));
    ASSERT_EQ(list.size(), GetParam().records.size());
    for (std::size_t i = 0; i < list.size(); ++i) {
        SCOPED_TRACE("record " + std::to_string(i));
        EXPECT_EQ(texts(list[i]), leading<TTransferRecord>(GetParam().records[i]));
        EXPECT_TRUE(list[i] == recordOf<TTransferRecord>(GetParam().records[i]));
    }
}
// The capacities differ from the SEPA record's: the account number takes 34 characters, so a
// 22-character IBAN fits, the bank code takes 8, and the originator's account takes 11 where SEPA
// has 12. Nine semicolons put "123456789012" into field 9, where its last digit is cut.
INSTANTIATE_TEST_SUITE_P(Import, ImportDomestic, testing::Values(
    ImportCase{"shortLine", "\"Meier\";\"1234567\";\"37040044\"\r\n",
               {{"Meier", "1234567", "37040044"}}},
    // A SEPA export read as domestic: IBAN into the account number, the BIC
    // cut into the bank code, the last three fields ignored.
    ImportCase{"sixteenFieldsIntoDomestic",
               "\"Meier\";\"" + kIban + "\";\"COBADEFFXXX\";\"Commerzbank\";\"EUR\";\"12,50\";"
               "\"Rg 1\";\"\";\"Eva\";\"532013000\";\"37040044\";\"Testbank\";\"24.12.2026\";"
               "\"DE\";\"89\";\"COBADEFFXXX\"\r\n",
               {{"Meier", kIban, "COBADEFF", "Commerzbank", "EUR", "12,50", "Rg 1", "", "Eva",
                 "532013000", "37040044", "Testbank", "24.12.2026"}}},
    ImportCase{"ibanLongerThanAccountCut", "A;" + std::string(36, '9'), {{"A", std::string(34, '9')}}},
    ImportCase{"originatorAccountCutTo11", "A;;;;;;;;;123456789012\r\n",
               {{"A", "", "", "", "", "", "", "", "", "12345678901"}}},
    ImportCase{"fourteenthFieldIgnored", "1;2;3;4;5;6;7;8;9;10;11;12;13;14",
               {{"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12", "13"}}}),
    caseName<ImportCase>);

TEST(Import, AppendsBehindExistingRecords)
{
    std::vector<TSepaRecord> list{recordOf<TSepaRecord>({"Alt"})};
    // The result counts the new records only, 2 and not 3, and the record that was there keeps its
    // place at the front.
    EXPECT_EQ(csv::importSepa("Neu1\r\nNeu2\r\n", list), 2);
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(records::field(list[0], 0), "Alt");
    EXPECT_EQ(records::field(list[1], 0), "Neu1");
    EXPECT_EQ(records::field(list[2], 0), "Neu2");
}

// Random bytes, with many NULs, quotes, separators and line ends, are read
// without fault, and every record read is appended.
TEST(Import, RandomBytesNeverFail)
{
    // The seed is fixed and the generator's sequence is laid down by the C++ standard, so a
    // failing round comes again in the next run.
    std::mt19937 random(7);
    // Bytes that mean something to the reader. NUL stands here twice and so is drawn twice as
    // often as the others.
    const char alphabet[] = {'\0', '\0', '"', ';', '\\', '\r', '\n', '\x1A', 'n', 'r', 'a', '\xFF', '\xC3'};
    for (int round = 0; round < 50; ++round) {
        // Lengths run from 0 to 4095, so an empty input can occur too.
        std::string bytes(std::size_t(random() % 4096), '\0');
        for (char &c : bytes)
            c = random() % 2 ? alphabet[random() % sizeof alphabet] : char(random());
        // The plan is made separately from the import, and both must find the same number of
        // records in the same bytes. Its lines run parallel to its records, one line number for
        // each.
        const auto plan = csv::planSepa(bytes);
        std::vector<TSepaRecord> sepa;
        std::vector<TTransferRecord> domestic;
        EXPECT_EQ(csv::importSepa(bytes, sepa), int(plan.records.size()));
        EXPECT_EQ(csv::importDomestic(bytes, domestic), int(csv::planDomestic(bytes).records.size()));
        EXPECT_EQ(plan.lines.size(), plan.records.size());
    }
}

// --- Export -----------------------------------------------------------------

const std::vector<std::string> kSepaA = {
    "M\xFCller \"Bau\" GmbH", "DE89370400440532013000", "COBADEFFXXX", "Commerzbank K\xF6ln",
    "EUR", "1234,50", "Rechnung; 4711", "Zeile1\r\nZeile2", "Eva Schulz", "532013000",
    "37040044", "Commerzbank", "24.12.2026", "DE", "89", "COBADEFFXXX"};
// One field only; it shows that the fifteen empty ones are still written.
const std::vector<std::string> kSepaB = {"Meier"};

TEST(Export, SepaLinesInListOrder)
{
    const std::vector<TSepaRecord> list{recordOf<TSepaRecord>(kSepaB),
                                        recordOf<TSepaRecord>(kSepaA)};
    // Every field is quoted, the empty ones too, so each line has 16 fields whatever the record
    // holds. The line break inside "Zeile1\r\nZeile2" is written as four visible characters, which
    // keeps one record on one line.
    const std::string expected =
        "\"Meier\";\"\";\"\";\"\";\"\";\"\";\"\";\"\";\"\";\"\";\"\";\"\";\"\";\"\";\"\";\"\"\r\n"
        "\"M\xFCller \"\"Bau\"\" GmbH\";\"DE89370400440532013000\";\"COBADEFFXXX\";"
        "\"Commerzbank K\xF6ln\";\"EUR\";\"1234,50\";\"Rechnung; 4711\";\"Zeile1\\r\\nZeile2\";"
        "\"Eva Schulz\";\"532013000\";\"37040044\";\"Commerzbank\";\"24.12.2026\";\"DE\";\"89\";"
        "\"COBADEFFXXX\"\r\n";
    EXPECT_EQ(view(csv::ExportToFile(list)), expected);
}

TEST(Export, DomesticLines)
{
    const std::vector<TTransferRecord> list{recordOf<TTransferRecord>(
        {"Hans", "1234567890", "37040044", "Bank", "EUR", "9,99", "a\"b", "C:\\x", "Eva",
         "987654", "10020030", "Testbank", "05.03.2024"})};
    // The backslash of C:\x goes out as it is, while the quote in a"b is doubled.
    EXPECT_EQ(view(csv::ExportToFilealt(list)),
              "\"Hans\";\"1234567890\";\"37040044\";\"Bank\";\"EUR\";\"9,99\";\"a\"\"b\";"
              "\"C:\\x\";\"Eva\";\"987654\";\"10020030\";\"Testbank\";\"05.03.2024\"\r\n");
}

TEST(Export, EmptyListGivesNoBytes)
{
    // This export has no caption line, so no records means no bytes; spreadsheetExport below does
    // write its captions for an empty list.
    EXPECT_TRUE(csv::ExportToFile({}).isEmpty());
    EXPECT_TRUE(csv::ExportToFilealt({}).isEmpty());
}

TEST(Export, FieldsAtFullCapacity)
{
    std::vector<std::string> full;
    // The capacities of the 16 fields in record order. A quote is the costliest character, as each
    // one is written as two, so a record filled with them gives the longest line an export can
    // have.
    for (const int capacity : {27, 34, 11, 27, 3, 10, 27, 27, 27, 12, 8, 27, 10, 2, 2, 11})
        full.push_back(std::string(std::size_t(capacity), '"'));
    const std::vector<TSepaRecord> list{recordOf<TSepaRecord>(full)};
    // Each field is expected as twice its capacity in quotes plus the outer pair, with semicolons
    // between the fields and one line end.
    std::string expected;
    for (std::size_t i = 0; i < full.size(); ++i)
        expected += (i ? ";\"" : "\"") + std::string(full[i].size() * 2, '"') + "\"";
    EXPECT_EQ(view(csv::ExportToFile(list)), expected + "\r\n");
}

TEST(RoundTrip, TwoSepaRecordsComeBackEqual)
{
    std::vector<std::string> b = kSepaA;
    // Exactly the 27 characters the name field takes, so a limit that is off by one would lose the
    // last of them.
    b[0] = std::string(27, 'X');
    const std::vector<TSepaRecord> list{recordOf<TSepaRecord>(kSepaB), recordOf<TSepaRecord>(b)};

    // The target starts with a copy of the list. The imported records are therefore expected at
    // positions 2 and 3, behind the two that were there.
    std::vector<TSepaRecord> back{list};
    EXPECT_EQ(csv::importSepa(view(csv::ExportToFile(list)), back), 2);
    ASSERT_EQ(back.size(), 4u);
    EXPECT_TRUE(back[2] == list[0]);
    EXPECT_TRUE(back[3] == list[1]);
    EXPECT_EQ(texts(back[3]), b);
}

TEST(RoundTrip, TwoDomesticRecordsComeBackEqual)
{
    // The second record has a text in its last field alone, so the twelve empty fields before it
    // must each keep their place.
    const std::vector<TTransferRecord> list{
        recordOf<TTransferRecord>({"Hans \"H\"", "1234567890", "37040044", "Bank", "DEM", "9,99",
                                   "a\r\nb", "", "Eva", "12345678901", "10020030", "T", "05.03.2024"}),
        recordOf<TTransferRecord>({"", "", "", "", "", "", "", "", "", "", "", "", "x"})};

    std::vector<TTransferRecord> back;
    EXPECT_EQ(csv::importDomestic(view(csv::ExportToFilealt(list)), back), 2);
    ASSERT_EQ(back.size(), 2u);
    EXPECT_TRUE(back[0] == list[0]);
    EXPECT_TRUE(back[1] == list[1]);
}

// --- Reading files from the program and from elsewhere ---------------------

const std::string kSepaHeader =
    "Empf\xE4nger;IBAN;BIC;Institut;W\xE4hrung;Betrag;Verwendung;Verwendung2;Auftraggeber;Konto2;"
    "BLZ2;Institut2;Datum;L\xE4ndercode;Pr\xFC" "fziffer;BIC Auftraggeber";
// The same captions in UTF-8.
const std::string kSepaHeaderUtf8 =
    "Empf\xC3\xA4nger;IBAN;BIC;Institut;W\xC3\xA4hrung;Betrag;Verwendung;Verwendung2;Auftraggeber;"
    "Konto2;BLZ2;Institut2;Datum;L\xC3\xA4ndercode;Pr\xC3\xBC" "fziffer;BIC Auftraggeber";
const std::string kBom = "\xEF\xBB\xBF";

// A whole line of 16 quoted fields, as the export writes it.
std::string quotedLine(const std::vector<std::string> &fields)
{
    // Gives the line without a line end; the cases add the CR LF, or another end, themselves.
    std::string line;
    for (std::size_t i = 0; i < fields.size(); ++i)
        line += (i ? ";\"" : "\"") + csv::EncodeCSVField(fields[i]) + "\"";
    return line;
}

// A finding the plan should hold. Lines count from 1 and fields from 0, so the IBAN is field 1. A
// finding about the whole line, such as a wrong number of fields, has field -1.
struct Expected {
    csv::Finding::Kind kind;
    int line;
    int field;
};

// The bytes of a file and all the plan should say about them: the records, the encoding it
// recognised, whether a caption line was left out, and the findings in their order.
struct ReadCase {
    const char *name;
    std::string bytes;
    std::vector<std::vector<std::string>> records; // leading fields of each
    csv::Encoding encoding;
    bool header;
    std::vector<Expected> findings;
};
void PrintTo(const ReadCase &c, std::ostream *os) { *os << c.name; }

using K = csv::Finding::Kind;
using E = csv::Encoding;

// Separators, quotes and a line break inside the texts, but an IBAN and an amount that pass the
// checks, so a correct reading gives no finding.
const std::vector<std::string> kTricky = {
    "Meier; Schulz GbR", kIban, "COBADEFFXXX", "Bank", "EUR", "12,50", "Rg. 5; \"Eilt\"",
    "Zeile1\r\nZeile2", "Eva", "532013000", "37040044", "Testbank", "24.12.2026", "DE", "89",
    "COBADEFFXXX"};
// The same record that kPlainUtf8 holds in UTF-8, here with the one-byte umlaut of Windows-1252.
// The literal is split behind \xDC because the b that follows is a hex digit and would be read
// into the escape.
const std::vector<std::string> kPlain = {
    "Autohaus \xDC" "berlingen KG", kIban, "", "", "EUR", "1,00", "", "", "", "", "", "", "", "", "", ""};
const std::string kPlainUtf8 =
    "Autohaus \xC3\x9C" "berlingen KG;" + kIban + ";;;EUR;1,00;;;;;;;;;;";

// The plan read from the case's bytes gives the case's records and findings.
template <class Record>
void expectPlan(const csv::ImportPlan<Record> &plan, const ReadCase &c)
{
    // Shared by the SEPA transfer and the direct debit tests. Findings are compared one by one in
    // order, so the order counts: by line, and within a line the field count, then cut or replaced
    // texts, then the amount, the IBAN and, for debits, mandate date and sequence.
    EXPECT_EQ(plan.encoding, c.encoding);
    EXPECT_EQ(plan.headerSkipped, c.header);
    ASSERT_EQ(plan.records.size(), c.records.size());
    for (std::size_t i = 0; i < plan.records.size(); ++i) {
        SCOPED_TRACE("record " + std::to_string(i));
        EXPECT_EQ(texts(plan.records[i]), leading<Record>(c.records[i]));
    }
    // A failed ASSERT leaves only this helper, not the calling test. It keeps the loop below from
    // indexing past the shorter list.
    ASSERT_EQ(plan.findings.size(), c.findings.size());
    for (std::size_t i = 0; i < c.findings.size(); ++i) {
        // Puts the finding's own message into the failure output, as its kind is only a number
        // there.
        SCOPED_TRACE(plan.findings[i].message.toStdString());
        EXPECT_EQ(plan.findings[i].kind, c.findings[i].kind);
        EXPECT_EQ(plan.findings[i].line, c.findings[i].line);
        EXPECT_EQ(plan.findings[i].field, c.findings[i].field);
    }
}

class ReadImport : public testing::TestWithParam<ReadCase> {};
TEST_P(ReadImport, GivesRecordsAndFindings)
{
    const ReadCase &c = GetParam();
    expectPlan(csv::planSepa(c.bytes), c);
}
INSTANTIATE_TEST_SUITE_P(Import, ReadImport, testing::Values(
    ReadCase{"ownExportWithSemicolonsQuotesAndLineBreaks", quotedLine(kTricky) + "\r\n" + quotedLine(kTricky) + "\r\n",
             {kTricky, kTricky}, E::Windows1252, false, {}},
    ReadCase{"lfLineEnds", "A\nB\n\nC", {{"A"}, {"B"}, {"C"}}, E::Windows1252, false,
             {{K::FieldCount, 1, -1}, {K::FieldCount, 2, -1}, {K::FieldCount, 4, -1}}},
    ReadCase{"crLineEnds", "A\rB\r", {{"A"}, {"B"}}, E::Windows1252, false,
             {{K::FieldCount, 1, -1}, {K::FieldCount, 2, -1}}},
    ReadCase{"crLfLineEnds", "A\r\nB\r\n", {{"A"}, {"B"}}, E::Windows1252, false,
             {{K::FieldCount, 1, -1}, {K::FieldCount, 2, -1}}},
    ReadCase{"mixedLineEndsCountLines", "A\n\r\nB\rC", {{"A"}, {"B"}, {"C"}}, E::Windows1252, false,
             {{K::FieldCount, 1, -1}, {K::FieldCount, 3, -1}, {K::FieldCount, 4, -1}}},
    ReadCase{"windows1252KeptAsBytes", "Autohaus \xDC" "berlingen KG;" + kIban + ";;;EUR;1,00;;;;;;;;;;",
             {kPlain}, E::Windows1252, false, {}},
    ReadCase{"utf8Converted", kPlainUtf8, {kPlain}, E::Utf8, false, {}},
    ReadCase{"utf8WithBomConverted", kBom + kPlainUtf8 + "\r\n", {kPlain}, E::Utf8WithBom, false, {}},
    ReadCase{"bomAloneMeansUtf8", kBom + "Meier;;;;;;;;;;;;;;;", {{"Meier"}}, E::Utf8WithBom, false, {}},
    // U+0141 and U+017A have no Windows-1252 form; U+00F3 has.
    ReadCase{"utf8WithoutWindows1252Form", ";;;;;;\xC5\x81\xC3\xB3" "d\xC5\xBA;;;;;;;;;",
             {{"", "", "", "", "", "", "?\xF3" "d?"}}, E::Utf8, false,
             {{K::Unmappable, 1, 6}, {K::Unmappable, 1, 6}}},
    ReadCase{"invalidUtf8IsWindows1252", "M\xC3\xBCller \xFC;;;;;;;;;;;;;;;",
             {{"M\xC3\xBCller \xFC"}}, E::Windows1252, false, {}},
    ReadCase{"headerLineSkipped", kSepaHeader + "\r\n" + quotedLine(kTricky) + "\r\n", {kTricky},
             E::Windows1252, true, {}},
    ReadCase{"utf8HeaderLineSkipped", kBom + kSepaHeaderUtf8 + "\r\n" + kPlainUtf8 + "\r\n", {kPlain},
             E::Utf8WithBom, true, {}},
    ReadCase{"quotedHeaderInOtherCaseSkipped",
             quotedLine({"EMPF\xC4NGER", "iban", "BIC", "Institut", "W\xE4hrung", "Betrag", "Verwendung",
                         "Verwendung2", "Auftraggeber", "Konto2", "BLZ2", "Institut2", "Datum",
                         "L\xE4ndercode", "Pr\xFC" "fziffer", " BIC Auftraggeber "}),
             {}, E::Windows1252, true, {}},
    ReadCase{"headerOnlyOnFirstLine", "Meier;;;;;;;;;;;;;;;\r\n" + kSepaHeader,
             {{"Meier"}, {"Empf\xE4nger", "IBAN", "BIC", "Institut", "W\xE4h", "Betrag", "Verwendung",
                          "Verwendung2", "Auftraggeber", "Konto2", "BLZ2", "Institut2", "Datum", "L\xE4",
                          "Pr", "BIC Auftrag"}},
             E::Windows1252, false,
             {{K::Cut, 2, 4}, {K::Cut, 2, 13}, {K::Cut, 2, 14}, {K::Cut, 2, 15}, {K::Amount, 2, 5},
              {K::Iban, 2, 1}}},
    ReadCase{"fiveColumnsFromElsewhere", "Name;Konto;BLZ;Betrag;Zweck\r\nMeier;123;370;5;Miete\r\n",
             {{"Name", "Konto", "BLZ", "Betrag", "Zwe"}, {"Meier", "123", "370", "5", "Mie"}},
             E::Windows1252, false,
             {{K::FieldCount, 1, -1}, {K::Cut, 1, 4}, {K::Iban, 1, 1}, {K::FieldCount, 2, -1}, {K::Cut, 2, 4},
              {K::Iban, 2, 1}}},
    ReadCase{"longLine", "1;2;3;4;5;6;7;8;9;10;11;12;13;14;15;16;17",
             {{"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12", "13", "14", "15", "16"}},
             E::Windows1252, false, {{K::FieldCount, 1, -1}, {K::Iban, 1, 1}}},
    ReadCase{"unclosedQuoteRunsToLineEnd", "\"Meier;Schulz\r\nB", {{"Meier;Schulz"}, {"B"}}, E::Windows1252,
             false, {{K::FieldCount, 1, -1}, {K::FieldCount, 2, -1}}},
    ReadCase{"textAfterClosingQuoteKept", "\"Meier\" GmbH;x", {{"Meier GmbH", "x"}}, E::Windows1252, false,
             {{K::FieldCount, 1, -1}, {K::Iban, 1, 1}}},
    ReadCase{"amountNoNumber", ";;;;;zwölf;;;;;;;;;;", {{"", "", "", "", "", "zw\xF6lf"}}, E::Utf8, false,
             {{K::Amount, 1, 5}}}),
    caseName<ReadCase>);

// The findings say where and what in German.
TEST(ReadImport, FindingMessages)
{
    const std::string bytes = "A;B\r\n" + std::string(30, 'E') + ";;;;;1,2,3;;;;;;;;;;\r\n"
                              ";\xC5\x81;;;;;;;;;;;;;;";
    const auto plan = csv::planSepa(bytes);
    std::vector<QString> messages;
    for (const csv::Finding &f : plan.findings)
        messages.push_back(f.message);
    // The last two entries come from one letter: it is first replaced by a question mark, and the
    // IBAN check then looks at the replaced text. The message about the cut name, however, shows
    // all 30 characters as they stood in the file.
    const std::vector<QString> expected = {
        u"Zeile 1: 2 Felder statt 16."_qs,
        u"Zeile 1: Die IBAN „B“ ist ungültig: Ländercode unvollständig."_qs,
        u"Zeile 2, Feld „Empfänger“: „EEEEEEEEEEEEEEEEEEEEEEEEEEEEEE“ auf 27 Zeichen gekürzt."_qs,
        u"Zeile 2: Der Betrag „1,2,3“ ist keine Zahl."_qs,
        u"Zeile 3, Feld „IBAN“: „Ł“ gibt es in Windows-1252 nicht, gespeichert als „?“."_qs,
        u"Zeile 3: Die IBAN „?“ ist ungültig: Stelle 1: „?“ ist kein Buchstabe und keine Ziffer."_qs};
    EXPECT_EQ(messages, expected);
}

TEST(ReadImport, DomesticHeaderAndCaptions)
{
    const std::string header = "Empf\xE4nger;Konto1;BLZ1;Institut;W\xE4hrung;Betrag;Verwendung;Verwendung2;"
                               "Auftraggeber;Konto2;BLZ2;Institut2;Datum\r\n";
    // With its 12 semicolons the line has the 13 fields of a domestic record. The account number
    // 1234567 gives no finding, as this list has no IBAN to check.
    const auto plan = csv::planDomestic(header + "Meier;1234567;37040044;;;;;;;;;;\r\n");
    EXPECT_TRUE(plan.headerSkipped);
    ASSERT_EQ(plan.records.size(), 1u);
    EXPECT_EQ(texts(plan.records[0]), leading<TTransferRecord>({"Meier", "1234567", "37040044"}));
    EXPECT_TRUE(plan.findings.empty());
    // The SEPA captions are no domestic header.
    EXPECT_FALSE(csv::planDomestic(kSepaHeader).headerSkipped);
}

// Export, import and export again give the same bytes, whatever the texts
// hold but a backslash before r or n.
TEST(RoundTrip, ExportImportExportSameBytes)
{
    std::vector<std::string> odd = {"\";\"", "\"\"", "a\\b\\\\c\\", "\r", "\n;", ";", "\"x\"", "\xE4\xFC\x80\x81",
                                    "", "\\\"", "\0;\0"s, " ", "\x1F", "a\"\"\"b", "\"", "\\"};
    // The record made from no fields is written as 16 empty quoted fields. That is no empty line,
    // so it is read back and four records are expected.
    const std::vector<TSepaRecord> sepa{recordOf<TSepaRecord>(kTricky), recordOf<TSepaRecord>(odd),
                                        recordOf<TSepaRecord>({}), recordOf<TSepaRecord>(kSepaA)};
    const QByteArray first = csv::ExportToFile(sepa);
    std::vector<TSepaRecord> back;
    ASSERT_EQ(csv::importSepa(view(first), back), 4);
    EXPECT_TRUE(back == sepa);
    // Equal records alone would not show a difference in how they are written, so the second
    // export is compared with the first byte by byte.
    EXPECT_EQ(view(csv::ExportToFile(back)), view(first));

    // The domestic record has 13 fields, and recordOf would run past its end with all 16 texts.
    odd.resize(13);
    const std::vector<TTransferRecord> domestic{recordOf<TTransferRecord>(odd), recordOf<TTransferRecord>({"x"})};
    const QByteArray firstDomestic = csv::ExportToFilealt(domestic);
    std::vector<TTransferRecord> backDomestic;
    ASSERT_EQ(csv::importDomestic(view(firstDomestic), backDomestic), 2);
    EXPECT_TRUE(backDomestic == domestic);
    EXPECT_EQ(view(csv::ExportToFilealt(backDomestic)), view(firstDomestic));
}

// --- Spreadsheet export -----------------------------------------------------

TEST(SpreadsheetExport, Utf8WithHeaderAndFormulasAsText)
{
    // A text that starts with =, +, - or @ gets an apostrophe in front, so that a spreadsheet
    // shows it and does not calculate it. "a=b" has the sign in the middle and stays as it is. The
    // byte 0x80 is the euro sign in Windows-1252 and becomes three bytes in UTF-8.
    const std::vector<TSepaRecord> sepa{
        recordOf<TSepaRecord>({"=HYPERLINK(\"http://x\",\"y\")", "+49", "-5", "@a", "a=b", "1,00",
                               "M\xFC" "ller; \"B\"", "Zeile1\r\nZeile2", "\x80"})};
    const std::string header =
        "\xEF\xBB\xBF\"Empf\xC3\xA4nger\";\"IBAN\";\"BIC\";\"Institut\";\"W\xC3\xA4hrung\";\"Betrag\";"
        "\"Verwendung\";\"Verwendung2\";\"Auftraggeber\";\"Konto2\";\"BLZ2\";\"Institut2\";\"Datum\";"
        "\"L\xC3\xA4ndercode\";\"Pr\xC3\xBC" "fziffer\";\"BIC Auftraggeber\"\r\n";
    // Nine fields are filled and seven follow empty, which makes the 16 of the caption line.
    const std::string line = "\"'=HYPERLINK(\"\"http://x\"\",\"\"y\"\")\";\"'+49\";\"'-5\";\"'@a\";\"a=b\";\"1,00\";"
                             "\"M\xC3\xBCller; \"\"B\"\"\";\"Zeile1\\r\\nZeile2\";\"\xE2\x82\xAC\";"
                             "\"\";\"\";\"\";\"\";\"\";\"\";\"\"\r\n";
    EXPECT_EQ(view(csv::spreadsheetExport(sepa)), header + line);

    const std::vector<TTransferRecord> domestic{recordOf<TTransferRecord>({"Meier"})};
    EXPECT_EQ(view(csv::spreadsheetExport(domestic)),
              "\xEF\xBB\xBF\"Empf\xC3\xA4nger\";\"Konto1\";\"BLZ1\";\"Institut\";\"W\xC3\xA4hrung\";\"Betrag\";"
              "\"Verwendung\";\"Verwendung2\";\"Auftraggeber\";\"Konto2\";\"BLZ2\";\"Institut2\";\"Datum\"\r\n"
              "\"Meier\";\"\";\"\";\"\";\"\";\"\";\"\";\"\";\"\";\"\";\"\";\"\";\"\"\r\n");
    // An empty list still has its header.
    EXPECT_EQ(view(csv::spreadsheetExport(std::vector<TSepaRecord>{})), header);
}

// Any table, such as the print journal's, in the same form.
TEST(SpreadsheetExport, TableWithCaptionsAndRows)
{
    // The table takes Unicode texts instead of records, but follows the same rules: BOM, quoted
    // captions, doubled quotes. The apostrophe also goes before a negative number, so "-5" becomes
    // '-5 while "1.234,56" is left alone.
    EXPECT_EQ(view(csv::spreadsheetTable({"Zeit", "Empfänger", "Betrag"},
                                         {{"03.12.2026 14:05:09", "=Müller; \"GmbH\"", "1.234,56"}, {"", "", "-5"}})),
              "\xEF\xBB\xBF\"Zeit\";\"Empf\xC3\xA4nger\";\"Betrag\"\r\n"
              "\"03.12.2026 14:05:09\";\"'=M\xC3\xBCller; \"\"GmbH\"\"\";\"1.234,56\"\r\n"
              "\"\";\"\";\"'-5\"\r\n");
    // Without rows the caption line is still written.
    EXPECT_EQ(view(csv::spreadsheetTable({"A"}, {})), "\xEF\xBB\xBF\"A\"\r\n");
}

// The spreadsheet file reads back through the import: header skipped,
// texts converted back to Windows-1252 (formulas keep their apostrophe).
TEST(SpreadsheetExport, ReadsBackThroughTheImport)
{
    // None of these texts starts with =, +, - or @. Otherwise the apostrophe would come back as
    // part of the text and the lists would differ.
    const std::vector<TSepaRecord> list{recordOf<TSepaRecord>(kTricky), recordOf<TSepaRecord>(kSepaA)};
    const auto plan = csv::planSepa(view(csv::spreadsheetExport(list)));
    EXPECT_TRUE(plan.headerSkipped);
    EXPECT_EQ(plan.encoding, csv::Encoding::Utf8WithBom);
    EXPECT_TRUE(plan.records == list);
}

// --- Files ------------------------------------------------------------------

const QByteArray kExport = "\"a\";\"b\"\r\n";

QString notCreated(const QString &path)
{
    // The part of the message up to the path. The system's reason, with a blank before it, is
    // added by the tests that expect one.
    return QString::fromUtf8("Konnte die Datei nicht erstellen!(") + path + QLatin1Char(')');
}

TEST(ExportFile, WritesBytesReplacingOldFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("liste.csv");
    // The old text is longer than the new one, so bytes left over from it would show at the end of
    // the file.
    ASSERT_TRUE(writeBytes(path, "alter Inhalt, deutlich laenger als der neue\r\n"));

    const files::WriteResult result = csv::writeExport(path, kExport);
    EXPECT_TRUE(result.ok());
    EXPECT_TRUE(result.message.isEmpty());
    EXPECT_EQ(readAll(path), view(kExport));
    // No second file may stay in the folder, such as one used on the way to the new contents.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"liste.csv"});
}

TEST(ExportFile, EmptyListGivesEmptyFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("leer.csv");
    EXPECT_TRUE(csv::writeExportOnce(path, csv::ExportToFile({})).ok());
    // Checked apart from the size, because QFileInfo gives size 0 for a file that doesn't exist as
    // well.
    EXPECT_TRUE(QFileInfo(path).isFile());
    EXPECT_EQ(QFileInfo(path).size(), 0);
}

struct UnwritableCase {
    const char *name;
    // A function instead of a path, as the temporary folder is only known when the test runs. The
    // lambdas below capture nothing and so turn into this pointer.
    QString (*path)(const QString &tempDir);
};
void PrintTo(const UnwritableCase &c, std::ostream *os) { *os << c.name; }

class ExportUnwritable : public testing::TestWithParam<UnwritableCase> {};
TEST_P(ExportUnwritable, ReportsAndLeavesNothing)
{
    QTemporaryDir dir;
    // The plain file that the case "folderIsAFile" uses as if it were a folder. It is made before
    // the listing is taken, so it belongs to the expected state.
    ASSERT_TRUE(writeBytes(dir.filePath("datei"), "x"));
    const QString path = GetParam().path(dir.path());
    const QStringList before = QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);

    // Both functions have to report a failure in the same form: not ok, a reason, and a message
    // made of the fixed text, the path and that reason.
    for (const auto write : {&csv::writeExportOnce, &csv::writeExport}) {
        const files::WriteResult result = write(path, kExport);
        EXPECT_FALSE(result.ok());
        EXPECT_FALSE(result.reason.isEmpty());
        EXPECT_EQ(result.message, notCreated(path) + u' ' + result.reason);
    }
    // Asks for a plain file, since in the case "nameIsAFolder" the path itself does exist, as a
    // folder.
    EXPECT_FALSE(QFileInfo(path).isFile());
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), before);
}
INSTANTIATE_TEST_SUITE_P(ExportFile, ExportUnwritable, testing::Values(
    UnwritableCase{"missingFolder", [](const QString &d) { return d + "/fehlt/liste.csv"; }},
    UnwritableCase{"folderIsAFile", [](const QString &d) { return d + "/datei/liste.csv"; }},
    UnwritableCase{"nameIsAFolder", [](const QString &d) { return d; }},
    // A folder where no one, not even the superuser, may create a file.
    UnwritableCase{"readOnlyFolder", [](const QString &) { return QString("/proc/liste.csv"); }}),
    caseName<UnwritableCase>);

// A write that fails half way (the file size limit stands in for a full
// disk) keeps the old file as it was and leaves no other file behind.
TEST(ExportFile, FailedWriteKeepsOldFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("liste.csv");
    ASSERT_TRUE(writeBytes(path, "alt\r\n"));
    // 200 records make more than the 8192 bytes asserted below, at least twice the limit of 4096.
    // The write must therefore fail part of the way through and not before the first byte.
    std::vector<TSepaRecord> many(200, recordOf<TSepaRecord>(kSepaA));
    const QByteArray bytes = csv::ExportToFile(many);
    ASSERT_GT(bytes.size(), 8192);

    // Without this the signal sent at the limit would end the whole test program. Ignored, it
    // turns into a write error, and the reason in the message comes from that.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit old{};
    getrlimit(RLIMIT_FSIZE, &old);
    rlimit small = old;
    // Only the soft limit changes, so the old value can be set again without special rights.
    small.rlim_cur = 4096;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const files::WriteResult result = csv::writeExport(path, bytes);
    // Set back before the checks, so that neither their output nor the files of later tests run
    // into the limit.
    setrlimit(RLIMIT_FSIZE, &old);

    EXPECT_FALSE(result.ok());
    EXPECT_EQ(result.message, notCreated(path) + QString::fromUtf8(" Die Datei wird f\u00fcr den Datentr\u00e4ger zu gro\u00df"));
    EXPECT_EQ(readAll(path), "alt\r\n");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              QStringList{"liste.csv"});
}

// A name that is not UTF-8 (Latin-1 "Überweisung.csv" in a missing folder)
// is named as the user sees it, the system's reason after it.
TEST(ExportFile, MessageShowsTheNameAsTheUserSeesIt)
{
    QTemporaryDir dir;
    // The byte \xDC alone is not valid UTF-8, so the name goes through files::decodeName to become
    // a QString that can still stand for it. The message is then expected to show the letter
    // itself.
    const QString path = dir.path() + QStringLiteral("/fehlt/") + files::decodeName("\xDC" "berweisung.csv");
    const files::WriteResult result = csv::writeExport(path, kExport);
    EXPECT_EQ(result.message, QString::fromUtf8("Konnte die Datei nicht erstellen!(") + dir.path()
                                  + QString::fromUtf8("/fehlt/\u00dcberweisung.csv) Den Ordner gibt es nicht"));
    EXPECT_EQ(result.reason, QString::fromUtf8("Den Ordner gibt es nicht"));
}

TEST(ImportFile, ReadsFileAndAppends)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("liste.csv");
    // Two records: the empty line between them is skipped, and "Schulz" counts although no line
    // end follows it.
    ASSERT_TRUE(writeBytes(path, "\"Meier\";\"" + kIban + "\"\r\n\r\nSchulz"));

    std::vector<TSepaRecord> sepa;
    const csv::ImportResult s = csv::importSepaFile(path, sepa);
    EXPECT_TRUE(s.ok);
    EXPECT_EQ(s.appended, 2);
    ASSERT_EQ(sepa.size(), 2u);
    EXPECT_EQ(texts(sepa[0]), leading<TSepaRecord>({"Meier", kIban}));
    EXPECT_EQ(texts(sepa[1]), leading<TSepaRecord>({"Schulz"}));

    // The same file fits the domestic list too, as the name and the account number are the first
    // two fields there as well. The IBAN goes into the account number uncut.
    std::vector<TTransferRecord> domestic;
    const csv::ImportResult d = csv::importDomesticFile(path, domestic);
    EXPECT_TRUE(d.ok);
    EXPECT_EQ(d.appended, 2);
    ASSERT_EQ(domestic.size(), 2u);
    EXPECT_EQ(texts(domestic[0]), leading<TTransferRecord>({"Meier", kIban}));
}

TEST(ImportFile, EmptyFileAppendsNothing)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("leer.csv");
    ASSERT_TRUE(writeBytes(path, ""));
    std::vector<TSepaRecord> sepa;
    const csv::ImportResult result = csv::importSepaFile(path, sepa);
    // A file without bytes is a success with nothing appended, not a file that could not be read.
    EXPECT_TRUE(result.ok);
    EXPECT_EQ(result.appended, 0);
    EXPECT_TRUE(sepa.empty());
}

TEST(ImportFile, UnopenableFileChangesNothing)
{
    QTemporaryDir dir;
    // The literal is split behind \xB6 because the f that follows is a hex digit and would be
    // taken into the escape.
    const QString message = QString::fromUtf8("Konnte die Datei nicht \xC3\xB6" "ffnen!");
    // A file that doesn't exist, and a folder in place of a file. Both give the same message; what
    // went wrong is in the detail, which is only checked for not being empty.
    for (const QString &path : {dir.filePath("fehlt.csv"), dir.path()}) {
        SCOPED_TRACE(path.toStdString());
        std::vector<TSepaRecord> sepa{recordOf<TSepaRecord>({"Alt"})};
        const csv::ImportResult s = csv::importSepaFile(path, sepa);
        EXPECT_FALSE(s.ok);
        EXPECT_EQ(s.appended, 0);
        EXPECT_EQ(s.message, message);
        EXPECT_FALSE(s.detail.isEmpty());
        // The record that was there before is still there, and nothing was added to it.
        EXPECT_EQ(sepa.size(), 1u);

        std::vector<TTransferRecord> domestic;
        const csv::ImportResult d = csv::importDomesticFile(path, domestic);
        EXPECT_FALSE(d.ok);
        EXPECT_EQ(d.message, message);
        EXPECT_TRUE(domestic.empty());
    }
}

// With at most 3 records a list: an import that would take the list past
// 3 records, or a file longer than an export of 3 records (3 * 579 bytes
// for SEPA, 3 * 532 for domestic), is refused whole.
struct ImportLimitCase {
    // The message must not be null: the test looks at its first character to tell a refusal from
    // an import.
    const char *name;
    int before;        // records in the list
    std::string bytes; // the file
    bool sepa;
    const char *message; // empty: imported; %1 the path
};

class ImportLimit : public testing::TestWithParam<ImportLimitCase> {
protected:
    // The limit comes from the environment, which belongs to the whole process. It is set before
    // each case and removed after it, so that the other tests run without it.
    void SetUp() override { ::setenv("TALONIX_MAX_RECORDS", "3", 1); }
    void TearDown() override { ::unsetenv("TALONIX_MAX_RECORDS"); }
};

TEST_P(ImportLimit, RefusesWholeWhatAListCannotHold)
{
    const ImportLimitCase &c = GetParam();
    QTemporaryDir dir;
    const QString path = dir.filePath("liste.csv");
    ASSERT_TRUE(writeBytes(path, c.bytes));
    // Both lists get the same number of old records although a case fills only one of them; c.sepa
    // picks which one is imported into and counted.
    std::vector<TSepaRecord> sepa(std::size_t(c.before), recordOf<TSepaRecord>({"Alt"}));
    std::vector<TTransferRecord> domestic(std::size_t(c.before), recordOf<TTransferRecord>({"Alt"}));
    const csv::ImportResult result = c.sepa ? csv::importSepaFile(path, sepa) : csv::importDomesticFile(path, domestic);
    const std::size_t after = c.sepa ? sepa.size() : domestic.size();
    if (*c.message) {
        EXPECT_FALSE(result.ok);
        EXPECT_EQ(result.appended, 0);
        EXPECT_EQ(result.message, QString::fromUtf8(c.message).arg(path));
        // Refused whole: not even the records that would still have fitted are added.
        EXPECT_EQ(after, std::size_t(c.before));
    } else {
        EXPECT_TRUE(result.ok) << result.message.toStdString();
        // Every case that succeeds has to end with exactly three records, so a new case must fill
        // the list to its limit.
        EXPECT_EQ(after, 3u);
    }
}

// The longest lines an export can give. The capacities add up to 265 characters, doubled as quotes
// 530; with 32 outer quotes, 15 semicolons and the line end of 2 bytes that is 579 for a record,
// and 1737 for three.
std::string fullSepaLines(int count)
{
    std::vector<std::string> full;
    for (const int capacity : {27, 34, 11, 27, 3, 10, 27, 27, 27, 12, 8, 27, 10, 2, 2, 11})
        full.push_back(std::string(std::size_t(capacity), '"'));
    const std::vector<TSepaRecord> list(std::size_t(count), recordOf<TSepaRecord>(full));
    return std::string(view(csv::ExportToFile(list)));
}

// "a\rb\r\r" holds two records and an empty line, and with the one in the list makes 3; a third
// letter makes 4 and is refused. The size is a limit of its own: the added "\r" is only an empty
// line and the 1597 letters are a single record, so these two are refused for their length and not
// for their number of records.
INSTANTIATE_TEST_SUITE_P(
    Csv, ImportLimit,
    testing::Values(
        ImportLimitCase{"fillsTheList", 1, "a\rb\r\r", true, ""},
        ImportLimitCase{"oneRecordTooMany", 1, "a\rb\rc", true,
                        "Die Datei \u201e%1\u201c enth\u00e4lt 3 Datens\u00e4tze; mit den 1 der Liste w\u00e4ren es "
                        "mehr als 3, so viele fasst eine Liste nicht. Es wurde nichts eingelesen."},
        ImportLimitCase{"domesticOneRecordTooMany", 3, "a", false,
                        "Die Datei \u201e%1\u201c enth\u00e4lt 1 Datens\u00e4tze; mit den 3 der Liste w\u00e4ren es "
                        "mehr als 3, so viele fasst eine Liste nicht. Es wurde nichts eingelesen."},
        // Three records with every field full of quotes: 1737 bytes, the
        // largest export of a full list, is read back.
        ImportLimitCase{"largestExportOfAFullList", 0, fullSepaLines(3), true, ""},
        ImportLimitCase{"oneByteLonger", 0, fullSepaLines(3) + "\r", true,
                        "Datei \u201e%1\u201c ist zu gro\u00df (1738 Bytes, h\u00f6chstens 1737 Bytes). Es wurde "
                        "nichts eingelesen."},
        ImportLimitCase{"domesticOneByteLonger", 0, std::string(1597, 'x'), false,
                        "Datei \u201e%1\u201c ist zu gro\u00df (1597 Bytes, h\u00f6chstens 1596 Bytes). Es wurde "
                        "nichts eingelesen."}),
    [](const auto &info) { return std::string(info.param.name); });


// --- SEPA direct debits -------------------------------------------------------

using records::TSepaDebitRecord;

// The name has 37 characters. It would be cut in a transfer record, whose name field takes 27, but
// fits the 70 of this one.
const std::vector<std::string> kDebitA = {
    "M\xFCller \"Bau\" GmbH; Niederlassung K\xF6ln", "DE89370400440532013000", "COBADEFFXXX", "1234,50",
    "Beitrag 2027; Januar", "Zeile1\r\nZeile2", "MANDAT-2027/0815", "15.01.2027", "FRST"};

// The line is written out from the column order Zahlungspflichtiger; IBAN;
// BIC; Betrag; Verwendung; Verwendung2; Mandatsreferenz; Mandatsdatum;
// Sequenz, every field quoted, quotes doubled, line breaks escaped.
TEST(Export, SepaDebitLines)
{
    const std::vector<TSepaDebitRecord> list{recordOf<TSepaDebitRecord>(kDebitA),
                                             recordOf<TSepaDebitRecord>({"Meier"})};
    // A record with a name alone still gives nine quoted fields, and no caption line is written.
    EXPECT_EQ(view(csv::exportSepaDebits(list)),
              "\"M\xFCller \"\"Bau\"\" GmbH; Niederlassung K\xF6ln\";\"DE89370400440532013000\";\"COBADEFFXXX\";"
              "\"1234,50\";\"Beitrag 2027; Januar\";\"Zeile1\\r\\nZeile2\";\"MANDAT-2027/0815\";\"15.01.2027\";"
              "\"FRST\"\r\n"
              "\"Meier\";\"\";\"\";\"\";\"\";\"\";\"\";\"\";\"\"\r\n");
    EXPECT_TRUE(csv::exportSepaDebits({}).isEmpty());
}

const std::string kDebitHeader =
    "Zahlungspflichtiger;IBAN;BIC;Betrag;Verwendung;Verwendung2;Mandatsreferenz;Mandatsdatum;Sequenz";
const std::string kDebitPlainUtf8 =
    "J\xC3\xBCrgen Wei\xC3\x9F;DE89370400440532013000;;9,99;Vereinsbeitrag;;M-1;01.02.2026;RCUR";
// What kDebitPlainUtf8 should become: the two umlaut characters are two bytes each there and one
// byte each here. BIC and second purpose line are empty, which gives no finding.
const std::vector<std::string> kDebitPlain = {
    "J\xFCrgen Wei\xDF", "DE89370400440532013000", "", "9,99", "Vereinsbeitrag", "", "M-1", "01.02.2026", "RCUR"};

class ReadSepaDebit : public testing::TestWithParam<ReadCase> {};
TEST_P(ReadSepaDebit, GivesRecordsAndFindings)
{
    const ReadCase &c = GetParam();
    expectPlan(csv::planSepaDebit(c.bytes), c);
}
// Checks look at the text after it was cut: "FRSTX" becomes FRST and gives only the finding about
// the cut. A date must exist and have the form TT.MM.JJJJ, so both 31.02.2026 and 2026-01-15 are
// reported. Small letters in the sequence are accepted and kept as typed. The captions of the
// transfer list are read as a record, where "Institut" lands in the amount and "Auftraggeber" is
// cut to "Auft" as the sequence.
INSTANTIATE_TEST_SUITE_P(Import, ReadSepaDebit, testing::Values(
    ReadCase{"ownExport", quotedLine(kDebitA) + "\r\n" + quotedLine(kDebitA) + "\r\n", {kDebitA, kDebitA},
             E::Windows1252, false, {}},
    ReadCase{"lfLineEndsAndHeader", kDebitHeader + "\n" + quotedLine(kDebitA) + "\n\n" + quotedLine(kDebitA),
             {kDebitA, kDebitA}, E::Windows1252, true, {}},
    ReadCase{"utf8WithBomAndQuotedHeader",
             kBom + quotedLine({"ZAHLUNGSPFLICHTIGER", "iban", "BIC", "Betrag", "Verwendung", "Verwendung2",
                                "Mandatsreferenz", " Mandatsdatum ", "Sequenz"})
                 + "\r\n" + kDebitPlainUtf8 + "\r",
             {kDebitPlain}, E::Utf8WithBom, true, {}},
    ReadCase{"utf8WithoutBom", kDebitPlainUtf8, {kDebitPlain}, E::Utf8, false, {}},
    // The other lists' captions are no header of this one.
    ReadCase{"sepaTransferHeaderIsARecord", kSepaHeader + "\r\n",
             {{"Empf\xE4nger", "IBAN", "BIC", "Institut", "W\xE4hrung", "Betrag", "Verwendung", "Verwendung",
               "Auft"}},
             E::Windows1252, false,
             {{K::FieldCount, 1, -1}, {K::Cut, 1, 7}, {K::Cut, 1, 8}, {K::Amount, 1, 3}, {K::Iban, 1, 1},
              {K::MandateDate, 1, 7}, {K::Sequence, 1, 8}}},
    ReadCase{"sequenceInSmallLettersAccepted", "A;DE89370400440532013000;;1,00;;;M;01.01.2026;ooff",
             {{"A", "DE89370400440532013000", "", "1,00", "", "", "M", "01.01.2026", "ooff"}}, E::Windows1252,
             false, {}},
    ReadCase{"emptyMandateDateAndSequenceNotFound", "A;DE89370400440532013000;;1,00;;;;;",
             {{"A", "DE89370400440532013000", "", "1,00"}}, E::Windows1252, false, {}},
    ReadCase{"faultsOfEachColumn",
             "A;DE00370400440532013000;;zwei;;;M;31.02.2026;ERST\r\n"
             "B;DE89370400440532013000;;1,00;;;M;2026-01-15;RCUR\r\n",
             {{"A", "DE00370400440532013000", "", "zwei", "", "", "M", "31.02.2026", "ERST"},
              {"B", "DE89370400440532013000", "", "1,00", "", "", "M", "2026-01-15", "RCUR"}},
             E::Windows1252, false,
             {{K::Amount, 1, 3}, {K::Iban, 1, 1}, {K::MandateDate, 1, 7}, {K::Sequence, 1, 8},
              {K::MandateDate, 2, 7}}},
    ReadCase{"textsCutToTheirFields",
             "A;DE89370400440532013000;;1,00;;;" + std::string(36, 'R') + ";01.01.2026;FRSTX",
             {{"A", "DE89370400440532013000", "", "1,00", "", "", std::string(35, 'R'), "01.01.2026", "FRST"}},
             E::Windows1252, false, {{K::Cut, 1, 6}, {K::Cut, 1, 8}}},
    ReadCase{"fieldCount", "A;DE89370400440532013000;;1,00;;;M;01.01.2026;FRST;mehr",
             {{"A", "DE89370400440532013000", "", "1,00", "", "", "M", "01.01.2026", "FRST"}}, E::Windows1252,
             false, {{K::FieldCount, 1, -1}}}),
    caseName<ReadCase>);

TEST(ReadSepaDebit, FindingMessages)
{
    // IBAN and amount are in order, so the mandate date and the sequence are the only findings.
    const auto plan = csv::planSepaDebit("A;DE89370400440532013000;;1,00;;;M;32.01.2026;XXXX\r\n");
    std::vector<QString> messages;
    for (const csv::Finding &f : plan.findings)
        messages.push_back(f.message);
    const std::vector<QString> expected = {
        u"Zeile 1: Das Mandatsdatum „32.01.2026“ ist kein Datum (TT.MM.JJJJ)."_qs,
        u"Zeile 1: Die Sequenz „XXXX“ ist unbekannt (FRST, RCUR, OOFF oder FNAL)."_qs};
    EXPECT_EQ(messages, expected);
}

// Export, import and export again give the same records and bytes, the
// fields at their full capacity included.
TEST(RoundTrip, SepaDebitsExportImportExport)
{
    // Each text fills its field to the last character. The 70 quotes are the hardest case, as they
    // are doubled on the way out and all have to come back; the 70 semicolons must not be taken
    // for separators.
    const std::vector<std::string> full = {std::string(70, 'N'), std::string(34, 'I'), std::string(11, 'B'),
                                           std::string(15, '9'), std::string(70, '"'), std::string(70, ';'),
                                           std::string(35, 'M'), "31.12.2026", "FNAL"};
    const std::vector<TSepaDebitRecord> list{recordOf<TSepaDebitRecord>(kDebitA), recordOf<TSepaDebitRecord>(full),
                                             recordOf<TSepaDebitRecord>({})};
    // Shows that no text was cut when the record was built. A cut there would go unnoticed below,
    // as both sides of the comparison would be short.
    ASSERT_EQ(texts(list[1]), full);
    const QByteArray first = csv::exportSepaDebits(list);
    std::vector<TSepaDebitRecord> back;
    // The third record is empty throughout, yet its line of quoted empty fields has to come back
    // as a record.
    ASSERT_EQ(csv::importSepaDebits(view(first), back), 3);
    EXPECT_TRUE(back == list);
    EXPECT_EQ(view(csv::exportSepaDebits(back)), view(first));

    // Through a file, a second import leaving out what is there already.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("lastschriften.csv"));
    ASSERT_TRUE(csv::writeExport(path, first).ok());
    std::vector<TSepaDebitRecord> fromFile{list[0]};
    // The list already holds the first of the file's three records. With true as the last argument
    // that one is counted as skipped, and the other two are appended in the order of the file, so
    // the result equals the list that was exported.
    const csv::ImportResult result = csv::importSepaDebitFile(path, fromFile, true);
    ASSERT_TRUE(result.ok);
    EXPECT_EQ(result.appended, 2);
    EXPECT_EQ(result.skipped, 1);
    EXPECT_TRUE(fromFile == list);
}

} // namespace
