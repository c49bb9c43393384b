// A saved record printed as its form's job prints it after "Alles
// übernehmen...": which record field lands in which slot.
#include "printtestsupport.h"
#include "recordslots.h"

#include <gtest/gtest.h>

using namespace print;
using records::TSepaRecord;
using records::TTransferRecord;

namespace {

const QDate kToday(2026, 12, 16);

ScreenFormats german()
{
    ScreenFormats f;
    f.shortDateFormat = QStringLiteral("dd.MM.yyyy");
    f.decimalSeparator = u',';
    f.today = kToday;
    return f;
}

template <class Record>
Record recordOf(std::initializer_list<const char *> texts)
{
    Record r;
    int i = 0;
    for (const char *t : texts)
        records::setField(r, i++, t);
    return r;
}

// Slot i + 1 holds texts[i].
print::PrintTexts expectedSlots(std::initializer_list<const char *> texts)
{
    print::PrintTexts t;
    std::size_t i = 0;
    for (const char *s : texts)
        t[i++] = QString::fromUtf8(s);
    return t;
}

const TTransferRecord kTransfer = recordOf<TTransferRecord>(
    {"M\xfcller", "1234567890", "37040044", "Commerzbank", "EUR", "12,5", "Rechnung", "Kunde", "Meier",
     "987654", "10020030", "Testbank", "05.03.2024"});

const TSepaRecord kSepa = recordOf<TSepaRecord>(
    {"Stra\xdf" "enbau AG", "DE02120300000000202051", "BYLADEM1001", "Bank des Empf\xe4ngers", "EUR", "99",
     "Kd-Nr 1", "Zeile 2", "Eva Schulz", "0532013000", "37040044", "Commerzbank", "24.12.2026", "DE", "89",
     "COBADEFFXXX"});

} // namespace

// Domestic and debit: slots 1 to 12 from the fields, the originator's bank
// name (field 12) in slot 11 and bank code (field 11) in slot 12; the amount
// as the field shows it after the job normalises it; the stored date.
TEST(RecordSlots, TransferRecord)
{
    EXPECT_EQ(transferRecordSlots(kTransfer, german(), false),
              expectedSlots({"Müller", "1234567890", "37040044", "Commerzbank", "EUR", "12,50", "Rechnung", "Kunde", "Meier",
                     "987654", "Testbank", "10020030", "05.03.2024", "", "", ""}));
    EXPECT_EQ(transferRecordSlots(kTransfer, german(), true)->at(12), QString());
}

struct RecordAmountCase {
    const char *name;
    const char *stored;
    QChar separator;
    const char *slot6; // nullptr: no page, the message instead
    const char *message = "Der Betrag „%1“ ist keine Zahl.";
};
void PrintTo(const RecordAmountCase &c, std::ostream *os) { *os << c.name; }

// The stored amount text read by the program's number reader under the
// separator in force: either format prints as the number it is; a text
// that is no number gives no slots and the message.
class RecordSlotsAmount : public testing::TestWithParam<RecordAmountCase> {};
TEST_P(RecordSlotsAmount, ReadInEitherFormat)
{
    const auto &c = GetParam();
    TTransferRecord r = kTransfer;
    records::setField(r, 5, c.stored);
    ScreenFormats f = german();
    f.decimalSeparator = c.separator;
    QString error;
    const auto filled = transferRecordSlots(r, f, false, &error);
    if (c.slot6) {
        ASSERT_TRUE(filled.has_value()) << error.toStdString();
        EXPECT_EQ(filled->at(5), QString::fromLatin1(c.slot6));
        EXPECT_EQ(error, QString());
    } else {
        EXPECT_FALSE(filled.has_value());
        EXPECT_EQ(error, QString::fromUtf8(c.message).arg(QLatin1String(c.stored)));
    }
}
INSTANTIATE_TEST_SUITE_P(RecordSlots, RecordSlotsAmount, testing::Values(
    RecordAmountCase{"savedBeforeTheGermanFormat", "123.45", u',', "123,45"},
    RecordAmountCase{"germanGrouped", "1.234,56", u',', "1234,56"},
    RecordAmountCase{"periodGroupsUnderComma", "1.234", u',', "1234,00"},
    RecordAmountCase{"periodDecimalsUnderPeriod", "1.23", u'.', "1.23"},
    RecordAmountCase{"threeDecimalsRefused", "1.234", u'.', nullptr, "Der Betrag „%1“ hat mehr als zwei Nachkommastellen."},
    RecordAmountCase{"commaUnderPeriod", "12,5", u'.', "12.50"},
    RecordAmountCase{"empty", "", u',', "0,00"},
    RecordAmountCase{"letter", "12a", u',', nullptr},
    RecordAmountCase{"commasNotInThrees", "1,2,3", u'.', nullptr},
    RecordAmountCase{"twoSigns", "--5", u',', nullptr}),
    [](const auto &info) { return std::string(info.param.name); });

