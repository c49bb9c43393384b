// The undo history of the record lists: each kind of change taken back and
// done again, the history's order and depth, and a list changed past it.
#include "listhistory.h"
#include "listops.h"
#include "qstringprint.h"
#include "recordbuilders.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <tuple>
#include <vector>

using namespace records;

namespace {

// The names (field 0) of a list, in order.
template <class Record>
std::vector<std::string> names(const std::vector<Record> &list)
{
    std::vector<std::string> out;
    for (const Record &r : list)
        out.emplace_back(field(r, 0));
    return out;
}

// The amounts count up from "1,00" in list order, so two records differ even if they are given the
// same name.
std::vector<TSepaRecord> sepaList(std::initializer_list<std::string_view> nameList)
{
    std::vector<TSepaRecord> list;
    int n = 0;
    for (std::string_view name : nameList)
        list.push_back(testrecords::sepa({name, "DE89370400440532013000", "COBADEFFXXX", "", "EUR",
                                          std::to_string(++n) + ",00"}));
    return list;
}

// ---- Each kind of change ----

struct ChangeCase {
    const char *name;
    // Edits the list it is given and returns the description of that edit, which is what the
    // history needs to reverse it.
    std::function<ListChange<TSepaRecord>(std::vector<TSepaRecord> &)> change;
    std::vector<std::string> after;
    std::vector<std::size_t> undoneRows; // the rows put back by undo
    std::vector<std::size_t> redoneRows; // the rows put in by redo
    bool reordered = false;              // the change is of the order alone

