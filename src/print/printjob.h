// The common end of the three print jobs, after the print dialog was
// accepted and the slots were filled (slotfilling.h): load the template,
// check it against the job and the printer, adjust it for the SEPA form,
// print one page with the job's offsets, release the template.
//
// A job that cannot print properly stops before its document begins and
// returns a German error that names the template file; the window shows it
// with the caption kErrorCaption. No blank or misplaced page is printed.
#pragma once

#include "fieldoffsets.h"
#include "formtemplate.h"
#include "printengine.h"

#include <QString>
#include <optional>

namespace print {

enum class PrintJobKind {
    Domestic, // "Ausfüllen", DomesticOffsets
    Debit,    // "Lastschrift", DebitOffsets
    Sepa,     // "Sepa/Euro Überweisung", SepaWorkOffsets; draws the background
};

// The SEPA job needs template fields 10 and 12.
inline constexpr int kSepaMinimumFields = 12;

inline constexpr const char16_t *kErrorCaption = u"Fehler";

// Why a job stopped.
struct JobError {
    enum class Kind {
        TemplateNotLoaded, // OpenFTY failed; `load` says why
        TooFewFields,      // SEPA job, template with fewer than 12 fields
        Geometry,          // zero or impossible size of template or printer; `geometry` says which
        Device,            // the printer failed to begin or end the document
    };
    Kind kind = Kind::TemplateNotLoaded;
    FtyError load;
    GeometryProblem geometry = GeometryProblem::None;
    QString message; // German, for the window's error box
};

// The template path of every job: the program's folder and "ueberweisung.fty".
QString templatePath(const QString &programDir);

// Loads the template at `path` into `tmpl` and checks it for `kind` on a
// printer with `caps`. Returns nothing when the job may print; otherwise the
// error, with `tmpl` released.
std::optional<JobError> checkBeforePrinting(PrintJobKind kind, const QString &path,
                                            const DeviceCaps &caps, TFormTemplate &tmpl);

// Runs the job from the template on, on `device`:
//   1. checkBeforePrinting (nothing is begun on the device when it fails);
//   2. Domestic: pair 16 of `offsets` (DomesticOffsets, the stored table)
//      := pair 11. Sepa: field 12's rectangle := field 10's, for this job;
//   3. PrintForm with `offsets` -- for Sepa, `offsets` is SepaWorkOffsets,
//      refreshed by the caller from the selected bank form's table, and the
//      page is printed with withSepaAdjustments(offsets) while `offsets`
//      itself stays as it is; the background is allowed for Sepa only;
//   4. the template is released.
// Returns nothing when the page was printed. With `drawn`, the engine's
// layout of the page is left there (see PrintForm).
std::optional<JobError> runPrintJob(PrintDevice &device, PrintJobKind kind, const QString &path,
                                    const PrintTexts &texts, TFieldOffsets &offsets,
                                    const PrintSettings &settings, PageLayout *drawn = nullptr);

// The job's own changes before its page, on a template that passed
// checkBeforePrinting: Domestic: pair 16 of `offsets` := pair 11; Sepa:
// field 12's rectangle := field 10's in `tmpl`. Returns the offsets the page
// is printed with: `offsets`, for Sepa withSepaAdjustments(offsets).
TFieldOffsets prepareJobPage(PrintJobKind kind, TFormTemplate &tmpl, TFieldOffsets &offsets);

// Field 12's rectangle := field 10's. Requires at least 12 fields.
void placeAccountPartOnIbanLine(TFormTemplate &tmpl);

// What the SEPA job does with the screen once its page is printed (not
// after a cancelled dialog or an error): with AutoDataCheck it adds the
// screen as a new record ("Neuer &Eintrag", BitBtnXP6Click) or, with
// AktualDataCheck as well, updates the selected one ("Eintrag
// aktualisieren...", AktuellBtnClick), exactly as those buttons do.
enum class AfterSepaPrint { Nothing, AddRecord, UpdateSelectedRecord };
AfterSepaPrint afterSepaPrint(bool autoDataCheck, bool aktualDataCheck);

} // namespace print
