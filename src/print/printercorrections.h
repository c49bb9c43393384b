// The printers' corrections as they are kept between runs: one page
// correction (pagecorrection.h) per print queue, found by the queue's name,
// so that it stays with its printer when queues come and go.
//
// Kept in the settings file of the main window (settingsfile.h), section
// "Druckerkorrektur", one value per printer: the name is the queue's name
// (the PDF output: kPdfOutput) with '%', '=', '[', ']', blanks and control
// characters written as "%XX"; the text is five numbers separated by ';',
// with a period as decimal separator:
//     offsetX;offsetY;scaleX;scaleY;rotation    (mm; mm; factor; factor; degrees)
// A printer without a value, or with one that does not read as five finite
// numbers with both scales above 0, prints without a correction.
#pragma once

#include "pagecorrection.h"
#include "settingsfile.h"

#include <QString>
#include <optional>

namespace print {

// The name under which the PDF output keeps its correction; no print queue
// can be called so ('*' is not allowed in queue names).
inline constexpr const char16_t *kPdfOutput = u"*PDF*";

inline constexpr const char16_t *kCorrectionSection = u"Druckerkorrektur";

QString correctionValueName(const QString &printer);
QString formatCorrection(const PageCorrection &correction);
std::optional<PageCorrection> parseCorrection(const QString &text);

// The correction kept for `printer` in `settingsFile`; nothing when there
// is none (a missing or unreadable file included).
std::optional<PageCorrection> readPrinterCorrection(const QString &settingsFile, const QString &printer);

// Keeps `correction` for `printer`, or removes the printer's value when it
// is nothing or the identity; the other printers' values and the file's
// other sections stay. Returns the error when the file could not be
// written (it is then unchanged).
std::optional<settings::WriteError> writePrinterCorrection(const QString &settingsFile, const QString &printer,
                                                           const std::optional<PageCorrection> &correction);

} // namespace print
