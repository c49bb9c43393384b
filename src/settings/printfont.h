// The stored print font as the printer takes it: a QFont from the seven
// stored attributes (storedvalues.h). Separate library (talonix_settings_font),
// as it needs Qt Gui; the window and the command line both use it.
#pragma once

#include "storedvalues.h"

#include <QFont>

namespace settings {

// Family, size in points (when above 0), the four styles and fixed pitch;
// charset, colour and the pixel height are not part of a QFont.
QFont toFont(const FontValues &values);

} // namespace settings
