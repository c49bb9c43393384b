// The rename dialog of the five SEPA bank forms in the menu.
// Created once at process start and reused; its contents come later.
#pragma once

#include <QDialog>

namespace app {

class TUmbenennenForm : public QDialog {
    Q_OBJECT
public:
    explicit TUmbenennenForm(QWidget *parent = nullptr);
};

} // namespace app
