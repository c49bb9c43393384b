#include "textfield.h"

#include "cp1252validator.h"

namespace ui {

// Drops the characters Windows-1252 cannot hold, then applies the typing
// limit to what the user added: the characters just before the cursor (the
// ones typed or pasted) are cut until the text is no longer than the limit,
// or than it was before the edit if it was longer already.
class TextField::Validator : public Cp1252Validator {
public:
    explicit Validator(TextField *field)
        : Cp1252Validator(field)
        , m_field(field)
    {
    }

    State validate(QString &input, int &pos) const override
    {
        Cp1252Validator::validate(input, pos);
        if (m_field->m_limit <= 0 || m_field->m_userEvents == 0)
            return Acceptable;
        const qsizetype allowed = qMax(qsizetype(m_field->m_limit), m_field->m_lengthBefore);
        if (input.size() <= allowed)
            return Acceptable;
        const qsizetype cut = qMin(input.size() - allowed, qsizetype(pos));
        input.remove(pos - cut, cut);
        pos -= int(cut);
        // What is still too long was not added just before the cursor (an
        // undo, for one): the edit is refused as a whole.
        return input.size() <= allowed ? Acceptable : Invalid;
    }

private:
    TextField *m_field;
};

TextField::TextField(QWidget *parent)
    : QLineEdit(parent)
{
    setValidator(new Validator(this));
    connect(this, &QLineEdit::textChanged, this, [this](const QString &text) { m_lengthBefore = text.size(); });
}

void TextField::setTypingLimit(int limit)
{
    m_limit = qMax(0, limit);
}

bool TextField::event(QEvent *event)
{
    ++m_userEvents;
    const bool handled = QLineEdit::event(event);
    --m_userEvents;
    return handled;
}

} // namespace ui
