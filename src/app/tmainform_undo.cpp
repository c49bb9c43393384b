// The menu "Bearbeiten" (undo and redo of every change of a record list)
// and the status line at the window's foot, which says what each list
// command, import and export did.
//
// The history itself is records::ListHistory; a list command makes its
// change through records::appendRecords, removeRecords and the like and
// hands the description to noteListChange. Every list is known to the
// history by its FormKind as a number.
#include "tmainform.h"
#include "guarded.h"

#include "messageboxes.h"
#include "tmainform_records.h"

#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QTabWidget>

namespace app {

void TMainForm::buildEditMenu()
{
    BearbeitenMenu = menuBar()->addMenu(QStringLiteral("Bearbeiten"));
    BearbeitenMenu->setObjectName(QStringLiteral("BearbeitenMenu"));
    Rueckgaengig1 = BearbeitenMenu->addAction(QStringLiteral("Rückgängig"));
    Rueckgaengig1->setObjectName(QStringLiteral("Rueckgaengig1"));
    Rueckgaengig1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    connect(Rueckgaengig1, &QAction::triggered, this, guarded(this, &TMainForm::RueckgaengigClick));
    Wiederholen1 = BearbeitenMenu->addAction(QStringLiteral("Wiederholen"));
    Wiederholen1->setObjectName(QStringLiteral("Wiederholen1"));
    Wiederholen1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Y));
    connect(Wiederholen1, &QAction::triggered, this, guarded(this, &TMainForm::WiederholenClick));
    refreshEditEntries();
}

void TMainForm::buildStatusLine()
{
    statusBar()->setObjectName(QStringLiteral("StatusBar1"));
    StatusLabel = new QLabel(statusBar());
    StatusLabel->setObjectName(QStringLiteral("StatusLabel"));
    StatusLabel->setTextFormat(Qt::PlainText); // names and file names are outside text
    // A normal widget, not a passing message: a menu entry's hint covers
    // it only while the mouse is on the entry.
    statusBar()->addWidget(StatusLabel, 1);
    statusBar()->addPermanentWidget(buildBottomBar());
}

void TMainForm::say(const QString &text)
{
    if (StatusLabel)
        StatusLabel->setText(text);
}

void TMainForm::RueckgaengigClick()
{
    const int list = m_listHistory.undoList();
    if (list < 0 || !mayChange(FormKind(list)))
        return;
    historyStepDone(m_listHistory.undo(), true);
}

void TMainForm::WiederholenClick()
{
    const int list = m_listHistory.redoList();
    if (list < 0 || !mayChange(FormKind(list)))
        return;
    historyStepDone(m_listHistory.redo(), false);
}

void TMainForm::listChanged(FormKind kind, const QString &caption)
{
    updateList(kind);
    say(records::undoableMessage(caption));
    refreshEditEntries();
}

// The list whose step was taken is shown with the rows it put back (undo)
// or in (redo) selected, and saved as shown.
void TMainForm::historyStepDone(const records::ListHistory::Outcome &outcome, bool undone)
{
    using Status = records::ListHistory::Outcome::Status;
    refreshEditEntries();
    if (outcome.status == Status::NothingToDo)
        return;
    if (outcome.status == Status::ListChangedElsewhere) {
        const QString message = records::changedElsewhereMessage(outcome.caption);
        say(message);
        ui::showError(this, message);
        return;
    }
    const auto kind = FormKind(outcome.list);
    if (outcome.reordered && m_files) // as after the sort itself
        recordFile(ListIndex(outcome.list)).expectChange();
    updateList(kind);
    QTreeView *list = recordList(kind);
    for (int tab = 0; tab < PageControl1->count(); ++tab)
        if (PageControl1->widget(tab)->isAncestorOf(list))
            PageControl1->setCurrentIndex(tab);
    for (const std::size_t row : outcome.rows)
        list->selectionModel()->select(list->model()->index(int(row), 0),
                                       QItemSelectionModel::Select | QItemSelectionModel::Rows);
    BringSelectedToTop(list);
    say(undone ? records::undoneMessage(outcome.caption) : records::redoneMessage(outcome.caption));
}

void TMainForm::forgetListHistory(FormKind kind)
{
    m_listHistory.forget(int(kind));
    refreshEditEntries();
}

void TMainForm::refreshEditEntries()
{
    if (!Rueckgaengig1 || !Wiederholen1)
        return;
    const bool changeable = !listsReadOnly();
    Rueckgaengig1->setEnabled(changeable && m_listHistory.canUndo());
    Wiederholen1->setEnabled(changeable && m_listHistory.canRedo());
    Rueckgaengig1->setToolTip(m_listHistory.undoCaption());
    Wiederholen1->setToolTip(m_listHistory.redoCaption());
}

} // namespace app
