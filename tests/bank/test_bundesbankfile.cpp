// The tool that turns the Bundesbank's bank code file into blz.dat: lines
// made by hand from the file's column table, expected blz.dat bytes written
// entry by entry from the blz.dat layout.
#include "qstringprint.h"
#include "bankdirectory.h"
#include "bundesbankfile.h"
#include "bytes.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

using bank::LineProblem;
using testbytes::Bytes;

namespace bank {
// Stands in namespace bank because gtest finds a printer by argument-dependent lookup on
// LineProblem. A failed comparison then shows line, kind and length instead of raw bytes.
inline void PrintTo(const LineProblem &p, std::ostream *os)
{
    *os << "{line " << p.line << ", kind " << int(p.kind) << ", length " << p.length << "}";
}
} // namespace bank

namespace {

// resize both cuts and pads, so the result is exactly width bytes whatever the text. A short name
// like "Erste" thus never shifts the columns behind it.
std::string field(std::string_view text, std::size_t width)
{
    std::string s(text);
    s.resize(width, ' ');
    return s;
}

// One line of the Bundesbank file, without its line end, column by column:
// code 8, feature flag 1, name 58, postcode 5, town 35, short name 27,
// PAN 5, BIC 11, check method 2, record number 6, change flag 1,
// deletion flag 1, successor 8.
std::string line(std::string_view code, std::string_view shortName, std::string_view bic,
                 std::string_view flag = "1")
{
    // Counted from 0, the columns start at 0 for the code, 8 for the feature flag, 9 for the long
    // name, 107 for the short name and 139 for the BIC; the sum of the widths is 168. The long
    // name is the short one plus extra words, so reading the wrong name column would show up in
    // every expected entry.
    std::string s = field(code, 8) + field(flag, 1)
                    + field(std::string(shortName) + " Langer Name der Bank", 58)
                    + field("50667", 5) + field("K\xF6ln", 35) + field(shortName, 27)
                    + field("24370", 5) + field(bic, 11) + field("09", 2) + field("004795", 6)
                    + "U" + "0" + field("00000000", 8);
    return s;
}

// Expected bytes of one entry: the code as a 32-bit number, then name and BIC, each behind a
// one-byte length. As the code is a number its leading zero is gone: "01234567" in the input is
// expected as 1234567. An empty BIC leaves just its length byte, 0.
std::string entry(std::int32_t code, std::string_view name, std::string_view bic)
{
    Bytes b;
    // A string of count 1 carries the length byte even when it is 0, where a C string would end at
    // that byte.
    b.i32(code).raw(std::string(1, char(name.size()))).raw(name);
    b.raw(std::string(1, char(bic.size()))).raw(bic);
    return b.str();
}

// What one run of buildDirectory hands back, kept together so that a test can look at entries,
// bytes and problems of the same run. The problem list has an upper limit, and unlisted counts
// what went beyond it.
struct Built {
    std::size_t entries;
    std::string bytes;
    std::vector<LineProblem> problems;
    std::size_t unlisted = 0;
};

// The entry count is the return value; the other three results are filled through references.
// Nothing touches the disk here, unlike in the tests of buildDirectoryFile further down.
Built build(const std::string &input)
{
    Built b;
    b.entries = bank::buildDirectory(input, b.bytes, b.problems, b.unlisted);
    return b;
}

// Guards the helper that the other tests build on: with a wrong width there, good lines would be
// reported as WrongLength. The umlaut is one byte, \xF6, so the length counts bytes of a one-byte
// encoding; in UTF-8 it would take two.
TEST(BuildDirectory, LineHelperMakesFullLines)
{
    ASSERT_EQ(line("37040044", "Commerzbank K\xF6ln", "COBADEFFXXX").size(), 168u);
}

// The codes in the order they first appear; within a code the branches
// first and the bank's own line last.
TEST(BuildDirectory, CodesInFileOrderOwnLineLast)
{
    const std::string input = line("37040044", "Commerzbank K\xF6ln", "COBADEFFXXX") + "\r\n"
                              + line("10000000", "BBk Berlin", "MARKDEF1100") + "\r\n"
                              + line("37040044", "Commerzbank Dormagen", "", "2") + "\r\n"
                              + line("01234567", "Mit Null", "NULLDEFFXXX") + "\r\n";
    const Built b = build(input);
    EXPECT_EQ(b.entries, 4u);
    EXPECT_TRUE(b.problems.empty());
    EXPECT_EQ(b.bytes, entry(37040044, "Commerzbank Dormagen", "")
                           + entry(37040044, "Commerzbank K\xF6ln", "COBADEFFXXX")
                           + entry(10000000, "BBk Berlin", "MARKDEF1100")
                           + entry(1234567, "Mit Null", "NULLDEFFXXX"));
}

// A bank as the Bundesbank lists it: its own line first, then its branches,
// some of them under one name, one under the bank's own name.
TEST(BuildDirectory, BankWithBranchesGivesItsOwnNameAndBicOnce)
{
    // The seven lines of 37040044 shrink to four entries. Erftstadt occurs three times and keeps
    // its first line, so the later COBADEFF372 is dropped: the name alone decides what a repeat
    // is. The branch named like the bank gives way to the own line, which has the BIC. For
    // 38040007 one entry is left, which makes five.
    const std::string input = line("37040044", "Commerzbank K\xF6ln", "COBADEFFXXX", "1") + "\r\n"
                              + line("37040044", "Commerzbank Erftstadt", "", "2") + "\r\n"
                              + line("37040044", "Commerzbank Dormagen", "", "2") + "\r\n"
                              + line("37040044", "Commerzbank Erftstadt", "", "2") + "\r\n"
                              + line("37040044", "Commerzbank K\xF6ln", "", "2") + "\r\n"
                              + line("37040044", "Commerzbank Br\xFChl", "COBADEFF371", "2") + "\r\n"
                              + line("37040044", "Commerzbank Erftstadt", "COBADEFF372", "2") + "\r\n"
                              + line("38040007", "Commerzbank Bonn", "COBADEFFXXX", "1") + "\r\n"
                              + line("38040007", "Commerzbank Bonn", "", "2") + "\r\n";
    const Built b = build(input);
    EXPECT_EQ(b.entries, 5u);
    // In "Br\xFChl" the h ends the hex escape. A letter from a to f right behind such an escape
    // would be read as part of it.
    EXPECT_EQ(b.bytes, entry(37040044, "Commerzbank Erftstadt", "")
                           + entry(37040044, "Commerzbank Dormagen", "")
                           + entry(37040044, "Commerzbank Br\xFChl", "COBADEFF371")
                           + entry(37040044, "Commerzbank K\xF6ln", "COBADEFFXXX")
                           + entry(38040007, "Commerzbank Bonn", "COBADEFFXXX"));

    // Reads the bytes back to show what the order is for: lastNameFor gives the last entry's name,
    // so the own line must be last. Brühl comes earlier with COBADEFF371, yet bicFor must give the
    // BIC of the own line.
    bank::BankDirectory dir;
    ASSERT_EQ(dir.parse(b.bytes).status, bank::LoadResult::Status::Loaded);
    EXPECT_EQ(dir.lastNameFor("37040044"), std::optional<std::string_view>("Commerzbank K\xF6ln"));
    EXPECT_EQ(dir.bicFor("37040044"), std::optional<std::string_view>("COBADEFFXXX"));
    const auto names = dir.namesFor("37040044");
    // Copying into a vector lets the whole sequence be compared at once. The parentheses around
    // the expected vector keep the macro from splitting its braced list at the commas.
    EXPECT_EQ(std::vector<std::string_view>(names.begin(), names.end()),
              (std::vector<std::string_view>{"Commerzbank Erftstadt", "Commerzbank Dormagen",
                                             "Commerzbank Br\xFChl", "Commerzbank K\xF6ln"}));
    EXPECT_EQ(dir.namesFor("38040007").size(), 1u);
}

// Without an own line the branches keep their order, each name once.
TEST(BuildDirectory, CodeWithoutOwnLineKeepsItsBranches)
{
    // B comes before A in the input and in the result, so branches are not sorted. The second
    // "Filiale B" adds nothing.
    const Built b = build(line("20020020", "Filiale B", "", "2") + "\n" + line("20020020", "Filiale A", "FILADEFFXXX", "2")
                          + "\n" + line("20020020", "Filiale B", "", "2") + "\n");
    EXPECT_EQ(b.bytes, entry(20020020, "Filiale B", "") + entry(20020020, "Filiale A", "FILADEFFXXX"));
}

// The first name keeps its leading blank and its double inner blank; only the padding behind it
// goes. The second name fills all 27 bytes and its BIC all 11, so there is no blank to stop at.
// Both lines carry feature 1 for one code, and with different names both stay, in input order.
TEST(BuildDirectory, TrailingBlanksGoInnerBlanksStay)
{
    const Built b = build(line("50010517", " ING  DiBa", "INGDDEFF") + "\r\n"
                          + line("50010517", "Ganz 27 Zeichen lang Name X", "ABCDEFGHIJK") + "\r\n");
    EXPECT_EQ(b.bytes, entry(50010517, " ING  DiBa", "INGDDEFF")
                           + entry(50010517, "Ganz 27 Zeichen lang Name X", "ABCDEFGHIJK"));
}

// The separator stands between the two lines and last behind the second, so the end of the input
// varies independently of the ends within it. The printer shows the case name in place of the
// control characters.
struct LineEndCase {
    const char *name;
    std::string separator;
    std::string last;
    friend void PrintTo(const LineEndCase &c, std::ostream *os) { *os << c.name; }
};
class BuildDirectoryLineEnds : public testing::TestWithParam<LineEndCase> {};

// A CR before the LF must not count towards the 168 bytes, and a final line without a line end is
// still a full line.
TEST_P(BuildDirectoryLineEnds, GiveTheSameEntries)
{
    const auto &c = GetParam();
    const Built b = build(line("10010010", "Postbank", "PBNKDEFFXXX") + c.separator
                          + line("10020030", "Zweite", "") + c.last);
    EXPECT_TRUE(b.problems.empty());
    EXPECT_EQ(b.bytes, entry(10010010, "Postbank", "PBNKDEFFXXX") + entry(10020030, "Zweite", ""));
}

INSTANTIATE_TEST_SUITE_P(Bundesbank, BuildDirectoryLineEnds, testing::Values(
    LineEndCase{"crLf", "\r\n", "\r\n"},
    LineEndCase{"lfOnly", "\n", "\n"},
    LineEndCase{"lastLineWithoutEnd", "\r\n", ""},
    LineEndCase{"lfLastWithoutEnd", "\n", ""}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(BuildDirectory, BadLinesAreReportedAndSkipped)
{
    const std::string good1 = line("10010010", "Erste", "FIRSTDEFXXX");
    const std::string good2 = line("20020020", "Zweite", "");
    std::string letterInCode = line("1002003A", "Buchstabe", "");
    std::string blankInCode = line("1002 030", "Blank", "");
    const std::string input = good1 + "\r\n"                           // 1
                              + good1.substr(0, 167) + "\r\n"          // 2 short
                              + letterInCode + "\r\n"                  // 3
                              + good1 + "X\r\n"                        // 4 long
                              + "\r\n"                                 // 5 empty
                              + blankInCode + "\r\n"                   // 6
                              + line("-1234567", "Minus", "") + "\r\n" // 7
                              + good2 + "\r\n"                         // 8
                              + good2.substr(0, 100);                  // 9 cut
    const Built b = build(input);
    EXPECT_EQ(b.entries, 2u);
    EXPECT_EQ(b.bytes, entry(10010010, "Erste", "FIRSTDEFXXX") + entry(20020020, "Zweite", ""));
    using K = LineProblem::Kind;
    EXPECT_EQ(b.problems, (std::vector<LineProblem>{{2, K::WrongLength, 167},
                                                    {3, K::CodeNotDigits, 168},
                                                    {4, K::WrongLength, 169},
                                                    {5, K::WrongLength, 0},
                                                    {6, K::CodeNotDigits, 168},
                                                    {7, K::CodeNotDigits, 168},
                                                    {9, K::WrongLength, 100}}));
}

TEST(BuildDirectory, ProblemMessagesNameTheLine)
{
    // The length appears only in the WrongLength text; a line with a bad code has the right
    // length, so its message names the code instead.
    EXPECT_EQ((LineProblem{2, LineProblem::Kind::WrongLength, 167}.message()),
              QStringLiteral("Zeile 2: 167 statt 168 Zeichen, übersprungen"));
    EXPECT_EQ((LineProblem{3, LineProblem::Kind::CodeNotDigits, 168}.message()),
              QStringLiteral("Zeile 3: Bankleitzahl nicht aus 8 Ziffern, übersprungen"));
}

TEST(BuildDirectory, OutputReadsBackAsTheDirectory)
{
    const Built b = build(line("37040044", "Commerzbank K\xF6ln", "COBADEFFXXX") + "\r\n"
                          + line("37040044", "Commerzbank Dormagen", "", "2") + "\r\n");
    bank::BankDirectory dir;
    EXPECT_EQ(dir.parse(b.bytes).status, bank::LoadResult::Status::Loaded);
    const auto names = dir.namesFor("37040044");
    ASSERT_EQ(names.size(), 2u);
    EXPECT_EQ(names[0], "Commerzbank Dormagen");
    EXPECT_EQ(names[1], "Commerzbank K\xF6ln");
    EXPECT_EQ(dir.bicFor("37040044"), std::optional<std::string_view>("COBADEFFXXX"));
}

// ---------------------------------------------------------------- files

class BuildDirectoryFile : public testing::Test {
protected:
    // A fatal failure in SetUp makes gtest skip the test body, so no test runs without its folder.
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }

    // Every file of a test lies in its own temporary folder. An empty name gives the folder
    // itself, which the test of the unwritable output uses.
    QString path(const char *name) const { return m_dir.filePath(QString::fromLatin1(name)); }

    // WriteOnly empties an existing file first, and the QFile closes on return, so the content is
    // there for whoever reads next. The ASSERT ends only this helper, not the test that called it.
    static void write(const QString &path, const std::string &bytes)
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes.data(), qint64(bytes.size()));
    }
    // The text for a file that can't be opened differs from every expected directory, so a missing
    // file is not mistaken for an empty one.
    static std::string read(const QString &path)
    {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            return "<missing>";
        return f.readAll().toStdString();
    }

