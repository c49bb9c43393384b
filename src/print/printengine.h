// The print engine: places the 16 print slots of a job on one page.
//
// Pipeline: a print job fills `PrintTexts`, loads the form template and picks
// an offset table; layoutPage turns these, the printer's capabilities and
// the print settings into device pixel positions; PrintForm replays that
// layout onto a PrintDevice. The device is an interface, so the placement
// arithmetic runs without a printer: a test hands it a device of any
// resolution and records what is drawn.
//
// Units: template rectangles in template units; page size, margins, picture
// rectangle and letter pitch in millimetres; offsets in whole millimetres;
// everything on the device in device pixels, origin at the top left corner
// of the printable area, x to the right, y downward.
//
// Two millimetres-per-inch factors are in use, deliberately: the constant
// kMillimetresPerInch (25.39995) converts the margins, the picture rectangle
// and the letter pitch; the printer's own factor per axis (kx, ky, from its
// capabilities) converts the template's page size and the field offsets, and
// turns the unprintable strip into whole millimetres. Stored offset tables
// are calibrated on exactly this arithmetic; do not "correct" it.
#pragma once

#include "formtemplate.h"
#include "pagecorrection.h"
#include "recordfiles.h"

#include <QString>
#include <QStringView>
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace print {

using records::TFieldOffsets;

inline constexpr int kSlotCount = 16;

// Millimetres per inch for margins, picture rectangle and letter pitch
// (float64; not 25.4).
inline constexpr double kMillimetresPerInch = 25.39995;

// Letter pitch of slots 14 and 15 with AbstandCheck, millimetres.
inline constexpr int kLetterPitchMillimetres = 5;

inline constexpr const char16_t *kDocumentTitle = u"Überweisungsformular";

// The 16 print slots: slot i is PrintTexts[i - 1].
using PrintTexts = std::array<QString, kSlotCount>;

// The printer's device capabilities, as plain numbers.
struct DeviceCaps {
    int horzSize = 0;        // HORZSIZE: width of the printable area, millimetres
    int horzRes = 0;         // HORZRES: width of the printable area, pixels
    int logPixelsX = 0;      // LOGPIXELSX: pixels per inch, horizontally
    int vertSize = 0;        // VERTSIZE
    int vertRes = 0;         // VERTRES
    int logPixelsY = 0;      // LOGPIXELSY
    int physicalOffsetX = 0; // PHYSICALOFFSETX: unprintable strip at the left, pixels
    int physicalOffsetY = 0; // PHYSICALOFFSETY: unprintable strip at the top, pixels
};

struct DeviceRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    friend bool operator==(const DeviceRect &, const DeviceRect &) = default;
};

// Where the engine draws. One call of PrintForm: capabilities(), then
// beginDocument, then at most one drawBackground, then drawText calls, then
// endDocument. The device works in device pixels with the origin at the
// printable area's top left corner.
class PrintDevice {
public:
    virtual ~PrintDevice() = default;
    virtual DeviceCaps capabilities() const = 0;
    // Starts the one page of the document, titled `title`. False on failure,
    // with the reason in errorString(); nothing else is called then.
    virtual bool beginDocument(const QString &title) = 0;
    // Everything drawn after this call is moved by `transform` (device
    // pixels to device pixels): the printer's page correction. Called once
    // right after beginDocument, with the identity when the printer has none.
    virtual void setPageTransform(const PageTransform &transform) = 0;
    // Draws the background picture that the job handed the device, stretched
    // into `rect` (right and bottom exclusive).
    virtual void drawBackground(const DeviceRect &rect) = 0;
    // Writes `text` in the settings font with the Windows font height
    // `fontHeight` (negative: character height in pixels), the top left
    // corner of its character cells at (x, y), on an opaque white box of the
    // size of those cells. `text` is never empty.
    virtual void drawText(int x, int y, int fontHeight, QStringView text) = 0;
    // Draws the GiroCode that the job handed the device as a square filling
    // `rect` (right and bottom exclusive), quiet zone included. A device
    // that was handed none draws nothing.
    virtual void drawGiroCode(const DeviceRect &rect) { (void)rect; }
    // Ends the page drawn so far and starts the next one of the same
    // document. False on failure, with the reason in errorString(); a
    // device that prints single pages only fails.
    virtual bool newPage() { return false; }
    // Ends the document; the page goes to the printer. False on failure.
    virtual bool endDocument() = 0;
    virtual QString errorString() const = 0;
};

// HandFillMode (BankFormCheck): each field once, below TopMarginED.
// ReceiptMode (BelegCheck): each field twice at the same x, below Form1YEd
// and below Form2YEd.
enum class FormMode { HandFill, Receipt };

