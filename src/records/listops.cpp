#include "listops.h"

#include "cp1252.h"

#include <QDate>
#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <cstdio>
#include <unordered_map>
#include <utility>

namespace records {
namespace {

constexpr char upperByte(char c) { return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c; }

// The key of a valid date: the year as a plain decimal number, then month
// and day with two digits each, "2011.03.07".
std::string dateKeyOf(int year, int month, int day)
{
    char buf[32];
    const int n = std::snprintf(buf, sizeof buf, "%d.%02d.%02d", year, month, day);
    return std::string(buf, std::size_t(n));
}

bool isLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

// Makes the sort keys of the date column's texts with one short date format.
//
// Most short date formats consist of the fields dd, MM and yyyy (or yy),
// each once, between separators that are no letters ("dd.MM.yyyy",
// "yyyy-MM-dd", "dd.MM.yy"). For those, a text of exactly the format's shape
// that names a real day from the year 1 on is read here directly, many
// times faster than QDate::fromString and to the same date (yy meaning 1900
// to 1999, as there). Every other text, and every text under any other
// format, is read by QDate::fromString.
class DateKeys {
public:
    explicit DateKeys(const QString &format) : m_format(format) { m_direct = scan(format); }

    // The longest key directKey() makes: a year of four digits, month, day.
    static constexpr std::size_t kDirectKeyBytes = 10;

    std::string key(std::string_view text) const
    {
        if (char k[kDirectKeyBytes]; const std::size_t n = directKey(text, k))
            return std::string(k, n);
        const QDate date = QDate::fromString(text::fromCp1252(text), m_format);
        return date.isValid() ? dateKeyOf(date.year(), date.month(), date.day())
                              : asciiUpper(text);
    }

    // The key of `text` into `key` if it can be read directly, and its
    // length; 0 leaves the text to key().
    std::size_t directKey(std::string_view text, char (&key)[kDirectKeyBytes]) const
    {
        if (!m_direct || text.size() != m_shape.size())
            return 0;
        for (std::size_t k = 0; k < text.size(); ++k) {
            if (m_shape[k] == '#' ? text[k] < '0' || text[k] > '9' : text[k] != m_shape[k])
                return 0;
        }
        auto number = [&](int at, int digits) {
            int v = 0;
            for (int k = 0; k < digits; ++k)
                v = v * 10 + (text[std::size_t(at + k)] - '0');
            return v;
        };
        int year = number(m_year, m_yearDigits);
        if (m_yearDigits == 2)
            year += 1900;
        const int month = number(m_month, 2);
        const int day = number(m_day, 2);
        static constexpr int kDays[12] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
        if (year < 1 || month < 1 || month > 12 || day < 1 || day > kDays[month - 1] ||
            (month == 2 && day == 29 && !isLeapYear(year)))
            return 0;

        // As dateKeyOf, without the cost of a formatted print.
        std::size_t n = year >= 1000 ? 4 : year >= 100 ? 3 : year >= 10 ? 2 : 1;
        for (std::size_t k = n, y = std::size_t(year); k > 0; y /= 10)
            key[--k] = char('0' + y % 10);
        const char rest[6] = {'.', char('0' + month / 10), char('0' + month % 10), '.', char('0' + day / 10),
                              char('0' + day % 10)};
        std::memcpy(key + n, rest, sizeof rest);
        return n + sizeof rest;
    }

private:
    bool scan(const QString &format)
    {
        for (qsizetype i = 0; i < format.size();) {
            const char16_t c = format[i].unicode();
            qsizetype run = 1;
            while (i + run < format.size() && format[i + run] == c)
                ++run;
            const int at = int(m_shape.size());
            if (c == u'd' && run == 2 && m_day < 0) {
                m_day = at;
            } else if (c == u'M' && run == 2 && m_month < 0) {
                m_month = at;
            } else if (c == u'y' && (run == 2 || run == 4) && m_year < 0) {
                m_year = at;
                m_yearDigits = int(run);
            } else if (c < 0x80 && c != u'\'' && !(c >= u'a' && c <= u'z') &&
                       !(c >= u'A' && c <= u'Z')) {
                m_shape.append(std::size_t(run), char(c));
                i += run;
                continue;
            } else {
                return false;
            }
            m_shape.append(std::size_t(run), '#');
            i += run;
        }
        return m_day >= 0 && m_month >= 0 && m_year >= 0;
    }