    // Deletes the folder and its content when the fixture is destroyed after each test.
    QTemporaryDir m_dir;
    // Plays the directory of an earlier run. A test writes it to blz.dat first and then sees from
    // the bytes whether the file was replaced or left alone.
    const std::string m_good = entry(11111111, "Alte Bank", "OLDXXXXXXXX");
};

// A bad line does not make the run fail as long as one good line is left: ok is true and the
// problem is listed. The old entry must be gone, so the output is replaced and not appended to.
TEST_F(BuildDirectoryFile, WritesTheDirectory)
{
    write(path("blz.txt"), line("10010010", "Erste", "FIRSTDEFXXX") + "\r\nkurz\r\n");
    write(path("blz.dat"), m_good);
    const bank::BuildResult r = bank::buildDirectoryFile(path("blz.txt"), path("blz.dat"));
    EXPECT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_EQ(r.entries, 1u);
    EXPECT_EQ(r.problems.size(), 1u);
    EXPECT_EQ(read(path("blz.dat")), entry(10010010, "Erste", "FIRSTDEFXXX"));
}

// The error must name the input file, so that the user can see which of the two paths was wrong.
TEST_F(BuildDirectoryFile, MissingInputLeavesTheOutput)
{
    write(path("blz.dat"), m_good);
    const bank::BuildResult r = bank::buildDirectoryFile(path("fehlt.txt"), path("blz.dat"));
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.error.contains(QStringLiteral("fehlt.txt"))) << r.error.toStdString();
    EXPECT_EQ(read(path("blz.dat")), m_good);
}

