// The program-wide number and date formats, as the window's code names
// them; they live in the records library (numberformats.h).
#pragma once

#include "numberformats.h"

namespace app {
namespace formats = records::formats;
} // namespace app
