// The debtor's papers drawn on a recording device: the mandate and the
// pre-notification texts at their places on the page (millimetres worked
// out here into the device's pixels), one page per record, the wording of
// each kind, the due date rules and the records and creditors refused.
#include "debtorpapers.h"

#include "cp1252.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace print;

namespace {

struct Note {
    int page = 0;
    int x = 0, y = 0, height = 0;
    QString text;
};
struct Rule {
    int page = 0;
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};

// A printer of 600 dpi with unprintable strips of 50 and 40 pixels; a
// note is half its height wide per character.
class RecordingPaper : public SheetDevice {
public:
    DeviceCaps capabilities() const override { return {203, 4800, 600, 290, 6800, 600, 50, 40}; }
    bool beginDocument(const QString &t) override
    {
        title = t;
        ++begun;
        return true;
    }
    void setPageTransform(const PageTransform &) override {}
    void drawBackground(const DeviceRect &) override {}
    void drawText(int, int, int, QStringView) override {}
    bool newPage() override
    {
        ++page;
        return true;
    }
    bool endDocument() override
    {
        ++ended;
        return !failEnd;
    }
    QString errorString() const override { return QStringLiteral("Drucker nicht bereit"); }
    void drawLine(int x1, int y1, int x2, int y2, Line) override { rules.push_back({page, x1, y1, x2, y2}); }
    void drawFrame(const DeviceRect &) override {}
    void drawNote(int x, int y, int pixelHeight, QStringView text) override
    {
        notes.push_back({page, x, y, pixelHeight, text.toString()});
    }
    int noteWidth(int pixelHeight, QStringView text) const override { return int(text.size()) * pixelHeight / 2; }
    void drawMark(double, double, double, double) override {}

    const Note *note(const QString &text, int onPage = 0) const
    {
        for (const Note &n : notes)
            if (n.page == onPage && n.text == text)
                return &n;
        return nullptr;
    }
    QString title;
    int begun = 0, ended = 0, page = 0;
    bool failEnd = false;
    std::vector<Note> notes;
    std::vector<Rule> rules;
};

// Millimetres from the paper's corner as pixels of RecordingPaper.
int px(double mm) { return int(std::lround(mm * 600 / 25.39995)) - 50; }
int py(double mm) { return int(std::lround(mm * 600 / 25.39995)) - 40; }

records::TSepaDebitRecord debit(std::initializer_list<const char *> texts)
{
    records::TSepaDebitRecord r;
    int i = 0;
    for (const char *t : texts)
        records::setField(r, i++, text::toCp1252Lossy(QString::fromUtf8(t)));
    return r;
}

sepa::Creditor creditor()
{
    sepa::Creditor c;
    c.name = QStringLiteral("Turnverein Kestrel e.V.");
    c.street = QStringLiteral("Am Sportplatz 7");
    c.postcode = QStringLiteral("50667");
    c.town = QStringLiteral("Köln");
    c.iban = QStringLiteral("DE89370400440532013000");
    c.id = QStringLiteral("de98 zzz0 9999 9999 99");
    return c;
}

const std::vector<records::TSepaDebitRecord> kList{
    debit({"Jürgen Weiß", "DE02120300000000202051", "BYLADEM1001", "1234,5", "Beitrag Januar", "Mitglied 17",
           "MANDAT-0017", "01.12.2026", "RCUR"}),
    debit({"Hans Meier", "DE12500105170648489890", "", "10", "", "", "", "", "OOFF"})};

std::vector<PaperPage> mandates(RecordingPaper &device, sepa::DebitKind kind)
{
    std::vector<PaperPage> pages;
    for (const auto &d : kList)
        pages.push_back(mandatePage(creditor(), kind, d, deviceTextWidth(device)));
    return pages;
}

// The note `text` on `page`, at the place given in millimetres.
void expectAt(const RecordingPaper &device, const char *text, double xMm, double yMm, int page = 0)
{
    const Note *n = device.note(QString::fromUtf8(text), page);
    ASSERT_NE(n, nullptr) << text << " on page " << page;
    EXPECT_EQ(n->x, px(xMm)) << text;
    EXPECT_EQ(n->y, py(yMm)) << text;
}

// `value` beside `caption`: at 95 mm, on the caption's line at 25 mm.
void expectBeside(const RecordingPaper &device, const char *caption, const char *value, int page = 0)
{
    const Note *c = device.note(QString::fromUtf8(caption), page);
    const Note *v = device.note(QString::fromUtf8(value), page);
    ASSERT_NE(c, nullptr) << caption;
    ASSERT_NE(v, nullptr) << value;
    EXPECT_EQ(c->x, px(25)) << caption;
    EXPECT_EQ(v->x, px(95)) << value;
    EXPECT_EQ(v->y, c->y) << value;
}

} // namespace

