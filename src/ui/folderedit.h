// Folder entry field: a line edit for a folder path with a browse button at
// its right end that lets the user pick an existing folder.
#pragma once

#include <QLineEdit>

namespace ui {

class FolderEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit FolderEdit(QWidget *parent = nullptr);

    // Shows the folder selection dialog (through ui::exec), starting at the
    // current text. A chosen folder replaces the text; cancelling keeps it.
    void browse();

    // The browse button, for keyboard users and tests.
    QAction *browseAction() const { return m_browse; }

private:
    QAction *m_browse = nullptr;
};

} // namespace ui
