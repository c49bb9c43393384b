/*
 * Draws the button and product images with QPainter on transparent pixmaps, so the application
 * object must exist before they are called. The two button pictures share one routine, which
 * paints the shaded circle and then calls the given symbol function with that circle's rectangle;
 * the symbols take most of their positions from it as fractions. Nothing is cached: each call
 * paints a new pixmap.
 */
#include "pictures.h"

#include <QPainter>
#include <QPainterPath>

namespace app {
namespace {

constexpr int kButtonSize = 32;

// A round badge; pressed badges are darker and sit one pixel lower right.
QPixmap badge(const QColor &colour, bool pressed, void (*drawSymbol)(QPainter &, const QRectF &))
{
    QPixmap pixmap(kButtonSize, kButtonSize);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // The half pixel puts the centre of the one-pixel outline on the middle of a pixel, so it
    // stays sharp. Unpressed, the circle spans 1.5 to 29.5; pressed, 2.5 to 30.5, whose outline
    // ends at 31 and still fits the 32 pixels.
    const qreal shift = pressed ? 1.5 : 0.5;
    const QRectF circle(shift + 1, shift + 1, kButtonSize - 4, kButtonSize - 4);
    const QColor fill = pressed ? colour.darker(130) : colour;
    QRadialGradient gradient(circle.center() - QPointF(5, 5), circle.width());
    gradient.setColorAt(0, fill.lighter(150));
    gradient.setColorAt(1, fill);
    p.setPen(QPen(fill.darker(150), 1));
    p.setBrush(gradient);
    p.drawEllipse(circle);
    drawSymbol(p, circle);
    return pixmap;
}

void drawInfoSymbol(QPainter &p, const QRectF &r)
{
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    const QPointF c = r.center();
    p.drawEllipse(QPointF(c.x(), r.top() + r.height() * 0.27), 2.2, 2.2);
    p.drawRoundedRect(QRectF(c.x() - 2, r.top() + r.height() * 0.42, 4, r.height() * 0.38), 1, 1);
}

void drawExitSymbol(QPainter &p, const QRectF &r)
{
    // The power symbol: an open ring with a bar through its gap.
    QPen pen(Qt::white, 2.6, Qt::SolidLine, Qt::RoundCap);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    const QRectF ring = r.adjusted(r.width() * 0.25, r.height() * 0.27, -r.width() * 0.25, -r.height() * 0.23);
    p.drawArc(ring, 120 * 16, -240 * 16);
    const QPointF c = r.center();
    p.drawLine(QPointF(c.x(), r.top() + r.height() * 0.18), QPointF(c.x(), c.y()));
}

} // namespace

QSize badgeSize()
{
    return {kButtonSize, kButtonSize};
}

QPixmap infoPicture(bool pressed)
{
    return badge(QColor(0x1f, 0x5f, 0xb4), pressed, drawInfoSymbol);
}

QPixmap exitPicture(bool pressed)
{
    return badge(QColor(0xb8, 0x2a, 0x22), pressed, drawExitSymbol);
}

QPixmap productPicture()
{
    QPixmap pixmap(64, 64);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // A payment form with a printer's paper edge: a sheet with lines.
    p.setPen(QPen(QColor(0x60, 0x60, 0x60), 1));
    p.setBrush(QColor(0xf0, 0xfb, 0xff));
    p.drawRoundedRect(QRectF(6.5, 10.5, 52, 40), 3, 3);
    p.setBrush(QColor(0xf0, 0xca, 0xa6));
    p.drawRect(QRectF(6.5, 10.5, 52, 8));
    p.setPen(QPen(QColor(0x1f, 0x5f, 0xb4), 2));
    // The lines stand at y 25, 33 and 41. The third stops at x 34 to leave room for the red one,
    // which starts at 38.
    for (int i = 0; i < 3; ++i)
        p.drawLine(QPointF(12, 25 + i * 8), QPointF(i == 2 ? 34 : 52, 25 + i * 8));
    p.setPen(QPen(QColor(0xb8, 0x2a, 0x22), 2));
    p.drawLine(QPointF(38, 43), QPointF(52, 43));
    return pixmap;
}

} // namespace app
