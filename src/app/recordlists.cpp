#include "recordlists.h"

#include "cp1252.h"

#include <QHeaderView>
#include <QTreeWidget>
#include <array>
#include <span>

namespace app {
namespace {

struct Column {
    const char *caption; // UTF-8
    int width;
};

constexpr std::array<Column, 13> kTransferColumns{{
    {"Empfänger", 75}, {"Konto1", 50}, {"BLZ1", 50}, {"Institut", 50}, {"Währung", 50},
    {"Betrag", 50}, {"Verwendung", 75}, {"Verwendung2", 50}, {"Auftraggeber", 75},
    {"Konto2", 50}, {"BLZ2", 50}, {"Institut2", 50}, {"Datum", 50},
}};

// The bank name of the recipient has no entry field on the SEPA screen, so
// its column is there but hidden (width 0).
constexpr std::array<Column, 16> kSepaColumns{{
    {"Empfänger", 75}, {"IBAN", 50}, {"BIC", 50}, {"Institut", 0}, {"Währung", 50},
    {"Betrag", 50}, {"Verwendung", 75}, {"Verwendung2", 50}, {"Auftraggeber", 75},
    {"Konto2", 50}, {"BLZ2", 50}, {"Institut2", 50}, {"Datum", 50},
    {"Ländercode", 50}, {"Prüfziffer", 50}, {"BIC Auftraggeber", 50},
}};

QTreeWidget *makeList(const QString &objectName, std::span<const Column> columns, QWidget *parent)
{
    auto *list = new QTreeWidget(parent);
    list->setObjectName(objectName);
    list->setRootIsDecorated(false);
    list->setItemsExpandable(false);
    list->setUniformRowHeights(true);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    list->setAllColumnsShowFocus(true);
    list->setColumnCount(static_cast<int>(columns.size()));

    QStringList captions;
    for (const Column &c : columns)
        captions << QString::fromUtf8(c.caption);
    list->setHeaderLabels(captions);

    QHeaderView *header = list->header();
    header->setStretchLastSection(false);
    header->setMinimumSectionSize(0);
    header->setSectionsMovable(false);
    for (int i = 0; i < static_cast<int>(columns.size()); ++i)
        header->resizeSection(i, columns[static_cast<std::size_t>(i)].width);
    return list;
}

template <class Record>
void fillRows(QTreeWidget *list, const std::vector<Record> &records)
{
    list->clear();
    QList<QTreeWidgetItem *> rows;
    rows.reserve(static_cast<qsizetype>(records.size()));
    for (const Record &record : records) {
        QStringList texts;
        for (int i = 0; i < Record::fieldCount; ++i)
            texts << text::fromCp1252(records::field(record, i));
        rows << new QTreeWidgetItem(texts);
    }
    list->addTopLevelItems(rows);
}

} // namespace

QTreeWidget *makeTransferList(const QString &objectName, QWidget *parent)
{
    return makeList(objectName, kTransferColumns, parent);
}

QTreeWidget *makeSepaList(const QString &objectName, QWidget *parent)
{
    return makeList(objectName, kSepaColumns, parent);
}

void fillList(QTreeWidget *list, const std::vector<records::TTransferRecord> &records)
{
    fillRows(list, records);
}

void fillList(QTreeWidget *list, const std::vector<records::TSepaRecord> &records)
{
    fillRows(list, records);
}

std::vector<std::int32_t> columnWidths(const QTreeWidget *list)
{
    std::vector<std::int32_t> widths;
    for (int i = 0; i < list->columnCount(); ++i)
        widths.push_back(list->header()->sectionSize(i));
    return widths;
}

void applyColumnWidths(QTreeWidget *list, const std::vector<std::int32_t> &widths)
{
    const int n = std::min(list->columnCount(), static_cast<int>(widths.size()));
    for (int i = 0; i < n; ++i)
        if (widths[static_cast<std::size_t>(i)] >= 0)
            list->header()->resizeSection(i, widths[static_cast<std::size_t>(i)]);
}

} // namespace app
