// The partial take-over dialog: which fields of a saved record go back into the entry screen.
// Created once at process start and reused; its contents come later.
#pragma once

#include <QDialog>

namespace app {

class TOverTakeForm : public QDialog {
    Q_OBJECT
public:
    explicit TOverTakeForm(QWidget *parent = nullptr);
};

} // namespace app
