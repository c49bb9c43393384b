// A record typed in the window and saved there, printed by talonix-cli: the
// command line's page carries the same texts at the same places as the
// window's own print of that screen, and its --layout lines say where.
#include "apptestsupport.h"
#include "clisandbox.h"
#include "qtprintdevice.h"
#include "tmainform.h"
#include "windowprintsupport.h"
#include "windows.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <cmath>
#include <csignal>
#include <sys/resource.h>
#include "cp1252.h"
#include "recordfiles.h"

using Kind = app::TMainForm::FormKind;
// Qt Test carries column values in QVariants, so a type that isn't built in has to be declared as
// a metatype. The macro specialises a Qt template and so must stand at global scope, ahead of the
// addColumn and QFETCH that use the type.
Q_DECLARE_METATYPE(Kind)

namespace {

using windowprint::PrintDialogAnswer;
using windowprint::Word;

// The words of the page; none when pdftotext fails.
std::vector<Word> wordsOf(const QString &pdf)
{
    // recordTypedInTheWindow takes an empty list for the window's page as the sign that pdftotext
    // is missing and skips, so a failed run must not hand back half a page here.
    return windowprint::wordsOf(pdf, {.requireSuccess = true});
}

// talonix-cli on the window sandbox's folders and home.
testcli::Result runCli(const apptest::Sandbox &sandbox, const QStringList &arguments)
{
    // The braces fill testcli::Folders by position, with the data folder first. Keep the five
    // paths in that order, as two swapped ones would not be noticed until a run reads the wrong
    // folder.
    return testcli::run({sandbox.dataFolder(), sandbox.programFolder(), sandbox.path(u"home"_qs),
                         sandbox.configHome(), sandbox.dataHome()},
                        arguments);
}

// One entry typed into a control: the control's object name and the text, which is UTF-8. A vector
// of these is typed from front to back, so its order counts.
struct ScreenValue {
    const char *control;
    const char *text;
};

} // namespace

Q_DECLARE_METATYPE(std::vector<ScreenValue>)

class TestCliWindow : public QObject {
    Q_OBJECT

private slots:
    // Qt Test pairs this with recordTypedInTheWindow by the _data suffix and then runs that test
    // once for each row; renaming one means renaming both.
    void recordTypedInTheWindow_data();
    void recordTypedInTheWindow();
    void importWhileTheWindowIsOpen();
    void windowPrintIntoAFullDiskKeepsTheOldPdf();
};

void TestCliWindow::recordTypedInTheWindow_data()
{
    // The names and types given here have to match the QFETCH lines of the test exactly, as they
    // are only compared at run time.
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<QString>("kindWord");
    QTest::addColumn<QString>("append");
    QTest::addColumn<QString>("print");
    QTest::addColumn<QString>("date");
    QTest::addColumn<std::vector<ScreenValue>>("values");
    // One-word values (pdftotext splits at blanks); codes before the names
    // and BICs their lookups would write.
    QTest::newRow("SEPA") << Kind::Sepa << u"sepa"_qs << u"BitBtnXP6"_qs << u"BitBtnXP3"_qs << u"DateEdit1"_qs
                          << std::vector<ScreenValue>{
                                 {"Edit3", "DE02120300000000202051"}, {"Edit22", "DE"}, {"Edit23", "89"},
                                 {"Edit9", "37040044"}, {"Edit8", "0532013000"}, {"Edit2", "Straßenbau"},
                                 {"Edit4", "BYLADEM1001"}, {"ComboBox1", "EUR"}, {"RxSpinEdit1", "12,5"},
                                 {"Edit5", "Rechnung4711"}, {"Edit6", "Kunde12"}, {"Edit7", "Schulz"},
                                 {"Edit10", "Commerzbank"}, {"Edit24", "COBADEFFXXX"}};
    // The same order rule holds for two bank codes here: BankED and BLZ2ED come before KreditED
    // and Kredit2Ed, so the typed names "Commerzbank" and "Postbank" have the last word.
    QTest::newRow("domestic") << Kind::Domestic << u"domestic"_qs << u"NewEntryBtn"_qs << u"PrintBtn"_qs
                              << u"DateEd"_qs
                              << std::vector<ScreenValue>{
                                     {"BankED", "37040044"}, {"BLZ2ED", "76026000"}, {"EmpfED", "Straßenbau"},
                                     {"KontoED", "532013000"}, {"KreditED", "Commerzbank"}, {"WaehrED", "EUR"},
                                     {"PreisED", "7"}, {"Zweck1Ed", "Rechnung4711"}, {"Zweck2ED", "Kunde12"},
                                     {"AuftragED", "Schulz"}, {"Konto2ED", "1234567"}, {"Kredit2Ed", "Postbank"}};
    QTest::newRow("direct debit") << Kind::Debit << u"debit"_qs << u"BitBtnXP11"_qs << u"BitBtnXP5"_qs
                                  << u"DateEdit2"_qs
                                  << std::vector<ScreenValue>{
                                         {"Edit13", "37040044"}, {"Edit18", "76026000"}, {"Edit11", "Zahlmeier"},
                                         {"Edit12", "532013000"}, {"ComboBox4", "Commerzbank"}, {"ComboBox3", "EUR"},
                                         {"RxSpinEdit2", "3,25"}, {"Edit14", "Beitrag2026"}, {"Edit15", "Mitglied7"},
                                         {"Edit16", "Sportverein"}, {"Edit17", "1234567"}, {"Edit19", "Postbank"}};
}

