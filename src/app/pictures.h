// The few pictures of the program, drawn at run time so that no image files
// need to be shipped. Sizes are in device-independent pixels.
#pragma once

#include <QPixmap>

namespace app {

// The size of the two pictures below, 32 x 32.
QSize badgeSize();
// The information button of the bottom bar, normal or pressed.
QPixmap infoPicture(bool pressed);
// The exit button of the bottom bar, normal or pressed.
QPixmap exitPicture(bool pressed);
// The product picture of the information dialog, 64 x 64.
QPixmap productPicture();

} // namespace app
