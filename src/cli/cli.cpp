#include "cli.h"

#include "bankdirectory.h"
#include "bundesbankfile.h"
#include "cp1252.h"
#include "csvexchange.h"
#include "datafolder.h"
#include "folderlock.h"
#include "iban.h"
#include "ibancheck.h"
#include "pathnames.h"
#include "recordfiles.h"
#include "recordlistmodel.h"
#include "settingsfile.h"
#include "storedvalues.h"

#include <QCoreApplication>
#include <chrono>
#include <type_traits>

namespace cli {
namespace {

QString quoted(const QString &path)
{
    return QStringLiteral("„%1“").arg(files::shownName(path));
}

void write(std::FILE *stream, const QString &text)
{
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, std::size_t(bytes.size()), stream);
}

// Column widths as a freshly built list shows them, which a record file's
// widths then overwrite (the window starts from the same).
template <class Record>
std::vector<std::int32_t> designWidths(const std::vector<Record> &records)
{
    records::RecordListModel model(&records);
    std::vector<std::int32_t> widths;
    for (int i = 0; i < model.columnCount(); ++i)
        widths.push_back(model.designColumnWidth(i));
    return widths;
}

void warnAbout(const records::RecordFile &file, const records::LoadResult &result)
{
    if (result.status == records::LoadStatus::WrongMagic)
        err(QStringLiteral("Warnung: %1 ist keine Datensatzdatei des Programms und wird als leer "
                           "gelesen.\n")
                .arg(quoted(file.path())));
    else if (result.status == records::LoadStatus::Damaged)
        err(QStringLiteral("Warnung: %1 ist beschädigt (%2); gelesen wurde, was vollständig war.\n")
                .arg(quoted(file.path()), result.detail));
}

// One record file of the data folder with its contents, loaded as the
// window loads it. A file that is there but cannot be read is `unreadable`
// and is neither used as an empty list nor replaced.
template <class Contents>
struct RecordList {
    records::RecordFile file;
    Contents contents;
    records::LoadResult loaded;

