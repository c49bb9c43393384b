// The data folder shared with other programs: its lock, the line above the
// tabs that says what the lists may do, the outcome of every load and save
// of a record file, and the lists that must not be changed.
#include "pathnames.h"
#include "guarded.h"
#include "tmainform.h"

#include "messageboxes.h"

#include <QDir>
#include <QGuiApplication>
#include <QLabel>
#include <QTimer>

namespace app {
namespace {

QString quoted(const QString &path)
{
    return QStringLiteral("„%1“").arg(files::shownName(path));
}

// An empty data path stands for the current directory, so the messages name a real folder in that
// case too.
QString folderName(const QString &dataPath)
{
    return quoted(dataPath.isEmpty() ? QDir::currentPath() : dataPath);
}

// Milliseconds between two attempts while another program holds the folder, so a released folder
// is noticed after about two seconds.
constexpr int kLockRetryMs = 2000;

// Files from this size on are written in the background after a sort, so
// that the sorted list is shown without waiting for the disk.
constexpr qint64 kBackgroundSaveFrom = qint64(1) << 20;

} // namespace

// False as well before takeDataFolder() has created the lock.
bool TMainForm::dataFolderHeld() const { return m_lock && m_lock->held(); }

// Only a folder held by another program makes the lists read-only. With no lock yet, or with a
// folder that cannot be written, this is false and the records stay editable in memory.
bool TMainForm::listsReadOnly() const
{
    return m_lock && m_lock->state() == records::DataFolderLock::State::HeldElsewhere;
}

// One flag per list, set by saved() to the outcome of that list's latest save.
bool TMainForm::hasUnsavedRecords() const
{
    return std::find(m_unsaved.begin(), m_unsaved.end(), true) != m_unsaved.end();
}

void TMainForm::saveUnsavedLists()
{
    if (m_unsaved[DomesticList])
        SavePersons();
    if (m_unsaved[SepaList])
        SavePersons2();
    if (m_unsaved[DebitList])
        SavePersons3();
    if (m_unsaved[SepaDebitList])
        SaveSepaDebits();
}

// At the first show, before the lists are read: the folder is taken, or
// the lists open read-only while another program holds it, or the folder
// cannot be written at all, which the user learns at once.
void TMainForm::takeDataFolder()
{
    m_lock = std::make_unique<records::DataFolderLock>(DataPath, QStringLiteral("Talonix-Pro"));
    if (m_files) {
        // Every save verifies right before it replaces its file that the
        // folder is still held.
        m_files->domestic.setLock(m_lock.get());
        m_files->sepa.setLock(m_lock.get());
        m_files->debit.setLock(m_lock.get());
        m_files->sepaDebit.setLock(m_lock.get());
        // What a save in the background did is told on this window's thread.
        for (const ListIndex list : {DomesticList, SepaList, DebitList, SepaDebitList})
            recordFile(list).writeInBackground(kBackgroundSaveFrom, [this, list] {
                QMetaObject::invokeMethod(this, guardedSlot([this, list] { settleSave(list, false); }),
                                          Qt::QueuedConnection);
            });
    }
    if (!m_lockRetry) {
        m_lockRetry = new QTimer(this);
        m_lockRetry->setInterval(kLockRetryMs);
        connect(m_lockRetry, &QTimer::timeout, this, guarded(this, &TMainForm::retryDataFolderLock));
    }
    // While held, the timer keeps the holder file fresh and notices a lost
    // lock; while another program holds the folder, it tries to take it.
    m_lockRetry->start();
    switch (m_lock->tryLock()) {
    case records::DataFolderLock::State::HeldElsewhere:
        break;
    case records::DataFolderLock::State::Unavailable:
        m_toldUnwritable = true;
        ui::ask(this, QMessageBox::Warning, ui::programName(),
                QStringLiteral("In den Datenordner %1 kann nicht geschrieben werden (%2).\n\n"
                               "Neue und geänderte Datensätze bleiben nur erhalten, bis das Programm beendet "
                               "wird.")
                    .arg(folderName(DataPath), m_lock->error()),
                QMessageBox::Ok);
        break;
    case records::DataFolderLock::State::Held:
    case records::DataFolderLock::State::Free:
        break;
    }
    showDataFolderNotice();
}

void TMainForm::retryDataFolderLock()
{
    if (!m_lock)
        return;
    if (m_lock->held()) {
        // The lock files removed or replaced behind this window's back: it
        // stops saving while another program has the folder.
        if (!m_lock->verify())
            showDataFolderNotice();
        return;
    }
    if (m_lock->state() != records::DataFolderLock::State::HeldElsewhere)
        return;
    if (m_lock->tryLock() != records::DataFolderLock::State::Held) {
        showDataFolderNotice(); // the holder may have changed
        return;
    }
    if (hasUnsavedRecords()) {
        // Lost while this window had changes: they are saved now; what the
        // other program saved meanwhile is kept aside by the save.
        showDataFolderNotice();
        saveUnsavedLists();
        return;
    }
    // The other program may have changed every file: read them anew.
    LoadPersons();
    LoadPersons2();
    LoadPersons3();
    LoadSepaDebits();
    showDataFolderNotice();
    ui::ask(this, QMessageBox::Information, ui::programName(),
            QStringLiteral("Der Datenordner %1 ist wieder frei. Die Datensätze wurden neu gelesen; Sie können sie "
                           "jetzt wieder ändern und speichern.")
                .arg(folderName(DataPath)),
            QMessageBox::Ok);
}

void TMainForm::showDataFolderNotice()
{
    refreshEditEntries(); // nothing is taken back while the lists are read-only
    QStringList lines;
    if (listsReadOnly())
        lines << QStringLiteral("Der Datenordner %1 wird von %2 benutzt. Die Datensätze sind nur zum Lesen "
                                "geöffnet; Änderungen werden nicht gespeichert. Sobald der Ordner frei ist, "
                                "werden sie neu gelesen und Sie können wieder speichern.")
                     .arg(folderName(DataPath), records::describeHolder(m_lock->holder()));
    else if (m_lock && m_lock->state() == records::DataFolderLock::State::Unavailable)
        lines << QStringLiteral("In den Datenordner %1 kann nicht geschrieben werden (%2). Neue und geänderte "
                                "Datensätze bleiben nur erhalten, bis das Programm beendet wird.")
                     .arg(folderName(DataPath), m_lock->error());
    else if (m_lock && m_lock->held() && m_lock->withoutShareLocks())
        lines << QStringLiteral("Die Freigabe des Datenordners %1 bietet keine Dateisperren an. Das Programm hält "
                                "andere Programme über die Datei „%2“ fern; ein abgestürztes Programm an einem "
                                "anderen Rechner sperrt den Ordner dann bis zu einer Minute. Abhilfe: die Sperren "
                                "der Freigabe einschalten lassen (NFS ohne die Option „nolock“ und mit laufendem "
                                "rpc.statd, SMB ohne die Option „nobrl“).")
                     .arg(folderName(DataPath), QLatin1String(records::kHolderFileName));
    if (hasUnsavedRecords())
        lines << QStringLiteral("Nicht alle Datensätze konnten in den Datenordner %1 gespeichert werden; sie bleiben "
                                "nur erhalten, bis das Programm beendet wird.")
                     .arg(folderName(DataPath));
    for (const QString &file : m_unreadableFile)
        if (!file.isEmpty())
            lines << QStringLiteral("Die Datei %1 kann nicht gelesen werden; ihre Liste ist nur zum Lesen geöffnet "
                                    "und die Datei wird nicht ersetzt.")
                         .arg(quoted(file));
    DataFolderNotice->setText(lines.join(QLatin1Char('\n')));
    DataFolderNotice->setVisible(!lines.isEmpty());
}

// Asked before a list is changed; a refusal has already been explained to the user when this
// returns false. An unwritable folder is no reason to refuse.
bool TMainForm::mayChange(FormKind kind)
{
    // The kind serves directly as an index into the array that loaded() fills by ListIndex, so
    // both enumerations must number the lists alike.
    const QString &unreadable = m_unreadableFile[std::size_t(kind)];
    QString why;
    if (listsReadOnly())
        why = QStringLiteral("Der Datenordner %1 wird von %2 benutzt. Solange können die Datensätze nicht geändert "
                             "werden.")
                  .arg(folderName(DataPath), records::describeHolder(m_lock->holder()));
    else if (!unreadable.isEmpty())
        why = QStringLiteral("Die Datei %1 kann nicht gelesen werden. Damit sie nicht durch eine leere Liste "
                             "ersetzt wird, kann diese Liste nicht geändert werden.")
                  .arg(quoted(unreadable));
    if (why.isEmpty())
        return true;
    ui::ask(this, QMessageBox::Information, ui::programName(), why, QMessageBox::Ok);
    return false;
}

bool TMainForm::maySave()
{
    if (!m_lock)
        return false;
    // A folder that could not be written at start may be there by now.
    if (m_lock->state() == records::DataFolderLock::State::Unavailable)
        m_lock->tryLock();
    if (m_lock->state() == records::DataFolderLock::State::HeldElsewhere) {
        showDataFolderNotice();
        return false;
    }
    return true;
}

void TMainForm::loaded(ListIndex list, const records::LoadResult &result, const records::RecordFile &file)
{
    const bool unreadable = result.status == records::LoadStatus::Unreadable;
    // Read before the next line overwrites it: the message appears only when a file turns
    // unreadable, not at each reload of a file that still is.
    const bool wasUnreadable = !m_unreadableFile[list].isEmpty();
    // The stored path doubles as the flag: empty means the list's file can be read.
    m_unreadableFile[list] = unreadable ? file.path() : QString();
    if (unreadable && !wasUnreadable)
        ui::ask(this, QMessageBox::Warning, ui::programName(),
                QStringLiteral("Die Datei %1 ist vorhanden, kann aber nicht gelesen werden (%2).\n\n"
                               "Sie wird weder als leere Liste gelesen noch ersetzt; ihre Liste bleibt nur zum "
                               "Lesen geöffnet.")
                    .arg(quoted(file.path()), result.detail),
                QMessageBox::Ok);
    if (unreadable != wasUnreadable && DataFolderNotice)
        showDataFolderNotice();
}

records::RecordFile &TMainForm::recordFile(ListIndex list)
{
    switch (list) {
    case DomesticList:
        return m_files->domestic;
    case SepaList:
        return m_files->sepa;
    case DebitList:
        break;
    case SepaDebitList:
        return m_files->sepaDebit;
    }
    return m_files->debit;
}

void TMainForm::settleSave(ListIndex list, bool wait)
{
    if (!m_files)
        return;
    records::RecordFile &file = recordFile(list);
    if (const std::optional<records::SaveResult> result = wait ? file.settle() : file.settleIfWritten())
        saved(list, *result, file);
}

void TMainForm::settleSaves()
{
    for (const ListIndex list : {DomesticList, SepaList, DebitList, SepaDebitList})
        settleSave(list);
}

void TMainForm::saved(ListIndex list, const records::SaveResult &result, const records::RecordFile &file)
{
    if (result.pending) // told once settled
        return;
    if (!result.outsideCopy.isEmpty())
        ui::ask(this, QMessageBox::Warning, ui::programName(),
                QStringLiteral("Die Datei %1 war von einem anderen Programm geändert worden. Diese Fassung ist als %2 "
                               "aufbewahrt; gespeichert wurden die Datensätze dieses Fensters.")
                    .arg(quoted(file.path()), quoted(result.outsideCopy)),
                QMessageBox::Ok);
    const bool hadUnsaved = hasUnsavedRecords();
    m_unsaved[list] = !result.ok;
    if (!result.ok) {
        if (!m_toldUnwritable && m_unreadableFile[list].isEmpty()) {
            m_toldUnwritable = true;
            ui::ask(this, QMessageBox::Critical, ui::programName(),
                    QStringLiteral("Die Datensätze konnten nicht in den Datenordner %1 gespeichert werden:\n%2\n\n"
                                   "Sie bleiben nur erhalten, bis das Programm beendet wird. Jede weitere "
                                   "Speicherung versucht es erneut.")
                        .arg(folderName(DataPath), result.error),
                    QMessageBox::Ok);
        }
    } else if (hadUnsaved && !m_savingPending) {
        // The folder can be written again: every list still unsaved now.
        m_savingPending = true;
        saveUnsavedLists();
        m_savingPending = false;
    }
    if (hadUnsaved != hasUnsavedRecords())
        showDataFolderNotice();
}

} // namespace app