// Both lines have the wrong length, so no entry is left. That counts as a failure, because an
// empty result would otherwise replace a usable directory. The problems are still returned along
// with the failure.
TEST_F(BuildDirectoryFile, InputWithoutAGoodLineLeavesTheOutput)
{
    write(path("blz.txt"), "Dies ist keine Bankleitzahlendatei.\r\nZweite Zeile\r\n");
    write(path("blz.dat"), m_good);
    const bank::BuildResult r = bank::buildDirectoryFile(path("blz.txt"), path("blz.dat"));
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.problems.size(), 2u);
    EXPECT_EQ(read(path("blz.dat")), m_good);
}

// The folder "fehlt" does not exist and the output must not appear in it. Listing the files beside
// the input also shows that no leftover of the attempt lies there.
TEST_F(BuildDirectoryFile, UnwritableOutputFolderWritesNothing)
{
    write(path("blz.txt"), line("10010010", "Erste", "FIRSTDEFXXX") + "\r\n");
    const QString out = path("fehlt/blz.dat");
    const bank::BuildResult r = bank::buildDirectoryFile(path("blz.txt"), out);
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.error.contains(out)) << r.error.toStdString();
    EXPECT_FALSE(QFile::exists(out));
    EXPECT_EQ(QDir(path("")).entryList(QDir::Files), QStringList{QStringLiteral("blz.txt")});
}

