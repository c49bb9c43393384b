// The settings files: places, tolerant reading, writing sections.
#include "settingsfile.h"

#include "pathnames.h"
#include "qstringprint.h"
#include "removetree.h"
#include "wholefile.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <csignal>

using namespace settings;

namespace {

using Values = QList<QPair<QString, QString>>;

// Gives each test a fresh temporary folder, removed with the fixture object. writeRaw and readRaw
// go around the settings functions, so that reading and writing are each checked against plain
// bytes and not only against each other.
class SettingsFile : public testing::Test {
protected:
    // Only joins the names and creates nothing. A test that calls writeSection first therefore
    // also checks that the missing folder is made.
    QString path(const QString &name = u"talonix/talonix.conf"_qs) const { return m_dir.filePath(name); }

    // Replaces the whole file. The folder is made first because QFile does not create missing
    // folders. The bytes are flushed when file goes out of scope, so they are on disk once the
    // helper returns.
    void writeRaw(const QByteArray &bytes, const QString &name = u"talonix/talonix.conf"_qs) const
    {
        QDir(m_dir.path()).mkpath(u"talonix"_qs);
        QFile file(path(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(bytes), bytes.size());
    }

    // A file that cannot be opened gives the same empty result as an empty file, so compare with a
    // text that is not empty.
    QByteArray readRaw(const QString &name = u"talonix/talonix.conf"_qs) const
    {
        QFile file(path(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QTemporaryDir m_dir;
};

} // namespace

TEST(SettingsPaths, FilesInAFolderNamedAfterTheProgram)
{
    EXPECT_EQ(registryFilePath(u"/home/u/.config"_qs, u"talonix"_qs), u"/home/u/.config/talonix/talonix.conf"_qs);
    EXPECT_EQ(iniFilePath(u"/home/u/.config"_qs, u"talonix"_qs), u"/home/u/.config/talonix/talonix.INI"_qs);
    // With the folder or the program name empty the whole path is empty, not a path relative to
    // the root or the working folder.
    EXPECT_EQ(registryFilePath(QString(), u"talonix"_qs), QString());
    EXPECT_EQ(iniFilePath(u"/home/u/.config"_qs, QString()), QString());
}

// The folder and the last suffix go, so "my.prog.bin" gives "my.prog", and letter case stays.
// Where no name is left, as for an empty path or one ending in a slash, "talonix" stands in.
TEST(SettingsPaths, BaseNameOfTheExecutable)
{
    EXPECT_EQ(baseNameOf(u"/usr/bin/talonix"_qs), u"talonix"_qs);
    EXPECT_EQ(baseNameOf(u"/opt/x/Talonix.exe"_qs), u"Talonix"_qs);
    EXPECT_EQ(baseNameOf(u"/opt/x/my.prog.bin"_qs), u"my.prog"_qs);
    EXPECT_EQ(baseNameOf(QString()), u"talonix"_qs);
    EXPECT_EQ(baseNameOf(u"/opt/x/"_qs), u"talonix"_qs);
}

TEST_F(SettingsFile, WrittenFileReadsAsText)
{
    ASSERT_EQ(writeSection(path(), u"TMainForm"_qs,
                           Values{{u"FormVersion"_qs, u"0"_qs}, {u"GrenzeCheck_Checked"_qs, u"True"_qs},
                                  {u"Edit8_Text"_qs, u"Müller & Söhne"_qs}, {u"TopEd_Value"_qs, u"150.5"_qs}}),
              std::nullopt);
    // The file exists by now, so this adds a second section behind the first. A blank line is put
    // between the two, but none at the end of the file.
    ASSERT_EQ(writeSection(path(), u"TUmbenennenForm"_qs, Values{{u"Edit1_Text"_qs, u"Formular Bank 1"_qs}}),
              std::nullopt);
    EXPECT_EQ(readRaw(), QByteArray("[TMainForm]\n"
                                    "FormVersion=0\n"
                                    "GrenzeCheck_Checked=True\n"
                                    "Edit8_Text=M\xC3\xBCller & S\xC3\xB6hne\n"
                                    "TopEd_Value=150.5\n"
                                    "\n"
                                    "[TUmbenennenForm]\n"
                                    "Edit1_Text=Formular Bank 1\n"));
    const Section main = readSection(path(), u"TMainForm"_qs);
    EXPECT_EQ(main.values(), (Values{{u"FormVersion"_qs, u"0"_qs}, {u"GrenzeCheck_Checked"_qs, u"True"_qs},
                                     {u"Edit8_Text"_qs, u"Müller & Söhne"_qs}, {u"TopEd_Value"_qs, u"150.5"_qs}}));
    EXPECT_EQ(main.boolean(u"GrenzeCheck_Checked"_qs), true);
    EXPECT_EQ(main.number(u"TopEd_Value"_qs), 150.5);
    // Only plain files are left: no temporary or lock files beside them.
    EXPECT_EQ(QDir(path(u"talonix"_qs)).entryList(QDir::Files | QDir::Hidden), QStringList{u"talonix.conf"_qs});
}

TEST_F(SettingsFile, RewritingOneSectionKeepsEverythingElse)
{
    writeRaw("; written by hand\n"
             "[TMainForm]\n"
             "GrenzeCheck_Checked=False\n"
             "Old_Value=1\n"
             "\n"
             "[Other]\n"
             "keep me = as I am  \n"
             "garbage line\n");
    // The section is found despite other letter case and its heading takes the spelling passed in.
    // Its values are replaced as a whole, not merged, so Old_Value goes. The comment, the blank
    // line and all of [Other], even the blanks at a line's end, must stay byte for byte.
    ASSERT_EQ(writeSection(path(), u"tmainform"_qs, Values{{u"GrenzeCheck_Checked"_qs, u"True"_qs}}), std::nullopt);
    EXPECT_EQ(readRaw(), QByteArray("; written by hand\n"
                                    "[tmainform]\n"
                                    "GrenzeCheck_Checked=True\n"
                                    "\n"
                                    "[Other]\n"
                                    "keep me = as I am  \n"
                                    "garbage line\n"));
}

TEST_F(SettingsFile, TwiceNamedSectionBecomesOne)
{
    writeRaw("[A]\nx=1\n[B]\ny=2\n[a]\nz=3\n");
    // [A] and [a] are the same section. The new values go to the place of the first, the second is
    // removed together with z=3, and [B] between them stays.
    ASSERT_EQ(writeSection(path(), u"A"_qs, Values{{u"x"_qs, u"9"_qs}}), std::nullopt);
    EXPECT_EQ(readRaw(), QByteArray("[A]\nx=9\n[B]\ny=2\n"));
}

TEST_F(SettingsFile, LineBreaksInAValueStayOnOneLine)
{
    // A line break in a value would otherwise start a line of its own on the next reading. Each of
    // the two characters of "\r\n" becomes a blank, hence the two blanks before c.
    ASSERT_EQ(writeSection(path(), u"S"_qs, Values{{u"Edit1_Text"_qs, u"a\nb\r\nc"_qs}}), std::nullopt);
    EXPECT_EQ(readRaw(), QByteArray("[S]\nEdit1_Text=a b  c\n"));
}

TEST_F(SettingsFile, NamesIgnoreLetterCaseFirstOccurrenceCounts)
{
    // The name occurs twice, differing only in letter case, and " true " wins over the later
    // False. Blanks around names and values do not count.
    writeRaw("[tmainFORM]\ngrenzecheck_checked = true \nGrenzeCheck_Checked=False\nEdit8_Text=  Meier  \n");
    const Section s = readSection(path(), u"TMainForm"_qs);
    EXPECT_EQ(s.boolean(u"GrenzeCheck_Checked"_qs), true);
    EXPECT_EQ(s.text(u"EDIT8_TEXT"_qs), u"Meier"_qs);
    EXPECT_EQ(s.text(u"Edit9_Text"_qs), std::nullopt);
}

// A value read, written and read again stays the same: reading removes the
// same characters at both ends as writing does, control characters too.
TEST_F(SettingsFile, ControlCharactersAtTheEndsGoOnReadingAsOnWriting)
{
    // The blank after \x03 also ends the escape: without it the A of Arial would be read as a
    // further hex digit.
    writeRaw("[S]\nFontDialog1_FontName=\x01\x03 Arial\x0b\n");
    const Section first = readSection(path(), u"S"_qs);
    EXPECT_EQ(first.text(u"FontDialog1_FontName"_qs), u"Arial"_qs);
    ASSERT_EQ(writeSection(path(), u"S"_qs, first.values()), std::nullopt);
    EXPECT_EQ(readSection(path(), u"S"_qs).text(u"FontDialog1_FontName"_qs), u"Arial"_qs);
}

// bytes is a QByteArray and not a C string so that a row can hold zero bytes. expected is a list,
// so the order of the values in the file is compared too.
struct DamagedCase {
    const char *name;
    QByteArray bytes;
    Values expected; // of section [S]
};
class DamagedFile : public testing::TestWithParam<DamagedCase> {};
TEST_P(DamagedFile, ReadsWhatItCan)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(u"s.INI"_qs);
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(GetParam().bytes);
    // Closing flushes the buffered bytes; readSection opens the file on its own and could
    // otherwise find it still empty.
    out.close();
    EXPECT_EQ(readSection(file, u"S"_qs).values(), GetParam().expected);
}
// A damaged line costs only itself. "[broken" has no closing bracket and so does not end [S]: b=3
// after it still counts, while "=2" has no name and is dropped. A line is split at its first
// equals sign, so a=b=c gives "b=c". The length 21 in binaryGarbage is needed because the bytes
// begin with a zero, where a plain C string would end. In invalidUtf8 the byte FC becomes the lone
// surrogate U+DCFC, that is DC00 plus the byte.
INSTANTIATE_TEST_SUITE_P(Files, DamagedFile, testing::Values(
    DamagedCase{"empty", QByteArray(), {}},
    DamagedCase{"noSection", "a=1\nb=2\n", {}},
    DamagedCase{"otherSectionOnly", "[T]\na=1\n", {}},
    DamagedCase{"linesWithoutEquals", "[S]\nnonsense\na=1\n=2\n[broken\nb=3\n",
                {{u"a"_qs, u"1"_qs}, {u"b"_qs, u"3"_qs}}},
    DamagedCase{"blanksInsideTheBrackets", "  [ S ] \na=1\n", {{u"a"_qs, u"1"_qs}}},
    DamagedCase{"windowsLineEnds", "[S]\r\na=1\r\nb = x y \r\n", {{u"a"_qs, u"1"_qs}, {u"b"_qs, u"x y"_qs}}},
    DamagedCase{"byteOrderMark", "\xEF\xBB\xBF[S]\na=1\n", {{u"a"_qs, u"1"_qs}}},
    DamagedCase{"noFinalLineBreak", "[S]\na=1", {{u"a"_qs, u"1"_qs}}},
    DamagedCase{"commentsSkipped", "[S]\n;a=1\n#b=2\nc=3\n", {{u"c"_qs, u"3"_qs}}},
    DamagedCase{"valueWithEquals", "[S]\na=b=c\n", {{u"a"_qs, u"b=c"_qs}}},
    DamagedCase{"binaryGarbage", QByteArray("\x00\xFF\xFE[S]\x00\n\x01\x02=\x03\n[S]\na=1\n", 21),
                {{u"a"_qs, u"1"_qs}}},
    // A byte that is not UTF-8 (a folder name in Latin-1) is kept, to be
    // written back as it was.
    DamagedCase{"invalidUtf8", "[S]\na=M\xFCller\n", {{u"a"_qs, QString::fromStdU16String(u"M\xDCFCller")}}}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(SettingsFile, MissingOrOversizedFileReadsEmpty)
{
    EXPECT_TRUE(readSection(path(), u"S"_qs).isEmpty());
    EXPECT_TRUE(readSection(QString(), u"S"_qs).isEmpty());
    // The section takes 8 bytes, so the file is 8 bytes over the limit. It is then ignored as a
    // whole, although [S] stands at its very start.
    writeRaw("[S]\na=1\n" + QByteArray(kMaxFileSize, ' '));
    EXPECT_TRUE(readSection(path(), u"S"_qs).isEmpty());
    // Writing replaces such a file; it cannot be one of ours.
    ASSERT_EQ(writeSection(path(), u"S"_qs, Values{{u"a"_qs, u"2"_qs}}), std::nullopt);
    EXPECT_EQ(readRaw(), QByteArray("[S]\na=2\n"));
}

TEST_F(SettingsFile, FailedWriteNamesTheFileAndChangesNothing)
{
    // A folder where the file should be.
    QDir(m_dir.path()).mkpath(u"talonix/talonix.conf"_qs);
    auto error = writeSection(path(), u"S"_qs, Values{{u"a"_qs, u"1"_qs}});
    // Must stop the test on failure, since the next lines dereference error.
    ASSERT_TRUE(error);
    EXPECT_EQ(error->path, path());
    EXPECT_FALSE(error->reason.isEmpty());
    // The folder in the way must still be there, neither removed nor replaced by a file.
    EXPECT_TRUE(QFileInfo(path()).isDir());

    // A file where the folder should be.
    writeRaw("[S]\na=0\n", u"blocker"_qs);
    // The parent of this path is a plain file, so the folder cannot be made. The error names the
    // settings file asked for, not the blocker.
    const QString inside = path(u"blocker/talonix.INI"_qs);
    error = writeSection(inside, u"S"_qs, Values{{u"a"_qs, u"1"_qs}});
    ASSERT_TRUE(error);
    EXPECT_EQ(error->path, inside);
    EXPECT_EQ(readRaw(u"blocker"_qs), QByteArray("[S]\na=0\n"));

    // An empty path is an error even when there are no values to write.
    EXPECT_TRUE(writeSection(QString(), u"S"_qs, Values{}));
}

TEST_F(SettingsFile, FileOfExactlyTheLimitIsRead)
{
    QByteArray bytes = "[S]\na=1\n";
    // 8 bytes of text plus the limit less 8 blanks make exactly kMaxFileSize, so the limit itself
    // is still allowed. The blanks form a last line without an equals sign, which adds no value.
    bytes += QByteArray(kMaxFileSize - bytes.size(), ' ');
    writeRaw(bytes);
    EXPECT_EQ(readSection(path(), u"S"_qs).values(), (Values{{u"a"_qs, u"1"_qs}}));
}

// The disk fills up while the last bytes are written: the old file stays,
// and no temporary file is left beside it.
TEST_F(SettingsFile, DiskFullWhileTheLastBytesAreWrittenChangesNothing)
{
    const QByteArray old = "[S]\na=1\n";
    writeRaw(old);
    // By default this signal ends the process when a write passes the size limit. Ignored, it lets
    // the write fail with an error instead, which stands in for the full disk.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit previous{};
    getrlimit(RLIMIT_FSIZE, &previous);
    // Only the soft limit is lowered. The hard one stays, so that the old value can be set again
    // without special rights.
    rlimit small = previous;
    // The limit is 8 + 10 = 18 bytes. The new text needs 51: 8 for the heading and a=2, and 43 for
    // the line of b, so it cannot fit.
    small.rlim_cur = rlim_t(old.size() + 10);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const auto error = writeSection(path(), u"S"_qs, Values{{u"a"_qs, u"2"_qs}, {u"b"_qs, QString(40, u'x')}});
    // Restored before any check, because a failed ASSERT leaves the test at once and the limit
    // holds for the whole process, later tests included.
    setrlimit(RLIMIT_FSIZE, &previous);

    ASSERT_TRUE(error);
    EXPECT_EQ(error->path, path());
    EXPECT_EQ(readRaw(), old);
    EXPECT_EQ(QDir(m_dir.filePath(u"talonix"_qs)).entryList(QDir::Files | QDir::Hidden), QStringList{u"talonix.conf"_qs});
}

// A write that would give the file the text it already has does not touch
// it: no new file renamed over it, no new modification time.
TEST_F(SettingsFile, SameTextIsNotWrittenAgain)
{
    const QByteArray text = "; by hand\n[S]\na=1\nb=x y\n\n[T]\nc=2\n";
    writeRaw(text);
    QFile file(path());
    // A time far in the past, so that a new write shows even where times are compared in whole
    // seconds.
    const QDateTime old = QDateTime::fromSecsSinceEpoch(1000000000, Qt::UTC);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.setFileTime(old, QFileDevice::FileModificationTime));
    file.close();
    // The inode is compared as well: a new file renamed over the old one would have another inode,
    // even if it carried the old time.
    struct stat before {};
    ASSERT_EQ(::stat(QFile::encodeName(path()).constData(), &before), 0);

    ASSERT_EQ(writeSection(path(), u"S"_qs, Values{{u"a"_qs, u"1"_qs}, {u"b"_qs, u"x y"_qs}}), std::nullopt);
    // The same check for the collected write. The sections are added in the reverse of their order
    // in the file, which must not count as a change.
    SectionWrites both;
    both.add(path(), u"T"_qs, Values{{u"c"_qs, u"2"_qs}});
    both.add(path(), u"S"_qs, Values{{u"a"_qs, u"1"_qs}, {u"b"_qs, u"x y"_qs}});
    EXPECT_TRUE(both.commit().isEmpty());

    EXPECT_EQ(readRaw(), text);
    EXPECT_EQ(QFileInfo(path()).lastModified().toSecsSinceEpoch(), old.toSecsSinceEpoch());
    struct stat after {};
    ASSERT_EQ(::stat(QFile::encodeName(path()).constData(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
}

// Sections of several windows written together: each file gets all of its
// sections in the order added; a file that cannot be written is reported
// alone and the others are written all the same.
TEST_F(SettingsFile, WritesTogetherFileByFile)
{
    // A folder stands where the second file belongs.
    QDir(m_dir.path()).mkpath(u"talonix/broken.INI"_qs);
    SectionWrites writes;
    writes.add(path(), u"TMainForm"_qs, Values{{u"a"_qs, u"1"_qs}});
    writes.add(path(u"talonix/broken.INI"_qs), u"TDataPathForm"_qs, Values{{u"b"_qs, u"2"_qs}});
    writes.add(path(), u"TUmbenennenForm"_qs, Values{{u"Edit1_Text"_qs, u"Bank"_qs}});
    // The second TMainForm replaces the values of the first, so a is 3, but the section keeps its
    // place before TUmbenennenForm.
    writes.add(path(), u"TMainForm"_qs, Values{{u"a"_qs, u"3"_qs}});
    const QList<WriteError> errors = writes.commit();

    // Must stop the test on failure, since first() needs a list that is not empty.
    ASSERT_EQ(errors.size(), 1);
    EXPECT_EQ(errors.first().path, path(u"talonix/broken.INI"_qs));
    EXPECT_EQ(readRaw(), QByteArray("[TMainForm]\n"
                                    "a=3\n"
                                    "\n"
                                    "[TUmbenennenForm]\n"
                                    "Edit1_Text=Bank\n"));
    // commit empties the collection even when a file failed, so the failed section is not kept for
    // a later commit.
    EXPECT_TRUE(writes.isEmpty());
}

// A folder name that is not UTF-8 (a Latin-1 "ä") is stored with its very
// bytes, in a settings folder so named, and read back as the same name.
TEST_F(SettingsFile, FolderNameThatIsNotUtf8KeepsItsBytes)
{
    // decodeName takes raw bytes, because a literal QString could not hold the single byte E4. The
    // expected file text below is built from the same bytes.
    const QString folder = files::decodeName(m_dir.path().toUtf8() + "/d\xE4ten/");
    const QString file = files::decodeName(m_dir.path().toUtf8() + "/einstellungen\xE9/talonix.conf");
    ASSERT_EQ(writeSection(file, u"TDataPathForm"_qs, Values{{u"Edit1_Text"_qs, folder}}), std::nullopt);
    // Read by readWholeFile with the decoded name, not by readRaw, because the folder's own name
    // holds a byte that is not UTF-8.
    const files::WholeFile raw = files::readWholeFile(file, 1000);
    ASSERT_TRUE(raw.ok()) << qPrintable(raw.reason);
    EXPECT_EQ(raw.bytes, "[TDataPathForm]\nEdit1_Text=" + m_dir.path().toUtf8() + "/d\xE4ten/\n");
    EXPECT_EQ(readSection(file, u"TDataPathForm"_qs).text(u"Edit1_Text"_qs), folder);
    // Removes this folder by its raw bytes, before m_dir clears the rest at the end of the test.
    testfiles::removeTree(m_dir.path().toUtf8() + "/einstellungen\xE9");
}
