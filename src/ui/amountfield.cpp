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

long double AmountField::value() const
{
    return records::amountValue(text(), m_separator);
}

void AmountField::setValue(long double value)
{
    setText(records::formatAmount(value, m_separator));
}

void AmountField::normalize()
{
    setText(records::normalizeAmountText(text(), m_separator));
}

void AmountField::stepBy(int steps)
{
    setValue(records::clampAmount(value() + steps));
}

QAbstractSpinBox::StepEnabled AmountField::stepEnabled() const
{
    if (isReadOnly())
        return StepNone;
    const long double v = value();
    StepEnabled enabled = StepNone;
    if (v < records::kAmountMax)
        enabled |= StepUpEnabled;
    if (v > records::kAmountMin)
        enabled |= StepDownEnabled;
    return enabled;
}

QValidator::State AmountField::validate(QString &input, int &) const
{
    for (const QChar c : std::as_const(input)) {
        const bool allowed = (c >= u'0' && c <= u'9') || c == u'+' || c == u'-' || c == u' ' || c == m_separator;
        if (!allowed)
            return QValidator::Invalid;
    }
    return QValidator::Acceptable;
}

// A decimal key gives the separator in force, whichever of the two it is.
void AmountField::keyPressEvent(QKeyEvent *event)
{
    const QString typed = event->text();
    if ((typed == u"." || typed == u",") && typed.front() != m_separator) {
        QKeyEvent separator(event->type(), event->key(), event->modifiers(), QString(m_separator),
                            event->isAutoRepeat(), ushort(event->count()));
        QAbstractSpinBox::keyPressEvent(&separator);
        event->setAccepted(separator.isAccepted());
        return;
    }
    QAbstractSpinBox::keyPressEvent(event);
}

void AmountField::changeEvent(QEvent *event)
{
    QAbstractSpinBox::changeEvent(event);
    if (event->type() != QEvent::LocaleChange)
        return;
    const QChar separator = separatorOf(locale());
    if (separator == m_separator)
        return;
    const long double shown = value();
    m_separator = separator;
    setValue(shown);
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