// The executable: exit status and the error output.
TEST_F(BuildDirectoryFile, ToolReportsLinesAndExitStatus)
{
    write(path("blz.txt"), line("10010010", "Erste", "FIRSTDEFXXX") + "\r\nkurz\r\n");
    QProcess tool;
    tool.start(QStringLiteral(TALONIX_BLZBUILD), {path("blz.txt"), path("blz.dat")});
    // False also when the program could not be started, so the exit code below is read only after
    // a real run.
    ASSERT_TRUE(tool.waitForFinished(10000));
    EXPECT_EQ(tool.exitCode(), 0);
    EXPECT_TRUE(QString::fromLocal8Bit(tool.readAllStandardError()).contains(QStringLiteral("Zeile 2:")));
    EXPECT_EQ(read(path("blz.dat")), entry(10010010, "Erste", "FIRSTDEFXXX"));

    // The good directory is put back first, since the run above replaced it. Only then do
    // unchanged bytes prove that the failing run kept its hands off.
    write(path("blz.dat"), m_good);
    tool.start(QStringLiteral(TALONIX_BLZBUILD), {path("fehlt.txt"), path("blz.dat")});
    ASSERT_TRUE(tool.waitForFinished(10000));
    EXPECT_NE(tool.exitCode(), 0);
    EXPECT_EQ(read(path("blz.dat")), m_good);

    // With one argument in place of two the tool ends with status 2, its answer to a wrong call.
    tool.start(QStringLiteral(TALONIX_BLZBUILD), {path("blz.txt")});
    ASSERT_TRUE(tool.waitForFinished(10000));
    EXPECT_EQ(tool.exitCode(), 2);
}