// The print settings of the settings and background tabs.
struct PrintSettings {
    FormMode mode = FormMode::HandFill;
    double leftMargin = 0; // LeftMarginED, mm, both modes
    double topMargin = 0;  // TopMarginED, mm, hand-fill mode
    double form1Y = 0;     // Form1YEd, mm, receipt mode: top of the form
    double form2Y = 0;     // Form2YEd, mm, receipt mode: top of the receipt
    bool printCurrency = true;  // WaehrCheck: slot 5 printed only when set
    bool letterSpacing = false; // AbstandCheck: slots 14 and 15 at 5 mm pitch
    int fontSize = 11;          // the settings font's size, points
    bool printPicture = true;   // PrintPicCheck
    double pictureLeft = 0;     // LeftEd, mm
    double pictureTop = 0;      // TopEd, mm
    double pictureWidth = 148;  // WidthEd, mm
    int picturePixelWidth = 0;  // the loaded scan's size in its own pixels;
    int picturePixelHeight = 0; // width 0: no picture
    // The GiroCode beside the form, on a page that carries the scan: the
    // side of its square in millimetres, quiet zone included; 0 for none.
    double giroCodeSide = 0;
    // The chosen printer's correction of the whole page, applied to
    // everything drawn after the margins and the field offsets.
    PageCorrection correction;
};

// The side of the printed GiroCode, quiet zone included: about half a
// millimetre a module for the largest code (77 modules), which phone
// cameras read from an arm's length.
inline constexpr double kGiroCodeSideMillimetres = 40;
// Its distance from the form.
inline constexpr double kGiroCodeGapMillimetres = 10;

// Page values of one call, from the capabilities and the template.
struct PageGeometry {
    double kx = 0;  // printer's millimetres per inch, horizontally (float64)
    double ky = 0;  // vertically
    int lpx = 0;    // LOGPIXELSX
    int lpy = 0;    // LOGPIXELSY
    int wpx = 0;    // Wpx: the template page's width in device pixels
    int hpx = 0;    // Hpx
    int offX = 0;   // unprintable strip at the left, whole millimetres
    int offY = 0;   // at the top, whole millimetres
};

// Why a page cannot be placed. The engine itself would divide by zero or
// overflow on these; a print job stops before its document begins.
enum class GeometryProblem {
    None,
    DeviceZeroSize,   // a size, resolution or pixels-per-inch of 0 or less
    TemplateZeroSize, // PageWidth/PageHeight not above 0 (or not a number),
                      // TemplateWidth/TemplateHeight 0 or less
    TooLarge,         // the page or a field's corner does not fit 32-bit pixel values
};

GeometryProblem checkGeometry(const DeviceCaps &caps, const TFormTemplate &tmpl);

// A German clause that says what is wrong, with the numbers, e.g.
// "der Drucker meldet eine Breite von 0 mm (0 Pixel, 600 dpi)".
QString geometryProblemText(GeometryProblem problem, const DeviceCaps &caps,
                            const TFormTemplate &tmpl);

// kx, ky, Wpx, Hpx, offX, offY. Requires checkGeometry to pass.
PageGeometry pageGeometry(const DeviceCaps &caps, const TFormTemplate &tmpl);

// Font height of every printed text: −(size × lpy) div 72, cut toward zero
// (11 points at 600 pixels per inch give −91).
int printFontHeight(int sizePoints, int lpy);

// The background picture's device rectangle, or nothing when it is not drawn
// (not allowed by the job, PrintPicCheck off, or no picture).
std::optional<DeviceRect> backgroundRect(const PrintSettings &settings, bool backgroundAllowed,
                                         int lpx, int lpy);

// Where the GiroCode goes beside `form` (device pixels): a square of `side`
// millimetres, kGiroCodeGapMillimetres below the form with its left edge
// on the form's left edge; where the printable area (0..width, 0..height
// pixels) ends above that, the same gap to the right of the form with its
// top on the form's top. Nothing when it fits in neither place.
// Millimetres become pixels with 25.39995 millimetres an inch.
std::optional<DeviceRect> giroCodeRect(const DeviceRect &form, double side, int lpx, int lpy, int width,
                                       int height);

// Where the engine puts the template's fields on one device: the field
// placement of layoutPage, field by field. A field's text starts at the top
// left corner of its device rectangle:
//   x := Trunc(LeftMarginED × LPX / 25.39995 + ((Left × Wpx) / TemplateWidth − offX + ox))
//   y := Trunc(B × LPY / 25.39995 + ((Top × Hpx) / TemplateHeight − offY + oy))
// with ox := X[i] / kx × LPX, oy := Y[i] / ky × LPY and B the vertical base
// of the copy (TopMarginED; in receipt mode Form1YEd, then Form2YEd). The
// right and bottom edges are moved by the same terms.
class FieldPlacer {
public:
    // Requires checkGeometry(caps, tmpl) to pass. `tmpl` must outlive the
    // placer.
    FieldPlacer(const DeviceCaps &caps, const TFormTemplate &tmpl, const PrintSettings &settings);

