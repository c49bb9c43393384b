// The bank code directory: reading blz.dat images written byte by byte from
// the file layout, and the lookups checked against names worked out by hand
// and against a plain walk over all entries.
#include "bankdirectory.h"
#include "bytes.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

using bank::BankDirectory;
using bank::LoadResult;
using testbytes::Bytes;

namespace {

// One blz.dat entry: code, length byte and name, length byte and BIC.
void entry(Bytes &b, std::int32_t code, std::string_view name, std::string_view bic)
{
    // The code takes four bytes; ExampleEntryBytes below spells out their order, low byte first.
    b.i32(code);
    // The length is cast to one byte, so a name or BIC may have at most 255 bytes here: a 256-byte
    // name would get length 0, and its own bytes would then be read as the BIC's length and the
    // next entry.
    b.raw(std::string(1, char(name.size()))).raw(name);
    b.raw(std::string(1, char(bic.size()))).raw(bic);
}

// Copies the range into strings of its own, so that EXPECT_EQ can compare and print it against a
// plain list.
std::vector<std::string> namesOf(const bank::NameRange &names)
{
    return {names.begin(), names.end()};
}

// Turns a view into a string of its own and keeps "no answer" apart from an empty text, so a test
// can tell the two apart.
std::optional<std::string> opt(std::optional<std::string_view> v)
{
    return v ? std::optional<std::string>(*v) : std::nullopt;
}

// A BIC field filled with blanks. The lists give it back as it stands, while the lookups treat it
// like an empty one and pass over it.
const std::string kBlankBic(11, ' ');

// ---------------------------------------------------------------- reading

TEST(BankDirectoryRead, ExampleEntryBytes)
{
    // The explicit length 4 keeps the zero byte that would otherwise end the literal. 4E 61 BC 00
    // read from the low byte is 0x00BC614E = 12345678; 08 and 0B are the lengths of the 8-byte
    // name and the 11-byte BIC.
    const std::string image = std::string("\x4E\x61\xBC\x00", 4) + "\x08" "Testbank"
                              + "\x0B" "TESTDEFFXXX";
    BankDirectory dir;
    const LoadResult r = dir.parse(image);
    EXPECT_EQ(r.status, LoadResult::Status::Loaded);
    EXPECT_EQ(r.entries, 1u);
    EXPECT_EQ(dir.BLZList(), std::vector<std::string>{"12345678;Testbank"});
    EXPECT_EQ(dir.BICList(), std::vector<std::string>{"TESTDEFFXXX"});
}

TEST(BankDirectoryRead, ListsKeepFileOrderDuplicatesAndBytes)
{
    Bytes b;
    entry(b, 37040044, "Commerzbank K\xF6ln", "COBADEFFXXX");
    entry(b, 1234567, "Kurz", "");
    entry(b, 37040044, "Commerzbank K\xF6ln", "COBADEFFXXX");
    // An empty name still gets its semicolon in the list ("-42;"), and the blanks at the end of
    // the BIC are kept.
    entry(b, -42, "", "AB  ");
    entry(b, 0, "Null", kBlankBic);
    // The lowest 32-bit value has no positive counterpart, so text made by negating the code first
    // would go wrong here.
    entry(b, std::numeric_limits<std::int32_t>::min(), "Min", "x");
    BankDirectory dir;
    EXPECT_EQ(dir.parse(b.str()).status, LoadResult::Status::Loaded);
    EXPECT_EQ(dir.size(), 6u);
    EXPECT_EQ(dir.BLZList(),
              (std::vector<std::string>{"37040044;Commerzbank K\xF6ln", "1234567;Kurz",
                                        "37040044;Commerzbank K\xF6ln", "-42;", "0;Null",
                                        "-2147483648;Min"}));
    EXPECT_EQ(dir.BICList(),
              (std::vector<std::string>{"COBADEFFXXX", "", "COBADEFFXXX", "AB  ", kBlankBic, "x"}));
    // Positions count from 0 in file order, the same for names, codes and both lists.
    EXPECT_EQ(dir.name(0), "Commerzbank K\xF6ln");
    EXPECT_EQ(dir.name(3), "");
    EXPECT_EQ(dir.code(3), -42);
    EXPECT_EQ(dir.code(5), std::numeric_limits<std::int32_t>::min());
    EXPECT_EQ(dir.blzEntry(1), "1234567;Kurz");
    EXPECT_EQ(dir.bicEntry(3), "AB  ");
}

// No bytes at all count as a complete file without entries, not as one cut short.
TEST(BankDirectoryRead, EmptyImageIsAnEmptyDirectory)
{
    BankDirectory dir;
    const LoadResult r = dir.parse({});
    EXPECT_EQ(r.status, LoadResult::Status::Loaded);
    EXPECT_TRUE(dir.empty());
    EXPECT_TRUE(dir.namesFor("12345678").empty());
}

TEST(BankDirectoryRead, NewContentsReplaceOld)
{
    Bytes first, second;
    entry(first, 11111111, "Alt", "ALTXXXXXXXX");
    entry(second, 22222222, "Neu", "NEUXXXXXXXX");
    // Looked up before each new load, so that the lookups after it must not
    // answer from what was read before; and once more after a clear.
    BankDirectory dir;
    dir.parse(first.str());
    EXPECT_EQ(opt(dir.bicFor("11111111")), "ALTXXXXXXXX");
    dir.parse(second.str());
    EXPECT_EQ(dir.BLZList(), std::vector<std::string>{"22222222;Neu"});
    EXPECT_TRUE(dir.namesFor("11111111").empty());
    EXPECT_EQ(opt(dir.lastNameFor("11111111")), std::nullopt);
    EXPECT_EQ(opt(dir.bicFor("22222222")), "NEUXXXXXXXX");
    // The lookups just before have already answered for 22222222, so clear() must drop whatever
    // they rest on as well as the entries.
    dir.clear();
    EXPECT_TRUE(dir.namesFor("22222222").empty());
    EXPECT_EQ(opt(dir.bicFor("22222222")), std::nullopt);
}

// The first lookups after a load, from several threads at once, all get
// the answers of one lookup alone.
TEST(BankDirectoryRead, FirstLookupsFromSeveralThreadsAgree)
{
    // Codes in no order, some twice: the BIC of a code is that of its last entry.
    Bytes b;
    std::map<std::string, std::string> lastBic;
    for (int i = 0; i < 2000; ++i) {
        // The step scatters the codes over 10000000 to 10004999: i = 1 gives 10002919, i = 2 gives
        // 10000838.
        const int code = 10000000 + (i * 7919) % 5000;
        entry(b, code, "Bank " + std::to_string(i), "BIC" + std::to_string(i));
        lastBic[std::to_string(code)] = "BIC" + std::to_string(i);
    }
    // No lookup may be made on `shared` before the threads start, or theirs would no longer be the
    // first after the load. The expected answers therefore come from the map.
    BankDirectory shared;
    shared.parse(b.str());

    // 136 code texts, all of eight digits; those missing from the file must be answered with no
    // BIC by every thread.
    std::vector<std::string> texts;
    for (int code = 10000000; code < 10005000; code += 37)
        texts.push_back(std::to_string(code));
    // Sized before the threads start and not changed after, so the reference each thread holds to
    // its own list stays valid and no two threads write to the same one.
    std::vector<std::vector<std::optional<std::string>>> seen(8);
    std::vector<std::thread> threads;
    for (auto &answers : seen)
        threads.emplace_back([&shared, &texts, &answers] {
            for (const auto &text : texts)
                answers.push_back(opt(shared.bicFor(text)));
        });
    // The answers may be read only after every thread has ended; a thread destroyed without join()
    // would also end the program.
    for (auto &t : threads)
        t.join();

    std::vector<std::optional<std::string>> expected;
    for (const auto &text : texts) {
        const auto found = lastBic.find(text);
        expected.push_back(found == lastBic.end() ? std::nullopt : std::optional(found->second));
    }
    // Fails if no code text was found at all, since the comparison below would then prove nothing
    // about the BICs.
    ASSERT_NE(std::count(expected.begin(), expected.end(), std::nullopt), std::ptrdiff_t(expected.size()));
    for (const auto &answers : seen)
        EXPECT_EQ(answers, expected);
}

// Every cut of a three-entry image keeps exactly the entries that lie
// wholly before the cut.
TEST(BankDirectoryRead, CutInsideAnEntryKeepsTheEntriesBefore)
{
    Bytes b;
    entry(b, 10020030, "Erste Bank", "FIRSTDEFXXX");
    entry(b, 10020030, "", "");
    entry(b, 20030040, "Dritte", "THIRD");
    // Where each entry ends: 27, 33 and 50 bytes. The middle one has neither name nor BIC and
    // takes just 6 bytes, the code and two length bytes.
    const std::vector<std::size_t> ends = {4 + 1 + 10 + 1 + 11, 4 + 1 + 10 + 1 + 11 + 6,
                                           4 + 1 + 10 + 1 + 11 + 6 + 4 + 1 + 6 + 1 + 5};
    ASSERT_EQ(b.size(), ends.back());

    for (std::size_t cut = 0; cut <= b.size(); ++cut) {
        SCOPED_TRACE("cut at byte " + std::to_string(cut));
        // An exactly sized copy, so that nothing follows the last byte.
        const std::vector<char> image(b.str().begin(), b.str().begin() + std::ptrdiff_t(cut));
        BankDirectory dir;
        const LoadResult r = dir.parse(std::string_view(image.data(), image.size()));
        // Counts the entries that end at or before the cut. A cut at 30 gives 1, as 27 fits and 33
        // does not; a cut at 33 gives 2.
        std::size_t whole = 0;
        while (whole < ends.size() && ends[whole] <= cut)
            ++whole;
        // A cut exactly between entries cannot be told from a shorter complete file, so it counts
        // as Loaded. The check of `whole` keeps the index from going below 0 when the cut lies
        // inside the first entry.
        const bool atBoundary = cut == 0 || (whole > 0 && ends[whole - 1] == cut);
        EXPECT_EQ(r.entries, whole);
        EXPECT_EQ(dir.size(), whole);
        EXPECT_EQ(dir.BICList().size(), whole);
        EXPECT_EQ(r.status, atBoundary ? LoadResult::Status::Loaded : LoadResult::Status::CutShort);
        EXPECT_EQ(r.detail.isEmpty(), atBoundary);
        // The first two entries share the code 10020030 and the third has another, so the count
        // stops at 2.
        EXPECT_EQ(dir.namesFor("10020030").size(), std::min<std::size_t>(whole, 2));
    }
}

// An entry whose length byte promises more than is left is dropped whole, and the good entry
// before it stays.
TEST(BankDirectoryRead, LengthBytesBeyondTheEndReadNothing)
{
    Bytes good;
    entry(good, 10020030, "Bank", "BIC");

    Bytes nameTooLong = good;
    // The name claims 255 bytes and three follow. The literal is split because "abc" are hex
    // digits and would be taken into the \xFF escape.
    nameTooLong.i32(20030040).raw("\xFF" "abc");
    Bytes bicTooLong = good;
    // Here the name is complete and the BIC's length is wrong. The name must not reach BLZList()
    // on its own, or the two lists would no longer match by position.
    bicTooLong.i32(20030040).raw("\x02" "ab" "\xFF" "XYZ");

    for (const Bytes *b : {&nameTooLong, &bicTooLong}) {
        const std::vector<char> image(b->str().begin(), b->str().end());
        BankDirectory dir;
        const LoadResult r = dir.parse(std::string_view(image.data(), image.size()));
        EXPECT_EQ(r.status, LoadResult::Status::CutShort);
        EXPECT_EQ(dir.BLZList(), std::vector<std::string>{"10020030;Bank"});
        EXPECT_EQ(dir.BICList(), std::vector<std::string>{"BIC"});
    }
}

TEST(BankDirectoryRead, MissingFileGivesAnEmptyDirectory)
{
    QTemporaryDir tmp;
    Bytes b;
    entry(b, 10020030, "Bank", "BIC");
    BankDirectory dir;
    // Filled first, so that the test shows a failed load() empties the directory instead of
    // leaving the old entries.
    dir.parse(b.str());

    const LoadResult r = dir.load(tmp.filePath(QStringLiteral("blz.dat")));
    EXPECT_EQ(r.status, LoadResult::Status::NotOpened);
    EXPECT_TRUE(dir.empty());
    EXPECT_TRUE(dir.BICList().empty());
    EXPECT_FALSE(dir.bicFor("10020030"));
}

TEST(BankDirectoryRead, LoadsAFile)
{
    QTemporaryDir tmp;
    Bytes b;
    entry(b, 10020030, "Bank A", "");
    entry(b, 10020030, "Bank B", "BANKDEBBXXX");
    const QString path = tmp.filePath(QString::fromLatin1(bank::kDirectoryFileName));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(b.str().data(), qint64(b.size()));
    // Closed before loading, so that the written bytes have left the file object's buffer.
    f.close();

    BankDirectory dir;
    const LoadResult r = dir.load(path);
    EXPECT_EQ(r.status, LoadResult::Status::Loaded);
    EXPECT_EQ(namesOf(dir.namesFor("10020030")), (std::vector<std::string>{"Bank A", "Bank B"}));
    // The first entry has an empty BIC, so the answer comes from the second.
    EXPECT_EQ(opt(dir.bicFor("10020030")), "BANKDEBBXXX");
}

// ---------------------------------------------------------------- lookups

// The fixture of the lookup table, in file order.
std::string lookupFixture()
{
    // A lookup compares eight characters with the start of "<code>;<name>". Entry 3 therefore
    // starts with "3704004;", entry 11 with "-1234567", entry 12 with "98765432" and entry 13 with
    // "123;45Ab"; entry 14 is just "12;;", too short to match.
    Bytes b;
    entry(b, 37040044, "Commerzbank K\xF6ln", kBlankBic);        // 0
    entry(b, 50010517, "ING-DiBa", "INGDDEFFXXX");                // 1
    entry(b, 37040044, "Commerzbank Dormagen", "COBADEFFXXX");    // 2
    entry(b, 3704004, "Siebenstellig", "SEVENXXXXXX");            // 3
    entry(b, 37040044, "Commerzbank Frechen", "");                // 4
    entry(b, 10010010, "Erste", "FIRSTDEFXXX");                   // 5
    entry(b, 10010010, "Zweite", "SECONDDEXXX");                  // 6
    entry(b, 10010010, "Dritte", kBlankBic);                      // 7
    entry(b, 20020020, "Ohne BIC", kBlankBic);                    // 8
    entry(b, 20020020, "Auch ohne", "");                          // 9
    entry(b, 1234567, "Nullbank", "NULLDEFFXXX");                 // 10
    entry(b, -1234567, "Negativ", "NEGXXXXXXXX");                 // 11
    entry(b, 987654321, "Neunstellig", "NINEXXXXXXX");            // 12
    entry(b, 123, "45Abcde", "SHORTXXXXXX");                      // 13
    entry(b, 12, ";", "TINY");                                    // 14
    return b.str();
}

struct LookupCase {
    const char *name;
    std::string codeText;
    std::vector<std::string> names; // in file order
    std::optional<std::string> bic;
    // GoogleTest finds this by the argument's type and prints a failing case by its name instead
    // of its raw bytes.
    friend void PrintTo(const LookupCase &c, std::ostream *os) { *os << c.name; }
};

// One directory serves all cases: it is filled once before the first of them, so a case may look
// things up but must not load or clear.
class Lookup : public testing::TestWithParam<LookupCase> {
protected:
    static void SetUpTestSuite() { s_dir.parse(lookupFixture()); }
    static BankDirectory s_dir;
};
BankDirectory Lookup::s_dir;

TEST_P(Lookup, NamesLastNameAndBic)
{
    const auto &c = GetParam();
    EXPECT_EQ(namesOf(s_dir.namesFor(c.codeText)), c.names);
    const auto last = s_dir.lastNameFor(c.codeText);
    // The last name must be the final one of the list, whatever its BIC.
    EXPECT_EQ(opt(last), c.names.empty() ? std::nullopt : std::optional<std::string>(c.names.back()));
    // The BIC may belong to another entry than the last name: for 37040044 the last name is
    // "Commerzbank Frechen", whose BIC is empty, and the BIC comes from "Commerzbank Dormagen".
    EXPECT_EQ(opt(s_dir.bicFor(c.codeText)), c.bic);
}

// The case names become part of the test names, so they must be unique and made of letters and
// digits. The last case gives its length 8 explicitly to keep the zero bytes: "12;;" padded with
// zeros must not match the short entry.
INSTANTIATE_TEST_SUITE_P(BankDirectory, Lookup, testing::Values(
    LookupCase{"severalNamesInFileOrder", "37040044",
               {"Commerzbank K\xF6ln", "Commerzbank Dormagen", "Commerzbank Frechen"},
               "COBADEFFXXX"},
    LookupCase{"oneName", "50010517", {"ING-DiBa"}, "INGDDEFFXXX"},
    LookupCase{"lastNonBlankBicWins", "10010010", {"Erste", "Zweite", "Dritte"}, "SECONDDEXXX"},
    LookupCase{"onlyBlankBics", "20020020", {"Ohne BIC", "Auch ohne"}, std::nullopt},
    LookupCase{"unknownCode", "99999999", {}, std::nullopt},
    LookupCase{"sevenCharacters", "3704004", {}, std::nullopt},
    LookupCase{"nineCharacters", "370400440", {}, std::nullopt},
    LookupCase{"empty", "", {}, std::nullopt},
    LookupCase{"leadingBlank", " 3704004", {}, std::nullopt},
    LookupCase{"trailingBlank", "3704004 ", {}, std::nullopt},
    LookupCase{"leadingZeroNotInFile", "01234567", {}, std::nullopt},
    LookupCase{"sevenDigitCodeWithSemicolon", "1234567;", {"Nullbank"}, "NULLDEFFXXX"},
    LookupCase{"negativeSevenDigitCode", "-1234567", {"Negativ"}, "NEGXXXXXXXX"},
    LookupCase{"firstEightOfNineDigits", "98765432", {"Neunstellig"}, "NINEXXXXXXX"},
    LookupCase{"shortCodeWithNameStart", "123;45Ab", {"45Abcde"}, "SHORTXXXXXX"},
    LookupCase{"caseSensitive", "123;45AB", {}, std::nullopt},
    LookupCase{"entryShorterThanEight", std::string("12;;\0\0\0\0", 8), {}, std::nullopt}),
    [](const auto &info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- index

struct NaiveEntry {
    std::string blz; // "<code>;<name>", built here from the code and name
    std::string bic;
};

// The lookups as a plain walk over all entries in file order.
std::vector<std::string> naiveNames(const std::vector<NaiveEntry> &all, const std::string &text)
{
    std::vector<std::string> names;
    if (text.size() != 8)
        return names;
    // The first semicolon is the separator, since a code has only digits and a sign; a name's own
    // semicolons stay in it. "123;45;x" gives "45;x".
    for (const auto &e : all)
        if (e.blz.size() >= 8 && e.blz.compare(0, 8, text) == 0)
            names.push_back(e.blz.substr(e.blz.find(';') + 1));
    return names;
}

std::optional<std::string> naiveBic(const std::vector<NaiveEntry> &all, const std::string &text)
{
    std::optional<std::string> bic;
    if (text.size() != 8)
        return bic;
    // Each match with a character other than a blank overwrites the one before, so the last wins.
    // An empty BIC and one of blanks both give npos and are skipped.
    for (const auto &e : all)
        if (e.blz.size() >= 8 && e.blz.compare(0, 8, text) == 0
            && e.bic.find_first_not_of(' ') != std::string::npos)
            bic = e.bic;
    return bic;
}

// Random directories with codes that collide and codes of every length and
// sign, whose names hold digits and ";" so that short codes reach into them.
TEST(BankDirectoryIndex, AgreesWithAPlainWalk)
{
    // The fixed seed makes a failing round come back when the same build is run again.
    std::mt19937 rng(20240611);
    // A number from 0 to n - 1; n must be above 0.
    auto pick = [&](int n) { return int(rng() % unsigned(n)); };
    const std::string nameChars = "0123456789;-aB ";
    // Chosen so that starts coincide: 123456789 cut to eight characters equals 12345678, which is
    // listed twice to come up more often.
    const std::int32_t codes[] = {12345678, 12345678, 1234567, -1234567, 123456789, -123456,
                                  1, 0, 99999999, 10000000, -99999999, 2147483647};

    for (int round = 0; round < 20; ++round) {
        struct Raw {
            std::int32_t code;
            std::string name, bic;
        };
        std::vector<Raw> raws;
        const int count = 1 + pick(400);
        for (int i = 0; i < count; ++i) {
            // About a third come from the list above. The rest lie within 199 of 0 or of 12345000,
            // close enough together to repeat often.
            std::int32_t code = pick(3) == 0 ? codes[pick(int(std::size(codes)))]
                                             : std::int32_t(rng() % 200u) * (pick(2) ? 1 : -1)
                                                   + (pick(2) ? 12345000 : 0);
            std::string name;
            for (int k = pick(12); k > 0; --k)
                name.push_back(nameChars[std::size_t(pick(int(nameChars.size())))]);
            std::string bic;
            // No BIC, a blank one, or one carrying the entry's number, so that an answer taken
            // from the wrong entry shows.
            switch (pick(3)) {
            case 0: break;
            case 1: bic = kBlankBic; break;
            default: bic = "BIC" + std::to_string(i); break;
            }
            raws.push_back({code, name, bic});
        }
        // Every other round in ascending text order, as the Bundesbank lists
        // its codes, with equal starts left in the order generated.
        if (round % 2 == 1)
            std::stable_sort(raws.begin(), raws.end(), [](const Raw &a, const Raw &b) {
                // Compares only the eight characters a lookup sees; a shorter text is compared
                // whole.
                return (std::to_string(a.code) + ";" + a.name).substr(0, 8)
                       < (std::to_string(b.code) + ";" + b.name).substr(0, 8);
            });

        std::vector<NaiveEntry> all;
        Bytes b;
        for (const auto &r : raws) {
            entry(b, r.code, r.name, r.bic);
            all.push_back({std::to_string(r.code) + ";" + r.name, r.bic});
        }
        BankDirectory dir;
        ASSERT_EQ(dir.parse(b.str()).status, LoadResult::Status::Loaded);

        std::vector<std::string> naiveBlz;
        for (const auto &e : all)
            naiveBlz.push_back(e.blz);
        // Checked first, because the plain walk searches the texts built here and is a fair
        // measure only if the directory holds the same ones in the same order.
        ASSERT_EQ(dir.BLZList(), naiveBlz);

        // Every 8-character start of an entry, and random texts near them.
        std::vector<std::string> texts;
        for (const auto &e : all) {
            if (e.blz.size() >= 8)
                texts.push_back(e.blz.substr(0, 8));
            // A short entry is filled up to eight characters with one random character, so "12;;"
            // may become "12;;aaaa", which that entry must not match. A longer entry gives its
            // plain start again.
            std::string t = e.blz.substr(0, std::min<std::size_t>(e.blz.size(), 8));
            t.resize(8, nameChars[std::size_t(pick(int(nameChars.size())))]);
            texts.push_back(t);
            // At most seven characters, so both sides must find nothing.
            texts.push_back(e.blz.substr(0, 7));
        }
        for (const auto &text : texts) {
            SCOPED_TRACE("code text \"" + text + "\"");
            const auto names = naiveNames(all, text);
            // ASSERT ends the test at the first difference, which the trace above names by its
            // code text.
            ASSERT_EQ(namesOf(dir.namesFor(text)), names);
            ASSERT_EQ(opt(dir.lastNameFor(text)),
                      names.empty() ? std::nullopt : std::optional<std::string>(names.back()));
            ASSERT_EQ(opt(dir.bicFor(text)), naiveBic(all, text));
        }
    }
}

} // namespace

// The text of a bank code field as the lookups compare it: its
// Windows-1252 bytes when it has exactly 8 characters, else nothing.
TEST(BankCodeText, EightCharactersOrNothing)
{
    EXPECT_EQ(bank::codeText(QStringLiteral("37040044")), "37040044");
    EXPECT_EQ(bank::codeText(QStringLiteral("1234567;")), "1234567;");
    // The letter is one character and one byte (E4) in Windows-1252, though two bytes in UTF-8, so
    // the result still has eight bytes.
    EXPECT_EQ(bank::codeText(QStringLiteral("1234567\u00e4")), "1234567\xe4");
    EXPECT_EQ(bank::codeText(QStringLiteral("3704004")), "");
    // Blanks are not trimmed: with the leading one the text has nine characters and is refused.
    EXPECT_EQ(bank::codeText(QStringLiteral(" 37040044")), "");
    EXPECT_EQ(bank::codeText(QString()), "");
}