    RecordList(const QString &folder, const char *name) : file(folder + QLatin1String(name))
    {
        contents.columnWidths = designWidths(contents.records);
        if constexpr (std::is_same_v<Contents, records::DebitFile>)
            loaded = file.loadDebit(contents);
        else
            loaded = file.load(contents);
        warnAbout(file, loaded);
    }
    bool unreadable() const { return loaded.status == records::LoadStatus::Unreadable; }
    int unreadableFailure() const
    {
        return failure(QStringLiteral("Die Datensatzdatei %1 ist vorhanden, kann aber nicht gelesen werden (%2).")
                           .arg(quoted(file.path()), loaded.detail));
    }
    records::SaveResult save()
    {
        if constexpr (std::is_same_v<Contents, records::DebitFile>)
            return file.saveDebit(contents);
        else
            return file.save(contents);
    }
};

struct DomesticList : RecordList<records::DomesticFile> {
    explicit DomesticList(const QString &folder) : RecordList(folder, records::kDomesticFileName) {}
};
struct SepaList : RecordList<records::SepaFile> {
    explicit SepaList(const QString &folder) : RecordList(folder, records::kSepaFileName) {}
};
struct DebitList : RecordList<records::DebitFile> {
    explicit DebitList(const QString &folder) : RecordList(folder, records::kDebitFileName) {}
};

// One field of a line of `list`: a TAB or a line break inside a text is
// written as \t, \r or \n, so that every record stays one line of
// TAB-separated fields; any other control character (the C0 codes, DEL and
// the C1 codes) as \x and two hex digits, e.g. ESC as \x1b, so that no text
// of a record can drive the terminal.
QString listField(std::string_view bytes)
{
    const QString raw = text::fromCp1252(bytes);
    QString text;
    text.reserve(raw.size());
    for (const QChar c : raw) {
        const char16_t u = c.unicode();
        if (u == u'\t')
            text += QLatin1String("\\t");
        else if (u == u'\r')
            text += QLatin1String("\\r");
        else if (u == u'\n')
            text += QLatin1String("\\n");
        else if (u < 0x20 || (u >= 0x7F && u < 0xA0))
            text += QStringLiteral("\\x%1").arg(unsigned(u), 2, 16, QLatin1Char('0'));
        else
            text += c;
    }
    return text;
}

template <class Record>
void printRecords(const std::vector<Record> &list)
{
    QString text;
    for (const Record &r : list) {
        for (int i = 0; i < Record::fieldCount; ++i) {
            if (i > 0)
                text += QLatin1Char('\t');
            text += listField(records::field(r, i));
        }
        text += QLatin1Char('\n');
    }
    out(text);
}

int wrongArguments(const QString &command)
{
    return usageError(QStringLiteral("Falsche Argumente für „%1“.").arg(command));
}

int ibanCommand(const QStringList &w)
{
    if (w.size() != 3)
        return wrongArguments(w[0]);
    // As "Empfänger in IBAN umwandeln..." reads its two fields.
    const QString iban = bank::MakeIBAN(bank::trimBlanksAndControls(w[1]), bank::trimBlanksAndControls(w[2]));
    if (iban.isEmpty())
        return failure(QStringLiteral("Aus der Bankleitzahl „%1“ und der Kontonummer „%2“ lässt sich keine IBAN "
                                      "bilden (die Bankleitzahl hat höchstens 8 Ziffern, die Kontonummer "
                                      "höchstens 10).")
                           .arg(w[1], w[2]));
    out(iban + QLatin1Char('\n'));
    return kOk;
}

int bankCommand(const QStringList &w, const Folders &folders)
{
    if (w.size() != 2)
        return wrongArguments(w[0]);
    const QString path = folders.program + QLatin1String(bank::kDirectoryFileName);
    bank::BankDirectory banks;
    const bank::LoadResult loaded = banks.load(path);
    if (loaded.status == bank::LoadResult::Status::TooLarge)
        return failure(QStringLiteral("Das Bankleitzahlenverzeichnis wurde nicht gelesen: %1").arg(loaded.detail));
    if (loaded.status == bank::LoadResult::Status::NotOpened)
        return failure(QStringLiteral("Das Bankleitzahlenverzeichnis %1 konnte nicht gelesen werden.")
                           .arg(quoted(path)));
    const std::string code = bank::codeText(w[1]);
    const bank::NameRange names = banks.namesFor(code);
    const auto bic = banks.bicFor(code);
    if (names.empty())
        return failure(QStringLiteral("Die Bankleitzahl „%1“ steht nicht im Bankleitzahlenverzeichnis.")
                           .arg(w[1]));
    QString text;
    for (const std::string_view name : names)
        text += text::fromCp1252(name) + QLatin1Char('\n');
    if (bic)
        text += QStringLiteral("BIC: ") + text::fromCp1252(*bic) + QLatin1Char('\n');
    out(text);
    return kOk;
}

int blzBuildCommand(const QStringList &w)
{
    if (w.size() != 3)
        return wrongArguments(w[0]);
    const bank::BuildResult result = bank::buildDirectoryFile(w[1], w[2]);
    for (const QString &problem : result.problemReport())
        err(QStringLiteral("%1: %2\n").arg(w[1], problem));
    if (!result.ok)
        return failure(result.error);
    out(QStringLiteral("%1: %2 Einträge\n").arg(w[2]).arg(result.entries));
    return kOk;
}

// The directory for the checks; without one, bank codes are not judged.
bank::BankDirectory checkDirectory(const Folders &folders)
{
    const QString path = folders.program + QLatin1String(bank::kDirectoryFileName);
    bank::BankDirectory banks;
    if (banks.load(path).status == bank::LoadResult::Status::NotOpened)
        err(QStringLiteral("Hinweis: Das Bankleitzahlenverzeichnis %1 konnte nicht gelesen werden; "
                           "Bankleitzahlen werden nicht geprüft.\n")
                .arg(quoted(path)));
    return banks;
}

// One line, the verdict and its reason; exit status 1 only for "ungültig".
int verdictLine(const bank::CheckResult &result)
{
    switch (result.verdict) {
    case bank::Verdict::Valid:
        out(QStringLiteral("gültig: %1\n").arg(result.reason));
        return kOk;
    case bank::Verdict::Invalid:
        out(QStringLiteral("ungültig: %1\n").arg(result.reason));
        return kFailed;
    case bank::Verdict::None:
        break;
    }
    out(QStringLiteral("nicht geprüft: %1\n").arg(result.reason));
    return kOk;
}

// check iban TEXT (also in groups: the words after "iban" are one IBAN),
// check konto BANKLEITZAHL KONTONUMMER.
int checkCommand(const QStringList &w, const Folders &folders)
{
    if (w.size() >= 3 && w[1] == QLatin1String("iban")) {
        const QString iban = w.mid(2).join(u' ');
        if (iban.trimmed().isEmpty())
            return verdictLine({bank::Verdict::Invalid, QStringLiteral("keine IBAN angegeben")});
        return verdictLine(bank::checkIban(iban, checkDirectory(folders)));
    }
    if (w.size() == 4 && w[1] == QLatin1String("konto")) {
        if (w[3].trimmed().isEmpty())
            return verdictLine({bank::Verdict::Invalid, QStringLiteral("keine Kontonummer angegeben")});
        return verdictLine(bank::checkAccount(w[2], w[3], checkDirectory(folders)));
    }
    return wrongArguments(w[0]);
}

template <class List>
int listRecords(const List &list)
{
    if (list.unreadable())
        return list.unreadableFailure();
    printRecords(list.contents.records);
    return kOk;
}

int listCommand(const QStringList &w, const Folders &folders)
{
    Kind kind;
    if (w.size() != 2)
        return wrongArguments(w[0]);
    if (!parseKind(w[1], kind, true))
        return kUsage;
    switch (kind) {
    case Kind::Domestic:
        return listRecords(DomesticList(folders.data));
    case Kind::Sepa:
        return listRecords(SepaList(folders.data));
    case Kind::Debit:
        break;
    }
    return listRecords(DebitList(folders.data));
}

template <class List, class Export>
int exportFrom(const List &list, const QString &file, Export exportList)
{
    if (list.unreadable())
        return list.unreadableFailure();
    const csv::ExportResult result = csv::writeExport(file, exportList(list.contents.records));
    if (!result.ok)
        return failure(result.detail.isEmpty() ? result.message : result.message + QStringLiteral(" ") + result.detail);
    return kOk;
}

int csvExportCommand(const QStringList &w, const Folders &folders)
{
    Kind kind;
    if (w.size() != 3)
        return wrongArguments(w[0]);
    if (!parseKind(w[1], kind, false))
        return kUsage;
    if (kind == Kind::Sepa)
        return exportFrom(SepaList(folders.data), w[2], &csv::ExportToFile);
    return exportFrom(DomesticList(folders.data), w[2], &csv::ExportToFilealt);
}

// How long a command that writes waits for a data folder that another
// program holds.
constexpr std::chrono::seconds kLockWait{5};

// Takes the data folder for a command that writes; on failure reports why,
// naming the holder, and returns kFailed.
int lockDataFolder(records::DataFolderLock &lock, const QString &nothingDone)
{
    switch (lock.lockWithin(kLockWait)) {
    case records::DataFolderLock::State::Held:
        return kOk;
    case records::DataFolderLock::State::HeldElsewhere:
        return failure(QStringLiteral("Der Datenordner %1 wird gerade von %2 benutzt. %3")
                           .arg(quoted(lock.folder()), records::describeHolder(lock.holder()), nothingDone));
    case records::DataFolderLock::State::Unavailable:
    case records::DataFolderLock::State::Free:
        break;
    }
    return failure(QStringLiteral("Im Datenordner %1 kann nicht geschrieben werden (%2). %3")
                       .arg(quoted(lock.folder()), lock.error(), nothingDone));
}

template <class List, class Import>
int importInto(const QString &folder, const QString &file, Import import, bool skipDuplicates)
{
    const QString nothingDone = QStringLiteral("Es wurde nichts angefügt.");
    // The file is read only once the folder is held, so that no other
    // program's records can be between this read and the save.
    records::DataFolderLock lock(folder, QStringLiteral("talonix-cli"));
    if (const int status = lockDataFolder(lock, nothingDone); status != kOk)
        return status;
    List list(folder);
    if (list.unreadable())
        return list.unreadableFailure();
    const csv::ImportResult result = import(file, list.contents.records, skipDuplicates);
    if (!result.ok)
        return failure(result.detail.isEmpty() ? result.message : result.message + QStringLiteral(" ") + result.detail);
    for (const csv::Finding &finding : result.findings)
        err(finding.message + QLatin1Char('\n'));
    const records::SaveResult saved = list.save();
    if (!saved.outsideCopy.isEmpty())
        err(QStringLiteral("Hinweis: %1 war von einem anderen Programm geändert worden; diese Fassung ist als %2 "
                           "aufbewahrt.\n")
                .arg(quoted(list.file.path()), quoted(saved.outsideCopy)));
    if (!saved.ok)
        return failure(QStringLiteral("Die Datensatzdatei %1 konnte nicht gespeichert werden: %2. %3")
                           .arg(quoted(list.file.path()), saved.error, nothingDone));
    out(csv::importSummary(result.appended, result.skipped) + QLatin1Char('\n'));
    return kOk;
}

int csvImportCommand(const QStringList &w, const Folders &folders, bool skipDuplicates)
{
    Kind kind;
    if (w.size() != 3)
        return wrongArguments(w[0]);
    if (!parseKind(w[1], kind, false))
        return kUsage;
    if (kind == Kind::Sepa)
        return importInto<SepaList>(folders.data, w[2], &csv::importSepaFile, skipDuplicates);
    return importInto<DomesticList>(folders.data, w[2], &csv::importDomesticFile, skipDuplicates);
}

} // namespace

