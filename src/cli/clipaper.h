// What the paper commands (cli_print.cpp, cli_calibrate.cpp,
// cli_debtorpapers.cpp) take alike: the stored settings for the print
// engine, the rows to print, the PDF file. Part of talonix-cli-papier.
#pragma once

#include "cli.h"
#include "batchprint.h"
#include "printengine.h"
#include "recordfiles.h"
#include "slotfilling.h"
#include "storedoptions.h"

#include <QFont>
#include <QPrinter>
#include <optional>
#include <vector>

namespace cli {

// The fields of the SEPA form that are printed, as the window's boxes keep
// them.
print::FieldsToPrint fieldsToPrint(const settings::ToPrintOptions &stored);

// The print engine's settings as the window takes them: the form mode and
// the stored print options, the four millimetre settings of the domestic
// list's file, the size of `font`.
print::PrintSettings printSettings(const settings::MainOptions &m, const records::DomesticFile &domestic,
                                   const QFont &font);

// The stored sheet layout of a form kind: forms per sheet and the distance
// of their top edges ("Mehrere Formulare je Blatt").
print::SheetLayout storedSheetLayout(const settings::MainOptions &m, print::PrintJobKind kind);

// The rows of ROWS (print, mandate, prenotification) in a list of `count`
// records: one row with the messages of a single row, else a list or a
// range; nullopt after the message, whose status is in `status`.
std::optional<std::vector<int>> rowsOf(const QString &word, std::size_t count, const QString &kindWord,
                                       const QString &data, int &status);

// Makes `printer` print into the PDF file of --pdf: A4 upright, at --dpi
// (600 without).
void printIntoPdf(QPrinter &printer, const CommandLine &c);

} // namespace cli
