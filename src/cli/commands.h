// The commands of talonix-cli, one file each (cli_<command>.cpp). Each
// takes the parsed command line (its words begin with the command's name)
// and returns the exit status; cli.cpp's table names them with their usage
// lines.
#pragma once

#include "cli.h"

namespace cli {

int ibanCommand(const CommandLine &c);
int bankCommand(const CommandLine &c);
int blzBuildCommand(const CommandLine &c);
int checkCommand(const CommandLine &c);
int listCommand(const CommandLine &c);
int csvExportCommand(const CommandLine &c);
int csvImportCommand(const CommandLine &c);
int printCommand(const CommandLine &c);
int sepaXmlCommand(const CommandLine &c);
int sepaXmlDebitCommand(const CommandLine &c);
int girocodeCommand(const CommandLine &c);
int journalCommand(const CommandLine &c);
int calibrationSheetCommand(const CommandLine &c);
int calibrateCommand(const CommandLine &c);
int creditorCommand(const CommandLine &c);
int mandateCommand(const CommandLine &c);
int prenotificationCommand(const CommandLine &c);

// The program's arguments as main got them (main.cpp). talonix-cli hands
// the paper commands over to talonix-cli-papier with them (cli_handover.cpp).
extern char **programArguments;

} // namespace cli
