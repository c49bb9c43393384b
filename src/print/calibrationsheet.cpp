/*
 * Draws a one-page test sheet that shows where a form's values land on paper. The template and
 * offsets pass through the same preparation as a real job, and the same settings feed both
 * layoutPage, which gives the sample texts, and FieldPlacer, which gives the grid and the frames,
 * so the two can be compared on the sheet. The drawing order matters: the grid comes first, then
 * texts, labelled frames, slot outlines and foot, and the marks come last because each clears the
 * ground beneath it. Grid and frames follow the form's placement, while the marks are measured
 * from the edge of the paper. The template stays loaded until the last drawing is done.
 */
#include "calibrationsheet.h"

#include <QLocale>
#include <QStringList>
#include <algorithm>
#include <cmath>
#include <vector>

namespace print {
namespace {

// Sizes of the sheet's notes, millimetres.
constexpr double kGridNoteMillimetres = 2.0;
constexpr double kCaptionMillimetres = 2.0;
constexpr double kFootMillimetres = 2.5;
constexpr double kPadMillimetres = 0.6;
constexpr double kFootIndentMillimetres = 20; // clear of the grid's labels and the marks
// Used for the marks alone, which need true paper distances; the notes are sized with
// kMillimetresPerInch.
constexpr double kPaperMillimetresPerInch = 25.4;

int pixels(double millimetres, int logPixels)
{
    return int(std::lround(millimetres * logPixels / kMillimetresPerInch));
}

// The sample amount 1234,56 with the program's decimal separator.
QString sampleAmount(QChar decimalSeparator)
{
    return QStringLiteral("1234") + decimalSeparator + QStringLiteral("56");
}

// Holds left of and above the form's corner too: -10 % 10 is 0, while -5 % 10 is -5, so -10 is
// major and -5 is fine.
bool isMajor(int millimetres) { return millimetres % kGridLabelMillimetres == 0; }

// Grid lines every kGridStepMillimetres of the template along one axis,
// over 0 <= position < extent; `at` maps a millimetre to a device position.
template <class At, class Draw>
void gridAxis(int extent, double pixelsPerMillimetre, At at, Draw draw)
{
    // A device too coarse for a grid gets none (and no endless walk).
    if (!(pixelsPerMillimetre * kGridStepMillimetres >= 2))
        return;
    // Finds the first line inside the area, starting from the form's corner. If the corner lies 12
    // mm in, m steps back to -10, whose line is 2 mm from the edge; another step would leave the
    // area.
    int m = 0;
    while (at(m) >= 0 && at(m - kGridStepMillimetres) >= 0)
        m -= kGridStepMillimetres;
    // Runs only when the form's corner lies outside the area, before its edge: m then steps
    // forward to the first line that is inside.
    while (at(m) < 0)
        m += kGridStepMillimetres;
    for (; at(m) < extent; m += kGridStepMillimetres)
        draw(m, at(m));
}

void drawGrid(SheetDevice &device, const FieldPlacer &placer, const DeviceCaps &caps,
              const TFormTemplate &tmpl)
{
    const PageGeometry &g = placer.geometry();
    const int noteHeight = pixels(kGridNoteMillimetres, g.lpy);
    const int padX = pixels(kPadMillimetres, g.lpx);
    const int padY = pixels(kPadMillimetres, g.lpy);
    const auto x = [&](int m) { return placer.deviceX(m); };
    // Copy 0 makes the grid count from the top of the first copy in receipt mode.
    const auto y = [&](int m) { return placer.deviceY(m, 0); };
    // Serves only to let gridAxis judge whether the device is fine enough; the line positions come
    // from the placer.
    const double perMmX = g.wpx / tmpl.pageWidth;
    const double perMmY = g.hpx / tmpl.pageHeight;

    // Lines run across the whole printable area and not just the form, so a deviation can also be
    // read outside its edges.
    gridAxis(caps.horzRes, perMmX, x, [&](int m, int at) {
        device.drawLine(at, 0, at, caps.vertRes - 1,
                        isMajor(m) ? SheetDevice::Line::Major : SheetDevice::Line::Fine);
    });
    gridAxis(caps.vertRes, perMmY, y, [&](int m, int at) {
        device.drawLine(0, at, caps.horzRes - 1, at,
                        isMajor(m) ? SheetDevice::Line::Major : SheetDevice::Line::Fine);
    });
    // Labels along the top and the left edge, beside their lines.
    gridAxis(caps.horzRes, perMmX, x, [&](int m, int at) {
        if (isMajor(m))
            device.drawNote(at + padX, padY, noteHeight, QString::number(m));
    });
    // Zero is left out here because the top edge already carries that label.
    gridAxis(caps.vertRes, perMmY, y, [&](int m, int at) {
        if (isMajor(m) && m != 0)
            device.drawNote(padX, at + padY, noteHeight, QString::number(m));
    });
}

// `text` in lines no wider than `width` on `device`, broken between words.
QStringList wrapped(const SheetDevice &device, int pixelHeight, int width, const QString &text)
{
    QStringList lines;
    QString line;
    for (const QString &word : text.split(u' ', Qt::SkipEmptyParts)) {
        const QString longer = line.isEmpty() ? word : line + u' ' + word;
        // A word wider than `width` gets a line of its own and is not cut; the isEmpty test keeps
        // an empty line from being added ahead of it.
        if (!line.isEmpty() && device.noteWidth(pixelHeight, longer) > width) {
            lines << line;
            line = word;
        } else {
            line = longer;
        }
    }
    // Adds the last line, which the loop never stores. Empty text gives no lines, so drawNote is
    // not handed an empty one.
    if (!line.isEmpty())
        lines << line;
    return lines;
}

} // namespace

QString slotNote(int slot, int count)
{
    return QStringLiteral("Platz %1 von %2").arg(slot).arg(count);
}

OffsetEditor offsetEditorOf(PrintJobKind kind)
{
    switch (kind) {
    case PrintJobKind::Domestic:
        return OffsetEditor::Domestic;
    case PrintJobKind::Debit:
        return OffsetEditor::Debit;
    case PrintJobKind::Sepa:
        break;
    }
    return OffsetEditor::Sepa;
}

// `fields` matters for the SEPA form only. The other two kinds take nothing from `options` but
// dontPrintDate.
PrintTexts calibrationSamples(PrintJobKind kind, const FieldsToPrint &fields,
                              const SepaJobOptions &options, QDate date,
                              const QString &shortDateFormat, QChar decimalSeparator)
{
    if (kind == PrintJobKind::Sepa) {
        SepaScreen s;
        s.payeeName = QStringLiteral("Erika Mustermann");
        s.payeeIban = QStringLiteral("DE02120300000000202051");
        s.payeeBic = QStringLiteral("BYLADEM1001");
        s.currency = QStringLiteral("EUR");
        s.amount = sampleAmount(decimalSeparator);
        s.purpose1 = QStringLiteral("Rechnung 4711 vom 01.12.");
        s.purpose2 = QStringLiteral("Kundennummer 0815");
        s.originatorName = QStringLiteral("Max Mustermann");
        // The originator's IBAN is set in parts: country DE, check digits 89, bank code 37040044
        // and account 0532013000 make up DE89370400440532013000. The account keeps its leading
        // zero to fill its ten places.
        s.ibanBankCode = QStringLiteral("37040044");
        s.originatorBankName = QStringLiteral("Commerzbank Köln");
        s.ibanAccount = QStringLiteral("0532013000");
        s.date = date;
        s.ibanCountry = QStringLiteral("DE");
        s.ibanCheckDigits = QStringLiteral("89");
        s.originatorBic = QStringLiteral("COBADEFFXXX");
        return sepaSlots(s, fields, options, shortDateFormat);
    }
    TransferScreen s;
    const bool debit = kind == PrintJobKind::Debit;
    s.name = debit ? QStringLiteral("Erika Zahlmann") : QStringLiteral("Erika Mustermann");
    s.account = QStringLiteral("532013000");
    s.bankCode = QStringLiteral("37040044");
    s.bankName = QStringLiteral("Commerzbank Köln");
    s.currency = QStringLiteral("EUR");
    s.amount = sampleAmount(decimalSeparator);
    s.purpose1 = debit ? QStringLiteral("Beitrag 2027") : QStringLiteral("Rechnung 4711 vom 01.12.");
    s.purpose2 = QStringLiteral("Kundennummer 0815");
    s.originatorName = debit ? QStringLiteral("Sportverein Musterstadt") : QStringLiteral("Max Mustermann");
    s.originatorAccount = QStringLiteral("1234567890");
    s.originatorBankName = QStringLiteral("Postbank Hamburg");
    s.originatorBankCode = QStringLiteral("20010020");
    s.date = date;
    return transferSlots(s, options.dontPrintDate, shortDateFormat);
}

std::optional<JobError> printCalibrationSheet(SheetDevice &device, const QString &templatePath,
                                              const CalibrationSheet &sheet)
{
    const DeviceCaps caps = device.capabilities();
    TFormTemplate tmpl;
    if (auto error = checkBeforePrinting(sheet.kind, templatePath, caps, tmpl))
        return error;
    // prepareJobPage takes a table it may change, so it works on a copy and the sheet's own stays
    // as it was.
    TFieldOffsets offsets = sheet.offsets;
    const TFieldOffsets pageOffsets = prepareJobPage(sheet.kind, tmpl, offsets);

    PageLayout layout;
    // The false switches the form's background off, as the sheet is printed on blank paper.
    layoutPage(caps, tmpl, sheet.samples, pageOffsets, sheet.settings, false, layout);
    const FieldPlacer placer(caps, tmpl, sheet.settings);
    const PageGeometry &g = placer.geometry();

    if (!device.beginDocument(QString::fromUtf16(kCalibrationTitle))) {
        // The template is still loaded at this point, unlike in the batch job, so this way out has
        // to release it.
        ReleaseTemplate(tmpl);
        JobError e;
        e.kind = JobError::Kind::Device;
        e.message = QStringLiteral("Der Druck konnte nicht begonnen werden: %1").arg(device.errorString());
        return e;
    }
    // Set before anything is drawn, so the correction moves grid, frames and marks alike.
    device.setPageTransform(pageTransform(sheet.settings.correction, caps));

    drawGrid(device, placer, caps, tmpl);

    for (const TextOp &op : layout.texts)
        device.drawText(op.x, op.y, layout.fontHeight, op.text);

    const OffsetEditor editor = offsetEditorOf(sheet.kind);
    const auto &captions = offsetRowCaptions(editor);
    // The template may have more fields than the editor has rows, or fewer; the smaller number
    // keeps both the field and the caption lookup within range.
    const int fields = std::min(placer.fieldCount(), offsetEditorRows(editor));
    const int captionHeight = pixels(kCaptionMillimetres, g.lpy);
    // A label starts 2.5 mm above its frame and is 2 mm high, which leaves half a millimetre
    // between them.
    const int captionRise = pixels(kCaptionMillimetres * 1.25, g.lpy);
    // Every field's label starts with its slot number at the frame's
    // corner; the caption follows where it runs into no other label.
    struct Label {
        int slot;
        DeviceRect frame;
        DeviceRect number; // where the slot number goes
    };
    std::vector<Label> labels;
    // All number positions are collected before any label is drawn, so that a caption can also
    // give way to the number of a field that comes later.
    for (int slot = 1; slot <= fields; ++slot) {
        for (int copy = 0; copy < placer.copies(); ++copy) {
            const DeviceRect r = placer.fieldRect(slot, copy, pageOffsets);
            const int top = r.top - captionRise;
            labels.push_back({slot, r,
                              {r.left, top, r.left + device.noteWidth(captionHeight, QString::number(slot)),
                               top + captionHeight}});
        }
    }
    const auto overlap = [](const DeviceRect &a, const DeviceRect &b) {
        return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
    };
    // The space taken by labels already drawn, captions included, which the number positions alone
    // do not show.
    std::vector<DeviceRect> drawn;
    QStringList legend; // captions left out at their fields
    for (const Label &label : labels) {
        const QString caption = QString::fromUtf16(captions[std::size_t(label.slot - 1)]);
        QString text = caption.isEmpty() ? QString::number(label.slot)
                                         : QStringLiteral("%1 %2").arg(label.slot).arg(caption);
        DeviceRect at = label.number;
        // The label grows to the right only, so its left edge stays at the corner of the frame.
        at.right = at.left + device.noteWidth(captionHeight, text);
        // A label is told from the others by its address, so `labels` must not change during this
        // loop. Without that test each label would collide with its own number.
        const bool crowded =
            std::any_of(labels.begin(), labels.end(),
                        [&](const Label &other) { return &other != &label && overlap(at, other.number); })
            || std::any_of(drawn.begin(), drawn.end(), [&](const DeviceRect &d) { return overlap(at, d); });
        if (crowded) {
            // In receipt mode both copies of a field yield the same text, which is listed once.
            if (!legend.contains(text))
                legend << text;
            text = QString::number(label.slot);
            at = label.number;
        }
        // Stores the space really used, the number's alone when the caption was dropped, so later
        // captions are not pushed out for nothing.
        drawn.push_back(at);
        device.drawFrame(label.frame);
        device.drawNote(at.left, at.top, captionHeight, text);
    }

    // Where each slot of a sheet of several forms lies: the form's page,
    // moved down as a batch moves it.
    const bool severalForms = sheet.layout.formsPerSheet > 1 && !sheetLayoutError(sheet.layout);
    // A layout that sheetLayoutError refuses counts as a single form here: the sheet still prints,
    // without slot outlines.
    if (severalForms) {
        const int padX = pixels(kPadMillimetres * 2, g.lpx);
        const int slotNoteDrop = pixels(kGridNoteMillimetres * 2, g.lpy);
        for (int slot = 1; slot <= sheet.layout.formsPerSheet; ++slot) {
            // The shift starts from the sheet's own settings each time, so slot 1 coincides with
            // the form the grid is drawn for.
            const FieldPlacer inSlot(caps, tmpl, settingsInSlot(sheet.settings, slot, sheet.layout.formDistance));
            // The bottom is taken from the last copy, so in receipt mode the outline encloses both
            // copies.
            const DeviceRect form{inSlot.deviceX(0), inSlot.deviceY(0, 0), inSlot.deviceX(tmpl.pageWidth),
                                  inSlot.deviceY(tmpl.pageHeight, inSlot.copies() - 1)};
            device.drawFrame(form);
            // Below the grid's labels along the top edge.
            QString note = slotNote(slot, sheet.layout.formsPerSheet);
            // A form ending exactly at vertRes still fits. One that reaches further is outlined
            // all the same and only gets this addition to its note.
            if (form.bottom > caps.vertRes)
                note += QStringLiteral(" – reicht über das Blatt hinaus");
            device.drawNote(form.right + padX, form.top + slotNoteDrop, captionHeight, note);
        }
    }

    // The foot, from the bottom of the printable area upwards.
    const int footHeight = pixels(kFootMillimetres, g.lpy);
    // Lines are 3.5 mm apart for 2.5 mm type.
    const int footLine = pixels(kFootMillimetres * 1.4, g.lpy);
    const int footX = pixels(kFootIndentMillimetres, g.lpx);
    QStringList foot;
    QString title = sheet.formName.isEmpty()
                        ? QString::fromUtf16(kCalibrationTitle)
                        : QStringLiteral("%1: %2").arg(QString::fromUtf16(kCalibrationTitle), sheet.formName);
    if (!sheet.printerName.isEmpty())
        title += QStringLiteral(" – Drucker: %1").arg(sheet.printerName);
    foot << title;
    if (severalForms)
        foot << QStringLiteral("%1 Formulare je Blatt, Abstand der Oberkanten %2 mm")
                    .arg(sheet.layout.formsPerSheet)
                    .arg(QLocale(QLocale::German).toString(sheet.layout.formDistance, 'g', 6));
    if (!legend.isEmpty())
        foot << QStringLiteral("Felder: %1").arg(legend.join(QStringLiteral(", ")));
    // The indent is taken off on both sides, so the wrapped lines also stay clear of the mark at
    // the bottom right.
    foot << wrapped(device, footHeight, caps.horzRes - 2 * footX,
                    QString::fromUtf16(kCalibrationInstruction));
    foot << wrapped(device, footHeight, caps.horzRes - 2 * footX,
                    QString::fromUtf16(kCalibrationScanInstruction));
    // The last line starts one line height above the bottom edge and each earlier one a line
    // higher, so added lines push the foot up: eight lines begin 28 mm above the edge.
    for (qsizetype i = 0; i < foot.size(); ++i)
        device.drawNote(footX, caps.vertRes - int(foot.size() - i) * footLine, footHeight, foot[i]);

    // The marks, on top of everything, at their places on the paper.
    const double perMmX = g.lpx / kPaperMillimetresPerInch;
    const double perMmY = g.lpy / kPaperMillimetresPerInch;
    // Device positions count from the corner of the printable area, so the physical offset is
    // taken off. At 600 dpi a millimetre is about 23.62 pixels: a centre at 12 mm lies 283.5
    // pixels from the paper's edge, or 183.5 on the device if the offset is 100. The fraction is
    // kept, as drawMark takes unrounded positions.
    for (const PaperPoint &m : kMarkCentres)
        device.drawMark(m.x * perMmX - caps.physicalOffsetX, m.y * perMmY - caps.physicalOffsetY, perMmX, perMmY);

    // Released before endDocument is tried, so that success and failure both leave without it.
    ReleaseTemplate(tmpl);
    if (!device.endDocument()) {
        JobError e;
        e.kind = JobError::Kind::Device;
        e.message = QStringLiteral("Der Druck konnte nicht abgeschlossen werden: %1").arg(device.errorString());
        return e;
    }
    return std::nullopt;
}

} // namespace print