#ifdef TALONIX_BLZ_DAT
// The directory that the build ships beside the program, against the
// Bundesbank's file it was made from, read here column by column: every
// code of the file is there, shows its bank's own name (the line with
// feature 1) and BIC, and offers each name once.
TEST(ShippedDirectory, ShowsEachBanksOwnNameAndBic)
{
    bank::BankDirectory dir;
    EXPECT_EQ(dir.load(QStringLiteral(TALONIX_BLZ_DAT)).status, bank::LoadResult::Status::Loaded);

    QFile source(QStringLiteral(TALONIX_BUNDESBANK_SOURCE));
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    struct Own {
        std::string name, bic;
    };
    std::map<std::string, Own> own; // code text -> the bank's own line
    std::set<std::string> codes;
    // Splitting at LF leaves a CR at the end of a line and an empty piece behind the last LF. The
    // BIC column ends at byte 150, so shorter pieces are skipped before substr reaches for it.
    for (const QByteArray &raw : source.readAll().split('\n')) {
        const std::string l = raw.toStdString();
        if (l.size() < 150)
            continue;
        // For a text of blanks alone find_last_not_of gives npos, and npos + 1 wraps to 0, so the
        // whole text is erased and the result is empty.
        const auto trimmed = [](std::string t) { return t.erase(t.find_last_not_of(' ') + 1); };
        codes.insert(l.substr(0, 8));
        // Offset 107 is 8 + 1 + 58 + 5 + 35, and 139 is 107 + 27 + 5. Should a code have several
        // lines with feature 1, the last one wins here.
        if (l[8] == '1')
            own[l.substr(0, 8)] = {trimmed(l.substr(107, 27)), trimmed(l.substr(139, 11))};
    }
    // A source that is empty or in another layout would make the loop below pass without checking
    // anything.
    ASSERT_GT(codes.size(), 1000u);

    // Deviations are counted and compared with 0 once, so a systematic error gives three failures
    // and not one for each code.
    std::size_t branchNameShown = 0, branchBicFound = 0, repeatedNames = 0;
    for (const std::string &code : codes) {
        const auto names = dir.namesFor(code);
        ASSERT_FALSE(names.empty()) << code;
        std::set<std::string_view> distinct(names.begin(), names.end());
        repeatedNames += names.size() - distinct.size();
        // Codes without an own line have been checked for presence and repeated names already;
        // there is no own name to compare with.
        const auto it = own.find(code);
        if (it == own.end())
            continue;
        branchNameShown += names.back() != it->second.name;
        // An own line without a BIC gives nothing to compare, so such codes are left out of this
        // count.
        if (!it->second.bic.empty())
            branchBicFound += dir.bicFor(code) != std::optional<std::string_view>(it->second.bic);
    }
    EXPECT_EQ(branchNameShown, 0u);
    EXPECT_EQ(branchBicFound, 0u);
    EXPECT_EQ(repeatedNames, 0u);

    // Fixed values for one known code, independent of the columns read above.
    EXPECT_EQ(dir.lastNameFor("37040044"), std::optional<std::string_view>("Commerzbank K\xF6ln"));
    EXPECT_EQ(dir.bicFor("37040044"), std::optional<std::string_view>("COBADEFFXXX"));
    EXPECT_TRUE(dir.namesFor("00000000").empty());
}
#endif