    // GoogleTest finds this by its name when it prints a parameter; otherwise it would dump the
    // raw bytes of the struct.
    friend void PrintTo(const ChangeCase &c, std::ostream *os) { *os << c.name; }
};

class EachChange : public testing::TestWithParam<ChangeCase> {};

// Runs one change on a list of five, then walks back and forth over it, comparing the list with
// full copies taken before and after the change.
TEST_P(EachChange, TakenBackAndDoneAgain)
{
    const ChangeCase &c = GetParam();
    std::vector<TSepaRecord> list = sepaList({"Anna", "Bert", "Cora", "Dora", "Emil"});
    // Has to be copied here, since the change runs while the arguments of noteChange() are worked
    // out.
    const std::vector<TSepaRecord> before = list;

    ListHistory history;
    // undo() and redo() take no list and still alter this one, so the history works on the
    // caller's list itself. The list is declared before the history and therefore outlives it.
    history.noteChange(1, QStringLiteral("Änderung"), list, c.change(list));
    ASSERT_EQ(names(list), c.after);
    const std::vector<TSepaRecord> after = list;

    // The second round starts from a list that redo has rebuilt, which shows that a step can be
    // used again after it has gone both ways.
    for (int round = 0; round < 2; ++round) {
        const ListHistory::Outcome undone = history.undo();
        ASSERT_EQ(undone.status, ListHistory::Outcome::Status::Done);
        EXPECT_EQ(undone.list, 1);
        EXPECT_EQ(undone.caption, QStringLiteral("Änderung"));
        // Appending has no rows here, as undo only takes records away; deleting has none on redo
        // for the same reason.
        EXPECT_EQ(undone.rows, c.undoneRows);
        EXPECT_EQ(undone.reordered, c.reordered);
        EXPECT_TRUE(list == before) << "round " << round; // every byte, not only the names

        const ListHistory::Outcome redone = history.redo();
        ASSERT_EQ(redone.status, ListHistory::Outcome::Status::Done);
        EXPECT_EQ(redone.rows, c.redoneRows);
        EXPECT_EQ(redone.reordered, c.reordered);
        EXPECT_TRUE(list == after) << "round " << round;
    }
}

// The account fields and the amount differ from those that sepaList() gives, so overwriting
// changes more than the name, and undo has to bring all of it back.
TSepaRecord named(std::string_view name)
{
    return testrecords::sepa({name, "AT611904300234573201", "", "", "EUR", "9,99"});
}

// Row numbers in these cases count from 0 in the list Anna, Bert, Cora, Dora, Emil. Each kind of
// change is made by its own function, and the last two alter the order alone, so they report no
// rows but set the flag.
INSTANTIATE_TEST_SUITE_P(
    Lists, EachChange,
    testing::Values(
        ChangeCase{"appendOne", [](auto &l) { return appendRecords(l, {named("Fritz")}); },
                   {"Anna", "Bert", "Cora", "Dora", "Emil", "Fritz"}, {}, {5}},
        ChangeCase{"importSeveral",
                   [](auto &l) {
                       // The size must be taken before the records are added: everything from this
                       // row on counts as appended, here rows 5 and 6.
                       const std::size_t old = l.size();
                       l.push_back(named("Gerd"));
                       l.push_back(named("Hans"));
                       return appendedSince(l, old);
                   },
                   {"Anna", "Bert", "Cora", "Dora", "Emil", "Gerd", "Hans"}, {}, {5, 6}},
        ChangeCase{"overwriteMiddle", [](auto &l) { return overwriteRecord(l, 2, named("Zora")); },
                   {"Anna", "Bert", "Zora", "Dora", "Emil"}, {2}, {2}},
        ChangeCase{"deleteScattered",
                   [](auto &l) {
                       // The rows are out of order, name 2 twice, and 9 and -1 lie outside the
                       // list. What is removed is 0, 2 and 4, each once, and undo reports them in
                       // ascending order.
                       const std::vector<int> rows{4, 0, 2, 2, 9, -1};
                       return removeRecords(l, rows);
                   },
                   {"Bert", "Dora"}, {0, 2, 4}, {}},
        ChangeCase{"deleteAll",
                   [](auto &l) {
                       // Undo has to rebuild the whole list from an empty one.
                       const std::vector<int> rows{0, 1, 2, 3, 4};
                       return removeRecords(l, rows);
                   },
                   {}, {0, 1, 2, 3, 4}, {}},
        ChangeCase{"sortDescending",
                   [](auto &l) {
                       std::vector<std::uint32_t> order;
                       sortRecords(l, 0, true, u"dd.MM.yyyy"_qs, &order);
                       // The record type is spelled out because a list of row numbers does not
                       // tell it.
                       return reorderedBy<TSepaRecord>(std::move(order));
                   },
                   {"Emil", "Dora", "Cora", "Bert", "Anna"}, {}, {}, true},
        ChangeCase{"reorderFoundByBytes",
                   [](auto &l) {
                       // No order is handed over here; it is found by comparing the records before
                       // and after the callback. The result may be empty, and it is dereferenced
                       // unchecked only because a swap keeps every record's content.
                       return *reorderRecords(l, [](auto &r) { std::swap(r[0], r[3]); });
                   },
                   {"Dora", "Bert", "Cora", "Anna", "Emil"}, {}, {}, true}),
    [](const auto &info) { return std::string(info.param.name); });

// ---- The sort's order ----

// Records with equal keys but other amounts, and records equal in every
// byte: the sort reorders them among each other, and taking it back puts
// every record where it was. The order the sort tells does not change what
// it makes. By date, "bald" and "ab 2026" are texts the date reader reads the
// slow way, once for all records that carry them.
struct SortCase {
    const char *name;
    int column;
    bool descending;
    std::vector<std::string> sortedNames;

