// talonix-cli mandate and prenotification run as processes on a temporary
// home and data folder: the PDF files they write, read back with pdftotext
// (poppler-utils) word by word with their places on the page, and what
// they refuse.
#include "clisandbox.h"
#include "recordbuilders.h"
#include "recordfiles.h"

#include <QDate>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>
#include <algorithm>

namespace {

using testcli::Result;
using testrecords::sepaDebit;

// A word of a page, its top left corner in points.
struct Word {
    // Pages count from 0, so in a PDF of the rows 0 and 1 the second record's words carry page 1.
    int page = 0;
    double x = 0, y = 0;
    QString text;
};

// Lets pdftotext write its -bbox listing to standard output, where each word stands on a line of
// its own inside its page's element. If the program does not start or finish within 30 seconds the
// result is empty; pages() then gives 0 and the callers' page count comparison fails.
std::vector<Word> wordsOf(const QString &pdf)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    if (!p.waitForFinished(30000))
        return {};
    std::vector<Word> words;
    // Starts before the first page: the first "<page " line raises it to 0, and the words that
    // follow take that number.
    int page = -1;
    // Static, so the pattern is compiled once. It captures xMin, yMin and the text; [^>]* skips
    // the attributes in between.
    static const QRegularExpression word(
        QStringLiteral(R"re(<word xMin="([0-9.]+)" yMin="([0-9.]+)"[^>]*>([^<]*)</word>)re"));
    for (const QString &line : QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n'))) {
        if (line.contains(QLatin1String("<page ")))
            ++page;
        // Of the escapes only the ampersand is turned back; a text with other escaped characters
        // has to be searched for in its escaped form.
        if (const auto m = word.match(line); m.hasMatch())
            words.push_back({page, m.captured(1).toDouble(), m.captured(2).toDouble(),
                             m.captured(3).replace(QLatin1String("&amp;"), QLatin1String("&"))});
    }
    return words;
}

// Compares whole words, case included, and returns the first match in pdftotext's order. The
// pointer leads into `words`, so the vector must outlive it and stay unchanged; null means the
// page has no such word.
const Word *find(const std::vector<Word> &words, const QString &text, int page)
{
    for (const Word &w : words)
        if (w.page == page && w.text == text)
            return &w;
    return nullptr;
}

// Words are collected in page order, so the last one has the highest page number. A page without
// words at the end would not be counted.
int pages(const std::vector<Word> &words) { return words.empty() ? 0 : words.back().page + 1; }

// The main window's settings: German formats and the creditor.
const char *const kSettings = "[TMainForm]\nGermanFormatCheck_Checked=True\n"
                              "CreditorNameEdit_Text=Turnverein Kestrel\n"
                              "CreditorStreetEdit_Text=Am Sportplatz 7\n"
                              "CreditorPostcodeEdit_Text=50667\n"
                              "CreditorTownEdit_Text=K\xc3\xb6ln\n"
                              "CreditorIbanEdit_Text=DE89370400440532013000\n"
                              "CreditorIdEdit_Text=DE98ZZZ09999999999\n";

// An inch is 72 points and 25.4 mm, so 25 mm become about 70.87 points.
constexpr double kPointsPerMillimetre = 72 / 25.4;

// The texts are cp1252 bytes: \xfc is ü, \xdf is ß. Row 0 is complete; row 1 has neither BIC nor
// mandate reference, which the second mandate page and the refused prenotification depend on.
const std::vector<records::TSepaDebitRecord> kList{
    sepaDebit({"J\xfcrgen Wei\xdf", "DE02120300000000202051", "BYLADEM1001", "1.234,56", "Beitrag Januar",
               "Mitglied 17", "MANDAT-0017", "01.12.2026", "RCUR"}),
    sepaDebit({"Hans Meier", "DE12500105170648489890", "", "10", "Spende", "", "", "", "OOFF"})};

} // namespace

// Qt Test calls the private slots by name: init() and cleanup() surround each test function and
// each data row, and refusals_data() supplies the rows for refusals().
class TestCliDebtorPapers : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void mandatesOnePagePerRecord();
    void businessMandate();
    void prenotificationWithItsDueDate();
    void refusals_data();
    void refusals();

private:
    // With a runtime folder of its own, as a desktop session has (else Qt
    // Gui warns about it).
    Result run(const QStringList &arguments) const
    {
        testcli::RunOptions options;
        options.environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_box->root());
        return m_box->run(arguments, options);
    }
    QString path(const QString &name) const { return m_box->path(name); }
    // `text` on `page` at the place given in millimetres from the paper's
    // corner, to a point.
    void expectAt(const std::vector<Word> &words, const char *text, double xMm, double yMm, int page = 0)
    {
        const Word *w = find(words, QString::fromUtf8(text), page);
        // On failure the macro returns from this helper only. That keeps the next lines from using
        // a null pointer, while the calling test goes on to its next check although it is already
        // marked as failed.
        QVERIFY2(w, text);
        // One point is about 0.35 mm. For 25 mm, an x between roughly 69.87 and 71.87 points
        // passes.
        QVERIFY2(std::abs(w->x - xMm * kPointsPerMillimetre) < 1, qPrintable(QStringLiteral("%1: x %2").arg(text).arg(w->x)));
        QVERIFY2(std::abs(w->y - yMm * kPointsPerMillimetre) < 1, qPrintable(QStringLiteral("%1: y %2").arg(text).arg(w->y)));
    }

    std::unique_ptr<testcli::Sandbox> m_box;
};

