/*
 * Recentres the dialog from within its show event.
 */
#include "centreddialog.h"

#include "messageboxes.h"

namespace ui {

void CentredDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Comes last because QDialog's own handler may position the dialog.
    centreOnScreen(*this);
}

} // namespace ui
