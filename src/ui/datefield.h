// The date field of the entry screens: a date edit with a calendar that
// also takes a date typed whole. Qt's date edit takes typing only section
// by section, into a selected section; a date typed over the whole text
// ("15.2.27", or "15.02.2027" typed with the text selected) it refuses key
// by key or puts back when the field is left. In this field, typing over
// the whole text (selected, or none left) lets any text of digits and
// separators be typed and, when the field is left, Enter is pressed or a
// shortcut is used from it, reads it by
// records::readTypedDate in the field's display format; a text that names
// no date (or one outside the field's range) gives way to the date the
// field held before. Typing section by section works as before, except
// that a separator typed after a section Qt has already left (a day of two
// digits, "15", moves on to the month by itself) is not taken as a second
// move: "15.02.2027" and "1.2.2027" land as typed.
#pragma once

#include <QDateEdit>

namespace ui {

class DateField : public QDateEdit {
    Q_OBJECT
public:
    explicit DateField(QWidget *parent = nullptr);

    // Takes the text being typed as the field's date now, as leaving the
    // field does. Returns the field's date afterwards.
    QDate takeTypedDate();

    QValidator::State validate(QString &input, int &pos) const override;

protected:
    bool event(QEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    bool m_typingOver = false; // the whole text is being typed anew
    bool m_afterDigit = false; // the last key typed a digit
};

} // namespace ui