// Gives each test a sandbox of its own with the creditor's settings and both debit records, so
// settings added by one row of refusals() cannot reach the next. If a check fails here, Qt Test
// does not run the test function.
void TestCliDebtorPapers::init()
{
    m_box = std::make_unique<testcli::Sandbox>();
    QVERIFY(m_box->isValid());
    QVERIFY(m_box->writeSettings(kSettings));
    QVERIFY(m_box->write(QStringLiteral("daten/personen24neu.dat"), testrecords::sepaDebitFile(kList)));
}

void TestCliDebtorPapers::cleanup()
{
    m_box.reset();
}

void TestCliDebtorPapers::mandatesOnePagePerRecord()
{
    const QString pdf = path(QStringLiteral("mandate.pdf"));
    const Result r = run({QStringLiteral("mandate"), QStringLiteral("0,1"), QStringLiteral("--pdf"), pdf});
    QCOMPARE(r.status, 0);
    // The whole output is compared, so a further line would fail the test as well as a wrong count
    // or path.
    QCOMPARE(QString::fromUtf8(r.out), QStringLiteral("2 Lastschriftmandate: „%1“\n").arg(pdf));
    const std::vector<Word> words = wordsOf(pdf);
    QCOMPARE(pages(words), 2);
    // These parts are the same for both records, so they must stand at the same places on both
    // pages.
    for (int page : {0, 1}) {
        expectAt(words, "SEPA-Lastschriftmandat", 25, 50, page);
        expectAt(words, "DE98ZZZ09999999999", 95, 62, page);
        expectAt(words, "Mandatsreferenz:", 25, 67.2, page);
        QVERIFY(find(words, QStringLiteral("ermächtige"), page));
        expectAt(words, "Unterschrift", 110, 246.5, page);
    }
    // The reference stands in the 95 mm column at the height of its caption, 67.2 mm.
    expectAt(words, "MANDAT-0017", 95, 67.2, 0);
    QVERIFY(find(words, QStringLiteral("Weiß"), 0));
    // find() matches whole words, so this holds only if the IBAN is printed with a gap after its
    // first four characters.
    QVERIFY(find(words, QStringLiteral("DE02"), 0));
    QVERIFY(find(words, QStringLiteral("BYLADEM1001"), 0));
    QVERIFY(find(words, QStringLiteral("Meier"), 1));
    QVERIFY(find(words, QStringLiteral("gesondert"), 1)); // no reference yet
    // Nothing of the first record may be carried over to the second page.
    QVERIFY(!find(words, QStringLiteral("Weiß"), 1));
}

void TestCliDebtorPapers::businessMandate()
{
    const QString pdf = path(QStringLiteral("b2b.pdf"));
    const Result r =
        run({QStringLiteral("mandate"), QStringLiteral("0"), QStringLiteral("--pdf"), pdf, QStringLiteral("--b2b")});
    QCOMPARE(r.status, 0);
    const std::vector<Word> words = wordsOf(pdf);
    QCOMPARE(pages(words), 1);
    expectAt(words, "SEPA-Firmenlastschrift-Mandat", 25, 50);
    QVERIFY(find(words, QStringLiteral("Unternehmen"), 0));
    // The eight weeks for a refund belong to the core scheme; a business mandate grants no such
    // right, so its text must not mention them.
    QVERIFY(!find(words, QStringLiteral("Wochen,"), 0));
}

