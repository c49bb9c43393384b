// Input check for every text field whose text ends up in a record, a print
// or a file: the program stores its texts as Windows-1252 bytes, so a field
// must never hold a character that has no such byte.
#pragma once

#include <QValidator>

namespace ui {

// Drops every character Windows-1252 cannot hold, whether it is typed,
// pasted or set from code: the rest of the input is kept and the cursor
// stays behind the last kept character that was before it.
class Cp1252Validator : public QValidator {
    Q_OBJECT
public:
    explicit Cp1252Validator(QObject *parent = nullptr);

    State validate(QString &input, int &pos) const override;
    void fixup(QString &input) const override;
};

} // namespace ui
