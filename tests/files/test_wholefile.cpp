// Bounded reading of whole files, the input limits and their lowering, and
// the German reason of a failed write, writing whole or not at all.
#include "inputlimits.h"
#include "pathnames.h"
#include "qstringprint.h"
#include "safewrite.h"
#include "wholefile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using files::WholeFile;

// What is at the name the reader is given.
enum class Thing { Bytes, Folder, Nothing, DevZero, Fifo };

// One row of the table. The columns size and fileSize count only for some rows: size is compared
// only where TooLarge is expected, and fileSize shapes a file only for Thing::Bytes, so the 0
// standing there in other rows checks nothing.
struct ReadCase {
    const char *name;
    Thing thing;
    int fileSize; // Bytes: the file's size
    qint64 limit;
    WholeFile::Status status;
    qint64 size;        // TooLarge: the size reported
    const char *reason; // German reason, empty for Read
};

// The fixture gives each row a folder of its own, deleted with everything in it when the fixture
// is destroyed, so that every row can use the same file name without meeting what an earlier row
// made.
class ReadWholeFile : public testing::TestWithParam<ReadCase> {
protected:
    QTemporaryDir dir;
};

TEST_P(ReadWholeFile, ReadsUpToTheLimitAndRefusesMore)
{
    const ReadCase &c = GetParam();
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("eingabe"));
    // The bytes are kept in a variable because they are needed twice: to fill the file, and later
    // to compare what was read. A row with fileSize 0 gets an empty array and so an empty file.
    const QByteArray content(c.fileSize, 'x');
    switch (c.thing) {
    case Thing::Bytes: {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_EQ(f.write(content), content.size());
        break;
    }
    case Thing::Folder:
        ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("eingabe")));
        break;
    case Thing::Nothing:
        break;
    case Thing::DevZero:
        // The symbolic link is followed here, as the call below does not ask for regular files
        // only. The device never ends and has no size to look up, so the reader itself must stop
        // once it is past the limit.
        ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), path));
        break;
    case Thing::Fifo:
        // Nobody opens the other end. An ordinary blocking open for reading would wait for a
        // writer and hang the test, which is why the time of the call is taken below.
        ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        break;
    }

    const auto started = std::chrono::steady_clock::now();
    const WholeFile read = files::readWholeFile(path, c.limit);
    // A pipe without a writer is not waited for.
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(2));

    EXPECT_EQ(read.status, c.status);
    EXPECT_EQ(read.reason, QString::fromUtf8(c.reason));
    // The pipe without a writer also ends as Read, but with no bytes, so the file's content is
    // expected only for Thing::Bytes.
    if (c.status == WholeFile::Status::Read)
        EXPECT_EQ(read.bytes, c.thing == Thing::Bytes ? content : QByteArray());
    else
        EXPECT_TRUE(read.bytes.isEmpty());
    if (c.status == WholeFile::Status::TooLarge) {
        EXPECT_EQ(read.size, c.size);
        EXPECT_EQ(read.limit, c.limit);
    }
}

