// Process entry: the application set-up and the windows of one run.
//
// A run creates the main window and then the dialogs whose stored values
// its first show reads: TToPrintForm, TDataPathForm, TUmbenennenForm.
// TFeldKForm, TOverTakeForm and TSkontoForm are made when the window first
// uses them. All live until the run ends; the dialogs are destroyed first
// (TUmbenennenForm, TDataPathForm, TToPrintForm, TSkontoForm, TOverTakeForm,
// TFeldKForm), then the main window, which writes the record files (see
// TMainForm).
#pragma once

#include "startupoptions.h"
#include "tmainform.h"

#include <memory>

class QApplication;

namespace app {

class Windows {
public:
    explicit Windows(StartupOptions options);
    ~Windows();
    Windows(const Windows &) = delete;
    Windows &operator=(const Windows &) = delete;

    // The main window with every screen built, for code that reaches into
    // its controls by name (see TMainForm::buildEveryScreen).
    TMainForm &mainForm() const
    {
        m_mainForm->buildEveryScreen();
        return *m_mainForm;
    }
    // The main window as a start builds it: the screens of the tabs not
    // shown yet may still be missing.
    TMainForm &mainFormAsStarted() const { return *m_mainForm; }
    // Every dialog, each made now if the window has not used it yet.
    const Dialogs &dialogs();

private:
    void makeDialog(LaterDialog dialog);

    std::unique_ptr<TMainForm> m_mainForm;
    Dialogs m_dialogs;
};

// Sets the application's display name and the German texts of Qt's own
// dialogs. Call once, after the QApplication is made.
void setUpApplication(QApplication &application);

// Creates the windows of a run.
std::unique_ptr<Windows> createWindows(StartupOptions options);

// A whole run: creates the windows, shows the main window, runs the event
// loop until the main window closes, destroys the windows (which writes the
// record files) and returns the loop's exit code. With
// options.quitAfterShow the run ends right after the first show.
int run(QApplication &application, StartupOptions options);

} // namespace app
