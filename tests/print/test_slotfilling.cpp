// Slot filling of the domestic, direct debit and SEPA print jobs.
#include "printtestsupport.h"
#include "slotfilling.h"

#include <gtest/gtest.h>

using namespace print;

namespace {

// Checks how the values on the entry screens become the sixteen texts of a form. transferScreen()
// and sepaScreen() supply filled screens, each test changes a setting or a value, and
// transferSlots or sepaSlots returns the texts. Slots are numbered from 1 but stored from 0, so
// slot 14 is t[13]. For SEPA two settings act together: FieldsToPrint says which slots may print,
// and SepaJobOptions chooses the layout of the originator's IBAN and whether the date prints.
const QString kGerman = QStringLiteral("dd.MM.yyyy");

// Every value is different, so two swapped slots cannot pass unnoticed. Keep it so when changing
// one.
TransferScreen transferScreen()
{
    TransferScreen s;
    s.name = QStringLiteral("Müller GmbH");
    s.account = QStringLiteral("1234567890");
    s.bankCode = QStringLiteral("37040044");
    s.bankName = QStringLiteral("Commerzbank Köln");
    s.currency = QStringLiteral("EUR");
    s.amount = QStringLiteral("1234,50");
    s.purpose1 = QStringLiteral("Rechnung 4711");
    s.purpose2 = QStringLiteral("Kunde 12");
    s.originatorName = QStringLiteral("Hans Meier");
    s.originatorAccount = QStringLiteral("987654");
    s.originatorBankName = QStringLiteral("Testbank");
    s.originatorBankCode = QStringLiteral("10020030");
    s.date = QDate(2024, 3, 5);
    return s;
}

// The payee's IBAN is one text, while the originator's is held in four parts: DE, 89, 37040044 and
// 0532013000, which join to DE89370400440532013000.
SepaScreen sepaScreen()
{
    SepaScreen s;
    s.payeeName = QStringLiteral("Straßenbau AG");
    s.payeeIban = QStringLiteral("DE02120300000000202051");
    s.payeeBic = QStringLiteral("BYLADEM1001");
    s.currency = QStringLiteral("EUR");
    s.amount = QStringLiteral("99,99");
    s.purpose1 = QStringLiteral("Kd-Nr 1");
    s.purpose2 = QStringLiteral("Zeile 2");
    s.originatorName = QStringLiteral("Eva Schulz");
    s.ibanBankCode = QStringLiteral("37040044");
    s.originatorBankName = QStringLiteral("Commerzbank");
    s.ibanAccount = QStringLiteral("0532013000");
    s.date = QDate(2026, 12, 24);
    s.ibanCountry = QStringLiteral("DE");
    s.ibanCheckDigits = QStringLiteral("89");
    s.originatorBic = QStringLiteral("COBADEFFXXX");
    return s;
}

} // namespace

TEST(TransferSlots, ScreenValuesInSlotOrder)
{
    const PrintTexts t = transferSlots(transferScreen(), false, kGerman);
    // The originator's bank name comes before the bank code, in slots 11 and 12, the reverse of
    // the payee's slots 3 and 4. A transfer leaves slots 14 to 16 empty.
    const char *expected[16] = {"Müller GmbH", "1234567890", "37040044", "Commerzbank Köln", "EUR",
                                "1234,50", "Rechnung 4711", "Kunde 12", "Hans Meier", "987654",
                                "Testbank", "10020030", "05.03.2024", "", "", ""};
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(t[std::size_t(i)], QString::fromUtf8(expected[i])) << "slot " << i + 1;
}

TEST(TransferSlots, DontPrintDateEmptiesTheDateSlot)
{
    EXPECT_EQ(transferSlots(transferScreen(), true, kGerman)[12], QString());
}

