// Finds the four calibration marks (calibrationsheet.h: a filled disc in a
// ring on a clear white disc) in a scan of the printed sheet.
//
// The scan's top left corner is the paper's: the sheet lies in the
// scanner's corner. Each mark is looked for within kSearchRadius of its
// place on the sheet: the dark parts of that square are taken apart into
// connected pieces, a mark is a round piece of the disc's size lying in the
// middle of a ring-shaped piece of the ring's size, and its centre is then
// found to a small fraction of a pixel as the darkness-weighted centre of
// the mark's own disc (the mark is symmetric about its centre, blur and
// noise of the scan included).
//
// A small detector of the program's own marks instead of a general image
// library: it knows exactly what it looks for, needs nothing installed and
// works on a quarter of a megapixel per mark.
#pragma once

#include "calibrationsheet.h"

#include <QString>
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

namespace calibration {

using print::PaperPoint;

// A grey picture: one byte a pixel, 0 black to 255 white, `stride` bytes
// from one row to the next. Not owned.
struct GreyImage {
    const std::uint8_t *pixels = nullptr;
    int width = 0;
    int height = 0;
    std::ptrdiff_t stride = 0;
};

// How far from its place on the sheet a mark may lie, millimetres: a
// printer's offset of 5 mm, a turn of 1° and a scale off by 1 % together
// move a corner by about 13 mm.
inline constexpr double kSearchRadius = 20;

// The lowest resolution a scan may have, dots per inch.
inline constexpr double kMinimumDotsPerInch = 150;

// The mark names in the order of kMarkCentres.
inline constexpr const char16_t *kMarkNames[print::kMarkCount] = {u"oben links", u"oben rechts",
                                                                   u"unten links", u"unten rechts"};

struct MarkSearch {
    // Each mark's centre, millimetres from the scan's top left corner, in
    // the order of kMarkCentres; nothing for a mark not found.
    std::array<std::optional<PaperPoint>, print::kMarkCount> marks;
    bool complete() const;
    // When not complete: a German sentence that says which marks were found
    // and which not, and what to do.
    QString problem;
};

// Looks for the marks in `image` scanned at `dotsPerInch` (at least
// kMinimumDotsPerInch; otherwise nothing is looked for and `problem` says
// so).
MarkSearch findMarks(const GreyImage &image, double dotsPerInch);

} // namespace calibration
