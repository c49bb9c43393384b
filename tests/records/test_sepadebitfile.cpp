// The SEPA direct debit record and its record file, checked against byte
// images built item by item from the file's layout: identification "TXSL",
// version 1, count, records of 328 bytes, column count and widths.
#include "bytes.h"
#include "qstringprint.h"
#include "recordfiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace records;
using testbytes::Bytes;

namespace {

// Field capacities in record order: debtor, IBAN, BIC, amount, purpose 1
// and 2, mandate reference, date of signature, sequence.
constexpr int kCaps[9] = {70, 34, 11, 15, 70, 70, 35, 10, 4};
// The texts are single-byte, as in Windows-1252: \xFC is ü and \xDF is ß. The second name is split
// into two literals because a hex escape takes in every hex digit after it, so the "e" of "enbau"
// would become part of the escape. The empty BIC and purposes cover strings of length 0.
const std::string kTexts[2][9] = {
    {"J\xFCrgen Wei\xDF", "DE89370400440532013000", "COBADEFFXXX", "49,90", "Beitrag Januar", "Mitglied 17",
     "MANDAT-0017", "01.12.2026", "RCUR"},
    {"Stra\xDF" "enbau AG", "DE02120300000000202051", "", "1.250,00", "", "", "M 2", "15.11.2026", "FRST"}};

TSepaDebitRecord recordOf(const std::string (&texts)[9])
{
    TSepaDebitRecord r;
    for (int i = 0; i < 9; ++i)
        setField(r, i, texts[i]);
    return r;
}

// The widths are repeated in image(); both lists must be changed together, or the byte comparisons
// fail.
SepaDebitFile fixture()
{
    SepaDebitFile f;
    f.records = {recordOf(kTexts[0]), recordOf(kTexts[1])};
    f.columnWidths = {120, 160, 90, 60, 120, 80, 100, 70, 50};
    return f;
}

// Builds the expected bytes without calling serialize(), so an error in the layout cannot cancel
// itself out in the comparison. At most 2 records may be asked for: kTexts has two rows, and a
// third would be read past its end.
Bytes image(int records = 2)
{
    Bytes b;
    b.raw("TXSL").i32(1).i32(records);
    // Each text takes its capacity plus one length byte: 71 + 35 + 12 + 16 + 71 + 71 + 36 + 11 + 5
    // = 328 bytes per record.
    for (int r = 0; r < records; ++r)
        for (int i = 0; i < 9; ++i)
            b.shortString(std::size_t(kCaps[i]), kTexts[r][i]);
    b.i32(9);
    for (int w : {120, 160, 90, 60, 120, 80, 100, 70, 50})
        b.i32(w);
    return b;
}

// Passes the size along because the images contain zero bytes; building from the pointer alone
// would stop at the first one.
std::string str(const QByteArray &a) { return std::string(a.constData(), std::size_t(a.size())); }

TEST(SepaDebitRecord, FieldsSitAtTheirOffsetsAndAreCutToCapacity)
{
    // The struct must have no padding, since the offsets below count on fields that follow each
    // other directly.
    EXPECT_EQ(sizeof(TSepaDebitRecord), 328u);
    TSepaDebitRecord r = recordOf(kTexts[0]);
    const char *raw = reinterpret_cast<const char *>(&r);
    // Mandate reference after 71 + 35 + 12 + 16 + 71 + 71 bytes.
    EXPECT_EQ(raw[276], char(11));
    EXPECT_EQ(std::string(raw + 277, 11), "MANDAT-0017");
    // Forty characters meet a capacity of 35: the last five are dropped, and the sequence in the
    // last field still reads RCUR.
    setField(r, 6, std::string(40, 'M'));
    EXPECT_EQ(field(r, 6), std::string(35, 'M'));
    EXPECT_EQ(field(r, 8), "RCUR");
    EXPECT_EQ(field(r, 9), "") << "no tenth field";
}

TEST(SepaDebitFileBytes, IsItsLayoutItemByItemAndReadsBack)
{
    EXPECT_EQ(str(serialize(fixture())), image().str());
    // 52 is everything but the records: 12 bytes for identification, version and count, 4 for the
    // column count and 9 * 4 for the widths. With two records that makes 708 bytes.
    EXPECT_EQ(image().size(), std::size_t(52 + 2 * 328));

    SepaDebitFile empty;
    empty.columnWidths.assign(9, 50);
    EXPECT_EQ(serialize(empty).size(), 52) << "an empty list still has the widths of its 9 columns";

    SepaDebitFile into;
    // Zeros match no width in the image, so the comparison below passes only if the widths came
    // from the bytes.
    into.columnWidths.assign(9, 0);
    const std::string bytes = image().str();
    EXPECT_EQ(parseSepaDebit(bytes, into).status, LoadStatus::Loaded);
    EXPECT_EQ(into.records, fixture().records);
    EXPECT_EQ(into.columnWidths, fixture().columnWidths);
}

// A file that is damaged gives the records read whole and is reported with
// the place of the fault.
TEST(SepaDebitFileBytes, DamagedFileGivesWhatWasReadWhole)
{
    const std::string whole = image().str();
    struct Case {
        const char *name;
        std::string bytes;
        std::size_t records;
        const char *detail;
    };
    // The positions follow from the layout: the count starts at byte 8, the first record at 12,
    // the second at 12 + 328 = 340, the column count at 668, and the file ends at 708. A cut
    // inside the second record is reported at 340, where that record starts, and not at 440, where
    // the bytes stop.
    const Case cases[] = {
        {"endsAfterVersion", whole.substr(0, 8), 0, "Anzahl der Datensätze bei Byte 8"},
        {"endsInSecondRecord", whole.substr(0, 12 + 328 + 100), 1, "Datei endet in den Datensätzen bei Byte 340"},
        {"endsBeforeWidths", whole.substr(0, 12 + 2 * 328), 2, "Spaltenanzahl bei Byte 668"},
        {"negativeCount", Bytes().raw("TXSL").i32(1).i32(-1).str(), 0, "negative Anzahl der Datensätze bei Byte 12"},
        {"versionZero", Bytes().raw("TXSL").i32(0).i32(0).str(), 0, "unbekannte Version 0 bei Byte 4"},
        {"trailingBytes", whole + "x", 2, "unerwartete Daten hinter dem Ende bei Byte 708"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SepaDebitFile into;
        const LoadResult r = parseSepaDebit(c.bytes, into);
        EXPECT_EQ(r.status, LoadStatus::Damaged);
        EXPECT_EQ(r.detail, QString::fromUtf8(c.detail));
        EXPECT_EQ(into.records.size(), c.records);
    }
}

// Each test gets a new object and so its own temporary folder, which QTemporaryDir removes with
// its contents at the end.
class SepaDebitFileOnDisk : public testing::Test {
protected:
    QString path(const char *name) const { return dir.filePath(QString::fromLatin1(name)); }
    // Returns void because ASSERT_TRUE needs that; a failed open leaves put() only, and the
    // calling test goes on.
    static void put(const QString &p, const std::string &bytes)
    {
        QFile f(p);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes.data(), qint64(bytes.size()));
    }
    // A file that cannot be opened gives a marker text, which keeps it apart from an empty file in
    // the comparisons.
    static std::string get(const QString &p)
    {
        QFile f(p);
        if (!f.open(QIODevice::ReadOnly))
            return "<missing>";
        return str(f.readAll());
    }
    // Hidden files are listed too, so that a leftover with a hidden name is noticed.
    QStringList entries() const { return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden); }
    QTemporaryDir dir;
};