QString usage()
{
    return QStringLiteral(
        "Aufruf: talonix-cli BEFEHL [ARGUMENTE] [--data ORDNER] [--program-dir ORDNER]\n"
        "\n"
        "Befehle:\n"
        "  iban BANKLEITZAHL KONTONUMMER   die IBAN dieses Kontos\n"
        "  bank BANKLEITZAHL               Namen der Bank und ihr BIC\n"
        "  blz-build BUNDESBANK.txt BLZ.DAT  Bankleitzahlenverzeichnis erstellen\n"
        "  check iban IBAN                 IBAN prüfen (Land, Länge, Aufbau, Prüfziffer, bei\n"
        "                                  deutschen IBANs Bankleitzahl und Kontonummer)\n"
        "  check konto BANKLEITZAHL KONTONUMMER\n"
        "                                  Kontonummer mit dem Prüfverfahren der Bank prüfen\n"
        "                                  (Ende mit Status 0 gültig oder nicht prüfbar, 1 ungültig)\n"
        "  list domestic|sepa|debit        Datensätze einer Liste, Felder durch TAB getrennt\n"
        "  csv-export domestic|sepa DATEI  Liste als CSV-Datei schreiben\n"
        "  csv-import domestic|sepa DATEI [--skip-duplicates]\n"
        "                                  CSV-Datei an die Liste anfügen und speichern;\n"
        "                                  --skip-duplicates lässt gleiche Datensätze aus\n"
        "  print domestic|sepa|debit ZEILE --pdf DATEI.pdf [--dpi N] [--layout]\n"
        "  print domestic|sepa|debit ZEILE [--printer NAME] [--layout]\n"
        "                                  Datensatz ZEILE (ab 0) drucken; ohne --pdf und\n"
        "                                  --printer auf dem im Programm gewählten Drucker\n"
        "  sepa-xml DATEI.xml [--rows 0,2,5] [--date JJJJ-MM-TT]\n"
        "                                  EU Überweisungen (alle oder die Zeilen ab 0) als\n"
        "                                  SEPA-XML-Datei für die Bank; ohne --date zum\n"
        "                                  nächsten Bankarbeitstag\n"
        "  girocode sepa ZEILE --png DATEI [--size PIXEL]\n"
        "                                  GiroCode des Datensatzes als Bild (PNG, oder SVG bei\n"
        "                                  Dateinamen auf .svg)\n"
        "  girocode sepa ZEILE --text      Inhalt des GiroCodes ausgeben\n"
        "\n"
        "  --data ORDNER         Ordner der Datensatzdateien (sonst der des Programms)\n"
        "  --program-dir ORDNER  Ordner mit blz.dat und ueberweisung.fty (sonst der des Programms)\n"
        "  --                    alles Weitere sind Argumente, keine Optionen\n");
}