struct RecordDateCase {
    const char *name;
    const char *stored;
    bool alwaysToday;
    const char *slot13;
};
void PrintTo(const RecordDateCase &c, std::ostream *os) { *os << c.name; }

class RecordSlotsDate : public testing::TestWithParam<RecordDateCase> {};
TEST_P(RecordSlotsDate, DateRuleOfTheTakeOver)
{
    TTransferRecord r = kTransfer;
    records::setField(r, 12, GetParam().stored);
    ScreenFormats f = german();
    f.alwaysToday = GetParam().alwaysToday;
    EXPECT_EQ(transferRecordSlots(r, f, false)->at(12), QString::fromLatin1(GetParam().slot13));
}
INSTANTIATE_TEST_SUITE_P(RecordSlots, RecordSlotsDate, testing::Values(
    RecordDateCase{"stored", "01.02.2025", false, "01.02.2025"},
    RecordDateCase{"empty", "", false, "16.12.2026"},
    RecordDateCase{"otherFormat", "2025-02-01", false, "16.12.2026"},
    RecordDateCase{"alwaysToday", "01.02.2025", true, "16.12.2026"}),
    [](const auto &info) { return std::string(info.param.name); });

struct SepaCase {
    const char *name;
    bool continuous;
    bool noCountryCode;
    print::PrintTexts expected;
};
void PrintTo(const SepaCase &c, std::ostream *os) { *os << c.name; }

// SEPA: the payee's bank name (field 4) has no control and never prints;
// Konto2 (field 10) is the IBAN's account number part (slot 12), BLZ2
// (field 11) its bank code part (slot 10). The four layouts of the
// originator's IBAN with every box checked.
class RecordSlotsSepa : public testing::TestWithParam<SepaCase> {};
TEST_P(RecordSlotsSepa, IbanLayouts)
{
    SepaJobOptions options;
    options.continuousIban = GetParam().continuous;
    options.dontPrintCountryCode = GetParam().noCountryCode;
    EXPECT_EQ(sepaRecordSlots(kSepa, german(), FieldsToPrint{}, options), GetParam().expected);
}
INSTANTIATE_TEST_SUITE_P(RecordSlots, RecordSlotsSepa, testing::Values(
    SepaCase{"continuous", true, false,
             expectedSlots({"Straßenbau AG", "DE02120300000000202051", "", "BYLADEM1001", "EUR", "99,00", "Kd-Nr 1", "Zeile 2",
                    "Eva Schulz", "", "Commerzbank", "", "24.12.2026", "DE89370400440532013000", "", "COBADEFFXXX"})},
    SepaCase{"continuousWithoutCountryCode", true, true,
             expectedSlots({"Straßenbau AG", "DE02120300000000202051", "", "BYLADEM1001", "EUR", "99,00", "Kd-Nr 1", "Zeile 2",
                    "Eva Schulz", "", "Commerzbank", "", "24.12.2026", "", "89370400440532013000", "COBADEFFXXX"})},
    SepaCase{"parts", false, false,
             expectedSlots({"Straßenbau AG", "DE02120300000000202051", "", "BYLADEM1001", "EUR", "99,00", "Kd-Nr 1", "Zeile 2",
                    "Eva Schulz", "37040044", "Commerzbank", "0532013000", "24.12.2026", "DE", "89", "COBADEFFXXX"})},
    SepaCase{"partsWithoutCountryCode", false, true,
             expectedSlots({"Straßenbau AG", "DE02120300000000202051", "", "BYLADEM1001", "EUR", "99,00", "Kd-Nr 1", "Zeile 2",
                    "Eva Schulz", "37040044", "Commerzbank", "0532013000", "24.12.2026", "", "89", "COBADEFFXXX"})}),
    [](const auto &info) { return std::string(info.param.name); });

// The fields-to-print boxes apply as in the window's job.
TEST(RecordSlots, SepaFieldsToPrint)
{
    FieldsToPrint fields;
    fields.setPrints(10, false); // "Kontonummer": the bank code part
    fields.setPrints(1, false);
    const print::PrintTexts t = sepaRecordSlots(kSepa, german(), fields, SepaJobOptions{}).value();
    EXPECT_EQ(t[0], QString());
    EXPECT_EQ(t[13], QStringLiteral("DE890532013000"));
}
