/*
 * Creates, connects and destroys the windows of one run. Windows owns the main form and the
 * dialogs; the main form gets the dialog pointers through setDialogs() and requests the late ones
 * through the maker callback, which ends in makeDialog(). run() ties this together: create, show,
 * run the event loop, then destroy.
 */
#include "windows.h"

#include "deferredicons.h"
#include "tdatapathform.h"
#include "tfeldkform.h"
#include "tovertakeform.h"
#include "tskontoform.h"
#include "ttoprintform.h"
#include "tumbenennenform.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace app {

Windows::Windows(StartupOptions options)
    : m_mainForm(std::make_unique<TMainForm>(std::move(options)))
{
    m_dialogs.toPrint = new TToPrintForm;
    m_dialogs.dataPath = new TDataPathForm;
    m_dialogs.umbenennen = new TUmbenennenForm;
    m_mainForm->setDialogs(m_dialogs);
    // The callback holds this object's address, so it must be taken back before the object goes;
    // the destructor does that.
    m_mainForm->setDialogMaker([this](LaterDialog dialog) { makeDialog(dialog); });
}

// Creates the dialog only if its pointer is still null, so repeated requests keep the same one,
// then passes the updated set to the main form.
void Windows::makeDialog(LaterDialog dialog)
{
    switch (dialog) {
    case LaterDialog::FeldK:
        if (!m_dialogs.feldK)
            m_dialogs.feldK = new TFeldKForm;
        break;
    case LaterDialog::OverTake:
        if (!m_dialogs.overTake)
            m_dialogs.overTake = new TOverTakeForm;
        break;
    case LaterDialog::Skonto:
        if (!m_dialogs.skonto)
            m_dialogs.skonto = new TSkontoForm;
        break;
    }
    m_mainForm->setDialogs(m_dialogs);
}

const Dialogs &Windows::dialogs()
{
    for (LaterDialog dialog : {LaterDialog::FeldK, LaterDialog::OverTake, LaterDialog::Skonto})
        makeDialog(dialog);
    return m_dialogs;
}

Windows::~Windows()
{
    // Saving comes first, while the dialogs whose fields hold values still exist. The maker is
    // then removed so that no dialog can be created during the teardown.
    m_mainForm->saveStoredValuesAtEnd();
    m_mainForm->setDialogMaker({});
    delete m_dialogs.umbenennen;
    delete m_dialogs.dataPath;
    delete m_dialogs.toPrint;
    // The late dialogs may never have been made; deleting a null pointer does nothing.
    delete m_dialogs.skonto;
    delete m_dialogs.overTake;
    delete m_dialogs.feldK;
    // Clears the main form's dialog pointers before its own destructor runs, since their targets
    // are gone.
    m_mainForm->setDialogs({});
    m_mainForm.reset();
}

void setUpApplication(QApplication &application)
{
    // The task bar shows the main window's caption. An application display
    // name would be appended to every window title on X11, so none is set.
    auto *translator = new QTranslator(&application);
    // The language is fixed to German whatever the system uses. If no translation is found,
    // nothing is installed and Qt keeps its built-in texts.
    if (translator->load(QLocale(QLocale::German, QLocale::Germany), QStringLiteral("qtbase"),
                         QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(translator);
    installDeferredIconStyle();
}

std::unique_ptr<Windows> createWindows(StartupOptions options)
{
    return std::make_unique<Windows>(std::move(options));
}

int run(QApplication &application, StartupOptions options)
{
    const auto windows = createWindows(std::move(options));
    windows->mainFormAsStarted().show();
    // The exit code is determined before the local windows are destroyed, so their closing work
    // runs after the event loop has ended but while the application object still exists.
    return application.exec();
}

} // namespace app
