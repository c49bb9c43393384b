// The rename dialog "Menüeinträge umbenennen": five text fields, Edit1 to
// Edit5, with the names of the five SEPA bank forms in the menu
// "Felderkorrektur EU", and an OK button (PrintBtn).
//
// Created once at process start and reused. Its fields are the names
// themselves: the main window reads them after the dialog has closed, by OK
// or by its close box, and the settings store keeps them. Names are taken
// as typed, empty ones and any length included.
#pragma once

#include "centreddialog.h"

#include <QStringList>
#include <array>

class QLineEdit;
class QPushButton;

namespace app {

class TUmbenennenForm : public ui::CentredDialog {
    Q_OBJECT
public:
    explicit TUmbenennenForm(QWidget *parent = nullptr);

    static constexpr int kEntries = 5;

    // The texts of Edit1 to Edit5, in this order.
    QStringList names() const;

private:
    std::array<QLineEdit *, kEntries> m_edits{}; // Edit1 .. Edit5
    QPushButton *PrintBtn = nullptr;             // "OK"
};

} // namespace app
