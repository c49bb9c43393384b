// What the start of the program takes from its process: the command line,
// the folder of the executable and the user's data home. The window takes
// them as a value so that a test can start it with folders of its own.
#pragma once

#include <QString>
#include <QStringList>

namespace app {

struct StartupOptions {
    QStringList arguments;      // command line without the program name
    QString programFolder;      // folder of the executable ('/' appended when missing)
    QString dataHome;           // user's data home; empty if unknown
    QString configHome;         // user's config home (settings files); empty
                                // if unknown: then nothing is restored or stored
    QString settingsName = QStringLiteral("talonix"); // names the settings files:
                                // the executable's base name without extension
    bool quitAfterShow = false; // close right after the first show, without
                                // asking, and shut down as usual
    bool keepWindowPlaces = true; // the windows' places are written at the
                                // end; not on the offscreen platform, whose
                                // screen is no user's

    // The real ones: the arguments of main() with every byte of a name
    // kept, the executable's folder, records::userDataHome(),
    // records::userConfigHome(), the base name of applicationFilePath(),
    // quitAfterShow from the environment variable TALONIX_QUIT_AFTER_SHOW=1,
    // and keepWindowPlaces unless the platform is "offscreen". Needs the
    // application object.
    static StartupOptions fromProcess(int argc, const char *const *argv);
};

} // namespace app
