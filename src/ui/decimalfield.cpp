#include "decimalfield.h"

#include <QFontMetrics>

namespace ui {

DecimalField::DecimalField(QWidget *parent)
    : QDoubleSpinBox(parent)
{
    setDecimals(2);
    setRange(-kLimit, kLimit);
    setValue(0);
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
}

// QDoubleSpinBox sizes itself for the longest value of its range; a field
// for a few millimetres needs room for about ten digits.
QSize DecimalField::sizeHint() const
{
    QSize hint = QDoubleSpinBox::sizeHint();
    const int wanted = fontMetrics().horizontalAdvance(QStringLiteral("-0000000,00")) + 40;
    hint.setWidth(qMin(hint.width(), wanted));
    return hint;
}

QSize DecimalField::minimumSizeHint() const
{
    QSize hint = QDoubleSpinBox::minimumSizeHint();
    hint.setWidth(qMin(hint.width(), sizeHint().width()));
    return hint;
}

QLocale germanNumberLocale()
{
    QLocale german(QLocale::German, QLocale::Germany);
    german.setNumberOptions(QLocale::OmitGroupSeparator);
    return german;
}

} // namespace ui
