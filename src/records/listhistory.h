// The undo history of the record lists. Every change of a list (append,
// delete, overwrite, import, conversion, sort) is one step that can be
// taken back ("Rückgängig") and done again ("Wiederholen"); one history
// serves all lists of a window, in the order the changes were made.
//
// A step keeps only what its change touched: the records it removed and
// inserted with their row numbers, or for a sort the new order as one row
// number per record. It works on any record array (any record type that is
// a plain byte block), so a new kind of list takes part by handing its
// array to `noteChange` beside the others.
//
// A step checks, before it is taken back or done again, that its list is
// still as the step left it (or found it); a list that was changed past the
// history is never patched: the step and every other step of that list are
// dropped, and the list stays as it is.
#pragma once

#include <QString>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace records {

// What one change did to a record array. Either a change of content:
// `removed` are the rows taken out (row numbers in the array before the
// change, ascending, each with its record) and `inserted` the rows put in
// (row numbers in the array after the change, ascending); an overwritten
// row is in both. Or a change of order alone: record i after the change is
// record `order[i]` before it.
template <class Record>
struct ListChange {
    using Row = std::pair<std::size_t, Record>;
    std::vector<Row> removed;
    std::vector<Row> inserted;
    std::vector<std::uint32_t> order;
    std::size_t sizeBefore = 0;

    bool reorders() const { return !order.empty(); }
    bool empty() const { return removed.empty() && inserted.empty() && order.empty(); }
    std::size_t sizeAfter() const { return sizeBefore - removed.size() + inserted.size(); }
};

namespace listchange {

template <class Record>
std::string_view bytesOf(const Record &r)
{
    static_assert(std::is_trivially_copyable_v<Record>, "a record is a plain byte block");
    return {reinterpret_cast<const char *>(&r), sizeof(Record)};
}

// Whether `rows` are ascending and below `size`.
template <class Row>
bool rowsFit(const std::vector<Row> &rows, std::size_t size)
{
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (rows[i].first >= size || (i > 0 && rows[i - 1].first >= rows[i].first))
            return false;
    return true;
}

// Whether `records` holds each of `rows` at its row number.
template <class Record>
bool holds(const std::vector<Record> &records, const std::vector<typename ListChange<Record>::Row> &rows)
{
    return std::all_of(rows.begin(), rows.end(), [&](const auto &row) {
        return row.first < records.size() && bytesOf(records[row.first]) == bytesOf(row.second);
    });
}

// Takes `rows` (ascending, present) out of `records`; the others keep their
// order. Touches only the records from the first row on.
template <class Record>
void takeOut(std::vector<Record> &records, const std::vector<typename ListChange<Record>::Row> &rows)
{
    if (rows.empty())
        return;
    std::size_t write = rows.front().first;
    std::size_t next = 0;
    for (std::size_t read = write; read < records.size(); ++read) {
        if (next < rows.size() && rows[next].first == read) {
            ++next;
            continue;
        }
        records[write++] = records[read];
    }
    records.resize(write);
}

// Puts `rows` into `records` so that each ends at its row number (ascending,
// each below the size afterwards). Touches only the records from the first
// row on.
template <class Record>
void putIn(std::vector<Record> &records, const std::vector<typename ListChange<Record>::Row> &rows)
{
    if (rows.empty())
        return;
    std::size_t read = records.size();
    records.resize(records.size() + rows.size());
    std::size_t write = records.size();
    for (std::size_t k = rows.size(); k-- > 0;) {
        while (write > rows[k].first + 1)
            records[--write] = records[--read];
        records[--write] = rows[k].second;
    }
}

} // namespace listchange

// ---- Changes made and described in one go ----

// Appends `added` to `records`.
template <class Record>
ListChange<Record> appendRecords(std::vector<Record> &records, std::vector<Record> added)
{
    ListChange<Record> change;
    change.sizeBefore = records.size();
    for (std::size_t i = 0; i < added.size(); ++i)
        change.inserted.emplace_back(records.size() + i, added[i]);
    records.insert(records.end(), added.begin(), added.end());
    return change;
}

// The change of an array that something else grew: every record from row
// `oldSize` on is new (a CSV import appends so).
template <class Record>
ListChange<Record> appendedSince(const std::vector<Record> &records, std::size_t oldSize)
{
    ListChange<Record> change;
    change.sizeBefore = std::min(oldSize, records.size());
    for (std::size_t i = change.sizeBefore; i < records.size(); ++i)
        change.inserted.emplace_back(i, records[i]);
    return change;
}

