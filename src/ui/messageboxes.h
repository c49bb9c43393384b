// The one way the program shows a modal message box or a modal dialog.
//
// Every question to the user and every modal dialog goes through ask() and
// exec(), every choice of a file through askFileName(). By default they run
// the real modal loop; a replaced handler (used by tests and by a start
// without user) answers instead. Handlers are process-wide and used on the
// user-interface thread only.
#pragma once

#include <QMessageBox>
#include <QString>
#include <functional>

class QDialog;

namespace ui {

// The program's name: the main window's caption and the caption of the
// program's own message boxes.
inline QString programName() { return QStringLiteral("Kestrova Talonix-Pro 3.0"); }

// What a message box shows.
struct Question {
    QWidget *parent = nullptr;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QString caption;
    QString text;
    QMessageBox::StandardButtons buttons;
    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
};

// Returns the button the user chose; QMessageBox::Cancel or the escape
// button when the box was closed without a choice.
using QuestionHandler = std::function<QMessageBox::StandardButton(const Question &)>;

// Runs `dialog` modally and returns its result (QDialog::Accepted or
// QDialog::Rejected). The dialog is owned by the caller.
using DialogHandler = std::function<int(QDialog &)>;

// Shows a message box with German button texts.
QMessageBox::StandardButton ask(QWidget *parent, QMessageBox::Icon icon,
                                const QString &caption, const QString &text,
                                QMessageBox::StandardButtons buttons,
                                QMessageBox::StandardButton defaultButton = QMessageBox::NoButton);

// Shows `dialog` modally.
int exec(QDialog &dialog);

// Asks for a file to write: `caption` ("Speichern unter" when empty),
// `filter` (e.g. "CSV Dateien (*.csv)"), `suffix` appended to a name typed
// without one; asks before replacing a file. Empty when cancelled.
QString askSaveFileName(QWidget *parent, const QString &filter, const QString &suffix,
                        const QString &caption = QString());

// The program's error box: `text` with the program's caption and OK.
void showError(QWidget *parent, const QString &text);

// Moves `window` so that its frame is centred on the free area of its
// screen (the primary screen when it has none yet).
void centreOnScreen(QWidget &window);

// Makes `window` at least as wide as a title bar needs for its caption (in
// a bold font) beside the window's icon and buttons, so that the caption is
// not cut. Call after setting the caption and any fixed size.
void leaveRoomForTitle(QWidget &window);

// What a file dialog asks for: a file to write (Save) or to read (Open).
struct FileQuestion {
    enum class Mode { Save, Open };
    QWidget *parent = nullptr;
    Mode mode = Mode::Open;
    QString caption;
    QString filter;        // Qt name filter, e.g. "CSV Dateien (*.csv)"
    QString defaultSuffix; // appended to a name typed without one, no dot
    bool confirmOverwrite = true; // Save: asks before replacing a file
};

// Returns the chosen file's path, or an empty string when the dialog was
// cancelled.
using FileHandler = std::function<QString(const FileQuestion &)>;

// Shows a file dialog.
QString askFileName(const FileQuestion &question);

// Replace the handlers; an empty function restores the real modal loop.
// Each returns the handler it replaced.
QuestionHandler setQuestionHandler(QuestionHandler handler);
DialogHandler setDialogHandler(DialogHandler handler);
FileHandler setFileHandler(FileHandler handler);

} // namespace ui
