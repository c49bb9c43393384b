/*
 * A trailing action in the line edit opens a file dialog preset from the current text. An accepted
 * path goes back into the text with native separators, and the signal follows once the text is in
 * place.
 */
#include "filenameedit.h"

#include "messageboxes.h"
#include "standardicon.h"

#include <QAction>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QStyle>

namespace ui {

FilenameEdit::FilenameEdit(QWidget *parent)
    : QLineEdit(parent)
{
    m_browse = addAction(ui::standardIcon(QStyle::SP_DirOpenIcon), TrailingPosition);
    m_browse->setToolTip(QStringLiteral("Datei auswählen..."));
    connect(m_browse, &QAction::triggered, this, &FilenameEdit::browse);
}

void FilenameEdit::browse()
{
    const QFileInfo current(text());
    QFileDialog dialog(this, QStringLiteral("Datei öffnen"));
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    if (!m_filters.isEmpty())
        dialog.setNameFilters(m_filters);
    if (!text().isEmpty()) {
        dialog.setDirectory(current.absolutePath());
        dialog.selectFile(current.fileName());
    }
    if (exec(dialog) != QDialog::Accepted)
        return;
    const QStringList chosen = dialog.selectedFiles();
    if (chosen.isEmpty())
        return;
    const QString name = QDir::toNativeSeparators(chosen.first());
    // setText emits textChanged before it returns, so the flag has to enclose this call. It is
    // already false again when fileChosen handlers run.
    m_choosing = true;
    setText(name);
    m_choosing = false;
    emit fileChosen(name);
}

} // namespace ui
