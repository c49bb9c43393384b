// Record layouts and the three record files, checked against byte images
// built item by item from the file layouts.
#include "bytes.h"
#include "qstringprint.h"
#include "recordfiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <functional>
#include <thread>

using namespace records;
using testbytes::Bytes;

namespace {

// Capacity of each text field in characters. A field takes one length byte more than its capacity,
// so a record is 246 + 13 = 259 bytes, the size that the file size checks below count with.
constexpr int kTransferCaps[13] = {27, 34, 8, 27, 3, 10, 27, 27, 27, 11, 8, 27, 10};
// The 16 SEPA capacities add up to 265, which with 16 length bytes gives 281 bytes a record.
// Fields 2 and 9 are wider than in the transfer record (11 and 12 instead of 8 and 11), so the two
// layouts drift apart from field 3 on.
constexpr int kSepaCaps[16] = {27, 34, 11, 27, 3, 10, 27, 27, 27, 12, 8, 27, 10, 2, 2, 11};

// One text per field, none longer than its capacity, so nothing is cut on the way into a record.
// Umlauts are single bytes (FC, F6) and not UTF-8 pairs, because capacities count bytes. Field 7
// is empty so that an empty text between filled ones is covered too.
const std::string kTransferTexts[13] = {
    "M\xFCller GmbH", "1234567890", "37040044", "Commerzbank K\xF6ln", "EUR", "1234,50",
    "Rechnung 4711", "", "Hans Meier", "987654", "10020030", "Testbank", "05.03.2024"};
// The first literal is split after \xDF because a hex escape takes in every hex digit that
// follows: the "e" of the next letters would otherwise become part of the escape.
const std::string kSepaTexts[16] = {
    "Stra\xDF" "enbau AG", "DE89370400440532013000", "COBADEFFXXX", "", "EUR", "99,99",
    "Kd-Nr 1", "Zeile 2", "Eva Schulz", "532013000", "37040044", "Commerzbank", "24.12.2026",
    "DE", "89", "COBADEFFXXX"};

// The parameter is a reference to an array of exactly 13 strings, so a table of another length
// does not compile instead of being read past its end.
TTransferRecord transferRecord(const std::string (&texts)[13])
{
    TTransferRecord r;
    for (int i = 0; i < 13; ++i)
        setField(r, i, texts[i]);
    return r;
}

TSepaRecord sepaRecord()
{
    TSepaRecord r;
    for (int i = 0; i < 16; ++i)
        setField(r, i, kSepaTexts[i]);
    return r;
}

// N is deduced from both arrays, so capacities and texts of different lengths are rejected at
// compile time. Each field adds its capacity plus one byte, whatever the length of its text; that
// is what makes a record a fixed 259 or 281 bytes.
template <std::size_t N>
void appendRecord(Bytes &b, const int (&caps)[N], const std::string (&texts)[N])
{
    for (std::size_t i = 0; i < N; ++i)
        b.shortString(std::size_t(caps[i]), texts[i]);
}

// Byte i is (i * 7 + seed) modulo 256: seed 1 gives 1, 8, 15 and so on, and byte 37 wraps from 260
// to 4. As 7 is odd, the 128 bytes of a block all differ, so a shifted or shortened block is
// noticed; blocks of two of the seeds used here differ at every position.
ReservedBlock patternBlock(int seed)
{
    ReservedBlock b;
    for (std::size_t i = 0; i < b.size(); ++i)
        b[i] = std::uint8_t(i * 7 + std::size_t(seed));
    return b;
}

std::string blockBytes(const ReservedBlock &b) { return std::string(b.begin(), b.end()); }

// The y values are the negated x values, so swapped axes show up as a wrong sign and a shifted
// table as wrong numbers. Base 3 gives x from 3 to 18 and y from -3 to -18.
TFieldOffsets offsetsFrom(int base)
{
    TFieldOffsets t;
    for (int i = 0; i < 16; ++i) {
        t.x[std::size_t(i)] = base + i;
        t.y[std::size_t(i)] = -(base + i);
    }
    return t;
}

// Writes the whole x row before the y row, 32 numbers of 4 bytes or 128 bytes in all; interleaved
// pairs would be another format. It must match offsetsFrom() for the same base. The buffer is
// returned so that callers can append the items that follow.
Bytes &appendOffsets(Bytes &b, int base)
{
    for (int i = 0; i < 16; ++i)
        b.i32(base + i);
    for (int i = 0; i < 16; ++i)
        b.i32(-(base + i));
    return b;
}

// Consecutive numbers, so that a width stored for the wrong column is seen: widths(13, 40) runs
// from 40 to 52. Calls with different starts mark whether a width came from the file or was there
// before.
std::vector<std::int32_t> widths(int n, int first)
{
    std::vector<std::int32_t> w;
    for (int i = 0; i < n; ++i)
        w.push_back(first + i);
    return w;
}

// Holds one filled and one default record, so both kinds pass through each test that uses it. The
// four doubles have exact binary values, which lets the tests compare them with plain equality
// after a round trip.
DomesticFile domesticFixture()
{
    DomesticFile f;
    f.records = {transferRecord(kTransferTexts), TTransferRecord{}};
    f.reserved = patternBlock(1);
    f.columnWidths = widths(13, 40);
    f.offsets = offsetsFrom(3);
    f.form1Y = 12.5;
    f.form2Y = 110.25;
    f.leftMargin = -1.75;
    f.topMargin = 5;
    return f;
}

// personen21neu.dat for domesticFixture(), from the domestic file layout.
Bytes domesticImage()
{
    // appendRecord() needs as many texts as capacities, so the image of a default record takes 13
    // empty strings; it still fills 259 bytes.
    const std::string empty[13] = {};
    Bytes b;
    // The image must be kept in step with domesticFixture() by hand: it repeats the fixture's
    // values and does not ask serialize() for anything. Otherwise an error in the serializer would
    // appear on both sides of the comparison and go unseen.
    b.i32(10952265).i32(2);
    appendRecord(b, kTransferCaps, kTransferTexts);
    appendRecord(b, kTransferCaps, empty);
    // The two form settings stand between the reserved block and the column count, while the
    // margins come last, behind the offsets. Items outside the records take 8 + 128 + 16 + 4 + 52
    // + 128 + 16 = 352 bytes.
    b.raw(blockBytes(patternBlock(1))).f64(12.5).f64(110.25).i32(13);
    for (int w : widths(13, 40))
        b.i32(w);
    appendOffsets(b, 3).f64(-1.75).f64(5);
    return b;
}

// The five offset tables start at 100, 200, 300, 400 and 500 and span 16 numbers each, so no two
// share a value and a table read into the wrong slot cannot pass for the right one.
SepaFile sepaFixture()
{
    SepaFile f;
    f.records = {sepaRecord()};
    f.reserved = patternBlock(2);
    f.columnWidths = widths(16, 60);
    for (int k = 0; k < 5; ++k)
        f.offsets[std::size_t(k)] = offsetsFrom(100 * (k + 1));
    return f;
}

Bytes sepaImage()
{
    Bytes b;
    // Unlike the other two formats, the SEPA file has its records behind the reserved block, the
    // widths and the first offset table. The count at byte 4 is therefore followed by the block
    // and not by records.
    b.i32(10952265).i32(1).raw(blockBytes(patternBlock(2))).i32(16);
    for (int w : widths(16, 60))
        b.i32(w);
    // The second record count sits at byte 8 + 128 + 4 + 64 + 128 = 332, directly before the
    // records it counts. Several tests patch or cut the image at this position.
    appendOffsets(b, 100).i32(1);
    appendRecord(b, kSepaCaps, kSepaTexts);
    // Tables two to five follow the records, so their position depends on the record count: with
    // one record they start at 332 + 4 + 281 = 617.
    for (int k = 2; k <= 5; ++k)
        appendOffsets(b, 100 * k);
    return b;
}

// Base -8 makes the offsets run through zero, x from -8 to 7 and y from 8 to -7, so both signs
// occur in both rows.
DebitFile debitFixture()
{
    DebitFile f;
    f.records = {transferRecord(kTransferTexts)};
    f.reserved = patternBlock(3);
    f.columnWidths = widths(13, 20);
    f.offsets = offsetsFrom(-8);
    return f;
}

Bytes debitImage()
{
    Bytes b;
    b.i32(10952265).i32(1);
    appendRecord(b, kTransferCaps, kTransferTexts);
    // A debit file has neither form settings nor margins: the column count follows the reserved
    // block at once, and the offsets end the file. Without records that is 8 + 128 + 4 + 52 + 128
    // = 320 bytes.
    b.raw(blockBytes(patternBlock(3))).i32(13);
    for (int w : widths(13, 20))
        b.i32(w);
    appendOffsets(b, -8);
    return b;
}

// The size is passed along because the images are full of zero bytes; built from the pointer
// alone, the string would end at the first of them.
std::string str(const QByteArray &a) { return std::string(a.constData(), std::size_t(a.size())); }

} // namespace

// ---------------------------------------------------------------- layouts

TEST(RecordLayout, FieldsSitAtTheirOffsetsAndAreCutToCapacity)
{
    // Each offset is the one before plus that field's capacity and its length byte: 0 + 27 + 1 =
    // 28, then 28 + 34 + 1 = 63. The last transfer field starts at 248 and ends at 248 + 11 = 259,
    // so there is no room for padding between fields.
    const int transferOffsets[13] = {0, 28, 63, 72, 100, 104, 115, 143, 171, 199, 211, 220, 248};
    const int sepaOffsets[16] = {0, 28, 63, 75, 103, 107, 118, 146, 174, 202, 215, 224, 252, 263, 266, 269};
    TTransferRecord t;
    TSepaRecord s;
    // Forty characters exceed the largest capacity, 34, so every field has to cut and its length
    // byte must come out as exactly its capacity.
    const std::string longText(40, 'x');
    for (int i = 0; i < 13; ++i)
        setField(t, i, longText);
    for (int i = 0; i < 16; ++i)
        setField(s, i, longText);
    // Looking at the record as raw bytes checks where the fields lie in memory, which field()
    // alone could not show: it would return the right text from a wrongly padded struct as well.
    const auto *tb = reinterpret_cast<const unsigned char *>(&t);
    const auto *sb = reinterpret_cast<const unsigned char *>(&s);
    for (int i = 0; i < 13; ++i) {
        EXPECT_EQ(tb[transferOffsets[i]], kTransferCaps[i]) << "transfer field " << i;
        EXPECT_EQ(field(t, i), longText.substr(0, std::size_t(kTransferCaps[i]))) << "transfer field " << i;
    }
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(sb[sepaOffsets[i]], kSepaCaps[i]) << "SEPA field " << i;
        EXPECT_EQ(field(s, i), longText.substr(0, std::size_t(kSepaCaps[i]))) << "SEPA field " << i;
    }
}

