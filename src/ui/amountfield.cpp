/*
 * Holds an amount as spin box text and works out the number whenever it is needed. Stepping and a
 * locale change read it through value() and write it back through setValue(), while the end of
 * editing runs normalize() on the text. Reading and formatting both use m_separator, so text and
 * separator have to change together.
 */
#include "amountfield.h"

#include "amount.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QStyleOptionSpinBox>

namespace ui {
namespace {

QChar separatorOf(const QLocale &locale)
{
    const QString point = locale.decimalPoint();
    return point.isEmpty() ? QLatin1Char('.') : point.front();
}

} // namespace

AmountField::AmountField(QWidget *parent)
    : QAbstractSpinBox(parent)
    , m_separator(separatorOf(locale()))
{
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    setValue(0);
    connect(this, &QAbstractSpinBox::editingFinished, this, &AmountField::normalize);
}

void AmountField::setText(const QString &text)
{
    lineEdit()->setText(text);
}

std::optional<long double> AmountField::value() const
{
    return records::readAmount(text(), m_separator);
}

void AmountField::setValue(long double value)
{
    setText(records::formatAmount(value, m_separator));
}

bool AmountField::normalize()
{
    const auto shown = records::normalizeAmountText(text(), m_separator);
    if (!shown)
        return false;
    setText(*shown);
    return true;
}

void AmountField::stepBy(int steps)
{
    // Text that is no number is left alone. The sum is limited, so 5 stepped by -10 gives 0.
    if (const auto v = value())
        setValue(records::clampAmount(*v + steps));
}

QAbstractSpinBox::StepEnabled AmountField::stepEnabled() const
{
    // value() is not limited, so a text above the maximum can only step down and one below the
    // minimum only up.
    const auto v = value();
    if (isReadOnly() || !v)
        return StepNone;
    StepEnabled enabled = StepNone;
    if (*v < records::kAmountMax)
        enabled |= StepUpEnabled;
    if (*v > records::kAmountMin)
        enabled |= StepDownEnabled;
    return enabled;
}

QValidator::State AmountField::validate(QString &input, int &) const
{
    // Only the characters are checked: "1,2,3" passes here and is left for normalize() to judge.
    for (const QChar c : std::as_const(input)) {
        const bool allowed = (c >= u'0' && c <= u'9') || c == u'+' || c == u'-' || c == u' ' || c == u'.'
                             || c == u',' || c == m_separator;
        if (!allowed)
            return QValidator::Invalid;
    }
    return QValidator::Acceptable;
}

void AmountField::changeEvent(QEvent *event)
{
    QAbstractSpinBox::changeEvent(event);
    if (event->type() != QEvent::LocaleChange)
        return;
    const QChar separator = separatorOf(locale());
    if (separator == m_separator)
        return;
    // The text must be read with the old separator before the new one replaces it; "12,50" then
    // becomes "12.50".
    const auto shown = value();
    m_separator = separator;
    if (shown)
        setValue(*shown); // a text that is no number stays as it is
}

// Room for the longest amount, "999999999,00".
QSize AmountField::sizeHint() const
{
    ensurePolished();
    QStyleOptionSpinBox option;
    initStyleOption(&option);
    const QSize content(fontMetrics().horizontalAdvance(QStringLiteral("999999999,00 ")) + 2,
                        lineEdit()->sizeHint().height());
    return style()->sizeFromContents(QStyle::CT_SpinBox, &option, content, this);
}

QSize AmountField::minimumSizeHint() const
{
    return sizeHint();
}

} // namespace ui
