// Which fields a take-over fills, in which order, and the date rule.
#include "qstringprint.h"
#include "takeover.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace records;

namespace {

// These tests fix the rules for taking a stored record over into a form: which field numbers are
// filled, in what order, what the screen then shows and which date is used. takeOverFields turns a
// set of five choices into field numbers, while takeOverAllFields gives the full list in an order
// of its own. screenTextsAfterTakeOver returns one text per field and leaves those without a
// stored text to show empty. The date is decided separately by takeOverDate, which gets today's
// date as an argument, so no result depends on the clock.
struct FieldsCase {
    const char *name;
    TakeOverChoice choice;
    std::vector<int> transfer; // domestic and direct debit record
    std::vector<int> sepa;
};

class TakeOverFields : public testing::TestWithParam<FieldsCase> {};

// Both record types are checked with the same choice, and the vectors are compared with their
// order, so the right fields in the wrong order fail as well.
TEST_P(TakeOverFields, GroupsInTableOrder)
{
    const auto &c = GetParam();
    EXPECT_EQ(takeOverFields<TTransferRecord>(c.choice), c.transfer);
    EXPECT_EQ(takeOverFields<TSepaRecord>(c.choice), c.sepa);
}

// The braces fill TakeOverChoice by position, so the parameters must keep the order of its
// members. If two flags changed places, the code would still compile and the cases would test the
// wrong group.
constexpr TakeOverChoice only(bool recipient, bool amount, bool purpose, bool originator, bool date)
{
    return {recipient, amount, purpose, originator, date};
}

// Groups are appended whole, with the date last. With everything chosen, the SEPA list therefore
// ends 13, 14, 15, 12, since the originator group brings its three extra fields before the date.
// The default choice gives the same fields as the recipient alone.
INSTANTIATE_TEST_SUITE_P(
    Partial, TakeOverFields,
    testing::Values(
        // Recipient: name, account/IBAN, bank code/BIC, bank name; the SEPA
        // record's bank name has no control.
        FieldsCase{"recipientOnly", only(true, false, false, false, false), {0, 1, 2, 3}, {0, 1, 2}},
        FieldsCase{"amountOnly", only(false, true, false, false, false), {4, 5}, {4, 5}},
        FieldsCase{"purposeOnly", only(false, false, true, false, false), {6, 7}, {6, 7}},
        // SEPA originator: name, account, bank code, bank name, then country
        // code, check digits and BIC.
        FieldsCase{"originatorOnly", only(false, false, false, true, false), {8, 9, 10, 11},
                   {8, 9, 10, 11, 13, 14, 15}},
        FieldsCase{"dateOnly", only(false, false, false, false, true), {12}, {12}},
        FieldsCase{"nothingChecked", only(false, false, false, false, false), {}, {}},
        FieldsCase{"dialogDefault", TakeOverChoice{}, {0, 1, 2, 3}, {0, 1, 2}},
        FieldsCase{"everything", only(true, true, true, true, true),
                   {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12},
                   {0, 1, 2, 4, 5, 6, 7, 8, 9, 10, 11, 13, 14, 15, 12}},
        FieldsCase{"amountAndDate", only(false, true, false, false, true), {4, 5, 12}, {4, 5, 12}}),
    [](const auto &info) { return std::string(info.param.name); });

// Here the SEPA fields run in rising order, with 12 before 13, unlike the group order above, where
// 12 comes last. Field 3 is left out in both. For transfers the two orders are the same.
TEST(TakeOverAllFields, RecordOrderWithDateBeforeTheSepaOriginatorIban)
{
    EXPECT_EQ(takeOverAllFields<TTransferRecord>(), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}));
    EXPECT_EQ(takeOverAllFields<TSepaRecord>(),
              (std::vector<int>{0, 1, 2, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}));
}

// What the screen shows after "Alles übernehmen...": the stored texts
// (Windows-1252 read as such); no text for the date, which the date rule
// sets, nor for the SEPA bank name, which has no control.
TEST(ScreenTextsAfterTakeOver, StoredTextsWithoutDateAndSepaBankName)
{
    TSepaRecord sepa;
    // Every field gets its own letter, field 0 "a" up to field 15 "p", so a text that lands in the
    // wrong place is noticed.
    for (int i = 0; i < TSepaRecord::fieldCount; ++i)
        setField(sepa, i, std::string(1, char('a' + i)));
    // This has to follow the loop, which would otherwise overwrite it. The byte 0xFC checks the
    // decoding.
    setField(sepa, 0, "M\xfcller");
    const auto s = screenTextsAfterTakeOver(sepa);
    EXPECT_EQ(s[0], QStringLiteral("Müller"));
    EXPECT_EQ(s[3], QString());
    EXPECT_EQ(s[12], QString());
    // The list holds each index not checked above. The index is streamed to the failure message
    // because all rounds share one line.
    for (int i : {1, 2, 4, 5, 6, 7, 8, 9, 10, 11, 13, 14, 15})
        EXPECT_EQ(s[std::size_t(i)], QString(QChar(u'a' + i))) << i;

    TTransferRecord transfer;
    for (int i = 0; i < TTransferRecord::fieldCount; ++i)
        setField(transfer, i, std::string(1, char('a' + i)));
    const auto t = screenTextsAfterTakeOver(transfer);
    // Field 3 is the contrast to the SEPA record: a transfer's bank name has a control and keeps
    // its "d". Only the date stays empty.
    EXPECT_EQ(t[3], QStringLiteral("d"));
    EXPECT_EQ(t[11], QStringLiteral("l"));
    EXPECT_EQ(t[12], QString());
}

// The stored text and the format go into the call together. An invalid expected date marks the
// cases that must fall back to today.
struct DateCase {
    const char *name;
    const char *stored;
    const char *format;
    bool alwaysToday;
    QDate expected; // invalid: today
};

class TakeOverDate : public testing::TestWithParam<DateCase> {};

TEST_P(TakeOverDate, StoredDateOrToday)
{
    const auto &c = GetParam();
    // A fixed day that differs from every stored date in the table, so a fallback can't be
    // mistaken for a parsed date.
    const QDate today(2024, 5, 17);
    const QDate expected = c.expected.isValid() ? c.expected : today;
    EXPECT_EQ(takeOverDate(c.stored, QString::fromLatin1(c.format), c.alwaysToday, today), expected);
}

// A stored date counts only if it fits the format and exists: "2011-03-07" fails the pattern, and
// "30.02.2011" fits it but names no real day. Both give 17 May 2024, without an error. The
// alwaysToday flag wins even over a valid date.
INSTANTIATE_TEST_SUITE_P(
    Rule, TakeOverDate,
    testing::Values(DateCase{"germanDate", "07.03.2011", "dd.MM.yyyy", false, QDate(2011, 3, 7)},
                    DateCase{"systemFormat", "3/7/2011", "M/d/yyyy", false, QDate(2011, 3, 7)},
                    DateCase{"emptyGivesToday", "", "dd.MM.yyyy", false, QDate()},
                    DateCase{"yearFirstGivesToday", "2011-03-07", "dd.MM.yyyy", false, QDate()},
                    DateCase{"noSuchDayGivesToday", "30.02.2011", "dd.MM.yyyy", false, QDate()},
                    DateCase{"alwaysTodayWinsOverValid", "07.03.2011", "dd.MM.yyyy", true, QDate()},
                    DateCase{"alwaysTodayWithEmpty", "", "dd.MM.yyyy", true, QDate()}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
