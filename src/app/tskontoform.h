// The cash discount dialog: asks for the percentage that the "Skonto"
// buttons of the entry screens take off their amount.
//
// Created once at process start and reused, so the last percentage entered
// stays in the dialog for the rest of the run; it starts at 0. It closes
// with QDialog::Accepted (OK) or QDialog::Rejected ("Abbrechen", the close
// box, Escape); the caller then reads percentText().
#pragma once

#include <QDialog>

class QLabel;
class TBitBtnXP;

namespace ui {
class AmountField;
}

namespace app {

class TSkontoForm : public QDialog {
    Q_OBJECT
public:
    explicit TSkontoForm(QWidget *parent = nullptr);

    // The percentage as its field shows it (text that is not a number counts
    // as 0 where it is read).
    QString percentText() const;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void FormShow();

    QLabel *Label1 = nullptr;
    ui::AmountField *SkontoEd = nullptr;
    TBitBtnXP *BitBtnXP1 = nullptr;
    TBitBtnXP *BitBtnXP2 = nullptr;
};

} // namespace app
