// The stored printer choice: the file and its names, device names as value
// names, values that are skipped, records of other printers, and a file that
// cannot be written.
#include "printerchoice.h"

#include "pathnames.h"
#include "removetree.h"
#include "wholefile.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace print;

namespace {

// Makes a device record of recognizable content. The tests use 156 bytes because that is the
// longest record accepted when reading; 157 are refused.
QByteArray block(int size, char fill)
{
    return QByteArray(size, fill);
}

void writeText(const QString &path, const QByteArray &text)
{
    // The maker's folder does not exist in a fresh temporary folder, and opening a file for
    // writing does not create it.
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(text);
}

QByteArray readText(const QString &path)
{
    QFile f(path);
    // A file that cannot be opened looks like an empty one here, so callers check for content they
    // expect and not for emptiness.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

TEST(PrinterChoiceFile, LivesInTheMakersFolderOfTheConfigHome)
{
    EXPECT_EQ(printerChoiceFile(QStringLiteral("/home/anna/.config")),
              QStringLiteral("/home/anna/.config/Kestrova/Talonix-Pro.conf"));
    // Without a config home there is no file name at all, instead of a path that would start at
    // the root.
    EXPECT_TRUE(printerChoiceFile(QString()).isEmpty());
}

struct ValueNameCase {
    const char *name;
    QString device;
    QString value;
};

class DeviceValueName : public testing::TestWithParam<ValueNameCase> {};

TEST_P(DeviceValueName, EncodesOnlyWhatWouldLeaveTheGroupAndComesBack)
{
    const ValueNameCase &c = GetParam();
    // Both directions are checked, because a device's record is found again only if its name
    // survives the way into the file and back.
    EXPECT_EQ(deviceValueName(c.device), c.value);
    EXPECT_EQ(deviceNameOfValue(c.value), c.device);
}

INSTANTIATE_TEST_SUITE_P(
    Names, DeviceValueName,
    testing::Values(
        ValueNameCase{"plain", QStringLiteral("Laser_Buero"), QStringLiteral("Laser_Buero")},
        ValueNameCase{"blanksAndUmlauts", QStringLiteral("Drucker Küche"), QStringLiteral("Drucker Küche")},
        ValueNameCase{"slash", QStringLiteral("Büro/Keller"), QStringLiteral("Büro%2FKeller")},
        ValueNameCase{"backslash", QStringLiteral("\\\\server\\laser"), QStringLiteral("%5C%5Cserver%5Claser")},
        ValueNameCase{"percent", QStringLiteral("100%2F"), QStringLiteral("100%252F")},
        ValueNameCase{"indexName", QStringLiteral("PrinterName"), QStringLiteral("%50rinterName")},
        ValueNameCase{"orientationName", QStringLiteral("PrinterOrientation"),
                      QStringLiteral("%50rinterOrientation")},
        ValueNameCase{"nearlyIndexName", QStringLiteral("PrinterNames"), QStringLiteral("PrinterNames")},
        ValueNameCase{"parentGroup", QStringLiteral("../x"), QStringLiteral("..%2Fx")}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(DeviceValueName, LeavesAStrayPercentAlone)
{
    // A % without two hex digits after it is no encoding and is kept as it stands, whether the
    // name ends too early or goes on with other characters.
    EXPECT_EQ(deviceNameOfValue(QStringLiteral("a%4")), QStringLiteral("a%4"));
    EXPECT_EQ(deviceNameOfValue(QStringLiteral("a%zz")), QStringLiteral("a%zz"));
}

TEST(PrinterChoiceStore, WritesReadableValuesUnderTheSlot)
{
    QTemporaryDir dir;
    const QString file = printerChoiceFile(dir.path());
    PrinterChoice c;
    c.index = 2;
    // Landscape is stored as 0 and portrait as 1, the reverse of what the flag suggests.
    c.landscape = true;
    c.deviceName = QStringLiteral("Laser");
    c.deviceMode = block(156, 'L');
    ASSERT_TRUE(writePrinterChoice(file, QStringLiteral("printer0"), c));

    // The file is read directly, past QSettings, so the values must be on disk by the time the
    // write returns. The slot is a subgroup of [Printer], which the INI format writes as a prefix
    // with a backslash.
    const QByteArray text = readText(file);
    EXPECT_TRUE(text.contains("[Printer]")) << text.constData();
    EXPECT_TRUE(text.contains("printer0\\PrinterName=2")) << text.constData();
    EXPECT_TRUE(text.contains("printer0\\PrinterOrientation=0")) << text.constData();
    EXPECT_TRUE(text.contains("printer0\\Laser=@ByteArray(" + block(156, 'L') + ")")) << text.constData();

    const StoredPrinterChoice s = readPrinterChoice(file, QStringLiteral("printer0"));
    EXPECT_EQ(s.index, 2);
    EXPECT_EQ(s.orientation, 0);
    EXPECT_EQ(readDeviceMode(file, QStringLiteral("printer0"), QStringLiteral("Laser")), block(156, 'L'));

    // Writing again replaces the value under the same key; the reader must see 1 and not the
    // earlier 0.
    c.landscape = false;
    ASSERT_TRUE(writePrinterChoice(file, QStringLiteral("printer0"), c));
    EXPECT_EQ(readPrinterChoice(file, QStringLiteral("printer0")).orientation, 1);
}

TEST(PrinterChoiceStore, KeepsTheRecordsOfOtherPrinters)
{
    QTemporaryDir dir;
    const QString file = printerChoiceFile(dir.path());
    const QString slot = QStringLiteral("printer0");
    // The values are the index, landscape, the device name and its record.
    PrinterChoice first{0, false, QStringLiteral("Erster"), block(156, '1')};
    PrinterChoice second{1, true, QStringLiteral("Zweiter"), block(156, '2')};
    ASSERT_TRUE(writePrinterChoice(file, slot, first));
    ASSERT_TRUE(writePrinterChoice(file, slot, second));
    // Each device has a key of its own, so the second write leaves the first record alone. Index
    // and orientation exist once for each slot and follow the last write.
    EXPECT_EQ(readDeviceMode(file, slot, QStringLiteral("Erster")), block(156, '1'));
    EXPECT_EQ(readDeviceMode(file, slot, QStringLiteral("Zweiter")), block(156, '2'));
    EXPECT_EQ(readPrinterChoice(file, slot).index, 1);
}

TEST(PrinterChoiceStore, DeviceNamesWithSeparatorsStayInsideTheSlot)
{
    QTemporaryDir dir;
    const QString file = printerChoiceFile(dir.path());
    const QString slot = QStringLiteral("printer0");
    // Taken literally, these names would open subgroups, lead into the slot printer1 or replace
    // the stored index.
    const QStringList devices{QStringLiteral("Büro/Keller"), QStringLiteral("\\\\server\\laser"),
                              QStringLiteral("../printer1/PrinterName"), QStringLiteral("PrinterName"),
                              QStringLiteral("50% grau")};
    // Every device gets its own fill letter, 'a' to 'e', so a record that lands under the wrong
    // name is noticed.
    for (int i = 0; i < devices.size(); ++i)
        ASSERT_TRUE(writePrinterChoice(file, slot, {3, false, devices[i], block(156, char('a' + i))}));

    // Reads only after all the writes, so that a later device overwriting an earlier one would
    // show.
    for (int i = 0; i < devices.size(); ++i)
        EXPECT_EQ(readDeviceMode(file, slot, devices[i]), block(156, char('a' + i))) << devices[i].toStdString();
    EXPECT_EQ(readPrinterChoice(file, slot).index, 3);

    // Nothing reached another group or another slot.
    QSettings s(file, QSettings::IniFormat);
    EXPECT_EQ(s.childGroups(), QStringList{QStringLiteral("Printer")});
    s.beginGroup(QStringLiteral("Printer"));
    EXPECT_EQ(s.childGroups(), QStringList{slot});
    s.beginGroup(slot);
    EXPECT_TRUE(s.childGroups().isEmpty());
    // Five records plus PrinterName and PrinterOrientation make seven keys. Fewer would mean that
    // two names share a key.
    EXPECT_EQ(s.childKeys().size(), devices.size() + 2);
}

struct HandWrittenCase {
    const char *name;
    QByteArray lines; // of group [Printer]
    // Empty when the value is missing and also when it is there but cannot be used; the reader
    // makes no difference between the two.
    std::optional<int> index;
    std::optional<int> orientation;
    std::optional<QByteArray> laser; // record of the device "Laser"
};

class PrinterChoiceHandWritten : public testing::TestWithParam<HandWrittenCase> {};

TEST_P(PrinterChoiceHandWritten, SkipsWhatCannotBeUsed)
{
    const HandWrittenCase &c = GetParam();
    QTemporaryDir dir;
    const QString file = printerChoiceFile(dir.path());
    // The lines follow the group header, so each case holds only keys of [Printer], in the form in
    // which QSettings writes them.
    writeText(file, "[Printer]\n" + c.lines);
    const StoredPrinterChoice s = readPrinterChoice(file, QStringLiteral("printer0"));
    EXPECT_EQ(s.index, c.index);
    EXPECT_EQ(s.orientation, c.orientation);
    EXPECT_EQ(readDeviceMode(file, QStringLiteral("printer0"), QStringLiteral("Laser")), c.laser);
}

// Each value is judged by itself. A record must be a byte array of at most 156 bytes: three bytes
// pass, 157 do not, and plain text is refused whatever its length. A number stored as a byte array
// is refused as well. In the damaged file the orientation 0 is still read, while the key without a
// value gives no index.
INSTANTIATE_TEST_SUITE_P(
    Files, PrinterChoiceHandWritten,
    testing::Values(
        HandWrittenCase{"allUsable",
                        "printer0\\PrinterName=1\nprinter0\\PrinterOrientation=1\nprinter0\\Laser=@ByteArray("
                            + block(156, 'x') + ")\n",
                        1, 1, block(156, 'x')},
        HandWrittenCase{"shorterRecord", "printer0\\Laser=@ByteArray(abc)\n", std::nullopt, std::nullopt,
                        QByteArray("abc")},
        HandWrittenCase{"recordTooLong", "printer0\\Laser=@ByteArray(" + block(157, 'x') + ")\n", std::nullopt,
                        std::nullopt, std::nullopt},
        HandWrittenCase{"recordAsText", "printer0\\Laser=" + block(20, 'x') + "\n", std::nullopt, std::nullopt,
                        std::nullopt},
        HandWrittenCase{"numbersAsWords", "printer0\\PrinterName=zwei\nprinter0\\PrinterOrientation=quer\n",
                        std::nullopt, std::nullopt, std::nullopt},
        HandWrittenCase{"numberAsBinary", "printer0\\PrinterName=@ByteArray(1)\n", std::nullopt, std::nullopt,
                        std::nullopt},
        HandWrittenCase{"otherSlotOnly", "printer1\\PrinterName=4\nprinter1\\Laser=@ByteArray(abc)\n",
                        std::nullopt, std::nullopt, std::nullopt},
        HandWrittenCase{"damagedLines",
                        "printer0\\PrinterOrientation=0\n===\nprinter0\\PrinterName\n\x01\x02M\xfcll\n[offen\n",
                        std::nullopt, 0, std::nullopt}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(PrinterChoiceStore, MissingFileGivesNothing)
{
    QTemporaryDir dir;
    const QString file = printerChoiceFile(dir.path());
    const StoredPrinterChoice s = readPrinterChoice(file, QStringLiteral("printer0"));
    // A missing file is the normal state before the first choice is stored, so it gives empty
    // values like a file without the keys.
    EXPECT_FALSE(s.index);
    EXPECT_FALSE(s.orientation);
    EXPECT_FALSE(readDeviceMode(file, QStringLiteral("printer0"), QStringLiteral("Laser")));
}

TEST(PrinterChoiceStore, FileThatCannotBeWrittenReportsIt)
{
    // The maker's folder is taken by a plain file, so the settings file
    // cannot be made (this holds for every user, root included).
    QTemporaryDir dir;
    writeText(dir.filePath(QStringLiteral("Kestrova")), "kein Ordner");
    const QString file = printerChoiceFile(dir.path());
    EXPECT_FALSE(writePrinterChoice(file, QStringLiteral("printer0"), {1, true, QStringLiteral("Laser"), block(156, 'x')}));
    // The failed write must leave the file that is in the way untouched, not replace it with a
    // folder.
    EXPECT_EQ(readText(dir.filePath(QStringLiteral("Kestrova"))), QByteArray("kein Ordner"));
}

// A config folder whose name is not UTF-8 (a Latin-1 "ä" in the user's
// home folder, say): the choice is written into that very folder and read
// back from it.
TEST(PrinterChoiceStore, ConfigFolderNamedInLatin1)
{
    QTemporaryDir dir;
    // The byte E4 followed by "g" is not valid UTF-8, so the path is kept as bytes and goes
    // through decodeName, which must carry the byte through to the file system.
    const QByteArray home = dir.path().toUtf8() + "/j\xE4ger/.config";
    const QString file = printerChoiceFile(files::decodeName(home));
    PrinterChoice c;
    c.index = 1;
    c.deviceName = QStringLiteral("Laser");
    c.deviceMode = block(156, 'L');
    ASSERT_TRUE(writePrinterChoice(file, QStringLiteral("printer0"), c));

    // The expected path is put together from the raw bytes and not taken from printerChoiceFile,
    // so the file must lie in that very folder. Reading back through the store alone would also
    // succeed if both directions used the same wrong name.
    const files::WholeFile written = files::readWholeFile(files::decodeName(home + "/Kestrova/Talonix-Pro.conf"), 4096);
    ASSERT_TRUE(written.ok());
    EXPECT_TRUE(written.bytes.contains("printer0\\PrinterName=1")) << written.bytes.constData();
    EXPECT_EQ(readPrinterChoice(file, QStringLiteral("printer0")).index, 1);
    EXPECT_EQ(readDeviceMode(file, QStringLiteral("printer0"), QStringLiteral("Laser")), block(156, 'L'));
    // Nothing under a name with U+FFFD in place of the byte.
    EXPECT_FALSE(files::exists(dir.path() + QStringLiteral("/j\uFFFDger")));
    // The folder is removed by its bytes while the temporary folder still exists, since a name
    // decoded in the usual way would no longer hold this byte.
    testfiles::removeTree(dir.path().toUtf8() + "/j\xE4ger");
}