    QString m_format;
    bool m_direct = false;
    std::string m_shape; // '#' for a digit, else the separator byte
    int m_day = -1, m_month = -1, m_year = -1, m_yearDigits = 0;
};

// The keys of one sort. Each entry carries the key's first 16 bytes as two
// big-endian numbers (0 behind a shorter key), which decide almost every
// comparison, the key's length and the record it belongs to; only the
// bytes of a longer key beyond its first 16 are kept, in one block.
struct KeyedRow {
    std::uint64_t head[2];
    std::uint32_t offset; // of the bytes beyond the head in the block
    std::uint32_t length;
    std::uint32_t record;
};

constexpr std::size_t kHeadBytes = sizeof(KeyedRow::head);

class SortKeys {
public:
    explicit SortKeys(std::size_t rows) { m_rows.reserve(rows); }

    void add(std::string_view key, std::uint32_t record)
    {
        unsigned char head[kHeadBytes] = {};
        std::memcpy(head, key.data(), std::min(key.size(), kHeadBytes));
        push(head, key.size(), record);
        if (key.size() > kHeadBytes)
            m_tails.append(key.substr(kHeadBytes));
    }
    // The same for the key that is `text` with a-z upper-cased.
    void addUpper(std::string_view text, std::uint32_t record)
    {
        unsigned char head[kHeadBytes] = {};
        std::memcpy(head, text.data(), std::min(text.size(), kHeadBytes));
        for (unsigned char &c : head)
            c = static_cast<unsigned char>(upperByte(char(c)));
        push(head, text.size(), record);
        if (text.size() > kHeadBytes) {
            const std::size_t at = m_tails.size();
            m_tails.append(text.substr(kHeadBytes));
            for (std::size_t k = at; k < m_tails.size(); ++k)
                m_tails[k] = upperByte(m_tails[k]);
        }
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

    // The order of two keys as std::string_view compares them: negative,
    // zero or positive. Where the heads differ, they decide: a key that
    // ends inside the head reads 0 there, which no longer key can be
    // before. Where they are the same and one key ends inside the head,
    // that key is the start of the other, and the shorter comes first.
    int compare(const KeyedRow &a, const KeyedRow &b) const
    {
        if (a.head[0] != b.head[0])
            return a.head[0] < b.head[0] ? -1 : 1;
        if (a.head[1] != b.head[1])
            return a.head[1] < b.head[1] ? -1 : 1;
        if (a.length <= kHeadBytes || b.length <= kHeadBytes)
            return a.length == b.length ? 0 : a.length < b.length ? -1 : 1;
        return tail(a).compare(tail(b));
    }

private:
    // The first 8 bytes at `p` as a big-endian number.
    static std::uint64_t bigEndian(const unsigned char *p)
    {
        std::uint64_t w;
        std::memcpy(&w, p, sizeof w);
        if constexpr (std::endian::native == std::endian::little)
            w = __builtin_bswap64(w);
        return w;
    }
    // A row of the key whose first bytes are `head` (0 behind the key).
    void push(const unsigned char (&head)[kHeadBytes], std::size_t length, std::uint32_t record)
    {
        m_rows.push_back(KeyedRow{{bigEndian(head), bigEndian(head + 8)},
                                  std::uint32_t(m_tails.size()),
                                  std::uint32_t(length),
                                  record});
    }

    std::string_view tail(const KeyedRow &row) const
    {
        return std::string_view(m_tails).substr(row.offset, row.length - kHeadBytes);
    }

    std::string m_tails;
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
template <bool Descending>
void quickSort(const SortKeys &keys, KeyedRow *rows, std::ptrdiff_t left, std::ptrdiff_t right)
{
    const auto before = [&keys](const KeyedRow &a, const KeyedRow &b) {
        return Descending ? keys.compare(a, b) > 0 : keys.compare(a, b) < 0;
    };
    while (left < right) {
        const KeyedRow pivot = rows[left + (right - left) / 2];
        std::ptrdiff_t i = left;
        std::ptrdiff_t j = right;
        do {
            while (before(rows[i], pivot))
                ++i;
            while (before(pivot, rows[j]))
                --j;
            if (i <= j) {
                std::swap(rows[i], rows[j]);
                ++i;
                --j;
            }
        } while (i <= j);

        if (j - left < right - i) {
            if (left < j)
                quickSort<Descending>(keys, rows, left, j);
            left = i;
        } else {
            if (i < right)
                quickSort<Descending>(keys, rows, i, right);
            right = j;
        }
    }
}

template <class Record>
void prefetchRecord(const Record *record)
{
    const auto *bytes = reinterpret_cast<const char *>(record);
    for (std::size_t line = 0; line < sizeof(Record); line += 64)
        __builtin_prefetch(bytes + line);
    __builtin_prefetch(bytes + sizeof(Record) - 1);
}

template <class Record>
void sortImpl(std::vector<Record> &records, int column, bool descending, const QString &dateFormat,
              std::vector<std::uint32_t> *order, int dateColumn = kDateColumn)
{
    const std::size_t n = records.size();
    if (n < 2) {
        if (order)
            order->assign(n, 0);
        return;
    }

    SortKeys keys(n);
    if (column == dateColumn) {
        // Texts that QDate::fromString has to read are read once each.
        const DateKeys dateKeys(dateFormat);
        std::unordered_map<std::string_view, std::size_t> slow;
        char key[DateKeys::kDirectKeyBytes];
        for (std::size_t r = 0; r < n; ++r) {
            const std::string_view text = field(records[r], column);
            if (const std::size_t length = dateKeys.directKey(text, key)) {
                keys.add(std::string_view(key, length), std::uint32_t(r));
                continue;
            }
            const auto [it, isNew] = slow.try_emplace(text, r);
            if (isNew)
                keys.add(dateKeys.key(text), std::uint32_t(r));
            else
                keys.addSameKeyAs(it->second, std::uint32_t(r));
        }
    } else {
        for (std::size_t r = 0; r < n; ++r)
            keys.addUpper(field(records[r], column), std::uint32_t(r));
    }

    auto &rows = keys.rows();
    if (descending)
        quickSort<true>(keys, rows.data(), 0, std::ptrdiff_t(n) - 1);
    else
        quickSort<false>(keys, rows.data(), 0, std::ptrdiff_t(n) - 1);

    if (order) {
        order->resize(n);
        for (std::size_t i = 0; i < n; ++i)
            (*order)[i] = rows[i].record;
    }

    // Put each record where its row ended up, cycle by cycle, in place: a
    // second array of the records' size would cost more in fresh memory
    // than the sort itself.
    // The records a few steps further along the cycle are asked for ahead:
    // they are read in no order, and waiting for each would cost the most.
    constexpr int kAhead = 8;
    for (std::size_t start = 0; start < n; ++start) {
        if (rows[start].record == start)
            continue;
        const Record first = records[start];
        std::size_t at = start;
        std::size_t ahead = start;
        for (int k = 0; k < kAhead; ++k) {
            ahead = rows[ahead].record;
            prefetchRecord(&records[ahead]);
        }
        for (;;) {
            const std::size_t from = rows[at].record;
            // Once the walk ahead has come round to the start, whose entry
            // is already marked done, it stays there.
            ahead = rows[ahead].record;
            prefetchRecord(&records[ahead]);
            rows[at].record = std::uint32_t(at);
            if (from == start) {
                records[at] = first;
                break;
            }
            records[at] = records[from];
            at = from;
        }
    }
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
    if (column == kDateColumn)
        return DateKeys(dateFormat).key(columnText);
    return asciiUpper(columnText);
}

void sortRecords(std::vector<TTransferRecord> &records, int column, bool descending,
                 const QString &dateFormat, std::vector<std::uint32_t> *order)
{
    sortImpl(records, column, descending, dateFormat, order);
}

void sortRecords(std::vector<TSepaRecord> &records, int column, bool descending,
                 const QString &dateFormat, std::vector<std::uint32_t> *order)
{
    sortImpl(records, column, descending, dateFormat, order);
}

void sortRecords(std::vector<TSepaDebitRecord> &records, int column, bool descending, const QString &,
                 std::vector<std::uint32_t> *order)
{
    sortImpl(records, column, descending, QStringLiteral("dd.MM.yyyy"), order, kMandateDateColumn);
}

std::optional<int> findNext(const std::vector<TSepaDebitRecord> &records, std::string_view needle,
                            int start)
{
    return findImpl(records, needle, start);
}

std::optional<int> findNext(const std::vector<TSepaDebitRecord> &records, const QString &text,
                            int start)
{
    const auto bytes = text::toCp1252(text);
    return bytes ? findImpl(records, *bytes, start) : std::nullopt;
}

int removeRows(std::vector<TSepaDebitRecord> &records, std::span<const int> rows)
{
    return removeImpl(records, rows);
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