// The limit itself is still allowed: 10 bytes at limit 10 are read, 11 are refused with their
// size. A size of -1 stands for an unknown total, and the reason then says only "mehr als" the
// limit.
INSTANTIATE_TEST_SUITE_P(
    Files, ReadWholeFile,
    testing::Values(
        ReadCase{"empty", Thing::Bytes, 0, 10, WholeFile::Status::Read, 0, ""},
        ReadCase{"belowTheLimit", Thing::Bytes, 9, 10, WholeFile::Status::Read, 0, ""},
        ReadCase{"atTheLimit", Thing::Bytes, 10, 10, WholeFile::Status::Read, 0, ""},
        ReadCase{"oneByteOver", Thing::Bytes, 11, 10, WholeFile::Status::TooLarge, 11,
                 "zu groß: 11 Bytes, höchstens 10 Bytes"},
        ReadCase{"largerThanOnePiece", Thing::Bytes, 200000, 300000, WholeFile::Status::Read, 0, ""},
        ReadCase{"farOver", Thing::Bytes, 200000, 1000, WholeFile::Status::TooLarge, 200000,
                 "zu groß: 200000 Bytes, höchstens 1000 Bytes"},
        ReadCase{"endlessDevice", Thing::DevZero, 0, 300000, WholeFile::Status::TooLarge, -1,
                 "zu groß: mehr als 300000 Bytes"},
        ReadCase{"pipeWithoutWriter", Thing::Fifo, 0, 10, WholeFile::Status::Read, 0, ""},
        ReadCase{"folder", Thing::Folder, 0, 10, WholeFile::Status::Unreadable, 0,
                 "Unter diesem Namen gibt es einen Ordner"},
        ReadCase{"missing", Thing::Nothing, 0, 10, WholeFile::Status::Missing, 0, "Den Ordner gibt es nicht"}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(TooLargeMessage, NamesTheFileItsSizeAndTheLimit)
{
    // The function only puts its numbers into words and does not compare them: this size lies
    // below its limit and is reported all the same.
    EXPECT_EQ(files::tooLargeMessage(QStringLiteral("/daten/liste.csv"), 300000000, 579000000),
              QStringLiteral("Datei „/daten/liste.csv“ ist zu groß (300000000 Bytes, höchstens 579000000 Bytes)."));
    // With -1 for the size, the text names the limit alone.
    EXPECT_EQ(files::tooLargeMessage(QStringLiteral("/daten/liste.csv"), -1, 1000),
              QStringLiteral("Datei „/daten/liste.csv“ ist zu groß (mehr als 1000 Bytes)."));
}

// The two variables of the environment that lower the limits.
struct LimitCase {
    // Each of the last four columns is the expected result of one limit function under the row's
    // two variables. The underscore in template_ is needed because the bare word is a C++ keyword.
    const char *name;
    const char *maxRecords; // nullptr: unset
    const char *maxBytes;
    qint64 records;         // maxRecordsPerList()
    qint64 sepaFile;        // maxRecordFileBytes(848, 281)
    qint64 sepaCsv;         // maxCsvBytes(longestCsvLine(16, 265))
    qint64 template_;       // maxFileBytes(kMaxTemplateBytes)
};

class InputLimits : public testing::TestWithParam<LimitCase> {
protected:
    // The environment belongs to the whole process, so both variables are removed after each row,
    // also after a failed one. Otherwise a lowered limit would reach the tests that run later.
    void TearDown() override
    {
        ::unsetenv("TALONIX_MAX_RECORDS");
        ::unsetenv("TALONIX_MAX_FILE_BYTES");
    }
};

TEST_P(InputLimits, AreLoweredNeverRaised)
{
    const LimitCase &c = GetParam();
    // A nullptr removes the variable instead of skipping it, so a value set in the shell that
    // started the tests cannot change a row. The 1 passed to setenv overwrites a value already
    // there.
    for (auto [name, value] : {std::pair{"TALONIX_MAX_RECORDS", c.maxRecords}, std::pair{"TALONIX_MAX_FILE_BYTES", c.maxBytes}}) {
        if (value)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }
    // The functions have to look at the environment as it is now: a value remembered from an
    // earlier row would fail the later ones when all rows run in one process.
    EXPECT_EQ(files::maxRecordsPerList(), c.records);
    EXPECT_EQ(files::maxRecordFileBytes(848, 281), c.sepaFile);
    EXPECT_EQ(files::maxCsvBytes(files::longestCsvLine(16, 265)), c.sepaCsv);
    EXPECT_EQ(files::maxFileBytes(files::kMaxTemplateBytes), c.template_);
}

// Fewer records shrink the sizes computed from them: with 1000 it is 848 + 281 * 1000 = 281848 and
// 579 * 1000 = 579000. The byte variable then caps each size but not the record count. In "both",
// 10 records would allow 848 + 2810 = 3658 and 5790 bytes, and 3000 wins over both. Values that
// are too high or not usable as a limit leave the built-in ones in force.
INSTANTIATE_TEST_SUITE_P(
    Files, InputLimits,
    testing::Values(
        // 1,000,000 SEPA records: 848 + 281,000,000 bytes; a CSV line of
        // 16 fields of 265 text bytes at most: 2 * 265 + 32 + 15 + 2 = 579.
        LimitCase{"builtIn", nullptr, nullptr, 1000000, 281000848, 579000000, 1048576},
        LimitCase{"fewerRecords", "1000", nullptr, 1000, 281848, 579000, 1048576},
        LimitCase{"fewerBytes", nullptr, "5000", 1000000, 5000, 5000, 5000},
        LimitCase{"both", "10", "3000", 10, 3000, 3000, 3000},
        LimitCase{"notRaised", "5000000", "99999999999", 1000000, 281000848, 579000000, 1048576},
        LimitCase{"notANumber", "viele", "-5", 1000000, 281000848, 579000000, 1048576}),
    [](const auto &info) { return std::string(info.param.name); });

// A write that the system stops midway (a file size limit, as a full disk
// would) fails with the German reason and leaves the old file as it was.
TEST(WriteFileAtomically, FailedWriteSaysWhyInGermanAndKeepsTheOldFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("ziel"));
    QString error;
    ASSERT_TRUE(files::writeFileAtomically(path, QByteArray("alt"), &error));

    // By default this signal ends the process when a write passes the size limit. Ignored, it lets
    // the write fail with an error code that can be turned into the German reason.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit old{};
    getrlimit(RLIMIT_FSIZE, &old);
    // Only the soft limit is lowered. The hard one stays as copied, since a process without
    // privileges could not raise it again and the limit could not be restored below.
    rlimit small = old;
    small.rlim_cur = 4096;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    // 10000 bytes do not fit under the 4096 allowed, so the write breaks off partway. The result
    // is only stored here, because the limit covers every file the process writes and has to be
    // lifted before a check can end the test.
    const bool ok = files::writeFileAtomically(path, QByteArray(10000, 'n'), &error);
    setrlimit(RLIMIT_FSIZE, &old);

    EXPECT_FALSE(ok);
    EXPECT_EQ(error, QStringLiteral("Die Datei wird für den Datenträger zu groß"));
    QFile in(path);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    EXPECT_EQ(in.readAll(), QByteArray("alt"));
    // Hidden files are listed too, as the writer's new files have names that start with a dot.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("ziel")});
}

QByteArray contentsOf(const QString &path)
{
    // The marker text keeps a file that cannot be opened from looking like an empty one in the
    // comparisons.
    QFile in(path);
    return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray("(nicht lesbar)");
}

// A file written in pieces (many small ones, then one larger than a write
// piece) is there whole only after commit(); until then the old file stays,
// and a writer given up before commit() leaves the old file and nothing else.
TEST(SafeWrite, PiecesReplaceTheFileOnlyAtCommit)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("ziel.xml"));
    QString error;
    ASSERT_TRUE(files::writeFileAtomically(path, QByteArray("alt"), &error));
    QByteArray expected;
    {
        files::SafeWrite file(path);
        // Every line holds its own number, so a piece lost, doubled or out of order changes the
        // content. Together the lines make 288890 bytes.
        for (int i = 0; i < 50000; ++i) {
            const QByteArray line = QByteArray::number(i) + "\n";
            expected += line;
            ASSERT_TRUE(file.append(line));
        }
        const QByteArray large(1 << 20, 'x');
        expected += large;
        ASSERT_TRUE(file.append(large));
        // All pieces have been handed over by now, yet a reader of the path still gets the old
        // content.
        EXPECT_EQ(contentsOf(path), QByteArray("alt"));
        ASSERT_TRUE(file.commit()) << file.error().toStdString();
    }
    EXPECT_EQ(contentsOf(path), expected);
    {
        // This writer goes out of scope without commit(), so its destructor has to clear away what
        // was written so far.
        files::SafeWrite abandoned(path);
        ASSERT_TRUE(abandoned.append(QByteArray(1 << 20, 'y')));
    }
    EXPECT_EQ(contentsOf(path), expected);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("ziel.xml")});
}

TEST(WriteResult, NamesTheFileAsShownAndTheReason)
{
    QTemporaryDir dir;
    const QString path = dir.path() + QStringLiteral("/fehlt/") + files::decodeName("\xC4\xD6.png");
    const files::WriteResult result = files::writeWholeFile(path, QByteArray("x"));
    EXPECT_FALSE(result.ok());
    EXPECT_EQ(result.reason, QStringLiteral("Den Ordner gibt es nicht"));
    EXPECT_EQ(result.message, QStringLiteral("Die Datei „%1/fehlt/ÄÖ.png“ konnte nicht geschrieben werden (Den Ordner "
                                             "gibt es nicht).")
                                  .arg(dir.path()));
    EXPECT_TRUE(files::writeWholeFile(dir.filePath(QStringLiteral("da.png")), QByteArray("x")).ok());
}

} // namespace
