// One check of payee and amount for the SEPA-XML export and the GiroCode:
// a table of saved transfers through both, each refused by both or by
// neither, and the check's own limits of the amount.
#include "qstringprint.h"
#include "cp1252.h"
#include "girocode.h"
#include "painxml.h"
#include "payeecheck.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using Problem = girocode::Problem;

// One row feeds one record to both outputs. A row has to pair Problem::None with an empty reason,
// or a problem with a reason, since RefuseAlike also checks that both outputs agree. The name
// becomes part of the test's name, so it has to be unique and made of letters and digits only.
struct BothCase {
    const char *name;
    const char *payee;
    const char *iban;
    const char *bic;
    const char *amount;
    // The GiroCode's problem is coarser than the export's reason: "0,005" and "12a" are both
    // NotANumber here, while the export words them differently.
    Problem giroCode;    // None: both make their output
    const char16_t *sepa; // the export's reason, or empty
};

// Builds the record as if it had been saved, so that both outputs start from the same stored
// bytes.
records::TSepaRecord transfer(const BothCase &c)
{
    // The table is written in UTF-8 and the record holds Windows-1252: the "ü" of "Müller" is two
    // bytes in the table and the single byte FC in the record.
    const auto bytes = [](const char *utf8) { return text::toCp1252Lossy(QString::fromUtf8(utf8)); };
    records::TSepaRecord r;
    r.Empf.assign(bytes(c.payee));
    r.IBAN.assign(bytes(c.iban));
    r.BIC.assign(bytes(c.bic));
    // From here on, every field but the amount is the same for all rows, so a differing result can
    // only come from payee, IBAN, BIC or amount.
    r.Waehr.assign("EUR");
    r.Preis.assign(bytes(c.amount));
    r.Zweck1.assign("Rechnung 4711");
    r.Auftrag.assign("Kestrel Handel GmbH");
    r.Laendercode.assign("DE");
    r.Pruefziffer.assign("89");
    r.BLZ2.assign("37040044");
    r.Konto2.assign("0532013000");
    r.Datum.assign("16.12.2026");
    return r;
}

class SepaAndGiroCode : public testing::TestWithParam<BothCase> {};

// Runs one record through the export's planning and through the GiroCode, compares each with the
// row, and then compares the two with each other.
TEST_P(SepaAndGiroCode, RefuseAlike)
{
    const BothCase &c = GetParam();
    const std::vector<records::TSepaRecord> list{transfer(c)};
    // The export takes a list of records and the indexes of the chosen ones; index 0 is the only
    // record here.
    const std::vector<std::size_t> rows{0};
    sepa::TransferFileOptions options;
    options.executionDate = QDate(2026, 12, 17);
    // The same separator goes to makePayload below. With different ones, "120,00" could be read
    // differently by the two, and the comparison would say nothing about the check.
    options.decimalSeparator = QLatin1Char(',');
    const sepa::TransferFile file = sepa::planCreditTransfer(list, rows, options);
    const girocode::Payload code = girocode::makePayload(girocode::transferOf(list[0]), QLatin1Char(','));

    EXPECT_EQ(code.problem, c.giroCode) << code.message.toStdString();
    // For rows without a reason, u"" gives an empty string, which selects the branch that expects
    // no refusal.
    const QString reason = QString::fromUtf16(c.sepa);
    if (reason.isEmpty()) {
        EXPECT_TRUE(file.refused.empty()) << sepa::refusalMessage(file.refused, 0).toStdString();
    } else {
        // ASSERT ends the test here when nothing was refused, because the next line reads element
        // 0.
        ASSERT_EQ(file.refused.size(), 1u);
        // The whole list is compared, so a second reason fails the row too. A new refused row
        // should therefore have exactly one fault.
        EXPECT_EQ(file.refused[0].reasons, QStringList{reason});
    }
    // States the rule itself, apart from the expected values: a row whose two expectations
    // contradict each other cannot pass.
    EXPECT_EQ(code.ok(), file.refused.empty());
}

