// File names as the system's bytes: names that are not UTF-8 keep every
// byte from the command line to the file written, and appear readable in
// messages.
#include "pathnames.h"
#include "qstringprint.h"
#include "removetree.h"
#include "wholefile.h"

#include <QTemporaryDir>
#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

struct NameCase {
    const char *name;
    QByteArray bytes;
    std::u16string units; // the name as the program holds it
};

class NameBytes : public testing::TestWithParam<NameCase> {};

TEST_P(NameBytes, DecodeKeepsEveryByteAndEncodeGivesThemBack)
{
    const NameCase &c = GetParam();
    const QString name = files::decodeName(c.bytes);
    EXPECT_EQ(name, QString::fromStdU16String(c.units));
    EXPECT_EQ(files::encodeName(name).toHex(' '), c.bytes.toHex(' '));
}

INSTANTIATE_TEST_SUITE_P(
    Table, NameBytes,
    testing::Values(
        NameCase{"ascii", "abc.csv", u"abc.csv"},
        NameCase{"utf8Umlaut", "\xC3\x9C" "berweisung", u"\u00DCberweisung"},
        NameCase{"latin1Umlaut", "\xDC" "berweisung", u"\xDCDC" "berweisung"},
        // C4 starts a two-byte letter, but D6 cannot follow it.
        NameCase{"twoLatin1Letters", "\xC4\xD6", u"\xDCC4\xDCD6"},
        NameCase{"latin1InUtf8Text", "caf\xE9 \xC3\xA9", u"caf\xDCE9 \u00E9"},
        NameCase{"loneContinuation", "\x80", u"\xDC80"},
        NameCase{"overlongSlash", "\xC0\xAF", u"\xDCC0\xDCAF"},
        NameCase{"encodedSurrogate", "\xED\xA0\x80", u"\xDCED\xDCA0\xDC80"},
        NameCase{"cutAtTheEnd", "a\xE2\x82", u"a\xDCE2\xDC82"},
        NameCase{"fourBytes", "\xF0\x9F\x98\x80", u"\xD83D\xDE00"},
        NameCase{"beyondUnicode", "\xF4\x90\x80\x80", u"\xDCF4\xDC90\xDC80\xDC80"},
        NameCase{"byteFF", "x\xFF", u"x\xDCFF"}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(ShownName, ShowsForeignBytesAsWindows1252Letters)
{
    EXPECT_EQ(files::shownName(files::decodeName("/daten/caf\xE9.csv")), QStringLiteral("/daten/café.csv"));
    EXPECT_EQ(files::shownName(files::decodeName("\x80 \xC3\xA4")), QStringLiteral("€ ä"));
    EXPECT_FALSE(files::hasForeignBytes(files::decodeName("\xC3\xA4")));
    EXPECT_TRUE(files::hasForeignBytes(files::decodeName("\xE4")));
}

TEST(ArgumentsOf, KeepEveryByte)
{
    const char *argv[] = {"talonix-cli", "list", "--data", "/tmp/d\xE4ten", nullptr};
    const QStringList arguments = files::argumentsOf(4, argv);
    ASSERT_EQ(arguments.size(), 4);
    EXPECT_EQ(files::encodeName(arguments[3]), QByteArray("/tmp/d\xE4ten"));
}

// The entries of a folder, as bytes.
QList<QByteArray> entriesOf(const QByteArray &folder)
{
    QList<QByteArray> names;
    DIR *d = ::opendir(folder.constData());
    if (!d)
        return names;
    while (const dirent *e = ::readdir(d))
        if (qstrcmp(e->d_name, ".") != 0 && qstrcmp(e->d_name, "..") != 0)
            names.append(QByteArray(e->d_name));
    ::closedir(d);
    std::sort(names.begin(), names.end());
    return names;
}

// Folders made, a file written, read, renamed and removed, all under names
// holding a Latin-1 byte: each reaches exactly the name given, and nothing
// is left under another name.
TEST(ForeignNames, ReachExactlyTheNameGiven)
{
    QTemporaryDir dir;
    const QByteArray root = dir.path().toUtf8();
    const QString folder = files::decodeName(root + "/d\xE4ten/\xFC" "ber");
    ASSERT_TRUE(files::makeFolders(folder));
    const QString file = folder + files::decodeName("/\xDC" "berweisung.csv");
    QString error;
    ASSERT_TRUE(files::writeFileAtomically(file, "Inhalt", &error)) << qPrintable(error);

    EXPECT_EQ(entriesOf(root), QList<QByteArray>{"d\xE4ten"});
    EXPECT_EQ(entriesOf(root + "/d\xE4ten/\xFC" "ber"), QList<QByteArray>{"\xDC" "berweisung.csv"});
    EXPECT_TRUE(files::exists(file));
    EXPECT_TRUE(files::isFile(file));
    EXPECT_FALSE(files::isFile(folder));
    EXPECT_EQ(files::sizeOf(file), 6);
    const files::WholeFile in = files::readWholeFile(file, 100);
    ASSERT_TRUE(in.ok()) << qPrintable(in.reason);
    EXPECT_EQ(in.bytes, QByteArray("Inhalt"));

    const QString moved = folder + files::decodeName("/alt\xE9");
    ASSERT_TRUE(files::renameFile(file, moved));
    EXPECT_EQ(entriesOf(root + "/d\xE4ten/\xFC" "ber"), QList<QByteArray>{"alt\xE9"});
    ASSERT_TRUE(files::removeFile(moved));
    EXPECT_TRUE(entriesOf(root + "/d\xE4ten/\xFC" "ber").isEmpty());
    testfiles::removeTree(root + "/d\xE4ten");
}

// Replacing a file keeps its permissions; a link stays a link and the file
// it points at gets the new content.
TEST(WriteFileAtomically, KeepsPermissionsAndLinks)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("ziel.dat"));
    const QString link = dir.filePath(QStringLiteral("verweis.dat"));
    QString error;
    ASSERT_TRUE(files::writeFileAtomically(file, "alt", &error));
    ASSERT_EQ(::chmod(file.toUtf8().constData(), 0640), 0);
    ASSERT_EQ(::symlink("ziel.dat", link.toUtf8().constData()), 0);

    ASSERT_TRUE(files::writeFileAtomically(link, "neu", &error)) << qPrintable(error);

    struct stat info {};
    ASSERT_EQ(::lstat(link.toUtf8().constData(), &info), 0);
    EXPECT_TRUE(S_ISLNK(info.st_mode));
    ASSERT_EQ(::stat(file.toUtf8().constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0640u);
    EXPECT_EQ(files::readWholeFile(file, 100).bytes, QByteArray("neu"));
    EXPECT_EQ(entriesOf(dir.path().toUtf8()), (QList<QByteArray>{"verweis.dat", "ziel.dat"}));
}

// A new file gets the permissions any new file gets (0666 less the umask),
// not those of a temporary file.
TEST(WriteFileAtomically, NewFileGetsTheUsualPermissions)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("neu.dat"));
    const mode_t old = ::umask(022);
    QString error;
    const bool ok = files::writeFileAtomically(file, "x", &error);
    ::umask(old);
    ASSERT_TRUE(ok) << qPrintable(error);
    struct stat info {};
    ASSERT_EQ(::stat(file.toUtf8().constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0644u);
}

} // namespace
