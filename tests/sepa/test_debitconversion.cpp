// The old direct debits turned into SEPA direct debits: IBAN from bank code
// and account number (the German reference account DE89 3704 0044 0532
// 0130 00), BIC from a small directory, the fields taken over, and what
// each converted record still lacks before it can go into a file.
#include "bankdirectory.h"
#include "bytes.h"
#include "debitconversion.h"
#include "recordbuilders.h"

#include <gtest/gtest.h>

#include <tuple>

// Builds old transfer records, converts them with convertOldDebits and checks the SEPA records,
// the reasons that keep each one from being ready, and the report text. The bank directory is
// passed as a pointer and may be null; the BIC then stays empty. An entry in notReady refers to
// its record by an index from 0, which conversionReport turns into a line number. PrintTo stands
// in the global namespace, where QString lives, so that GoogleTest finds it and shows failed
// comparisons as text.
inline void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace {

using testrecords::transfer;

// A directory of two banks: 37040044 with COBADEFFXXX, 12030000 with
// BYLADEM1001.
bank::BankDirectory directory()
{
    testbytes::Bytes b;
    // Only the first entry spells out its tuple type: the element type of the list is deduced from
    // it, and the braces of the second entry are converted to that type.
    for (const auto &[code, name, bic] : {std::tuple<std::int32_t, std::string, std::string>{
                                              37040044, "Commerzbank", "COBADEFFXXX"},
                                          {12030000, "Deutsche Kreditbank", "BYLADEM1001"}}) {
        b.i32(code);
        // Name and BIC are each preceded by one byte that holds their length.
        b.raw(std::string(1, char(name.size()))).raw(name);
        b.raw(std::string(1, char(bic.size()))).raw(bic);
    }
    bank::BankDirectory banks;
    banks.parse(b.str());
    return banks;
}

std::string text(std::string_view bytes) { return std::string(bytes); }

} // namespace

TEST(OldDebitConversion, EveryFieldTakenOverAndTheMandateLeftOpen)
{
    // Payer, account, bank code, bank, currency, amount, two purposes, payee,
    // payee account, payee bank code, payee bank, date.
    const std::vector<records::TTransferRecord> old{
        transfer({"M\xfcller & S\xf6hne Handels GmbH", "532013000", "37040044", "Commerzbank", "EUR", "1.234,50",
                  "Beitrag 2027", "Mitglied 17", "Turnverein", "123456", "50010517", "ING", "01.02.2027"})};
    const bank::BankDirectory banks = directory();
    const sepa::DebitConversion c = sepa::convertOldDebits(old, &banks);
    ASSERT_EQ(c.records.size(), 1u);
    const records::TSepaDebitRecord &d = c.records[0];
    EXPECT_EQ(text(d.Empf.view()), "M\xfcller & S\xf6hne Handels GmbH"); // all 27 characters
    // The account number is filled up to ten digits: DE, check digits 89, bank code 37040044, then
    // 532013000 as 0532013000.
    EXPECT_EQ(text(d.IBAN.view()), "DE89370400440532013000");
    EXPECT_EQ(text(d.BIC.view()), "COBADEFFXXX");
    EXPECT_EQ(text(d.Preis.view()), "1.234,50");
    EXPECT_EQ(text(d.Zweck1.view()), "Beitrag 2027");
    EXPECT_EQ(text(d.Zweck2.view()), "Mitglied 17");
    EXPECT_EQ(text(d.Mandat.view()), "");
    EXPECT_EQ(text(d.MandatDatum.view()), "");
    // The sequence is filled in by the conversion, while the mandate reference and its date stay
    // empty and have to be entered by hand.
    EXPECT_EQ(text(d.Sequenz.view()), "FRST");
    ASSERT_EQ(c.notReady.size(), 1u);
    EXPECT_EQ(c.notReady[0].row, 0u);
    EXPECT_EQ(c.notReady[0].reasons, (QStringList{"keine Mandatsreferenz", "kein Datum der Unterschrift"}));
}