TEST(MandatePages, OnePagePerRecordWithEveryTextAtItsPlace)
{
    RecordingPaper device;
    const std::vector<PaperPage> pages = mandates(device, sepa::DebitKind::Core);
    ASSERT_EQ(printDebtorPapers(device, QStringLiteral("Lastschriftmandat"), pages), std::nullopt);
    EXPECT_EQ(device.title, QStringLiteral("Lastschriftmandat"));
    EXPECT_EQ(device.begun, 1);
    EXPECT_EQ(device.page, 1); // two pages: one newPage
    EXPECT_EQ(device.ended, 1);

    // Head and title.
    expectAt(device, "Turnverein Kestrel e.V.", 25, 20);
    expectAt(device, "Am Sportplatz 7", 25, 26.5);
    expectAt(device, "50667 Köln", 25, 31.7);
    expectAt(device, "SEPA-Lastschriftmandat", 25, 50);
    EXPECT_EQ(device.note(QStringLiteral("SEPA-Lastschriftmandat"))->height, 142); // 6 mm at 600 dpi
    // The identifier in its compact form, the reference, beside their captions.
    expectAt(device, "Gläubiger-Identifikationsnummer:", 25, 62);
    expectAt(device, "DE98ZZZ09999999999", 95, 62);
    expectAt(device, "MANDAT-0017", 95, 67.2);
    expectAt(device, "Mandatsreferenz:", 25, 67.2);
    // The debtor's account in groups of four, the signature line captions.
    expectBeside(device, "Zahlungspflichtiger (Kontoinhaber):", "Jürgen Weiß");
    expectBeside(device, "IBAN:", "DE02 1203 0000 0000 2020 51");
    expectBeside(device, "BIC:", "BYLADEM1001");
    expectAt(device, "Ort, Datum", 25, 246.5);
    expectAt(device, "Unterschrift des Zahlungspflichtigen (Kontoinhaber)", 110, 246.5);
    expectBeside(device, "Zahlungsart:", "Wiederkehrende Zahlung");
    // The debtor's block below the wording, the signature lines below that.
    EXPECT_GT(device.note(QStringLiteral("Zahlungspflichtiger (Kontoinhaber):"))->y, py(110));
    EXPECT_LT(device.note(QStringLiteral("BIC:"))->y, py(230));

    // The second page: a one-off payment without reference and without BIC
    // (a line to write it on).
    expectBeside(device, "Zahlungspflichtiger (Kontoinhaber):", "Hans Meier", 1);
    expectBeside(device, "Mandatsreferenz:", "wird gesondert mitgeteilt", 1);
    expectBeside(device, "Zahlungsart:", "Einmalige Zahlung", 1);
    EXPECT_EQ(device.note(QStringLiteral("BYLADEM1001"), 1), nullptr);

    // Signature lines across the foot of each page, 25-95 and 110-190 mm.
    for (int page : {0, 1}) {
        std::vector<Rule> at245;
        for (const Rule &r : device.rules)
            if (r.page == page && r.y1 == py(245))
                at245.push_back(r);
        ASSERT_EQ(at245.size(), 2u) << page;
        EXPECT_EQ(at245[0].x1, px(25));
        EXPECT_EQ(at245[0].x2, px(95));
        EXPECT_EQ(at245[1].x1, px(110));
        EXPECT_EQ(at245[1].x2, px(190));
    }

    // Every text stays inside the column, lines no wider than 165 mm.
    for (const Note &n : device.notes)
        EXPECT_LE(n.x + device.noteWidth(n.height, n.text), px(190) + 1) << n.text.toStdString();
}