void out(const QString &text) { write(stdout, text); }
void err(const QString &text) { write(stderr, text); }

int usageError(const QString &message)
{
    err(QStringLiteral("talonix-cli: %1\nHilfe: talonix-cli --help\n").arg(message));
    return kUsage;
}

int failure(const QString &message)
{
    err(QStringLiteral("talonix-cli: %1\n").arg(message));
    return kFailed;
}

bool parseKind(const QString &word, Kind &kind, bool debitAllowed)
{
    if (word == QLatin1String("domestic"))
        kind = Kind::Domestic;
    else if (word == QLatin1String("sepa"))
        kind = Kind::Sepa;
    else if (word == QLatin1String("debit") && debitAllowed)
        kind = Kind::Debit;
    else {
        usageError(QStringLiteral("Unbekannte Liste „%1“; möglich sind %2.")
                       .arg(word, debitAllowed ? QStringLiteral("domestic, sepa und debit")
                                               : QStringLiteral("domestic und sepa")));
        return false;
    }
    return true;
}

// "-" followed by digits only.
static bool isNegativeNumber(const QString &a)
{
    if (a.size() < 2 || a[0] != QLatin1Char('-'))
        return false;
    for (qsizetype i = 1; i < a.size(); ++i)
        if (a[i] < QLatin1Char('0') || a[i] > QLatin1Char('9'))
            return false;
    return true;
}

