// The data folder rule, the -setpath option and the per-user data folder.
#include "datafolder.h"
#include "qstringprint.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace records;

namespace {

// A row gives the dialog's choice and the command line arguments; startupDataPath turns them into
// a path and the test compares that path and whether the callback for the user's folder ran.
struct RuleCase {
    // Becomes part of the gtest name, so it may hold only letters, digits and underscores and must
    // be unique in the table.
    const char *name;
    DataFolderChoice choice;
    QStringList arguments; // without the program name
    QString expected;
    // Whether dataPathFor is expected to call the callback; the callback here just sets a flag, so
    // no row touches the disk.
    bool userFolderMade;
};

// Start-up: the dialog's choice, then the -setpath option over it.
QString startupDataPath(const RuleCase &c, bool &userFolderMade)
{
    // Cleared first because the callback can only set it.
    userFolderMade = false;
    // The user's folder is passed as a callback, not as a string, so that it is made only if the
    // choice really leads to it.
    QString path = dataPathFor(c.choice, QStringLiteral("/opt/talonix/"), [&] {
        userFolderMade = true;
        return QStringLiteral("/home/u/.local/share/Kestrova/TalonixPro 3/");
    });
    // The option is applied after the choice has been worked out. It replaces the path but does
    // not undo the callback, which is why setpathStillMakesUserFolder expects "/x/" together with
    // true.
    if (const auto option = setPathOption(c.arguments))
        path = *option;
    return path;
}

class DataFolderRule : public testing::TestWithParam<RuleCase> {};

} // namespace

TEST_P(DataFolderRule, GivesTheFolderOfTheRecordFiles)
{
    const RuleCase &c = GetParam();
    bool made = false;
    EXPECT_EQ(startupDataPath(c, made).toStdString(), c.expected.toStdString());
    EXPECT_EQ(made, c.userFolderMade);
}

// The option counts only in lower case and with exactly one argument after it; otherwise the
// choice stands, as "/d/" in the ignored rows shows. A folder given without a closing slash gets
// one, so "/daten" becomes "/daten/".
INSTANTIATE_TEST_SUITE_P(
    Startup, DataFolderRule,
    testing::Values(
        RuleCase{"firstStart", {}, {}, "/home/u/.local/share/Kestrova/TalonixPro 3/", true},
        RuleCase{"programFolder", {true, true, "/x"}, {}, "/opt/talonix/", false},
        RuleCase{"specialFolderEmpty", {false, false, ""}, {}, "", false},
        RuleCase{"specialFolderWithoutSlash", {false, false, "/daten"}, {}, "/daten/", false},
        RuleCase{"specialFolderWithSlash", {false, false, "/daten/"}, {}, "/daten/", false},
        RuleCase{"setpathOverridesChoice", {true, false, ""}, {"-setpath", "/x"}, "/x/", false},
        RuleCase{"setpathStillMakesUserFolder", {}, {"-setpath", "/x/"}, "/x/", true},
        RuleCase{"setpathInCapitalsIgnored", {false, false, "/d"}, {"-SETPATH", "/x"}, "/d/", false},
        RuleCase{"thirdArgumentIgnored", {false, false, "/d"}, {"-setpath", "/x", "y"}, "/d/", false},
        RuleCase{"setpathAloneIgnored", {false, false, "/d"}, {"-setpath"}, "/d/", false},
        RuleCase{"setpathEmptyFolder", {false, false, "/d"}, {"-setpath", ""}, "", false}),
    [](const auto &info) { return std::string(info.param.name); });

// The first argument decides whether the folder is created; the returned path is the same either
// way.
TEST(UserDataFolder, IsBelowTheDataHomeAndMadeOnlyWhenAsked)
{
    QTemporaryDir home;
    // Two more levels lie below this missing folder, so creating the result has to make the
    // parents as well.
    const QString dataHome = home.filePath(QStringLiteral("share")); // does not exist yet
    const QString expected = dataHome + QStringLiteral("/Kestrova/TalonixPro 3/");

    EXPECT_EQ(GetProgramDir(false, dataHome, QStringLiteral("/opt/t/")), expected);
    EXPECT_FALSE(QDir(expected).exists());

    EXPECT_EQ(GetProgramDir(true, dataHome, QStringLiteral("/opt/t/")), expected);
    EXPECT_TRUE(QDir(expected).exists());
    EXPECT_EQ(GetProgramDir(true, dataHome, QStringLiteral("/opt/t/")), expected) << "existing folder is fine";
}

TEST(UserDataFolder, UnknownDataHomeMeansProgramFolder)
{
    // Without a data home the third argument comes back unchanged, even though creation was asked
    // for.
    EXPECT_EQ(GetProgramDir(true, QString(), QStringLiteral("/opt/t/")), QStringLiteral("/opt/t/"));
}

TEST(UserDataFolder, DataHomeComesFromTheEnvironment)
{
    // The environment belongs to the whole process, so both values are kept and put back at the
    // end. The checks between are EXPECT, not ASSERT, because an early return would skip the
    // restoring lines.
    const QByteArray oldXdg = qgetenv("XDG_DATA_HOME"), oldHome = qgetenv("HOME");
    qputenv("HOME", "/home/eva");
    qputenv("XDG_DATA_HOME", "/data/eva");
    EXPECT_EQ(userDataHome(), QStringLiteral("/data/eva"));
    // A relative XDG_DATA_HOME is ignored and the path is built from HOME instead.
    qputenv("XDG_DATA_HOME", "relative/not/used");
    EXPECT_EQ(userDataHome(), QStringLiteral("/home/eva/.local/share"));
    qunsetenv("XDG_DATA_HOME");
    qunsetenv("HOME");
    EXPECT_EQ(userDataHome(), QString());
    qputenv("HOME", oldHome);
    if (!oldXdg.isEmpty())
        qputenv("XDG_DATA_HOME", oldXdg);
}
