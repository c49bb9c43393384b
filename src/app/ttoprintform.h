// The fields-to-print dialog "Zu druckende Felder" of the SEPA transfer:
// fifteen check boxes, one per print slot of the SEPA job (slot 3 has
// none), all checked at the start, and an OK button.
//
// Created once at process start and reused. Its boxes are the choice
// itself: the SEPA print job reads them whenever it runs (fieldsToPrint),
// however the dialog was closed (OK, the close box, Escape).
#pragma once

#include "centreddialog.h"
#include "slotfilling.h"

#include <array>

class QCheckBox;
class QPushButton;

namespace app {

class TToPrintForm : public ui::CentredDialog {
    Q_OBJECT
public:
    explicit TToPrintForm(QWidget *parent = nullptr);

    // The boxes' checked states, by the slot each governs.
    print::FieldsToPrint fieldsToPrint() const;

private:
    // CheckBox1 .. CheckBox15 in the order of print::kFieldsToPrintBoxes.
    std::array<QCheckBox *, print::kFieldsToPrintBoxes.size()> m_boxes{};
    QPushButton *BitBtn1 = nullptr; // "OK"
};

} // namespace app
