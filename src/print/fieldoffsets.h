// Field offset tables and the rules of the field correction editor.
//
// An offset table (records::TFieldOffsets) moves each print slot by whole
// millimetres: positive x to the right, positive y down. The main window
// holds DomesticOffsets, DebitOffsets, the five SepaOffsets (one per bank
// form) and the working copy SepaWorkOffsets. One grid dialog edits them;
// its captions and its parse-and-message rules are here, so the dialog only
// moves texts between its cells and these functions.
#pragma once

#include "recordfiles.h"

#include <QString>
#include <QStringView>
#include <array>
#include <cstdint>
#include <optional>

namespace print {

using records::TFieldOffsets;
using SepaOffsetTables = std::array<TFieldOffsets, 5>; // bank form k at index k - 1

// The three editors of the grid dialog.
enum class OffsetEditor {
    Domestic, // "Felderkorrektur": DomesticOffsets, rows 1 to 13
    Debit,    // "Felderkorrektur Lastschrift": DebitOffsets, rows 1 to 13
    Sepa,     // "Felderkorrektur EU Überweisung": the selected bank form's table, rows 1 to 16
};

inline constexpr const char16_t *kOffsetDialogCaption = u"Felderkorrektur";
inline constexpr const char16_t *kOffsetColumnXCaption = u"X (Horizontal) in mm"; // cell (1, 0)
inline constexpr const char16_t *kOffsetColumnYCaption = u"Y (Vertikal) in mm";   // cell (2, 0)

// The message after a grid with a cell that did not parse, once per OK.
inline constexpr const char16_t *kOffsetParseErrorText =
    u"Es konnten nicht alle Zeichenketten als Zahlen interpretiert werden!";
inline constexpr const char16_t *kOffsetParseErrorCaption = u"Fehler: Falsche Eingabe";

// Rows an editor fills and reads: 13 or 16.
int offsetEditorRows(OffsetEditor editor);

// Captions of rows 1 to 16 (index row - 1) as the editor sets them in column
// 0; rows 14 to 16 of the domestic and debit editors get an empty caption.
const std::array<const char16_t *, 16> &offsetRowCaptions(OffsetEditor editor);

// A grid cell as a whole number: optional blanks, an optional sign, decimal
// digits, optional blanks, within 32 bits. "-3" gives -3; "2,5", "2.5", "",
// "abc" and "2147483648" give nothing.
std::optional<std::int32_t> parseOffsetCell(QStringView text);

// The texts of the grid's columns 1 (x) and 2 (y), rows 1 to 16 at index
// row - 1. The dialog keeps its cells between editors: rows an editor does
// not fill keep what they held.
struct OffsetCells {
    std::array<QString, 16> x;
    std::array<QString, 16> y;
};

// Writes rows 1 to `rows` of `table` into the cells as decimal integers.
void writeOffsetCells(const TFieldOffsets &table, int rows, OffsetCells &cells);

// Reads rows 1 to `rows`, column 1 then column 2. Every cell that parses is
// stored into `table` at once; a cell that does not parse leaves its old
// value. Returns false if any cell did not parse (the caller then shows
// kOffsetParseErrorText once); the cells that parsed stay stored.
bool readOffsetCells(const OffsetCells &cells, int rows, TFieldOffsets &table);

// A cell of the grid that is no whole number: column 1 (x) or 2 (y), row
// 1 to 16.
struct UnreadableCell {
    int column = 0;
    int row = 0;
};

// The first cell of rows 1 to `rows` that parseOffsetCell does not take,
// in the order readOffsetCells reads them; nothing when all are numbers.
std::optional<UnreadableCell> firstUnreadableCell(const OffsetCells &cells, int rows);

// The German message that refuses `cell`, naming it by its row number (as
// the calibration sheet labels the field), the row's `caption` (may be
// empty) and its column, with the `text` typed there.
QString unreadableCellMessage(const UnreadableCell &cell, const QString &caption, const QString &text);

// SepaWorkOffsets := the table of bank form sepaFormIndex + 1. For an index
// outside 0..4 nothing is copied.
void refreshSepaWorkOffsets(TFieldOffsets &work, const SepaOffsetTables &tables,
                            int sepaFormIndex);

// The SEPA editor's write-back: the selected bank form's table :=
// SepaWorkOffsets. For an index outside 0..4 nothing is written.
void storeSepaWorkOffsets(const TFieldOffsets &work, SepaOffsetTables &tables, int sepaFormIndex);

// Fixed adjustments of the SEPA form, whole millimetres.
inline constexpr int kSepaBankCodeShift = 25;  // X10
inline constexpr int kSepaAccountShift = 62;   // X12
inline constexpr int kSepaOriginatorBicShift = 3; // X16

// `work` with X10 + 25, X12 + 62 and X16 + 3: the offsets a SEPA print hands
// the engine. Returns a new table; applied to the refreshed working copy at
// every print, the adjustments never add up.
TFieldOffsets withSepaAdjustments(TFieldOffsets work);

// The domestic job's change to its stored table: pair 16 := pair 11.
void copyPair11To16(TFieldOffsets &domesticOffsets);

} // namespace print
