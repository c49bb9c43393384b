/*
 * A trailing action in the line edit opens a directory dialog on the current text and writes an
 * accepted path back with native separators.
 */
#include "folderedit.h"

#include "messageboxes.h"
#include "standardicon.h"

#include <QAction>
#include <QDir>
#include <QFileDialog>
#include <QStyle>

namespace ui {

FolderEdit::FolderEdit(QWidget *parent)
    : QLineEdit(parent)
{
    m_browse = addAction(ui::standardIcon(QStyle::SP_DirOpenIcon), TrailingPosition);
    m_browse->setToolTip(QStringLiteral("Verzeichnis auswählen..."));
    connect(m_browse, &QAction::triggered, this, &FolderEdit::browse);
}

void FolderEdit::browse()
{
    QFileDialog dialog(this, QStringLiteral("Verzeichnis auswählen"), text());
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    if (exec(dialog) != QDialog::Accepted)
        return;
    const QStringList chosen = dialog.selectedFiles();
    // An accepted dialog can still hand back an empty list; first() must not be called then.
    if (!chosen.isEmpty())
        setText(QDir::toNativeSeparators(chosen.first()));
}

} // namespace ui
