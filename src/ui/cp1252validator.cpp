#include "cp1252validator.h"

#include "cp1252.h"

namespace ui {

Cp1252Validator::Cp1252Validator(QObject *parent)
    : QValidator(parent)
{
}

// A line edit rejects a whole change that is Invalid (a paste of ten
// characters with one bad one would be lost entirely), so the bad characters
// are removed here and the rest is accepted.
QValidator::State Cp1252Validator::validate(QString &input, int &pos) const
{
    if (text::firstNonCp1252(input) < 0)
        return Acceptable;
    QString kept;
    kept.reserve(input.size());
    int newPos = pos;
    for (qsizetype i = 0; i < input.size(); ++i) {
        if (text::isCp1252(input[i].unicode()))
            kept.append(input[i]);
        else if (i < pos)
            --newPos;
    }
    input = kept;
    pos = newPos;
    return Acceptable;
}

void Cp1252Validator::fixup(QString &input) const
{
    input = text::keepCp1252(input);
}

} // namespace ui
