/*
 * Paints a button as a centred picture, with a focus frame over it while it has the focus.
 * Painting asks currentPicture(), which chooses by isDown() and, if that picture is still null,
 * has the draw function make it and keeps the result. Each setPictures() overload discards what
 * the other one set.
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
    m_size = normal.isNull() ? QSize() : normal.deviceIndependentSize().toSize();
    // An earlier draw function would otherwise fill in for a null picture given here.
    m_draw = {};
    updateGeometry();
    update();
}

void ImageButton::setPictures(QSize size, std::function<QPixmap(bool pressed)> draw)
{
    m_normal = {};
    m_pressed = {};
    m_size = size;
    m_draw = std::move(draw);
    updateGeometry();
    update();
}

const QPixmap &ImageButton::currentPicture() const
{
    QPixmap &picture = isDown() ? m_pressed : m_normal;
    if (picture.isNull() && m_draw)
        picture = m_draw(isDown());
    return picture;
}

QSize ImageButton::sizeHint() const
{
    return m_size.isValid() ? m_size : QSize(32, 32);
}

void ImageButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QPixmap &picture = currentPicture();
    if (!picture.isNull()) {
        const QSize size = picture.deviceIndependentSize().toSize();
        // A picture 32 wide in a button 40 wide starts at x = 4; a larger picture starts at a
        // negative offset and is cut on both sides.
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
