// The mark of a record the print journal shows as printed, in the first
// column of a record list, with the time of its last print as tooltip. The
// record files are not touched: the marks come from the journal alone.
//
// A list's marks are looked up row by row when a row is first shown (or
// asked for) and kept until the list or the journal changes, so painting
// and sorting a long list do not search the journal again and again.
#pragma once

#include <QDateTime>
#include <QIcon>
#include <QStyledItemDelegate>
#include <functional>
#include <optional>
#include <vector>

class QAbstractItemView;

namespace app {

class PrintedMarkDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    // When the record in `row` was last put out, or nothing.
    using Lookup = std::function<std::optional<QDateTime>(int row)>;

    // Marks the first column of `view`, which must have its model set; every
    // change of the model forgets the marks kept.
    // `tooltip` says what the time is ("Zuletzt gedruckt am").
    PrintedMarkDelegate(QAbstractItemView *view, Lookup lookup,
                        QString tooltip = QStringLiteral("Zuletzt gedruckt am"));

    // The journal changed: every mark is looked up again.
    void forget();

    // The time of the last print of `row` (cached), or nothing.
    std::optional<QDateTime> printedAt(int row) const;

    bool helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option,
                   const QModelIndex &index) override;

    // The tooltip of a marked row: "Zuletzt gedruckt am 03.12.2026 um 14:05".
    QString tooltipText(const QDateTime &when) const;

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;

private:
    struct Kept {
        unsigned generation = 0; // 0: never looked up
        QDateTime when;          // invalid: not printed
    };
    QAbstractItemView *m_view;
    Lookup m_lookup;
    QString m_tooltip;
    unsigned m_generation = 1;
    mutable std::vector<Kept> m_kept;
    QIcon m_mark;
    QIcon m_blank;
};

} // namespace app