// The 30 characters are 26 letters and 4 digits, so 27 of them end with the digit 1. The second
// half shows that a shorter text replaces a longer one: the length must go back to 0 and not keep
// the old 27.
TEST(RecordLayout, NameOfThirtyCharactersKeepsTwentySeven)
{
    TTransferRecord r;
    setField(r, 0, "ABCDEFGHIJKLMNOPQRSTUVWXYZ1234");
    EXPECT_EQ(field(r, 0), "ABCDEFGHIJKLMNOPQRSTUVWXYZ1");
    setField(r, 0, "");
    EXPECT_EQ(r.Empf.length, 0);
}

TEST(RecordLayout, LengthByteBeyondCapacityReadsAsCapacity)
{
    TSepaRecord r;
    // The length is a byte and can hold up to 255, while this field has room for 2 characters. A
    // damaged file can bring in such a value, so field() has to limit it before it takes that many
    // characters.
    r.Laendercode.length = 200;
    r.Laendercode.chars = {'D', 'E'};
    EXPECT_EQ(field(r, 13), "DE");
}

// ---------------------------------------------------------- exact bytes

TEST(RecordFileBytes, DomesticFileIsItsLayoutItemByItem)
{
    const std::string image = domesticImage().str();
    // The size of the expected image is asserted before the comparison, so a slip in building the
    // image is reported as such and not as an error of serialize(). With two records it is 352 +
    // 518 = 870 bytes.
    ASSERT_EQ(image.size(), 352u + 259u * 2);
    EXPECT_EQ(str(serialize(domesticFixture())), image);
}

TEST(RecordFileBytes, SepaFileIsItsLayoutItemByItem)
{
    const std::string image = sepaImage().str();
    // One record gives 848 + 281 = 1129 bytes. The 848 fixed bytes include both record counts and
    // all five offset tables of 128 bytes.
    ASSERT_EQ(image.size(), 848u + 281u);
    EXPECT_EQ(str(serialize(sepaFixture())), image);
}

TEST(RecordFileBytes, DebitFileIsItsLayoutItemByItem)
{
    const std::string image = debitImage().str();
    ASSERT_EQ(image.size(), 320u + 259u);
    EXPECT_EQ(str(serializeDebit(debitFixture())), image);
}

TEST(RecordFileBytes, EmptySepaListStillHasBothCountsAndAllBlocks)
{
    SepaFile f;
    // The number of widths written comes from the list, so all 16 have to be there for the file to
    // reach its 848 bytes.
    f.columnWidths = widths(16, 50);
    const std::string out = str(serialize(f));
    ASSERT_EQ(out.size(), 848u);
    Bytes head;
    head.i32(10952265).i32(0);
    EXPECT_EQ(out.substr(0, 8), head.str());
    Bytes secondCount;
    secondCount.i32(0);
    // With no records the second count still stands at byte 332, followed directly by the other
    // four offset tables.
    EXPECT_EQ(out.substr(8 + 128 + 4 + 64 + 128, 4), secondCount.str());
}

TEST(RecordFileBytes, EachFileReadsBackToWhatWasWritten)
{
    DomesticFile d;
    // The width lists are sized before parsing because a parser sets only the columns that exist.
    // With an empty list the widths would be lost and the second serialization would differ from
    // the image.
    d.columnWidths.resize(13);
    ASSERT_EQ(parseDomestic(str(serialize(domesticFixture())), d).status, LoadStatus::Loaded);
    EXPECT_EQ(d.records, domesticFixture().records);
    // Comparing the bytes written again covers all items at once, including those that have no
    // comparison of their own here.
    EXPECT_EQ(str(serialize(d)), domesticImage().str());

    SepaFile s;
    s.columnWidths.resize(16);
    ASSERT_EQ(parseSepa(sepaImage().str(), s).status, LoadStatus::Loaded);
    EXPECT_EQ(str(serialize(s)), sepaImage().str());

    DebitFile b;
    b.columnWidths.resize(13);
    ASSERT_EQ(parseDebit(debitImage().str(), b).status, LoadStatus::Loaded);
    EXPECT_EQ(str(serializeDebit(b)), debitImage().str());
}

// -------------------------------------------------------- shorter files

TEST(ShorterFiles, DomesticEndingAfterReservedBlockKeepsSettingsInMemory)
{
    // Cut at 8 + 518 + 128 = 654 bytes, directly behind the reserved block, which is the earliest
    // place a domestic file may end. The values set below differ from those in domesticFixture(),
    // so one that was overwritten would be noticed.
    const std::string image = domesticImage().str().substr(0, 8 + 2 * 259 + 128);
    DomesticFile d;
    d.columnWidths = widths(13, 1);
    d.offsets = offsetsFrom(7);
    d.form1Y = 1;
    d.form2Y = 2;
    d.leftMargin = 3;
    d.topMargin = 4;
    ASSERT_EQ(parseDomestic(image, d).status, LoadStatus::Loaded);
    EXPECT_EQ(d.records.size(), 2u);
    EXPECT_EQ(d.reserved, patternBlock(1));
    EXPECT_EQ(d.columnWidths, widths(13, 1));
    EXPECT_EQ(d.offsets, offsetsFrom(7));
    EXPECT_EQ(d.form1Y, 1);
    EXPECT_EQ(d.form2Y, 2);
    EXPECT_EQ(d.leftMargin, 3);
    EXPECT_EQ(d.topMargin, 4);
    // The next save writes the full format.
    EXPECT_EQ(serialize(d).size(), 352 + 2 * 259);
}

TEST(ShorterFiles, DomesticEndingAtEachLaterItemTakesWhatIsThere)
{
    const std::string full = domesticImage().str();
    const std::size_t afterBlock = 8 + 2 * 259 + 128;
    // Each flag says whether that group of items still lies within the first `size` bytes and must
    // come from the file; a false flag means the value set before parsing has to survive.
    struct Cut { const char *name; std::size_t size; bool form, widths, offsets, left, top; };
    // The cuts fall at bytes 670, 726, 854 and 862, and the whole file has 870. Each adds exactly
    // one group to the one before, so an item read too early or too late fails in the row where it
    // first matters.
    const Cut cuts[] = {
        {"afterFormSettings", afterBlock + 16, true, false, false, false, false},
        {"afterWidths", afterBlock + 16 + 4 + 52, true, true, false, false, false},
        {"afterOffsets", afterBlock + 16 + 56 + 128, true, true, true, false, false},
        {"afterLeftMargin", afterBlock + 16 + 56 + 128 + 8, true, true, true, true, false},
        {"whole", full.size(), true, true, true, true, true},
    };
    for (const Cut &c : cuts) {
        SCOPED_TRACE(c.name);
        DomesticFile d;
        d.columnWidths = widths(13, 1);
        // -99 occurs nowhere in the image, so it can only be left over from here. The offsets are
        // not preset, which is why a missing table is compared with a default one further down.
        d.leftMargin = d.topMargin = d.form1Y = -99;
        ASSERT_EQ(parseDomestic(full.substr(0, c.size), d).status, LoadStatus::Loaded);
        EXPECT_EQ(d.form1Y, c.form ? 12.5 : -99);
        EXPECT_EQ(d.columnWidths, c.widths ? widths(13, 40) : widths(13, 1));
        EXPECT_EQ(d.offsets, c.offsets ? offsetsFrom(3) : TFieldOffsets{});
        EXPECT_EQ(d.leftMargin, c.left ? -1.75 : -99);
        EXPECT_EQ(d.topMargin, c.top ? 5 : -99);
    }
}

TEST(ShorterFiles, DebitMayEndRightAfterItsRecordsButDomesticMayNot)
{
    DebitFile f;
    f.reserved = patternBlock(9);
    f.columnWidths = widths(13, 1);
    // 267 bytes are the header and one complete record. The debit format allows this end, so the
    // reserved block, like the widths, keeps what was in memory.
    ASSERT_EQ(parseDebit(debitImage().str().substr(0, 8 + 259), f).status, LoadStatus::Loaded);
    EXPECT_EQ(f.records.size(), 1u);
    EXPECT_EQ(f.reserved, patternBlock(9));
    EXPECT_EQ(f.columnWidths, widths(13, 1));

    DomesticFile d;
    // The same kind of cut, at byte 526, is damage in a domestic file, whose reserved block is
    // required. The two records in front of it were complete and are still handed over.
    EXPECT_EQ(parseDomestic(domesticImage().str().substr(0, 8 + 2 * 259), d).status, LoadStatus::Damaged);
    EXPECT_EQ(d.records.size(), 2u);
}

TEST(ShorterFiles, SepaOfEightBytesIsAnEmptyListWhateverTheCount)
{
    SepaFile s;
    // A record is put in first so that the empty list at the end proves the load cleared it. The
    // stored count of 42 belongs to nothing in the file: the number that decides would stand at
    // byte 332.
    s.records = {sepaRecord()};
    const std::string image = Bytes().i32(10952265).i32(42).str();
    EXPECT_EQ(parseSepa(image, s).status, LoadStatus::Loaded);
    EXPECT_TRUE(s.records.empty());
}

TEST(ShorterFiles, SepaEndingAfterFirstBankTableIsEmptyAndKeepsOtherTables)
{
    // The file ends at byte 332, where the second count would begin. The first count still says 1,
    // but without the second one the list is empty.
    const std::string image = sepaImage().str().substr(0, 8 + 128 + 4 + 64 + 128);
    SepaFile s;
    s.columnWidths.resize(16);
    // Only the first table is in the file. A preset fourth table shows that missing tables are
    // left as they were and not reset to defaults.
    s.offsets[3] = offsetsFrom(9);
    ASSERT_EQ(parseSepa(image, s).status, LoadStatus::Loaded);
    EXPECT_TRUE(s.records.empty());
    EXPECT_EQ(s.offsets[0], offsetsFrom(100));
    EXPECT_EQ(s.offsets[1], TFieldOffsets{});
    EXPECT_EQ(s.offsets[3], offsetsFrom(9));
}

TEST(ShorterFiles, SepaTakesTheSecondCount)
{
    std::string image = sepaImage().str();
    // The first count now says 7 while the second still says 1. A parser that followed the first
    // would look for seven records and fail.
    image.replace(4, 4, Bytes().i32(7).str());
    SepaFile s;
    ASSERT_EQ(parseSepa(image, s).status, LoadStatus::Loaded);
    ASSERT_EQ(s.records.size(), 1u);
    EXPECT_EQ(s.records[0], sepaRecord());
}

