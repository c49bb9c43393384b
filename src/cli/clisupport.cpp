/*
 * Turns command line words into checked values and folders, and failures into a printed message
 * with an exit status. Messages go through err, which escapes control characters, so usageError,
 * failure and the warnings need no escaping of their own. Row numbers pass two stages:
 * parseRowsOption checks and sorts the text without knowing the list, and rowsToWrite compares the
 * rows with the record count. The stored options are read once and shared by foldersOf, the format
 * functions and storedCreditor.
 */
#include "clisupport.h"

#include "storedcreditor.h"

#include "cp1252.h"
#include "datafolder.h"
#include "pathnames.h"
#include "numberformats.h"
#include "settingsfile.h"

#include <QCoreApplication>
#include <algorithm>
#include <chrono>
#include <cstdio>

namespace cli {
namespace {

void write(std::FILE *stream, const QString &text)
{
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, std::size_t(bytes.size()), stream);
}

// How long a command that writes waits for a data folder that another
// program holds.
constexpr std::chrono::seconds kLockWait{5};

} // namespace

// Standard output gets the text unescaped, so record fields have to go through escapedField before
// they come here.
void out(const QString &text) { write(stdout, text); }
// Messages quote outside text (file names, a lock holder's name, fields of
// records and CSV files): no control byte of it reaches the terminal.
void err(const QString &text) { write(stderr, escapedControls(text, true)); }

int usageError(const QString &message)
{
    err(QStringLiteral("talonix-cli: %1\nHilfe: talonix-cli --help\n").arg(message));
    return kUsage;
}

int wrongArguments(const QString &command)
{
    return usageError(QStringLiteral("Falsche Argumente für „%1“.").arg(command));
}

int failure(const QString &message)
{
    err(QStringLiteral("talonix-cli: %1\n").arg(message));
    return kFailed;
}

QString withReason(const QString &message, const QString &reason)
{
    return reason.isEmpty() ? message : message + QLatin1Char(' ') + reason;
}

QString quoted(const QString &path)
{
    return QStringLiteral("„%1“").arg(files::shownName(path));
}

// The bytes are Windows-1252 and are decoded first, so the escaping tests characters, not raw
// bytes. Line breaks are escaped too, which keeps a field on one line of output.
QString escapedField(std::string_view bytes) { return escapedControls(text::fromCp1252(bytes), false); }

