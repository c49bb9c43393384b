// File name field: a line edit for the path of one file with a browse
// button at its right end that opens the file-open dialog.
//
// The text is the standard `text` property (setText emits textChanged on a
// real change), so whoever restores it by name sets it as typing would.
#pragma once

#include <QLineEdit>

namespace ui {

class FilenameEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit FilenameEdit(QWidget *parent = nullptr);

    // Name filters of the file-open dialog, e.g. "Bilder (*.bmp *.jpg)".
    void setNameFilters(const QStringList &filters) { m_filters = filters; }

    // Shows the file-open dialog (through ui::exec), starting at the current
    // text. A chosen file replaces the text and fileChosen follows;
    // cancelling keeps the text and emits nothing.
    void browse();

    // True while browse() sets the chosen name, so a textChanged handler
    // can tell a pick from typing.
    bool isChoosing() const { return m_choosing; }

    // The browse button, for keyboard users and tests.
    QAction *browseAction() const { return m_browse; }

signals:
    // After a file was picked with the browse button and set as the text
    // (also when it was the text already).
    void fileChosen(const QString &name);

private:
    QAction *m_browse = nullptr;
    QStringList m_filters;
    bool m_choosing = false;
};

} // namespace ui
