// talonix-cli on hostile and huge input: files far larger than a list may
// hold, links to an endless device, files cut short, control characters.
// Each is answered with an exit status and a German message within
// seconds, and no record file is changed. The limits are lowered for the
// test through the environment (at most 1000 records a list, no file over
// 1,000,000 bytes), so that the inputs stay small.
#include "clisandbox.h"
#include "folderlock.h"
#include "recordbuilders.h"
#include "recordfiles.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <sys/stat.h>

namespace {

enum class Setup {
    CsvManyLines,    // import.csv: 1001 records on CR line ends
    CsvTooLarge,     // import.csv: longer than an export of 1000 records
    CsvEndless,      // import.csv: a link to /dev/zero
    CsvCutShort,     // import.csv: ends inside a quoted field
    CsvControl,      // import.csv: ESC, BEL, NUL and DEL inside fields
    RecordsEndless,  // personen22neu.dat: a link to /dev/zero
    RecordsTooMany,  // personen22neu.dat: a whole file of 1001 records
    RecordsCutShort, // personen22neu.dat: ends inside its second record
    RecordsControl,  // personen22neu.dat: a record holding control characters
    BanksEndless,    // programm/blz.dat: a link to /dev/zero
    TemplateEndless, // programm/ueberweisung.fty: a link to /dev/zero
    BundesbankEndless, // bundesbank.txt: a link to /dev/zero
    Plain,           // nothing more
};

using testcli::writeFile;

QByteArray sepaFile(int count, const std::string &firstName = "Erster")
{
    std::vector<records::TSepaRecord> list{testrecords::sepa({firstName, "DE89370400440532013000"})};
    for (int i = 1; i < count; ++i)
        list.push_back(testrecords::sepa({"Nummer " + std::to_string(i), "DE89370400440532013000"}));
    return testrecords::sepaFile(list);
}

// What the data folder holds: per entry its name, its bytes (or where a
// link points) and the time it was last changed (of a link, the link's).
QStringList snapshot(const QString &folder)
{
    QStringList state;
    for (const QFileInfo &info : QDir(folder).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden
                                                                | QDir::System,
                                                            QDir::Name)) {
        if (info.fileName() == QLatin1String(records::kLockFileName))
            continue; // names the last program that held the folder
        struct stat st {};
        ::lstat(QFile::encodeName(info.filePath()).constData(), &st);
        QString content;
        if (info.isSymLink()) {
            content = info.symLinkTarget();
        } else {
            QFile f(info.filePath());
            content = f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll().toHex()) : QStringLiteral("?");
        }
        state << QStringLiteral("%1 %2.%3 %4")
                     .arg(info.fileName())
                     .arg(qint64(st.st_mtim.tv_sec))
                     .arg(qint64(st.st_mtim.tv_nsec))
                     .arg(content);
    }
    return state;
}

} // namespace

class TestCliHostile : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void hostileInput_data();
    void hostileInput();

private:
    QString path(const QString &name) const { return m_box->path(name); }
    std::unique_ptr<testcli::Sandbox> m_box;
};

void TestCliHostile::init()
{
    m_box = std::make_unique<testcli::Sandbox>();
    QVERIFY(m_box->isValid());
}

void TestCliHostile::cleanup()
{
    m_box.reset();
}

