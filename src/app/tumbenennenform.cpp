/*
 * Offers one text field per renamable menu entry and returns all the texts as a list. The
 * constructor creates the fields in menu order and stores them in m_edits; names() reads them back
 * in that order. The fields are the only storage, so edits count even when the dialog is closed
 * without OK.
 */
#include "tumbenennenform.h"
#include "guarded.h"

#include "messageboxes.h"
#include "standardicon.h"
#include "tbitbtnxp.h"

#include <QFormLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>

namespace app {

TUmbenennenForm::TUmbenennenForm(QWidget *parent)
    : ui::CentredDialog(parent)
{
    setObjectName(QStringLiteral("UmbenennenForm"));
    setWindowTitle(QStringLiteral("Menüeinträge umbenennen"));

    auto *fields = new QFormLayout;
    for (int i = 0; i < kEntries; ++i) {
        // Visible numbers and object names count from 1, the array from 0: the field at index 0 is
        // Edit1 and starts as "Formular Bank 1".
        const QString number = QString::number(i + 1);
        QLineEdit *edit = new QLineEdit(QStringLiteral("Formular Bank ") + number, this);
        edit->setObjectName(QStringLiteral("Edit") + number);
        edit->setMinimumWidth(220);
        auto *label = new QLabel(QStringLiteral("Menü Eintrag %1:").arg(number), this);
        label->setObjectName(QStringLiteral("Label") + number);
        label->setBuddy(edit);
        fields->addRow(label, edit);
        m_edits[std::size_t(i)] = edit;
    }

    PrintBtn = new TBitBtnXP(ui::standardIcon(QStyle::SP_DialogOkButton), QStringLiteral("OK"), this);
    PrintBtn->setObjectName(QStringLiteral("PrintBtn"));
    PrintBtn->setDefault(true);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(PrintBtn);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addSpacing(8);
    layout->addLayout(buttons);

    connect(PrintBtn, &QPushButton::clicked, this, guarded(this, &QDialog::accept));
    setFixedSize(sizeHint());
    ui::leaveRoomForTitle(*this);
}

QStringList TUmbenennenForm::names() const
{
    QStringList out;
    // The list has kEntries items whatever was typed. An empty name stays in as an empty string,
    // so the later names keep their positions.
    for (const QLineEdit *edit : m_edits)
        out << edit->text();
    return out;
}

} // namespace app
