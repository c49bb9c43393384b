// The three record lists beside the entry screens: one row per record, in
// record order, one column per record field. Widths are in pixels.
#pragma once

#include "records.h"

#include <cstdint>
#include <vector>

class QString;
class QTreeWidget;
class QWidget;

namespace app {

// A report-style list with whole-row selection, several rows selectable
// and the columns of a domestic or direct debit record (13) or of a SEPA
// record (16) at their design widths.
QTreeWidget *makeTransferList(const QString &objectName, QWidget *parent);
QTreeWidget *makeSepaList(const QString &objectName, QWidget *parent);

// Replaces all rows by one row per record: the first column shows the
// name (Empf), the others the remaining fields in record order. No row is
// selected afterwards.
void fillList(QTreeWidget *list, const std::vector<records::TTransferRecord> &records);
void fillList(QTreeWidget *list, const std::vector<records::TSepaRecord> &records);

// The current width of every column, and setting them: entry i goes to
// column i; entries beyond the list's columns are ignored.
std::vector<std::int32_t> columnWidths(const QTreeWidget *list);
void applyColumnWidths(QTreeWidget *list, const std::vector<std::int32_t> &widths);

} // namespace app
