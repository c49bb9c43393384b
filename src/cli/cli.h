// talonix-cli: commands on the program's record files, bank code directory
// and form template, without the window.
//
// Every command works through the same core functions as the window, so a
// record written here is byte for byte what the window would write. Output
// goes to standard output as UTF-8; messages, in German, to standard error.
// Exit status: 0 done, 1 the command failed (a file that cannot be read or
// written, a row that the list does not have), 2 the command line is wrong.
//
// cli.cpp holds the table of commands (name, usage lines, handler) and of
// options, the parsing and --help; clisupport.h what every command uses;
// each command is in a file of its own (commands.h).
#pragma once

#include <QString>
#include <QStringList>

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
    QString rows;          // --rows (sepa-xml, sepa-xml-debit)
    QString date;          // --date (sepa-xml, sepa-xml-debit)
    int dpi = 0;           // --dpi; 0: not given (print: 600; calibrate: the scan file's)
    bool layout = false;   // --layout
    bool skipDuplicates = false; // --skip-duplicates (csv-import)
    bool instant = false;        // --instant (sepa-xml)
    bool b2b = false;            // --b2b (sepa-xml-debit): direct debits between firms
    QString due;           // --due (prenotification), YYYY-MM-DD
    QString png;           // --png (girocode)
    int size = 0;          // --size (girocode), pixels; 0: the default
    bool text = false;     // --text (girocode)
    bool help = false;     // --help, -h
    bool version = false;  // --version
    int perSheet = 0;      // --per-sheet (print), 1 to 3; 0: the stored setting
    int firstSlot = 1;     // --first-slot (print), 1 to the forms a sheet
    bool again = false;    // --again (print): print a record printed recently
    QString since;         // --since (journal), YYYY-MM-DD
    QString kind;          // --kind (journal)
    QString scan;          // --scan (calibrate): the scanned calibration sheet
    bool dryRun = false;   // --dry-run (calibrate): keep nothing
    // creditor: --name, --street, --postcode, --town, --country, --iban,
    // --bic, --id
    QString creditorName, creditorStreet, creditorPostcode, creditorTown;
    QString creditorCountry, creditorIban, creditorBic, creditorId;
};

// Parses `arguments`; on a wrong option sets `error` and returns false.
bool parseCommandLine(const QStringList &arguments, CommandLine &out, QString &error);

// Runs the command; returns the exit status.
int run(const CommandLine &commandLine);

// The text of --help: every command with its usage lines, every option.
QString usage();
// The text of --version.
QString versionText();

} // namespace cli
