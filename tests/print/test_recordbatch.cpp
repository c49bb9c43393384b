// The selected records as one batch: slots per record, the records set
// aside and why, and the rows of talonix-cli's print command.
#include "recordbatch.h"

#include "bankdirectory.h"

#include <gtest/gtest.h>

using namespace print;

// Feeds small hand-built records through the batch builders and checks three results: the filled
// forms, the rows they came from and the rows set aside with a reason. german() fixes the formats
// and the current day, and record() makes a record from three texts. The batch from transferBatch
// or sepaBatch then goes to unprintableText, which words the question put to the user. The IBAN
// check and the row parser are tested on their own with tables of cases. PrintTo makes googletest
// show a QString as quoted text in failure messages.
inline void PrintTo(const QString &s, std::ostream *os) { *os << '"' << s.toStdString() << '"'; }

namespace {

ScreenFormats german()
{
    ScreenFormats f;
    f.shortDateFormat = QStringLiteral("dd.MM.yyyy");
    f.decimalSeparator = u',';
    f.today = QDate(2027, 1, 3);
    return f;
}

// Works for both record types because payee, account or IBAN, amount and date sit at the same
// indexes 0, 1, 5 and 12. Record r{} clears the other fields first, so they read as empty.
template <class Record>
Record record(const char *payee, const char *amount, const char *date)
{
    Record r{};
    records::setField(r, 0, payee);
    records::setField(r, 1, "DE02120300000000202051");
    records::setField(r, 5, amount);
    records::setField(r, 12, date);
    return r;
}

} // namespace

TEST(RecordBatch, EachRecordAsItsSinglePrintAndTheUnprintableAside)
{
    const std::vector<records::TTransferRecord> list{
        record<records::TTransferRecord>("Anna", "12,5", "24.12.2026"),
        record<records::TTransferRecord>("Bernd", "12a", "24.12.2026"),
        record<records::TTransferRecord>("Carla", "", "kein Datum"),
    };
    // The selection runs backwards on purpose: the batch keeps the order of rows, not that of the
    // list. Row 1 drops out, so batch.rows is {2, 0}, and forms[i] belongs to batch.rows[i]:
    // forms[0] is Carla, forms[1] is Anna.
    const int rows[] = {2, 1, 0};
    const RecordBatch batch = transferBatch(list, rows, german(), false);
    EXPECT_EQ(batch.rows, (std::vector<int>{2, 0}));
    ASSERT_EQ(batch.forms.size(), 2u);
    EXPECT_EQ(batch.forms[0][0], QStringLiteral("Carla"));
    EXPECT_EQ(batch.forms[0][5], QStringLiteral("0,00"));        // blank amount is 0
    EXPECT_EQ(batch.forms[0][12], QStringLiteral("03.01.2027")); // unreadable date: today
    EXPECT_EQ(batch.forms[1][5], QStringLiteral("12,50"));
    EXPECT_EQ(batch.forms[1][12], QStringLiteral("24.12.2026"));
    ASSERT_EQ(batch.unprintable.size(), 1u);
    EXPECT_EQ(batch.unprintable[0].row, 1);
    EXPECT_EQ(batch.unprintable[0].payee, QStringLiteral("Bernd"));
    EXPECT_EQ(batch.unprintable[0].reason, QStringLiteral("Der Betrag „12a“ ist keine Zahl."));

    // "heutiges Datum" is the take-over's today rule
    ScreenFormats today = german();
    today.alwaysToday = true;
    EXPECT_EQ(transferBatch(list, rows, today, false).forms[1][12], QStringLiteral("03.01.2027"));
    // With the last argument true the date slot stays empty, although Anna's record holds a
    // readable date.
    EXPECT_EQ(transferBatch(list, rows, german(), true).forms[1][12], QString());

    // The flag decides whether the zero-based row is named before the payee. The 2 counts the
    // records that can still be printed.
    EXPECT_EQ(unprintableText(batch, false),
              QStringLiteral("Diese Datensätze können nicht gedruckt werden:\n„Bernd“: Der Betrag „12a“ ist keine Zahl.\n\n"
                             "Die übrigen 2 ohne sie drucken?"));
    EXPECT_EQ(unprintableText(batch, true),
              QStringLiteral("Diese Datensätze können nicht gedruckt werden:\nZeile 1, „Bernd“: Der Betrag „12a“ ist keine "
                             "Zahl.\n\nDie übrigen 2 ohne sie drucken?"));
}