    friend void PrintTo(const SortCase &c, std::ostream *os) { *os << c.name; }
};

class ListSortTakenBack : public testing::TestWithParam<SortCase> {};

// Sorts the same list with and without asking for the order, then undoes and redoes the sort from
// that order alone.
TEST_P(ListSortTakenBack, RestoresEqualKeysAndTwins)
{
    const SortCase &c = GetParam();
    std::vector<TTransferRecord> list;
    // Rows 0 and 3 are twins, and so are rows 1 and 4. Rows 2 and 6 share the name Meier with the
    // first pair but have other amounts, so a wrong place among equal names shows up when whole
    // records are compared.
    for (const auto &[name, amount, date] : std::vector<std::tuple<std::string, std::string, std::string>>{
             {"Meier", "1,00", "bald"},
             {"Abel", "2,00", "03.01.2027"},
             {"Meier", "3,00", "ab 2026"},
             {"Meier", "1,00", "bald"},
             {"Abel", "2,00", "03.01.2027"},
             {"Zach", "4,00", "01.01.2026"},
             {"Meier", "5,00", "bald"}})
        list.push_back(testrecords::transfer(
            {name, "", "", "", "EUR", amount, "", "", "", "", "", "", date}));
    const std::vector<TTransferRecord> before = list;
    // A second copy sorted without the last argument, to compare with the sort that also reports
    // its order.
    std::vector<TTransferRecord> sortedPlain = list;
    sortRecords(sortedPlain, c.column, c.descending, u"dd.MM.yyyy"_qs);

    std::vector<std::uint32_t> order;
    sortRecords(list, c.column, c.descending, u"dd.MM.yyyy"_qs, &order);
    // The order needs one entry per record, or it could not describe where each one went.
    ASSERT_EQ(order.size(), list.size());
    EXPECT_TRUE(list == sortedPlain);
    ASSERT_EQ(names(list), c.sortedNames);

    ListHistory history;
    // The list is already sorted at this point; only the order is handed over, and it is moved, so
    // it must not be read afterwards.
    history.noteChange(0, QStringLiteral("Sortiert"), list, reorderedBy<TTransferRecord>(std::move(order)));
    const std::vector<TTransferRecord> sorted = list;
    ASSERT_EQ(history.undo().status, ListHistory::Outcome::Status::Done);
    EXPECT_TRUE(list == before);
    ASSERT_EQ(history.redo().status, ListHistory::Outcome::Status::Done);
    EXPECT_TRUE(list == sorted);
}

// The date case puts Zach first, as his date 01.01.2026 is the earliest, while by name he would
// come last. The result therefore cannot come from a sort by the wrong column.
INSTANTIATE_TEST_SUITE_P(
    Columns, ListSortTakenBack,
    testing::Values(
        SortCase{"nameAscending", 0, false, {"Abel", "Abel", "Meier", "Meier", "Meier", "Meier", "Zach"}},
        SortCase{"nameDescending", 0, true, {"Zach", "Meier", "Meier", "Meier", "Meier", "Abel", "Abel"}},
        // "2026.01.01" < "2027.01.03" < "AB 2026" < "BALD"
        SortCase{"dateAscending", kDateColumn, false, {"Zach", "Abel", "Abel", "Meier", "Meier", "Meier", "Meier"}}),
    [](const auto &info) { return std::string(info.param.name); });

// A list of one record and an empty one: the order still has one row per
// record.
TEST(ListSortOrder, ShortLists)
{
    std::vector<TSepaDebitRecord> one{testrecords::sepaDebit({"A"})};
    // Filled with two stale entries on purpose: the sort must replace them with the single row 0,
    // not add to them.
    std::vector<std::uint32_t> order{7, 7};
    sortRecords(one, 0, false, u"dd.MM.yyyy"_qs, &order);
    EXPECT_EQ(order, std::vector<std::uint32_t>{0});
    std::vector<TSepaDebitRecord> none;
    // The order still holds the entry of the sort before, and has to be emptied although there is
    // nothing to sort.
    sortRecords(none, 0, false, u"dd.MM.yyyy"_qs, &order);
    EXPECT_TRUE(order.empty());
}

// A reorder may only move records. If the callback does anything else, there is no order that
// leads from the old list to the new one, and the result is empty.
TEST(ListReorderFoundByBytes, RefusesAChangeOfContent)
{
    std::vector<TTransferRecord> list{testrecords::transfer({"A"}), testrecords::transfer({"B"})};
    // No record of the old list has the name "X", so the changed one cannot be matched.
    EXPECT_FALSE(reorderRecords(list, [](auto &r) { setField(r[0], 0, "X"); }));
    // With a record gone, the rows before and after no longer pair up.
    EXPECT_FALSE(reorderRecords(list, [](auto &r) { r.pop_back(); }));
}

// Any record type takes part: the SEPA direct debits beside the others.
TEST(ListHistoryKinds, OneHistoryForSeveralRecordTypes)
{
    std::vector<TTransferRecord> domestic{testrecords::transfer({"Inland"})};
    std::vector<TSepaDebitRecord> debits{testrecords::sepaDebit({"Zahler 1"}), testrecords::sepaDebit({"Zahler 2"})};
    ListHistory history;
    // The first argument is the caller's number for the list. The history hands it back in
    // undoList() and in the outcome, so the caller knows which list was altered.
    history.noteChange(0, u"a"_qs, domestic, appendRecords(domestic, {testrecords::transfer({"Neu"})}));
    const std::vector<int> first{0};
    history.noteChange(3, u"b"_qs, debits, removeRecords(debits, first));
    // Asking for the list and the caption of the next step does not carry it out; the undo below
    // still finds it.
    EXPECT_EQ(history.undoList(), 3);
    EXPECT_EQ(history.undoCaption(), u"b"_qs);

    // Steps are taken back in reverse order across all lists: the deletion from list 3 was noted
    // last and returns first, then the append to list 0.
    EXPECT_EQ(history.undo().list, 3);
    EXPECT_EQ(names(debits), (std::vector<std::string>{"Zahler 1", "Zahler 2"}));
    EXPECT_EQ(history.undo().list, 0);
    EXPECT_EQ(names(domestic), (std::vector<std::string>{"Inland"}));
    EXPECT_FALSE(history.canUndo());
    // An undo with nothing left reports so and does not disturb the redo side, where "a", the step
    // taken back last, is the next to be done again.
    EXPECT_EQ(history.undo().status, ListHistory::Outcome::Status::NothingToDo);
    EXPECT_EQ(history.redoCaption(), u"a"_qs);
}

// ---- The history ----

TEST(ListHistorySteps, NewChangeDropsWhatWasTakenBack)
{
    std::vector<TSepaRecord> list = sepaList({"Anna"});
    ListHistory history;
    history.noteChange(1, u"Bert"_qs, list, appendRecords(list, {named("Bert")}));
    history.noteChange(1, u"Cora"_qs, list, appendRecords(list, {named("Cora")}));
    history.undo();
    EXPECT_EQ(history.redoCaption(), u"Cora"_qs);
    // Cora was taken back and could be redone until now. Redoing her after this append would start
    // from a list she was never added to, so noting Dora drops her.
    history.noteChange(1, u"Dora"_qs, list, appendRecords(list, {named("Dora")}));
    EXPECT_FALSE(history.canRedo());
    history.undo();
    // The two steps left are Dora and Bert. Undoing both leads to the first list and uses up the
    // history, so no trace of Cora is left in it.
    history.undo();
    EXPECT_EQ(names(list), std::vector<std::string>{"Anna"});
    EXPECT_FALSE(history.canUndo());
}

// A change that touches no row must not become a step, or an undo would appear to do nothing.
TEST(ListHistorySteps, EmptyChangeIsNotNoted)
{
    std::vector<TSepaRecord> list = sepaList({"Anna"});
    ListHistory history;
    const std::vector<int> none;
    history.noteChange(1, u"nichts"_qs, list, removeRecords(list, none));
    // Starting at the current size leaves no rows that count as appended.
    history.noteChange(1, u"nichts"_qs, list, appendedSince(list, list.size()));
    EXPECT_FALSE(history.canUndo());
}

TEST(ListHistorySteps, KeepsTheLastDepthChanges)
{
    for (const std::size_t depth : {std::size_t(50), ListHistory::kDefaultDepth}) {
        std::vector<TSepaRecord> list;
        ListHistory history(depth);
        // Seven more changes than the history holds, each appending a record named by its number.
        // With a depth of 50 that makes 57 records; the steps for 0 to 6 drop out as the oldest.
        for (std::size_t i = 0; i < depth + 7; ++i)
            history.noteChange(1, QString::number(i), list, appendRecords(list, {named(std::to_string(i))}));
        std::size_t undone = 0;
        // Ends at the first undo that is not done, so the count is the number of steps that were
        // really kept.
        while (history.undo().status == ListHistory::Outcome::Status::Done)
            ++undone;
        // With a depth of 50, fifty undos take back the records 56 down to 7, and the one named
        // "6" is then the last in the list.
        EXPECT_EQ(undone, depth);
        EXPECT_EQ(list.size(), 7u) << "the first seven appends stay";
        EXPECT_EQ(names(list).back(), "6");
    }
}

// A list changed behind the history's back is never patched: the step
// fails, the list stays, and the list's other steps go; another list's
// steps stay.
TEST(ListHistorySteps, ListChangedElsewhereIsLeftAlone)
{
    std::vector<TSepaRecord> sepa = sepaList({"Anna", "Bert"});
    std::vector<TTransferRecord> domestic{testrecords::transfer({"Inland"})};
    ListHistory history;
    history.noteChange(0, u"inland"_qs, domestic, appendRecords(domestic, {testrecords::transfer({"Zwei"})}));
    history.noteChange(1, u"eins"_qs, sepa, appendRecords(sepa, {named("Cora")}));
    // This step leaves "Zora" in row 0, and undo expects to find her there.
    history.noteChange(1, u"zwei"_qs, sepa, overwriteRecord(sepa, 0, named("Zora")));

    // Row 0 no longer holds what the last step left, so putting the old record back would destroy
    // this edit.
    setField(sepa[0], 0, "Ulla"); // a change the history did not see
    const std::vector<TSepaRecord> changed = sepa;
    const ListHistory::Outcome outcome = history.undo();
    EXPECT_EQ(outcome.status, ListHistory::Outcome::Status::ListChangedElsewhere);
    EXPECT_EQ(outcome.caption, u"zwei"_qs);
    EXPECT_TRUE(sepa == changed);
    // The step "eins" is gone as well, although its own row was not touched: once a list has been
    // altered unseen, none of its steps is used. The next undo is the one for list 0.
    EXPECT_EQ(history.undoList(), 0);
    EXPECT_EQ(history.undo().status, ListHistory::Outcome::Status::Done);
    EXPECT_EQ(names(domestic), std::vector<std::string>{"Inland"});
}

TEST(ListHistorySteps, ShorterListIsLeftAlone)
{
    std::vector<TSepaRecord> list = sepaList({"Anna", "Bert", "Cora"});
    ListHistory history;
    std::vector<std::uint32_t> order;
    // Sorting in descending order gives Cora, Bert, Anna, with an order of three entries.
    sortRecords(list, 0, true, u"dd.MM.yyyy"_qs, &order);
    history.noteChange(1, u"sort"_qs, list, reorderedBy<TSepaRecord>(std::move(order)));
    // Removes Anna, so the noted order speaks of three rows and the list has two. Undo must notice
    // this before it moves anything.
    list.pop_back();
    EXPECT_EQ(history.undo().status, ListHistory::Outcome::Status::ListChangedElsewhere);
    EXPECT_EQ(names(list), (std::vector<std::string>{"Cora", "Bert"}));
    EXPECT_FALSE(history.canUndo());
}

TEST(ListHistorySteps, ForgetDropsOneListOnly)
{
    std::vector<TSepaRecord> sepa = sepaList({"Anna"});
    std::vector<TTransferRecord> domestic;
    ListHistory history;
    history.noteChange(1, u"s1"_qs, sepa, appendRecords(sepa, {named("B")}));
    history.noteChange(0, u"d1"_qs, domestic, appendRecords(domestic, {testrecords::transfer({"D"})}));
    history.noteChange(1, u"s2"_qs, sepa, appendRecords(sepa, {named("C")}));
    history.undo(); // s2 taken back, may be redone
    // Steps of list 1 lie on both sides now, "s1" to be undone and "s2" to be redone, and both
    // have to go. "d1", noted between them, stays and can still be undone.
    history.forget(1);
    EXPECT_FALSE(history.canRedo());
    EXPECT_EQ(history.undoCaption(), u"d1"_qs);
    history.undo();
    EXPECT_FALSE(history.canUndo());
    EXPECT_TRUE(domestic.empty());
}

// ---- The texts ----

TEST(ListHistoryTexts, StatusLine)
{
    // The caption is put together from the entry's name and what was done to it; undoableMessage()
    // adds the hint on how to take it back.
    EXPECT_EQ(undoableMessage(entryName(QStringLiteral("Elektro Kühn e.K.")) + QStringLiteral(" überschrieben")),
              QStringLiteral("Eintrag „Elektro Kühn e.K.“ überschrieben — Strg+Z nimmt es zurück."));
    // A name of blanks alone counts as none, so the message does not show empty quotation marks.
    EXPECT_EQ(entryName(QStringLiteral("  ")), QStringLiteral("Eintrag ohne Namen"));
    // Only the count 1 takes the singular; the plural is a word of its own and not the singular
    // with an ending.
    EXPECT_EQ(entriesCount(1), QStringLiteral("1 Eintrag"));
    EXPECT_EQ(entriesCount(3), QStringLiteral("3 Einträge"));
    EXPECT_EQ(recordsCount(1), QStringLiteral("1 Datensatz"));
    EXPECT_EQ(recordsCount(12), QStringLiteral("12 Datensätze"));
    // Each message names the key for the opposite step: Strg+Y after an undo, Strg+Z after a redo.
    // The caption is repeated unchanged in both.
    EXPECT_EQ(undoneMessage(QStringLiteral("3 Einträge gelöscht")),
              QStringLiteral("Zurückgenommen: 3 Einträge gelöscht — Strg+Y stellt es wieder her."));
    EXPECT_EQ(redoneMessage(QStringLiteral("3 Einträge gelöscht")),
              QStringLiteral("Wiederhergestellt: 3 Einträge gelöscht — Strg+Z nimmt es zurück."));
}

} // namespace
