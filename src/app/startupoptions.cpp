/*
 * Collects the process's arguments, folders and environment into one value. The application object
 * must exist by then, since the fallback folder, the settings name and the platform name are asked
 * from Qt.
 */
#include "startupoptions.h"

#include "datafolder.h"
#include "pathnames.h"
#include "settingsfile.h"

#include <QCoreApplication>
#include <QGuiApplication>

namespace app {

StartupOptions StartupOptions::fromProcess(int argc, const char *const *argv)
{
    StartupOptions options;
    // Names as the system has them: Qt's own conversion loses bytes that
    // are not UTF-8.
    options.arguments = files::argumentsOf(argc, argv).mid(1);
    options.programFolder = files::programFolder();
    if (options.programFolder.isEmpty())
        options.programFolder = QCoreApplication::applicationDirPath();
    options.dataHome = records::userDataHome();
    options.configHome = records::userConfigHome();
    options.settingsName = settings::baseNameOf(QCoreApplication::applicationFilePath());
    // An unset variable or one that is not a number reads as 0, which leaves the option off.
    options.quitAfterShow = qEnvironmentVariableIntValue("TALONIX_QUIT_AFTER_SHOW") == 1;
    options.keepWindowPlaces = QGuiApplication::platformName() != QLatin1String("offscreen");
    return options;
}

} // namespace app