TEST(ShorterFiles, ColumnCountOtherThanTheListsSetsOnlyColumnsThatExist)
{
    struct Case { const char *name; int stored; std::vector<std::int32_t> expected; };
    std::vector<std::int32_t> firstFive = widths(13, 1);
    // Five new widths, 500 to 504, followed by the old ones for columns 5 to 12, which are 6 to
    // 13. The temporary list lives until the end of this statement, so copying from it is valid.
    std::copy_n(widths(5, 500).begin(), 5, firstFive.begin());
    // Of 20 stored widths the list takes 13, 500 to 512, and the other seven must be skipped:
    // reading on right behind the thirteenth would take widths for offsets. Of five stored ones
    // only the first five columns change.
    const Case cases[] = {
        {"twentyStored", 20, widths(13, 500)},
        {"fiveStored", 5, firstFive},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Bytes b;
        b.i32(10952265).i32(0).zeros(128).i32(c.stored);
        for (int w : widths(c.stored, 500))
            b.i32(w);
        appendOffsets(b, 1);
        DebitFile f;
        f.columnWidths = widths(13, 1);
        ASSERT_EQ(parseDebit(b.str(), f).status, LoadStatus::Loaded);
        EXPECT_EQ(f.columnWidths, c.expected);
        EXPECT_EQ(f.offsets, offsetsFrom(1)) << "items behind the widths are still found";
    }
}

// -------------------------------------------------------- damaged files

TEST(DamagedFiles, KeepWhatWasReadWholeAndNothingBeyond)
{
    enum class Kind { Domestic, Debit, Sepa };
    const std::string two = domesticImage().str();
    // `records` is the number of complete records that must be left in the list, and `detail`
    // names the item and the byte where reading stopped: the start of the first piece that was not
    // complete, not the end of the file.
    struct Case {
        const char *name;
        std::string bytes;
        std::size_t records;
        const char *detail; // as the warning shows it
        Kind kind = Kind::Domestic;
    };
    std::string hugeCount = two.substr(0, 8 + 2 * 259);
    // The largest 32-bit count in a file with two records. The result must depend on the bytes
    // that are there, not on the count, and the count must not decide how much memory is taken.
    hugeCount.replace(4, 4, Bytes().i32(0x7FFFFFFF).str());
    std::string negativeCount = two;
    negativeCount.replace(4, 4, Bytes().i32(-5).str());
    // A debit file may end right after its records, a SEPA file right after
    // its first bank form's table: a count above the records that follow
    // still gives the file away when it ends exactly after its last record.
    std::string debitCountBeyondRecords = debitImage().str().substr(0, 8 + 259);
    debitCountBeyondRecords.replace(4, 4, Bytes().i32(2).str());
    // The position of the second SEPA count, 332. One record behind it ends at 332 + 4 + 281 =
    // 617, the byte the SEPA row below expects in its message.
    const std::size_t sepaCount = 8 + 128 + 4 + 16 * 4 + 128;
    std::string sepaCountBeyondRecords = sepaImage().str().substr(0, sepaCount + 4 + 281);
    sepaCountBeyondRecords.replace(sepaCount, 4, Bytes().i32(2).str());
    // Worked positions: the first record ends at 8 + 259 = 267 and the second at 526. The widths
    // start at 526 + 128 + 16 + 4 = 674; with 10 bytes of them left, two widths of 4 bytes are
    // complete and the third, at 682, is the one reported.
    const Case cases[] = {
        {"cutInsideSecondRecord", two.substr(0, 8 + 259 + 100), 1, "Datei endet in den Datensätzen bei Byte 267"},
        {"cutInsideFirstRecord", two.substr(0, 8 + 10), 0, "Datei endet in den Datensätzen bei Byte 8"},
        {"hugeCount", hugeCount, 2, "Datei endet in den Datensätzen bei Byte 526"},
        {"negativeCount", negativeCount, 0, "negative Anzahl der Datensätze bei Byte 8"},
        {"cutInsideReservedBlock", two.substr(0, 8 + 2 * 259 + 5), 2, "Reserveblock bei Byte 526"},
        {"cutInsideWidths", two.substr(0, 8 + 2 * 259 + 128 + 16 + 4 + 10), 2, "Spaltenbreiten bei Byte 682"},
        {"cutInsideCount", two.substr(0, 6), 0, "Anzahl der Datensätze bei Byte 4"},
        {"debitCountBeyondItsRecords", debitCountBeyondRecords, 1, "Datei endet in den Datensätzen bei Byte 267",
         Kind::Debit},
        {"sepaCountBeyondItsRecords", sepaCountBeyondRecords, 1, "Datei endet in den Datensätzen bei Byte 617",
         Kind::Sepa},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The file's list starts with three records that must all go. The
        // same bytes in a file on disk, which a load reads straight into
        // the list, give the same.
        const auto check = [&c](const auto &empty, auto parse, auto load, const auto &first) {
            const auto expectDamaged = [&](const LoadResult &r, const auto &file) {
                EXPECT_EQ(r.status, LoadStatus::Damaged);
                EXPECT_EQ(r.detail, QString::fromUtf8(c.detail));
                // Must stop here if the count is wrong, since the next check looks at the first
                // record. The assertion leaves only this inner lambda; the rest of the case still
                // runs.
                ASSERT_EQ(file.records.size(), c.records);
                if (c.records > 0) {
                    EXPECT_EQ(file.records[0], first);
                }
            };
            auto fromBytes = empty;
            fromBytes.records.assign(3, {});
            expectDamaged(parse(c.bytes, fromBytes), fromBytes);

            QTemporaryDir dir;
            const QString path = dir.filePath(QStringLiteral("liste.dat"));
            QFile out(path);
            ASSERT_TRUE(out.open(QIODevice::WriteOnly));
            out.write(c.bytes.data(), qint64(c.bytes.size()));
            // Closing writes out what the file object still buffers; without it the load could see
            // a file shorter than the case describes.
            out.close();
            RecordFile file(path);
            auto fromDisk = empty;
            fromDisk.records.assign(3, {});
            SCOPED_TRACE("from the file on disk");
            expectDamaged(load(file, fromDisk), fromDisk);
        };
        switch (c.kind) {
        // The braces give `d` a scope of its own. Without them the jump to the later case labels
        // would cross its initialization, which C++ does not allow.
        case Kind::Domestic: {
            DomesticFile d;
            d.columnWidths.resize(13);
            check(d, parseDomestic, [](RecordFile &f, DomesticFile &into) { return f.load(into); },
                  transferRecord(kTransferTexts));
            break;
        }
        case Kind::Debit:
            // A default DebitFile is enough here, although its width list is not sized: the debit
            // and SEPA rows stop within the records and compare no widths.
            check(DebitFile{}, parseDebit, [](RecordFile &f, DebitFile &into) { return f.loadDebit(into); },
                  transferRecord(kTransferTexts));
            break;
        case Kind::Sepa:
            check(SepaFile{}, parseSepa, [](RecordFile &f, SepaFile &into) { return f.load(into); }, sepaRecord());
            break;
        }
    }
}

TEST(DamagedFiles, SepaWithHugeCountAndTrailingBytes)
{
    std::string image = sepaImage().str();
    // A count of about a billion. Behind it lie one record and four tables, 281 + 512 = 793 bytes,
    // which hold two whole pieces of 281 and a remainder. Records carry no mark of their own, so
    // table bytes pass for a second record.
    image.replace(8 + 128 + 4 + 64 + 128, 4, Bytes().i32(1 << 30).str());
    SepaFile s;
    EXPECT_EQ(parseSepa(image, s).status, LoadStatus::Damaged);
    EXPECT_EQ(s.records.size(), 2u) << "the record and the four tables behind it read as two records";

    SepaFile t;
    // A single surplus byte behind the last table is enough to report damage, although every item
    // before it was read.
    EXPECT_EQ(parseSepa(sepaImage().str() + "x", t).status, LoadStatus::Damaged);
    EXPECT_EQ(t.records.size(), 1u);
}

TEST(DamagedFiles, WrongMagicChangesNothing)
{
    // A text with other leading bytes, one shorter than the 4-byte magic, and an empty one. In
    // contrast to a damaged file, a file with the wrong magic must not even clear the list.
    for (const std::string &bytes : {std::string("PK\x03\x04 not ours"), std::string("ab"), std::string()}) {
        SCOPED_TRACE(bytes);
        DomesticFile d;
        d.records = {transferRecord(kTransferTexts)};
        d.form1Y = 3;
        EXPECT_EQ(parseDomestic(bytes, d).status, LoadStatus::WrongMagic);
        EXPECT_EQ(d.records.size(), 1u);
        EXPECT_EQ(d.form1Y, 3);
    }
}

// ------------------------------------------------------ files on disk

class RecordFileOnDisk : public testing::Test {
protected:
    QString path(const char *name) const { return dir.filePath(QString::fromLatin1(name)); }
    // Returns void because ASSERT_TRUE needs that. A failure ends only this helper, not the
    // calling test. The QFile closes at the end of the scope, so the bytes are on disk when put()
    // returns.
    static void put(const QString &p, const std::string &bytes)
    {
        QFile f(p);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes.data(), qint64(bytes.size()));
    }
    // A file that cannot be opened gives a marker text instead of an empty string, so that a
    // missing file is not mistaken for an empty one in a comparison.
    static std::string get(const QString &p)
    {
        QFile f(p);
        if (!f.open(QIODevice::ReadOnly))
            return "<missing>";
        return str(f.readAll());
    }
    // Hidden files are included so that a leftover temporary file is noticed even if its name
    // starts with a dot. Folders are not listed.
    QStringList entries() const { return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden); }

    // The fixture object is built anew for each test, so each one starts with an empty folder of
    // its own, removed at the end.
    QTemporaryDir dir;
};

// A file of more records than a list may hold (here: 2) is not read at
// all, and never replaced: a save fails and leaves its bytes as they were.
TEST_F(RecordFileOnDisk, FileOfMoreRecordsThanAListHoldsIsNeverReplaced)
{
    DomesticFile three = domesticFixture();
    three.records.resize(3);
    const QByteArray image = serialize(three);
    ASSERT_EQ(image.size(), 352 + 3 * 259);
    put(path(kDomesticFileName), str(image));
    ::setenv("TALONIX_MAX_RECORDS", "2", 1);
    // The limit is in force for both the load and the save. Two records allow 352 + 518 = 870
    // bytes and the file has 1129, the two numbers in the expected message.
    RecordFile file(path(kDomesticFileName));
    DomesticFile into;
    const LoadResult loaded = file.load(into);
    // The list to be saved has only two records and would fit. The save has to fail because of the
    // file already on disk, whose third record would be lost.
    const SaveResult saved = file.save(domesticFixture());
    ::unsetenv("TALONIX_MAX_RECORDS");

    // The results are checked only after the variable is unset, so a failed check cannot leave the
    // low limit behind for the tests that follow.
    EXPECT_EQ(loaded.status, LoadStatus::Unreadable);
    EXPECT_EQ(loaded.detail, QString::fromUtf8("zu gro\u00df: 1129 Bytes, h\u00f6chstens 870 Bytes"));
    EXPECT_TRUE(into.records.empty());
    EXPECT_FALSE(saved.ok);
    EXPECT_EQ(get(path(kDomesticFileName)), str(image));
    EXPECT_EQ(entries(), QStringList{QString::fromLatin1(kDomesticFileName)});

    // The same file is accepted as soon as the limit is gone, so the limit is not fixed once for
    // the whole process.
    RecordFile again(path(kDomesticFileName));
    EXPECT_EQ(again.load(into).status, LoadStatus::Loaded) << "read with the limit of a million";
    EXPECT_EQ(into.records.size(), 3u);
}