bool parseCommandLine(const QStringList &arguments, CommandLine &out, QString &error)
{
    bool optionsEnded = false;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString &a = arguments[i];
        // After "--" every argument is a word, even one that starts with '-';
        // so is a negative number such as a row "-1".
        if (optionsEnded || !a.startsWith(QLatin1Char('-')) || a == QLatin1String("-")
            || isNegativeNumber(a)) {
            out.words << a;
            continue;
        }
        if (a == QLatin1String("--")) {
            optionsEnded = true;
            continue;
        }
        if (a == QLatin1String("--help") || a == QLatin1String("-h")) {
            out.help = true;
            continue;
        }
        if (a == QLatin1String("--layout")) {
            out.layout = true;
            continue;
        }
        if (a == QLatin1String("--text")) {
            out.text = true;
            continue;
        }
        if (a == QLatin1String("--skip-duplicates")) {
            out.skipDuplicates = true;
            continue;
        }
        QString *target = nullptr;
        if (a == QLatin1String("--data"))
            target = &out.dataFolder;
        else if (a == QLatin1String("--program-dir"))
            target = &out.programFolder;
        else if (a == QLatin1String("--pdf"))
            target = &out.pdf;
        else if (a == QLatin1String("--printer"))
            target = &out.printer;
        else if (a == QLatin1String("--rows"))
            target = &out.rows;
        else if (a == QLatin1String("--date"))
            target = &out.date;
        else if (a == QLatin1String("--png"))
            target = &out.png;
        else if (a != QLatin1String("--dpi") && a != QLatin1String("--size")) {
            error = QStringLiteral("Unbekannte Option „%1“.").arg(a);
            return false;
        }
        if (i + 1 >= arguments.size() || arguments[i + 1].isEmpty()) {
            error = QStringLiteral("Nach „%1“ fehlt der Wert.").arg(a);
            return false;
        }
        const QString &value = arguments[++i];
        if (target) {
            *target = value;
            continue;
        }
        bool ok = false;
        if (a == QLatin1String("--size")) {
            out.size = value.toInt(&ok);
            if (!ok || out.size < 21 || out.size > 10000) {
                error = QStringLiteral("„%1“ ist keine Bildgröße von 21 bis 10000 Pixeln.").arg(value);
                return false;
            }
            continue;
        }
        out.dpi = value.toInt(&ok);
        if (!ok || out.dpi < 72 || out.dpi > 4800) {
            error = QStringLiteral("„%1“ ist keine Auflösung von 72 bis 4800 dpi.").arg(value);
            return false;
        }
    }
    return true;
}

