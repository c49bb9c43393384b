// Helpers for the entry screen tests: the program's windows in a sandbox
// with fixed number and date formats, and typing into any kind of entry
// field as a user would.
#pragma once

#include "apptestsupport.h"
#include "formats.h"
#include "tmainform.h"
#include "windows.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <memory>

namespace entrytest {

// The windows of one run, with the system formats and the C locale until
// start(true) switches to the German format as the option does at start-up.
// Restores both formats when it goes. With `everyScreen` false, the main
// window is as a start builds it: the screens of tabs not shown yet may be
// missing.
class Program {
public:
    explicit Program(bool everyScreen = true)
        : m_everyScreen(everyScreen)
    {
        QLocale::setDefault(QLocale::c());
        app::formats::useSystemFormats();
        m_windows = app::createWindows(m_sandbox.optionsWithDataFolder());
    }
    ~Program()
    {
        m_windows.reset();
        app::formats::useSystemFormats();
        QLocale::setDefault(QLocale::c());
    }
    Program(const Program &) = delete;
    Program &operator=(const Program &) = delete;

    app::TMainForm *form() const
    {
        return m_everyScreen ? &m_windows->mainForm() : &m_windows->mainFormAsStarted();
    }
    const app::Dialogs &dialogs() const { return m_windows->dialogs(); }

    template <class Widget = QWidget>
    Widget *find(const QString &name) const
    {
        return form()->findChild<Widget *>(name);
    }

    // Shows the main window and makes it active; false if it did not become
    // active.
    [[nodiscard]] bool start(bool german)
    {
        find<QCheckBox>(u"GermanFormatCheck"_qs)->setChecked(german);
        form()->show();
        return QTest::qWaitForWindowActive(form());
    }

private:
    bool m_everyScreen;
    apptest::Sandbox m_sandbox;
    std::unique_ptr<app::Windows> m_windows;
};

// The line edit a user types into: the field itself, a combo box's or a
// spin field's.
inline QLineEdit *editOf(QWidget *control)
{
    if (auto *box = qobject_cast<QComboBox *>(control))
        return box->lineEdit();
    if (auto *edit = qobject_cast<QLineEdit *>(control))
        return edit;
    return control->findChild<QLineEdit *>();
}

inline QString shown(QWidget *control)
{
    return editOf(control)->text();
}

// One key event per character, as a keyboard sends text.
inline void type(QWidget *target, const QString &text)
{
    for (QChar c : text)
        QTest::sendKeyEvent(QTest::KeyAction::Click, target, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

// Replaces the whole text of a field as a user would.
inline void retype(QWidget *control, const QString &text)
{
    editOf(control)->selectAll();
    QTest::keyClick(control, Qt::Key_Delete);
    type(control, text);
}

} // namespace entrytest
