/*
 * Command line front end driven by two tables, one of commands and one of options. Parsing sorts
 * the arguments into plain words and option values, writing each value into the CommandLine
 * through the member pointer its table entry carries. Running then picks the handler by the first
 * word and returns its result as the status. The help text is built from the same two tables, so a
 * new entry shows up in parsing or dispatch and in the help at once. Parsing has to come before
 * running, which relies on the filled CommandLine.
 */
#include "cli.h"

#include "clisupport.h"
#include "commands.h"

#include <algorithm>
#include <span>

namespace cli {
namespace {

// Has the handler signature so that the word \"help\" can sit in the table; run() calls it
// directly for --help.
int helpCommand(const CommandLine &)
{
    out(usage());
    return kOk;
}

// A command: its name (the first word), its usage lines and what it does,
// both '\n'-separated, and its handler.
struct Command {
    // Compared with the first word exactly, upper and lower case included.
    const char *name;
    // One line per form of the command. More than one line, or a long one, moves the summary below
    // it in the help.
    const char *usage;
    const char *summary;
    // Receives the whole CommandLine, with the command's own name still at words[0], so its
    // arguments start at words[1]. The return value becomes the result of run().
    int (*run)(const CommandLine &);
};

// The order here is the order in the help. The texts are UTF-8 and broken by hand with '\n', since
// columns() indents lines but does not wrap them.
const Command kCommands[] = {
    {"iban", "iban BANKLEITZAHL KONTONUMMER", "die IBAN dieses Kontos", ibanCommand},
    {"bank", "bank BANKLEITZAHL", "Namen der Bank und ihr BIC", bankCommand},
    {"blz-build", "blz-build BUNDESBANK.txt BLZ.DAT", "Bankleitzahlenverzeichnis erstellen", blzBuildCommand},
    {"check",
     "check iban IBAN\ncheck konto BANKLEITZAHL KONTONUMMER\ncheck creditor-id GLÄUBIGER-ID\n"
     "check iban -\ncheck konto -",
     "IBAN prüfen (Land, Länge, Aufbau, Prüfziffer, bei\ndeutschen IBANs Bankleitzahl und Kontonummer),\n"
     "Kontonummer mit dem Prüfverfahren der Bank oder\nGläubiger-Identifikationsnummer (Land, Länge, Prüfziffer)\n"
     "prüfen (Ende mit Status 0 gültig oder nicht prüfbar, 1 ungültig);\n"
     "mit - je Zeile der Standardeingabe eine IBAN oder\n\"BANKLEITZAHL KONTONUMMER\", je Zeile ein Urteil\n"
     "(Status 1, wenn eine ungültig ist)",
     checkCommand},
    {"list", "list domestic|sepa|debit|sepa-debit", "Datensätze einer Liste, Felder durch TAB getrennt", listCommand},
    {"csv-export", "csv-export domestic|sepa|sepa-debit DATEI", "Liste als CSV-Datei schreiben", csvExportCommand},
    {"csv-import", "csv-import domestic|sepa|sepa-debit DATEI [--skip-duplicates]",
     "CSV-Datei an die Liste anfügen und speichern;\n--skip-duplicates lässt gleiche Datensätze aus",
     csvImportCommand},
    {"print",
     "print domestic|sepa|debit ZEILEN --pdf DATEI.pdf [--dpi N] [--layout]\n"
     "print domestic|sepa|debit ZEILEN [--printer NAME] [--layout]\n"
     "      [--per-sheet N] [--first-slot K] [--date today|stored] [--again]",
     "Datensätze ZEILEN (ab 0: 4, 0,2,5 oder 3-7) in einem\nAuftrag drucken; ohne --pdf und --printer auf dem im\n"
     "Programm gewählten Drucker",
     printCommand},
    {"sepa-xml", "sepa-xml DATEI.xml [--rows 0,2,5] [--date JJJJ-MM-TT] [--instant]",
     "EU Überweisungen (alle oder die Zeilen ab 0) als\nSEPA-XML-Datei für die Bank; ohne --date zum\n"
     "nächsten Bankarbeitstag",
     sepaXmlCommand},
    {"sepa-xml-debit", "sepa-xml-debit DATEI.xml [--rows 0,2,5] [--date JJJJ-MM-TT] [--b2b]",
     "SEPA-Lastschriften (alle oder die Zeilen ab 0) als\nSEPA-XML-Datei für die Bank, mit dem Gläubiger der\n"
     "Einstellungen; ohne --date zum frühesten möglichen\nEinzugstag, mit --b2b als Firmenlastschriften",
     sepaXmlDebitCommand},
    {"mandate", "mandate ZEILEN --pdf DATEI.pdf [--b2b]",
     "SEPA-Lastschriftmandat je SEPA-Lastschrift der ZEILEN\n(ab 0: 4, 0,2,5 oder 3-7) als PDF-Datei, mit --b2b\n"
     "für Firmenlastschriften",
     mandateCommand},
    {"prenotification", "prenotification ZEILEN --pdf DATEI.pdf [--due JJJJ-MM-TT] [--b2b]",
     "Vorabankündigung je SEPA-Lastschrift der ZEILEN als\nPDF-Datei; fällig zum --due oder nach der Frist\n"
     "(14 Tage, wenn keine kürzere eingestellt ist)",
     prenotificationCommand},
    {"girocode", "girocode sepa ZEILE --png DATEI [--size PIXEL]\ngirocode sepa ZEILE --text",
     "GiroCode des Datensatzes als Bild (PNG, oder SVG bei\nDateinamen auf .svg), mit --text sein Inhalt",
     girocodeCommand},
    {"calibration-sheet", "calibration-sheet domestic|sepa|debit --pdf DATEI.pdf [--dpi N]",
     "Testdruck des Formulars mit seinen Marken in eine\nPDF-Datei, wie das Programm ihn druckt",
     calibrationSheetCommand},
    {"calibrate", "calibrate --printer NAME|pdf --scan DATEI [--dpi N] [--dry-run]",
     "Fehler des Druckers aus dem Scan eines Testdrucks\nmessen (erste Zeile dx= dy= sx= sy= rot=, dann der\n"
     "Restfehler je Marke) und die Korrektur für ihn\nspeichern; pdf ist die PDF-Ausgabe",
     calibrateCommand},
    {"journal", "journal [--since JJJJ-MM-TT] [--kind domestic|sepa|debit|sepa-xml|girocode|sepa-xml-debit]",
     "Druckprotokoll, Felder durch TAB getrennt", journalCommand},
    {"creditor",
     "creditor --name NAME --street STRASSE --postcode PLZ --town ORT\n"
     "         [--country DE] --iban IBAN [--bic BIC] --id GLÄUBIGER-ID",
     "Gläubiger der SEPA-Lastschriften speichern, wie in den\nEinstellungen (eine ungültige "
     "Gläubiger-Identifikations-\nnummer oder IBAN wird abgelehnt)",
     creditorCommand},
    {"help", "help", "diese Hilfe (wie --help)", helpCommand},
};

// An option: its names, the word for its value (empty for a switch), what
// it does, and where it goes.
struct Option {
    // Includes the leading dashes, as typed.
    const char *name;
    const char *alias;
    // Shown in the help just after the name. It must be \"\" and not null for a switch, because
    // usage() reads its first character.
    const char *value;
    const char *summary;
    // Of text, flag and number, an entry sets the one that names its target in CommandLine. The
    // parser tests flag first, then text, and takes what is left for a number, so an entry with
    // none of them needs its own handling, as \"--\" has.
    QString CommandLine::*text = nullptr; // an option with a text value
    bool CommandLine::*flag = nullptr;    // a switch
    int CommandLine::*number = nullptr;   // an option with a number value
    // Both ends are allowed. The range belongs to the option and not to the command: --dpi 100
    // passes here, although readScan() wants at least kMinimumDotsPerInch.
    int low = 0, high = 0;                // its range
    // Needed by each number option, as setValue() uses it both for a value outside the range and
    // for one that is no number; %1 becomes the value as typed.
    const char *outOfRange = nullptr;     // "„%1“ ist keine ..."
};

// Shared by all commands: parsing does not look at which command an option is meant for, the
// summaries merely name it. Entries leave out trailing members, which then keep their defaults, so
// a flag or number entry has to write nullptr for the targets before its own.
const Option kOptions[] = {
    {"--data", nullptr, "ORDNER", "Ordner der Datensatzdateien (sonst der des Programms)", &CommandLine::dataFolder},
    {"--program-dir", nullptr, "ORDNER", "Ordner mit blz.dat und ueberweisung.fty (sonst der des Programms)",
     &CommandLine::programFolder},
    {"--pdf", nullptr, "DATEI.pdf", "print, calibration-sheet, mandate, prenotification:\nin diese PDF-Datei drucken",
     &CommandLine::pdf},
    {"--printer", nullptr, "NAME", "print: auf diesem Drucker drucken, mit seinen\nVoreinstellungen; "
     "calibrate: Drucker, dessen Korrektur\ngemessen wird (pdf: die PDF-Ausgabe)",
     &CommandLine::printer},
    {"--dpi", nullptr, "N", "print, calibration-sheet: Auflösung der PDF-Datei, 72 bis\n"
     "4800 (sonst 600); calibrate: Auflösung des Scans (sonst\ndie der Bilddatei)", nullptr, nullptr,
     &CommandLine::dpi, 72, 4800, "„%1“ ist keine Auflösung von 72 bis 4800 dpi."},
    {"--layout", nullptr, "", "print: Geräteangaben und jeden gedruckten Text ausgeben", nullptr,
     &CommandLine::layout},
    {"--skip-duplicates", nullptr, "", "csv-import: gleiche Datensätze auslassen", nullptr,
     &CommandLine::skipDuplicates},
    {"--rows", nullptr, "0,2,5", "sepa-xml, sepa-xml-debit: nur diese Zeilen (ab 0)", &CommandLine::rows},
    {"--date", nullptr, "JJJJ-MM-TT", "sepa-xml: Ausführungsdatum; sepa-xml-debit: Einzugstag;\n"
     "print: today (heutiges Datum) oder stored (Datum wie\ngespeichert)", &CommandLine::date},
    {"--per-sheet", nullptr, "N", "print: N Formulare je Blatt, 1 bis 3", nullptr, nullptr, &CommandLine::perSheet, 1, 3,
     "„%1“ ist für „--per-sheet“ keine Zahl von 1 bis 3."},
    {"--first-slot", nullptr, "K", "print: das erste Formular an Platz K des Blattes", nullptr, nullptr,
     &CommandLine::firstSlot, 1, 3, "„%1“ ist für „--first-slot“ keine Zahl von 1 bis 3."},
    {"--again", nullptr, "", "print: auch kürzlich gedruckte Datensätze drucken", nullptr, &CommandLine::again},
    {"--since", nullptr, "JJJJ-MM-TT", "journal: nur Zeilen ab diesem Tag", &CommandLine::since},
    {"--kind", nullptr, "ART", "journal: nur Zeilen dieser Art", &CommandLine::kind},
    {"--instant", nullptr, "", "sepa-xml: als Echtzeitüberweisungen", nullptr, &CommandLine::instant},
    {"--b2b", nullptr, "", "sepa-xml-debit, mandate, prenotification: als\nFirmenlastschriften (B2B)", nullptr,
     &CommandLine::b2b},
    {"--due", nullptr, "JJJJ-MM-TT", "prenotification: Fälligkeitstag der Lastschriften", &CommandLine::due},
    {"--png", nullptr, "DATEI", "girocode: Bild in diese Datei schreiben", &CommandLine::png},
    {"--size", nullptr, "PIXEL", "girocode: Seitenlänge des Bildes, 21 bis 10000 Pixel", nullptr, nullptr,
     &CommandLine::size, 21, 10000, "„%1“ ist keine Bildgröße von 21 bis 10000 Pixeln."},
    {"--text", nullptr, "", "girocode: Inhalt des Codes ausgeben", nullptr, &CommandLine::text},
    {"--scan", nullptr, "DATEI", "calibrate: Scan des Testdrucks (PNG, JPEG oder TIFF)", &CommandLine::scan},
    {"--dry-run", nullptr, "", "calibrate: nur messen, nichts speichern", nullptr, &CommandLine::dryRun},
    {"--name", nullptr, "NAME", "creditor: Name des Gläubigers", &CommandLine::creditorName},
    {"--street", nullptr, "STRASSE", "creditor: Straße und Hausnummer", &CommandLine::creditorStreet},
    {"--postcode", nullptr, "PLZ", "creditor: Postleitzahl", &CommandLine::creditorPostcode},
    {"--town", nullptr, "ORT", "creditor: Ort", &CommandLine::creditorTown},
    {"--country", nullptr, "LAND", "creditor: Ländercode (sonst DE)", &CommandLine::creditorCountry},
    {"--iban", nullptr, "IBAN", "creditor: IBAN des Gläubigers", &CommandLine::creditorIban},
    {"--bic", nullptr, "BIC", "creditor: BIC des Gläubigers (sonst aus dem\nBankleitzahlenverzeichnis)",
     &CommandLine::creditorBic},
    {"--id", nullptr, "GLÄUBIGER-ID", "creditor: Gläubiger-Identifikationsnummer", &CommandLine::creditorId},
    {"--help", "-h", "", "diese Hilfe", nullptr, &CommandLine::help},
    {"--version", nullptr, "", "Name und Version des Programms", nullptr, &CommandLine::version},
    {"--", nullptr, "", "alles Weitere sind Argumente, keine Optionen"},
};

// Returns a pointer into the static table, or null for an unknown word. The whole word must match,
// so \"--dpi=300\" and shortened names are not found; a value has to be an argument of its own.
const Option *findOption(const QString &word)
{
    const auto *found = std::find_if(std::begin(kOptions), std::end(kOptions), [&](const Option &o) {
        return word == QLatin1String(o.name) || (o.alias && word == QLatin1String(o.alias));
    });
    return found == std::end(kOptions) ? nullptr : found;
}

// "-" followed by digits only: a word (a row "-1"), not an option.
bool isNegativeNumber(const QString &a)
{
    // The size test keeps a lone \"-\" out, for which all_of would be true over an empty range.
    // \"-1\" passes, while \"-1.5\" and \"-3-7\" do not and are looked up as options.
    return a.size() >= 2 && a[0] == QLatin1Char('-')
           && std::all_of(a.begin() + 1, a.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

// Sets the value of `option` from `value`; false with `error` when it does
// not fit.
bool setValue(const Option &option, const QString &value, CommandLine &out, QString &error)
{
    // Text is taken over as it is; dates, row lists and file names are not checked at this point.
    if (option.text) {
        out.*option.text = value;
        return true;
    }
    bool ok = false;
    const int number = value.toInt(&ok);
    // ok is tested first because toInt() gives 0 on failure, which must not be taken for a typed
    // 0. On failure the target keeps its earlier value.
    if (!ok || number < option.low || number > option.high) {
        error = QString::fromUtf8(option.outOfRange).arg(value);
        return false;
    }
    out.*option.number = number;
    return true;
}

// Two columns: the left text, then the right one beside it (or below it
// when the left is too wide), each line of the right one indented alike.
QString columns(const QString &left, const char *right)
{
    // Width of the left column in characters, the indent of two included; right-hand lines start
    // after it.
    constexpr qsizetype kColumn = 35;
    QString text;
    const QStringList lefts = left.split(u'\n');
    const QStringList rights = QString::fromUtf8(right).split(u'\n');
    for (const QString &l : lefts)
        text += QStringLiteral("  ") + l + QLatin1Char('\n');
    // The left text may have up to 31 characters: with the indent that makes 33 and leaves at
    // least two blanks before the summary. A text of 32 characters already puts the summary on the
    // next line.
    const bool beside = lefts.size() == 1 && lefts[0].size() + 2 < kColumn - 1;
    // Takes back the line break just added, so that the first summary line continues the same
    // line.
    if (beside)
        text.chop(1);
    for (qsizetype i = 0; i < rights.size(); ++i) {
        // Only the first line beside the left text shares its space: \"bank BANKLEITZAHL\" has 17
        // characters, so 19 are used and 16 blanks follow. Later lines get the full 35.
        const qsizetype used = beside && i == 0 ? 2 + lefts[0].size() : 0;
        text += QString(kColumn - used, u' ') + rights[i] + QLatin1Char('\n');
    }
    return text;
}

} // namespace

// Converts the table texts to QString before they are measured, so that an umlaut counts as one
// character and not as its two UTF-8 bytes, which would shift the columns.
QString usage()
{
    QString text = QStringLiteral("Aufruf: talonix-cli BEFEHL [ARGUMENTE] [OPTIONEN]\n\nBefehle:\n");
    for (const Command &c : kCommands)
        text += columns(QString::fromUtf8(c.usage), c.summary);
    text += QStringLiteral("\nOptionen:\n");
    for (const Option &o : kOptions) {
        QString names = QLatin1String(o.name);
        if (o.alias)
            names += QStringLiteral(", ") + QLatin1String(o.alias);
        // Adds the value's word for options that take one; the empty string of a switch ends at
        // once and adds nothing.
        if (*o.value)
            names += QLatin1Char(' ') + QString::fromUtf8(o.value);
        text += columns(names, o.summary);
    }
    return text;
}

QString versionText()
{
    // TALONIX_VERSION has to be a string literal, since it is joined with its neighbours at
    // compile time.
    return QStringLiteral("talonix-cli " TALONIX_VERSION " (Kestrova Talonix-Pro)\n");
}

// Fills `out` as it goes and stops at the first argument it cannot use, so after a false return
// `out` holds the options and words read up to then. Options and words may be mixed in any order,
// and neither the command nor its number of arguments is checked here.
bool parseCommandLine(const QStringList &arguments, CommandLine &out, QString &error)
{
    bool optionsEnded = false;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString &a = arguments[i];
        // After "--" every argument is a word, even one that starts with '-';
        // so is a negative number such as a row "-1".
        if (optionsEnded || !a.startsWith(QLatin1Char('-')) || a == QLatin1String("-") || isNegativeNumber(a)) {
            // A lone \"-\" lands here as well, which is how \"check iban -\" receives its sign for
            // standard input.
            out.words << a;
            continue;
        }
        // Runs for \"--\" too, so that entry in the table is more than help text: without it the
        // separator would be refused as unknown.
        const Option *option = findOption(a);
        if (!option) {
            error = QStringLiteral("Unbekannte Option „%1“.").arg(a);
            return false;
        }
        // Must come before the value branch, because the entry has no target and would otherwise
        // swallow the next argument as its value. A second \"--\" is an ordinary word, as
        // optionsEnded is set by then.
        if (a == QLatin1String("--")) {
            optionsEnded = true;
        } else if (option->flag) {
            out.*option->flag = true;
        } else {
            // An empty argument counts as missing, so an option cannot be used to set an empty
            // text.
            if (i + 1 >= arguments.size() || arguments[i + 1].isEmpty()) {
                error = QStringLiteral("Nach „%1“ fehlt der Wert.").arg(a);
                return false;
            }
            // The increment consumes the value, so the loop does not see it again. The value may
            // itself begin with a dash: \"--name --pdf\" sets the name to \"--pdf\". If an option
            // is repeated, the last value stays.
            if (!setValue(*option, arguments[++i], out, error))
                return false;
        }
    }
    return true;
}

// Help and version win over any command and work without one; with both given, help is shown. They
// are looked at before the words because an empty word list is otherwise an error.
int run(const CommandLine &c)
{
    if (c.help)
        return helpCommand(c);
    if (c.version) {
        out(versionText());
        return kOk;
    }
    if (c.words.isEmpty())
        return usageError(QStringLiteral("Es fehlt der Befehl."));
    // The reference is valid since the empty list has already returned above.
    const QString &name = c.words[0];
    // A linear search is enough for a table this short; the first entry with the name wins, so a
    // duplicate further down would never run.
    for (const Command &command : kCommands)
        if (name == QLatin1String(command.name))
            return command.run(c);
    return usageError(QStringLiteral("Unbekannter Befehl „%1“.").arg(name));
}

} // namespace cli
