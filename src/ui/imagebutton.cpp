/*
 * A button drawn from one of two pictures, chosen at paint time by isDown(). Pressing, releasing
 * or replacing the pictures schedules a repaint, and the normal picture alone sets the size hint.
 */
#include "imagebutton.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOptionFocusRect>

namespace ui {

ImageButton::ImageButton(QWidget *parent)
    : QAbstractButton(parent)
{
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    connect(this, &QAbstractButton::pressed, this, qOverload<>(&QWidget::update));
    connect(this, &QAbstractButton::released, this, qOverload<>(&QWidget::update));
}

void ImageButton::setPictures(const QPixmap &normal, const QPixmap &pressed)
{
    m_normal = normal;
    m_pressed = pressed;
    updateGeometry();
    update();
}

const QPixmap &ImageButton::currentPicture() const
{
    return isDown() ? m_pressed : m_normal;
}

QSize ImageButton::sizeHint() const
{
    // Sizes are in logical pixels: a 64x64 picture with device pixel ratio 2 asks for 32x32.
    return m_normal.isNull() ? QSize(32, 32) : m_normal.deviceIndependentSize().toSize();
}

void ImageButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QPixmap &picture = currentPicture();
    if (!picture.isNull()) {
        const QSize size = picture.deviceIndependentSize().toSize();
        // Centres the picture unscaled: 32 wide in a 100 wide button starts at x = 34. A larger
        // picture gets a negative offset and is clipped on both sides.
        const QRect target(QPoint((width() - size.width()) / 2, (height() - size.height()) / 2), size);
        painter.drawPixmap(target, picture);
    }
    if (hasFocus()) {
        QStyleOptionFocusRect option;
        option.initFrom(this);
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &painter, this);
    }
}

} // namespace ui