// The last argument names each test after its row. The amounts stay within ten characters:
// "1000000000" just fits and is already above the limit, while "999999999,99" would need twelve
// and is left to the second table.
INSTANTIATE_TEST_SUITE_P(PayeeCheck, SepaAndGiroCode, testing::Values(
    BothCase{"complete", "Stadtwerke Nord", "DE89370400440532013000", "COBADEFFXXX", "120,00", Problem::None, u""},
    BothCase{"withoutBic", "Stadtwerke Nord", "AT611904300234573201", "", "5", Problem::None, u""},
    BothCase{"bicTypedLoosely", "Stadtwerke Nord", "de89 3704 0044 0532 0130 00", "coba de ff xxx", "5",
             Problem::None, u""},
    BothCase{"bicOfEightCharacters", "Stadtwerke Nord", "DE89370400440532013000", "COBADEFF", "5", Problem::None,
             u""},
    BothCase{"umlautsInTheName", "Müller & Söhne", "DE89370400440532013000", "", "5", Problem::None, u""},
    BothCase{"largestAmount", "Stadtwerke Nord", "DE89370400440532013000", "", "999999999", Problem::None, u""},
    BothCase{"smallestAmount", "Stadtwerke Nord", "DE89370400440532013000", "", "0,01", Problem::None, u""},
    BothCase{"bicOfTenCharacters", "Stadtwerke Nord", "DE89370400440532013000", "COBADEFFXX", "5",
             Problem::InvalidBic, u"BIC des Empfängers „COBADEFFXX“ ungültig"},
    BothCase{"bicWithADigitForTheCountry", "Stadtwerke Nord", "DE89370400440532013000", "COBAD3FFXXX", "5",
             Problem::InvalidBic, u"BIC des Empfängers „COBAD3FFXXX“ ungültig"},
    BothCase{"nameWithNothingBanksTake", "@#@#", "DE89370400440532013000", "", "5", Problem::NoName,
             u"kein Name des Empfängers"},
    BothCase{"noName", "", "DE89370400440532013000", "", "5", Problem::NoName, u"kein Name des Empfängers"},
    BothCase{"ibanCheckDigits", "Stadtwerke Nord", "DE88370400440532013000", "", "5", Problem::InvalidIban,
             u"IBAN des Empfängers „DE88370400440532013000“ ungültig: Prüfziffer falsch"},
    BothCase{"ibanLength", "Stadtwerke Nord", "DE8937040044053201300", "", "5", Problem::InvalidIban,
             u"IBAN des Empfängers „DE8937040044053201300“ ungültig: Länge für DE: 22 Zeichen"},
    BothCase{"noIban", "Stadtwerke Nord", "", "", "5", Problem::NoIban, u"keine IBAN des Empfängers"},
    BothCase{"threeDecimals", "Stadtwerke Nord", "DE89370400440532013000", "", "0,005", Problem::NotANumber,
             u"Betrag „0,005“ hat mehr als zwei Nachkommastellen"},
    BothCase{"noNumber", "Stadtwerke Nord", "DE89370400440532013000", "", "12a", Problem::NotANumber,
             u"Betrag „12a“ ist keine Zahl"},
    BothCase{"zero", "Stadtwerke Nord", "DE89370400440532013000", "", "0", Problem::AmountOutOfRange,
             u"Betrag „0“ ist nicht größer als 0"},
    BothCase{"negative", "Stadtwerke Nord", "DE89370400440532013000", "", "-5", Problem::AmountOutOfRange,
             u"Betrag „-5“ ist nicht größer als 0"},
    BothCase{"noAmount", "Stadtwerke Nord", "DE89370400440532013000", "", "", Problem::AmountOutOfRange,
             u"kein Betrag"},
    BothCase{"aboveTheLargest", "Stadtwerke Nord", "DE89370400440532013000", "", "1000000000",
             Problem::AmountOutOfRange, u"Betrag „1000000000“ ist größer als 999.999.999,99"}),
    [](const auto &info) { return std::string(info.param.name); });

// The amount's limits of both, beyond what a record's ten characters hold:
// from 0,01 to 999.999.999,99 EUR.
struct AmountCase {
    const char *name;
    const char *amount;
    // Zero can stand for a refusal because the smallest accepted amount is 1 cent. The type has to
    // be wider than 32 bits: the largest amount is 99999999999 cents.
    std::int64_t cents; // 0: refused
};

class PayeeAmount : public testing::TestWithParam<AmountCase> {};

TEST_P(PayeeAmount, Limits)
{
    const AmountCase &c = GetParam();
    // Name and IBAN are those accepted in the table above and the BIC may be empty, so only the
    // amount can cause a refusal.
    const sepa::CheckedPayee p = sepa::checkPayee(
        {QStringLiteral("Stadtwerke Nord"), QStringLiteral("DE89370400440532013000"), QString(),
         QString::fromUtf8(c.amount)},
        {QLatin1Char(','), nullptr, true});
    EXPECT_EQ(p.ok(), c.cents != 0) << p.reasons().join(u"; ").toStdString();
    // The cents are compared for accepted amounts only; what a refused payee holds there is not
    // laid down.
    if (c.cents != 0)
        EXPECT_EQ(p.cents, c.cents);
    // For the GiroCode only acceptance is compared. The empty texts are optional fields, as the
    // accepted rows show.
    const girocode::Payload code = girocode::makePayload(
        {QStringLiteral("Stadtwerke Nord"), QStringLiteral("DE89370400440532013000"), QString(), QStringLiteral("EUR"),
         QString::fromUtf8(c.amount), QString(), QString()},
        QLatin1Char(','));
    EXPECT_EQ(code.ok(), c.cents != 0) << code.message.toStdString();
}

// A third decimal is refused only when it is not zero: "1,250" gives 125 cents, but
// "999999999,991" is refused rather than rounded down to the largest amount.
INSTANTIATE_TEST_SUITE_P(PayeeCheck, PayeeAmount, testing::Values(
    AmountCase{"largest", "999999999,99", 99999999999},
    AmountCase{"largestWithThousands", "999.999.999,99", 99999999999},
    AmountCase{"aboveTheLargest", "999999999,991", 0},
    AmountCase{"oneCentAboveTheLargest", "1.000.000.000,00", 0},
    AmountCase{"oneCent", "0,01", 1},
    AmountCase{"trailingZerosAfterTheCents", "1,250", 125},
    AmountCase{"huge", "1e30", 0}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
