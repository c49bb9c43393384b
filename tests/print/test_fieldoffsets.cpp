// Field offset tables: the editors' parse rules, captions and the SEPA
// working copy.
#include "fieldoffsets.h"
#include "printtestsupport.h"

#include <gtest/gtest.h>

using namespace print;

// Checks how field offsets pass between typed text and integer tables of 16 X/Y pairs. Single
// strings go through the cell parser; whole grids are filled from a table, damaged in chosen cells
// and read back into the same table, so what a refused cell leaves behind can be seen. The SEPA
// tests move one working table through refresh, edit and store against five tables with distinct
// contents. Rows count from 1 in messages and caption cases but from 0 in the arrays, so row 12 is
// index 11.
struct CellCase {
    const char *name;
    const char *text;
    std::optional<std::int32_t> value;
};
class OffsetCell : public testing::TestWithParam<CellCase> {};
TEST_P(OffsetCell, Parses)
{
    // Two optionals are compared, so a refused text (nullopt) cannot pass for a parsed 0.
    EXPECT_EQ(parseOffsetCell(QString::fromUtf8(GetParam().text)), GetParam().value);
}
// The range limits come in pairs: 2147483647 parses and 2147483648, one more, is refused rather
// than wrapped or clamped; the lower end does the same. Blanks around a number are accepted,
// blanks inside it are not, and a digit outside ASCII is refused. The names become part of the
// test names, so they must be unique and consist of ASCII letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Offsets, OffsetCell,
    testing::Values(CellCase{"zero", "0", 0}, CellCase{"positive", "12", 12},
                    CellCase{"negative", "-3", -3}, CellCase{"plusSign", "+4", 4},
                    CellCase{"blanksAround", " 7 ", 7}, CellCase{"largest", "2147483647", INT32_MAX},
                    CellCase{"smallest", "-2147483648", INT32_MIN},
                    CellCase{"decimalComma", "2,5", std::nullopt},
                    CellCase{"decimalPoint", "2.5", std::nullopt},
                    CellCase{"empty", "", std::nullopt}, CellCase{"blank", "  ", std::nullopt},
                    CellCase{"signOnly", "-", std::nullopt}, CellCase{"letters", "abc", std::nullopt},
                    CellCase{"trailingLetter", "3mm", std::nullopt},
                    CellCase{"tooLarge", "2147483648", std::nullopt},
                    CellCase{"tooSmall", "-2147483649", std::nullopt},
                    CellCase{"blankInside", "1 2", std::nullopt},
                    CellCase{"arabicIndicDigit", "\xD9\xA3", std::nullopt}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(OffsetGrid, ValidCellsAreAllStored)
{
    TFieldOffsets table;
    OffsetCells cells;
    // X gets r + 1 and Y its negative, so swapped columns or shifted rows change the result: index
    // 15 must give 16 in X, index 0 must give -1 in Y.
    for (int r = 0; r < 16; ++r) {
        cells.x[std::size_t(r)] = QString::number(r + 1);
        cells.y[std::size_t(r)] = QString::number(-(r + 1));
    }
    EXPECT_TRUE(readOffsetCells(cells, 16, table));
    EXPECT_EQ(table.x[15], 16);
    EXPECT_EQ(table.y[0], -1);
}

TEST(OffsetGrid, BadCellKeepsItsValueAndTheOthersAreStored)
{
    TFieldOffsets table;
    table.x[1] = 9;
    table.y[4] = 5;
    OffsetCells cells;
    // Filling the 13 rows from the table first gives the untouched cells readable text, so the
    // false result below comes from x[1] alone.
    writeOffsetCells(table, 13, cells);
    cells.x[1] = QStringLiteral("2,5");
    cells.y[4] = QStringLiteral("-3");
    // Index 12 is row 13, the last one of a 13-row editor; it catches a loop that stops one row
    // short.
    cells.x[12] = QStringLiteral("4");
    // False does not mean that the table is unchanged: reading goes on past the refused cell and
    // stores the rest. A caller that needs all or nothing has to check the cells beforehand or
    // read into a copy.
    EXPECT_FALSE(readOffsetCells(cells, 13, table));
    EXPECT_EQ(table.x[1], 9);
    EXPECT_EQ(table.y[4], -3);
    EXPECT_EQ(table.x[12], 4);
}

TEST(OffsetGrid, RowsBeyondTheEditorsAreNeitherWrittenNorRead)
{
    TFieldOffsets table;
    table.x[13] = 11;
    OffsetCells cells;
    // Index 13 is row 14, just past a 13-row editor. The unreadable text must neither be
    // overwritten by the write nor make the read fail, and the table keeps its 11.
    cells.x[13] = QStringLiteral("kein Wert");
    writeOffsetCells(table, 13, cells);
    EXPECT_EQ(cells.x[13], QStringLiteral("kein Wert"));
    EXPECT_TRUE(readOffsetCells(cells, 13, table));
    EXPECT_EQ(table.x[13], 11);
}

// The cell refused is the first one read (column X before Y), within the
// editor's rows; the message names its row number, caption and column.
TEST(OffsetGrid, FirstUnreadableCellIsNamed)
{
    OffsetCells cells;
    writeOffsetCells(TFieldOffsets{}, 16, cells);
    // Baseline: the cells written from a default table are readable in all 16 rows, so later hits
    // come from the edits below.
    EXPECT_FALSE(firstUnreadableCell(cells, 16));
    cells.x[14] = QStringLiteral("x");  // row 15: beyond the domestic editor's 13 rows
    EXPECT_FALSE(firstUnreadableCell(cells, 13));
    cells.y[1] = QStringLiteral("2,5"); // row 2, column Y
    cells.x[11] = QStringLiteral("");   // row 12, column X: read first
    const auto cell = firstUnreadableCell(cells, 13);
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->column, 1);
    EXPECT_EQ(cell->row, 12);
    // With X readable again the search moves on to column Y and finds row 2, which had been there
    // before but came second in reading order.
    cells.x[11] = QStringLiteral("3");
    EXPECT_EQ(firstUnreadableCell(cells, 13)->column, 2);
    EXPECT_EQ(firstUnreadableCell(cells, 13)->row, 2);

    // The position is given as column, then row. {2, 2} cannot show that order, but {1, 14} below
    // can: it yields "Zeile 14, Spalte X".
    EXPECT_EQ(unreadableCellMessage({2, 2}, QStringLiteral("IBAN"), QStringLiteral("2,5")),
              QStringLiteral("Zeile 2 (IBAN), Spalte Y (Vertikal) in mm enthält „2,5“, keine ganze Zahl. "
                             "Bitte ganze Millimeter eingeben, z. B. 3 oder -2."));
    // An empty caption drops the parentheses, and a cell holding just a blank is reported as empty
    // instead of being quoted.
    EXPECT_EQ(unreadableCellMessage({1, 14}, QString(), QStringLiteral(" ")),
              QStringLiteral("Zeile 14, Spalte X (Horizontal) in mm ist leer. "
                             "Bitte ganze Millimeter eingeben, z. B. 3 oder -2."));
}

