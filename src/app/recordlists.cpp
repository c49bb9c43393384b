#include "recordlists.h"

#include "recordlistmodel.h"

#include <QHeaderView>
#include <QTreeView>

namespace app {
namespace {

// A tree view keeps an item for every row it has laid out, 40 bytes each,
// and lays out all rows whenever its geometry is brought up to date: after
// each change of a column width, and when it is hidden. A record list does
// that only while it is shown (its header brings it up to date as it is
// shown again); a list on a tab not shown, or in a window on its way out,
// lays out nothing. What needs the rows while hidden (scrolling to a row,
// selecting all) still lays them out at once.
class RecordListView : public QTreeView {
public:
    using QTreeView::QTreeView;

protected:
    void updateGeometries() override
    {
        if (isVisible())
            QTreeView::updateGeometries();
    }
};

} // namespace

QTreeView *makeRecordList(const QString &objectName, records::RecordListModel *model, QWidget *parent)
{
    auto *list = new RecordListView(parent);
    list->setObjectName(objectName);
    list->setModel(model);
    list->setRootIsDecorated(false);
    list->setItemsExpandable(false);
    list->setUniformRowHeights(true); // keeps long lists cheap to show
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    list->setAllColumnsShowFocus(true);

    QHeaderView *header = list->header();
    header->setStretchLastSection(false);
    header->setMinimumSectionSize(0); // the SEPA list's hidden column has width 0
    header->setSectionsMovable(false);
    for (int i = 0; i < model->columnCount(); ++i)
        header->resizeSection(i, model->designColumnWidth(i));
    return list;
}

std::vector<std::int32_t> columnWidths(const QTreeView *list)
{
    std::vector<std::int32_t> widths;
    const QHeaderView *header = list->header();
    for (int i = 0; i < header->count(); ++i)
        widths.push_back(header->sectionSize(i));
    return widths;
}

void applyColumnWidths(QTreeView *list, const std::vector<std::int32_t> &widths)
{
    QHeaderView *header = list->header();
    // Three widths for five columns set columns 0 to 2 and leave the other two as they are. A
    // width of 0 is applied, only negative ones are skipped.
    const int n = std::min(header->count(), static_cast<int>(widths.size()));
    for (int i = 0; i < n; ++i)
        if (widths[static_cast<std::size_t>(i)] >= 0)
            header->resizeSection(i, widths[static_cast<std::size_t>(i)]);
}

} // namespace app
