// The program's command button: a push button with a small picture beside
// its caption, in the platform's themed look. It never becomes the dialog's
// default button by taking the focus, so Enter keeps its meaning in forms.
#pragma once

#include <QPushButton>

class TBitBtnXP : public QPushButton {
    Q_OBJECT
public:
    explicit TBitBtnXP(QWidget *parent = nullptr);
    TBitBtnXP(const QIcon &icon, const QString &caption, QWidget *parent = nullptr);
};
