// The program's command button: a push button with a picture beside its
// caption and a flat look that shows its frame while the mouse is over it or
// it has the keyboard focus.
#pragma once

#include <QPushButton>

class TBitBtnXP : public QPushButton {
    Q_OBJECT
public:
    explicit TBitBtnXP(QWidget *parent = nullptr);
    TBitBtnXP(const QIcon &icon, const QString &caption, QWidget *parent = nullptr);

protected:
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    void updateLook();
};
