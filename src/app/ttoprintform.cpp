/*
 * Builds one check box per entry of print::kFieldsToPrintBoxes and translates the boxes back into
 * print slots on request. The constructor and fieldsToPrint() walk the same table with the same
 * index, which is what ties a box to its slot. The check boxes themselves hold the state, so a
 * change counts at once, without OK.
 */
#include "ttoprintform.h"
#include "guarded.h"
#include "storedoptions.h"

#include "messageboxes.h"
#include "standardicon.h"
#include "tbitbtnxp.h"

#include <QCheckBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>

namespace app {

TToPrintForm::TToPrintForm(QWidget *parent)
    : ui::CentredDialog(parent)
{
    setObjectName(QStringLiteral("ToPrintForm"));
    setWindowTitle(QStringLiteral("Zu druckende Felder"));

    auto *layout = new QVBoxLayout(this);
    for (std::size_t i = 0; i < print::kFieldsToPrintBoxes.size(); ++i) {
        const print::FieldsToPrintBox &box = print::kFieldsToPrintBoxes[i];
        m_boxes[i] = new QCheckBox(QString::fromUtf16(box.caption), this);
        m_boxes[i]->setObjectName(QLatin1String(box.objectName));
        // The start state is looked up in a newly made ToPrintOptions by object name, so that name
        // is a key too and must match on both sides.
        m_boxes[i]->setChecked(settings::ToPrintOptions().prints(box.objectName));
        layout->addWidget(m_boxes[i]);
    }

    BitBtn1 = new TBitBtnXP(ui::standardIcon(QStyle::SP_DialogOkButton), QStringLiteral("OK"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setDefault(true);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BitBtn1);
    layout->addSpacing(8);
    layout->addLayout(buttons);

    connect(BitBtn1, &QPushButton::clicked, this, guarded(this, &QDialog::accept));
    setFixedSize(sizeHint());
    ui::leaveRoomForTitle(*this);
}

print::FieldsToPrint TToPrintForm::fieldsToPrint() const
{
    // Slots without a box keep the value that a default FieldsToPrint gives them.
    print::FieldsToPrint fields;
    for (std::size_t i = 0; i < print::kFieldsToPrintBoxes.size(); ++i)
        fields.setPrints(print::kFieldsToPrintBoxes[i].slot, m_boxes[i]->isChecked());
    return fields;
}

} // namespace app