// The order of the tests matters: the kept line feed comes first, and TAB, CR and LF get their
// short forms before the range test would turn them into hex. Values are padded to two digits, so
// 0x07 becomes \x07. Surrogate halves lie above the range and are copied one by one, so a pair
// stays whole.
QString escapedControls(const QString &raw, bool keepLineBreaks)
{
    QString text;
    text.reserve(raw.size());
    for (const QChar c : raw) {
        const char16_t u = c.unicode();
        if (u == u'\n' && keepLineBreaks)
            text += c;
        else if (u == u'\t')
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

// A word that is known but not allowed here ends in the same error as an unknown one, and `kind`
// is then left unset.
bool parseKind(const QString &word, Kind &kind, bool debitAllowed, bool sepaDebitAllowed)
{
    if (word == QLatin1String("domestic"))
        kind = Kind::Domestic;
    else if (word == QLatin1String("sepa"))
        kind = Kind::Sepa;
    else if (word == QLatin1String("debit") && debitAllowed)
        kind = Kind::Debit;
    else if (word == QLatin1String("sepa-debit") && sepaDebitAllowed)
        kind = Kind::SepaDebit;
    else {
        QStringList possible = {QStringLiteral("domestic"), QStringLiteral("sepa")};
        if (debitAllowed)
            possible << QStringLiteral("debit");
        if (sepaDebitAllowed)
            possible << QStringLiteral("sepa-debit");
        // The last name is taken off for the „und“: with both flags the text reads „domestic,
        // sepa, debit und sepa-debit“, with neither „domestic und sepa“.
        const QString last = possible.takeLast();
        usageError(QStringLiteral("Unbekannte Liste „%1“; möglich sind %2 und %3.")
                       .arg(word, possible.join(QStringLiteral(", ")), last));
        return false;
    }
    return true;
}

std::optional<Kind> listArgument(const CommandLine &c, qsizetype wordCount, bool debitAllowed,
                                 bool sepaDebitAllowed)
{
    Kind kind;
    // The count includes the command's own name. This test has to precede the access to words[1],
    // which needs a `wordCount` of at least 2.
    if (c.words.size() != wordCount) {
        wrongArguments(c.words[0]);
        return std::nullopt;
    }
    if (!parseKind(c.words[1], kind, debitAllowed, sepaDebitAllowed))
        return std::nullopt;
    return kind;
}

std::optional<int> parseRow(const QString &word)
{
    bool isNumber = false;
    const int row = word.toInt(&isNumber);
    if (!isNumber) {
        usageError(QStringLiteral("„%1“ ist keine Zeilennummer (0, 1, 2 ...).").arg(word));
        return std::nullopt;
    }
    return row;
}

std::optional<std::vector<std::size_t>> parseRowsOption(const QString &text, QString &error)
{
    std::vector<std::size_t> rows;
    for (const QString &part : text.split(QLatin1Char(','))) {
        const QString word = part.trimmed();
        // The digit test refuses a sign, which toULongLong would accept in „+3“. The empty test
        // refuses „0,,2“ and a trailing comma, where all_of alone would be true.
        bool ok = !word.isEmpty() && std::all_of(word.begin(), word.end(), [](QChar c) { return c.isDigit(); });
        const qulonglong row = ok ? word.toULongLong(&ok) : 0;
        // The limit lets rowsToWrite turn a row into an int without loss.
        if (!ok || row > qulonglong(INT32_MAX)) {
            error = QStringLiteral("„%1“ ist keine Liste von Zeilennummern (ab 0, durch Kommas getrennt, z. B. "
                                   "0,2,5).")
                        .arg(text);
            return std::nullopt;
        }
        if (std::find(rows.begin(), rows.end(), std::size_t(row)) != rows.end()) {
            error = QStringLiteral("Die Zeile %1 steht zweimal in „%2“.").arg(row).arg(text);
            return std::nullopt;
        }
        rows.push_back(std::size_t(row));
    }
    // rowsToWrite relies on this order: it checks the last row only.
    std::sort(rows.begin(), rows.end());
    return rows;
}

bool readRowsOption(const CommandLine &c, std::optional<std::vector<std::size_t>> &rows)
{
    // True with `rows` still empty means that no choice was made, which rowsToWrite takes as every
    // row.
    if (c.rows.isEmpty())
        return true;
    QString error;
    rows = parseRowsOption(c.rows, error);
    if (!rows)
        usageError(error);
    return rows.has_value();
}

std::vector<std::size_t> rowsToWrite(const std::optional<std::vector<std::size_t>> &chosen, std::size_t count,
                                     const QString &kindWord, const QString &folder, const QString &emptyMessage,
                                     int &status)
{
    if (chosen) {
        // The rows are ascending and there is at least one, as parseRowsOption refuses an empty
        // text, so the last is the largest and stands for the rest. With 0,2,5 a list of 6 records
        // passes and one of 5 fails.
        status = checkRow(int(chosen->back()), count, kindWord, folder);
        return status == kOk ? *chosen : std::vector<std::size_t>{};
    }
    std::vector<std::size_t> rows(count);
    for (std::size_t i = 0; i < count; ++i)
        rows[i] = i;
    status = rows.empty() ? failure(emptyMessage) : kOk;
    return rows;
}

Folders foldersOf(const CommandLine &c, bool createDataFolder)
{
    Folders f;
    QString program = c.programFolder.isEmpty() ? files::programFolder() : c.programFolder;
    if (program.isEmpty())
        program = QCoreApplication::applicationDirPath();
    // Settled before the data folder, as dataPathFor and GetProgramDir both take it.
    f.program = records::withTrailingSlash(program);
    // --data wins outright: the stored options are not read here and `createDataFolder` has no
    // effect.
    if (!c.dataFolder.isEmpty()) {
        f.data = records::withTrailingSlash(c.dataFolder);
        return f;
    }
    // The folder the window would choose, from the stored choice of its
    // data folder dialog.
    const settings::DataPathOptions &stored = storedOptions().dataPath;
    using Choice = settings::DataPathOptions::Choice;
    const records::DataFolderChoice choice{stored.choice() == Choice::ProgramFolder,
                                           stored.choice() == Choice::UserFolder, stored.folder};
    const QString home = records::userDataHome();
    // GetProgramDir is handed over inside a function, so a per-user folder is looked up or created
    // only if dataPathFor calls it.
    f.data = records::dataPathFor(choice, f.program, [&] {
        return records::GetProgramDir(createDataFolder, home, f.program);
    });
    return f;
}

// Other states pass in silence; an unreadable file is a failure, which the caller reports through
// unreadableFailure.
void warnAbout(const QString &path, const records::LoadResult &loaded)
{
    if (loaded.status == records::LoadStatus::WrongMagic)
        err(QStringLiteral("Warnung: %1 ist keine Datensatzdatei des Programms und wird als leer "
                           "gelesen.\n")
                .arg(quoted(path)));
    else if (loaded.status == records::LoadStatus::Damaged)
        err(QStringLiteral("Warnung: %1 ist beschädigt (%2); gelesen wurde, was vollständig war.\n")
                .arg(quoted(path), loaded.detail));
}

int unreadableFailure(const QString &path, const records::LoadResult &loaded)
{
    return failure(QStringLiteral("Die Datensatzdatei %1 ist vorhanden, kann aber nicht gelesen werden (%2).")
                       .arg(quoted(path), loaded.detail));
}

int checkRow(int row, std::size_t count, const QString &kindWord, const QString &folder)
{
    if (row >= 0 && std::size_t(row) < count)
        return kOk;
    return failure(QStringLiteral("Die Liste „%1“ in %2 hat %3 Datensätze; Zeile %4 gibt es nicht.")
                       .arg(kindWord, quoted(folder))
                       .arg(count)
                       .arg(row));
}

const settings::StoredOptions &storedOptions()
{
    // Read on the first call and kept until the program ends, so a later change of the settings
    // file is not seen by this run, and the returned reference stays valid.
    static const settings::StoredOptions options =
        settings::readStoredOptions(records::userConfigHome(), QString::fromUtf16(settings::kDefaultBaseName));
    return options;
}

QChar storedDecimalSeparator()
{
    // Has to come first: the separator is taken from the formats in force at this moment.
    useStoredFormats();
    return records::formats::decimalSeparator();
}

sepa::Creditor storedCreditor()
{
    return sepa::storedCreditor(storedOptions());
}

void useStoredFormats()
{
    if (storedOptions().main.germanFormats)
        records::formats::useGermanFormats();
}

QString settingsFile()
{
    return settings::registryFilePath(records::userConfigHome(), QString::fromUtf16(settings::kDefaultBaseName));
}

// kOk comes only from Held. Free after the wait means the lock was not taken, so it is reported
// like a folder that cannot be written. A folder held by another program gets its own message with
// the holder's name.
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

} // namespace cli
