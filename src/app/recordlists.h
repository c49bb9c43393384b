// The three record lists beside the entry screens: views over a
// records::RecordListModel, one row per record in record order, one column
// per record field. Widths are in pixels.
#pragma once

#include <cstdint>
#include <vector>

class QString;
class QTreeView;
class QWidget;

namespace records {
class RecordListModel;
}

namespace app {

// A report-style list over `model`: whole-row selection, several rows
// selectable, no tree decoration, the model's columns at their design
// widths. The list does not own the model.
QTreeView *makeRecordList(const QString &objectName, records::RecordListModel *model, QWidget *parent);

// The current width of every column, and setting them: entry i goes to
// column i; entries beyond the list's columns, and negative ones, are
// ignored.
std::vector<std::int32_t> columnWidths(const QTreeView *list);
void applyColumnWidths(QTreeView *list, const std::vector<std::int32_t> &widths);

} // namespace app