void TestCliHostile::hostileInput_data()
{
    QTest::addColumn<Setup>("setup");
    QTest::addColumn<QStringList>("arguments"); // "@/x": x in the test's folder
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("message");       // part of the output; "@" is the test's folder
    QTest::addColumn<bool>("recordsKept");      // no record file may change

    const QStringList importSepa{u"csv-import"_qs, u"sepa"_qs, u"@/import.csv"_qs};
    const QStringList listSepa{u"list"_qs, u"sepa"_qs};
    const QString unreadable = u"Die Datensatzdatei „@/daten/personen22neu.dat“ ist vorhanden, kann aber nicht "
                               u"gelesen werden "_qs;
    QTest::newRow("CSV of more records than a list holds, CR line ends")
        << Setup::CsvManyLines << importSepa << 1
        << u"Die Datei „@/import.csv“ enthält 1001 Datensätze; mit den 1 der Liste wären es mehr als 1000, so "
           u"viele fasst eine Liste nicht. Es wurde nichts eingelesen."_qs
        << true;
    // 1000 SEPA lines of at most 579 bytes each.
    QTest::newRow("CSV larger than a full list's export")
        << Setup::CsvTooLarge << importSepa << 1
        << u"Datei „@/import.csv“ ist zu groß (579002 Bytes, höchstens 579000 Bytes). Es wurde nichts eingelesen."_qs
        << true;
    QTest::newRow("CSV a link to /dev/zero")
        << Setup::CsvEndless << importSepa << 1
        << u"Datei „@/import.csv“ ist zu groß (mehr als 579000 Bytes). Es wurde nichts eingelesen."_qs << true;
    QTest::newRow("CSV cut short inside a field")
        << Setup::CsvCutShort << importSepa << 0 << u"2 Datensätze angefügt."_qs << false;
    QTest::newRow("CSV with control characters")
        << Setup::CsvControl << importSepa << 0 << u"1 Datensatz angefügt."_qs << false;
    // 848 + 1000 * 281 bytes.
    QTest::newRow("record file a link to /dev/zero")
        << Setup::RecordsEndless << listSepa << 1
        << unreadable + u"(ein Verweis (symbolischer Link) auf eine andere Stelle; ihm wird nicht gefolgt)."_qs << true;
    QTest::newRow("import into a record file that is a link to /dev/zero")
        << Setup::RecordsEndless << importSepa << 1
        << unreadable + u"(ein Verweis (symbolischer Link) auf eine andere Stelle; ihm wird nicht gefolgt)."_qs << true;
    QTest::newRow("record file of more records than a list holds")
        << Setup::RecordsTooMany << listSepa << 1
        << unreadable + u"(zu groß: 282129 Bytes, höchstens 281848 Bytes)."_qs << true;
    QTest::newRow("import into a record file of more records than a list holds")
        << Setup::RecordsTooMany << importSepa << 1
        << unreadable + u"(zu groß: 282129 Bytes, höchstens 281848 Bytes)."_qs << true;
    QTest::newRow("export of a record file of more records than a list holds")
        << Setup::RecordsTooMany << QStringList{u"csv-export"_qs, u"sepa"_qs, u"@/export.csv"_qs} << 1
        << unreadable + u"(zu groß: 282129 Bytes, höchstens 281848 Bytes)."_qs << true;
    // Every command that reads a list warns about a damaged one.
    const QString damaged = u"Warnung: „@/daten/personen22neu.dat“ ist beschädigt"_qs;
    QTest::newRow("record file cut short") << Setup::RecordsCutShort << listSepa << 0 << damaged << true;
    // Its first record has no amount: no code, no transfer file.
    QTest::newRow("GiroCode from a record file cut short")
        << Setup::RecordsCutShort << QStringList{u"girocode"_qs, u"sepa"_qs, u"0"_qs, u"--text"_qs} << 1 << damaged
        << true;
    QTest::newRow("SEPA-XML from a record file cut short")
        << Setup::RecordsCutShort << QStringList{u"sepa-xml"_qs, u"@/x.xml"_qs} << 1 << damaged << true;
    QTest::newRow("record with control characters")
        << Setup::RecordsControl << listSepa << 0 << u"\\x1b[31mRot\\x07\\x7f"_qs << true;
    QTest::newRow("blz.dat a link to /dev/zero")
        << Setup::BanksEndless << QStringList{u"bank"_qs, u"37040044"_qs} << 1
        << u"Das Bankleitzahlenverzeichnis wurde nicht gelesen: Datei „@/programm/blz.dat“ ist zu groß (mehr als "
           u"1000000 Bytes)."_qs
        << true;
    QTest::newRow("template a link to /dev/zero")
        << Setup::TemplateEndless << QStringList{u"print"_qs, u"sepa"_qs, u"0"_qs, u"--pdf"_qs, u"@/x.pdf"_qs} << 1
        << u"Die Datei ist zu groß: mehr als 1000000 Bytes."_qs << true;
    QTest::newRow("Bundesbank file a link to /dev/zero")
        << Setup::BundesbankEndless
        << QStringList{u"blz-build"_qs, u"@/bundesbank.txt"_qs, u"@/programm/neu.dat"_qs} << 1
        << u"Datei „@/bundesbank.txt“ ist zu groß (mehr als 1000000 Bytes)."_qs << true;
    QTest::newRow("negative row")
        << Setup::Plain << QStringList{u"print"_qs, u"sepa"_qs, u"--pdf"_qs, u"@/x.pdf"_qs, u"--"_qs, u"-1"_qs} << 1
        << u"Zeile -1 gibt es nicht."_qs << true;
}