struct DateCase {
    const char *name;
    QDate date;
    const char *text;
};
class DateSlot : public testing::TestWithParam<DateCase> {};
TEST_P(DateSlot, Text)
{
    EXPECT_EQ(dateSlotText(GetParam().date, kGerman), QString::fromUtf8(GetParam().text));
}
// The limit lies between 30.12.1899, which gives no text, and 31.12.1899, the earliest date here
// that prints. An invalid QDate gives an empty text as well.
INSTANTIATE_TEST_SUITE_P(Slots, DateSlot,
                         testing::Values(DateCase{"ordinary", QDate(2024, 3, 5), "05.03.2024"},
                                         DateCase{"dayOne", QDate(1899, 12, 31), "31.12.1899"},
                                         DateCase{"dayZero", QDate(1899, 12, 30), ""},
                                         DateCase{"beforeDayZero", QDate(1800, 1, 1), ""},
                                         DateCase{"noDate", QDate(), ""}),
                         [](const auto &info) { return std::string(info.param.name); });

// Layouts of the originator's IBAN, all boxes checked.
struct IbanCase {
    const char *name;
    bool continuous, dontPrintCountryCode;
    // The order is 14, 15, 10, 12, that of the parts within the IBAN and not of the slot numbers.
    // The cases are filled by position and must follow it.
    const char *slot14, *slot15, *slot10, *slot12;
    // Stays last so that cases can leave it out and get the ten-digit default.
    const char *account = "0532013000"; // as the screen holds it
};
class IbanLayout : public testing::TestWithParam<IbanCase> {};
TEST_P(IbanLayout, Slots)
{
    const IbanCase &c = GetParam();
    SepaJobOptions o;
    o.continuousIban = c.continuous;
    o.dontPrintCountryCode = c.dontPrintCountryCode;
    SepaScreen screen = sepaScreen();
    screen.ibanAccount = QString::fromUtf8(c.account);
    const PrintTexts t = sepaSlots(screen, FieldsToPrint{}, o, kGerman);
    EXPECT_EQ(t[13], QString::fromUtf8(c.slot14));
    EXPECT_EQ(t[14], QString::fromUtf8(c.slot15));
    EXPECT_EQ(t[9], QString::fromUtf8(c.slot10));
    EXPECT_EQ(t[11], QString::fromUtf8(c.slot12));
    // the recipient's IBAN is always one text as typed
    EXPECT_EQ(t[1], QStringLiteral("DE02120300000000202051"));
}
// Without the country code the continuous text does not just lose its DE, it also moves: DE89...
// stands in slot 14, 89... in slot 15. In parts the check digits stay in slot 15 and only slot 14
// empties.
INSTANTIATE_TEST_SUITE_P(
    Slots, IbanLayout,
    testing::Values(IbanCase{"continuous", true, false, "DE89370400440532013000", "", "", ""},
                    IbanCase{"continuousWithoutCountry", true, true, "", "89370400440532013000", "", ""},
                    IbanCase{"parts", false, false, "DE", "89", "37040044", "0532013000"},
                    IbanCase{"partsWithoutCountry", false, true, "", "89", "37040044", "0532013000"},
                    // A 9-digit account is printed filled to 10 digits: 22 characters.
                    IbanCase{"continuousNineDigitAccount", true, false, "DE89370400440532013000", "", "", "",
                             "532013000"},
                    IbanCase{"partsNineDigitAccount", false, false, "DE", "89", "37040044", "0532013000",
                             "532013000"}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(SepaSlots, AllBoxesCheckedPartsLayout)
{
    // A default SepaJobOptions is continuous, so the parts layout has to be asked for.
    SepaJobOptions o;
    o.continuousIban = false;
    const PrintTexts t = sepaSlots(sepaScreen(), FieldsToPrint{}, o, kGerman);
    const char *expected[16] = {"Straßenbau AG", "DE02120300000000202051", "", "BYLADEM1001", "EUR",
                                "99,99", "Kd-Nr 1", "Zeile 2", "Eva Schulz", "37040044",
                                "Commerzbank", "0532013000", "24.12.2026", "DE", "89", "COBADEFFXXX"};
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(t[std::size_t(i)], QString::fromUtf8(expected[i])) << "slot " << i + 1;
}

// Unchecking one box of the dialog "Zu druckende Felder" empties exactly
// its slot (in parts mode), whichever the box's object name.
struct BoxCase {
    const char *name;
    const char *box;
    // The slot expected to become empty. It is listed apart from the box name because the two can
    // differ: CheckBox3 governs slot 16.
    int slot;
};
class FieldsToPrintBoxes : public testing::TestWithParam<BoxCase> {};
TEST_P(FieldsToPrintBoxes, EmptyOnlyTheirSlot)
{
    const BoxCase &c = GetParam();
    FieldsToPrint fields;
    bool found = false;
    // The slot to switch off is taken from the program's own table and not from c.slot, so a wrong
    // slot in the table fails here too.
    for (const FieldsToPrintBox &box : kFieldsToPrintBoxes)
        if (QLatin1String(box.objectName) == QLatin1String(c.box)) {
            fields.setPrints(box.slot, false);
            found = true;
        }
    // A name missing from the table would leave every box checked; stopping here shows that cause
    // instead of a slot that failed to empty.
    ASSERT_TRUE(found);
    SepaJobOptions o;
    // Needed for the one box, one slot rule: in continuous mode the IBAN parts share a single
    // slot, and unchecking one would shorten that text instead of emptying a slot.
    o.continuousIban = false;
    // The same screen with every box checked is the yardstick for the fifteen slots that must not
    // change.
    const PrintTexts all = sepaSlots(sepaScreen(), FieldsToPrint{}, o, kGerman);
    const PrintTexts t = sepaSlots(sepaScreen(), fields, o, kGerman);
    for (int slot = 1; slot <= 16; ++slot) {
        if (slot == c.slot)
            EXPECT_EQ(t[std::size_t(slot - 1)], QString()) << "slot " << slot;
        else
            EXPECT_EQ(t[std::size_t(slot - 1)], all[std::size_t(slot - 1)]) << "slot " << slot;
    }
}
INSTANTIATE_TEST_SUITE_P(
    Slots, FieldsToPrintBoxes,
    testing::Values(BoxCase{"Empfaenger", "CheckBox1", 1}, BoxCase{"Iban", "CheckBox2", 2},
                    BoxCase{"Bic", "CheckBox4", 4}, BoxCase{"Waehrung", "CheckBox5", 5},
                    BoxCase{"Betrag", "CheckBox6", 6}, BoxCase{"Verwendung1", "CheckBox7", 7},
                    BoxCase{"Verwendung2", "CheckBox8", 8}, BoxCase{"Auftraggeber", "CheckBox9", 9},
                    // "Kontonummer" governs the bank code part, "BLZ Auftraggeber" the account part
                    BoxCase{"KontonummerIsBankCodePart", "CheckBox10", 10},
                    BoxCase{"Kreditinstitut", "CheckBox11", 11},
                    BoxCase{"BlzIsAccountPart", "CheckBox12", 12}, BoxCase{"Datum", "CheckBox13", 13},
                    BoxCase{"Laendercode", "CheckBox14", 14}, BoxCase{"Pruefziffer", "CheckBox15", 15},
                    BoxCase{"BicAuftraggeber", "CheckBox3", 16}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(FieldsToPrintBoxes, CaptionsTopToBottom)
{
    const char *captions[15] = {"Empfänger", "IBAN", "BIC", "Währung", "Betrag", "Verwendung 1",
                                "Verwendung 2", "Auftraggeber", "Kontonummer",
                                "Kreditinstitut Auftraggeber", "BLZ Auftraggeber", "Datum",
                                "Ländercode", "Prüfziffer", "BIC Auftraggeber"};
    // The index is the position in the table, not a slot number: fifteen boxes serve sixteen
    // slots, and slot 3 has none.
    for (std::size_t i = 0; i < 15; ++i)
        EXPECT_EQ(QString::fromUtf16(kFieldsToPrintBoxes[i].caption), QString::fromUtf8(captions[i]));
    EXPECT_FALSE(kFieldsToPrintBoxes[6].kept); // CheckBox8, "Verwendung 2"
}

// The continuous IBAN leaves out the parts whose boxes are unchecked.
struct ContinuousCase {
    const char *name;
    // Slot numbers of the IBAN parts to leave out: 14 country, 15 check digits, 10 bank code, 12
    // account.
    std::vector<int> unchecked;
    bool dontPrintCountryCode;
    const char *slot14, *slot15;
};
class ContinuousIban : public testing::TestWithParam<ContinuousCase> {};
TEST_P(ContinuousIban, Parts)
{
    const ContinuousCase &c = GetParam();
    FieldsToPrint fields;
    for (int slot : c.unchecked)
        fields.setPrints(slot, false);
    // continuousIban keeps its default, which is the layout under test.
    SepaJobOptions o;
    o.dontPrintCountryCode = c.dontPrintCountryCode;
    const PrintTexts t = sepaSlots(sepaScreen(), fields, o, kGerman);
    EXPECT_EQ(t[13], QString::fromUtf8(c.slot14));
    EXPECT_EQ(t[14], QString::fromUtf8(c.slot15));
    // Slots 10 and 12 stay empty even when their boxes are checked, because their parts have gone
    // into the joined text.
    EXPECT_EQ(t[9], QString());
    EXPECT_EQ(t[11], QString());
}
// The parts left over close up without a gap: without slot 10, DE, 89 and 0532013000 give
// DE890532013000. The country part alone decides the slot. Unchecking box 14 moves the text to
// slot 15, just as dontPrintCountryCode does, and using both changes nothing more. Without the
// check digits the text still begins with DE and stays in slot 14.
INSTANTIATE_TEST_SUITE_P(
    Slots, ContinuousIban,
    testing::Values(
        ContinuousCase{"withoutBankCodePart", {10}, false, "DE890532013000", ""},
        ContinuousCase{"withoutAccountPart", {12}, false, "DE8937040044", ""},
        ContinuousCase{"withoutCheckDigits", {15}, false, "DE370400440532013000", ""},
        ContinuousCase{"countryBoxOffStartsAtCheckDigits", {14}, false, "", "89370400440532013000"},
        ContinuousCase{"countryBoxOffAndCountryNotPrinted", {14, 10}, true, "", "890532013000"},
        ContinuousCase{"allPartsOff", {14, 15, 10, 12}, false, "", ""}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(SepaSlots, EveryBoxUncheckedGivesEmptySlotsInBothModes)
{
    FieldsToPrint none;
    for (const FieldsToPrintBox &box : kFieldsToPrintBoxes)
        none.setPrints(box.slot, false);
    // Both layouts are run because they fill slots 10, 12, 14 and 15 in different ways.
    for (bool continuous : {true, false}) {
        SepaJobOptions o;
        o.continuousIban = continuous;
        const PrintTexts t = sepaSlots(sepaScreen(), none, o, kGerman);
        for (int i = 0; i < 16; ++i)
            EXPECT_EQ(t[std::size_t(i)], QString()) << "slot " << i + 1 << " continuous " << continuous;
    }
}

TEST(SepaSlots, DateNeedsItsBoxAndNoDontPrintDate)
{
    SepaJobOptions o;
    EXPECT_EQ(sepaSlots(sepaScreen(), FieldsToPrint{}, o, kGerman)[12], QStringLiteral("24.12.2026"));
    o.dontPrintDate = true;
    EXPECT_EQ(sepaSlots(sepaScreen(), FieldsToPrint{}, o, kGerman)[12], QString());
    // Reset so that the last check can owe its empty slot to the unchecked box 13 alone.
    o.dontPrintDate = false;
    FieldsToPrint noDate;
    noDate.setPrints(13, false);
    EXPECT_EQ(sepaSlots(sepaScreen(), noDate, o, kGerman)[12], QString());
}

TEST(SepaSlots, SlotThreeIsAlwaysEmpty)
{
    FieldsToPrint fields;
    // Asking for slot 3 has no effect: prints(3) remains false, and the slot stays empty even for
    // a caller that switches it on.
    fields.setPrints(3, true);
    EXPECT_FALSE(fields.prints(3));
    EXPECT_EQ(sepaSlots(sepaScreen(), fields, SepaJobOptions{}, kGerman)[2], QString());
}
