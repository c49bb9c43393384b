#include "startupoptions.h"

#include "datafolder.h"
#include "settingsfile.h"

#include <QCoreApplication>

namespace app {

StartupOptions StartupOptions::fromProcess()
{
    StartupOptions options;
    options.arguments = QCoreApplication::arguments().mid(1);
    options.programFolder = QCoreApplication::applicationDirPath();
    options.dataHome = records::userDataHome();
    options.configHome = records::userConfigHome();
    options.settingsName = settings::baseNameOf(QCoreApplication::applicationFilePath());
    options.quitAfterShow = qEnvironmentVariableIntValue("TALONIX_QUIT_AFTER_SHOW") == 1;
    return options;
}

} // namespace app
