// Operations on the three record lists that work on the record arrays alone:
// column sort, search (find next with wrap-around) and removal of the
// selected rows. Row i of a list is always record i of its array, so a row
// number is a record index and every function here takes and returns indices
// into the array.
//
// Search and sort see each record as the texts of its list columns: column 0
// is `Empf`, the further columns the further fields in record order (13 for
// TTransferRecord, 16 for TSepaRecord, the SEPA `Kredit` included, 9 for
// TSepaDebitRecord). Both
// compare Windows-1252 bytes after upper-casing only the ASCII letters a-z;
// umlauts, ß and every other byte stay as they are, so "müller" finds
// "Müller" but not "MÜLLER".
#pragma once

#include "records.h"

#include <QString>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace records {

// `bytes` with a-z turned into A-Z and every other byte unchanged.
std::string asciiUpper(std::string_view bytes);

// The list column that holds the date (`Datum`) in the three lists of the
// forms.
inline constexpr int kDateColumn = 12;
// The column of the SEPA direct debits' date of signature (`MandatDatum`),
// always stored as TT.MM.JJJJ.
inline constexpr int kMandateDateColumn = 7;

// The sort state of the main window, one pair for all three lists together:
// the column last clicked in any list and the direction of the last sort.
struct ListSortState {
    int SortColumn = 0;
    bool SortDescending = false;

    // A click on column `column` of any list: the remembered column flips the
    // direction, any other column sorts ascending. The first click on column 0
    // after start therefore sorts descending.
    void columnClicked(int column)
    {
        SortDescending = column == SortColumn ? !SortDescending : false;
        SortColumn = column;
    }
};

// Sort key of one column text. For kDateColumn the text is read with
// `dateFormat` (a QDate format such as "dd.MM.yyyy"; the short date format in
// force); a valid date gives "<year>.<MM>.<dd>" (7 March 2011 gives
// "2011.03.07"), anything else the text itself. Every other column's key is
// its text. The key is then upper-cased with asciiUpper. Keys compare byte by
// byte as unsigned values, a key that is the start of another first: plain
// std::string comparison.
std::string sortKey(std::string_view columnText, int column, const QString &dateFormat);

// Sorts `records` in place by list column `column` (0-based; a column beyond
// the record's fields has empty keys), descending when `descending`.
// Records with equal keys end up in the order that the list sort has always
// produced (a quicksort with the middle element as pivot), which is neither
// stable nor arbitrary; for example two equal records are swapped.
// Time O(n log n) for the usual inputs, extra memory one key per record.
// With `order`, it receives the order made: record i after the sort is
// record (*order)[i] before it (one entry per record, each row once).
void sortRecords(std::vector<TTransferRecord> &records, int column, bool descending,
                 const QString &dateFormat, std::vector<std::uint32_t> *order = nullptr);
void sortRecords(std::vector<TSepaRecord> &records, int column, bool descending,
                 const QString &dateFormat, std::vector<std::uint32_t> *order = nullptr);
// The SEPA direct debits: the date of signature (kMandateDateColumn) sorts
// as a date in the form TT.MM.JJJJ whatever `dateFormat` says.
void sortRecords(std::vector<TSepaDebitRecord> &records, int column, bool descending,
                 const QString &dateFormat, std::vector<std::uint32_t> *order = nullptr);

// Search, a find-next with wrap-around. `start` is the first selected row,
// or -1 when no row is selected. `needle` is the search box's text as
// Windows-1252 bytes (upper-cased here). A record matches when the needle
// occurs in any one of its column texts, upper-cased; an empty needle
// matches nothing. Returns the first matching row after `start`, else the
// first matching row at all (which may be `start` itself), else nothing.
std::optional<int> findNext(const std::vector<TTransferRecord> &records, std::string_view needle,
                            int start);
std::optional<int> findNext(const std::vector<TSepaRecord> &records, std::string_view needle,
                            int start);
std::optional<int> findNext(const std::vector<TSepaDebitRecord> &records, std::string_view needle,
                            int start);

// The same for the search box's text as typed. A text with a character that
// Windows-1252 cannot hold occurs in no record and finds nothing.
std::optional<int> findNext(const std::vector<TTransferRecord> &records, const QString &text,
                            int start);
std::optional<int> findNext(const std::vector<TSepaRecord> &records, const QString &text,
                            int start);
std::optional<int> findNext(const std::vector<TSepaDebitRecord> &records, const QString &text,
                            int start);

// Removes the records at the row numbers `rows` (any order; duplicates and
// rows outside the array are ignored) and keeps the others in their order.
// One pass over the array. Returns the number of records removed.
int removeRows(std::vector<TTransferRecord> &records, std::span<const int> rows);
int removeRows(std::vector<TSepaRecord> &records, std::span<const int> rows);
int removeRows(std::vector<TSepaDebitRecord> &records, std::span<const int> rows);

} // namespace records
