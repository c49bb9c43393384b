/*
 * Builds folder names from the environment and the program's arguments; the disk is changed only
 * by GetProgramDir with `create`. An empty string stands for an unknown folder and passes through
 * withTrailingSlash unchanged, so it does not turn into the root folder "/". The two home
 * functions may return a name without a final '/', which GetProgramDir adds before the subfolder.
 */
#include "datafolder.h"

#include "pathnames.h"

#include <QDir>

namespace records {

QString withTrailingSlash(const QString &folder)
{
    if (folder.isEmpty() || folder.endsWith(QLatin1Char('/')))
        return folder;
    return folder + QLatin1Char('/');
}

QString userDataHome()
{
    const QString xdg = files::environmentName("XDG_DATA_HOME");
    // A relative path counts as unset, since its meaning would change with the current folder.
    if (!xdg.isEmpty() && QDir::isAbsolutePath(xdg))
        return xdg;
    const QString home = files::environmentName("HOME");
    if (!home.isEmpty())
        return withTrailingSlash(home) + QStringLiteral(".local/share");
    return {};
}

QString userConfigHome()
{
    const QString xdg = files::environmentName("XDG_CONFIG_HOME");
    if (!xdg.isEmpty() && QDir::isAbsolutePath(xdg))
        return xdg;
    const QString home = files::environmentName("HOME");
    if (!home.isEmpty())
        return withTrailingSlash(home) + QStringLiteral(".config");
    return {};
}

QString GetProgramDir(bool create, const QString &dataHome, const QString &programFolder)
{
    if (dataHome.isEmpty())
        return programFolder;
    const QString folder = withTrailingSlash(dataHome) + QLatin1String(kUserDataSubfolder);
    if (create)
        files::makeFolders(folder); // an existing folder or a refusal is no error here
    return folder;
}

std::optional<QString> setPathOption(const QStringList &arguments)
{
    if (arguments.size() != 2 || arguments[0] != QLatin1String("-setpath"))
        return std::nullopt;
    // An empty FOLDER still gives a value, the empty string, not nullopt.
    return withTrailingSlash(arguments[1]);
}

} // namespace records