void TestCliWindow::recordTypedInTheWindow()
{
    QFETCH(Kind, kind);
    QFETCH(QString, kindWord);
    QFETCH(QString, append);
    QFETCH(QString, print);
    QFETCH(QString, date);
    QFETCH(std::vector<ScreenValue>, values);
    apptest::Sandbox sandbox;
    QVERIFY(QFile::copy(QStringLiteral(TALONIX_FTY), sandbox.programFolder() + u"/ueberweisung.fty"_qs));
    const QString windowPdf = sandbox.path(u"fenster.pdf"_qs);
    const QString cliPdf = sandbox.path(u"kommandozeile.pdf"_qs);
    // The same object is read again after the dialog: its dpiX sets the resolution of the command
    // line's print. That is why it is handed on by std::ref and not copied.
    PrintDialogAnswer answer{windowPdf};
    {
        auto windows = app::createWindows(sandbox.optionsWithDataFolder());
        app::TMainForm &form = windows->mainForm();
        // Switched on before any value is typed, since values such as "12,5" and "3,25" are in the
        // German form.
        form.findChild<QCheckBox *>(u"GermanFormatCheck"_qs)->setChecked(true);
        form.show();
        for (const ScreenValue &v : values)
            form.setControlText(form.findChild<QWidget *>(QLatin1String(v.control)), QString::fromUtf8(v.text));
        // A fixed date keeps the day of the test run off both pages. The 24th cannot be a month,
        // so a swap of day and month would show.
        form.findChild<QDateEdit *>(date)->setDate(QDate(2026, 12, 24));
        apptest::ScriptedUser user(QMessageBox::Yes);
        user.onDialog = std::ref(answer);
        // The page is printed from the screen first, then the same entries are appended as a
        // record. The command line later prints that saved record, so both PDFs go back to one set
        // of typed values.
        form.findChild<QPushButton *>(print)->click();
        form.findChild<QPushButton *>(append)->click();
    } // the record files are written as the window goes
    QVERIFY(QFile::exists(windowPdf));
    // The command line reads the window's settings file; the German formats
    // are stated there, as the window stores them when the program ends.
    QDir().mkpath(sandbox.configHome() + u"/talonix"_qs);
    sandbox.write(sandbox.configHome() + u"/talonix/talonix.conf"_qs, "[TMainForm]\nGermanFormatCheck_Checked=True\n");

    // Record 0 is the one appended above. Passing the window's dpi gives both prints the same
    // pixel grid; on another grid the positions would round differently and could miss the 0.05 mm
    // limit below.
    const testcli::Result cli = runCli(sandbox, {u"print"_qs, kindWord, u"0"_qs, u"--pdf"_qs, cliPdf, u"--dpi"_qs,
                                                 QString::number(answer.dpiX), u"--layout"_qs, u"--again"_qs});
    QCOMPARE(cli.status, 0);

    const std::vector<Word> fromWindow = wordsOf(windowPdf);
    const std::vector<Word> fromCli = wordsOf(cliPdf);
    if (fromWindow.empty())
        QSKIP("pdftotext is not available");
    // The sizes are compared before the loop because it indexes fromCli with the positions of
    // fromWindow.
    QCOMPARE(fromCli.size(), fromWindow.size());
    for (std::size_t i = 0; i < fromWindow.size(); ++i) {
        QCOMPARE(fromCli[i].text, fromWindow[i].text);
        QVERIFY2(std::abs(fromCli[i].x - fromWindow[i].x) <= 0.05 && std::abs(fromCli[i].y - fromWindow[i].y) <= 0.05,
                 qPrintable(fromCli[i].text));
    }

    // Every text of the layout starts where the PDF shows it, within 0.3 mm.
    QStringList lines = QString::fromUtf8(cli.out).split(u'\n', Qt::SkipEmptyParts);
    QVERIFY(!lines.isEmpty());
    // The first line describes the device and is taken off, so the loop below sees text lines
    // only. Of its nine words, word 3 is the dpi and words 7 and 8 are the page offsets in pixels.
    const QStringList caps = lines.takeFirst().split(u' ');
    QCOMPARE(caps.size(), 9);
    QCOMPARE(caps[0], u"caps"_qs);
    const double dpi = caps[3].toDouble();
    const double offX = caps[7].toDouble(), offY = caps[8].toDouble();
    static const QRegularExpression textLine(QStringLiteral("^text (\\d+) (-?\\d+) (-?\\d+) (.*)$"));
    for (const QString &line : lines) {
        const auto m = textLine.match(line);
        QVERIFY2(m.hasMatch(), qPrintable(line));
        // Pixels become millimetres from the page's edge, the measure of Word::x and Word::y. At
        // 600 dpi, x 1100 with an offset of 100 gives 1200 * 25.4 / 600 = 50.8 mm.
        const double x = (m.captured(2).toDouble() + offX) * 25.4 / dpi;
        const double y = (m.captured(3).toDouble() + offY) * 25.4 / dpi;
        // pdftotext gives single words, so a line is looked up by its first word, which is where
        // the text starts.
        const QString first = m.captured(4).section(u' ', 0, 0);
        // Text and position must agree on the same word, as one text may stand at several places
        // of the page.
        bool found = false;
        for (const Word &w : fromCli)
            found = found || (w.text == first && std::abs(w.x - x) <= 0.3 && std::abs(w.y - y) <= 0.3);
        QVERIFY2(found, qPrintable(line));
    }
    // Together with the lookup above this shows that the page has no word the layout leaves out.
    // It holds only while every printed text is one word; a value with a blank would give two
    // words for one line.
    QCOMPARE(qsizetype(fromCli.size()), lines.size());
}

