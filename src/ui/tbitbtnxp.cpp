/*
 * The short constructor delegates to the full one, so both apply the same settings.
 */
#include "tbitbtnxp.h"

TBitBtnXP::TBitBtnXP(QWidget *parent)
    : TBitBtnXP(QIcon(), QString(), parent)
{
}

TBitBtnXP::TBitBtnXP(const QIcon &icon, const QString &caption, QWidget *parent)
    : QPushButton(icon, caption, parent)
{
    setAutoDefault(false);
    setIconSize(QSize(16, 16));
}
