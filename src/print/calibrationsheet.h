// The calibration sheet ("Testdruck"): one page on blank paper that shows
// where a form's values land, so the user can correct the field offsets
// before a bank form is spent.
//
// The sheet carries a millimetre grid from the form's top left corner as the
// print engine places it (margins included), every template field of the form
// outlined where the engine puts it with the form's offsets, labelled with its
// slot number and its caption from the field correction editor, the sample
// values printed exactly as the engine prints them, and one line that says
// how to use the sheet, four marks near the corners by which a scan of the
// printed sheet measures the printer (calibrationmarks.h), and a line that
// names the form and the printer. All placement comes from the engine (FieldPlacer,
// layoutPage) and the print job's own preparation of template and offsets
// (prepareJobPage); the sheet adds only its drawing.
//
// Units: device pixels on the device; millimetres of the template for the
// grid, converted as the engine converts a field's Left and Top.
#pragma once

#include "batchprint.h"
#include "fieldoffsets.h"
#include "printengine.h"
#include "printjob.h"
#include "slotfilling.h"

#include <QDate>
#include <QString>
#include <QStringView>
#include <optional>

namespace print {

// The print device with the drawing of the sheet besides the engine's. The
// sheet is drawn between beginDocument and endDocument like a print page.
class SheetDevice : public PrintDevice {
public:
    enum class Line {
        Fine,  // grid line every 5 mm
        Major, // grid line every 10 mm
    };
    // A straight grid line from (x1, y1) to (x2, y2), device pixels.
    virtual void drawLine(int x1, int y1, int x2, int y2, Line kind) = 0;
    // The outline of a field's rectangle, device pixels (right and bottom
    // exclusive).
    virtual void drawFrame(const DeviceRect &rect) = 0;
    // A note in a small plain sans serif font of `pixelHeight` pixels per em,
    // the top left corner of its character cells at (x, y), on no
    // background. `text` is never empty.
    virtual void drawNote(int x, int y, int pixelHeight, QStringView text) = 0;
    // The width of `text` as drawNote would draw it, device pixels.
    virtual int noteWidth(int pixelHeight, QStringView text) const = 0;
    // A calibration mark centred at (x, y), device pixels (not rounded):
    // a white disc of kMarkClearRadius, on it a black ring from
    // kMarkRingInnerRadius to kMarkRingOuterRadius and a black disc of
    // kMarkDiscRadius, with `pixelsPerMillimetreX/Y` pixels a millimetre.
    virtual void drawMark(double x, double y, double pixelsPerMillimetreX, double pixelsPerMillimetreY) = 0;
};

// The calibration marks, millimetres: a filled disc in a ring, on a clear
// white disc that keeps the grid and every label away from it.
inline constexpr double kMarkDiscRadius = 1.8;
inline constexpr double kMarkRingInnerRadius = 3.0;
inline constexpr double kMarkRingOuterRadius = 4.0;
inline constexpr double kMarkClearRadius = 6.0;
inline constexpr int kMarkCount = 4;
// Their centres, millimetres from the paper's top left corner (an A4 sheet
// of 210 × 297 mm): top left, top right, bottom left, bottom right. The
// top left one lies below the form (whose fields reach 107 mm down and
// start 13 mm from the top, 7 mm from the left edge), so that no mark
// covers a field of any of the three forms.
inline constexpr PaperPoint kMarkCentres[kMarkCount] = {{12, 120}, {198, 12}, {12, 285}, {198, 285}};

inline constexpr int kGridStepMillimetres = 5;   // a grid line every 5 mm
inline constexpr int kGridLabelMillimetres = 10; // labelled every 10 mm

// The document title of the sheet.
inline constexpr const char16_t *kCalibrationTitle = u"Testdruck";

// The sentence on the sheet that says how to use it (wrapped to the width
// of the printable area).
inline constexpr const char16_t *kCalibrationInstruction =
    u"Blatt auf das Bankformular legen und gegen das Licht halten, am Raster ablesen, um wie "
    u"viele Millimeter jedes Feld des Formulars vom Rahmen hier abweicht (nach rechts und unten "
    u"positiv), und das unter „Felderkorrektur“ eintragen. Sepa/Euro Überweisung mit der IBAN des "
    u"Auftraggebers in Teilen: X12 = +3 (Zeile 12) setzt die Kontonummer in ihr erstes Kästchen, da "
    u"sie sonst 37 statt 40 mm hinter der Bankleitzahl beginnt.";

// How the sheet measures the printer: by a scan, or by the three lengths A,
// B and C of calibrateByHand (printerfit.h) measured with a ruler.
inline constexpr const char16_t *kCalibrationScanInstruction =
    u"Druckerkorrektur: das Blatt bündig in die linke obere Ecke des Scanners legen, mit mindestens "
    u"150 dpi scannen und den Scan unter „Druckerkorrektur...“ mit „Aus Scan berechnen...“ wählen. "
    u"Ohne Scanner mit dem Lineal messen: A vom linken und B vom oberen Blattrand bis zur Mitte der "
    u"Marke oben links, C vom oberen Blattrand bis zur Mitte der Marke oben rechts.";

// What one sheet shows.
struct CalibrationSheet {
    PrintJobKind kind = PrintJobKind::Domestic;
    // Names the form on the sheet, e.g. "Sepa/Euro Überweisung, Formular Bank 2".
    QString formName;
    // Names the printer the sheet is printed on; empty: not named.
    QString printerName;
    // The slots of the sample values, filled by the job's own rules
    // (calibrationSamples).
    PrintTexts samples;
    // The form's offset table as its print job takes it: DomesticOffsets,
    // DebitOffsets or the refreshed SepaWorkOffsets. The sheet applies the
    // job's changes to a copy; the caller's table is never changed.
    TFieldOffsets offsets;
    PrintSettings settings;
    // The sheets of the form kind's prints: with several forms a sheet the
    // sheet shows where each slot lies (firstSlot is not read).
    SheetLayout layout;
};

// The note beside the form's outline in `slot` of a sheet of `count`:
// "Platz 2 von 3".
QString slotNote(int slot, int count);

// The sample values of the sheet in the slots of `kind`, through the job's
// slot filling: the SEPA form with the fields-to-print choice and the IBAN
// layout of `options`, the date slot following DontPrintDateCheck. The
// amount is written with `decimalSeparator`, the date with
// `shortDateFormat`.
PrintTexts calibrationSamples(PrintJobKind kind, const FieldsToPrint &fields,
                              const SepaJobOptions &options, QDate date,
                              const QString &shortDateFormat, QChar decimalSeparator);

// The editor whose captions label the fields of `kind`.
OffsetEditor offsetEditorOf(PrintJobKind kind);

// Prints the sheet of `sheet.kind` on `device`, with the template at
// `templatePath`:
//   1. checkBeforePrinting, as the job does (nothing begun when it fails);
//   2. prepareJobPage on a copy of the offsets;
//   3. between beginDocument ("Testdruck") and endDocument: the grid over
//      the printable area, the engine's sample texts (layoutPage, no
//      background), the outline of each field the form's editor has a row
//      for, with "<slot> <caption>" above it (in receipt mode for both
//      copies) -- or only the slot where that would run into a label
//      already drawn, the caption then listed at the foot --, then the
//      form's name and the printer's, and the instructions at the foot,
//      then the four marks; with several forms a sheet (sheet.layout) also
//      the outline of the form (the template's page) in every slot, as a
//      batch places it, with slotNote at its right and the layout named
//      at the foot;
//   the whole page moved by the printer's correction (sheet.settings).
// Returns nothing when the page was printed, else the job's error.
std::optional<JobError> printCalibrationSheet(SheetDevice &device, const QString &templatePath,
                                              const CalibrationSheet &sheet);

} // namespace print