// The wording runs across lines; put together again it is the standard
// text of its kind, with the creditor's name.
TEST(MandatePages, StandardWordingOfEachKind)
{
    struct Case {
        sepa::DebitKind kind;
        const char *title;
        const char *first;
        const char *refund;
    };
    const Case cases[] = {
        {sepa::DebitKind::Core, "SEPA-Lastschriftmandat",
         "Ich ermächtige Turnverein Kestrel e.V., Zahlungen von meinem Konto mittels Lastschrift einzuziehen. "
         "Zugleich weise ich mein Kreditinstitut an, die von Turnverein Kestrel e.V. auf mein Konto gezogenen "
         "Lastschriften einzulösen.",
         "Hinweis: Ich kann innerhalb von acht Wochen, beginnend mit dem Belastungsdatum, die Erstattung des "
         "belasteten Betrages verlangen. Es gelten dabei die mit meinem Kreditinstitut vereinbarten Bedingungen."},
        {sepa::DebitKind::B2B, "SEPA-Firmenlastschrift-Mandat",
         "Wir ermächtigen Turnverein Kestrel e.V., Zahlungen von unserem Konto mittels Lastschrift einzuziehen. "
         "Zugleich weisen wir unser Kreditinstitut an, die von Turnverein Kestrel e.V. auf unser Konto gezogenen "
         "Lastschriften einzulösen.",
         "Hinweis: Dieses Lastschriftmandat dient nur dem Einzug von Lastschriften, die auf Konten von Unternehmen "
         "gezogen sind. Wir sind nicht berechtigt, nach der erfolgten Einlösung eine Erstattung des belasteten "
         "Betrages zu verlangen. Wir sind berechtigt, unser Kreditinstitut bis zum Fälligkeitstag anzuweisen, "
         "Lastschriften nicht einzulösen."},
    };
    for (const Case &c : cases) {
        RecordingPaper device;
        const PaperPage page = mandatePage(creditor(), c.kind, kList[0], deviceTextWidth(device));
        EXPECT_NE(page.find(QString::fromUtf8(c.title)), nullptr) << c.title;
        // The body lines at x = 25 mm below the identifier rows, joined.
        QString body;
        for (const PaperText &t : page.texts)
            if (t.x == kPaperLeft && t.y > 70 && t.y < 120 && t.size == 3.5)
                body += (body.isEmpty() ? QString() : QStringLiteral(" ")) + t.text;
        EXPECT_TRUE(body.startsWith(QString::fromUtf8(c.first))) << body.toStdString();
        EXPECT_TRUE(body.contains(QString::fromUtf8(c.refund))) << body.toStdString();
        int lines = 0;
        for (const PaperText &t : page.texts)
            lines += t.x == kPaperLeft && t.y > 70 && t.y < 120 ? 1 : 0;
        EXPECT_GT(lines, 2); // wrapped, not one long line
    }
}

TEST(PrenotificationPages, DueDateAmountAndReferences)
{
    RecordingPaper device;
    PrenotificationOptions o;
    o.letterDate = QDate(2027, 1, 4);
    o.dueDate = QDate(2027, 1, 18);
    const std::vector<PaperPage> pages{prenotificationPage(creditor(), kList[0], o, deviceTextWidth(device))};
    ASSERT_EQ(printDebtorPapers(device, QStringLiteral("Vorabankündigung"), pages), std::nullopt);
    expectAt(device, "Vorabankündigung Ihrer SEPA-Lastschrift", 25, 102);
    expectAt(device, "Turnverein Kestrel e.V. · Am Sportplatz 7 · 50667 Köln", 25, 48);
    expectAt(device, "Jürgen Weiß", 25, 55);
    // Town and date end at the right edge of the column.
    const Note *dated = device.note(QStringLiteral("Köln, 04.01.2027"));
    ASSERT_NE(dated, nullptr);
    EXPECT_NEAR(dated->x + device.noteWidth(dated->height, dated->text), px(190), 2);
    EXPECT_EQ(dated->y, py(90));
    for (const char *value : {"18.01.2027", "1.234,50 EUR", "DE02 1203 0000 0000 2020 51", "BYLADEM1001",
                              "Beitrag Januar Mitglied 17", "DE98ZZZ09999999999", "MANDAT-0017"}) {
        const Note *n = device.note(QString::fromUtf8(value));
        ASSERT_NE(n, nullptr) << value;
        EXPECT_EQ(n->x, px(95)) << value;
    }
    const Note *due = device.note(QStringLiteral("Fälligkeitstag:"));
    ASSERT_NE(due, nullptr);
    EXPECT_EQ(device.note(QStringLiteral("18.01.2027"))->y, due->y);
    EXPECT_LT(due->y, device.note(QStringLiteral("Mandatsreferenz:"))->y);
}

