/*
 * Spin box that reads its text with records::readDecimal() and reports typed text that is no
 * number. The first key other than Enter saves the current value; Enter or loss of focus ends the
 * edit in finishEdit(), which restores that value if the text cannot be read and emits notANumber.
 */
#include "decimalfield.h"

#include "decimalnumber.h"

#include <QFontMetrics>
#include <QKeyEvent>
#include <QLineEdit>

namespace ui {

DecimalField::DecimalField(QWidget *parent)
    : QDoubleSpinBox(parent)
{
    // The decimals come first because setRange() rounds its bounds to them.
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

QChar DecimalField::separator() const
{
    const QString point = locale().decimalPoint();
    return point.isEmpty() ? QLatin1Char('.') : point.front();
}

// Acceptable: a number within the range. Intermediate: what may still
// become one (digits, signs, blanks and separators). Anything else cannot
// be typed.
QValidator::State DecimalField::validate(QString &input, int &) const
{
    for (const QChar c : std::as_const(input)) {
        const bool allowed = (c >= u'0' && c <= u'9') || c == u'+' || c == u'-' || c.isSpace() || c == u'.'
                             || c == u',' || c == separator();
        if (!allowed)
            return QValidator::Invalid;
    }
    const auto value = records::readDecimal(input, separator());
    if (!value || *value < minimum() || *value > maximum())
        return QValidator::Intermediate;
    return QValidator::Acceptable;
}

double DecimalField::valueFromText(const QString &text) const
{
    // Unreadable text yields the current value, not 0.
    return double(records::readDecimal(text, separator()).value_or(value()));
}

// The base version removes the locale's group separators, which in a German locale would delete a
// typed '.'; here the text stays as typed.
void DecimalField::fixup(QString &) const {}

void DecimalField::finishEdit(const QString &typed)
{
    if (!records::isBlankText(typed) && !records::readDecimal(typed, separator())) {
        // Without a preceding key, as after a paste by mouse, m_beforeEdit holds nothing current,
        // so the text is only reported.
        if (m_editing)
            setValue(m_beforeEdit);
        emit notANumber(typed.trimmed());
    }
    m_editing = false;
}

void DecimalField::focusOutEvent(QFocusEvent *event)
{
    // Taken before the base handler runs, since that may replace the text with the formatted value
    // and hide what was typed.
    const QString typed = lineEdit()->text();
    QDoubleSpinBox::focusOutEvent(event);
    finishEdit(typed);
}

void DecimalField::keyPressEvent(QKeyEvent *event)
{
    const bool enter = event->key() == Qt::Key_Enter || event->key() == Qt::Key_Return;
    if (!m_editing && !enter) {
        // Saved once per edit, because value() can change with each further key.
        m_beforeEdit = value();
        m_editing = true;
    }
    const QString typed = lineEdit()->text();
    QDoubleSpinBox::keyPressEvent(event);
    if (enter)
        finishEdit(typed);
}

QLocale germanNumberLocale()
{
    QLocale german(QLocale::German, QLocale::Germany);
    // 1234.5 is written "1234,5", not "1.234,5".
    german.setNumberOptions(QLocale::OmitGroupSeparator);
    return german;
}

} // namespace ui
