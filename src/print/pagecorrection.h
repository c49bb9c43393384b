// The correction of one printer: how the whole printed page is moved,
// scaled and turned so that what the printer puts on the paper lands where
// it belongs.
//
// A printer places a page a little off: shifted, scaled and turned. That
// error is modelled, in millimetres of the paper from its top left corner
// (x to the right, y downward), as
//     printed = T + R(rot) · S · p        (PrinterError: scale, turn, shift)
// and its correction, which the program applies to everything it draws on
// the page after the form's margins and field offsets, as
//     drawn   = S · R(rot) · p + T        (PageCorrection: turn, scale, shift)
// with S = diag(scaleX, scaleY) and R(rot) the turn about the paper's top
// left corner, clockwise on the page for a positive angle. The one model
// is the exact inverse of the other (undoing()), so a measured error is
// undone exactly.
//
// The correction goes to the device as one affine map of device pixels
// (pageTransform); millimetres become pixels with 25.4 millimetres an inch
// and the printer's own pixels per inch, since the correction is a
// measured length on the paper, not a place from the form template.
#pragma once

namespace print {

struct DeviceCaps;

// The printer's error: where it puts a point p of the page.
struct PrinterError {
    double offsetX = 0; // mm: how far right of its place the paper's top left corner lands
    double offsetY = 0; // mm: how far below
    double scaleX = 1;  // the printer's scale, horizontally (1.005: 0.5 % too wide)
    double scaleY = 1;
    double rotation = 0; // degrees, clockwise on the page positive
    friend bool operator==(const PrinterError &, const PrinterError &) = default;
};

// The correction the program applies to a page.
struct PageCorrection {
    double offsetX = 0; // mm, to the right
    double offsetY = 0; // mm, downward
    double scaleX = 1;
    double scaleY = 1;
    double rotation = 0; // degrees, clockwise on the page positive
    bool isIdentity() const;
    friend bool operator==(const PageCorrection &, const PageCorrection &) = default;
};

// A point on the paper, millimetres from its top left corner.
struct PaperPoint {
    double x = 0;
    double y = 0;
};

PaperPoint apply(const PrinterError &error, PaperPoint p);
PaperPoint apply(const PageCorrection &correction, PaperPoint p);

// The correction that undoes `error` exactly, and back: the error a
// correction undoes.
PageCorrection undoing(const PrinterError &error);
PrinterError undoneBy(const PageCorrection &correction);

// An affine map of device pixels: x' = m11·x + m12·y + dx,
// y' = m21·x + m22·y + dy.
struct PageTransform {
    double m11 = 1, m12 = 0, m21 = 0, m22 = 1, dx = 0, dy = 0;
    bool isIdentity() const { return m11 == 1 && m12 == 0 && m21 == 0 && m22 == 1 && dx == 0 && dy == 0; }
    void map(double x, double y, double &outX, double &outY) const
    {
        outX = m11 * x + m12 * y + dx;
        outY = m21 * x + m22 * y + dy;
    }
};

// `correction` on a device with `caps`, whose pixels start at the printable
// area's corner (PHYSICALOFFSETX/Y pixels right of and below the paper's).
// The identity for no correction. Requires pixels per inch above 0.
PageTransform pageTransform(const PageCorrection &correction, const DeviceCaps &caps);

} // namespace print
