// The journal as the dialog shows it: which lines a search and a date range
// keep, their order, and the texts of the columns.
#include "journalview.h"

#include <gtest/gtest.h>

using namespace journal;

// gtest finds this overload by argument-dependent lookup, so it stands in the global namespace,
// where QString lives, and not in the unnamed one below. Failed comparisons then show readable
// UTF-8 text.
inline void PrintTo(const QString &s, std::ostream *os) { *os << '"' << s.toStdString() << '"'; }

namespace {

// Lines as the file holds them, oldest first -- but for the last, written
// by a computer whose clock was behind.
std::vector<Entry> fourLines()
{
    // Twelve fields with a TAB between neighbours; an empty field keeps its TAB, or the later
    // fields would move up. The tests address these entries by index, so a new line belongs at the
    // end.
    const char *lines[] = {
        "2026-11-30 09:15:00\tdomestic\tStadtwerke\t532013000\t37040044\t86,00\tEUR\tAbschlag 11\t\tLaser\tbuero\teva",
        "2026-12-03 14:05:09\tsepa\tMüller GmbH\tDE02120300000000202051\t\t1234,56\tEUR\tRechnung 2\tKunde 7\t/tmp/a.pdf\tbuero\teva",
        "2026-12-03 14:05:09\tgirocode\tMüller GmbH\tDE02120300000000202051\t\t1234,56\tEUR\tRechnung 2\tKunde 7\t/tmp/c.png\tbuero\teva",
        "2026-12-01 08:00:00\tsepa-xml\tAnna Berg\tDE89370400440532013000\t\t12,50\tEUR\tMiete\t\t/tmp/u.xml\tlaptop\tjan",
    };
    std::vector<Entry> out;
    for (const char *line : lines) {
        const auto e = parseLine(QByteArrayView(line));
        EXPECT_TRUE(e) << line;
        if (e)
            out.push_back(*e);
    }
    return out;
}

QStringList targetsOf(const std::vector<Entry> &entries)
{
    // The four targets differ from each other, so this one list shows both which entries were kept
    // and in which order.
    QStringList out;
    for (const Entry &e : entries)
        out << e.target;
    return out;
}

} // namespace

TEST(JournalView, FilterAndOrder)
{
    // Searches work on the shown texts as well as the stored ones: "Überweisung" occurs in no line
    // of the file, just in the captions of sepa and domestic. "0532013000" finds the IBAN ending
    // in it but not the account 532013000, which lacks the leading zero.
    const struct {
        const char *name;
        const char16_t *search;
        // A default QDate is null and leaves that end of the range open. Both ends are inclusive:
        // up to 3 December keeps the entries of 14:05:09 that day.
        QDate from, to;
        QStringList targets; // newest first; same second: the later line first
    } cases[] = {
        {"everything", u"", {}, {}, {"/tmp/c.png", "/tmp/a.pdf", "/tmp/u.xml", "Laser"}},
        {"payeeCaseIgnored", u"müller", {}, {}, {"/tmp/c.png", "/tmp/a.pdf"}},
        {"blankSearch", u"  ", {}, {}, {"/tmp/c.png", "/tmp/a.pdf", "/tmp/u.xml", "Laser"}},
        {"amountAsWritten", u"1234,56", {}, {}, {"/tmp/c.png", "/tmp/a.pdf"}},
        {"amountWithPoints", u"1.234,56", {}, {}, {"/tmp/c.png", "/tmp/a.pdf"}},
        {"ibanPart", u"0532013000", {}, {}, {"/tmp/u.xml"}},
        {"kindCaption", u"Überweisung", {}, {}, {"/tmp/a.pdf", "Laser"}},
        {"purpose2", u"Kunde 7", {}, {}, {"/tmp/c.png", "/tmp/a.pdf"}},
        {"user", u"jan", {}, {}, {"/tmp/u.xml"}},
        {"nothing", u"Finanzamt", {}, {}, {}},
        {"rangeTakesWholeDays", u"", QDate(2026, 12, 1), QDate(2026, 12, 3), {"/tmp/c.png", "/tmp/a.pdf", "/tmp/u.xml"}},
        {"oneDay", u"", QDate(2026, 11, 30), QDate(2026, 11, 30), {"Laser"}},
        {"onlyFrom", u"", QDate(2026, 12, 2), {}, {"/tmp/c.png", "/tmp/a.pdf"}},
        {"onlyTo", u"", {}, QDate(2026, 12, 1), {"/tmp/u.xml", "Laser"}},
        {"rangeBackwards", u"", QDate(2026, 12, 3), QDate(2026, 12, 1), {}},
        {"searchAndRange", u"EUR", QDate(2026, 12, 2), QDate(2026, 12, 31), {"/tmp/c.png", "/tmp/a.pdf"}},
    };
    const std::vector<Entry> entries = fourLines();
    for (const auto &c : cases) {
        // All cases fail at the same source line, so the trace is what tells them apart.
        SCOPED_TRACE(c.name);
        JournalFilter filter;
        filter.search = QString::fromUtf16(c.search);
        filter.from = c.from;
        filter.to = c.to;
        EXPECT_EQ(targetsOf(shownEntries(entries, filter)), c.targets);
    }
}

TEST(JournalView, ColumnsAreTheJournalsFields)
{
    EXPECT_EQ(columnCaptions(), (QStringList{"Zeit", "Art", "Empfänger", "IBAN/Konto", "BLZ", "Betrag", "Währung",
                                             "Verwendung", "Verwendung2", "Ziel", "Rechner", "Benutzer"}));
    const std::vector<Entry> entries = fourLines();
    // The stored time and amount are reshaped for display, 1234,56 becoming 1.234,56. The empty
    // bank code still takes up its column, so later texts stay under their captions.
    EXPECT_EQ(columnTexts(entries[1]),
              (QStringList{"03.12.2026 14:05:09", "Sepa/Euro Überweisung", "Müller GmbH", "DE02120300000000202051", "",
                           "1.234,56", "EUR", "Rechnung 2", "Kunde 7", "/tmp/a.pdf", "buero", "eva"}));
    EXPECT_EQ(columnTexts(entries[0])[1], QStringLiteral("Überweisung"));
    EXPECT_EQ(columnTexts(entries[0])[4], QStringLiteral("37040044"));
    EXPECT_EQ(columnTexts(entries[3])[1], QStringLiteral("SEPA-XML"));
}
