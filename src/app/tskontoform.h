// The cash discount calculator.
// Created once at process start and reused; its contents come later.
#pragma once

#include <QDialog>

namespace app {

class TSkontoForm : public QDialog {
    Q_OBJECT
public:
    explicit TSkontoForm(QWidget *parent = nullptr);
};

} // namespace app
