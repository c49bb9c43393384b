/*
 * Sends message boxes, modal dialogs and file choices each through a replaceable handler. ask(),
 * exec() and askFileName() call the installed handler and run Qt's own modal loop only when there
 * is none; showError() and askSaveFileName() build on them and so are redirected too. The handlers
 * live in function-local statics, which the set functions swap. The two window helpers only adjust
 * size or position and use no handler.
 */
#include "messageboxes.h"

#include <QGuiApplication>
#include <QScreen>

#include <QAbstractButton>
#include <QDialog>
#include <QFileDialog>
#include <QFontMetrics>
#include <utility>

namespace ui {
namespace {

// Returns a reference so that ask() and setQuestionHandler() work on the same object, which is
// built empty on the first call.
QuestionHandler &questionHandler()
{
    static QuestionHandler handler;
    return handler;
}

DialogHandler &dialogHandler()
{
    static DialogHandler handler;
    return handler;
}

FileHandler &fileHandler()
{
    static FileHandler handler;
    return handler;
}

QString showFileDialog(const FileQuestion &q)
{
    QFileDialog dialog(q.parent, q.caption);
    const bool save = q.mode == FileQuestion::Mode::Save;
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // AnyFile accepts a name that does not exist yet, which saving needs; opening insists on an
    // existing file.
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog.setNameFilter(q.filter);
    dialog.setDefaultSuffix(q.defaultSuffix);
    dialog.setOption(QFileDialog::DontConfirmOverwrite, !q.confirmOverwrite);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

QMessageBox::StandardButton showMessageBox(const Question &q)
{
    // Messages quote outside text (file names, a lock holder's name, record
    // fields): plain text always, set before the text so that nothing of it
    // is ever laid out as rich text.
    QMessageBox box(q.icon, q.caption, QString(), q.buttons, q.parent);
    box.setTextFormat(Qt::PlainText);
    box.setText(q.text);
    if (q.defaultButton != QMessageBox::NoButton)
        box.setDefaultButton(q.defaultButton);
    static const std::pair<QMessageBox::StandardButton, const char *> kGerman[] = {
        {QMessageBox::Ok, "OK"},
        {QMessageBox::Cancel, "Abbrechen"},
        {QMessageBox::Yes, "&Ja"},
        {QMessageBox::No, "&Nein"},
    };
    // button() gives null for a button this box does not have; buttons outside the table keep Qt's
    // own caption.
    for (const auto &[button, caption] : kGerman)
        if (QAbstractButton *b = box.button(button))
            b->setText(QString::fromUtf8(caption));
    return static_cast<QMessageBox::StandardButton>(box.exec());
}

} // namespace

QMessageBox::StandardButton ask(QWidget *parent, QMessageBox::Icon icon, const QString &caption,
                                const QString &text, QMessageBox::StandardButtons buttons,
                                QMessageBox::StandardButton defaultButton)
{
    const Question q{parent, icon, caption, text, buttons, defaultButton};
    if (questionHandler())
        return questionHandler()(q);
    return showMessageBox(q);
}

int exec(QDialog &dialog)
{
    if (dialogHandler())
        return dialogHandler()(dialog);
    return dialog.exec();
}

QString askFileName(const FileQuestion &question)
{
    if (fileHandler())
        return fileHandler()(question);
    return showFileDialog(question);
}

QuestionHandler setQuestionHandler(QuestionHandler handler)
{
    // Handing back the old handler lets the caller reinstall it later.
    return std::exchange(questionHandler(), std::move(handler));
}

DialogHandler setDialogHandler(DialogHandler handler)
{
    return std::exchange(dialogHandler(), std::move(handler));
}

FileHandler setFileHandler(FileHandler handler)
{
    return std::exchange(fileHandler(), std::move(handler));
}

void leaveRoomForTitle(QWidget &window)
{
    QFont bold = window.font();
    bold.setBold(true);
    // For a caption 300 pixels wide, `needed` is 450: a window fixed at 400 grows to 450, one
    // fixed at 500 stays, and a resizable one with a minimum of 200 gets a minimum of 450.
    const int needed = QFontMetrics(bold).horizontalAdvance(window.windowTitle()) + 150;
    if (window.minimumWidth() == window.maximumWidth()) { // a window of fixed size stays fixed
        if (window.width() < needed)
            window.setFixedWidth(needed);
    } else if (window.minimumWidth() < needed) {
        window.setMinimumWidth(needed);
    }
}

QString askSaveFileName(QWidget *parent, const QString &filter, const QString &suffix, const QString &caption)
{
    FileQuestion q;
    q.parent = parent;
    q.mode = FileQuestion::Mode::Save;
    q.caption = caption.isEmpty() ? QStringLiteral("Speichern unter") : caption;
    q.filter = filter;
    q.defaultSuffix = suffix;
    q.confirmOverwrite = true;
    return askFileName(q);
}

void showError(QWidget *parent, const QString &text)
{
    ask(parent, QMessageBox::Critical, programName(), text, QMessageBox::Ok);
}

void centreOnScreen(QWidget &window)
{
    // With no screen at all the window stays where it is.
    if (const QScreen *screen = window.screen() ? window.screen() : QGuiApplication::primaryScreen()) {
        // move() places the corner of the frame, not of the content, so the frame is what gets
        // centred: 800 by 600 on a free area of 1920 by 1040 at the origin goes to (560, 220).
        QRect frame = window.frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        window.move(frame.topLeft());
    }
}

} // namespace ui