TEST(OffsetGrid, Captions)
{
    EXPECT_EQ(QString::fromUtf16(kOffsetColumnXCaption), QStringLiteral("X (Horizontal) in mm"));
    EXPECT_EQ(QString::fromUtf16(kOffsetColumnYCaption), QStringLiteral("Y (Vertikal) in mm"));
    EXPECT_EQ(QString::fromUtf16(kOffsetParseErrorText),
              QStringLiteral("Es konnten nicht alle Zeichenketten als Zahlen interpretiert werden!"));
    EXPECT_EQ(QString::fromUtf16(kOffsetParseErrorCaption), QStringLiteral("Fehler: Falsche Eingabe"));
    // These counts are the row arguments of the grid functions: with 13 rows, pairs 14 to 16 have
    // no cells in the editor.
    EXPECT_EQ(offsetEditorRows(OffsetEditor::Domestic), 13);
    EXPECT_EQ(offsetEditorRows(OffsetEditor::Debit), 13);
    EXPECT_EQ(offsetEditorRows(OffsetEditor::Sepa), 16);
}

// Row captions as the dialog shows them, the odd spellings included.
struct CaptionCase {
    const char *name;
    OffsetEditor editor;
    // Counted from 1; the test subtracts 1 to index the caption array.
    int row;
    const char *caption;
};
class OffsetRowCaption : public testing::TestWithParam<CaptionCase> {};
TEST_P(OffsetRowCaption, Exact)
{
    const CaptionCase &c = GetParam();
    EXPECT_EQ(QString::fromUtf16(offsetRowCaptions(c.editor)[std::size_t(c.row - 1)]),
              QString::fromUtf8(c.caption));
}
// Rows 14 and 16 of the domestic editor and 15 of the debit editor exist as empty captions
// although those editors have 13 rows, so the lookup there needs no check against the row count.
INSTANTIATE_TEST_SUITE_P(
    Offsets, OffsetRowCaption,
    testing::Values(
        CaptionCase{"domestic1", OffsetEditor::Domestic, 1, "Empfänger"},
        CaptionCase{"domestic11", OffsetEditor::Domestic, 11, "Kreditinstitut Auftraggeber"},
        CaptionCase{"domestic12", OffsetEditor::Domestic, 12, "BLZ Austraggeber"},
        CaptionCase{"domestic14", OffsetEditor::Domestic, 14, ""},
        CaptionCase{"domestic16", OffsetEditor::Domestic, 16, ""},
        CaptionCase{"debit1", OffsetEditor::Debit, 1, "Zahlungspflichtiger"},
        CaptionCase{"debit9", OffsetEditor::Debit, 9, "Empfänger"},
        CaptionCase{"debit11", OffsetEditor::Debit, 11, "Kreditinstitut Empfänger"},
        CaptionCase{"debit12", OffsetEditor::Debit, 12, "BLZ Empfängerr"},
        CaptionCase{"debit15", OffsetEditor::Debit, 15, ""},
        CaptionCase{"sepa2", OffsetEditor::Sepa, 2, "IBAN"},
        CaptionCase{"sepa3", OffsetEditor::Sepa, 3, "Kreditinstitut"},
        CaptionCase{"sepa4", OffsetEditor::Sepa, 4, "BIC"},
        CaptionCase{"sepa10", OffsetEditor::Sepa, 10, "Kontonummer"},
        CaptionCase{"sepa12", OffsetEditor::Sepa, 12, "BLZ Austraggeber"},
        CaptionCase{"sepa14", OffsetEditor::Sepa, 14, "Ländercode"},
        CaptionCase{"sepa15", OffsetEditor::Sepa, 15, "Prüfziffer"},
        CaptionCase{"sepa16", OffsetEditor::Sepa, 16, "BIC Auftraggeber"}),
    [](const auto &info) { return std::string(info.param.name); });

