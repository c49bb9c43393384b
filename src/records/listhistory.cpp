/*
 * Keeps the steps in one deque split by a cursor: those before `m_done` can be taken back, those
 * from it on can be done again. `push` cuts off the second part and appends; `undo` and `redo`
 * both run through `take`, which moves the cursor by one once the step has succeeded. The
 * functions at the end only word German texts and touch no history.
 */
#include "listhistory.h"

namespace records {

// A depth of 0 becomes 1; otherwise `push` would drop each step right after adding it.
ListHistory::ListHistory(std::size_t depth)
    : m_depth(std::max<std::size_t>(depth, 1))
{
}

ListHistory::~ListHistory() = default;

void ListHistory::push(std::unique_ptr<StepBase> step)
{
    m_steps.erase(m_steps.begin() + std::ptrdiff_t(m_done), m_steps.end());
    m_steps.push_back(std::move(step));
    // The oldest steps go first, and the cursor is set only afterwards, so it never exceeds the
    // size.
    while (m_steps.size() > m_depth)
        m_steps.pop_front();
    m_done = m_steps.size();
}

QString ListHistory::undoCaption() const
{
    return canUndo() ? m_steps[m_done - 1]->caption : QString();
}

QString ListHistory::redoCaption() const
{
    return canRedo() ? m_steps[m_done]->caption : QString();
}

int ListHistory::undoList() const
{
    return canUndo() ? m_steps[m_done - 1]->list : -1;
}

int ListHistory::redoList() const
{
    return canRedo() ? m_steps[m_done]->list : -1;
}

ListHistory::Outcome ListHistory::undo()
{
    return take(true);
}

ListHistory::Outcome ListHistory::redo()
{
    return take(false);
}

ListHistory::Outcome ListHistory::take(bool back)
{
    Outcome outcome;
    if (back ? !canUndo() : !canRedo())
        return outcome;
    // With `m_done` 3 of 5 steps, undo takes index 2 and redo index 3.
    StepBase &step = *m_steps[back ? m_done - 1 : m_done];
    // Copied before the step runs, because `forget` below destroys it and leaves `step` dangling.
    outcome.list = step.list;
    outcome.caption = step.caption;
    outcome.reordered = step.reorders();
    if (!(back ? step.undo(outcome.rows) : step.redo(outcome.rows))) {
        outcome.status = Outcome::Status::ListChangedElsewhere;
        outcome.rows.clear();
        forget(outcome.list);
        return outcome;
    }
    m_done = back ? m_done - 1 : m_done + 1;
    outcome.status = Outcome::Status::Done;
    return outcome;
}

void ListHistory::forget(int list)
{
    std::size_t done = 0;
    std::deque<std::unique_ptr<StepBase>> kept;
    for (std::size_t i = 0; i < m_steps.size(); ++i) {
        if (m_steps[i]->list == list)
            continue;
        // Counts only kept steps in force: for lists 0, 1, 0, 1 with `m_done` 3, forgetting list 0
        // leaves two steps and a cursor of 1.
        if (i < m_done)
            ++done;
        kept.push_back(std::move(m_steps[i]));
    }
    m_steps.swap(kept);
    m_done = done;
}

QString entryName(const QString &name)
{
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty())
        return QStringLiteral("Eintrag ohne Namen");
    return QStringLiteral("Eintrag „%1“").arg(trimmed);
}

QString entriesCount(std::size_t n)
{
    return n == 1 ? QStringLiteral("1 Eintrag") : QStringLiteral("%1 Einträge").arg(n);
}

QString recordsCount(std::size_t n)
{
    return n == 1 ? QStringLiteral("1 Datensatz") : QStringLiteral("%1 Datensätze").arg(n);
}

QString undoableMessage(const QString &caption)
{
    return caption + QStringLiteral(" — Strg+Z nimmt es zurück.");
}

QString undoneMessage(const QString &caption)
{
    return QStringLiteral("Zurückgenommen: %1 — Strg+Y stellt es wieder her.").arg(caption);
}

QString redoneMessage(const QString &caption)
{
    return QStringLiteral("Wiederhergestellt: %1 — Strg+Z nimmt es zurück.").arg(caption);
}

QString changedElsewhereMessage(const QString &caption)
{
    return QStringLiteral("„%1“ kann nicht mehr zurückgenommen werden: die Liste wurde inzwischen anders "
                          "geändert. Sie bleibt, wie sie ist.")
        .arg(caption);
}

} // namespace records
