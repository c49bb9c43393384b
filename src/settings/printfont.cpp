/*
 * Copies the stored font values into a QFont.
 */
#include "printfont.h"

namespace settings {

QFont toFont(const FontValues &values)
{
    QFont font(values.name);
    // QFont rejects point sizes of 0 or less, so the font then keeps its default size.
    if (values.size > 0)
        font.setPointSizeF(values.size);
    font.setBold(values.style.bold);
    font.setItalic(values.style.italic);
    font.setUnderline(values.style.underline);
    font.setStrikeOut(values.style.strikeOut);
    font.setFixedPitch(values.pitch == FontPitch::Fixed);
    return font;
}

} // namespace settings