namespace {

// Table k holds 100 * (k + 1) + i in x[i] and the negative of it in y[i]: tables[1].x[9] is 209
// and tables[4].y[15] is -515. The ranges do not overlap, so a value tells which table, row and
// column it was copied from.
SepaOffsetTables fiveTables()
{
    SepaOffsetTables tables;
    for (int k = 0; k < 5; ++k)
        for (int i = 0; i < 16; ++i) {
            tables[std::size_t(k)].x[std::size_t(i)] = 100 * (k + 1) + i;
            tables[std::size_t(k)].y[std::size_t(i)] = -(100 * (k + 1) + i);
        }
    return tables;
}

} // namespace

TEST(SepaWorkOffsets, EditorWorksOnTheSelectedBankForm)
{
    SepaOffsetTables tables = fiveTables();
    TFieldOffsets work;
    refreshSepaWorkOffsets(work, tables, 2);
    EXPECT_EQ(work, tables[2]);
    work.x[0] = -7;
    // The edit lives in the working table until it is stored. Storing has to come before the next
    // refresh, which overwrites the working table.
    storeSepaWorkOffsets(work, tables, 2);
    EXPECT_EQ(tables[2].x[0], -7);
    // selecting bank form 1 shows its own values; bank form 3's edit is kept
    refreshSepaWorkOffsets(work, tables, 0);
    EXPECT_EQ(work.x[0], 100);
    EXPECT_EQ(tables[2].x[0], -7);
}

TEST(SepaWorkOffsets, IndexOutsideTheFiveFormsCopiesNothing)
{
    SepaOffsetTables tables = fiveTables();
    const SepaOffsetTables before = tables;
    TFieldOffsets work;
    // 42 occurs in none of the five tables, so its survival shows that nothing was copied in.
    work.x[0] = 42;
    // The nearest indexes on both sides of the valid range 0 to 4.
    for (int index : {-1, 5}) {
        refreshSepaWorkOffsets(work, tables, index);
        EXPECT_EQ(work.x[0], 42);
        storeSepaWorkOffsets(work, tables, index);
        EXPECT_EQ(tables, before);
    }
}

TEST(SepaWorkOffsets, AdjustmentsOfTheSepaForm)
{
    TFieldOffsets work = fiveTables()[1];
    const TFieldOffsets adjusted = withSepaAdjustments(work);
    EXPECT_EQ(adjusted.x[9], 209 + 25);
    EXPECT_EQ(adjusted.x[11], 211 + 62);
    EXPECT_EQ(adjusted.x[15], 215 + 3);
    // Putting the three adjusted X values back must restore the whole table, which proves that the
    // other X values and the Y column were left alone.
    TFieldOffsets rest = adjusted;
    rest.x[9] = work.x[9];
    rest.x[11] = work.x[11];
    rest.x[15] = work.x[15];
    EXPECT_EQ(rest, work);
}

TEST(DomesticOffsets, PairSixteenFollowsPairEleven)
{
    TFieldOffsets t;
    t.x[10] = 4;
    t.y[10] = -6;
    // The old value must be replaced, not added to: the result is 4, not 103.
    t.x[15] = 99;
    copyPair11To16(t);
    EXPECT_EQ(t.x[15], 4);
    EXPECT_EQ(t.y[15], -6);
}
