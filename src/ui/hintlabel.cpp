#include "hintlabel.h"

#include <QPainter>
#include <QTextDocument>

namespace ui {

HintLabel::HintLabel(QWidget *parent)
    : QLabel(parent)
{
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    setTextFormat(Qt::PlainText); // bank names and other outside text
    setAlignment(Qt::AlignLeft | Qt::AlignBottom);
    QFont small = font();
    if (small.pointSizeF() > 0) {
        small.setPointSizeF(small.pointSizeF() * 0.9);
        setFont(small);
    }
    setHint(Tone::Neutral, {});
}

QColor HintLabel::colour(Tone tone)
{
    switch (tone) {
    case Tone::Good:
        return QColor(0x1B, 0x7A, 0x1B);
    case Tone::Bad:
        return QColor(0xC0, 0x00, 0x00);
    case Tone::Neutral:
        break;
    }
    return QColor(0x60, 0x60, 0x60);
}

void HintLabel::setHint(Tone tone, const QString &text)
{
    m_tone = tone;
    QPalette p = palette();
    p.setColor(QPalette::WindowText, colour(tone));
    setPalette(p);
    setText(text);
    // A tool tip is shown as rich text when it looks like it: the text is
    // turned into rich text that shows it literally.
    setToolTip(Qt::mightBeRichText(text) ? Qt::convertFromPlainText(text, Qt::WhiteSpaceNormal) : text);
}

QSize HintLabel::minimumSizeHint() const
{
    // The zero width lets a layout squeeze the label; paintEvent then elides.
    return {0, QLabel::minimumSizeHint().height()};
}

void HintLabel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::WindowText));
    const QRect area = contentsRect();
    painter.drawText(area, int(alignment()), fontMetrics().elidedText(text(), Qt::ElideRight, area.width()));
}

} // namespace ui
