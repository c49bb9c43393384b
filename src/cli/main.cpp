// talonix-cli BEFEHL [ARGUMENTE] [OPTIONEN]: see cli.h and `talonix-cli --help`.
#include "bigbuffers.h"
#include "cli.h"
#include "clisupport.h"
#include "pathnames.h"

#include "commands.h"

#include <QCoreApplication>
#ifdef TALONIX_CLI_PAPER
#include <QGuiApplication>
#endif
#include <cstdio>
#include <memory>
#include <new>

namespace cli {
char **programArguments = nullptr;
}

namespace {

int runCommandLine(int argc, char *argv[])
{
    cli::programArguments = argv;
    std::unique_ptr<QCoreApplication> application;
#ifdef TALONIX_CLI_PAPER
    // Only printing (and reading a scanned picture) needs fonts, a printer
    // or the picture formats, and so the Gui application;
    // it runs without a display unless a platform is chosen.
    bool printing = false;
    for (int i = 1; i < argc; ++i)
        printing = printing || qstrcmp(argv[i], "print") == 0 || qstrcmp(argv[i], "calibration-sheet") == 0
                   || qstrcmp(argv[i], "calibrate") == 0 || qstrcmp(argv[i], "mandate") == 0
                   || qstrcmp(argv[i], "prenotification") == 0;
    if (printing) {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        application = std::make_unique<QGuiApplication>(argc, argv);
    }
#endif
    if (!application)
        application = std::make_unique<QCoreApplication>(argc, argv);
    // Every byte of a file name kept: Qt's own conversion loses those that
    // are not UTF-8.
    QStringList arguments = files::argumentsOf(argc, argv);
    arguments.removeFirst();
    cli::CommandLine commandLine;
    QString error;
    if (!cli::parseCommandLine(arguments, commandLine, error))
        return cli::usageError(error);
    return cli::run(commandLine);
}

} // namespace

// Whatever a command lets escape ends it with a message and status 1, never
// with an abort. The messages are written without allocating, as memory may
// be what ran out; a record file is only ever replaced whole, so an
// interrupted command leaves the previous file in place.
int main(int argc, char *argv[])
{
    files::mapLargeBuffers();
    try {
        return runCommandLine(argc, argv);
    } catch (const std::bad_alloc &) {
        std::fputs("Nicht genug Arbeitsspeicher: der Befehl wurde abgebrochen.\n", stderr);
    } catch (...) {
        std::fputs("Unerwarteter Fehler: der Befehl wurde abgebrochen.\n", stderr);
    }
    return cli::kFailed;
}