// Overwrites row `row` (which must exist) with `record`.
template <class Record>
ListChange<Record> overwriteRecord(std::vector<Record> &records, std::size_t row, const Record &record)
{
    ListChange<Record> change;
    change.sizeBefore = records.size();
    change.removed.emplace_back(row, records.at(row));
    change.inserted.emplace_back(row, record);
    records[row] = record;
    return change;
}

// Removes the rows `rows` (any order; duplicates and rows outside the array
// are ignored); the others keep their order.
template <class Record>
ListChange<Record> removeRecords(std::vector<Record> &records, std::span<const int> rows)
{
    std::vector<std::size_t> sorted;
    for (const int row : rows)
        if (row >= 0 && std::size_t(row) < records.size())
            sorted.push_back(std::size_t(row));
    std::sort(sorted.begin(), sorted.end());
    sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
    ListChange<Record> change;
    change.sizeBefore = records.size();
    for (const std::size_t row : sorted)
        change.removed.emplace_back(row, records[row]);
    listchange::takeOut(records, change.removed);
    return change;
}

// The change of a sort that knows the order it made: record i after it is
// record `order[i]` before it (sortRecords tells it). 4 bytes a record.
template <class Record>
ListChange<Record> reorderedBy(std::vector<std::uint32_t> order)
{
    ListChange<Record> change;
    change.sizeBefore = order.size();
    change.order = std::move(order);
    return change;
}

// Runs `reorder` on `records`, which must only change their order,
// and returns the new order, for a reorder that does not tell its order
// (reorderedBy costs far less). Records are told apart by their bytes; records
// with the same bytes are interchangeable, so the order found always puts
// back exactly what was there. Extra memory: 12 bytes a record while it
// runs, 4 bytes a record kept. When `reorder` changed more than the order,
// the answer is nothing.
template <class Record, class Reorder>
std::optional<ListChange<Record>> reorderRecords(std::vector<Record> &records, Reorder &&reorder)
{
    const std::hash<std::string_view> hash;
    std::vector<std::pair<std::size_t, std::uint32_t>> before;
    before.reserve(records.size());
    for (std::size_t i = 0; i < records.size(); ++i)
        before.emplace_back(hash(listchange::bytesOf(records[i])), std::uint32_t(i));
    std::sort(before.begin(), before.end());

    std::forward<Reorder>(reorder)(records);

    ListChange<Record> change;
    change.sizeBefore = before.size();
    if (records.size() != before.size())
        return std::nullopt;
    // For each run of equal hashes, how many of its rows are taken.
    std::vector<std::uint32_t> taken(before.size(), 0);
    change.order.reserve(records.size());
    for (const Record &r : records) {
        const std::size_t h = hash(listchange::bytesOf(r));
        const auto run = std::lower_bound(before.begin(), before.end(), std::make_pair(h, std::uint32_t(0)));
        if (run == before.end())
            return std::nullopt;
        const std::size_t start = std::size_t(run - before.begin());
        const std::size_t at = start + taken[start];
        if (at >= before.size() || before[at].first != h)
            return std::nullopt;
        ++taken[start];
        change.order.push_back(before[at].second);
    }
    return change;
}

// ---- Taking back and doing again ----

namespace listchange {

// Turns `records` from the list `found` (the rows `gone` there) into the
// list `made` (the rows `come` there), for either direction of a change
// of content. False, and `records` unchanged, when `records` is not
// `found`.
template <class Record, class Rows>
bool replaceRows(std::vector<Record> &records, const Rows &gone, const Rows &come, std::size_t madeSize)
{
    if (!holds(records, gone) || !rowsFit(come, madeSize))
        return false;
    const bool inPlace = gone.size() == come.size()
                         && std::equal(gone.begin(), gone.end(), come.begin(),
                                       [](const auto &a, const auto &b) { return a.first == b.first; });
    if (inPlace) {
        for (const auto &[row, record] : come)
            records[row] = record;
        return true;
    }
    takeOut(records, gone);
    putIn(records, come);
    return true;
}

} // namespace listchange

// Takes `change` back on `records`. False, and `records` unchanged, when
// `records` is no longer as the change left it.
template <class Record>
bool takeBack(std::vector<Record> &records, const ListChange<Record> &change)
{
    if (records.size() != change.sizeAfter())
        return false;
    if (!change.reorders())
        return listchange::replaceRows(records, change.inserted, change.removed, change.sizeBefore);
    std::vector<Record> before(records.size());
    for (std::size_t i = 0; i < records.size(); ++i)
        before[change.order[i]] = records[i];
    records.swap(before);
    return true;
}