// A missing file, or an empty one (nothing in it to keep), loads nothing
// and is created by the first save with no copy kept aside.
TEST_F(RecordFileOnDisk, MissingOrEmptyFileLoadsNothingAndIsCreatedBySave)
{
    struct Case { const char *name; bool present; LoadStatus status; };
    // The two cases report different statuses: a missing file cannot be opened, an empty one lacks
    // the magic. An empty file is thus treated unlike other files with a wrong magic, which are
    // kept aside.
    for (const Case &c : {Case{"missing", false, LoadStatus::NotOpened}, Case{"empty", true, LoadStatus::WrongMagic}}) {
        SCOPED_TRACE(c.name);
        // Both rows use one folder, so the file saved by the first has to go before the second
        // sets up its own.
        QFile::remove(path(kDomesticFileName));
        if (c.present)
            put(path(kDomesticFileName), std::string());
        RecordFile file(path(kDomesticFileName));
        DomesticFile d;
        EXPECT_EQ(file.load(d).status, c.status);
        EXPECT_EQ(entries().size(), c.present ? 1 : 0);
        EXPECT_TRUE(file.save(domesticFixture()).ok);
        EXPECT_EQ(get(path(kDomesticFileName)), domesticImage().str());
        EXPECT_EQ(entries(), QStringList{QString::fromLatin1(kDomesticFileName)});
        EXPECT_TRUE(file.keptAsidePath().isEmpty());
    }
}

TEST_F(RecordFileOnDisk, ForeignFileIsKeptAsideBeforeTheFirstSave)
{
    const std::string foreign = "this is somebody else's file";
    put(path(kSepaFileName), foreign);
    RecordFile file(path(kSepaFileName));
    SepaFile s;
    EXPECT_EQ(file.load(s).status, LoadStatus::WrongMagic);
    EXPECT_EQ(get(path(kSepaFileName)), foreign) << "loading changes nothing on disk";

    // The foreign file is moved aside by the save, not by the load, so a program that only looks
    // at a folder changes nothing in it.
    ASSERT_TRUE(file.save(sepaFixture()).ok);
    EXPECT_EQ(get(path(kSepaFileName)), sepaImage().str());
    EXPECT_EQ(file.keptAsidePath(), path("personen22neu.dat.defekt"));
    EXPECT_EQ(get(path("personen22neu.dat.defekt")), foreign);

    ASSERT_TRUE(file.save(sepaFixture()).ok);
    EXPECT_EQ(entries().size(), 2) << "a later save keeps nothing aside again";
}

TEST_F(RecordFileOnDisk, DamagedFileIsKeptAsideUnderAFreeName)
{
    // 100 bytes end inside the first record, so the file is damaged and has to be preserved before
    // it is replaced.
    const std::string cut = debitImage().str().substr(0, 100);
    put(path(kDebitFileName), cut);
    // The usual name for the kept file is taken already. The save has to pick the next free one,
    // here with a 1 appended, because an earlier rescued file must not be overwritten.
    put(path("personen23neu.dat.defekt"), "older");
    RecordFile file(path(kDebitFileName));
    DebitFile f;
    EXPECT_EQ(file.loadDebit(f).status, LoadStatus::Damaged);
    ASSERT_TRUE(file.saveDebit(f).ok);
    EXPECT_EQ(get(path("personen23neu.dat.defekt")), "older");
    EXPECT_EQ(get(path("personen23neu.dat.defekt1")), cut);
}

TEST_F(RecordFileOnDisk, FailedWriteLeavesTheOldFileIntact)
{
    RecordFile file(path(kDomesticFileName));
    ASSERT_TRUE(file.save(domesticFixture()).ok);

    DomesticFile big = domesticFixture();
    big.records.resize(1000);
    // A file size limit below the new file makes the write fail midway,
    // as a full disk would.
    std::signal(SIGXFSZ, SIG_IGN);
    // With SIGXFSZ ignored, a write beyond the limit fails with EFBIG; the default action of the
    // signal would end the whole test program.
    rlimit old{};
    getrlimit(RLIMIT_FSIZE, &old);
    rlimit small = old;
    // Only the soft limit is lowered. The hard limit stays, so the process may raise the soft one
    // again afterwards without special rights. The new file needs 352 + 259000 = 259352 bytes, far
    // beyond 4096.
    small.rlim_cur = 4096;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const SaveResult result = file.save(big);
    // Restored before any check runs: the limit applies to the whole process and would also hit
    // the files of later tests.
    setrlimit(RLIMIT_FSIZE, &old);

    EXPECT_FALSE(result.ok);
    EXPECT_FALSE(result.error.isEmpty());
    EXPECT_EQ(get(path(kDomesticFileName)), domesticImage().str());
    EXPECT_EQ(entries(), QStringList{QString::fromLatin1(kDomesticFileName)}) << "no temporary file is left";
}

// A new file only a little larger than the room left: the write itself
// succeeds into the file buffer and the disk fills up while the buffer is
// written out at the end. That failure, too, leaves the old file.
TEST_F(RecordFileOnDisk, DiskFullWhileTheLastBytesAreWrittenLeavesTheOldFileIntact)
{
    RecordFile file(path(kDomesticFileName));
    ASSERT_TRUE(file.save(domesticFixture()).ok);
    const std::string old = domesticImage().str();

    DomesticFile bigger = domesticFixture();
    // Four records need 352 + 4 * 259 = 1388 bytes, while the limit below allows 870 + 100 = 970.
    bigger.records.resize(bigger.records.size() + 2);
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit previous{};
    getrlimit(RLIMIT_FSIZE, &previous);
    rlimit small = previous;
    small.rlim_cur = old.size() + 100;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const SaveResult result = file.save(bigger);
    setrlimit(RLIMIT_FSIZE, &previous);

    EXPECT_FALSE(result.ok);
    EXPECT_FALSE(result.error.isEmpty());
    EXPECT_EQ(get(path(kDomesticFileName)), old);
    EXPECT_EQ(entries(), QStringList{QString::fromLatin1(kDomesticFileName)}) << "no temporary file is left";

    // The failure must leave no trace in the RecordFile either: the same object and the same
    // contents succeed once the limit is lifted.
    ASSERT_TRUE(file.save(bigger).ok) << "with room again the same save is made";
    EXPECT_EQ(get(path(kDomesticFileName)), str(serialize(bigger)));
}

// A file of many megabytes is written in pieces straight from the records:
// what lands on disk is the whole image, the items behind the records
// included, and it loads back as it was.
TEST_F(RecordFileOnDisk, LargeFileIsWrittenWhole)
{
    SepaFile big = sepaFixture();
    // All records are equal except the last, which gets another name in the next line, so a lost
    // or repeated final piece of the list shows. The size must come to 848 + 5620000 = 5620848
    // bytes.
    big.records.resize(20000, sepaRecord()); // 5.6 MB
    setField(big.records.back(), 0, "Letzter");
    RecordFile file(path(kSepaFileName));
    ASSERT_TRUE(file.save(big).ok);

    const std::string onDisk = get(path(kSepaFileName));
    EXPECT_EQ(onDisk.size(), std::size_t(848 + 281 * 20000));
    // Compared with == inside EXPECT_TRUE because EXPECT_EQ would print megabytes of binary data
    // on a failure.
    EXPECT_TRUE(onDisk == str(serialize(big))) << "the bytes differ from the file image";
    SepaFile back;
    // A fresh RecordFile knows nothing of the save, so what it returns comes from the disk.
    EXPECT_EQ(RecordFile(path(kSepaFileName)).load(back).status, LoadStatus::Loaded);
    EXPECT_TRUE(back.records == big.records);
    EXPECT_EQ(back.offsets, big.offsets);
    EXPECT_EQ(entries(), QStringList{QString::fromLatin1(kSepaFileName)});
}

TEST_F(RecordFileOnDisk, FolderThatDoesNotExistIsNeitherCreatedNorWritten)
{
    // The path leads into a subfolder that was never made. Loading reports it like a missing file;
    // saving must fail instead of creating the folder.
    RecordFile file(path("nicht-da/") + QString::fromLatin1(kDebitFileName));
    DebitFile f;
    EXPECT_EQ(file.loadDebit(f).status, LoadStatus::NotOpened);
    EXPECT_FALSE(file.saveDebit(debitFixture()).ok);
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
}

TEST_F(RecordFileOnDisk, UnchangedContentIsNotWrittenAgain)
{
    // The inode number tells a rewritten file from an untouched one: a save puts a new file in
    // place of the old, which gives the name another inode even when the bytes are the same. Zero
    // stands for no file.
    const auto inode = [this] {
        struct stat st{};
        return ::stat(QFile::encodeName(path(kSepaFileName)).constData(), &st) == 0 ? st.st_ino : ino_t(0);
    };
    put(path(kSepaFileName), sepaImage().str());
    RecordFile file(path(kSepaFileName));
    SepaFile s;
    // The widths need their 16 places before the load. Without them the save would not have the
    // bytes of the file and would write it again.
    s.columnWidths.resize(16);
    ASSERT_EQ(file.load(s).status, LoadStatus::Loaded);
    const ino_t loaded = inode();

    ASSERT_TRUE(file.save(s).ok);
    EXPECT_EQ(inode(), loaded) << "same bytes: the file is left alone";

    s.records.push_back(sepaRecord());
    ASSERT_TRUE(file.save(s).ok);
    const ino_t changed = inode();
    EXPECT_NE(changed, loaded);
    EXPECT_EQ(get(path(kSepaFileName)).size(), 848u + 2 * 281);

    // The contents are unchanged since the last save, so a save that compared only with what it
    // remembers would skip this one. It has to notice that the file is gone.
    QFile::remove(path(kSepaFileName));
    ASSERT_TRUE(file.save(s).ok);
    EXPECT_EQ(get(path(kSepaFileName)).size(), 848u + 2 * 281) << "a file removed meanwhile is written again";
}

