/*
 * Carries a print job from the template file to the printed page. The template is loaded and
 * checked first, then adjusted for the kind of job, then handed with the offsets to the print
 * engine, and released at the end. The order matters: the adjustment indexes fields whose
 * existence the check has established, and a failed check returns before a document is begun.
 * Errors travel as optional values, where an empty one means success.
 */
#include "printjob.h"

#include "pathnames.h"

#include <QDir>

namespace print {
namespace {

QString quoted(const QString &path)
{
    return QStringLiteral("„%1“").arg(files::shownName(path));
}

// The load and geometry details keep their defaults; the caller fills in the one that belongs to
// its kind.
JobError jobError(JobError::Kind kind, QString message)
{
    JobError e;
    e.kind = kind;
    e.message = std::move(message);
    return e;
}

} // namespace

QString templatePath(const QString &programDir)
{
    return QDir(programDir).filePath(QString::fromLatin1(kTemplateFileName));
}

std::optional<JobError> checkBeforePrinting(PrintJobKind kind, const QString &path,
                                            const DeviceCaps &caps, TFormTemplate &tmpl)
{
    FtyError load;
    if (!OpenFTY(path, tmpl, &load)) {
        ReleaseTemplate(tmpl);
        JobError e = jobError(JobError::Kind::TemplateNotLoaded,
                              QStringLiteral("Die Formularvorlage %1 konnte nicht geladen werden. %2")
                                  .arg(quoted(path), load.message()));
        e.load = load;
        return e;
    }
    // Guards the fixed indexes used by placeAccountPartOnIbanLine: 11 fields are refused, 12 pass.
    // Other kinds have no minimum here.
    if (kind == PrintJobKind::Sepa && tmpl.fieldCount() < kSepaMinimumFields) {
        // Read before the release, because the message below still needs the number.
        const int count = tmpl.fieldCount();
        ReleaseTemplate(tmpl);
        return jobError(JobError::Kind::TooFewFields,
                        QStringLiteral("Die Formularvorlage %1 enthält %2 Felder; für die "
                                       "Sepa/Euro Überweisung sind mindestens %3 nötig.")
                            .arg(quoted(path))
                            .arg(count)
                            .arg(kSepaMinimumFields));
    }
    const GeometryProblem problem = checkGeometry(caps, tmpl);
    if (problem != GeometryProblem::None) {
        // The message is built while the template is loaded, since geometryProblemText takes its
        // numbers from it; the release follows.
        JobError e = jobError(JobError::Kind::Geometry,
                              QStringLiteral("Mit der Formularvorlage %1 kann nicht gedruckt "
                                             "werden: %2.")
                                  .arg(quoted(path), geometryProblemText(problem, caps, tmpl)));
        e.geometry = problem;
        ReleaseTemplate(tmpl);
        return e;
    }
    return std::nullopt;
}

void placeAccountPartOnIbanLine(TFormTemplate &tmpl)
{
    // Indexes count from zero, so 11 is field 12 and 9 is field 10. Only the four edges are
    // copied; the rest of field 12 stays.
    TTemplateField &account = tmpl.fields[11];
    const TTemplateField &bankCode = tmpl.fields[9];
    account.left = bankCode.left;
    account.top = bankCode.top;
    account.right = bankCode.right;
    account.bottom = bankCode.bottom;
}

TFieldOffsets prepareJobPage(PrintJobKind kind, TFormTemplate &tmpl, TFieldOffsets &offsets)
{
    switch (kind) {
    case PrintJobKind::Domestic:
        // Changes the caller's table through the reference, so the new pair outlasts this job; the
        // copy returned below already contains it.
        copyPair11To16(offsets);
        break;
    case PrintJobKind::Debit:
        break;
    case PrintJobKind::Sepa:
        placeAccountPartOnIbanLine(tmpl);
        return withSepaAdjustments(offsets);
    }
    return offsets;
}

std::optional<JobError> runPrintJob(PrintDevice &device, PrintJobKind kind, const QString &path,
                                    const PrintTexts &texts, TFieldOffsets &offsets,
                                    const PrintSettings &settings, PageLayout *drawn)
{
    // Cleared before the checks, so an early return cannot leave the layout of a previous page
    // behind.
    if (drawn)
        *drawn = PageLayout{};
    // Local to this call and loaded afresh, so the rectangle moved for Sepa never reaches another
    // job.
    TFormTemplate tmpl;
    if (auto error = checkBeforePrinting(kind, path, device.capabilities(), tmpl))
        return error;

    const TFieldOffsets pageOffsets = prepareJobPage(kind, tmpl, offsets);
    const bool backgroundAllowed = kind == PrintJobKind::Sepa;
    const auto failure =
        PrintForm(device, tmpl, texts, pageOffsets, settings, backgroundAllowed, drawn);
    // Released before the result is examined, so success and failure share this path. The layout
    // in `drawn` stays usable because its views point into `texts`.
    ReleaseTemplate(tmpl);
    // Every sentence from PrintForm gets this kind, including a GiroCode that finds no room, where
    // no document was begun.
    if (failure)
        return jobError(JobError::Kind::Device, *failure);
    return std::nullopt;
}

AfterSepaPrint afterSepaPrint(bool autoDataCheck, bool aktualDataCheck)
{
    // The second flag counts only together with the first: (false, true) still gives Nothing.
    if (!autoDataCheck)
        return AfterSepaPrint::Nothing;
    return aktualDataCheck ? AfterSepaPrint::UpdateSelectedRecord : AfterSepaPrint::AddRecord;
}

} // namespace print