// 200,000 empty lines: the error output stays short and ends with the count.
TEST_F(BuildDirectoryFile, ToolReportIsBoundedOnManyBadLines)
{
    // The empty lines are numbers 2 to 200001. The first 100 of them, 2 to 101, are reported one
    // by one and the other 199900 in the closing line, which makes 101 lines of output.
    write(path("blz.txt"), line("10010010", "Erste", "FIRSTDEFXXX") + "\r\n" + std::string(200000, '\n'));
    QProcess tool;
    tool.start(QStringLiteral(TALONIX_BLZBUILD), {path("blz.txt"), path("blz.dat")});
    ASSERT_TRUE(tool.waitForFinished(30000));
    EXPECT_EQ(tool.exitCode(), 0);
    const QStringList lines = QString::fromUtf8(tool.readAllStandardError()).split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 101);
    EXPECT_EQ(lines.front(), path("blz.txt") + QStringLiteral(": Zeile 2: 0 statt 168 Zeichen, übersprungen"));
    EXPECT_EQ(lines[99], path("blz.txt") + QStringLiteral(": Zeile 101: 0 statt 168 Zeichen, übersprungen"));
    EXPECT_EQ(lines.back(), path("blz.txt") + QStringLiteral(": weitere 199900 Zeilen übersprungen"));
    EXPECT_EQ(read(path("blz.dat")), entry(10010010, "Erste", "FIRSTDEFXXX"));
}

// However many lines are bad, the first 100 are listed and the rest counted.
TEST(BuildDirectory, ListsTheFirstHundredProblemsAndCountsTheRest)
{
    std::string input;
    for (int i = 0; i < 101; ++i)
        input += "kurz\r\n";
    input += line("10010010", "Erste", "FIRSTDEFXXX") + "\r\n\r\n";
    const Built b = build(input);
    EXPECT_EQ(b.entries, 1u);
    ASSERT_EQ(b.problems.size(), 100u);
    EXPECT_EQ(b.problems.front(), (LineProblem{1, LineProblem::Kind::WrongLength, 4}));
    EXPECT_EQ(b.problems.back(), (LineProblem{100, LineProblem::Kind::WrongLength, 4}));
    EXPECT_EQ(b.unlisted, 2u); // line 101 and the empty line 103

    // Filled by hand to test the report's wording alone. One unlisted problem takes the singular
    // "Zeile" and adds a line to the 100; with none the closing line is left out.
    bank::BuildResult r;
    r.problems = b.problems;
    r.unlistedProblems = 1;
    EXPECT_EQ(r.problemReport().size(), 101);
    EXPECT_EQ(r.problemReport().back().toStdString(), "weitere 1 Zeile übersprungen");
    r.unlistedProblems = 0;
    EXPECT_EQ(r.problemReport().size(), 100);
}

} // namespace
