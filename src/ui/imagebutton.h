// A button that is only a picture: it shows its normal picture, and its
// pressed picture while the mouse button is held down on it. `clicked` comes
// after the release, when the normal picture is back.
#pragma once

#include <QAbstractButton>
#include <QPixmap>
#include <functional>

namespace ui {

class ImageButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit ImageButton(QWidget *parent = nullptr);

    void setPictures(const QPixmap &normal, const QPixmap &pressed);
    // Pictures of `size` (device-independent pixels) drawn when first
    // needed: draw(false) the normal one when the button is first painted,
    // draw(true) the pressed one when it is first held down.
    void setPictures(QSize size, std::function<QPixmap(bool pressed)> draw);
    // The picture shown now.
    const QPixmap &currentPicture() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    mutable QPixmap m_normal;
    mutable QPixmap m_pressed;
    QSize m_size;
    std::function<QPixmap(bool)> m_draw;
};

} // namespace ui
