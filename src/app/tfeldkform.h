// The field correction dialog: moves each printed field of a form by whole millimetres.
// Created once at process start and reused; its contents come later.
#pragma once

#include <QDialog>

namespace app {

class TFeldKForm : public QDialog {
    Q_OBJECT
public:
    explicit TFeldKForm(QWidget *parent = nullptr);
};

} // namespace app