// Does `change` again on `records`. False, and `records` unchanged, when
// `records` is no longer as the change found it.
template <class Record>
bool doAgain(std::vector<Record> &records, const ListChange<Record> &change)
{
    if (records.size() != change.sizeBefore)
        return false;
    if (!change.reorders())
        return listchange::replaceRows(records, change.removed, change.inserted, change.sizeAfter());
    std::vector<Record> after(records.size());
    for (std::size_t i = 0; i < records.size(); ++i)
        after[i] = records[change.order[i]];
    records.swap(after);
    return true;
}

// ---- The history ----

class ListHistory {
public:
    // The history keeps the last `depth` changes of a run (at least 1).
    static constexpr std::size_t kDefaultDepth = 100;
    explicit ListHistory(std::size_t depth = kDefaultDepth);
    ~ListHistory();
    ListHistory(const ListHistory &) = delete;
    ListHistory &operator=(const ListHistory &) = delete;

    // Notes a change already made to `records`, the array of the window's
    // list number `list`; `caption` says what it did ("Eintrag „X“
    // gelöscht"). Steps taken back before are gone. An empty change is not
    // noted. The array must outlive its steps (or be forgotten first).
    template <class Record>
    void noteChange(int list, const QString &caption, std::vector<Record> &records, ListChange<Record> change)
    {
        if (!change.empty())
            push(std::make_unique<Step<Record>>(list, caption, records, std::move(change)));
    }

    bool canUndo() const { return m_done > 0; }
    bool canRedo() const { return m_done < m_steps.size(); }
    // The caption of the step `undo` / `redo` would take; empty when none.
    QString undoCaption() const;
    QString redoCaption() const;
    // The list of that step; -1 when none.
    int undoList() const;
    int redoList() const;

    struct Outcome {
        enum class Status { Done, NothingToDo, ListChangedElsewhere };
        Status status = Status::NothingToDo;
        int list = -1;
        QString caption;
        // The rows the step put back (undo) or in (redo), ascending.
        std::vector<std::size_t> rows;
        // The step changed the order of the records alone (a sort).
        bool reordered = false;
    };
    // Takes the last change back, or does the last change taken back again.
    // When its list was changed past the history, nothing changes, and that
    // step and every other of its list are dropped.
    Outcome undo();
    Outcome redo();

    // Drops every step of `list` (its array was read anew or replaced).
    void forget(int list);

private:
    struct StepBase {
        StepBase(int l, QString c) : list(l), caption(std::move(c)) {}
        virtual ~StepBase() = default;
        virtual bool undo(std::vector<std::size_t> &rows) = 0;
        virtual bool redo(std::vector<std::size_t> &rows) = 0;
        virtual bool reorders() const = 0;
        int list;
        QString caption;
    };

    template <class Record>
    struct Step final : StepBase {
        Step(int l, QString c, std::vector<Record> &r, ListChange<Record> ch)
            : StepBase(l, std::move(c)), records(&r), change(std::move(ch))
        {
        }
        bool undo(std::vector<std::size_t> &rows) override
        {
            if (!takeBack(*records, change))
                return false;
            for (const auto &row : change.removed)
                rows.push_back(row.first);
            return true;
        }
        bool redo(std::vector<std::size_t> &rows) override
        {
            if (!doAgain(*records, change))
                return false;
            for (const auto &row : change.inserted)
                rows.push_back(row.first);
            return true;
        }
        bool reorders() const override { return change.reorders(); }
        std::vector<Record> *records;
        ListChange<Record> change;
    };

    void push(std::unique_ptr<StepBase> step);
    Outcome take(bool back); // undo or redo

    std::size_t m_depth;
    std::deque<std::unique_ptr<StepBase>> m_steps; // oldest first
    std::size_t m_done = 0;                        // steps [0, m_done) are in force
};

// ---- What the window says about a change ----

// "Eintrag „Müller“" (or "Eintrag ohne Namen" for an empty name), the name
// as the list shows it.
QString entryName(const QString &name);
// "1 Eintrag" / "3 Einträge", "1 Datensatz" / "3 Datensätze".
QString entriesCount(std::size_t n);
QString recordsCount(std::size_t n);
// The status line after a change that can be taken back: the caption and
// " — Strg+Z nimmt es zurück."
QString undoableMessage(const QString &caption);
// After "Rückgängig" and "Wiederholen".
QString undoneMessage(const QString &caption);
QString redoneMessage(const QString &caption);
// When the step's list was changed past the history.
QString changedElsewhereMessage(const QString &caption);

} // namespace records