// 3 June 2030 is a Monday, well over 14 days away.
void TestCliDebtorPapers::prenotificationWithItsDueDate()
{
    const QString pdf = path(QStringLiteral("vorab.pdf"));
    const Result r = run({QStringLiteral("prenotification"), QStringLiteral("0"), QStringLiteral("--pdf"), pdf,
                          QStringLiteral("--due"), QStringLiteral("2030-06-03")});
    // Compared before the status, so that a failure shows the program's message. Even a Qt warning
    // would fail here, which is why run() sets a runtime folder.
    QCOMPARE(r.err, QByteArray());
    QCOMPARE(r.status, 0);
    QCOMPARE(QString::fromUtf8(r.out), QStringLiteral("1 Vorabankündigung, fällig am 03.06.2030: „%1“\n").arg(pdf));
    const std::vector<Word> words = wordsOf(pdf);
    QCOMPARE(pages(words), 1);
    expectAt(words, "Vorabankündigung", 25, 102);
    // The due date beside its caption.
    const Word *caption = find(words, QStringLiteral("Fälligkeitstag:"), 0);
    // Has to come before the caption's place is used, here and in the search below.
    QVERIFY(caption);
    QVERIFY(std::abs(caption->x - 25 * kPointsPerMillimetre) < 1);
    // find() would return only the first word with this date, which may also stand elsewhere in
    // the letter. This accepts any occurrence that is in the 95 mm column and within half a point
    // of the caption's height.
    QVERIFY(std::any_of(words.begin(), words.end(), [&](const Word &w) {
        return w.text == QLatin1String("03.06.2030") && std::abs(w.x - 95 * kPointsPerMillimetre) < 1
               && std::abs(w.y - caption->y) < 0.5;
    }));
    QVERIFY(find(words, QStringLiteral("1.234,56"), 0));
    QVERIFY(find(words, QStringLiteral("MANDAT-0017"), 0));
    QVERIFY(find(words, QStringLiteral("DE98ZZZ09999999999"), 0));
    // The letter's date: today.
    QVERIFY(find(words, QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy")), 0));
}

void TestCliDebtorPapers::refusals_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QByteArray>("stored"); // more of the main window's settings
    // Only a marker: refusals() replaces it by a path in the sandbox, which does not exist yet
    // when the rows are made.
    const QString pdf = QStringLiteral("x.pdf");
    // Row 0 could be announced, but row 1 has no reference, and one such record stops the whole
    // letter run. The status is 1 because the records are at fault; a due date that cannot be used
    // gives 2.
    QTest::newRow("no reference to announce")
        << QStringList{QStringLiteral("prenotification"), QStringLiteral("0,1"), QStringLiteral("--pdf"), pdf,
                       QStringLiteral("--due"), QStringLiteral("2030-06-03")}
        << 1
        << QStringLiteral("talonix-cli: Die Vorabankündigung wurde nicht gedruckt.\n"
                          "Diese Lastschriften können so nicht angekündigt werden:\n"
                          "Zeile 1 (Hans Meier): keine Mandatsreferenz\n")
        << QByteArray();
    QTest::newRow("due on a Sunday")
        << QStringList{QStringLiteral("prenotification"), QStringLiteral("0"), QStringLiteral("--pdf"), pdf,
                       QStringLiteral("--due"), QStringLiteral("2030-06-02")}
        << 2
        << QStringLiteral("talonix-cli: Der 02.06.2030 ist kein Bankarbeitstag (TARGET2); der nächste ist der "
                          "03.06.2030.\n")
        << QByteArray();
    // Counted from today, so the date stays too near whenever the test runs. The expected text
    // ends before the date, as refusals() compares only the beginning.
    QTest::newRow("due too soon")
        << QStringList{QStringLiteral("prenotification"), QStringLiteral("0"), QStringLiteral("--pdf"), pdf,
                       QStringLiteral("--due"), QDate::currentDate().addDays(3).toString(Qt::ISODate)}
        << 2 << QStringLiteral("talonix-cli: Das Fälligkeitsdatum ") << QByteArray();
    // The period the window's dialog keeps for the next time.
    QTest::newRow("due within the stored notice period")
        << QStringList{QStringLiteral("prenotification"), QStringLiteral("0"), QStringLiteral("--pdf"), pdf,
                       QStringLiteral("--due"), QDate::currentDate().addDays(20).toString(Qt::ISODate)}
        << 2
        << QStringLiteral("talonix-cli: Das Fälligkeitsdatum %1 liegt weniger als 30 Tage nach dem Datum des "
                          "Schreibens")
               .arg(QDate::currentDate().addDays(20).toString(QStringLiteral("dd.MM.yyyy")))
        << QByteArray("NoticeDaysEdit_Value=30\n");
    QTest::newRow("no pdf") << QStringList{QStringLiteral("mandate"), QStringLiteral("0")} << 2
                            << QStringLiteral("talonix-cli: „mandate“ braucht --pdf DATEI.") << QByteArray();
    // The list has the rows 0 and 1, so 2 is the first one beyond it.
    QTest::newRow("row beyond the list")
        << QStringList{QStringLiteral("mandate"), QStringLiteral("2"), QStringLiteral("--pdf"), pdf} << 1
        << QStringLiteral("talonix-cli: ") << QByteArray();
}

void TestCliDebtorPapers::refusals()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, status);
    QFETCH(QString, message);
    QFETCH(QByteArray, stored);
    // Replaces the settings written by init(). The extra line falls into [TMainForm], the only
    // section in kSettings.
    if (!stored.isEmpty())
        QVERIFY(m_box->writeSettings(kSettings + stored));
    // The row without --pdf has no marker; indexOf() then gives -1 and the arguments stay as they
    // are.
    const qsizetype pdf = arguments.indexOf(QStringLiteral("x.pdf"));
    if (pdf >= 0)
        arguments[pdf] = path(arguments[pdf]);
    const Result r = run(arguments);
    QCOMPARE(r.status, status);
    QVERIFY2(QString::fromUtf8(r.err).startsWith(message), r.err.constData());
    // A refused call must not leave a file behind, not even an empty one.
    QVERIFY(!QFile::exists(path(QStringLiteral("x.pdf"))));
}

// The test needs no window system itself; what it checks is printed by the talonix-cli process.
QTEST_GUILESS_MAIN(TestCliDebtorPapers)
#include "tst_clidebtorpapers.moc"