void TestCliHostile::hostileInput()
{
    QFETCH(Setup, setup);
    QFETCH(QStringList, arguments);
    QFETCH(int, status);
    QFETCH(QString, message);
    QFETCH(bool, recordsKept);

    const QString root = m_box->root();
    const QString records = path(u"daten/personen22neu.dat"_qs);
    QVERIFY(writeFile(path(u"daten/personen21neu.dat"_qs), records::serialize(records::DomesticFile{})));
    if (setup != Setup::RecordsEndless)
        QVERIFY(writeFile(records, sepaFile(1)));
    const auto endless = [](const QString &at) { QVERIFY(QFile::link(u"/dev/zero"_qs, at)); };
    switch (setup) {
    case Setup::CsvManyLines:
        QVERIFY(writeFile(path(u"import.csv"_qs), QByteArray("N;DE1\r").repeated(1001)));
        break;
    case Setup::CsvTooLarge:
        QVERIFY(writeFile(path(u"import.csv"_qs), QByteArray("x\r").repeated(289501)));
        break;
    case Setup::CsvEndless:
        endless(path(u"import.csv"_qs));
        break;
    case Setup::CsvCutShort:
        QVERIFY(writeFile(path(u"import.csv"_qs), QByteArray("\"A\";\"DE1\"\r\n\"B\";\"DE")));
        break;
    case Setup::CsvControl: {
        static const char line[] = "\"\x1b[2J\x07Rot\x00\x7f\";\"DE1\"\r\n";
        QVERIFY(writeFile(path(u"import.csv"_qs), QByteArray(line, sizeof line - 1)));
        break;
    }
    case Setup::RecordsEndless:
        endless(records);
        break;
    case Setup::RecordsTooMany:
        QVERIFY(writeFile(records, sepaFile(1001)));
        QCOMPARE(QFileInfo(records).size(), qint64(282129));
        break;
    case Setup::RecordsCutShort: {
        const QByteArray whole = sepaFile(3);
        // The records begin after 848 - 4 * 128 bytes.
        QVERIFY(writeFile(records, whole.left(848 - 4 * 128 + 281 + 100)));
        break;
    }
    case Setup::RecordsControl:
        QVERIFY(writeFile(records, sepaFile(1, "\x1b[31mRot\x07\x7f")));
        break;
    case Setup::BanksEndless:
        endless(path(u"programm/blz.dat"_qs));
        break;
    case Setup::TemplateEndless:
        endless(path(u"programm/ueberweisung.fty"_qs));
        break;
    case Setup::BundesbankEndless:
        endless(path(u"bundesbank.txt"_qs));
        break;
    case Setup::Plain:
        break;
    }
    const QStringList before = snapshot(path(u"daten"_qs));

    for (QString &a : arguments)
        a.replace(QLatin1Char('@'), root);
    QElapsedTimer timer;
    timer.start();
    testcli::RunOptions options;
    options.environment = {{u"TALONIX_MAX_RECORDS"_qs, u"1000"_qs}, {u"TALONIX_MAX_FILE_BYTES"_qs, u"1000000"_qs}};
    const testcli::Result r = m_box->run(arguments, options);
    // Refused at once, not after reading gigabytes (generous for the
    // sanitizer build).
    QVERIFY2(timer.elapsed() < 10000, qPrintable(QString::number(timer.elapsed())));
    const QString out = QString::fromUtf8(r.out);
    const QString err = QString::fromUtf8(r.err);
    QCOMPARE(r.status, status);
    message.replace(QLatin1Char('@'), root);
    QVERIFY2((out + err).contains(message), qPrintable(out + err));
    if (recordsKept)
        QCOMPARE(snapshot(path(u"daten"_qs)), before);
    QVERIFY(!QFile::exists(path(u"x.pdf"_qs)));
    QVERIFY(!QFile::exists(path(u"x.xml"_qs)));
    QVERIFY(!QFile::exists(path(u"export.csv"_qs)));
    QVERIFY(!QFile::exists(path(u"programm/neu.dat"_qs)));
}

QTEST_GUILESS_MAIN(TestCliHostile)
#include "tst_clihostile.moc"