TEST(OldDebitConversion, AccountsThatGiveNoIbanOrNoBicAndOtherCurrencies)
{
    struct Case {
        const char *name, *account, *bankCode, *currency;
        const char *iban, *bic;
        QStringList more; // after the missing mandate
    };
    // The row with an IBAN has no bank code; its BIC is found through the 12030000 inside the
    // IBAN. Letters in the account or bank code give neither IBAN nor BIC, but just one further
    // reason. An empty currency passes without a reason, while DM is reported although the IBAN is
    // still formed.
    const Case cases[] = {
        {"blanks around", " 532013000 ", "37040044", "", "DE89370400440532013000", "COBADEFFXXX", {}},
        {"IBAN in the account field", "DE02 1203 0000 0000 2020 51", "", "EUR", "DE02120300000000202051", "BYLADEM1001", {}},
        {"letters in the account", "53201A", "37040044", "EUR", "", "",
         {QStringLiteral("aus Kontonummer „53201A“ und Bankleitzahl „37040044“ lässt sich keine IBAN bilden")}},
        {"letter in the bank code", "532013000", "3704004X", "EUR", "", "",
         {QStringLiteral("aus Kontonummer „532013000“ und Bankleitzahl „3704004X“ lässt sich keine IBAN bilden")}},
        {"marks", "532013000", "37040044", "DM", "DE89370400440532013000", "COBADEFFXXX",
         {QStringLiteral("Währung „DM“ statt EUR")}},
    };
    const bank::BankDirectory banks = directory();
    for (const Case &k : cases) {
        const std::vector<records::TTransferRecord> old{
            transfer({"Hans Meier", k.account, k.bankCode, "", k.currency, "10", "", "", "", "", "", "", ""})};
        const sepa::DebitConversion c = sepa::convertOldDebits(old, &banks);
        ASSERT_EQ(c.records.size(), 1u) << k.name;
        EXPECT_EQ(text(c.records[0].IBAN.view()), k.iban) << k.name;
        EXPECT_EQ(text(c.records[0].BIC.view()), k.bic) << k.name;
        // The two mandate reasons apply in each case and come first, so notReady has an entry here
        // even when more is empty.
        EXPECT_EQ(c.notReady[0].reasons,
                  QStringList({"keine Mandatsreferenz", "kein Datum der Unterschrift"}) + k.more)
            << k.name;
    }
}

TEST(OldDebitConversion, ReportNamesEveryRecord)
{
    const std::vector<records::TTransferRecord> old{
        transfer({"Hans Meier", "532013000", "37040044", "", "EUR", "10"}),
        transfer({"", "1A", "37040044", "", "EUR", "5"})};
    const sepa::DebitConversion c = sepa::convertOldDebits(old, nullptr);
    EXPECT_EQ(text(c.records[0].BIC.view()), ""); // no directory
    // The 1 is the number shown for the first record, so index 0 appears as Zeile 1. A missing BIC
    // is not reported: the first record has none, yet only its mandate reasons are listed.
    EXPECT_EQ(sepa::conversionReport(c, 1).toStdString(),
              "2 alte Lastschriften wurden in SEPA-Lastschriften umgewandelt.\n"
              "Noch nicht bereit für eine SEPA-XML-Datei (Mandatsreferenz und Datum der Unterschrift eintragen):\n"
              "Zeile 1 (Hans Meier): keine Mandatsreferenz; kein Datum der Unterschrift\n"
              "Zeile 2 (ohne Namen): keine Mandatsreferenz; kein Datum der Unterschrift; aus Kontonummer „1A“ und "
              "Bankleitzahl „37040044“ lässt sich keine IBAN bilden");
    // An empty list gets a sentence of its own instead of a count of 0.
    EXPECT_EQ(sepa::conversionReport(sepa::convertOldDebits({}, nullptr), 1).toStdString(),
              "Die Liste der alten Lastschriften ist leer; es wurde nichts umgewandelt.");
}
