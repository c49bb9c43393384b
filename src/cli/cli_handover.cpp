// The paper commands in talonix-cli: handed over, with the same arguments,
// to talonix-cli-papier in the same folder, which runs them with Qt Gui and
// the print system. talonix-cli itself thus never loads either.
#include "clisupport.h"
#include "commands.h"
#include "pathnames.h"
#include "wholefile.h"

#include <QFileInfo>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace cli {
namespace {

int handOver()
{
    // The folder of the program file itself, also when it was started
    // through a link.
    const QString self = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
    const QString helper = QFileInfo(self).absolutePath() + QStringLiteral("/talonix-cli-papier");
    const QByteArray path = files::encodeName(helper);
    std::fflush(stdout);
    std::fflush(stderr);
    ::execv(path.constData(), programArguments);
    const int systemError = errno;
    return failure(withReason(QStringLiteral("Der Druckteil von talonix-cli, %1, kann nicht gestartet werden.")
                                  .arg(quoted(helper)),
                              files::reasonOf(systemError, QString::fromLocal8Bit(std::strerror(systemError)))));
}

} // namespace

int printCommand(const CommandLine &) { return handOver(); }
int girocodeCommand(const CommandLine &) { return handOver(); }
int calibrationSheetCommand(const CommandLine &) { return handOver(); }
int calibrateCommand(const CommandLine &) { return handOver(); }
int mandateCommand(const CommandLine &) { return handOver(); }
int prenotificationCommand(const CommandLine &) { return handOver(); }

} // namespace cli
