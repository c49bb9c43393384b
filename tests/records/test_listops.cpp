// Column sort, search and row removal of the record lists.
#include "listops.h"
#include "qstringprint.h"

#include <QDate>
#include <QLocale>
#include <QThread>
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <gtest/gtest.h>
#include <numeric>
#include <random>
#include <string>
#include <utility>
#include <vector>

using namespace records;

namespace {

// Both sortRecords and the hand-written reference sort read column 12 with this format. If the two
// used different formats, their date keys would differ and the order comparisons would mean
// nothing.
const QString kGermanDate = QStringLiteral("dd.MM.yyyy");

// The texts of a record's columns are set per test; column 7 ("Verwendung2")
// carries a tag that tells the records apart where their keys are equal.
constexpr int kTagColumn = 7;

template <class Record>
Record recordWith(int column, const std::string &text, const std::string &tag)
{
    // The tag is written last, so a test that sorted by column 7 would lose its text to the tag.
    // Callers must pick another column.
    Record r;
    setField(r, column, text);
    setField(r, kTagColumn, tag);
    return r;
}

// Records whose column `column` holds `texts[i]`, tagged with i.
template <class Record>
std::vector<Record> recordsWith(int column, const std::vector<std::string> &texts)
{
    // The tag is the position in `texts`, so after a sort or a removal the tags spell out which
    // input record stands where.
    std::vector<Record> v;
    for (std::size_t i = 0; i < texts.size(); ++i)
        v.push_back(recordWith<Record>(column, texts[i], std::to_string(i)));
    return v;
}

// Gives the input positions in their present order. It works only for records built with a numeric
// tag, as std::stoi throws on an empty or non-numeric column 7.
template <class Record>
std::vector<int> tags(const std::vector<Record> &records)
{
    std::vector<int> v;
    for (const auto &r : records)
        v.push_back(std::stoi(std::string(field(r, kTagColumn))));
    return v;
}

class GermanLocale : public testing::Environment {
public:
    void SetUp() override { QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany)); }
};
// Registered during static initialization, so SetUp runs before the first test. GoogleTest takes
// ownership of the environment, so it must not be deleted here.
const auto *const kLocale = testing::AddGlobalTestEnvironment(new GermanLocale);

// ---------------------------------------------------------------------------