    const PageGeometry &geometry() const { return m_geometry; }
    // Copies of every field on the page: 1 in hand-fill mode, 2 in receipt mode.
    int copies() const { return m_receipt ? 2 : 1; }
    // Fields placed: the template's fields, at most 16.
    int fieldCount() const;

    // Where the text of template field `slot` (1 to fieldCount()) starts
    // when moved by its pair of `offsets`: one x for both copies, the y of
    // each copy (y[1] only in receipt mode). Device pixels.
    struct TextStart {
        int x = 0;
        int y[2] = {0, 0};
    };
    TextStart textStart(int slot, const TFieldOffsets &offsets) const;

    // The rectangle of template field `slot` of copy `copy` (0 or 1), moved
    // like its text; its top left corner is textStart. Device pixels, right
    // and bottom exclusive.
    DeviceRect fieldRect(int slot, int copy, const TFieldOffsets &offsets) const;

    // A point of the template, in millimetres from its top left corner, on
    // the device with the margins of copy `copy` and no offset: where a
    // field's text would start if its Left and Top lay there.
    int deviceX(double millimetresX) const;
    int deviceY(double millimetresY, int copy) const;

private:
    const TFormTemplate &m_tmpl;
    PageGeometry m_geometry;
    bool m_receipt = false;
    long double m_marginX = 0;
    long double m_marginY[2] = {0, 0};
};

// One text to draw: `text` refers into the PrintTexts the layout was made
// from, which must outlive it.
struct TextOp {
    int slot = 0; // 1..16
    int x = 0;    // device pixels
    int y = 0;
    QStringView text;
};

// Everything drawn on one page, in drawing order: the background (if any)
// first, then `texts` with the one font height.
struct PageLayout {
    std::optional<DeviceRect> background;
    // The GiroCode, drawn last: only with a background and
    // PrintSettings::giroCodeSide above 0, outside the rectangle of the
    // form, which is the template's page (with the margins) together with
    // the background picture. `giroCodeDoesNotFit` when it was wanted but
    // there is no room on the page.
    std::optional<DeviceRect> giroCode;
    bool giroCodeDoesNotFit = false;
    // That rectangle of the form, set whenever a GiroCode was wanted.
    std::optional<DeviceRect> formArea;
    int fontHeight = 0;
    std::vector<TextOp> texts;
};

// Appends the drawing of one slot text at device position (x, y) to `out`:
// with `letterSpacing` and slot 14 or 15 one character at a time, starting
// at x, each next one (5 × lpx) / 25.39995 pixels further (accumulated by
// addition, each start cut toward zero); otherwise the whole text at (x, y).
// An empty text adds nothing.
void DrawSlotText(int slot, int x, int y, QStringView text, bool letterSpacing, int lpx,
                  std::vector<TextOp> &out);

// Places one page. Template fields beyond the 16th are not placed. Replaces
// the contents of `out` (its storage is reused). Requires checkGeometry to
// pass; returns false and leaves `out` empty otherwise.
bool layoutPage(const DeviceCaps &caps, const TFormTemplate &tmpl, const PrintTexts &texts,
                const TFieldOffsets &offsets, const PrintSettings &settings,
                bool backgroundAllowed, PageLayout &out);

// Draws `layout` on `device` inside a begun document: the background, the
// texts in order, the GiroCode.
void drawPageLayout(PrintDevice &device, const PageLayout &layout);

// The sentence for a GiroCode of `side` millimetres without room on the page.
QString giroCodeDoesNotFitText(double side);

// Prints one page on `device`: the layout above, between beginDocument (title
// "Überweisungsformular") and endDocument, moved by the page correction of
// `settings`. Takes the offsets by value; the
// caller's table is never changed. Returns nothing on success, or a German
// sentence: the geometry problem or a GiroCode without room on the page
// (nothing begun), or the device's failure.
// With `drawn`, the layout that was replayed is left there (its texts refer
// into `texts`); it is empty when nothing was begun.
std::optional<QString> PrintForm(PrintDevice &device, const TFormTemplate &tmpl,
                                 const PrintTexts &texts, TFieldOffsets offsets,
                                 const PrintSettings &settings, bool backgroundAllowed,
                                 PageLayout *drawn = nullptr);

} // namespace print
