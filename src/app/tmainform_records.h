// For the main window's own sources: a list's record array by its kind, and
// the selection of a record list as row numbers, which are record numbers.
#pragma once

#include "tmainform.h"

#include <QItemSelectionModel>
#include <QTreeView>
#include <algorithm>
#include <vector>

namespace app {

// Calls `visit` with the record array (a std::vector of TTransferRecord or
// TSepaRecord or TSepaDebitRecord) of the list of `kind` and returns what it
// returns.
template <class Visit>
decltype(auto) TMainForm::withRecords(FormKind kind, Visit &&visit)
{
    switch (kind) {
    case FormKind::Domestic:
        return visit(DomesticRecords.records);
    case FormKind::Sepa:
        return visit(SepaRecords.records);
    case FormKind::Debit:
        break;
    case FormKind::SepaDebit:
        return visit(SepaDebitRecords.records);
    }
    return visit(DebitRecords.records);
}

// Notes a change of a list's records in the undo history, then rebuilds
// and saves the list and says what was done.
template <class Record>
void TMainForm::noteListChange(FormKind kind, const QString &caption, std::vector<Record> &list,
                               records::ListChange<Record> change)
{
    m_listHistory.noteChange(int(kind), caption, list, std::move(change));
    listChanged(kind, caption);
}

// The selected rows of `list`, ascending, each once.
inline std::vector<int> selectedRows(const QTreeView *list)
{
    std::vector<int> rows;
    for (const QItemSelectionRange &range : list->selectionModel()->selection())
        for (int row = range.top(); row <= range.bottom(); ++row)
            rows.push_back(row);
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    return rows;
}

// The first selected row in list order, or -1 when no row is selected.
inline int firstSelectedRow(const QTreeView *list)
{
    int first = -1;
    for (const QItemSelectionRange &range : list->selectionModel()->selection())
        if (first < 0 || range.top() < first)
            first = range.top();
    return first;
}

} // namespace app
