// Single-line text field of the entry screens. It holds only characters that
// Windows-1252 can hold (see Cp1252Validator) and has a typing limit: what
// the user types, pastes or drops is cut so that the text does not grow
// beyond the limit.
//
// Unlike QLineEdit::maxLength, the limit never shortens a text. A text set
// by code (setText, a combo box's setEditText) is kept whole, and a text that
// is already longer than a new limit stays as it is; the user can then only
// shorten it until it fits again.
#pragma once

#include <QLineEdit>

namespace ui {

class TextField : public QLineEdit {
    Q_OBJECT
public:
    explicit TextField(QWidget *parent = nullptr);

    // Characters; 0 means no limit. Changing it leaves the text alone.
    void setTypingLimit(int limit);
    int typingLimit() const { return m_limit; }

protected:
    // Every edit that happens while the field handles one of its own events
    // (keys, input method, drop, mouse paste, context menu) is the user's.
    bool event(QEvent *event) override;

private:
    class Validator;
    friend class Validator;

    int m_limit = 0;
    int m_userEvents = 0;
    qsizetype m_lengthBefore = 0; // length of the text before the edit being checked
};

} // namespace ui
