// talonix-blzbuild INPUT OUTPUT
// Writes the bank code directory OUTPUT (blz.dat) from the Bundesbank's bank
// code file INPUT. Skipped lines are reported on the error output with their
// line numbers, the first 100 one by one and the rest as one count. Exit status 0 when OUTPUT was written, 1 when it was left as
// it was, 2 on wrong arguments.
#include "bundesbankfile.h"
#include "pathnames.h"

#include <QCoreApplication>
#include <QStringList>
#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    // Every byte of a file name kept (Qt's conversion loses those that are
    // not UTF-8).
    const QStringList args = files::argumentsOf(argc, argv);
    if (args.size() != 3) {
        std::fprintf(stderr, "Aufruf: talonix-blzbuild BUNDESBANK-DATEI BLZ.DAT\n");
        return 2;
    }
    const bank::BuildResult result = bank::buildDirectoryFile(args[1], args[2]);
    for (const QString &problem : result.problemReport())
        std::fprintf(stderr, "%s: %s\n", qPrintable(files::shownName(args[1])), qPrintable(problem));
    if (!result.ok) {
        std::fprintf(stderr, "%s\n", qPrintable(result.error));
        return 1;
    }
    std::printf("%s: %zu Einträge\n", qPrintable(files::shownName(args[2])), result.entries);
    return 0;
}
