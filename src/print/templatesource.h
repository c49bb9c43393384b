// The readable text source of a form template, from which the build makes
// the binary ueberweisung.fty (tools/ftybuild), and the way back for review.
//
// One statement per line; '#' starts a comment outside quotes; words are
// separated by blanks; texts are in double quotes (no quote inside).
// Lengths are millimetres with a decimal point and at most two decimals;
// the template stores them in template units of 1/100 mm, so a page of
// 148 × 105 mm is 14800 × 10500 units.
//
//   page <width> <height>
//       the page size; must come before the first field.
//   font "<name>" <size> [bold] [italic] [underline] [strikeout]
//        [pitch=default|variable|fixed] [colour=RRGGBB] [height=<n>]
//       the font stored with the fields that follow (size in points; the
//       height defaults to that of the size on a 96 dpi screen). Printing
//       does not use it.
//   field <slot> <left> <top> <right> <bottom> "<caption>"
//       the next field, slots 1 to 16 in order; the rectangle lies on the
//       page; the caption (at most 30 characters) goes into the name block.
//   subformat <n>       optional, 1 to 255, default 1
//   trailer "<text>"    optional, default empty
//   reserved <n>        optional, default 0
//
// Texts are Windows-1252 in the template; the source file is UTF-8.
#pragma once

#include "formtemplate.h"

#include <QString>
#include <QStringView>
#include <optional>

namespace print {

// Units per millimetre of the templates made from a source.
inline constexpr int kTemplateUnitsPerMillimetre = 100;
// Fields of a template made from a source: the print slots.
inline constexpr int kMaxSourceFields = 16;
inline constexpr int kMaxCaptionLength = 30;

struct SourceError {
    int line = 0;    // from 1; the line after the last one for a missing statement
    QString message; // German
};

// Builds the template from source text. On error returns false with the
// first bad line in `error`; `out` is then unspecified.
bool parseTemplateSource(QStringView source, TFormTemplate &out, SourceError &error);

// Writes `tmpl` as source text. A template made from a source gives a source
// that builds the same bytes again. What the source cannot express (other
// template units, a name block that is not a caption) is approximated and
// noted in a comment line starting with "# Achtung".
QString templateToSource(const TFormTemplate &tmpl);

} // namespace print
