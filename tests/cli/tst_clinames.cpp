// talonix-cli with file and folder names that are not UTF-8 (a Latin-1
// "ä" is the single byte E4): an input so named is found, an output is
// written under exactly the name given, a data or program folder so named
// is used, and messages show the name readably. The program is started with
// the names' raw bytes, as a shell would.
#include "clisandbox.h"
#include "folderlock.h"
#include "recordbuilders.h"
#include "recordfiles.h"
#include "removetree.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using testcli::fileBytes;
using testcli::runBytes;
using testcli::writeBytes;
using Run = testcli::Result;

// The names in a folder, as bytes, sorted (without the folder's lock).
QList<QByteArray> entriesOf(const QByteArray &folder)
{
    // Reads the folder with readdir and not with QDir, because Qt would turn each name into a
    // QString, in which a lone E4 byte does not survive. A folder that cannot be opened gives an
    // empty list, just like an empty one.
    QList<QByteArray> names;
    if (DIR *d = ::opendir(folder.constData())) {
        while (const dirent *e = ::readdir(d))
            if (qstrcmp(e->d_name, ".") != 0 && qstrcmp(e->d_name, "..") != 0
                && qstrcmp(e->d_name, records::kLockFileName) != 0)
                names.append(QByteArray(e->d_name));
        ::closedir(d);
    }
    // QByteArray compares bytes as unsigned, so names beginning with a high byte come after all
    // ASCII ones: "\xDC..." stands after "progr\xE4mm". The expected lists in foreignNames_data()
    // must be written in this order, since they are compared as a whole.
    std::sort(names.begin(), names.end());
    return names;
}

// Folders in the test's folder; "\xE4" is a Latin-1 "ä".
const QByteArray kData = "/d\xE4ten";
const QByteArray kProgram = "/progr\xE4mm";

} // namespace

// QtTest calls init() and cleanup() around each data row, so every row starts with fresh folders.
// All paths below m_root are put together as bytes and handed to system calls or the byte helpers,
// never through QString.
class TestCliNames : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void foreignNames_data();
    void foreignNames();
    void programFolderWithForeignName();

private:
    // An "@" in an argument stands for the test's folder. The program can be replaced by one lying
    // elsewhere, which programFolderWithForeignName() uses.
    Run cli(const QList<QByteArray> &arguments, const QByteArray &program = QByteArray(TALONIX_CLI));
    std::unique_ptr<QTemporaryDir> m_dir;
    QByteArray m_root;
};

void TestCliNames::init()
{
    // In the build folder, so that the program can be linked in, not copied.
    m_dir = std::make_unique<QTemporaryDir>(QStringLiteral(TALONIX_TEST_SCRATCH "/namesXXXXXX"));
    QVERIFY(m_dir->isValid());
    m_root = m_dir->path().toUtf8();
    // mkdir is called directly, as the Latin-1 names have to reach the file system as they are.
    for (const QByteArray &folder : {kData, kProgram, QByteArray("/home"), QByteArray("/out")})
        QCOMPARE(::mkdir((m_root + folder).constData(), 0755), 0);
    QVERIFY(writeBytes(m_root + kData + "/personen21neu.dat", records::serialize(records::DomesticFile{})));
    QVERIFY(writeBytes(m_root + kData + "/personen22neu.dat", testrecords::sepaFile({testrecords::sepa({"Erster", "DE89370400440532013000"})})));
    // The bank directory and the template are needed by the rows that print and by the bank
    // command.
    QVERIFY(writeBytes(m_root + kProgram + "/blz.dat", fileBytes(TALONIX_SHIPPED_BLZ_DAT)));
    QVERIFY(writeBytes(m_root + kProgram + "/ueberweisung.fty", fileBytes(TALONIX_FTY)));
}

