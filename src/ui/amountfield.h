// Spin field for an amount of money (and for the percentage of the cash
// discount): a decimal number from 0 to 999999999 with two decimals.
//
// The field holds text, not a value. A text set by code stays exactly as it
// is, so a stored amount comes back as it was saved; typing accepts digits,
// a sign, spaces and both decimal separators, '.' and ',' (the number
// reader of records/decimalnumber.h tells a decimal mark from a thousands
// separator), and an edit that would bring in anything else is refused
// whole. When the user leaves the field or presses Enter, the text is
// normalised: its value (empty counts as 0) limited to the range and
// written with two decimals, without thousands separators
// (records::normalizeAmountText). A text that is no number ("12a" taken
// over from a record, "1,2,3" typed) is left as it is, never turned into
// 0: the print jobs refuse it. The up and down keys and the spin buttons
// add or take 1 (Page Up and Page Down 10) to a text that is a number.
//
// The decimal separator is that of the widget's locale, which is the
// program's number format. When the locale changes, the field shows its
// value again with the new separator.
#pragma once

#include <QAbstractSpinBox>
#include <optional>

namespace ui {

class AmountField : public QAbstractSpinBox {
    Q_OBJECT
public:
    explicit AmountField(QWidget *parent = nullptr);

    // The text as shown: text() of QAbstractSpinBox.
    // Shows `text` as it is; it is normalised only when the user leaves the
    // field.
    void setText(const QString &text);

    // The value of the text: 0 when it is empty, nothing when it is no
    // number. Not limited to the range.
    std::optional<long double> value() const;
    // Shows `value` limited to the range, with two decimals.
    void setValue(long double value);

    QChar decimalSeparator() const { return m_separator; }

    // What leaving the field does: the text becomes the normalised amount.
    // False, and the text stays, when it is no number.
    bool normalize();

    void stepBy(int steps) override;
    QValidator::State validate(QString &input, int &pos) const override;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    StepEnabled stepEnabled() const override;
    void changeEvent(QEvent *event) override;

private:
    QChar m_separator;
};

} // namespace ui
