#include "listops.h"

#include "cp1252.h"

#include <QDate>
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <unordered_map>
#include <utility>

namespace records {
namespace {

constexpr char upperByte(char c) { return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c; }

// The keys of one sort, kept in one block of bytes; each entry carries the
// place of its key in that block and the record it belongs to.
struct KeyedRow {
    std::uint32_t offset;
    std::uint32_t length;
    std::uint32_t record;
};

class SortKeys {
public:
    explicit SortKeys(std::size_t rows)
    {
        m_rows.reserve(rows);
        m_bytes.reserve(rows * 16);
    }

    void add(std::string_view key, std::uint32_t record)
    {
        m_rows.push_back({std::uint32_t(m_bytes.size()), std::uint32_t(key.size()), record});
        m_bytes.append(key);
    }
    // Adds a row with the same key as the row added as `earlier`.
    void addSameKeyAs(std::size_t earlier, std::uint32_t record)
    {
        KeyedRow row = m_rows[earlier];
        row.record = record;
        m_rows.push_back(row);
    }
    std::size_t size() const { return m_rows.size(); }
    std::vector<KeyedRow> &rows() { return m_rows; }
    std::string_view key(const KeyedRow &row) const
    {
        return std::string_view(m_bytes).substr(row.offset, row.length);
    }

private:
    std::string m_bytes;
    std::vector<KeyedRow> m_rows;
};

// Sorts the rows at positions left..right. This is the list sort's
// quicksort, step for step, and the order of equal keys depends on it:
//   P is the key at (left + right) / 2, taken before anything moves;
//   I runs up from left past keys before P, J down from right past keys
//   after P; while I <= J the rows at I and J swap and both move on;
//   then left..J and I..right are sorted.
// The two ranges are disjoint and neither sort reads the other's rows, so
// the result does not depend on which is sorted first. Sorting the smaller
// one by recursion and the larger one in this loop keeps the depth below
// log2(n) whatever the input.
template <class Before>
void quickSort(const SortKeys &keys, KeyedRow *rows, std::ptrdiff_t left, std::ptrdiff_t right,
               Before before)
{
    while (left < right) {
        const std::string_view pivot = keys.key(rows[left + (right - left) / 2]);
        std::ptrdiff_t i = left;
        std::ptrdiff_t j = right;
        do {
            while (before(keys.key(rows[i]), pivot))
                ++i;
            while (before(pivot, keys.key(rows[j])))
                --j;
            if (i <= j) {
                std::swap(rows[i], rows[j]);
                ++i;
                --j;
            }
        } while (i <= j);

        if (j - left < right - i) {
            if (left < j)
                quickSort(keys, rows, left, j, before);
            left = i;
        } else {
            if (i < right)
                quickSort(keys, rows, i, right, before);
            right = j;
        }
    }
}

template <class Record>
void sortImpl(std::vector<Record> &records, int column, bool descending, const QString &dateFormat)
{
    const std::size_t n = records.size();
    if (n < 2)
        return;

    SortKeys keys(n);
    if (column == kDateColumn) {
        // Reading a date is by far the dearest step, and lists hold few
        // distinct dates: each distinct text is read once.
        std::unordered_map<std::string_view, std::size_t> seen;
        for (std::size_t r = 0; r < n; ++r) {
            const std::string_view text = field(records[r], column);
            const auto [it, isNew] = seen.try_emplace(text, r);
            if (isNew)
                keys.add(sortKey(text, column, dateFormat), std::uint32_t(r));
            else
                keys.addSameKeyAs(it->second, std::uint32_t(r));
        }
    } else {
        std::array<char, 256> upper;
        for (std::size_t r = 0; r < n; ++r) {
            const std::string_view text = field(records[r], column);
            for (std::size_t k = 0; k < text.size(); ++k)
                upper[k] = upperByte(text[k]);
            keys.add(std::string_view(upper.data(), text.size()), std::uint32_t(r));
        }
    }

    auto &rows = keys.rows();
    if (descending)
        quickSort(keys, rows.data(), 0, std::ptrdiff_t(n) - 1,
                  [](std::string_view a, std::string_view b) { return a > b; });
    else
        quickSort(keys, rows.data(), 0, std::ptrdiff_t(n) - 1,
                  [](std::string_view a, std::string_view b) { return a < b; });

    std::vector<Record> sorted;
    sorted.reserve(n);
    for (const KeyedRow &row : rows)
        sorted.push_back(records[row.record]);
    records.swap(sorted);
}

// True if `upperNeedle` (already upper-cased, not empty) occurs in the
// upper-cased `text`.
bool containsUpper(std::string_view text, std::string_view upperNeedle)
{
    if (text.size() < upperNeedle.size())
        return false;
    std::array<char, 256> upper;
    for (std::size_t k = 0; k < text.size(); ++k)
        upper[k] = upperByte(text[k]);
    return std::string_view(upper.data(), text.size()).find(upperNeedle) != std::string_view::npos;
}

template <class Record>
bool recordMatches(const Record &r, std::string_view upperNeedle)
{
    for (int c = 0; c < Record::fieldCount; ++c)
        if (containsUpper(field(r, c), upperNeedle))
            return true;
    return false;
}

template <class Record>
std::optional<int> findImpl(const std::vector<Record> &records, std::string_view needle, int start)
{
    if (needle.empty())
        return std::nullopt;
    const std::string upperNeedle = asciiUpper(needle);
    const int count = int(records.size());
    // One pass stands for both passes of the search: the wrap-around pass
    // would select the first match of the first pass. Once that is known,
    // the rows up to `start` cannot change the result and are skipped.
    std::optional<int> firstMatch;
    for (int row = 0; row < count; ++row) {
        if (!recordMatches(records[std::size_t(row)], upperNeedle))
            continue;
        if (row > start)
            return row;
        if (!firstMatch) {
            firstMatch = row;
            row = std::min(start, count);
        }
    }
    return firstMatch;
}

template <class Record>
int removeImpl(std::vector<Record> &records, std::span<const int> rows)
{
    const std::size_t n = records.size();
    std::vector<bool> removed(n, false);
    for (const int row : rows)
        if (row >= 0 && std::size_t(row) < n)
            removed[std::size_t(row)] = true;

    std::size_t kept = 0;
    for (std::size_t i = 0; i < n; ++i) {
        if (removed[i])
            continue;
        if (kept != i)
            records[kept] = records[i];
        ++kept;
    }
    records.resize(kept);
    if (kept == 0)
        records.shrink_to_fit();
    return int(n - kept);
}

} // namespace

std::string asciiUpper(std::string_view bytes)
{
    std::string s(bytes);
    for (char &c : s)
        c = upperByte(c);
    return s;
}

std::string sortKey(std::string_view columnText, int column, const QString &dateFormat)
{
    if (column == kDateColumn) {
        const QDate date = QDate::fromString(text::fromCp1252(columnText), dateFormat);
        if (date.isValid()) {
            char buf[32];
            const int n = std::snprintf(buf, sizeof buf, "%d.%02d.%02d", date.year(), date.month(),
                                        date.day());
            return std::string(buf, std::size_t(n));
        }
    }
    return asciiUpper(columnText);
}

void sortRecords(std::vector<TTransferRecord> &records, int column, bool descending,
                 const QString &dateFormat)
{
    sortImpl(records, column, descending, dateFormat);
}

void sortRecords(std::vector<TSepaRecord> &records, int column, bool descending,
                 const QString &dateFormat)
{
    sortImpl(records, column, descending, dateFormat);
}

std::optional<int> findNext(const std::vector<TTransferRecord> &records, std::string_view needle,
                            int start)
{
    return findImpl(records, needle, start);
}

std::optional<int> findNext(const std::vector<TSepaRecord> &records, std::string_view needle,
                            int start)
{
    return findImpl(records, needle, start);
}

std::optional<int> findNext(const std::vector<TTransferRecord> &records, const QString &text,
                            int start)
{
    const auto bytes = text::toCp1252(text);
    return bytes ? findImpl(records, *bytes, start) : std::nullopt;
}

std::optional<int> findNext(const std::vector<TSepaRecord> &records, const QString &text,
                            int start)
{
    const auto bytes = text::toCp1252(text);
    return bytes ? findImpl(records, *bytes, start) : std::nullopt;
}

int removeRows(std::vector<TTransferRecord> &records, std::span<const int> rows)
{
    return removeImpl(records, rows);
}

int removeRows(std::vector<TSepaRecord> &records, std::span<const int> rows)
{
    return removeImpl(records, rows);
}

} // namespace records
