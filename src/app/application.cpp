/*
 * Event delivery runs inside one catch-all: notify() hands whatever a handler throws to
 * showEscapedError(), which has escapedErrorText() turn it into German text and shows that in a
 * box.
 */
#include "application.h"

#include "messageboxes.h"

#include <new>

namespace app {

Application::Application(int &argc, char **argv) : QApplication(argc, argv) {}

bool Application::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        showEscapedError(std::current_exception());
    }
    // Reached only after an exception: the event then counts as not handled.
    return false;
}

QString escapedErrorText(std::exception_ptr error)
{
    // Rethrowing gives access to the type behind the pointer. std::bad_alloc is caught first
    // because it derives from std::exception and would otherwise get the general text.
    try {
        std::rethrow_exception(error);
    } catch (const std::bad_alloc &) {
        return QStringLiteral("Nicht genug Arbeitsspeicher: die Aktion wurde abgebrochen.");
    } catch (const std::exception &e) {
        return QStringLiteral("Unerwarteter Fehler: %1. Die Aktion wurde abgebrochen.")
            .arg(QString::fromLocal8Bit(e.what()));
    } catch (...) {
    }
    return QStringLiteral("Unerwarteter Fehler: die Aktion wurde abgebrochen.");
}

void showEscapedError(std::exception_ptr error)
{
    // Showing the box needs memory too; when even that fails, the program
    // still goes on.
    try {
        ui::ask(QApplication::activeWindow(), QMessageBox::Critical, ui::programName(),
                escapedErrorText(error), QMessageBox::Ok);
    } catch (...) {
    }
}

} // namespace app
