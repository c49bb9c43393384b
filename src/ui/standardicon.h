// The style's standard icons for the program's buttons and fields, read
// when first drawn or measured rather than when a button is made.
//
// Reading a standard icon means decoding every size of its pictures; done
// for each of the dozens of buttons when the windows are made, that was a
// large part of the start. The icon returned here reads the style's icon on
// first use and shares it with every other icon of the same kind.
#pragma once

#include <QIcon>
#include <QStyle>

namespace ui {

// The application style's icon `which`; never a null icon.
QIcon standardIcon(QStyle::StandardPixmap which);

} // namespace ui
