// Several records in one print job: every record its own form, all forms in
// one document, on sheets that carry one, two or three forms one below the
// other.
//
// A form in slot k of a sheet is placed exactly as a single print places it,
// moved down by (k - 1) × the distance from one form's top to the next: the
// move belongs to the form's placement, so it is added to its vertical
// margins (TopMarginED, or Form1YEd and Form2YEd in receipt mode) and to the
// top of its background scan; the offsets, the horizontal placement and
// everything the engine does after the placement stay as they are.
//
// Units: millimetres for the distance; slots counted from 1, sheets and
// forms from 0.
#pragma once

#include "printengine.h"
#include "printjob.h"

#include <QString>
#include <functional>
#include <optional>
#include <vector>

namespace print {

inline constexpr int kMaxFormsPerSheet = 3;
// The largest distance from one form's top to the next: a sheet's height.
inline constexpr double kMaxFormDistanceMillimetres = 300;

// The distance a sheet of A4 has room for with three forms: a third of
// 297 mm.
inline constexpr double kDefaultFormDistanceMillimetres = 99;

// The stored settings of the sheets, per form kind: the object names of
// their controls on the settings tab, under which the window and
// talonix-cli find their values.
struct SheetControls {
    const char *formsPerSheet; // "Formulare je Blatt"
    const char *formDistance;  // "Abstand der Formulare"
};
SheetControls sheetControls(PrintJobKind kind);

// How the forms of one job lie on the sheets.
struct SheetLayout {
    int formsPerSheet = 1;   // "Formulare je Blatt", 1 to kMaxFormsPerSheet
    double formDistance = 0; // from one form's top to the next, mm (0 to 300)
    int firstSlot = 1;       // "Erstes Formular auf dem Blatt", 1 to formsPerSheet
};

// Nothing when `layout` can be printed, else a German sentence that names
// the wrong value.
std::optional<QString> sheetLayoutError(const SheetLayout &layout);

// Where one form of the job goes.
struct FormPlace {
    int sheet = 0; // from 0
    int slot = 1;  // from 1
    friend bool operator==(const FormPlace &, const FormPlace &) = default;
};

// The places of `count` forms in order: the first in `firstSlot` of sheet 0,
// each next one in the next slot, a new sheet after the last slot. 5 forms,
// 2 a sheet, from slot 2: sheet 0 slot 2 | sheet 1 slots 1, 2 | sheet 2
// slots 1, 2. Requires sheetLayoutError(layout) to be nothing.
std::vector<FormPlace> placeForms(int count, const SheetLayout &layout);

// The number of sheets `count` forms fill.
int sheetCount(int count, const SheetLayout &layout);

// `settings` for a form in `slot`: its vertical margins and the top of its
// background moved down by (slot - 1) × `formDistance` millimetres.
PrintSettings settingsInSlot(const PrintSettings &settings, int slot, double formDistance);

// What a batch drew: per sheet, the layout of each form on it in slot order.
struct DrawnSheet {
    std::vector<FormPlace> places;
    std::vector<PageLayout> forms;
};

// Called before each form is drawn, with its index in `forms`: the caller
// hands the device what belongs to that form alone (its GiroCode).
using BeforeForm = std::function<void(std::size_t form)>;

// Prints `forms` (one slot set per record, in job order) as one document
// on `device`, one page per sheet:
//   1. sheetLayoutError and checkBeforePrinting, as the single job does
//      (nothing begun when one fails);
//   2. prepareJobPage once, for all forms (Domestic: pair 16 of `offsets`
//      := pair 11);
//   3. every form laid out with settingsInSlot of its slot; a GiroCode
//      without room stops the job before anything is begun;
//   4. between beginDocument and endDocument, a new page per sheet: each
//      form's background, texts and GiroCode as PrintForm draws them.
// An empty `forms` prints nothing and returns nothing. With `drawn`, what
// was drawn is left there (texts refer into `forms`).
std::optional<JobError> runBatchPrintJob(PrintDevice &device, PrintJobKind kind, const QString &path,
                                         const std::vector<PrintTexts> &forms, TFieldOffsets &offsets,
                                         const PrintSettings &settings, const SheetLayout &layout,
                                         const BeforeForm &beforeForm = {},
                                         std::vector<DrawnSheet> *drawn = nullptr);

} // namespace print
