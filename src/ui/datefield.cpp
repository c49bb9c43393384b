#include "datefield.h"

#include "typeddate.h"

#include <QKeyEvent>
#include <QLineEdit>

namespace ui {
namespace {

bool isSeparator(QChar c)
{
    return c == u'.' || c == u'/' || c == u'-' || c == u',' || c == u' ';
}

// What a user may type on the way to a date: digits, separators, blanks.
bool mayBecomeDate(const QString &text)
{
    if (text.size() > 12)
        return false;
    for (const QChar c : text)
        if (!(c.isDigit() || isSeparator(c)))
            return false;
    return true;
}

} // namespace

DateField::DateField(QWidget *parent) : QDateEdit(parent) {}

QValidator::State DateField::validate(QString &input, int &pos) const
{
    QString copy = input;
    int at = pos;
    const QValidator::State state = QDateEdit::validate(copy, at);
    if (state == QValidator::Acceptable) {
        input = copy;
        pos = at;
        return state;
    }
    return m_typingOver && mayBecomeDate(input) ? QValidator::Intermediate : state;
}

QDate DateField::takeTypedDate()
{
    m_typingOver = false;
    QString text = lineEdit()->text();
    int pos = lineEdit()->cursorPosition();
    if (QDateEdit::validate(text, pos) == QValidator::Acceptable) {
        interpretText();
        return date();
    }
    const QDate typed = records::readTypedDate(lineEdit()->text(), displayFormat(), QDate::currentDate());
    const QDate taken = typed.isValid() && typed >= minimumDate() && typed <= maximumDate() ? typed : date();
    setDate(taken);
    // setDate leaves the text alone when the date stays the same.
    const QString shown = taken.toString(displayFormat());
    if (lineEdit()->text() != shown)
        lineEdit()->setText(shown);
    return date();
}

bool DateField::event(QEvent *event)
{
    // A shortcut pressed in the field (a menu entry's, a button's) acts on
    // the date typed so far.
    if (event->type() == QEvent::ShortcutOverride) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
            takeTypedDate();
    }
    return QDateEdit::event(event);
}

void DateField::focusOutEvent(QFocusEvent *event)
{
    takeTypedDate();
    QDateEdit::focusOutEvent(event);
}

void DateField::keyPressEvent(QKeyEvent *event)
{
    const QString typed = event->text();
    const bool digit = typed.size() == 1 && typed.front().isDigit();
    const bool separator = typed.size() == 1 && isSeparator(typed.front());
    const QLineEdit *edit = lineEdit();
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        takeTypedDate();
    } else if (!m_typingOver && (digit || separator)) {
        m_typingOver = edit->text().isEmpty() || edit->selectedText() == edit->text();
        // Qt moved on to the next section after a full one: this separator
        // only ends the section already ended.
        const qsizetype at = edit->selectionStart();
        if (!m_typingOver && separator && m_afterDigit && edit->hasSelectedText() && at > 0
            && isSeparator(edit->text().at(at - 1))) {
            m_afterDigit = false;
            event->accept();
            return;
        }
    }
    m_afterDigit = digit;
    QDateEdit::keyPressEvent(event);
}

} // namespace ui