// A save told to expect a change (a sort) writes without looking first and
// hashes what it writes: more than a megabyte of records, hashed piece by
// piece. It must remember exactly those bytes, or the next save would write
// unchanged bytes again or take its own file, once touched, for another
// program's. The hint holds for one save only.
TEST_F(RecordFileOnDisk, SaveExpectingAChangeRemembersWhatItWrote)
{
    const auto inode = [this] {
        struct stat st{};
        return ::stat(QFile::encodeName(path(kSepaFileName)).constData(), &st) == 0 ? st.st_ino : ino_t(0);
    };
    RecordFile file(path(kSepaFileName));
    SepaFile s = sepaFixture();
    s.columnWidths.resize(16);
    // 5000 records make 1405000 bytes, enough for several pieces.
    s.records.assign(5000, sepaRecord());
    // The first character of this field counts through 0 to 9, so neighbouring records differ.
    // With equal records, reversing the list would leave the bytes as they were and prove nothing.
    for (std::size_t i = 0; i < s.records.size(); ++i)
        s.records[i].Preis.chars[0] = char('0' + i % 10);
    ASSERT_TRUE(file.save(s).ok);
    const ino_t first = inode();

    std::reverse(s.records.begin(), s.records.end());
    // Has to come directly before the save it is meant for, since the hint is used up by that
    // save.
    file.expectChange();
    ASSERT_TRUE(file.save(s).ok);
    EXPECT_EQ(get(path(kSepaFileName)), str(serialize(s)));
    EXPECT_EQ(get(path(kSepaFileName)).size(), 848u + 5000 * 281);
    const ino_t sorted = inode();
    EXPECT_NE(sorted, first);

    ASSERT_TRUE(file.save(s).ok);
    EXPECT_EQ(inode(), sorted) << "same bytes as the sorted save wrote: left alone";

    // The contents have not changed since the last save. The new inode shows that the hint skips
    // the comparison with the file; the save without a hint after it leaves the file alone again.
    file.expectChange();
    ASSERT_TRUE(file.save(s).ok);
    const ino_t again = inode();
    EXPECT_NE(again, sorted) << "told to expect a change, the save writes even the same bytes";
    ASSERT_TRUE(file.save(s).ok);
    EXPECT_EQ(inode(), again) << "the hint is gone after one save";

    // A null time pointer sets both file times to now and leaves the bytes alone. The times no
    // longer match those remembered, so the save has to judge the file by its contents.
    ASSERT_EQ(utimensat(AT_FDCWD, QFile::encodeName(path(kSepaFileName)).constData(), nullptr, 0), 0);
    // One record less gives the save something to write, so that it reaches the step where an
    // outside version would be copied.
    s.records.pop_back();
    const SaveResult saved = file.save(s);
    ASSERT_TRUE(saved.ok) << saved.error.toStdString();
    EXPECT_TRUE(saved.outsideCopy.isEmpty()) << "a touched file of the program's own bytes is no outside change";
    EXPECT_EQ(entries(), QStringList{QString::fromLatin1(kSepaFileName)});
}

// A record file that is there but cannot be read (here a folder of that
// name, which not even root can read as a file) is neither taken as an
// empty list nor moved nor replaced.
TEST_F(RecordFileOnDisk, FileThatCannotBeReadIsNeverReplaced)
{
    // Permissions would not do for this test, as root passes over them; a folder under the file's
    // name fails to read for every user.
    ASSERT_TRUE(QDir(dir.path()).mkdir(QString::fromLatin1(kSepaFileName)));
    RecordFile file(path(kSepaFileName));
    SepaFile s;
    s.records = {sepaRecord()};
    const LoadResult loaded = file.load(s);
    EXPECT_EQ(loaded.status, LoadStatus::Unreadable);
    EXPECT_FALSE(loaded.detail.isEmpty());
    EXPECT_EQ(s.records.size(), 1u) << "nothing read, nothing changed";
    // The object remembers that the file could not be read, and the save below is refused although
    // its own contents are in order.
    EXPECT_TRUE(file.unreadable());

    const SaveResult saved = file.save(sepaFixture());
    EXPECT_FALSE(saved.ok);
    EXPECT_TRUE(saved.error.contains(path(kSepaFileName))) << saved.error.toStdString();
    EXPECT_TRUE(QFileInfo(path(kSepaFileName)).isDir());
    // Folders are listed here as well, unlike in entries(), because the object under test is a
    // folder itself.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{QString::fromLatin1(kSepaFileName)})
        << "nothing moved aside, no temporary file";
}

// Another program (one that takes no lock) writes the file between this
// program's load and its save: its version is kept beside the file, the
// save goes on, and the next save keeps nothing more.
TEST_F(RecordFileOnDisk, FileChangedBehindTheProgramsBackIsKeptAside)
{
    put(path(kDomesticFileName), domesticImage().str());
    RecordFile file(path(kDomesticFileName));
    DomesticFile d;
    ASSERT_EQ(file.load(d).status, LoadStatus::Loaded);

    // The other program's version has one record more than the one loaded, so the two can be told
    // apart by size and by contents.
    DomesticFile theirs = domesticFixture();
    theirs.records.push_back(transferRecord(kTransferTexts));
    const std::string outside = str(serialize(theirs));
    put(path(kDomesticFileName), outside);

    // Clearing the list makes this program's version differ from both the loaded and the outside
    // one, so each file can be traced to its writer.
    d.records.clear();
    const SaveResult saved = file.save(d);
    ASSERT_TRUE(saved.ok) << saved.error.toStdString();
    EXPECT_EQ(saved.outsideCopy, path("personen21neu.dat.fremd"));
    EXPECT_EQ(get(path("personen21neu.dat.fremd")), outside);
    EXPECT_EQ(get(path(kDomesticFileName)), str(serialize(d)));

    // Another change makes the next save write again. It has to compare the file with the version
    // it wrote last, not with the one it loaded; otherwise it would take its own file for a
    // foreign one.
    d.records.push_back(transferRecord(kTransferTexts));
    const SaveResult again = file.save(d);
    ASSERT_TRUE(again.ok);
    EXPECT_TRUE(again.outsideCopy.isEmpty()) << "the program's own last write is no outside change";
    EXPECT_EQ(entries().size(), 2);
}

// A file that has not changed for a while is not read again before a save
// when its inode, size and times are still those of the load; every kind of
// outside write changes one of them and is still found and kept aside.
struct OutsideWrite {
    const char *name;
    // None is the control case. Touched changes the times only, so it expects no copy either: what
    // counts in the end is whether the bytes are another program's.
    enum { None, InPlaceSameSize, Replaced, Touched } how;
    bool keptAside;
};
class OldFileChangedBehindTheProgramsBack : public RecordFileOnDisk, public testing::WithParamInterface<OutsideWrite> {
protected:
    // Changes the file `mine` as the parameter says; returns what it holds.
    std::string writeOutside(const std::string &mine)
    {
        std::string theirs = mine;
        // Flipping bits with a value other than zero is sure to change the byte. It is the last
        // byte of the file and the size stays the same, so the size alone does not give the change
        // away.
        theirs[theirs.size() - 1] = char(theirs.back() ^ 0x55); // same size, other bytes
        switch (GetParam().how) {
        case OutsideWrite::None:
            return mine;
        case OutsideWrite::InPlaceSameSize: {
            // ReadWrite opens without truncating, so inode and size stay as they are and only the
            // times and one byte change.
            QFile f(path(kDomesticFileName));
            EXPECT_TRUE(f.open(QIODevice::ReadWrite));
            EXPECT_TRUE(f.seek(qint64(theirs.size() - 1)));
            EXPECT_EQ(f.write(theirs.data() + theirs.size() - 1, 1), 1);
            return theirs;
        }
        case OutsideWrite::Replaced:
            // Written under another name and then renamed over the record file, which changes the
            // inode. The rename also uses up the temporary name, so it does not appear among the
            // entries later.
            put(path("neu.tmp"), theirs);
            EXPECT_EQ(std::rename(QFile::encodeName(path("neu.tmp")).constData(),
                                  QFile::encodeName(path(kDomesticFileName)).constData()),
                      0);
            return theirs;
        case OutsideWrite::Touched:
            EXPECT_EQ(utimensat(AT_FDCWD, QFile::encodeName(path(kDomesticFileName)).constData(), nullptr, 0), 0);
            return mine;
        }
        return mine;
    }

    // The next save finds the outside write (or that there was none).
    void expectSaveKeeps(RecordFile &file, DomesticFile &d, const std::string &theirs)
    {
        // A record is added so that the save has to write in every case; one that found nothing to
        // do would not reach the replacement of the file.
        d.records.push_back(transferRecord(kTransferTexts));
        const SaveResult saved = file.save(d);
        ASSERT_TRUE(saved.ok) << saved.error.toStdString();
        if (GetParam().keptAside) {
            EXPECT_EQ(saved.outsideCopy, path("personen21neu.dat.fremd"));
            EXPECT_EQ(get(path("personen21neu.dat.fremd")), theirs);
        } else {
            EXPECT_TRUE(saved.outsideCopy.isEmpty());
            EXPECT_EQ(entries(), QStringList{QString::fromLatin1(kDomesticFileName)});
        }
        EXPECT_EQ(get(path(kDomesticFileName)), str(serialize(d)));
    }
};
TEST_P(OldFileChangedBehindTheProgramsBack, IsFoundWithoutRereadingAnUnchangedFile)
{
    // The file is put there by the test and not by a save, so what the RecordFile knows of it
    // comes from its load alone.
    const std::string mine = domesticImage().str();
    put(path(kDomesticFileName), mine);
    // File times are only trusted once they are a second old.
    std::this_thread::sleep_for(std::chrono::milliseconds(1100));
    RecordFile file(path(kDomesticFileName));
    DomesticFile d;
    ASSERT_EQ(file.load(d).status, LoadStatus::Loaded);
    const std::string theirs = writeOutside(mine);
    expectSaveKeeps(file, d, theirs);
}

