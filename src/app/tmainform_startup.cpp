// Start-up, data folder and shutdown of the main window.
#include "tmainform.h"
#include "guarded.h"

#include "datafolder.h"
#include "decimalfield.h"
#include "formats.h"
#include "messageboxes.h"
#include "pathnames.h"
#include "tdatapathform.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QTreeView>

namespace app {

TMainForm::~TMainForm()
{
    saveStoredValuesAtEnd();
    FormDestroy();
    // The record arrays go before the widgets do, and a window that is still
    // shown hides its lists on the way, which would make them read the
    // arrays once more. The lists go first (cheaper than emptying them).
    for (QTreeView **list : {&ListView1, &ListView2, &ListView3, &ListView4}) {
        delete *list;
        *list = nullptr;
    }
}

QString TMainForm::GetProgramDir(bool create) const
{
    return records::GetProgramDir(create, m_options.dataHome, m_programFolder);
}

void TMainForm::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    if (m_started)
        return;
    runGuarded([this] {
        restoreStoredValues();
        FormShow();
    });
    if (m_options.quitAfterShow)
        QMetaObject::invokeMethod(this, guarded(this, &TMainForm::quitWithoutAsking), Qt::QueuedConnection);
}

// The one-time initialisation of the first show.
void TMainForm::FormShow()
{
    if (m_started)
        return;
    m_started = true;

    m_programFolder = records::withTrailingSlash(m_options.programFolder);

    restoreRenameDialog();
    BenenneUm();
    restoreDataPathForm();

    const records::DataFolderChoice choice =
        m_dialogs.dataPath ? m_dialogs.dataPath->choice() : records::DataFolderChoice{};
    if (m_dialogs.dataPath)
        m_dialogs.dataPath->setUserFolder(GetProgramDir(false));
    DataPath = records::dataPathFor(choice, m_programFolder, [this] { return GetProgramDir(true); });
    if (const auto setPath = records::setPathOption(m_options.arguments))
        DataPath = *setPath;

    LoadBLZ();

    m_files = RecordFiles{records::RecordFile(DataPath + QLatin1String(records::kDomesticFileName)),
                          records::RecordFile(DataPath + QLatin1String(records::kSepaFileName)),
                          records::RecordFile(DataPath + QLatin1String(records::kDebitFileName)),
                          records::RecordFile(DataPath + QLatin1String(records::kSepaDebitFileName))};
    takeDataFolder();
    LoadPersons();
    LoadPersons2();
    LoadPersons3();
    LoadSepaDebits();

    GrenzeCheckClick();
    loadprinter(QStringLiteral("printer0"));
    setDatePickersToToday();
    restoreToPrintForm();
    applyGermanFormat();
    selectSepaForm();
}

void TMainForm::closeEvent(QCloseEvent *event)
{
    // A failure while asking keeps the window open; one while saving
    // still lets it close.
    bool canClose = false;
    runGuarded([&] {
        bool asked = true;
        FormCloseQuery(asked);
        canClose = asked;
    });
    if (!canClose) {
        event->ignore();
        return;
    }
    runGuarded([this] { saveStoredValues(); });
    event->accept();
    runGuarded([this] { FormClose(); });
}

void TMainForm::FormCloseQuery(bool &canClose)
{
    if (!m_askBeforeClosing)
        return;
    QString text = QStringLiteral("Hiermit beenden Sie das Programm!");
    if (hasUnsavedRecords())
        text += QStringLiteral("\n\nAchtung: Nicht alle Datensätze konnten in den Datenordner „%1“ gespeichert "
                               "werden. Was beim Beenden nicht gespeichert werden kann, geht verloren.")
                    .arg(files::shownName(DataPath));
    const auto answer = ui::ask(this, QMessageBox::Information, QStringLiteral("Programm beenden"), text,
                                QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Ok);
    canClose = answer == QMessageBox::Ok;
}

void TMainForm::FormClose()
{
    QCoreApplication::quit();
}

// Runs when the window is destroyed. Before the first show DataPath is not
// known, and nothing has been loaded that could be written back.
void TMainForm::FormDestroy()
{
    if (!m_started)
        return;
    saveprinter(QStringLiteral("printer0"));
    settleSaves(); // the end waits for every save still being written
    SavePersons();
    SavePersons2();
    SavePersons3();
    SaveSepaDebits();
}

void TMainForm::quitWithoutAsking()
{
    m_askBeforeClosing = false;
    close();
}

// German number and date format: every decimal and amount field keeps its
// value and shows it with a decimal comma from now on, and the date pickers
// show "dd.MM.yyyy". The start-up applies the stored choice; a click on the
// option switches at once (GermanFormatCheckClick).
void TMainForm::applyGermanFormat()
{
    if (!GermanFormatCheck->isChecked())
        return;
    formats::useGermanFormats();
    const QLocale german = ui::germanNumberLocale();
    QLocale::setDefault(german);
    for (QWidget *window : QApplication::topLevelWidgets())
        window->setLocale(german);
    showDatesInFormat();
}

void TMainForm::GermanFormatCheckClick()
{
    if (GermanFormatCheck->isChecked()) {
        applyGermanFormat();
        return;
    }
    formats::useSystemFormats();
    const QLocale system = QLocale::system();
    QLocale::setDefault(system);
    for (QWidget *window : QApplication::topLevelWidgets())
        window->setLocale(system);
    showDatesInFormat();
}

} // namespace app
