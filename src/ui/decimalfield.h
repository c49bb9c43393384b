// Decimal entry field for millimetre settings (margins, form and receipt
// tops): two decimals, negative values allowed, practically no range limit.
// The decimal separator follows the widget's locale, which is the program's
// number format (see germanNumberLocale()). Typed text is read by the
// program's number reader (records/decimalnumber.h), which takes both
// separators: "2,5" and "2.5" are 2,5 mm under either format. A text that
// is no number ("2,5x" cannot be typed, "1,2,3" can) is not taken: when the
// field is left or Enter is pressed the field shows its previous value
// again and reports the refused text through notANumber(). The value follows
// the typing (keyboard tracking) while the text is a number.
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

    QValidator::State validate(QString &input, int &pos) const override;
    double valueFromText(const QString &text) const override;
    // Nothing to mend: the reader takes thousands separators itself, and
    // dropping them (what QDoubleSpinBox does) turns "1,2,3" into 123.
    void fixup(QString &input) const override;

signals:
    // The user left the field (or pressed Enter) with `text`, which is no
    // number; the field shows its previous value again.
    void notANumber(const QString &text);

protected:
    void focusOutEvent(QFocusEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QChar separator() const;
    // After the user ended an edit with `typed`: a text that is neither
    // blank nor a number brings back the value from before the edit (not
    // one the field took on the way, "1,2" of "1,2,3") and is reported.
    void finishEdit(const QString &typed);

    bool m_editing = false;  // keys were typed since the last end of an edit
    double m_beforeEdit = 0; // the value when the first of them was typed
};

// The German number format: decimal comma, no thousands separators.
QLocale germanNumberLocale();

} // namespace ui