// The same outside writes right after this program's own save, within the
// same second and at the same size: the save remembers what it wrote
// instead of reading it back, and still finds every one of them.
TEST_P(OldFileChangedBehindTheProgramsBack, IsFoundRightAfterTheProgramsOwnSave)
{
    RecordFile file(path(kDomesticFileName));
    // Nothing is loaded in this variant. What the file should hold is known only from the save,
    // and the outside write follows at once, when the file times may still be too close together
    // to tell the two apart.
    DomesticFile d = domesticFixture();
    ASSERT_TRUE(file.save(d).ok);
    const std::string theirs = writeOutside(str(serialize(d)));
    expectSaveKeeps(file, d, theirs);
}
// The same outside writes while a save of this program is still being
// written in the background, right after a load in the same second: they
// are found right before the new file takes the old one's place.
TEST_P(OldFileChangedBehindTheProgramsBack, IsFoundWhenItCameDuringASaveInTheBackground)
{
    const std::string mine = domesticImage().str();
    put(path(kDomesticFileName), mine);
    RecordFile file(path(kDomesticFileName));
    // Size 0 sends announced saves of any length to the background; the empty callback means that
    // nobody wants to hear when the thread is done.
    file.writeInBackground(0, {});
    DomesticFile d;
    ASSERT_EQ(file.load(d).status, LoadStatus::Loaded);
    d.records.push_back(transferRecord(kTransferTexts));
    // Needed for the save to become pending: without the announcement it would be written at once,
    // before the outside write below.
    file.expectChange();
    ASSERT_TRUE(file.save(d).pending);

    const std::string theirs = writeOutside(mine);
    // Puts the new file in place. The outside write came after the save had begun, so the check
    // for it has to happen here, as part of the replacement.
    const std::optional<SaveResult> saved = file.settle();
    ASSERT_TRUE(saved && saved->ok) << (saved ? saved->error.toStdString() : "nothing settled");
    if (GetParam().keptAside) {
        EXPECT_EQ(saved->outsideCopy, path("personen21neu.dat.fremd"));
        EXPECT_EQ(get(path("personen21neu.dat.fremd")), theirs);
    } else {
        EXPECT_TRUE(saved->outsideCopy.isEmpty());
        EXPECT_EQ(entries(), QStringList{QString::fromLatin1(kDomesticFileName)});
    }
    EXPECT_EQ(get(path(kDomesticFileName)), str(serialize(d)));
}
// The rows run with every TEST_P of the class. The last argument turns the name of a row into the
// end of the test name, so these names may hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(RecordFileOnDisk, OldFileChangedBehindTheProgramsBack,
                         testing::Values(OutsideWrite{"unchanged", OutsideWrite::None, false},
                                         OutsideWrite{"writtenInPlaceSameSize", OutsideWrite::InPlaceSameSize, true},
                                         OutsideWrite{"replacedByRename", OutsideWrite::Replaced, true},
                                         OutsideWrite{"touchedOnly", OutsideWrite::Touched, false}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(RecordFileOnDisk, FileMadeByAnotherProgramAfterTheLoadIsKeptAside)
{
    RecordFile file(path(kDebitFileName));
    DebitFile f;
    // The load found no file. Whatever lies under the name at the time of the save must therefore
    // come from elsewhere and is worth keeping.
    ASSERT_EQ(file.loadDebit(f).status, LoadStatus::NotOpened);
    put(path("personen23neu.dat.fremd"), "older");
    put(path(kDebitFileName), debitImage().str());

    const SaveResult saved = file.saveDebit(f);
    ASSERT_TRUE(saved.ok);
    EXPECT_EQ(saved.outsideCopy, path("personen23neu.dat.fremd1")) << "an older copy keeps its name";
    EXPECT_EQ(get(path("personen23neu.dat.fremd1")), debitImage().str());
    EXPECT_EQ(get(path("personen23neu.dat.fremd")), "older");
}

// `error` is an errno value and `reason` the expected text in UTF-8. An errno without a German
// text of its own falls back to the second argument of reasonOf(), which the EBUSY row shows.
struct ReasonCase {
    const char *name;
    int error;
    const char *reason;
};
class WriteFailureReason : public testing::TestWithParam<ReasonCase> {};
TEST_P(WriteFailureReason, IsGerman)
{
    EXPECT_EQ(reasonOf(GetParam().error, QStringLiteral("English text")), QString::fromUtf8(GetParam().reason));
}
// Two errors can share one text: to the user a full disk and a used-up quota are the same thing.
// The errors are passed in as numbers, so none of these situations has to be brought about.
INSTANTIATE_TEST_SUITE_P(
    RecordFileOnDisk, WriteFailureReason,
    testing::Values(ReasonCase{"diskFull", ENOSPC, "Kein Platz mehr auf dem Datenträger"},
                    ReasonCase{"quotaFull", EDQUOT, "Kein Platz mehr auf dem Datenträger"},
                    ReasonCase{"fileSizeLimit", EFBIG, "Die Datei wird für den Datenträger zu groß"},
                    ReasonCase{"noPermission", EACCES, "Keine Berechtigung"},
                    ReasonCase{"readOnlyMedium", EROFS, "Der Datenträger ist schreibgeschützt"},
                    ReasonCase{"noFolder", ENOENT, "Den Ordner gibt es nicht"},
                    ReasonCase{"folderOfThatName", EISDIR, "Unter diesem Namen gibt es einen Ordner"},
                    ReasonCase{"shareWithoutLocks", ENOLCK, "Der Datenträger oder die Freigabe bietet keine Dateisperren an"},
                    ReasonCase{"pipeWithoutReader", ENXIO, "Niemand liest gerade aus dieser Pipe oder dem Gerät"},
                    ReasonCase{"otherKeepsTheSystemText", EBUSY, "English text"}),
    [](const auto &info) { return std::string(info.param.name); });

// The write that the disk cannot hold says so in German.
TEST_F(RecordFileOnDisk, FailedWriteSaysWhyInGerman)
{
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit old{};
    getrlimit(RLIMIT_FSIZE, &old);
    rlimit small = old;
    small.rlim_cur = 1000;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    // Calls the writer directly, without a RecordFile. 5000 bytes against a limit of 1000 fail
    // with EFBIG, whose German text is expected here; the unfinished file must be gone afterwards.
    const SaveResult result = writeFileAtomically(path("gross.bin"), QByteArray(5000, 'x'));
    setrlimit(RLIMIT_FSIZE, &old);
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.error, QStringLiteral("Die Datei wird für den Datenträger zu groß"));
    EXPECT_TRUE(entries().isEmpty());
}

// ---------------------------------- a folder that others may write

#include "folderlock.h"

namespace {

// A damaged file stays under its name until its replacement is complete:
// a save that fails midway (here a file-size limit) leaves it there and
// keeps nothing aside; one that succeeds keeps it aside as it replaces it.
TEST_F(RecordFileOnDisk, DamagedFileStaysInPlaceUntilItsReplacementIsComplete)
{
    // 300 bytes hold the first record, which ends at 267, and part of the second, so there is
    // something in the file worth keeping.
    const std::string cut = domesticImage().str().substr(0, 300);
    put(path(kDomesticFileName), cut);
    RecordFile file(path(kDomesticFileName));
    DomesticFile d;
    ASSERT_EQ(file.load(d).status, LoadStatus::Damaged);
    DomesticFile big = domesticFixture();
    big.records.resize(1000);
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit old{};
    getrlimit(RLIMIT_FSIZE, &old);
    rlimit small = old;
    small.rlim_cur = 4096;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    // This save fails after the new file was begun. Had the damaged file been moved aside first,
    // the folder would now have no file under the expected name.
    const SaveResult failed = file.save(big);
    setrlimit(RLIMIT_FSIZE, &old);
    EXPECT_FALSE(failed.ok);
    EXPECT_EQ(get(path(kDomesticFileName)), cut);
    EXPECT_EQ(entries(), QStringList{QString::fromLatin1(kDomesticFileName)});

    ASSERT_TRUE(file.save(domesticFixture()).ok);
    EXPECT_EQ(get(path(kDomesticFileName)), domesticImage().str());
    EXPECT_EQ(get(path("personen21neu.dat.defekt")), cut);
}

// A link or a pipe put under a record file's name after the load is never
// written through or replaced: the save fails naming what it found, and
// the file the link points at (another list of the user) stays as it was.
TEST_F(RecordFileOnDisk, LinkOrPipeUnderTheNameIsNeitherFollowedNorReplaced)
{
    // Each round has a folder of its own, so the link of the first does not stand in the way of
    // the pipe in the second.
    for (const bool link : {true, false}) {
        SCOPED_TRACE(link ? "link" : "fifo");
        QTemporaryDir here;
        const QString name = here.filePath(QString::fromLatin1(kSepaFileName));
        const QString victim = here.filePath(QStringLiteral("andere-liste.dat"));
        put(victim, "andere Datensätze");
        RecordFile file(name);
        SepaFile s;
        // Nothing is under the name at the time of the load; the link or pipe appears only
        // afterwards, so the save has to look for itself.
        ASSERT_EQ(file.load(s).status, LoadStatus::NotOpened);
        const QByteArray bytes = QFile::encodeName(name);
        ASSERT_EQ(link ? ::symlink(QFile::encodeName(victim).constData(), bytes.constData())
                       : ::mkfifo(bytes.constData(), 0666),
                  0);
        const SaveResult saved = file.save(sepaFixture());
        EXPECT_FALSE(saved.ok);
        EXPECT_TRUE(saved.error.contains(link ? QStringLiteral("ein Verweis (symbolischer Link)")
                                              : QStringLiteral("eine benannte Pipe (FIFO)")))
            << saved.error.toStdString();
        EXPECT_EQ(get(victim), "andere Datensätze");
        struct stat info {};
        // lstat() reports on the link itself. stat() would follow it and describe the file it
        // points to, so a link could not be told from a regular file.
        ASSERT_EQ(::lstat(bytes.constData(), &info), 0);
        EXPECT_EQ(S_ISLNK(info.st_mode), link);
        EXPECT_EQ(S_ISFIFO(info.st_mode), !link);
    }
}

// Saves happen under the folder's lock: a save whose lock another program
// has taken over (both lock files removed behind its back) writes nothing
// and says who has the folder now.
// The hash of a file read in pieces of every size (the reader's own
// buffer, straight reads into the records, the outside-change check's
// pieces) is the hash of the same bytes written item by item: a file saved
// with the bytes it holds is left alone and never taken for another
// program's, whatever its length.
TEST_F(RecordFileOnDisk, HashOfAFileDoesNotDependOnHowItIsCutIntoPieces)
{
    // The files range from 352 bytes without records to 4099 * 259 + 352 = 1061993 bytes, so the
    // ends of records and of pieces fall together in different ways. With 253 records, for
    // example, the records end at byte 65535.
    for (const std::size_t count : {0u, 1u, 2u, 3u, 17u, 253u, 300u, 4099u}) {
        SCOPED_TRACE(count);
        DomesticFile mine = domesticFixture();
        mine.records.resize(count);
        // Each record gets a number of its own as its name (0, 7919, 15838 and so on), so pieces
        // hashed in the wrong order would give another result.
        for (std::size_t i = 0; i < count; ++i)
            setField(mine.records[i], 0, std::to_string(i * 7919));
        put(path(kDomesticFileName), str(serialize(mine)));
        struct stat before {};
        ASSERT_EQ(::stat(QFile::encodeName(path(kDomesticFileName)).constData(), &before), 0);

        RecordFile file(path(kDomesticFileName));
        DomesticFile d;
        // All 13 widths must be taken over, or the contents to be saved would not have the bytes
        // of the file.
        d.columnWidths.resize(13);
        ASSERT_EQ(file.load(d).status, LoadStatus::Loaded);
        // The records are reported as changed although they are not. The file can then stay as it
        // is only because its bytes turn out to be the same.
        file.noteRecordsChanged();
        const SaveResult saved = file.save(d);
        ASSERT_TRUE(saved.ok) << saved.error.toStdString();
        EXPECT_TRUE(saved.outsideCopy.isEmpty());
        struct stat after {};
        ASSERT_EQ(::stat(QFile::encodeName(path(kDomesticFileName)).constData(), &after), 0);
        EXPECT_EQ(after.st_ino, before.st_ino) << "the same bytes: left alone";
        EXPECT_EQ(entries(), QStringList{QString::fromLatin1(kDomesticFileName)});
    }
}

// ------------------------------------------------- saves only of changes

// What a file looks like from outside: its bytes, inode and time of change.
struct FileState {
    std::string bytes;
    ino_t inode = 0;
    long long modified = 0;
    friend bool operator==(const FileState &, const FileState &) = default;
};

class SaveOnlyWhenChanged : public RecordFileOnDisk {
protected:
    FileState state(const char *name) const
    {
        struct stat st {};
        if (::stat(QFile::encodeName(path(name)).constData(), &st) != 0)
            return {"<missing>", 0, 0};
        // Seconds and nanoseconds are joined into one number of nanoseconds, so that two writes
        // within the same second still differ.
        return {get(path(name)), st.st_ino, (long long)st.st_mtim.tv_sec * 1000000000LL + st.st_mtim.tv_nsec};
    }
};

// After a save of its own the program knows what the file holds. A save of
// SaveWhen::Changed leaves it alone only while nothing of what it would
// write differs; each of these changes since is written.
TEST_F(SaveOnlyWhenChanged, EveryChangeSinceTheLastSaveIsWritten)
{
    // `change` also gets the RecordFile so that a row can report its change; `written` says
    // whether the next save has to write.
    struct Case {
        const char *name;
        std::function<void(DomesticFile &, RecordFile &)> change;
        bool written;
    };
    // Changes within the existing array of records have to be reported with noteRecordsChanged().
    // A different number of records, another array or a changed setting must be found without
    // being told, which the rows marked as untold and the settings rows check.
    const Case cases[] = {
        {"nothing", [](DomesticFile &, RecordFile &) {}, false},
        {"recordChangedInPlaceAndTold",
         [](DomesticFile &d, RecordFile &f) {
             setField(d.records[1], 0, "Neu");
             f.noteRecordsChanged();
         },
         true},
        {"recordsReorderedAndTold",
         [](DomesticFile &d, RecordFile &f) {
             std::swap(d.records[0], d.records[1]);
             f.noteRecordsChanged();
         },
         true},
        {"recordAppendedUntold", [](DomesticFile &d, RecordFile &) { d.records.push_back(d.records[0]); }, true},
        {"recordRemovedUntold", [](DomesticFile &d, RecordFile &) { d.records.pop_back(); }, true},
        {"arrayOfOtherRecordsUntold",
         [](DomesticFile &d, RecordFile &) {
             // The new list is as long as the old one, so only the exchanged storage gives it
             // away. Its second record is filled while the fixture's is empty, so the bytes differ
             // too.
             std::vector<TTransferRecord> other(d.records.size(), transferRecord(kTransferTexts));
             d.records.swap(other);
         },
         true},
        {"columnWidth", [](DomesticFile &d, RecordFile &) { d.columnWidths[4] = 99; }, true},
        {"receiptSetting", [](DomesticFile &d, RecordFile &) { d.form1Y = 12.75; }, true},
        {"topMargin", [](DomesticFile &d, RecordFile &) { d.topMargin = 0; }, true},
        {"fieldOffset", [](DomesticFile &d, RecordFile &) { d.offsets.y[15] = 7; }, true},
        {"reservedBlock", [](DomesticFile &d, RecordFile &) { d.reserved[0] ^= 1; }, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The file of the row before is still there. This object has loaded nothing, and its first
        // save replaces that file without keeping a copy, as the entries at the end of each row
        // confirm.
        RecordFile file(path(kDomesticFileName));
        DomesticFile d = domesticFixture();
        ASSERT_TRUE(file.save(d).ok);
        const FileState before = state(kDomesticFileName);
        ASSERT_EQ(before.bytes, domesticImage().str());

        c.change(d, file);
        const SaveResult saved = file.save(d, SaveWhen::Changed);
        ASSERT_TRUE(saved.ok) << saved.error.toStdString();
        // Checked for every row: even when nothing is written, the file must hold what the list
        // now holds.
        EXPECT_EQ(get(path(kDomesticFileName)), str(serialize(d)));
        if (c.written)
            EXPECT_NE(state(kDomesticFileName), before);
        else
            EXPECT_EQ(state(kDomesticFileName), before);
        // Once written, the same contents are left alone.
        const FileState after = state(kDomesticFileName);
        ASSERT_TRUE(file.save(d, SaveWhen::Changed).ok);
        EXPECT_EQ(state(kDomesticFileName), after);
        EXPECT_EQ(entries(), QStringList{QString::fromLatin1(kDomesticFileName)});
    }
}

// A load counts as a save only when the file holds exactly what a save of
// its contents would write. A shorter, older file, a SEPA file whose two
// counts differ and a file of more column widths than the list has are
// written whole by the first save, changed or not.
TEST_F(SaveOnlyWhenChanged, LoadedFileIsLeftAloneOnlyWhenASaveWouldWriteItsVeryBytes)
{
    // 136 bytes: the header with no records and the reserved block. The load accepts it, but a
    // save would write 352 bytes.
    const std::string shortDomestic = Bytes()
                                          .i32(10952265)
                                          .i32(0)
                                          .raw(blockBytes(patternBlock(1)))
                                          .str();
    std::string countsDiffer = sepaImage().str();
    countsDiffer[4] = 0; // the first count 0, the second 1
    Bytes moreWidths;
    moreWidths.i32(10952265).i32(1);
    appendRecord(moreWidths, kTransferCaps, kTransferTexts);
    // 14 widths, 20 to 33, where the list has 13. The load drops the last one, so a save writes
    // exactly the bytes of debitImage(), which ends at 32.
    moreWidths.raw(blockBytes(patternBlock(3))).i32(14);
    for (int w : widths(14, 20))
        moreWidths.i32(w);
    appendOffsets(moreWidths, -8);

    put(path(kDomesticFileName), shortDomestic);
    put(path(kSepaFileName), countsDiffer);
    put(path(kDebitFileName), moreWidths.str());
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("ganz")));
    // The complete file bears the same name as the short domestic one and therefore goes into a
    // subfolder.
    const QString whole = dir.filePath(QStringLiteral("ganz/") + QString::fromLatin1(kDomesticFileName));
    put(whole, domesticImage().str());
    // File times are only trusted once they are a second old.
    std::this_thread::sleep_for(std::chrono::milliseconds(1100));