void TestCliNames::cleanup()
{
    // Whatever has a foreign name is removed by its bytes first; QTemporaryDir works with QString
    // names and could not be relied on to find it. A row creates at most some of these files, so a
    // failing unlink is ignored.
    for (const QByteArray &folder : {kData, kProgram})
        testfiles::removeTree(m_root + folder);
    ::unlink((m_root + "/\xDC" "berweisung.csv").constData());
    ::unlink((m_root + "/gro\xDF.csv").constData());
    ::unlink((m_root + "/out/Export f\xFCr Jan.csv").constData());
    m_dir.reset();
}

Run TestCliNames::cli(const QList<QByteArray> &arguments, const QByteArray &program)
{
    // HOME and the XDG folders point into the test's folder, which keeps the user's own settings
    // out of the run. In the UTF-8 locale a lone E4 is an invalid sequence, which is the case
    // under test. The limit of 1000 records gives the 579000 bytes named in the message of the
    // refused input.
    QList<QByteArray> environment{"HOME=" + m_root + "/home", "XDG_CONFIG_HOME=" + m_root + "/home/.config",
                                  "XDG_DATA_HOME=" + m_root + "/home/.local/share", "LC_ALL=C.UTF-8",
                                  "TALONIX_MAX_RECORDS=1000"};
    // Only variables that are set are passed on, so an unset sanitizer option does not arrive as
    // an empty one.
    for (const char *keep : {"PATH", "ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"})
        if (const char *value = ::getenv(keep))
            environment.append(QByteArray(keep) + '=' + value);
    QList<QByteArray> all;
    // Takes a copy of each argument, since replace() changes the array in place.
    for (QByteArray a : arguments)
        all.append(a.replace('@', m_root));
    return runBytes(program, all, environment, m_root + "/out");
}

void TestCliNames::foreignNames_data()
{
    // Arguments, input and names are QByteArray columns, because a QString column would lose the
    // very bytes being tested.
    QTest::addColumn<QList<QByteArray>>("arguments"); // "@": the test's folder
    QTest::addColumn<QByteArray>("input");            // written first: "NAME\nBYTES"; empty: none
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("message");             // part of the output, "@" the test's folder
    QTest::addColumn<QByteArray>("folder");           // afterwards holds exactly...
    QTest::addColumn<QList<QByteArray>>("entries");   // ...these names

    const QByteArray data = "@" + kData;
    QTest::newRow("list from a data folder named in Latin-1")
        << QList<QByteArray>{"list", "sepa", "--data", data} << QByteArray() << 0 << u"Erster"_qs << kData
        << QList<QByteArray>{"personen21neu.dat", "personen22neu.dat"};
    // The literal is split after "\xDC" because a hex escape takes every hex digit that follows,
    // and "be" would be read as part of it. The empty folder column means the test's folder
    // itself.
    QTest::newRow("import of a CSV named in Latin-1")
        << QList<QByteArray>{"csv-import", "sepa", "@/\xDC" "berweisung.csv", "--data", data}
        << QByteArray("/\xDC" "berweisung.csv\n\"Neu\";\"DE89370400440532013000\"\r\n") << 0
        << u"1 Datensatz angefügt."_qs << QByteArray()
        << QList<QByteArray>{"d\xE4ten", "home", "out", "progr\xE4mm", "\xDC" "berweisung.csv"};
    // An empty message is contained in any output, so here the status and the folder's entries
    // decide. out.txt and err.txt belong to the run itself, whose folder is /out.
    QTest::newRow("export under a name in Latin-1")
        << QList<QByteArray>{"csv-export", "sepa", "@/out/Export f\xFCr Jan.csv", "--data", data} << QByteArray()
        << 0 << QString() << QByteArray("/out") << QList<QByteArray>{"Export f\xFCr Jan.csv", "err.txt", "out.txt"};
    // The PDF goes into the data folder, where the print also leaves its journal,
    // druckprotokoll.txt.
    QTest::newRow("PDF under a name in Latin-1 in a folder so named")
        << QList<QByteArray>{"print", "sepa", "0", "--pdf", data + "/\xC9tat.pdf", "--data", data, "--program-dir",
                             "@" + kProgram}
        << QByteArray() << 0 << QString() << kData
        << QList<QByteArray>{"druckprotokoll.txt", "personen21neu.dat", "personen22neu.dat", "\xC9tat.pdf"};
    // 1000 SEPA lines of at most 579 bytes each.
    QTest::newRow("a refused input shows its name readably")
        << QList<QByteArray>{"csv-import", "sepa", "@/gro\xDF.csv", "--data", data}
        << "/gro\xDF.csv\n" + QByteArray("x\r").repeated(289501) << 1
        << u"Datei „@/groß.csv“ ist zu groß (579002 Bytes, höchstens 579000 Bytes)."_qs << kData
        << QList<QByteArray>{"personen21neu.dat", "personen22neu.dat"};
}

