#include "tbitbtnxp.h"

#include <QEnterEvent>

TBitBtnXP::TBitBtnXP(QWidget *parent)
    : TBitBtnXP(QIcon(), QString(), parent)
{
}

TBitBtnXP::TBitBtnXP(const QIcon &icon, const QString &caption, QWidget *parent)
    : QPushButton(icon, caption, parent)
{
    setAutoDefault(false);
    setIconSize(QSize(16, 16));
    updateLook();
}

void TBitBtnXP::enterEvent(QEnterEvent *event)
{
    QPushButton::enterEvent(event);
    updateLook();
}

void TBitBtnXP::leaveEvent(QEvent *event)
{
    QPushButton::leaveEvent(event);
    updateLook();
}

void TBitBtnXP::focusInEvent(QFocusEvent *event)
{
    QPushButton::focusInEvent(event);
    updateLook();
}

void TBitBtnXP::focusOutEvent(QFocusEvent *event)
{
    QPushButton::focusOutEvent(event);
    updateLook();
}

void TBitBtnXP::updateLook()
{
    setFlat(!underMouse() && !hasFocus());
}
