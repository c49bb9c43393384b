// A button that is only a picture: it shows its normal picture, and its
// pressed picture while the mouse button is held down on it. `clicked` comes
// after the release, when the normal picture is back.
#pragma once

#include <QAbstractButton>
#include <QPixmap>

namespace ui {

class ImageButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit ImageButton(QWidget *parent = nullptr);

    void setPictures(const QPixmap &normal, const QPixmap &pressed);
    // The picture shown now.
    const QPixmap &currentPicture() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QPixmap m_normal;
    QPixmap m_pressed;
};

} // namespace ui