Folders foldersOf(const CommandLine &c, bool createDataFolder)
{
    Folders f;
    QString program = c.programFolder.isEmpty() ? files::programFolder() : c.programFolder;
    if (program.isEmpty())
        program = QCoreApplication::applicationDirPath();
    f.program = records::withTrailingSlash(program);
    if (!c.dataFolder.isEmpty()) {
        f.data = records::withTrailingSlash(c.dataFolder);
        return f;
    }
    // The folder the window would choose, from the stored choice of its
    // data folder dialog (radio buttons: the last one stored as checked wins).
    records::DataFolderChoice choice;
    const settings::Section stored = settings::readSection(
        settings::iniFilePath(records::userConfigHome(), QString::fromUtf16(settings::kDefaultBaseName)),
        QStringLiteral("TDataPathForm"));
    if (settings::formVersion(stored) >= 0) {
        const auto on = [&](const char *control) {
            return stored.boolean(QLatin1String(control) + QLatin1String("_Checked"));
        };
        if (const auto special = stored.text(QStringLiteral("DirectoryEdit1_Text")))
            choice.specialFolder = *special;
        if (on("ProgramFolderCheck").value_or(false))
            choice = {true, false, choice.specialFolder};
        if (on("UseSpecialFolderCheck").value_or(false))
            choice = {false, false, choice.specialFolder};
        if (on("UserFolderCheck").value_or(false))
            choice = {false, true, choice.specialFolder};
    }
    const QString home = records::userDataHome();
    f.data = records::dataPathFor(choice, f.program, [&] {
        return records::GetProgramDir(createDataFolder, home, f.program);
    });
    return f;
}

int run(const CommandLine &c)
{
    if (c.help) {
        out(usage());
        return kOk;
    }
    if (c.words.isEmpty())
        return usageError(QStringLiteral("Es fehlt der Befehl."));
    const QString &command = c.words[0];
    if (command == QLatin1String("iban"))
        return ibanCommand(c.words);
    if (command == QLatin1String("bank"))
        return bankCommand(c.words, foldersOf(c, false));
    if (command == QLatin1String("blz-build"))
        return blzBuildCommand(c.words);
    if (command == QLatin1String("check"))
        return checkCommand(c.words, foldersOf(c, false));
    if (command == QLatin1String("list"))
        return listCommand(c.words, foldersOf(c, false));
    if (command == QLatin1String("csv-export"))
        return csvExportCommand(c.words, foldersOf(c, false));
    if (command == QLatin1String("csv-import"))
        return csvImportCommand(c.words, foldersOf(c, true), c.skipDuplicates);
    if (command == QLatin1String("print"))
        return printCommand(c);
    if (command == QLatin1String("sepa-xml"))
        return sepaXmlCommand(c);
    if (command == QLatin1String("girocode"))
        return girocodeCommand(c);
    return usageError(QStringLiteral("Unbekannter Befehl „%1“.").arg(command));
}

} // namespace cli
