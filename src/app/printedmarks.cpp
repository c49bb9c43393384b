/*
 * Puts a mark on the first column of a list view and shows a tooltip with the time behind it.
 * Painting and tooltips both ask printedAt(), which calls the lookup once per row and keeps the
 * answer, including a negative one. The cache goes by row number, so a change of the model makes
 * it stale through forget(), and the repaint that follows fetches the visible rows anew.
 */
#include "printedmarks.h"

#include "standardicon.h"

#include <QAbstractItemView>
#include <QHelpEvent>
#include <QPixmap>
#include <QStyle>
#include <QToolTip>

namespace app {

namespace {
constexpr int kMarkSide = 12; // pixels
}

PrintedMarkDelegate::PrintedMarkDelegate(QAbstractItemView *view, Lookup lookup, QString tooltip)
    : QStyledItemDelegate(view), m_view(view), m_lookup(std::move(lookup)), m_tooltip(std::move(tooltip))
{
    m_mark = ui::standardIcon(QStyle::SP_DialogApplyButton);
    QPixmap blank(kMarkSide, kMarkSide);
    blank.fill(Qt::transparent);
    m_blank = QIcon(blank);
    view->setItemDelegateForColumn(0, this);
    QAbstractItemModel *model = view->model();
    connect(model, &QAbstractItemModel::modelReset, this, &PrintedMarkDelegate::forget);
    connect(model, &QAbstractItemModel::layoutChanged, this, &PrintedMarkDelegate::forget);
    connect(model, &QAbstractItemModel::rowsInserted, this, &PrintedMarkDelegate::forget);
    connect(model, &QAbstractItemModel::rowsRemoved, this, &PrintedMarkDelegate::forget);
    connect(model, &QAbstractItemModel::rowsMoved, this, &PrintedMarkDelegate::forget);
    connect(model, &QAbstractItemModel::dataChanged, this, &PrintedMarkDelegate::forget);
}

void PrintedMarkDelegate::forget()
{
    // A new generation instead of clearing: O(1), however long the list.
    if (++m_generation == 0) {
        // After the counter wraps to 0, old entries could match a reused number, so all go back to
        // 0, the value for never looked up, and counting restarts at 1.
        m_kept.assign(m_kept.size(), Kept{});
        m_generation = 1;
    }
    m_view->viewport()->update();
}

std::optional<QDateTime> PrintedMarkDelegate::printedAt(int row) const
{
    if (row < 0)
        return std::nullopt;
    const auto at = std::size_t(row);
    // Grows on demand: row 7 on an empty cache makes eight entries, whose generation 0 never
    // equals m_generation, so each is looked up at its first use.
    if (at >= m_kept.size())
        m_kept.resize(at + 1);
    Kept &kept = m_kept[at];
    if (kept.generation != m_generation) {
        kept.when = m_lookup ? m_lookup(row).value_or(QDateTime()) : QDateTime();
        kept.generation = m_generation;
    }
    return kept.when.isValid() ? std::optional<QDateTime>(kept.when) : std::nullopt;
}

QString PrintedMarkDelegate::tooltipText(const QDateTime &when) const
{
    // All three texts are filled in by one arg() call, so a percent sign in m_tooltip is not taken
    // for a placeholder.
    return QStringLiteral("%1 %2 um %3")
        .arg(m_tooltip, when.date().toString(QStringLiteral("dd.MM.yyyy")), when.time().toString(QStringLiteral("HH:mm")));
}

void PrintedMarkDelegate::initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    // Every row keeps the room of the mark, so that the texts stay aligned.
    option->features |= QStyleOptionViewItem::HasDecoration;
    option->decorationSize = QSize(kMarkSide, kMarkSide);
    option->icon = printedAt(index.row()) ? m_mark : m_blank;
}

bool PrintedMarkDelegate::helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option,
                                    const QModelIndex &index)
{
    if (event && event->type() == QEvent::ToolTip && index.isValid()) {
        if (const auto when = printedAt(index.row())) {
            QToolTip::showText(event->globalPos(), tooltipText(*when), view);
            return true;
        }
    }
    return QStyledItemDelegate::helpEvent(event, view, option, index);
}

} // namespace app
