// A dialog centred on the free area of its screen each time it is shown,
// as the program's small dialogs are.
#pragma once

#include <QDialog>

namespace ui {

class CentredDialog : public QDialog {
    Q_OBJECT
public:
    using QDialog::QDialog;

protected:
    void showEvent(QShowEvent *event) override;
};

} // namespace ui