    RecordFile wholeFile(whole);
    DomesticFile w;
    w.columnWidths.resize(13);
    ASSERT_EQ(wholeFile.load(w).status, LoadStatus::Loaded);
    struct stat before {};
    ASSERT_EQ(::stat(QFile::encodeName(whole).constData(), &before), 0);
    // The control for the three files below: here the loaded bytes are the ones a save would
    // write, so inode and time must stay the same.
    ASSERT_TRUE(wholeFile.save(w, SaveWhen::Changed).ok);
    struct stat after {};
    ASSERT_EQ(::stat(QFile::encodeName(whole).constData(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
    EXPECT_EQ(get(whole), domesticImage().str());

    RecordFile domestic(path(kDomesticFileName));
    DomesticFile d;
    d.columnWidths.resize(13);
    ASSERT_EQ(domestic.load(d).status, LoadStatus::Loaded);
    // The list was not touched since the load, and yet the file has to be written, because what is
    // on disk is not the full format.
    ASSERT_TRUE(domestic.save(d, SaveWhen::Changed).ok);
    EXPECT_EQ(get(path(kDomesticFileName)).size(), 352u);
    EXPECT_EQ(get(path(kDomesticFileName)), str(serialize(d)));

    RecordFile sepa(path(kSepaFileName));
    SepaFile s;
    s.columnWidths.resize(16);
    ASSERT_EQ(sepa.load(s).status, LoadStatus::Loaded);
    ASSERT_TRUE(sepa.save(s, SaveWhen::Changed).ok);
    EXPECT_EQ(get(path(kSepaFileName)), sepaImage().str()) << "both counts say 1 again";

    RecordFile debit(path(kDebitFileName));
    DebitFile f;
    f.columnWidths.resize(13);
    ASSERT_EQ(debit.loadDebit(f).status, LoadStatus::Loaded);
    ASSERT_TRUE(debit.saveDebit(f, SaveWhen::Changed).ok);
    EXPECT_EQ(get(path(kDebitFileName)), debitImage().str()) << "13 widths, as the list has";

}

// A change whose save failed (the disk full) is not taken as saved: the
// next save writes it, told of no further change.
TEST_F(SaveOnlyWhenChanged, ChangeWhoseSaveFailedIsWrittenByTheNextSave)
{
    RecordFile file(path(kDomesticFileName));
    DomesticFile d = domesticFixture();
    ASSERT_TRUE(file.save(d).ok);
    const std::string old = domesticImage().str();

    for (auto &r : d.records)
        setField(r, 0, "Neu");
    file.noteRecordsChanged();
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit previous{};
    getrlimit(RLIMIT_FSIZE, &previous);
    rlimit small = previous;
    // Half of the 870 bytes, 435, so the write fails for a file of the same size as the old one.
    small.rlim_cur = old.size() / 2;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const SaveResult failed = file.save(d, SaveWhen::Changed);
    setrlimit(RLIMIT_FSIZE, &previous);
    EXPECT_FALSE(failed.ok);
    EXPECT_EQ(get(path(kDomesticFileName)), old);

    // The change is not reported a second time. The failed save must not have used up the earlier
    // note, or this one would find nothing to do and the new names would be lost.
    const SaveResult saved = file.save(d, SaveWhen::Changed);
    ASSERT_TRUE(saved.ok) << saved.error.toStdString();
    EXPECT_EQ(get(path(kDomesticFileName)), str(serialize(d)));
}

// Unchanged contents over a file that is no longer the one last read or
// written: the save goes on as always. A file removed meanwhile is written
// again; one another program wrote is kept aside and replaced.
TEST_F(SaveOnlyWhenChanged, FileChangedOutsideIsSavedAsAlways)
{
    RecordFile file(path(kDomesticFileName));
    DomesticFile d = domesticFixture();
    ASSERT_TRUE(file.save(d).ok);
    // Removed behind the program's back with unchanged contents in memory. A save for changes only
    // still has to look at the disk before it decides to do nothing.
    ASSERT_TRUE(QFile::remove(path(kDomesticFileName)));
    ASSERT_TRUE(file.save(d, SaveWhen::Changed).ok);
    EXPECT_EQ(get(path(kDomesticFileName)), domesticImage().str());

    DomesticFile theirs = domesticFixture();
    // The outside version has one record less, so it can be told from the program's own; it
    // arrives by rename and so with another inode.
    theirs.records.pop_back();
    const std::string outside = str(serialize(theirs));
    put(path("neu.tmp"), outside);
    ASSERT_EQ(std::rename(QFile::encodeName(path("neu.tmp")).constData(),
                          QFile::encodeName(path(kDomesticFileName)).constData()),
              0);
    const SaveResult saved = file.save(d, SaveWhen::Changed);
    ASSERT_TRUE(saved.ok) << saved.error.toStdString();
    EXPECT_EQ(saved.outsideCopy, path("personen21neu.dat.fremd"));
    EXPECT_EQ(get(path("personen21neu.dat.fremd")), outside);
    EXPECT_EQ(get(path(kDomesticFileName)), domesticImage().str());
}

TEST_F(RecordFileOnDisk, SaveWithoutTheFolderHeldWritesNothing)
{
    // The names of the lock files are appended directly to this path further down, so it needs its
    // closing slash.
    const QString folder = dir.path() + QLatin1Char('/');
    // Declared before the RecordFile, which is given a pointer to it, so the lock is destroyed
    // after the file that uses it.
    DataFolderLock mine(folder, QStringLiteral("Fenster"));
    ASSERT_EQ(mine.tryLock(), DataFolderLock::State::Held);
    RecordFile file(path(kDomesticFileName));
    file.setLock(&mine);
    ASSERT_TRUE(file.save(domesticFixture()).ok);

    // Removing both files lets the second lock take the folder while `mine` has not been told. The
    // save must check on disk who holds the folder and not rely on the earlier answer.
    ASSERT_TRUE(QFile::remove(folder + QLatin1String(kLockFileName)));
    ASSERT_TRUE(QFile::remove(folder + QLatin1String(kHolderFileName)));
    DataFolderLock other(folder, QStringLiteral("talonix-cli"));
    ASSERT_EQ(other.tryLock(), DataFolderLock::State::Held);
    DomesticFile changed = domesticFixture();
    changed.records.resize(5);
    const SaveResult saved = file.save(changed);
    EXPECT_FALSE(saved.ok);
    EXPECT_TRUE(saved.error.startsWith(QStringLiteral("Der Datenordner wird jetzt von talonix-cli (Prozess ")))
        << saved.error.toStdString();
    EXPECT_EQ(get(path(kDomesticFileName)), domesticImage().str());

    // Once the other program lets go, the first lock can be taken again, and the same RecordFile
    // saves without being set up anew.
    other.unlock();
    ASSERT_EQ(mine.tryLock(), DataFolderLock::State::Held);
    EXPECT_TRUE(file.save(changed).ok) << "held again, saved again";
}

// ------------------------------------------------ saves in the background

// Saves announced by expectChange() of files from the given size on write in
// the background; the old file stays whole until settle() replaces it.
class SaveInBackground : public RecordFileOnDisk {
protected:
    // Builds a list whose records differ in the first character of one field, repeating after ten.
    // Lists with different `first` values differ in every record, so the tests can tell which save
    // reached the disk.
    SepaFile list(std::size_t records, char first) const
    {
        SepaFile s = sepaFixture();
        s.records.assign(records, sepaRecord());
        for (std::size_t i = 0; i < records; ++i)
            s.records[i].Preis.chars[0] = char(first + i % 10);
        return s;
    }
    // Announces the change and saves in one step, as the announcement holds for a single save.
    // Whether the save then runs in the background depends on writeInBackground() and the file's
    // size.
    SaveResult saveSorted(RecordFile &file, const SepaFile &s)
    {
        file.expectChange();
        return file.save(s);
    }
    QString name() const { return QString::fromLatin1(kSepaFileName); }
};

TEST_F(SaveInBackground, OnlySortsOfLargeFilesGoToTheBackground)
{
    RecordFile file(path(kSepaFileName));
    // The limit is the exact size of a file with 100 records, 28948 bytes. 99 records stay below
    // it; the 100 used further down reach it, so there only the missing announcement keeps the
    // save in the foreground.
    file.writeInBackground(848 + 100 * 281, {});
    const SepaFile small = list(99, '0');
    const SaveResult plain = saveSorted(file, small);
    EXPECT_TRUE(plain.ok && !plain.pending) << "a file below the size is written at once";
    EXPECT_EQ(get(path(kSepaFileName)), str(serialize(small)));

    const SepaFile large = list(100, '0');
    const SaveResult unannounced = file.save(large);
    EXPECT_TRUE(unannounced.ok && !unannounced.pending) << "a save not announced is written at once";
    EXPECT_EQ(get(path(kSepaFileName)), str(serialize(large)));
    // Neither save was pending, so there is no outcome to collect and settle() returns nothing.
    EXPECT_FALSE(file.settle());
}

// A later save takes the place of one still being written: the older new
// file is dropped, never put in place, and what lands on disk is the later
// save's, whether that one goes to the background as well or not.
TEST_F(SaveInBackground, LaterSaveTakesThePlaceOfAPendingOne)
{
    RecordFile file(path(kSepaFileName));
    const SepaFile first = list(3000, '0');
    ASSERT_TRUE(file.save(first).ok);
    // Atomic because the callback that counts runs on the writing threads while the test goes on.
    std::atomic<int> written = 0;
    file.writeInBackground(0, [&written] { ++written; });

    SepaFile sorted = list(3000, '5');
    ASSERT_TRUE(saveSorted(file, sorted).pending);
    EXPECT_EQ(get(path(kSepaFileName)), str(serialize(first))) << "the old file stays until it is replaced";
    // Reversed and shortened to 2999 records, the second version differs from the dropped one in
    // order and size.
    std::reverse(sorted.records.begin(), sorted.records.end());
    sorted.records.pop_back();
    ASSERT_TRUE(saveSorted(file, sorted).pending);

    const std::optional<SaveResult> settled = file.settle();
    ASSERT_TRUE(settled && settled->ok) << (settled ? settled->error.toStdString() : "nothing settled");
    // The dropped save's thread reports as well, so the count is 2 although only one new file was
    // put in place.
    EXPECT_EQ(written, 2) << "each thread says when it is done";
    EXPECT_FALSE(file.savePending());
    EXPECT_FALSE(file.settle()) << "told once";
    EXPECT_EQ(get(path(kSepaFileName)), str(serialize(sorted)));
    EXPECT_EQ(entries(), QStringList{name()}) << "no temporary file is left";
    EXPECT_FALSE(file.save(sorted).pending) << "the bytes written are remembered: nothing to write";

    ASSERT_TRUE(saveSorted(file, list(3000, '7')).pending);
    const SepaFile plain = list(20, '1');
    const SaveResult now = file.save(plain);
    EXPECT_TRUE(now.ok && !now.pending) << "a save not announced is written at once";
    EXPECT_EQ(get(path(kSepaFileName)), str(serialize(plain)));
    // The direct save took the place of the pending one, together with its outcome. Calling
    // settle() now must neither report it nor put its file over the newer one.
    EXPECT_FALSE(file.settle()) << "the dropped save has nothing to tell";
    EXPECT_EQ(get(path(kSepaFileName)), str(serialize(plain))) << "and never replaces the later one";
    EXPECT_EQ(entries(), QStringList{name()});
}

TEST_F(SaveInBackground, EndOfTheFileObjectWaitsAndPutsTheFileInPlace)
{
    const SepaFile sorted = list(3000, '3');
    {
        // The inner block ends the life of the RecordFile while a save is pending. No one calls
        // settle(), so its destructor has to wait for the thread and put the file in place.
        RecordFile file(path(kSepaFileName));
        ASSERT_TRUE(file.save(list(3000, '0')).ok);
        file.writeInBackground(0, {});
        ASSERT_TRUE(saveSorted(file, sorted).pending);
    }
    EXPECT_EQ(get(path(kSepaFileName)), str(serialize(sorted)));
    EXPECT_EQ(entries(), QStringList{name()});
}

TEST_F(SaveInBackground, LoadWaitsForThePendingSave)
{
    RecordFile file(path(kSepaFileName));
    file.writeInBackground(0, {});
    const SepaFile sorted = list(3000, '2');
    ASSERT_TRUE(saveSorted(file, sorted).pending);
    SepaFile back;
    // There is no file before the pending save is finished, so a load that did not wait would
    // report that it could not open one.
    ASSERT_EQ(file.load(back).status, LoadStatus::Loaded);
    EXPECT_TRUE(back.records == sorted.records) << "the load reads what the save wrote";
    // The load completed the save but does not swallow its result: a caller who asks later still
    // learns how it went.
    const std::optional<SaveResult> settled = file.settle();
    EXPECT_TRUE(settled && settled->ok) << "the outcome is kept for the caller";
}

// A full disk while the thread writes: the outcome comes with settle(), the
// old file is untouched and no temporary file is left.
TEST_F(SaveInBackground, FailedWriteIsToldBySettle)
{
    RecordFile file(path(kSepaFileName));
    const SepaFile old = list(10, '0');
    ASSERT_TRUE(file.save(old).ok);
    file.writeInBackground(0, {});

    std::signal(SIGXFSZ, SIG_IGN);
    rlimit previous{};
    getrlimit(RLIMIT_FSIZE, &previous);
    rlimit small = previous;
    // 65536 bytes leave room for the start of the file only; 3000 records need 848 + 843000 =
    // 843848 bytes.
    small.rlim_cur = 65536;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const SaveResult started = saveSorted(file, list(3000, '1'));
    // Called while the limit is still in force. The limit applies to the whole process, the
    // writing thread included; lifted earlier, it could let the write succeed.
    const std::optional<SaveResult> settled = file.settle();
    setrlimit(RLIMIT_FSIZE, &previous);

    // For a pending save `ok` only means that it was started. Whether the file was written is
    // known from settle() alone.
    EXPECT_TRUE(started.ok && started.pending);
    ASSERT_TRUE(settled);
    EXPECT_FALSE(settled->ok);
    EXPECT_FALSE(settled->error.isEmpty());
    EXPECT_EQ(get(path(kSepaFileName)), str(serialize(old)));
    EXPECT_EQ(entries(), QStringList{name()}) << "no temporary file is left";
}

// The folder taken by another program while the thread writes: the new file
// does not replace the old one.
TEST_F(SaveInBackground, FolderLostMeanwhileKeepsTheOldFile)
{
    const QString folder = dir.path() + QLatin1Char('/');
    DataFolderLock mine(folder, QStringLiteral("Fenster"));
    ASSERT_EQ(mine.tryLock(), DataFolderLock::State::Held);
    RecordFile file(path(kSepaFileName));
    file.setLock(&mine);
    const SepaFile old = list(10, '0');
    ASSERT_TRUE(file.save(old).ok);
    file.writeInBackground(0, {});
    ASSERT_TRUE(saveSorted(file, list(3000, '4')).pending);

    // The folder changes hands after the save has begun, with the lock still valid at its start.
    // So the lock has to be checked again right before the old file is replaced.
    ASSERT_TRUE(QFile::remove(folder + QLatin1String(kLockFileName)));
    ASSERT_TRUE(QFile::remove(folder + QLatin1String(kHolderFileName)));
    DataFolderLock other(folder, QStringLiteral("talonix-cli"));
    ASSERT_EQ(other.tryLock(), DataFolderLock::State::Held);
    // The new contents may be written completely by now, but without the folder they must not take
    // the old file's place; the result names the program that holds it.
    const std::optional<SaveResult> settled = file.settle();
    ASSERT_TRUE(settled);
    EXPECT_FALSE(settled->ok);
    EXPECT_TRUE(settled->error.startsWith(QStringLiteral("Der Datenordner wird jetzt von talonix-cli (Prozess ")))
        << settled->error.toStdString();
    EXPECT_EQ(get(path(kSepaFileName)), str(serialize(old)));
}

} // namespace
