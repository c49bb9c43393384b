// What every talonix-cli command uses: output and errors with their exit
// status, the folders, the record lists loaded with their warnings, names
// quoted for messages, rows read and checked, the data folder taken for a
// write. A command file holds its command and calls these.
#pragma once

#include "cli.h"

#include "debitxml.h"
#include "folderlock.h"
#include "recordfiles.h"
#include "recordlistmodel.h"
#include "storedoptions.h"

#include <QString>
#include <optional>
#include <string_view>
#include <type_traits>
#include <vector>

namespace cli {

// Writes UTF-8 text to standard output or standard error; standard error
// with its control characters escaped (line breaks kept, see
// escapedControls).
void out(const QString &text);
void err(const QString &text);

// Reports a wrong command line (with the hint to --help) and returns kUsage.
int usageError(const QString &message);
// "Falsche Argumente für „COMMAND“." as a usage error.
int wrongArguments(const QString &command);
// Reports a failure and returns kFailed.
int failure(const QString &message);
// A reader's or writer's message with the system's reason after it, when
// there is one.
QString withReason(const QString &message, const QString &reason);

// A file or folder name for a message: „name“, readable whatever its bytes.
QString quoted(const QString &path);
// A record's field for a line of output: TAB and line breaks as \t, \r,
// \n, any other control character (C0, DEL, C1) as \x and two hex digits,
// so that no text of a record can drive the terminal.
QString escapedField(std::string_view bytes);
// The text with every control character but (if `keepLineBreaks`) the line
// break written as \t, \r, \n or \x and two hex digits (ESC as \x1b), so
// that no outside text can drive the terminal.
QString escapedControls(const QString &text, bool keepLineBreaks);

// "domestic", "sepa", "debit" (the old direct debits, where `debitAllowed`),
// "sepa-debit" (the SEPA direct debits, where `sepaDebitAllowed`); on another
// word reports a usage error and returns false.
enum class Kind { Domestic, Sepa, Debit, SepaDebit };
bool parseKind(const QString &word, Kind &kind, bool debitAllowed, bool sepaDebitAllowed = false);

// The list of a command of `wordCount` words whose second word names it;
// nullopt after a usage error (wrong number of words, unknown list).
std::optional<Kind> listArgument(const CommandLine &c, qsizetype wordCount, bool debitAllowed,
                                 bool sepaDebitAllowed = false);

// ROW, counted from 0 (negative numbers are read too, and refused by
// checkRow); nullopt, with a usage error reported, when it is no number.
std::optional<int> parseRow(const QString &word);

// The rows of --rows, "0,2,5": each row once, counted from 0, in list order
// afterwards. Nothing on a wrong text, with the message in `error`.
std::optional<std::vector<std::size_t>> parseRowsOption(const QString &text, QString &error);

// --rows of `c` read into `rows` (left empty without --rows); false after a
// wrong text, with the usage error reported.
bool readRowsOption(const CommandLine &c, std::optional<std::vector<std::size_t>> &rows);

// The rows a command writes: `chosen` (the last checked by checkRow against
// the `count` records of the list `kindWord` in `folder`), or every row of
// the list. Empty after a failure, whose status is in `status`: a row that
// is not there, or `emptyMessage` for an empty list.
std::vector<std::size_t> rowsToWrite(const std::optional<std::vector<std::size_t>> &chosen, std::size_t count,
                                     const QString &kindWord, const QString &folder, const QString &emptyMessage,
                                     int &status);

// The folders a command works in, '/' at their ends: --data or the folder
// the window would use (from its stored choice), --program-dir or the
// program's own. `createDataFolder`: a per-user data folder is created when
// missing (for the commands that write).
struct Folders {
    QString data;
    QString program;
};
Folders foldersOf(const CommandLine &commandLine, bool createDataFolder);

// For RecordList: the warning about a file read as empty or in part, the
// failure for one that cannot be read, the failure for a row out of range.
void warnAbout(const QString &path, const records::LoadResult &loaded);
int unreadableFailure(const QString &path, const records::LoadResult &loaded);
int checkRow(int row, std::size_t count, const QString &kindWord, const QString &folder);

// One record list of the data folder, loaded as the window loads it; a file
// that is not a record file, or is damaged, is warned about on standard
// error and what could be read is the list. A file that is there but cannot
// be read is `unreadable`: it is neither taken as an empty list nor
// replaced.
template <class Contents>
struct RecordList {
    records::RecordFile file;
    Contents contents;
    records::LoadResult loaded;

    RecordList(const QString &folder, const char *name) : file(folder + QLatin1String(name))
    {
        contents.columnWidths = designWidths();
        if constexpr (std::is_same_v<Contents, records::DebitFile>)
            loaded = file.loadDebit(contents);
        else
            loaded = file.load(contents);
        warnAbout(file.path(), loaded);
    }
    bool unreadable() const { return loaded.status == records::LoadStatus::Unreadable; }
    // The failure for an unreadable file.
    int unreadableFailure() const { return cli::unreadableFailure(file.path(), loaded); }
    // kOk for a row of the list; else the failure naming the list's size.
    int checkRow(int row, const QString &kindWord, const QString &folder) const
    {
        return cli::checkRow(row, contents.records.size(), kindWord, folder);
    }
    records::SaveResult save()
    {
        if constexpr (std::is_same_v<Contents, records::DebitFile>)
            return file.saveDebit(contents);
        else
            return file.save(contents);
    }

private:
    // Column widths as a freshly built list shows them, which the file's
    // widths then overwrite (the window starts from the same).
    static std::vector<std::int32_t> designWidths()
    {
        if constexpr (std::is_same_v<Contents, records::SepaDebitFile>) {
            // No window list shows them yet: every column as wide as the
            // other lists' plain columns.
            return std::vector<std::int32_t>(records::TSepaDebitRecord::fieldCount, 50);
        } else {
            const decltype(Contents::records) none;
            records::RecordListModel model(&none);
            std::vector<std::int32_t> widths;
            for (int i = 0; i < model.columnCount(); ++i)
                widths.push_back(model.designColumnWidth(i));
            return widths;
        }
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
struct SepaDebitList : RecordList<records::SepaDebitFile> {
    explicit SepaDebitList(const QString &folder) : RecordList(folder, records::kSepaDebitFileName) {}
};

// The options the window has stored (read once; the defaults where
// nothing is stored).
const settings::StoredOptions &storedOptions();
// The German date and number formats when the stored option says so, as
// the window applies them at start.
void useStoredFormats();
// The decimal separator the window would use: the German formats when the
// stored option says so, else the system's.
QChar storedDecimalSeparator();
// The creditor of the SEPA direct debits as the settings tab stores it
// (empty texts where nothing is stored).
sepa::Creditor storedCreditor();
// The window's settings file (the printers' corrections are kept there).
QString settingsFile();

// Takes the data folder for a command that writes, waiting a few seconds
// for another program that holds it; on failure reports why (naming the
// holder) followed by `nothingDone`, and returns kFailed.
int lockDataFolder(records::DataFolderLock &lock, const QString &nothingDone);

} // namespace cli