TEST_F(SepaDebitFileOnDisk, SavedFileLoadsBackInANewRun)
{
    // The name is pinned as a literal, since a changed constant would leave files already saved
    // unfound.
    EXPECT_STREQ(kSepaDebitFileName, "personen24neu.dat");
    RecordFile file(path(kSepaDebitFileName));
    SepaDebitFile none;
    EXPECT_EQ(file.load(none).status, LoadStatus::NotOpened);
    ASSERT_TRUE(file.save(fixture()).ok);
    EXPECT_EQ(get(path(kSepaDebitFileName)), image().str());

    // A second object stands for the new run, so the data has to come from the disk.
    RecordFile again(path(kSepaDebitFileName));
    SepaDebitFile into;
    into.columnWidths.assign(9, 0);
    EXPECT_EQ(again.load(into).status, LoadStatus::Loaded);
    EXPECT_EQ(into.records, fixture().records);
    EXPECT_EQ(into.columnWidths, fixture().columnWidths);
}

// A damaged file and a file of another kind (here the old direct debit
// file's bytes) are kept aside before the first save replaces them.
TEST_F(SepaDebitFileOnDisk, DamagedOrForeignFileIsKeptAside)
{
    struct Case {
        const char *name;
        std::string bytes;
        LoadStatus status;
    };
    const std::string oldKind = Bytes().i32(10952265).i32(0).zeros(128).i32(0).zeros(128).str();
    // 500 bytes end inside the second record, which spans bytes 340 to 667. The other case does
    // not begin with TXSL and so counts as foreign, not as damaged.
    for (const Case &c : {Case{"damaged", image().str().substr(0, 500), LoadStatus::Damaged},
                          Case{"foreign", oldKind, LoadStatus::WrongMagic}}) {
        SCOPED_TRACE(c.name);
        // Both cases share one folder. Emptying it removes the .defekt copy of the case before, so
        // the one found below belongs to this case.
        QDir(dir.path()).removeRecursively();
        QDir().mkpath(dir.path());
        put(path(kSepaDebitFileName), c.bytes);
        RecordFile file(path(kSepaDebitFileName));
        SepaDebitFile into;
        EXPECT_EQ(file.load(into).status, c.status);
        ASSERT_TRUE(file.save(fixture()).ok);
        EXPECT_EQ(file.keptAsidePath(), path("personen24neu.dat.defekt"));
        EXPECT_EQ(get(path("personen24neu.dat.defekt")), c.bytes);
        EXPECT_EQ(get(path(kSepaDebitFileName)), image().str());
    }
}

// A file written by a later version of the program is neither read nor
// replaced: what it holds may be more than this program knows.
TEST_F(SepaDebitFileOnDisk, FileOfALaterVersionIsNeverReplaced)
{
    std::string later = image().str();
    // Byte 4 is the lowest byte of the version, right after the four letters, so this turns
    // version 1 into 2 and leaves the rest whole.
    later[4] = 2;
    put(path(kSepaDebitFileName), later);
    RecordFile file(path(kSepaDebitFileName));
    SepaDebitFile into;
    const LoadResult loaded = file.load(into);
    EXPECT_EQ(loaded.status, LoadStatus::Unreadable);
    EXPECT_EQ(loaded.detail, QString::fromUtf8("die Datei hat die Version 2 eines neueren Programms, dieses kennt nur "
                                               "Version 1"));
    EXPECT_TRUE(into.records.empty());
    EXPECT_TRUE(file.unreadable());
    EXPECT_FALSE(file.save(fixture()).ok);
    EXPECT_EQ(get(path(kSepaDebitFileName)), later);
    // The folder holds just the one file: no copy was set aside and no temporary file was left.
    EXPECT_EQ(entries(), QStringList{QString::fromLatin1(kSepaDebitFileName)});
}

} // namespace
