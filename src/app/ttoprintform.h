// The fields-to-print dialog of the SEPA transfer.
// Created once at process start and reused; its contents come later.
#pragma once

#include <QDialog>

namespace app {

class TToPrintForm : public QDialog {
    Q_OBJECT
public:
    explicit TToPrintForm(QWidget *parent = nullptr);
};

} // namespace app
