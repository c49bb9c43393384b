/*
 * Supplies the row captions of the offset editors and moves offsets between their tables and the
 * text cells of the dialog. Each cell is read through parseOffsetCell, both when a table is filled
 * and when the first bad cell is sought for a message, so the two agree on what is readable. For
 * SEPA forms a work table is loaded from and stored back to one table per form. The last two
 * functions adjust single entries of a table.
 */
#include "fieldoffsets.h"

#include <limits>

namespace print {
namespace {

using Captions = std::array<const char16_t *, 16>;

// Exactly as the dialog shows them, "Austraggeber" and "Empfängerr" included.
constexpr Captions kDomesticRows = {
    u"Empfänger", u"Kontonummer", u"BLZ", u"Kreditinstitut", u"Währung", u"Betrag",
    u"Verwendung 1", u"Verwendung 2", u"Auftraggeber", u"Kontonummer",
    u"Kreditinstitut Auftraggeber", u"BLZ Austraggeber", u"Datum", u"", u"", u""};

// Thirteen captions as offsetEditorRows counts them; the empty ones only fill the array.
// "Kontonummer" occurs twice, so a row is identified by its index and not by its caption.
constexpr Captions kDebitRows = {
    u"Zahlungspflichtiger", u"Kontonummer", u"BLZ", u"Kreditinstitut", u"Währung", u"Betrag",
    u"Verwendung 1", u"Verwendung 2", u"Empfänger", u"Kontonummer",
    u"Kreditinstitut Empfänger", u"BLZ Empfängerr", u"Datum", u"", u"", u""};

constexpr Captions kSepaRows = {
    u"Empfänger", u"IBAN", u"Kreditinstitut", u"BIC", u"Währung", u"Betrag",
    u"Verwendung 1", u"Verwendung 2", u"Auftraggeber", u"Kontonummer",
    u"Kreditinstitut Auftraggeber", u"BLZ Austraggeber", u"Datum", u"Ländercode",
    u"Prüfziffer", u"BIC Auftraggeber"};

bool isBlank(QChar c) { return c == u' ' || c == u'\t'; }

// Integer addition that wraps like a 32-bit register instead of overflowing.
std::int32_t add32(std::int32_t a, std::int32_t b)
{
    // Signed overflow is undefined in C++, so the sum is formed unsigned: 2147483647 + 1 gives
    // -2147483648.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}

} // namespace

int offsetEditorRows(OffsetEditor editor) { return editor == OffsetEditor::Sepa ? 16 : 13; }

const std::array<const char16_t *, 16> &offsetRowCaptions(OffsetEditor editor)
{
    switch (editor) {
    case OffsetEditor::Domestic:
        return kDomesticRows;
    case OffsetEditor::Debit:
        return kDebitRows;
    case OffsetEditor::Sepa:
        // Leaves the switch so that the return below also covers a value outside the enumeration.
        break;
    }
    return kSepaRows;
}

std::optional<std::int32_t> parseOffsetCell(QStringView text)
{
    qsizetype i = 0, end = text.size();
    while (i < end && isBlank(text[i]))
        ++i;
    while (end > i && isBlank(text[end - 1]))
        --end;
    bool negative = false;
    // One sign is accepted, directly before the digits: "+7" is 7, while "- 5" and "--5" are
    // refused.
    if (i < end && (text[i] == u'+' || text[i] == u'-')) {
        negative = text[i] == u'-';
        ++i;
    }
    // Catches an empty cell, one of blanks only and a lone sign; none of them is read as 0.
    if (i == end)
        return std::nullopt;
    // The negative range reaches one further, so "-2147483648" is read while "2147483648" is
    // refused.
    const std::int64_t limit = negative ? -std::int64_t(std::numeric_limits<std::int32_t>::min())
                                        : std::numeric_limits<std::int32_t>::max();
    std::int64_t value = 0;
    for (; i < end; ++i) {
        const char16_t c = text[i].unicode();
        if (c < u'0' || c > u'9')
            return std::nullopt;
        value = value * 10 + (c - u'0');
        // Tested after each digit, so the value never exceeds ten times the limit plus 9 and a
        // cell of any length cannot overflow the 64 bits.
        if (value > limit)
            return std::nullopt;
    }
    return static_cast<std::int32_t>(negative ? -value : value);
}

void writeOffsetCells(const TFieldOffsets &table, int rows, OffsetCells &cells)
{
    for (int r = 0; r < rows && r < 16; ++r) {
        cells.x[std::size_t(r)] = QString::number(table.x[std::size_t(r)]);
        cells.y[std::size_t(r)] = QString::number(table.y[std::size_t(r)]);
    }
}

// An unreadable cell keeps the table's former value while the readable ones are still written. On
// false the table may thus be partly changed, so pass a copy if it must stay whole.
bool readOffsetCells(const OffsetCells &cells, int rows, TFieldOffsets &table)
{
    bool allParsed = true;
    const auto readColumn = [&](const std::array<QString, 16> &column,
                                std::array<std::int32_t, 16> &values) {
        for (int r = 0; r < rows && r < 16; ++r) {
            if (const auto v = parseOffsetCell(column[std::size_t(r)]))
                values[std::size_t(r)] = *v;
            else
                allParsed = false;
        }
    };
    readColumn(cells.x, table.x);
    readColumn(cells.y, table.y);
    return allParsed;
}

std::optional<UnreadableCell> firstUnreadableCell(const OffsetCells &cells, int rows)
{
    // Goes down the whole x column before the y column, and counts both from 1: with x[4] and y[0]
    // unreadable, the result is column 1, row 5.
    for (int column = 1; column <= 2; ++column) {
        const std::array<QString, 16> &texts = column == 1 ? cells.x : cells.y;
        for (int r = 0; r < rows && r < 16; ++r)
            if (!parseOffsetCell(texts[std::size_t(r)]))
                return UnreadableCell{column, r + 1};
    }
    return std::nullopt;
}

QString unreadableCellMessage(const UnreadableCell &cell, const QString &caption, const QString &text)
{
    QString where = QStringLiteral("Zeile %1").arg(cell.row);
    if (!caption.isEmpty())
        where += QStringLiteral(" (%1)").arg(caption);
    where += QStringLiteral(", Spalte %1").arg(
        QString::fromUtf16(cell.column == 1 ? kOffsetColumnXCaption : kOffsetColumnYCaption));
    // The cell's text is quoted untrimmed, so the user sees exactly what was entered.
    const QString what = text.trimmed().isEmpty()
                             ? QStringLiteral("ist leer")
                             : QStringLiteral("enthält „%1“, keine ganze Zahl").arg(text);
    return QStringLiteral("%1 %2. Bitte ganze Millimeter eingeben, z. B. 3 oder -2.").arg(where, what);
}

void refreshSepaWorkOffsets(TFieldOffsets &work, const SepaOffsetTables &tables,
                            int sepaFormIndex)
{
    // An index outside the tables leaves `work` as it is. A valid one overwrites it, so edits
    // still to be kept must go through storeSepaWorkOffsets first.
    if (sepaFormIndex >= 0 && sepaFormIndex < int(tables.size()))
        work = tables[std::size_t(sepaFormIndex)];
}

void storeSepaWorkOffsets(const TFieldOffsets &work, SepaOffsetTables &tables, int sepaFormIndex)
{
    if (sepaFormIndex >= 0 && sepaFormIndex < int(tables.size()))
        tables[std::size_t(sepaFormIndex)] = work;
}

TFieldOffsets withSepaAdjustments(TFieldOffsets work)
{
    // Works on its own copy, so the shifts do not reach the caller's table. Passing a result in
    // again would add them twice.
    work.x[9] = add32(work.x[9], kSepaBankCodeShift);
    work.x[11] = add32(work.x[11], kSepaAccountShift);
    work.x[15] = add32(work.x[15], kSepaOriginatorBicShift);
    return work;
}

void copyPair11To16(TFieldOffsets &domesticOffsets)
{
    // Copies row 11 to row 16, counted from 1. The domestic editor has only 13 rows and never
    // writes row 16, so this has to run again after row 11 changes.
    domesticOffsets.x[15] = domesticOffsets.x[10];
    domesticOffsets.y[15] = domesticOffsets.y[10];
}

} // namespace print