struct UpperCase {
    const char *name;
    std::string in, out;
};
class AsciiUpper : public testing::TestWithParam<UpperCase> {};
TEST_P(AsciiUpper, ChangesOnlyAsciiLetters)
{
    EXPECT_EQ(asciiUpper(GetParam().in), GetParam().out);
}
// The characters ` { @ [ are the direct neighbours of a, z, A and Z in ASCII, so a range check
// that is off by one fails on them. "stra\xDF" "e" is split in two because a hex escape takes in
// every hex digit that follows, and the e would become part of it.
INSTANTIATE_TEST_SUITE_P(
    ListOps, AsciiUpper,
    testing::Values(UpperCase{"asciiLetters", "abc xyz ABC", "ABC XYZ ABC"},
                    UpperCase{"bytesAroundTheLetters", "`az{@AZ[", "`AZ{@AZ["},
                    UpperCase{"umlautsStay", "m\xFCller \xE4\xF6\xFC", "M\xFCLLER \xE4\xF6\xFC"},
                    UpperCase{"sharpSStays", "stra\xDF" "e", "STRA\xDF" "E"},
                    UpperCase{"upperUmlautsStay", "\xC4\xD6\xDC", "\xC4\xD6\xDC"},
                    UpperCase{"empty", "", ""}),
    [](const auto &info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------

struct ClickCase {
    const char *name;
    std::vector<int> columns;
    // Must be as long as `columns`, because the test reads both with the same index.
    std::vector<bool> descending; // after each click
};
class SortStateClicks : public testing::TestWithParam<ClickCase> {};
// One state object lives through all clicks of a case, since the direction depends on the column
// clicked before.
TEST_P(SortStateClicks, SetDirection)
{
    ListSortState state;
    const auto &c = GetParam();
    for (std::size_t k = 0; k < c.columns.size(); ++k) {
        state.columnClicked(c.columns[k]);
        EXPECT_EQ(state.SortColumn, c.columns[k]) << "click " << k;
        EXPECT_EQ(state.SortDescending, c.descending[k]) << "click " << k;
    }
}
// A fresh state acts as if column 0 were already sorted ascending, so its first click reverses to
// descending. Only the last column is remembered: in {0, 3, 0} the second click on 0 follows a
// click on 3 and therefore starts ascending again.
INSTANTIATE_TEST_SUITE_P(
    ListOps, SortStateClicks,
    testing::Values(ClickCase{"firstClickOnColumn0IsDescending", {0}, {true}},
                    ClickCase{"firstClickOnOtherColumnIsAscending", {5}, {false}},
                    ClickCase{"secondClickReverses", {5, 5}, {false, true}},
                    ClickCase{"thirdClickReversesAgain", {5, 5, 5}, {false, true, false}},
                    ClickCase{"otherColumnStartsAscending", {5, 5, 6}, {false, true, false}},
                    ClickCase{"backToColumn0", {0, 3, 0}, {true, false, false}}),
    [](const auto &info) { return std::string(info.param.name); });

// The second click reverses the direction although it falls in another list, because both lists
// read one state. The domestic list is sorted ascending, 10000000 before 20000000, giving {1, 0};
// the debit list is then sorted descending, 30000000, 20000000, 10000000, giving {1, 2, 0}.
TEST(SortState, IsSharedByTheLists)
{
    // "BLZ2" (column 10) clicked in the domestic list, then in the debit list.
    ListSortState state;
    auto domestic = recordsWith<TTransferRecord>(10, {"20000000", "10000000"});
    auto debit = recordsWith<TTransferRecord>(10, {"10000000", "30000000", "20000000"});

    state.columnClicked(10);
    sortRecords(domestic, state.SortColumn, state.SortDescending, kGermanDate);
    state.columnClicked(10);
    sortRecords(debit, state.SortColumn, state.SortDescending, kGermanDate);

    EXPECT_EQ(tags(domestic), (std::vector<int>{1, 0}));
    EXPECT_EQ(tags(debit), (std::vector<int>{1, 2, 0}));
}

// ---------------------------------------------------------------------------

struct KeyCase {
    const char *name;
    int column;
    std::string text;
    QString dateFormat;
    std::string key;
};
class SortKey : public testing::TestWithParam<KeyCase> {};
TEST_P(SortKey, OfColumnText)
{
    const auto &c = GetParam();
    EXPECT_EQ(sortKey(c.text, c.column, c.dateFormat), c.key);
}
// A readable date becomes year.month.day so that comparing text compares time; anything else in
// the date column falls back to the upper-cased text. The year is not padded: 0999 gives
// "999.03.07", which as text sorts after "2011.03.07". A two-digit year is read as 19xx, as QDate
// does, so 11 becomes 1911.
INSTANTIATE_TEST_SUITE_P(
    ListOps, SortKey,
    testing::Values(
        KeyCase{"dateYearFirst", 12, "07.03.2011", kGermanDate, "2011.03.07"},
        KeyCase{"dateOtherFormat", 12, "2011-03-07", QStringLiteral("yyyy-MM-dd"), "2011.03.07"},
        KeyCase{"dateShortYearFormat", 12, "07.03.11", QStringLiteral("dd.MM.yy"), "1911.03.07"},
        KeyCase{"yearPlainDecimal", 12, "07.03.0999", kGermanDate, "999.03.07"},
        KeyCase{"emptyDate", 12, "", kGermanDate, ""},
        KeyCase{"dateInOtherFormatIsItsText", 12, "2011-12-24", kGermanDate, "2011-12-24"},
        KeyCase{"impossibleDateIsItsText", 12, "31.02.2011", kGermanDate, "31.02.2011"},
        KeyCase{"textInDateColumnUpperCased", 12, "morgen", kGermanDate, "MORGEN"},
        KeyCase{"textColumn", 0, "Meier", kGermanDate, "MEIER"},
        KeyCase{"textColumnUmlaut", 0, "M\xFCller", kGermanDate, "M\xFC" "LLER"},
        KeyCase{"dateTextInOtherColumnStaysText", 11, "07.03.2011", kGermanDate, "07.03.2011"}),
    [](const auto &info) { return std::string(info.param.name); });

// Every day and month number from 00 to 32 and 13 in a few years, leap years
// and the year 0 included, in several formats, against QDate's own reading.
class DateKeyLikeQDate : public testing::TestWithParam<const char *> {};
// QDate serves as the reference: where it accepts the text, the key must be built from its year,
// month and day, and where it refuses, the key must be the text itself. The texts hold only digits
// and punctuation, so upper-casing cannot change them and needs no part in the expected value.
TEST_P(DateKeyLikeQDate, ForEveryDayAndMonth)
{
    const QString format = QString::fromLatin1(GetParam());
    // QDate has no year 0, so all its dates must come back as text. 1900 and 2100 are not leap
    // years while 2024 is, which makes 29 February valid in some of these years only.
    for (const int year : {0, 999, 1900, 1999, 2011, 2024, 2100, 9999}) {
        for (int month = 0; month <= 13; ++month) {
            for (int day = 0; day <= 32; ++day) {
                // The text as the format writes it, with impossible numbers too.
                QString text = format;
                // The long patterns must be replaced before the short ones. With "yy" first,
                // "yyyy" would turn into the two-digit year written twice, and with "M" first,
                // "MM" would lose its zero padding. The inserted digits contain no pattern
                // letters, so later replacements leave them alone.
                text.replace(QLatin1String("yyyy"), QString::asprintf("%04d", year));
                text.replace(QLatin1String("yy"), QString::asprintf("%02d", year % 100));
                text.replace(QLatin1String("MM"), QString::asprintf("%02d", month));
                text.replace(QLatin1String("dd"), QString::asprintf("%02d", day));
                text.replace(QLatin1String("M"), QString::number(month));
                text.replace(QLatin1String("d"), QString::number(day));
                // With "dd.MM.yy" the year 2011 is written as 11 and read back as 1911, so the
                // expected key takes the year from the parsed date and not from the loop variable.
                const QDate date = QDate::fromString(text, format);
                const std::string expected =
                    date.isValid() ? QString::asprintf("%d.%02d.%02d", date.year(), date.month(),
                                                       date.day())
                                         .toStdString()
                                   : text.toStdString();
                // ASSERT ends the test at the first mismatch; each format runs through 8 * 14 * 33
                // = 3696 texts, and one mistake could otherwise report thousands of failures.
                ASSERT_EQ(sortKey(text.toStdString(), kDateColumn, format), expected)
                    << text.toStdString() << " in " << GetParam();
            }
        }
    }
}
INSTANTIATE_TEST_SUITE_P(ListOps, DateKeyLikeQDate,
                         testing::Values("dd.MM.yyyy", "yyyy-MM-dd", "MM/dd/yyyy", "dd.MM.yy",
                                         "d.M.yyyy", "dd. MM yyyy"),
                         [](const auto &info) {
                             // GoogleTest allows only letters, digits and underscores in parameter
                             // names, and they must be unique. "dd.MM.yyyy" becomes dd_MM_yyyy and
                             // "dd. MM yyyy" becomes dd__MM_yyyy with two underscores, so they
                             // stay apart. The cast is needed because std::isalpha is undefined
                             // for negative char values.
                             std::string name;
                             for (const char *p = info.param; *p; ++p)
                                 name += std::isalpha(static_cast<unsigned char>(*p)) ? *p : '_';
                             return name;
                         });

TEST(SortKey, DateTextOfWrongShape)
{
    // Texts the format's shape does not fit still get QDate's reading.
    EXPECT_EQ(sortKey("7.3.2011", kDateColumn, kGermanDate), "7.3.2011");
    // The trailing blank makes the text unreadable for the format, and it stays in the key, so
    // nothing is trimmed on the way.
    EXPECT_EQ(sortKey("07.03.2011 ", kDateColumn, kGermanDate), "07.03.2011 ");
    EXPECT_EQ(sortKey("07-03-2011", kDateColumn, kGermanDate), "07-03-2011");
}

// ---------------------------------------------------------------------------

// Expected orders are the input positions, worked out by hand from the keys
// and, for equal keys, from the steps of the list's quicksort.
struct SortCase {
    const char *name;
    int column;
    bool descending;
    std::vector<std::string> texts;
    // Entry k is the input position of the record that ends up in row k. For {"5,00", "100,00",
    // "20,00"} the text order is 100,00, 20,00, 5,00, hence {1, 2, 0}.
    std::vector<int> order;
};
class SortTransfers : public testing::TestWithParam<SortCase> {};
TEST_P(SortTransfers, Order)
{
    const auto &c = GetParam();
    auto records = recordsWith<TTransferRecord>(c.column, c.texts);
    sortRecords(records, c.column, c.descending, kGermanDate);
    EXPECT_EQ(tags(records), c.order);
}
// In equalKeysFour, positions 0 1 2 3 are swapped from the outside in to 3 2 1 0, then the halves
// 0..1 and 2..3 are each swapped once more, which gives 2 3 0 1. A stable sort would fail these
// cases. In unreadableDateSortsAsText the keys "2011-12-24" and "2011.12.24" first differ at '-'
// against '.', and '-' is the smaller byte.
INSTANTIATE_TEST_SUITE_P(
    ListOps, SortTransfers,
    testing::Values(
        SortCase{"empty", 0, false, {}, {}},
        SortCase{"single", 0, false, {"x"}, {0}},
        SortCase{"amountsCompareAsText", 5, false, {"5,00", "100,00", "20,00"}, {1, 2, 0}},
        SortCase{"datesAscending",
                 12,
                 false,
                 {"01.01.2012", "24.12.2011", "", "25.11.2011"},
                 {2, 3, 1, 0}},
        SortCase{"datesDescending",
                 12,
                 true,
                 {"24.12.2011", "01.01.2012", "25.11.2011", ""},
                 {1, 0, 2, 3}},
        SortCase{"unreadableDateSortsAsText", 12, false, {"24.12.2011", "2011-12-24"}, {1, 0}},
        SortCase{"caseOfAsciiIgnored", 0, false, {"bauer", "Anton", "cAesar"}, {1, 0, 2}},
        SortCase{"umlautAfterAscii", 0, false, {"\xC4rger", "Zander"}, {1, 0}},
        SortCase{"lowerUmlautAfterUpper", 0, false, {"\xE4", "\xC4"}, {1, 0}},
        SortCase{"shorterPrefixFirst", 0, false, {"Meier2", "Meier", ""}, {2, 1, 0}},
        SortCase{"equalKeysTwoSwap", 0, false, {"MEIER", "Meier"}, {1, 0}},
        SortCase{"equalKeysTwoSwapDescending", 0, true, {"MEIER", "Meier"}, {1, 0}},
        SortCase{"equalKeysThree", 0, false, {"x", "X", "x"}, {2, 1, 0}},
        SortCase{"equalKeysFour", 0, false, {"a", "a", "a", "a"}, {2, 3, 0, 1}},
        SortCase{"accountColumn", 1, true, {"123", "99", "1000"}, {1, 0, 2}}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(SortSepa, EveryColumnIsText)
{
    // "BIC Auftraggeber", the last SEPA column, and the hidden "Institut".
    auto byBic2 = recordsWith<TSepaRecord>(15, {"PBNKDEFF", "COBADEFFXXX", "deutdeff"});
    // The lower-case "deutdeff" shows that the key is upper-cased here too: compared as raw bytes
    // it would come after "PBNKDEFF" and the order would be {1, 0, 2}.
    sortRecords(byBic2, 15, false, kGermanDate);
    EXPECT_EQ(tags(byBic2), (std::vector<int>{1, 2, 0}));

    auto byKredit = recordsWith<TSepaRecord>(3, {"Sparkasse", "Commerzbank"});
    sortRecords(byKredit, 3, false, kGermanDate);
    EXPECT_EQ(tags(byKredit), (std::vector<int>{1, 0}));
}

// Compared as plain text, "01.01.2012" would stay ahead of "25.11.2011". Only the date keys
// 2012.01.01 and 2011.11.25 turn the two records round.
TEST(SortSepa, DateColumnIsTwelve)
{
    auto records = recordsWith<TSepaRecord>(12, {"01.01.2012", "25.11.2011"});
    sortRecords(records, 12, false, kGermanDate);
    EXPECT_EQ(tags(records), (std::vector<int>{1, 0}));
}

// The list's quicksort as written: swaps records in the array and reads the
// key of the record that stands at a position when it is needed.
bool keyBefore(const std::string &a, const std::string &b)
{
    // Where char is signed, bytes from 0x80 on are negative and umlauts would sort before ASCII
    // letters; comparing as unsigned char puts them behind.
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return static_cast<unsigned char>(x) < static_cast<unsigned char>(y);
    });
}

// Reference for the order of equal keys. It partitions around the middle record's key by swapping
// from both ends, then sorts the two remaining parts the same way. Its exact steps decide where
// equal keys land, so changing a comparison or a bound here changes the expected results.
template <class Record>
void sortAsWritten(std::vector<Record> &a, int left, int right, int column, bool descending)
{
    auto key = [&](int pos) {
        return sortKey(field(a[std::size_t(pos)], column), column, kGermanDate);
    };
    // Descending swaps the operands instead of negating the result. Equal keys are thus not before
    // each other in either direction, which the scans below rely on to stop.
    auto before = [&](const std::string &x, const std::string &y) {
        return descending ? keyBefore(y, x) : keyBefore(x, y);
    };
    // The pivot key is held as a copy because the swaps may move the pivot record away from the
    // middle while the loop is still comparing with it.
    const std::string p = key((left + right) / 2);
    int i = left;
    int j = right;
    do {
        // The strict comparison stops at keys equal to the pivot. That keeps the first scan inside
        // the range, and it is also why equal records get swapped and change their order.
        while (before(key(i), p))
            ++i;
        while (before(p, key(j)))
            --j;
        // Equality counts as well: when both indices meet on one record, it is swapped with itself
        // and both move past it. Without that step neither index would move again and the loop
        // would not end.
        if (i <= j) {
            std::swap(a[std::size_t(i)], a[std::size_t(j)]);
            ++i;
            --j;
        }
    } while (i <= j);
    // After the loop j < i, and a record left between them has the pivot's key and is in its final
    // place, so only left..j and i..right remain. Parts of one record or none are skipped.
    if (left < j)
        sortAsWritten(a, left, j, column, descending);
    if (i < right)
        sortAsWritten(a, i, right, column, descending);
}

template <class Record>
void sortAsWritten(std::vector<Record> &a, int column, bool descending)
{
    // For an empty vector the bounds would be 0 and -1, the middle would come out as 0, and
    // reading the pivot key would go past the end.
    if (!a.empty())
        sortAsWritten(a, 0, int(a.size()) - 1, column, descending);
}

struct Pool {
    const char *name;
    int column;
    std::vector<std::string> texts;
};
class SortLikeTheProcedure : public testing::TestWithParam<std::tuple<Pool, bool>> {};
// Few distinct texts spread over many records give long runs of equal keys, so agreement in the
// tags shows that sortRecords places equal records exactly as the reference does, not merely that
// the keys are in order.
TEST_P(SortLikeTheProcedure, OnManyEqualKeys)
{
    const auto &[pool, descending] = GetParam();
    // The standard fixes the output of std::mt19937 for a given seed, so the same lists are drawn
    // on every platform. The plain modulo keeps it that way, as the standard's distributions may
    // differ between libraries.
    std::mt19937 rng(12345);
    for (const int count : {3, 7, 50, 1000}) {
        std::vector<std::string> texts;
        for (int i = 0; i < count; ++i)
            texts.push_back(pool.texts[rng() % pool.texts.size()]);
        auto expected = recordsWith<TSepaRecord>(pool.column, texts);
        // Copied before either sort runs, so both start from the same order and the same tags.
        auto actual = expected;
        sortAsWritten(expected, pool.column, descending);
        sortRecords(actual, pool.column, descending, kGermanDate);
        EXPECT_EQ(tags(actual), tags(expected)) << count << " records";
    }
}
// "Mustermann-Lued" has 15 bytes, so the pool has keys that end just before, at and just after
// byte 16. The strings with a zero byte are built with an explicit length, since construction from
// a plain literal would stop at the zero and yield the shorter key.
INSTANTIATE_TEST_SUITE_P(
    ListOps, SortLikeTheProcedure,
    testing::Combine(
        testing::Values(Pool{"names",
                             0,
                             {"Meier", "MEIER", "meier", "Anton", "", "M\xFCller", "Mu"}},
                        // Keys alike in their first 16 bytes and beyond,
                        // one byte 0 against the end of a key, bytes from
                        // 0x80 on.
                        Pool{"longKeys",
                             0,
                             {"Mustermann-Luedenscheid A", "Mustermann-Luedenscheid B",
                              "MUSTERMANN-LUEDENSCHEID a", "Mustermann-Luedenscheid",
                              "Mustermann-Lued", std::string("Mustermann-Lued\0", 16),
                              std::string("Mustermann-Lued\0x", 17), "Mustermann-Luede",
                              std::string("AB\0", 3), "AB", "AB\xFF", "\xFF" "A", "Ab\x80"}},
                        Pool{"dates",
                             12,
                             {"24.12.2011", "25.11.2011", "", "01.01.2012", "2011-12-24",
                              "24.12.2011"}}),
        testing::Bool()),
    [](const auto &info) {
        return std::string(std::get<0>(info.param).name) +
               (std::get<1>(info.param) ? "Descending" : "Ascending");
    });

// With equal keys both scans stop at once, so the indices meet in the middle and the ranges halve.
// The reference therefore recurses only about 17 levels deep for 100000 records and can run on the
// normal stack.
TEST(SortLarge, HundredThousandEqualKeys)
{
    auto expected = recordsWith<TTransferRecord>(0, std::vector<std::string>(100000, "Meier"));
    auto actual = expected;
    sortAsWritten(expected, 0, false);
    sortRecords(actual, 0, false, kGermanDate);
    EXPECT_EQ(tags(actual), tags(expected));
}

// Zero padding to six digits makes text order equal to numeric order, which holds for counts up to
// 1000000. Without it "10" would sort before "9".
std::vector<std::string> numbered(int count)
{
    std::vector<std::string> v;
    for (int i = 0; i < count; ++i) {
        char buf[16];
        std::snprintf(buf, sizeof buf, "%06d", i);
        v.emplace_back(buf);
    }
    return v;
}

TEST(SortLarge, HundredThousandSorted)
{
    auto records = recordsWith<TTransferRecord>(0, numbered(100000));
    std::vector<int> ascending(100000);
    std::iota(ascending.begin(), ascending.end(), 0);

    sortRecords(records, 0, false, kGermanDate);
    EXPECT_EQ(tags(records), ascending);

    // Sorts the records left by the first call, so this one starts from input in exactly the
    // reverse of the wanted order. The keys are all different, which leaves only one correct
    // result.
    sortRecords(records, 0, true, kGermanDate);
    std::vector<int> descending(ascending.rbegin(), ascending.rend());
    EXPECT_EQ(tags(records), descending);
}

// An input on which every step of the quicksort splits off one record only:
// the middle record of each range is given the largest key still free.
std::vector<std::string> worstCaseTexts(int count)
{
    // `at` tracks which input record stands at each position while the sort's swaps are played
    // through in advance; `value` collects the rank given to each input record. The count must be
    // at least 1, because at[0] is read after the loop.
    std::vector<int> at(static_cast<std::size_t>(count));
    std::iota(at.begin(), at.end(), 0);
    std::vector<int> value(static_cast<std::size_t>(count), -1);
    int next = count - 1;
    for (int right = count - 1; right > 0; --right) {
        const int middle = right / 2;
        // The largest free rank goes to the record now in the middle. The sort will swap it to the
        // right end and go on with 0..right-1, which the swap below mirrors. For count 4 the ranks
        // come out as {1, 3, 0, 2}: the first step moves 3 from position 1 to the end, leaving 1 2
        // 0, whose middle is again the largest.
        value[std::size_t(at[std::size_t(middle)])] = next--;
        std::swap(at[std::size_t(middle)], at[std::size_t(right)]);
    }
    // The loop has handed out count-1 ranks, so `next` is 0 here and goes to the one record
    // without a rank.
    value[std::size_t(at[0])] = next;
    const auto names = numbered(count);
    std::vector<std::string> texts;
    for (const int v : value)
        texts.push_back(names[std::size_t(v)]);
    return texts;
}

TEST(SortLarge, WorstCaseNeedsLittleStack)
{
    const int count = 10000;
    auto records = recordsWith<TTransferRecord>(0, worstCaseTexts(count));
    // A recursion as deep as the input is long would overflow this stack.
    QThread *thread = QThread::create([&] { sortRecords(records, 0, false, kGermanDate); });
    // Has to be set before start() to take effect. 128 KiB over 10000 nested calls would leave
    // about 13 bytes per call, far less than a stack frame needs.
    thread->setStackSize(128 * 1024);
    thread->start();
    // The lambda works on `records` by reference, so the thread must have finished before the list
    // is read and before the thread object is deleted.
    thread->wait();
    delete thread;
    const auto ascending = numbered(count);
    for (std::size_t i = 0; i < ascending.size(); ++i)
        ASSERT_EQ(field(records[i], 0), ascending[i]) << i;
}

// ---------------------------------------------------------------------------

// Twelve domestic records; those in `matching` hold "Schulz" in a field.
std::vector<TTransferRecord> listWithMatches(const std::vector<int> &matching)
{
    // "Rechnung 1" is also part of "Rechnung 10" and "Rechnung 11", which is why that needle finds
    // rows 1, 10 and 11. The match text sits in column 8, so a search that looked only at the
    // first column would miss it.
    std::vector<TTransferRecord> v;
    for (int i = 0; i < 12; ++i) {
        TTransferRecord r;
        setField(r, 0, "Meier " + std::to_string(i));
        setField(r, 6, "Rechnung " + std::to_string(i));
        if (std::find(matching.begin(), matching.end(), i) != matching.end())
            setField(r, 8, "Eva Schulz");
        v.push_back(r);
    }
    return v;
}

struct SearchCase {
    const char *name;
    std::vector<int> matching;
    std::string needle;
    // Searches in a row: each starts from the row the one before selected.
    int start;
    // The length sets how many searches are made; std::nullopt stands for no match.
    std::vector<std::optional<int>> found;
};
class Search : public testing::TestWithParam<SearchCase> {};
// The search begins behind the start row, wraps at the end and tries the start row last. From row
// 6 with matches in 2, 5 and 9 it finds 9, then passes 10, 11, 0 and 1 to reach 2. A start of -1
// means no selection and begins at row 0.
TEST_P(Search, SelectsRows)
{
    const auto &c = GetParam();
    const auto records = listWithMatches(c.matching);
    int start = c.start;
    for (std::size_t k = 0; k < c.found.size(); ++k) {
        const auto row = findNext(records, c.needle, start);
        EXPECT_EQ(row, c.found[k]) << "search " << k;
        if (row)
            start = *row;
    }
}
INSTANTIATE_TEST_SUITE_P(
    ListOps, Search,
    testing::Values(
        SearchCase{"nothingSelectedCycles", {2, 5, 9}, "schulz", -1, {2, 5, 9, 2, 5}},
        SearchCase{"fromSelectedRow", {2, 5, 9}, "SCHULZ", 6, {9, 2}},
        SearchCase{"selectedBehindLastMatchWraps", {2, 5, 9}, "Schulz", 10, {2}},
        SearchCase{"onlyMatchSelectedFindsItself", {4}, "schulz", 4, {4, 4}},
        SearchCase{"onlyMatchInRow0", {0}, "schulz", 11, {0}},
        SearchCase{"lastRow", {11}, "schulz", -1, {11, 11}},
        SearchCase{"emptyNeedle", {2, 5}, "", -1, {std::nullopt}},
        SearchCase{"emptyNeedleWithSelection", {2, 5}, "", 2, {std::nullopt}},
        SearchCase{"noMatch", {2, 5}, "Schmidt", 3, {std::nullopt}},
        SearchCase{"partOfAWord", {3}, "hul", -1, {3}},
        SearchCase{"numberInEveryRow", {}, "Rechnung 1", -1, {1, 10, 11, 1}}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(Search, EmptyList)
{
    EXPECT_EQ(findNext(std::vector<TSepaRecord>{}, std::string_view("a"), -1), std::nullopt);
}

struct MatchCase {
    const char *name;
    int column;
    std::string stored;
    std::string needle;
    bool matches;
};
class SearchMatch : public testing::TestWithParam<MatchCase> {};
// The empty record in front puts the expected hit in row 1, so a search that accepted any record
// would return 0 and fail.
TEST_P(SearchMatch, InSepaRecord)
{
    const auto &c = GetParam();
    TSepaRecord r;
    setField(r, c.column, c.stored);
    const std::vector<TSepaRecord> list{TSepaRecord{}, r};
    const std::optional<int> expected = c.matches ? std::optional(1) : std::nullopt;
    EXPECT_EQ(findNext(list, std::string_view(c.needle), -1), expected);
}
// Case is ignored for ASCII letters only, so an umlaut matches only in the same case: needle
// "m\xFCller" finds "M\xFCller" but not "M\xDCLLER". Column 3 is searched although the list hides
// it.
INSTANTIATE_TEST_SUITE_P(
    ListOps, SearchMatch,
    testing::Values(
        MatchCase{"lowerUmlautFindsLowerUmlaut", 0, "M\xFCller", "m\xFCller", true},
        MatchCase{"lowerUmlautMissesUpperUmlaut", 0, "M\xDCLLER", "m\xFCller", false},
        MatchCase{"upperUmlautMissesLowerUmlaut", 0, "M\xFCller", "M\xDCLLER", false},
        MatchCase{"spelledOut", 0, "Mueller", "MUELLER", true},
        MatchCase{"sharpS", 0, "Stra\xDF" "e", "STRA\xDF", true},
        MatchCase{"hiddenBankName", 3, "Commerzbank", "commerz", true},
        MatchCase{"lastColumn", 15, "COBADEFFXXX", "badeff", true},
        MatchCase{"countryCode", 13, "DE", "de", true},
        MatchCase{"amount", 5, "1234,50", "34,5", true},
        MatchCase{"date", 12, "24.12.2011", "12.2011", true},
        MatchCase{"longerThanField", 13, "DE", "DEU", false}),
    [](const auto &info) { return std::string(info.param.name); });

// Joined together, the two fields would read "AnnaBerg" and contain both "ab" and "aBe". The last
// needle shows that the second field is searched on its own.
TEST(Search, MatchStaysInsideOneField)
{
    TTransferRecord r;
    setField(r, 0, "Anna");
    setField(r, 1, "Berg");
    const std::vector<TTransferRecord> list{r};
    EXPECT_EQ(findNext(list, std::string_view("ab"), -1), std::nullopt);
    EXPECT_EQ(findNext(list, std::string_view("aBe"), -1), std::nullopt);
    EXPECT_EQ(findNext(list, std::string_view("ber"), -1), 0);
}

TEST(Search, TypedText)
{
    TTransferRecord r;
    // In Windows-1252 the byte 0xFC is ü and 0x80 is the euro sign, whose code point U+20AC
    // differs from its byte. The typed text must therefore be converted to that encoding before it
    // is compared with the stored bytes.
    setField(r, 0, "M\xFCller \x80");
    const std::vector<TTransferRecord> list{TTransferRecord{}, r};
    EXPECT_EQ(findNext(list, QStringLiteral("müller"), -1), 1);
    EXPECT_EQ(findNext(list, QStringLiteral("MÜLLER"), -1), std::nullopt);
    EXPECT_EQ(findNext(list, QStringLiteral("€"), -1), 1);
    // Not a Windows-1252 character: in no record.
    EXPECT_EQ(findNext(list, QString::fromUtf16(u"M\u0169ller"), -1), std::nullopt);
    // A null QString behaves like the empty needle and selects nothing, rather than matching every
    // row.
    EXPECT_EQ(findNext(list, QString(), -1), std::nullopt);
}

// ---------------------------------------------------------------------------

struct RemoveCase {
    const char *name;
    int count;
    std::vector<int> rows;
    std::vector<int> left;
};
class RemoveRows : public testing::TestWithParam<RemoveCase> {};
TEST_P(RemoveRows, KeepsTheOthersInOrder)
{
    const auto &c = GetParam();
    std::vector<std::string> texts;
    for (int i = 0; i < c.count; ++i)
        texts.push_back("Empf\xE4nger " + std::to_string(i));
    auto transfers = recordsWith<TTransferRecord>(0, texts);
    auto sepa = recordsWith<TSepaRecord>(0, texts);

    // Derived from what is left, so a row named twice counts once and a row outside the list not
    // at all: {3, 3, 1} out of 6 removes 2, and {-1, 3, 1, 100} out of 3 removes 1.
    const int removed = c.count - int(c.left.size());
    EXPECT_EQ(removeRows(transfers, c.rows), removed);
    EXPECT_EQ(removeRows(sepa, c.rows), removed);
    EXPECT_EQ(tags(transfers), c.left);
    EXPECT_EQ(tags(sepa), c.left);
    // The tags alone cover just one column; comparing the name as well shows that a record's
    // fields moved together when the gaps were closed.
    for (std::size_t k = 0; k < c.left.size(); ++k)
        EXPECT_EQ(field(transfers[k], 0), texts[std::size_t(c.left[k])]);
}
INSTANTIATE_TEST_SUITE_P(
    ListOps, RemoveRows,
    testing::Values(RemoveCase{"threeOfSix", 6, {1, 3, 4}, {0, 2, 5}},
                    RemoveCase{"anyOrder", 6, {4, 1, 3}, {0, 2, 5}},
                    RemoveCase{"twice", 6, {3, 3, 1}, {0, 2, 4, 5}},
                    RemoveCase{"firstAndLast", 6, {0, 5}, {1, 2, 3, 4}},
                    RemoveCase{"none", 3, {}, {0, 1, 2}},
                    RemoveCase{"all", 3, {2, 0, 1}, {}},
                    RemoveCase{"outsideIgnored", 3, {-1, 3, 1, 100}, {0, 2}},
                    RemoveCase{"emptyList", 0, {0}, {}}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
