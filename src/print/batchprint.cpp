/*
 * Prints many records as one document with up to three forms to a sheet, in two passes. The first
 * pass gives each form a sheet and slot, shifts its settings down to that slot and stores the
 * finished layout; the second draws the stored layouts between beginDocument and endDocument. A
 * wrong sheet layout, a failed check or a GiroCode without room is therefore reported before the
 * device has begun anything. The template has to stay loaded through the last layoutPage call of
 * the first pass and is released before the second.
 */
#include "batchprint.h"

#include <cmath>

namespace print {

SheetControls sheetControls(PrintJobKind kind)
{
    // Domestic leaves the switch for the last return, which also answers a value outside the enum.
    switch (kind) {
    case PrintJobKind::Domestic:
        break;
    case PrintJobKind::Sepa:
        return {"FormsPerSheetEdit2", "FormDistanceEdit2"};
    case PrintJobKind::Debit:
        return {"FormsPerSheetEdit3", "FormDistanceEdit3"};
    }
    return {"FormsPerSheetEdit1", "FormDistanceEdit1"};
}

std::optional<QString> sheetLayoutError(const SheetLayout &layout)
{
    // Checked first, because the test of firstSlot below takes formsPerSheet as its upper bound.
    if (layout.formsPerSheet < 1 || layout.formsPerSheet > kMaxFormsPerSheet)
        return QStringLiteral("„Formulare je Blatt“ muss 1, 2 oder 3 sein, nicht %1.").arg(layout.formsPerSheet);
    // NaN compares false with both bounds, so without isfinite it would pass as a valid distance.
    if (!std::isfinite(layout.formDistance) || layout.formDistance < 0
        || layout.formDistance > kMaxFormDistanceMillimetres)
        return QStringLiteral("Der Abstand von Formular zu Formular muss zwischen 0 und %1 mm liegen.")
            .arg(kMaxFormDistanceMillimetres);
    if (layout.firstSlot < 1 || layout.firstSlot > layout.formsPerSheet)
        return QStringLiteral("„Erstes Formular auf dem Blatt“ muss zwischen 1 und %1 liegen, nicht %2.")
            .arg(layout.formsPerSheet)
            .arg(layout.firstSlot);
    return std::nullopt;
}

std::vector<FormPlace> placeForms(int count, const SheetLayout &layout)
{
    std::vector<FormPlace> places;
    // A negative count cast to size_t would ask for a huge reservation; it gives an empty list
    // instead.
    places.reserve(std::size_t(std::max(count, 0)));
    FormPlace at{0, layout.firstSlot};
    for (int i = 0; i < count; ++i) {
        places.push_back(at);
        // The slot advances after the form is stored. With 3 forms a sheet and firstSlot 3, the
        // first form gets sheet 0 slot 3; the slot then becomes 4, which wraps to sheet 1 slot 1.
        if (++at.slot > layout.formsPerSheet) {
            ++at.sheet;
            at.slot = 1;
        }
    }
    return places;
}

int sheetCount(int count, const SheetLayout &layout)
{
    // Without this return, back() below would be called on an empty vector.
    if (count <= 0)
        return 0;
    return placeForms(count, layout).back().sheet + 1;
}

PrintSettings settingsInSlot(const PrintSettings &settings, int slot, double formDistance)
{
    PrintSettings s = settings;
    // Slot 1 stays where a single print puts it; slot 3 at 99 mm moves down by 198 mm.
    const double down = double(slot - 1) * formDistance;
    // The margins of both modes move together, so no caller has to know which of them the layout
    // will read.
    s.topMargin += down;
    s.form1Y += down;
    s.form2Y += down;
    s.pictureTop += down;
    return s;
}

namespace {

bool overlap(const DeviceRect &a, const DeviceRect &b)
{
    // The comparisons are strict, so rectangles that merely touch, one ending at 100 and the next
    // starting at 100, do not overlap.
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// The GiroCode of a form in `slot` against the slot below it on the same
// sheet: the form there (and its own code) must stay clear of it, whether
// this job or a later one fills that slot.
std::optional<QString> giroCodeRoomError(const DeviceCaps &caps, const TFormTemplate &tmpl, const PrintTexts &texts,
                                         const TFieldOffsets &offsets, const PrintSettings &settings,
                                         bool backgroundAllowed, const SheetLayout &layout, int slot,
                                         const PageLayout &page)
{
    // The last slot of a sheet has no slot below it that its code could reach into.
    if (!page.giroCode || slot >= layout.formsPerSheet)
        return std::nullopt;
    PageLayout below;
    // `settings` must be the unshifted ones, since settingsInSlot counts the whole move from slot
    // 1. The slot below is laid out with this form's own texts, so the answer does not depend on
    // the next record.
    layoutPage(caps, tmpl, texts, offsets, settingsInSlot(settings, slot + 1, layout.formDistance),
               backgroundAllowed, below);
    const bool hitsForm = below.formArea && overlap(*page.giroCode, *below.formArea);
    const bool hitsCode = below.giroCode && overlap(*page.giroCode, *below.giroCode);
    if (!hitsForm && !hitsCode)
        return std::nullopt;
    return QStringLiteral("Der GiroCode (%1 mm) des %2. Formulars auf dem Blatt reicht in den Platz des %3. "
                          "Formulars (Abstand der Formulare %4 mm); bitte den Abstand vergrößern, weniger "
                          "Formulare je Blatt einstellen oder „GiroCode neben dem Formular drucken“ ausschalten.")
        .arg(settings.giroCodeSide)
        .arg(slot)
        .arg(slot + 1)
        .arg(layout.formDistance);
}

} // namespace

std::optional<JobError> runBatchPrintJob(PrintDevice &device, PrintJobKind kind, const QString &path,
                                         const std::vector<PrintTexts> &forms, TFieldOffsets &offsets,
                                         const PrintSettings &settings, const SheetLayout &layout,
                                         const BeforeForm &beforeForm, std::vector<DrawnSheet> *drawn)
{
    // Cleared before the first check, so an early return leaves no sheets from an earlier run.
    if (drawn)
        drawn->clear();
    if (auto wrong = sheetLayoutError(layout)) {
        JobError e;
        e.kind = JobError::Kind::Geometry;
        e.message = *wrong;
        return e;
    }
    // An empty job has to end here, as places.back() below needs at least one form.
    if (forms.empty())
        return std::nullopt;

    const DeviceCaps caps = device.capabilities();
    TFormTemplate tmpl;
    if (auto error = checkBeforePrinting(kind, path, caps, tmpl))
        return error;
    // Run once for the whole job, as it can change the caller's `offsets`; the layouts use the
    // table it returns.
    const TFieldOffsets pageOffsets = prepareJobPage(kind, tmpl, offsets);
    const bool backgroundAllowed = kind == PrintJobKind::Sepa;

    // Everything is placed before the document begins, so that a form that
    // cannot be placed stops the job with nothing printed.
    const std::vector<FormPlace> places = placeForms(int(forms.size()), layout);
    std::vector<DrawnSheet> own;
    std::vector<DrawnSheet> &sheets = drawn ? *drawn : own;
    sheets.assign(std::size_t(places.back().sheet + 1), DrawnSheet{});
    for (std::size_t i = 0; i < forms.size(); ++i) {
        const FormPlace &at = places[i];
        const PrintSettings inSlot = settingsInSlot(settings, at.slot, layout.formDistance);
        DrawnSheet &sheet = sheets[std::size_t(at.sheet)];
        // Places and layouts are appended in step, so the same index in both vectors means the
        // same form.
        sheet.places.push_back(at);
        PageLayout &page = sheet.forms.emplace_back();
        layoutPage(caps, tmpl, forms[i], pageOffsets, inSlot, backgroundAllowed, page);
        std::optional<QString> noRoom;
        if (page.giroCodeDoesNotFit)
            noRoom = giroCodeDoesNotFitText(settings.giroCodeSide);
        else
            noRoom = giroCodeRoomError(caps, tmpl, forms[i], pageOffsets, settings, backgroundAllowed, layout,
                                       at.slot, page);
        if (noRoom) {
            // Leaving from inside the loop skips the release after it, so the template is released
            // here.
            ReleaseTemplate(tmpl);
            JobError e;
            e.kind = JobError::Kind::Geometry;
            e.message = *noRoom;
            if (drawn)
                drawn->clear();
            return e;
        }
    }
    // Drawing uses only the stored layouts, so the device errors below have no template left to
    // release.
    ReleaseTemplate(tmpl);

    auto deviceError = [&](const char16_t *what) {
        JobError e;
        e.kind = JobError::Kind::Device;
        e.message = QString::fromUtf16(what).arg(device.errorString());
        return e;
    };
    if (!device.beginDocument(QString::fromUtf16(kDocumentTitle)))
        return deviceError(u"Der Druck konnte nicht begonnen werden: %1");
    // The printer's correction moves every sheet of the document.
    device.setPageTransform(pageTransform(settings.correction, caps));
    // Runs on across the sheets. Since the sheets hold the forms in job order, it equals the
    // form's index in `forms`.
    std::size_t form = 0;
    for (std::size_t s = 0; s < sheets.size(); ++s) {
        // A document whose page cannot be begun is not ended: the device
        // then keeps the cut document from the printer or the file.
        if (s > 0 && !device.newPage())
            return deviceError(u"Die nächste Seite konnte nicht begonnen werden: %1");
        for (const PageLayout &page : sheets[s].forms) {
            // The default argument is an empty std::function, and calling one throws.
            if (beforeForm)
                beforeForm(form);
            ++form;
            drawPageLayout(device, page);
        }
    }
    if (!device.endDocument())
        return deviceError(u"Der Druck konnte nicht abgeschlossen werden: %1");
    return std::nullopt;
}

} // namespace print