// The window open, talonix-cli importing into its folder, the window closed
// without a change: the import was refused (naming the window), and what
// the window saves is what it had; once it has ended the import goes in
// and stays.
void TestCliWindow::importWhileTheWindowIsOpen()
{
    apptest::Sandbox sandbox;
    const QString csv = sandbox.path(u"in.csv"_qs);
    QByteArray lines;
    for (int i = 0; i < 100; ++i)
        lines += "Import" + QByteArray::number(i) + ";DE87123456781234567890;X\r\n";
    sandbox.write(csv, lines.toStdString());
    const auto import = [&] {
        const testcli::Result cli = runCli(sandbox, {u"csv-import"_qs, u"sepa"_qs, csv});
        return std::pair{cli.status, QString::fromUtf8(cli.err)};
    };
    const auto sepaNames = [&] {
        records::SepaFile f;
        QFile in(sandbox.dataFolder() + apptest::kSepaName);
        // A missing file gives a list with one entry, so it cannot pass for a file without
        // records, which gives an empty list.
        if (!in.open(QIODevice::ReadOnly))
            return QStringList{u"<missing>"_qs};
        const QByteArray bytes = in.readAll();
        records::parseSepa(std::string_view(bytes.constData(), std::size_t(bytes.size())), f);
        QStringList names;
        for (const auto &r : f.records)
            names << text::fromCp1252(records::field(r, 0));
        return names;
    };
    {
        // Declared before the windows and so destroyed after them: the scripted answers are still
        // there while the windows close.
        apptest::ScriptedUser user(QMessageBox::Ok);
        auto windows = app::createWindows(sandbox.optionsWithDataFolder());
        windows->mainForm().show();
        const auto [status, err] = import();
        QCOMPARE(status, 1);
        QVERIFY2(err.contains(u"wird gerade von Talonix-Pro"_qs), qPrintable(err));
    }
    // Empty here means that the file exists and holds no record, so the refused import left
    // nothing behind.
    QCOMPARE(sepaNames(), QStringList());
    const auto [status, err] = import();
    QCOMPARE(status, 0);
    QCOMPARE(sepaNames().size(), 100);
    {
        // A second session, opened and closed without a change, now has to load the 100 imported
        // records and keep them when it saves.
        apptest::ScriptedUser user(QMessageBox::Ok);
        auto windows = app::createWindows(sandbox.optionsWithDataFolder());
        windows->mainForm().show();
    }
    QCOMPARE(sepaNames().size(), 100);
}