void TestCliNames::foreignNames()
{
    QFETCH(QList<QByteArray>, arguments);
    QFETCH(QByteArray, input);
    QFETCH(int, status);
    QFETCH(QString, message);
    QFETCH(QByteArray, folder);
    QFETCH(QList<QByteArray>, entries);

    // Only the first newline separates name from content; the CSV bytes after it may hold further
    // ones.
    if (!input.isEmpty()) {
        const qsizetype newline = input.indexOf('\n');
        QVERIFY(writeBytes(m_root + input.left(newline), input.mid(newline + 1)));
    }
    // Read after the input is written and before the program starts, so a difference later can
    // only come from the run.
    const QByteArray recordsBefore = fileBytes(m_root + kData + "/personen22neu.dat");
    const Run run = cli(arguments);
    const QString output = QString::fromUtf8(run.out + run.err);
    QVERIFY2(run.status == status, qPrintable(QStringLiteral("%1: %2").arg(run.status).arg(output)));
    message.replace(QLatin1Char('@'), QString::fromUtf8(m_root));
    QVERIFY2(output.contains(message), qPrintable(output));
    // The exact comparison also catches a file written under a changed name, for instance with a
    // replacement character in place of the foreign byte.
    QCOMPARE(entriesOf(m_root + folder), entries);

    const QByteArray recordsAfter = fileBytes(m_root + kData + "/personen22neu.dat");
    // Only a successful import may change the record file. For every other row, the refused import
    // included, it must stay the same byte for byte.
    if (arguments.first() == "csv-import" && status == 0) {
        QVERIFY(recordsAfter.size() > recordsBefore.size());
        QVERIFY(recordsAfter.contains("Neu"));
    } else {
        QCOMPARE(recordsAfter, recordsBefore);
    }
    if (arguments.first() == "csv-export")
        QVERIFY(fileBytes(m_root + "/out/Export f\xFCr Jan.csv").contains("Erster"));
    if (arguments.first() == "print")
        QVERIFY(fileBytes(m_root + kData + "/\xC9tat.pdf").startsWith("%PDF"));
}

// The program in a folder named in Latin-1 finds the bank code directory
// beside it.
void TestCliNames::programFolderWithForeignName()
{
    const QByteArray program = m_root + kProgram + "/talonix-cli";
    // A hard link keeps the program's own path in the foreign folder, whereas a symbolic link
    // would be resolved to its target. If linking fails, for example across file systems, the
    // program is copied and made executable. No --program-dir is given, so the folder must be
    // found from the program's own place.
    if (::link(TALONIX_CLI, program.constData()) != 0)
        QVERIFY(writeBytes(program, fileBytes(TALONIX_CLI)) && ::chmod(program.constData(), 0755) == 0);
    const Run run = cli({"bank", "37040044"}, program);
    QVERIFY2(run.status == 0, run.err.constData());
    QVERIFY2(QString::fromUtf8(run.out).contains(u"Commerzbank"_qs), run.out.constData());
}

QTEST_GUILESS_MAIN(TestCliNames)
#include "tst_clinames.moc"
