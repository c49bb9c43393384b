// The few pictures of the program, drawn at run time so that no image files
// need to be shipped. Sizes are in device-independent pixels.
#pragma once

#include <QPixmap>

namespace app {

// The information button of the bottom bar, 32 x 32, normal or pressed.
QPixmap infoPicture(bool pressed);
// The exit button of the bottom bar, 32 x 32, normal or pressed.
QPixmap exitPicture(bool pressed);
// The product picture of the information dialog, 64 x 64.
QPixmap productPicture();

} // namespace app