// The window prints into a PDF file on a disk that is full: the error box
// says so, and the PDF that was there keeps its bytes.
void TestCliWindow::windowPrintIntoAFullDiskKeepsTheOldPdf()
{
    apptest::Sandbox sandbox;
    QVERIFY(QFile::copy(QStringLiteral(TALONIX_FTY), sandbox.programFolder() + u"/ueberweisung.fty"_qs));
    const QString pdf = sandbox.path(u"fenster.pdf"_qs);
    sandbox.write(pdf, "der alte Beleg");
    PrintDialogAnswer answer{pdf};
    auto windows = app::createWindows(sandbox.optionsWithDataFolder());
    app::TMainForm &form = windows->mainForm();
    form.show();
    form.setControlText(form.findChild<QWidget *>(u"Edit2"_qs), u"Meier"_qs);
    apptest::ScriptedUser user(QMessageBox::Ok);
    user.onDialog = std::ref(answer);
    {
        // By default SIGXFSZ ends the process when a write passes the limit. Ignored, it lets the
        // write fail with an error the program can report.
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit old{};
        getrlimit(RLIMIT_FSIZE, &old);
        rlimit small = old;
        // Only the soft limit is lowered; it can be raised again up to the untouched hard limit
        // without special rights. The limit counts for every file the process writes.
        small.rlim_cur = 2000;
        QCOMPARE(setrlimit(RLIMIT_FSIZE, &small), 0);
        form.findChild<QPushButton *>(u"BitBtnXP3"_qs)->click();
        // Raised again before any check, since a failing check leaves the function at once and
        // would keep the limit for what follows.
        setrlimit(RLIMIT_FSIZE, &old);
    }
    const bool said = std::any_of(user.questions.begin(), user.questions.end(), [&](const ui::Question &q) {
        return q.icon == QMessageBox::Critical && q.text.contains(u"Die PDF-Datei „%1“ konnte nicht geschrieben werden"_qs.arg(pdf));
    });
    QVERIFY(said);
    QFile in(pdf);
    QVERIFY(in.open(QIODevice::ReadOnly));
    QCOMPARE(in.readAll(), QByteArray("der alte Beleg"));
    // Hidden files are listed too, so a temporary file with a leading dot would be found as well.
    QCOMPARE(QDir(sandbox.root()).entryList(QDir::Files | QDir::Hidden), QStringList{u"fenster.pdf"_qs});

    form.findChild<QPushButton *>(u"BitBtnXP3"_qs)->click();
    QVERIFY(in.seek(0));
    // The size is asked by path, not through the handle opened earlier. With the limit gone the
    // same button has to replace the 14 old bytes by a real PDF.
    QVERIFY(QFile(pdf).size() > 1000);
}

// The tests build real widgets, so they need the application object that QTEST_GUILESS_MAIN would
// not create.
QTEST_MAIN(TestCliWindow)
#include "tst_cliwindow.moc"