TEST(RecordBatch, SepaCheckSetsRecordsAside)
{
    const std::vector<records::TSepaRecord> list{
        record<records::TSepaRecord>("M\xfcller", "1234,56", "24.12.2026"),
        record<records::TSepaRecord>("Falsch", "1,00", "24.12.2026"),
    };
    const int rows[] = {0, 1};
    // The callback judges each record: an empty string lets it through, any other text sets it
    // aside and becomes its reason unchanged.
    const RecordBatch batch = sepaBatch(list, rows, german(), FieldsToPrint{}, SepaJobOptions{},
                                        [](const records::TSepaRecord &r) {
                                            return records::field(r, 0) == "Falsch"
                                                       ? QStringLiteral("Die IBAN ist ungültig.")
                                                       : QString();
                                        });
    EXPECT_EQ(batch.rows, std::vector<int>{0});
    ASSERT_EQ(batch.forms.size(), 1u);
    EXPECT_EQ(batch.forms[0][0], QStringLiteral("Müller"));
    EXPECT_EQ(batch.forms[0][1], QStringLiteral("DE02120300000000202051"));
    ASSERT_EQ(batch.unprintable.size(), 1u);
    EXPECT_EQ(batch.unprintable[0].reason, QStringLiteral("Die IBAN ist ungültig."));

    // Only the rejected record is selected, so nothing is left to print and the text closes with a
    // statement instead of the question.
    const int second[] = {1};
    EXPECT_TRUE(unprintableText(sepaBatch(list, second, german(), {}, {}, [](auto &) { return QStringLiteral("x"); }),
                                false)
                    .endsWith(QStringLiteral("\n\nEs bleibt kein Datensatz zum Drucken.")));
}

// The window's batch and talonix-cli judge each payee IBAN alike; without a
// bank directory only the IBAN's form is judged.
TEST(RecordBatch, PayeeIbanCheckNamesAnInvalidIban)
{
    // Kept as a named local so that it is still alive whenever check is called below.
    const bank::BankDirectory noDirectory;
    const SepaRecordCheck check = payeeIbanCheck(noDirectory);
    // An empty reason means accepted; QString compares null and empty as equal, so either may come
    // back. The refused IBAN differs from the first one only in its check digits, 03 instead of
    // 02.
    const struct {
        const char *iban;
        const char16_t *reason;
    } cases[] = {
        {"DE02120300000000202051", u""},
        {"DE02 1203 0000 0000 2020 51", u""},
        {"", u""}, // nothing to judge: the form prints the empty field
        {"DE03120300000000202051", u"Die IBAN DE03120300000000202051 ist ungültig (Prüfziffer falsch)."},
    };
    for (const auto &c : cases) {
        records::TSepaRecord r{};
        records::setField(r, 1, c.iban);
        EXPECT_EQ(check(r), QString::fromUtf16(c.reason)) << c.iban;
    }
}

TEST(PrintRows, OneAListOrARange)
{
    // Rows count from 0, so with count 9 the last valid row is 8. Accepted rows keep the order
    // typed: "5,0,3-4" gives 5, 0, 3, 4. Duplicates are found after ranges are expanded: "1,2-3,2"
    // meets 2 again. "8-12" with count 10 names row 10, the first one outside.
    struct Case {
        const char *text;
        int count;
        std::vector<int> rows; // empty: refused with `error`
        const char16_t *error;
    };
    const Case cases[] = {
        {"4", 10, {4}, u""},
        {"0,2,5", 10, {0, 2, 5}, u""},
        {"3-7", 10, {3, 4, 5, 6, 7}, u""},
        {"5,0,3-4", 10, {5, 0, 3, 4}, u""},
        {"9", 9, {}, u"Die Liste hat 9 Datensätze (Zeilen 0 bis 8); Zeile 9 gibt es nicht."},
        {"", 10, {}, u"Es ist keine Zeile angegeben (etwa 0, 0,2,5 oder 3-7)."},
        {"1,,2", 10, {}, u"„1,,2“ ist keine Zeilennummer (0, 1, 2 ...), keine Liste (0,2,5) und kein Bereich (3-7)."},
        {"-1", 10, {}, u"„-1“ ist keine Zeilennummer (0, 1, 2 ...), keine Liste (0,2,5) und kein Bereich (3-7)."},
        {"a", 10, {}, u"„a“ ist keine Zeilennummer (0, 1, 2 ...), keine Liste (0,2,5) und kein Bereich (3-7)."},
        {"3-", 10, {}, u"„3-“ ist keine Zeilennummer (0, 1, 2 ...), keine Liste (0,2,5) und kein Bereich (3-7)."},
        {"7-3", 10, {}, u"Der Bereich „7-3“ läuft rückwärts."},
        {"1,2-3,2", 10, {}, u"Zeile 2 ist doppelt angegeben."},
        {"8-12", 10, {}, u"Die Liste hat 10 Datensätze (Zeilen 0 bis 9); Zeile 10 gibt es nicht."},
    };
    for (const Case &c : cases) {
        QString error;
        const auto rows = parseRows(QString::fromUtf8(c.text), c.count, &error);
        if (c.rows.empty()) {
            EXPECT_FALSE(rows) << c.text;
            EXPECT_EQ(error, QString::fromUtf16(c.error)) << c.text;
        } else {
            // Must be an ASSERT: the next line dereferences rows, which holds no value after a
            // refusal.
            ASSERT_TRUE(rows) << c.text << ": " << error.toStdString();
            EXPECT_EQ(*rows, c.rows) << c.text;
        }
    }
    QString error;
    // An empty list has its own message, as there is no last row to name.
    EXPECT_FALSE(parseRows(u"0", 0, &error));
    EXPECT_EQ(error, QStringLiteral("Die Liste ist leer; Zeile 0 gibt es nicht."));
}