TEST(PrenotificationPages, DueDates)
{
    // 14 days after Monday 4 January 2027: Monday the 18th.
    EXPECT_EQ(proposedDueDate(QDate(2027, 1, 4), 14), QDate(2027, 1, 18));
    // 14 days after Friday 11 December 2026: Friday 25 December, a holiday, as is
    // the 26th; then the weekend: Monday 28 December.
    EXPECT_EQ(proposedDueDate(QDate(2026, 12, 11), 14), QDate(2026, 12, 28));
    // A shorter period agreed.
    EXPECT_EQ(proposedDueDate(QDate(2027, 1, 4), 5), QDate(2027, 1, 11)); // Saturday the 9th -> Monday

    EXPECT_EQ(dueDateError(QDate(2027, 1, 18), QDate(2027, 1, 4), 14), QString());
    EXPECT_EQ(dueDateError(QDate(2027, 1, 15), QDate(2027, 1, 4), 14).toStdString(),
              "Das Fälligkeitsdatum 15.01.2027 liegt weniger als 14 Tage nach dem Datum des Schreibens "
              "(04.01.2027); frühestens möglich ist der 18.01.2027.");
    EXPECT_EQ(dueDateError(QDate(2027, 1, 15), QDate(2027, 1, 4), 5), QString());
    EXPECT_EQ(dueDateError(QDate(2027, 1, 23), QDate(2027, 1, 4), 14).toStdString(),
              "Der 23.01.2027 ist kein Bankarbeitstag (TARGET2); der nächste ist der 25.01.2027.");
    EXPECT_EQ(dueDateError(QDate(), QDate(2027, 1, 4), 14).toStdString(), "Das Fälligkeitsdatum fehlt.");
}

TEST(DebtorPapers, RefusedCreditorsAndRecords)
{
    std::vector<records::TSepaDebitRecord> list = kList;
    list.push_back(debit({"", "DE12500105170648489890", "", "0", "", "", "M-3", "", "RCUR"}));
    const std::vector<std::size_t> rows{0, 1, 2};
    sepa::Creditor c = creditor();
    c.name.clear();
    c.id = QStringLiteral("DE97ZZZ09999999999");

    // The mandate needs the creditor only.
    const PaperFaults mandate = paperFaults(c, list, rows, false, u',');
    EXPECT_EQ(paperRefusalMessage(QStringLiteral("Das Lastschriftmandat"), mandate, 1).toStdString(),
              "Das Lastschriftmandat wurde nicht gedruckt.\n"
              "Gläubiger: kein Name des Gläubigers; Gläubiger-Identifikationsnummer „DE97ZZZ09999999999“ ungültig: "
              "Prüfziffer falsch");
    EXPECT_TRUE(paperFaults(creditor(), list, rows, false, u',').empty());

    // The pre-notification also an amount above 0 and a mandate reference.
    const PaperFaults notice = paperFaults(creditor(), list, rows, true, u',');
    EXPECT_EQ(paperRefusalMessage(QStringLiteral("Die Vorabankündigung"), notice, 1).toStdString(),
              "Die Vorabankündigung wurde nicht gedruckt.\n"
              "Diese Lastschriften können so nicht angekündigt werden:\n"
              "Zeile 2 (Hans Meier): keine Mandatsreferenz\n"
              "Zeile 3 (ohne Namen): Betrag „0“ ist nicht größer als 0");
}

TEST(DebtorPapers, DeviceFailuresAndNoPages)
{
    RecordingPaper device;
    EXPECT_EQ(printDebtorPapers(device, QStringLiteral("x"), {}), std::nullopt);
    EXPECT_EQ(device.begun, 0);
    device.failEnd = true;
    const std::vector<PaperPage> pages = mandates(device, sepa::DebitKind::Core);
    EXPECT_EQ(printDebtorPapers(device, QStringLiteral("x"), pages), QStringLiteral("Drucker nicht bereit"));
}
