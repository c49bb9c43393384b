// The program's application object: a QApplication whose event delivery
// catches what a handler lets escape.
//
// Every handler of the windows runs from an event (a click, a key, a timer,
// a queued call). Whatever it throws (std::bad_alloc when memory runs out,
// any other exception) ends that handler only: the error box says so in
// German and the program goes on with the next event. The records already
// in the lists and the settings stay as they were before the handler ran.
#pragma once

#include <QApplication>
#include <QString>
#include <exception>

namespace app {

class Application : public QApplication {
public:
    Application(int &argc, char **argv);

    bool notify(QObject *receiver, QEvent *event) override;
};

// The German text of the error box for `error`, an exception that escaped
// a handler: "Nicht genug Arbeitsspeicher: die Aktion wurde abgebrochen."
// for std::bad_alloc, "Unerwarteter Fehler: <what()>. Die Aktion wurde
// abgebrochen." for another std::exception.
QString escapedErrorText(std::exception_ptr error);

// Shows the error box for `error` over the active window.
void showEscapedError(std::exception_ptr error);

} // namespace app
