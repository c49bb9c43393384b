// For the main window's own sources: the row of commands a control stands
// in, to put a new control beside it.
#pragma once

#include <QBoxLayout>
#include <QLayout>
#include <QWidget>

namespace app {

// The box layout below `layout` that holds `widget`, or null.
inline QBoxLayout *rowOf(QLayout *layout, QWidget *widget)
{
    if (!layout)
        return nullptr;
    if (auto *box = qobject_cast<QBoxLayout *>(layout); box && box->indexOf(widget) >= 0)
        return box;
    for (int i = 0; i < layout->count(); ++i)
        if (QBoxLayout *found = rowOf(layout->itemAt(i)->layout(), widget))
            return found;
    return nullptr;
}

} // namespace app
