// talonix-cli: commands on the program's record files, bank code directory
// and form template, without the window.
//
// Every command works through the same core functions as the window, so a
// record written here is byte for byte what the window would write. Output
// goes to standard output as UTF-8; messages, in German, to standard error.
// Exit status: 0 done, 1 the command failed (a file that cannot be read or
// written, a row that the list does not have), 2 the command line is wrong.
#pragma once

#include <QString>
#include <QStringList>
#include <cstdio>

namespace cli {

inline constexpr int kOk = 0;
inline constexpr int kFailed = 1;
inline constexpr int kUsage = 2;

// The command line after the program name: the command and its arguments
// in `words`, the options beside them.
struct CommandLine {
    QStringList words;
    QString dataFolder;    // --data; empty: the folder the program would use
    QString programFolder; // --program-dir; empty: the executable's folder
    QString pdf;           // --pdf
    QString printer;       // --printer
    QString rows;          // --rows (sepa-xml)
    QString date;          // --date (sepa-xml)
    int dpi = 600;         // --dpi
    bool layout = false;   // --layout
    bool skipDuplicates = false; // --skip-duplicates (csv-import)
    QString png;           // --png (girocode)
    int size = 0;          // --size (girocode), pixels; 0: the default
    bool text = false;     // --text (girocode)
    bool help = false;     // --help, -h
};

// Parses `arguments`; on a wrong option sets `error` and returns false.
bool parseCommandLine(const QStringList &arguments, CommandLine &out, QString &error);

// Runs the command; returns the exit status.
int run(const CommandLine &commandLine);

// The usage text.
QString usage();

// ---- For the commands ----

// The folders a command works in, '/' at their ends.
struct Folders {
    QString data;
    QString program;
};
Folders foldersOf(const CommandLine &commandLine, bool createDataFolder);

// Writes UTF-8 text to standard output or standard error.
void out(const QString &text);
void err(const QString &text);

// Reports a wrong command line and returns kUsage.
int usageError(const QString &message);
// Reports a failure and returns kFailed.
int failure(const QString &message);

// "domestic", "sepa", "debit".
enum class Kind { Domestic, Sepa, Debit };
bool parseKind(const QString &word, Kind &kind, bool debitAllowed);

int printCommand(const CommandLine &commandLine); // cli_print.cpp
int sepaXmlCommand(const CommandLine &commandLine); // cli_sepaxml.cpp
int girocodeCommand(const CommandLine &commandLine); // cli_girocode.cpp

} // namespace cli
