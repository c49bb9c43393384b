// Decimal entry field for millimetre settings (margins, form and receipt
// tops): two decimals, negative values allowed, practically no range limit.
// The decimal separator follows the widget's locale, which is the program's
// number format (see germanNumberLocale()).
#pragma once

#include <QDoubleSpinBox>
#include <QLocale>

namespace ui {

class DecimalField : public QDoubleSpinBox {
    Q_OBJECT
public:
    // The range is +-1e12, wide enough to count as unlimited for lengths in
    // millimetres while keeping the field a sensible width.
    static constexpr double kLimit = 1e12;

    explicit DecimalField(QWidget *parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
};

// The German number format: decimal comma, no thousands separators.
QLocale germanNumberLocale();

} // namespace ui
