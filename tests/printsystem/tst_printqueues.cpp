// Printing on real print queues: the tests' own print system (start-cups.sh)
// with three queues that keep every job they receive, with different
// default paper, orientation and resolution. talonix-cli and the window
// print on them; the tests look at the pages the queues kept: their paper,
// where the ink of every text lies, and the copies and duplex the job asked
// for.
#include "apptestsupport.h"
#include "clisandbox.h"
#include "pageink.h"
#include "recordbuilders.h"
#include "recordfiles.h"
#include "tmainform.h"
#include "windows.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QSpinBox>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <cmath>
#include <optional>

namespace {

using apptest::ScriptedUser;

QString printSystem()
{
    return qEnvironmentVariable("TALONIX_PRINT_SYSTEM");
}

bool printSystemUp()
{
    return !printSystem().isEmpty() && QFile::exists(printSystem() + QStringLiteral("/cups.sock"));
}

QString outFolder()
{
    return printSystem() + QStringLiteral("/out");
}

bool writeFile(const QString &file, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(file).absolutePath());
    QFile f(file);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

struct Run {
    int status = -1;
    QByteArray out, err;
};

Run runTool(const QString &program, const QStringList &arguments, const QProcessEnvironment &env = {})
{
    QProcess p;
    if (!env.isEmpty())
        p.setProcessEnvironment(env);
    p.start(program, arguments);
    Run r;
    if (!p.waitForFinished(120000))
        return r;
    r.status = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = p.readAllStandardOutput();
    r.err = p.readAllStandardError();
    return r;
}

// The jobs a queue kept so far: FOLDER/QUEUE-N.pdf.
QStringList jobsOf(const QString &queue)
{
    return QDir(outFolder()).entryList({queue + QStringLiteral("-*.pdf")}, QDir::Files, QDir::Name);
}

// The one job `queue` keeps after `before`; empty when none comes within
// 30 seconds. Other queues must not have received a job meanwhile.
QString newJob(const QString &queue, const QStringList &before)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < 30000) {
        QStringList now = jobsOf(queue);
        for (const QString &b : before)
            now.removeAll(b);
        if (!now.isEmpty())
            return QDir(outFolder()).filePath(now.first());
        QThread::msleep(100);
    }
    return {};
}

// Every job of every queue so far.
QStringList allJobs()
{
    return QDir(outFolder()).entryList({QStringLiteral("*.pdf")}, QDir::Files, QDir::Name);
}

// The options a job came with, as the queue kept them ("copies=2", ...).
QStringList optionsOf(const QString &pdf)
{
    QString name = pdf;
    name.replace(QRegularExpression(QStringLiteral("\\.pdf$")), QStringLiteral(".options"));
    QFile f(name);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll()).split(u'\n', Qt::SkipEmptyParts);
}

// The first page's size in millimetres, as pdfinfo reads it.
QSizeF pageSizeOf(const QString &pdf)
{
    const Run r = runTool(QStringLiteral("pdfinfo"), {pdf});
    static const QRegularExpression size(QStringLiteral("Page size:\\s+([0-9.]+) x ([0-9.]+) pts"));
    const auto m = size.match(QString::fromUtf8(r.out));
    if (!m.hasMatch())
        return {};
    return {m.captured(1).toDouble() * 25.4 / 72, m.captured(2).toDouble() * 25.4 / 72};
}

bool sameSize(const QSizeF &a, const QSizeF &b)
{
    return std::abs(a.width() - b.width()) < 0.5 && std::abs(a.height() - b.height()) < 0.5;
}

QString sizeText(const QSizeF &s)
{
    return QStringLiteral("%1 x %2 mm").arg(s.width(), 0, 'f', 1).arg(s.height(), 0, 'f', 1);
}

// The top left 180 x 130 mm of the first page (where the form lies), at
// `dpi`.
QImage rendered(const QString &pdf, int dpi)
{
    const auto px = [dpi](double mm) { return QString::number(std::lround(mm * dpi / 25.4)); };
    const Run r = runTool(QStringLiteral("pdftoppm"),
                          {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-gray"), QStringLiteral("-f"),
                           QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("1"), QStringLiteral("-x"),
                           QStringLiteral("0"), QStringLiteral("-y"), QStringLiteral("0"), QStringLiteral("-W"), px(180),
                           QStringLiteral("-H"), px(130), pdf});
    return QImage::fromData(r.out, "PGM");
}

// What talonix-cli --layout says: the device's capabilities and each text
// with its place in device pixels from the printable area's corner.
struct Layout {
    int horzRes = 0, dpiX = 0, dpiY = 0, offsetX = 0, offsetY = 0;
    struct Text {
        int slot, x, y;
        QString text;
        bool operator==(const Text &) const = default;
    };
    QList<Text> texts;
    // A text's place in millimetres from the page's corner.
    QPointF anchor(const Text &t) const
    {
        return {(offsetX + t.x) * 25.4 / dpiX, (offsetY + t.y) * 25.4 / dpiY};
    }
};

std::optional<Layout> layoutOf(const QByteArray &out)
{
    Layout l;
    static const QRegularExpression caps(QStringLiteral("^caps (\\d+) (\\d+) (\\d+) (\\d+) (\\d+) (\\d+) (\\d+) (\\d+)$"));
    static const QRegularExpression text(QStringLiteral("^text (\\d+) (-?\\d+) (-?\\d+) (.*)$"));
    const QStringList lines = QString::fromUtf8(out).split(u'\n', Qt::SkipEmptyParts);
    if (lines.isEmpty())
        return std::nullopt;
    const auto c = caps.match(lines.first());
    if (!c.hasMatch())
        return std::nullopt;
    l.horzRes = c.captured(2).toInt();
    l.dpiX = c.captured(3).toInt();
    l.dpiY = c.captured(6).toInt();
    l.offsetX = c.captured(7).toInt();
    l.offsetY = c.captured(8).toInt();
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const auto m = text.match(lines[i]);
        if (!m.hasMatch())
            return std::nullopt;
        l.texts.push_back({m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt(), m.captured(4)});
    }
    return l;
}

// The ink of each text of `layout` on `page` (rendered at `dpi`), relative
// to the text's place: in a window from just left of and above its place to
// the next text on its line.
QList<Ink> inkOfTexts(const QImage &page, int dpi, const Layout &layout)
{
    QList<Ink> inks;
    for (const Layout::Text &t : layout.texts) {
        const QPointF a = layout.anchor(t);
        double right = a.x() + 100;
        for (const Layout::Text &other : layout.texts) {
            const QPointF b = layout.anchor(other);
            if (std::abs(b.y() - a.y()) < 4 && b.x() > a.x() + 0.5)
                right = std::min(right, b.x() - 0.3);
        }
        inks.push_back(inkIn(page, dpi, a.x(), a.y(), -1.0, right - a.x(), -1.0, 5.5));
    }
    return inks;
}

// The lines of ink on `page` (rendered at `dpi`): runs of rows with ink,
// each with the left and right end of its ink, in millimetres from the
// page's corner.
QList<QRectF> inkLines(const QImage &page, int dpi)
{
    const auto mm = [dpi](int pixel) { return pixel * 25.4 / dpi; };
    QList<QRectF> lines;
    int top = -1, left = page.width(), right = -1;
    for (int y = 0; y <= page.height(); ++y) {
        int rowLeft = -1, rowRight = -1;
        for (int x = 0; y < page.height() && x < page.width(); ++x) {
            if (qGray(page.pixel(x, y)) < 128) {
                if (rowLeft < 0)
                    rowLeft = x;
                rowRight = x;
            }
        }
        if (rowLeft >= 0) {
            if (top < 0)
                top = y;
            left = std::min(left, rowLeft);
            right = std::max(right, rowRight);
        } else if (top >= 0) {
            lines.push_back(QRectF(QPointF(mm(left), mm(top)), QPointF(mm(right + 1), mm(y))));
            top = -1;
            left = page.width();
            right = -1;
        }
    }
    return lines;
}

// Fills the domestic screen with texts without descenders and prints it
// with "D&rucken"; `answer` answers the print dialog. The message boxes
// shown are added to `asked`.
void printDomesticForm(const apptest::Sandbox &sandbox, const std::function<int(QPrinter &)> &answer,
                       QStringList &asked)
{
    auto windows = app::createWindows(sandbox.optionsWithDataFolder());
    windows->mainForm().show();
    ScriptedUser user;
    user.onDialog = [&](QDialog &dialog) {
        auto *printDialog = qobject_cast<QPrintDialog *>(&dialog);
        return printDialog ? answer(*printDialog->printer()) : int(QDialog::Rejected);
    };
    const std::pair<const char *, const char *> texts[] = {
        {"EmpfED", "Meier GmbH"}, {"KontoED", "532013000"}, {"BankED", "37040044"}, {"AuftragED", "Hans Schulz"}};
    for (const auto &[name, text] : texts)
        if (auto *field = windows->mainForm().findChild<QLineEdit *>(QLatin1String(name)))
            field->setText(QLatin1String(text));
    windows->mainForm().findChild<QPushButton *>(QStringLiteral("PrintBtn"))->click();
    for (const ui::Question &q : user.questions)
        asked << q.text;
}

} // namespace

class TestPrintQueues : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void cliPrintsWithTheQueuesOwnDefaults_data();
    void cliPrintsWithTheQueuesOwnDefaults();
    void cliUnknownQueueListsTheQueues();
    void cliPrintsOnTheStoredChoice();
    void cliWithoutAnyQueueSaysSo();
    void windowPrintsAsOnAPdf_data();
    void windowPrintsAsOnAPdf();
    void windowKeepsTheChosenQueueOverARestart();

private:
    // `printSystemSocket`: another print system than the tests' own.
    Run cli(const QStringList &arguments, const QString &printSystemSocket = {}) const;
    void writeSepaRecord() const;
    QString path(const QString &relative) const { return m_dir->filePath(relative); }

    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestPrintQueues::initTestCase()
{
    if (!printSystemUp())
        QSKIP("The tests' print system is not running (start-cups.sh needs root and cupsd).");
    for (const char *tool : {"pdfinfo", "pdftoppm", "lpadmin"})
        if (QStandardPaths::findExecutable(QLatin1String(tool)).isEmpty())
            QSKIP(qPrintable(QStringLiteral("%1 is not installed").arg(QLatin1String(tool))));
}

void TestPrintQueues::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QDir root(m_dir->path());
    for (const char *folder : {"daten", "programm", "home/.config/talonix", "home/.local/share"})
        QVERIFY(root.mkpath(QLatin1String(folder)));
    QVERIFY(QFile::copy(QStringLiteral(TALONIX_FTY), path(QStringLiteral("programm/ueberweisung.fty"))));
}

void TestPrintQueues::cleanup()
{
    m_dir.reset();
}

// talonix-cli with the test's folders and a home of its own; the print
// system is the tests' own (CUPS_SERVER from the test's environment).
Run TestPrintQueues::cli(const QStringList &arguments, const QString &printSystemSocket) const
{
    testcli::RunOptions options;
    options.timeoutMs = 120000;
    if (!printSystemSocket.isEmpty())
        options.environment.insert(QStringLiteral("CUPS_SERVER"), printSystemSocket);
    const testcli::Result r = testcli::run({path(QStringLiteral("daten")), path(QStringLiteral("programm")),
                                            path(QStringLiteral("home")), path(QStringLiteral("home/.config")),
                                            path(QStringLiteral("home/.local/share"))},
                                           arguments, options);
    return {r.status, r.out, r.err};
}

// One SEPA record, its texts without descenders.
void TestPrintQueues::writeSepaRecord() const
{
    records::SepaFile sepa;
    sepa.records.push_back(testrecords::sepa({"Meier GmbH", "DE02120300000000202051", "BYLADEM1001", "", "EUR", "12,50",
                                              "Miete", "Dezember", "Hans Schulz", "0532013000", "37040044",
                                              "Commerzbank", "01.03.2026", "DE", "89", "COBADEFFXXX"}));
    QVERIFY(writeFile(path(QStringLiteral("daten/personen22neu.dat")), records::serialize(sepa)));
}

void TestPrintQueues::cliPrintsWithTheQueuesOwnDefaults_data()
{
    QTest::addColumn<QStringList>("choice"); // the printer options
    QTest::addColumn<QString>("queue");      // the queue that must keep the page
    QTest::addColumn<QSizeF>("paper");       // millimetres, as the page lies
    QTest::addColumn<int>("dpi");            // the queue's resolution

    QTest::newRow("Buero: A4 portrait, 600 dpi")
        << QStringList{QStringLiteral("--printer"), QStringLiteral("Buero")} << QStringLiteral("Buero")
        << QSizeF(210, 297) << 600;
    QTest::newRow("Empfang: Letter portrait, 300 dpi")
        << QStringList{QStringLiteral("--printer"), QStringLiteral("Empfang")} << QStringLiteral("Empfang")
        << QSizeF(215.9, 279.4) << 300;
    QTest::newRow("Kasse Süd: A5 landscape, 300 dpi")
        << QStringList{QStringLiteral("--printer"), QStringLiteral("Kasse_Süd")} << QStringLiteral("Kasse_Süd")
        << QSizeF(210, 148) << 300;
    QTest::newRow("no printer named, nothing stored: the default queue")
        << QStringList{} << QStringLiteral("Buero") << QSizeF(210, 297) << 600;
}

// A queue named, or the default queue with nothing stored, prints on the
// queue's own paper in its orientation, at no less than its resolution; and
// every text lands where the engine placed it: its ink, taken relative to
// its place, within 0.3 mm of the same text's ink on a PDF made at the same
// resolution.
void TestPrintQueues::cliPrintsWithTheQueuesOwnDefaults()
{
    QFETCH(QStringList, choice);
    QFETCH(QString, queue);
    QFETCH(QSizeF, paper);
    QFETCH(int, dpi);
    writeSepaRecord();

    const QStringList before = allJobs();
    const Run printed = cli(QStringList{QStringLiteral("print"), QStringLiteral("sepa"), QStringLiteral("0"),
                                        QStringLiteral("--layout")}
                            + choice);
    QVERIFY2(printed.status == 0, printed.err.constData());
    const QString page = newJob(queue, before);
    QVERIFY2(!page.isEmpty(), qPrintable(QStringLiteral("no job on %1").arg(queue)));
    QCOMPARE(allJobs().size(), before.size() + 1);
    const QSizeF size = pageSizeOf(page);
    QVERIFY2(sameSize(size, paper), qPrintable(sizeText(size) + QStringLiteral(", not ") + sizeText(paper)));

    const auto layout = layoutOf(printed.out);
    QVERIFY(layout);
    QVERIFY2(layout->dpiX >= dpi && layout->dpiY >= dpi,
             qPrintable(QStringLiteral("printed at %1 x %2 dpi, below the queue's %3").arg(layout->dpiX).arg(layout->dpiY).arg(dpi)));
    QCOMPARE(layout->texts.size(), 12); // every slot but 3, 10, 12 and 15

    // The same job into a PDF at the printer's resolution: the same texts;
    // their places differ a little with the printable area, as the engine
    // converts millimetres by the device's own factor.
    const QString reference = path(QStringLiteral("reference.pdf"));
    // (the record was printed a moment ago: --again)
    const Run pdf = cli({QStringLiteral("print"), QStringLiteral("sepa"), QStringLiteral("0"), QStringLiteral("--layout"),
                         QStringLiteral("--pdf"), reference, QStringLiteral("--dpi"), QString::number(layout->dpiX),
                         QStringLiteral("--again")});
    QVERIFY2(pdf.status == 0, pdf.err.constData());
    const auto referenceLayout = layoutOf(pdf.out);
    QVERIFY(referenceLayout);
    QCOMPARE(referenceLayout->texts.size(), layout->texts.size());
    for (qsizetype i = 0; i < layout->texts.size(); ++i) {
        QCOMPARE(referenceLayout->texts[i].slot, layout->texts[i].slot);
        QCOMPARE(referenceLayout->texts[i].text, layout->texts[i].text);
    }

    const QImage queuePage = rendered(page, dpi);
    const QImage referencePage = rendered(reference, dpi);
    QVERIFY(!queuePage.isNull() && !referencePage.isNull());
    const QList<Ink> onQueue = inkOfTexts(queuePage, dpi, *layout);
    const QList<Ink> onReference = inkOfTexts(referencePage, dpi, *referenceLayout);
    QStringList wrong;
    for (qsizetype i = 0; i < layout->texts.size(); ++i) {
        const Ink &a = onQueue[i];
        const Ink &b = onReference[i];
        const QString what = layout->texts[i].text;
        if (!a.found || !b.found) {
            wrong << QStringLiteral("%1: no ink%2").arg(what, a.found ? QStringLiteral(" on the PDF") : QString());
            continue;
        }
        const double off = std::max({std::abs(a.left - b.left), std::abs(a.right - b.right), std::abs(a.top - b.top),
                                     std::abs(a.bottom - b.bottom)});
        if (off > 0.3)
            wrong << QStringLiteral("%1: ink %2 mm away from its place (left %3, top %4 against %5, %6)")
                         .arg(what)
                         .arg(off, 0, 'f', 2)
                         .arg(a.left, 0, 'f', 2)
                         .arg(a.top, 0, 'f', 2)
                         .arg(b.left, 0, 'f', 2)
                         .arg(b.top, 0, 'f', 2);
    }
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(u'\n')));
}

void TestPrintQueues::cliUnknownQueueListsTheQueues()
{
    writeSepaRecord();
    const QStringList before = allJobs();
    const Run r = cli({QStringLiteral("print"), QStringLiteral("sepa"), QStringLiteral("0"), QStringLiteral("--printer"),
                       QStringLiteral("Keller")});
    QCOMPARE(r.status, 1);
    QCOMPARE(QString::fromUtf8(r.err).trimmed().section(u'\n', -1),
             QStringLiteral("talonix-cli: Den Drucker „Keller“ gibt es nicht. Vorhandene Drucker: „Buero“, „Empfang“, „Kasse_Süd“."));
    QThread::msleep(300);
    QCOMPARE(allJobs(), before);
}

// A device-mode record as the program keeps it: A5 (paper code 11),
// portrait, two copies, duplex turned at the long edge, for `device`.
QByteArray deviceModeRecord(const QByteArray &device)
{
    QByteArray b(156, '\0');
    b.replace(0, device.size(), device);
    const auto put16 = [&b](int at, int v) {
        b[at] = char(v & 0xff);
        b[at + 1] = char((v >> 8) & 0xff);
    };
    put16(32, 0x0401); // dmSpecVersion
    put16(36, 156);    // dmSize
    const quint32 fields = 0x0001 | 0x0002 | 0x0100 | 0x1000; // orientation, paper, copies, duplex
    put16(40, int(fields & 0xffff));
    put16(42, int(fields >> 16));
    put16(44, 1);  // portrait
    put16(46, 11); // A5
    put16(54, 2);  // copies
    put16(62, 2);  // duplex, long edge
    return b;
}

// Without --pdf and --printer the kept printer choice decides: the second
// queue by its place in the list, with its kept record's paper, copies and
// duplex.
void TestPrintQueues::cliPrintsOnTheStoredChoice()
{
    writeSepaRecord();
    {
        QSettings kept(path(QStringLiteral("home/.config/Kestrova/Talonix-Pro.conf")), QSettings::IniFormat);
        kept.beginGroup(QStringLiteral("Printer/printer0"));
        kept.setValue(QStringLiteral("PrinterName"), 1);
        kept.setValue(QStringLiteral("PrinterOrientation"), 1);
        kept.setValue(QStringLiteral("Empfang"), deviceModeRecord("Empfang"));
    }
    const QStringList before = allJobs();
    const Run r = cli({QStringLiteral("print"), QStringLiteral("sepa"), QStringLiteral("0")});
    QVERIFY2(r.status == 0, r.err.constData());
    const QString page = newJob(QStringLiteral("Empfang"), before);
    QVERIFY(!page.isEmpty());
    const QSizeF size = pageSizeOf(page);
    QVERIFY2(sameSize(size, QSizeF(148, 210)), qPrintable(sizeText(size)));
    const QStringList options = optionsOf(page);
    QVERIFY2(options.contains(QStringLiteral("copies=2")), qPrintable(options.join(u' ')));
    QVERIFY2(options.contains(QStringLiteral("sides=two-sided-long-edge")), qPrintable(options.join(u' ')));
}

// A print system without queues: printing on "the printer" is refused,
// and a named queue is refused listing none.
void TestPrintQueues::cliWithoutAnyQueueSaysSo()
{
    writeSepaRecord();
    const QString none = path(QStringLiteral("no-print-system.sock"));
    Run r = cli({QStringLiteral("print"), QStringLiteral("sepa"), QStringLiteral("0")}, none);
    QCOMPARE(r.status, 1);
    QCOMPARE(QString::fromUtf8(r.err).trimmed().section(u'\n', -1),
             QStringLiteral("talonix-cli: Es gibt keinen Drucker; mit --pdf DATEI wird in eine PDF-Datei gedruckt."));
    r = cli({QStringLiteral("print"), QStringLiteral("sepa"), QStringLiteral("0"), QStringLiteral("--printer"),
             QStringLiteral("Buero")},
            none);
    QCOMPARE(r.status, 1);
    QCOMPARE(QString::fromUtf8(r.err).trimmed().section(u'\n', -1),
             QStringLiteral("talonix-cli: Den Drucker „Buero“ gibt es nicht. Es gibt keine Drucker."));
}

void TestPrintQueues::windowPrintsAsOnAPdf_data()
{
    QTest::addColumn<QString>("queue"); // made the default queue
    QTest::addColumn<QSizeF>("paper");
    QTest::addColumn<int>("dpi");
    QTest::newRow("Buero, A4") << QStringLiteral("Buero") << QSizeF(210, 297) << 600;
    QTest::newRow("Empfang, Letter") << QStringLiteral("Empfang") << QSizeF(215.9, 279.4) << 300;
}

// The window's print job on the default queue, nothing chosen: the page
// the queue kept has the queue's paper, and every line of ink lies within
// 0.3 mm of where it lies when the same screen is printed into a PDF file
// at the printer's resolution.
void TestPrintQueues::windowPrintsAsOnAPdf()
{
    QFETCH(QString, queue);
    QFETCH(QSizeF, paper);
    QFETCH(int, dpi);
    struct Restore {
        ~Restore() { runTool(QStringLiteral("lpadmin"), {QStringLiteral("-d"), QStringLiteral("Buero")}); }
    } restore;
    QCOMPARE(runTool(QStringLiteral("lpadmin"), {QStringLiteral("-d"), queue}).status, 0);

    apptest::Sandbox sandbox;
    QVERIFY(QFile::copy(QStringLiteral(TALONIX_FTY), sandbox.programFolder() + QStringLiteral("/ueberweisung.fty")));
    QStringList asked;
    int resolution = 0;
    const QStringList before = allJobs();
    printDomesticForm(
        sandbox,
        [&](QPrinter &printer) {
            resolution = printer.resolution();
            return int(QDialog::Accepted);
        },
        asked);
    const QString page = newJob(queue, before);
    QVERIFY(!page.isEmpty());
    QVERIFY2(sameSize(pageSizeOf(page), paper), qPrintable(sizeText(pageSizeOf(page))));
    QVERIFY(resolution >= dpi);

    apptest::Sandbox pdfSandbox;
    QVERIFY(QFile::copy(QStringLiteral(TALONIX_FTY), pdfSandbox.programFolder() + QStringLiteral("/ueberweisung.fty")));
    const QString pdf = pdfSandbox.path(QStringLiteral("seite.pdf"));
    printDomesticForm(
        pdfSandbox,
        [&](QPrinter &printer) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(pdf);
            printer.setPageSize(QPageSize(QPageSize::A4));
            printer.setPageOrientation(QPageLayout::Portrait);
            printer.setResolution(resolution);
            return int(QDialog::Accepted);
        },
        asked);
    QCOMPARE(asked, QStringList());

    const QList<QRectF> onQueue = inkLines(rendered(page, dpi), dpi);
    const QList<QRectF> onPdf = inkLines(rendered(pdf, dpi), dpi);
    QVERIFY(onPdf.size() >= 4);
    QCOMPARE(onQueue.size(), onPdf.size());
    QStringList wrong;
    for (qsizetype i = 0; i < onPdf.size(); ++i) {
        const QRectF &a = onQueue[i];
        const QRectF &b = onPdf[i];
        const double off = std::max({std::abs(a.left() - b.left()), std::abs(a.right() - b.right()),
                                     std::abs(a.top() - b.top()), std::abs(a.bottom() - b.bottom())});
        if (off > 0.3)
            wrong << QStringLiteral("line %1: %2 mm away (from %3, %4 mm against %5, %6 mm)")
                         .arg(i)
                         .arg(off, 0, 'f', 2)
                         .arg(a.left(), 0, 'f', 2)
                         .arg(a.top(), 0, 'f', 2)
                         .arg(b.left(), 0, 'f', 2)
                         .arg(b.top(), 0, 'f', 2);
    }
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(u'\n')));
}

// The window: the print dialog shows the default queue with its own paper;
// the queue and paper chosen there come back after a restart and print
// without being chosen again; once that queue is gone, the default queue
// prints with its own paper.
void TestPrintQueues::windowKeepsTheChosenQueueOverARestart()
{
    // Empfang (Letter) is the default queue for this test; the last queue,
    // Kasse_Süd, is removed in its course. Both are put back afterwards.
    const QString ppd = printSystem() + QStringLiteral("/A5-300.ppd");
    struct Restore {
        QString ppd;
        ~Restore()
        {
            if (!QPrinterInfo::printerInfo(QStringLiteral("Kasse_Süd")).isNull()) {
                runDefault();
                return;
            }
            runTool(QStringLiteral("lpadmin"),
                    {QStringLiteral("-p"), QStringLiteral("Kasse_Süd"), QStringLiteral("-D"), QStringLiteral("Kasse Süd"),
                     QStringLiteral("-E"), QStringLiteral("-v"), QStringLiteral("pagefile:") + outFolder(),
                     QStringLiteral("-P"), ppd, QStringLiteral("-o"), QStringLiteral("orientation-requested-default=4")});
            runDefault();
        }
        static void runDefault() { runTool(QStringLiteral("lpadmin"), {QStringLiteral("-d"), QStringLiteral("Buero")}); }
    } restore{ppd};
    QCOMPARE(runTool(QStringLiteral("lpadmin"), {QStringLiteral("-d"), QStringLiteral("Empfang")}).status, 0);

    apptest::Sandbox sandbox;
    QVERIFY(QFile::copy(QStringLiteral(TALONIX_FTY), sandbox.programFolder() + QStringLiteral("/ueberweisung.fty")));
    QStringList asked; // message boxes the runs showed
    struct Shown {
        QString printer;
        QSizeF paper;
        QPageLayout::Orientation orientation = QPageLayout::Portrait;
        int resolution = 0;
    };
    const auto printOnce = [&](const std::function<void(QPrinter &)> &choose, Shown *shown) {
        auto windows = app::createWindows(sandbox.optionsWithDataFolder());
        windows->mainForm().show();
        ScriptedUser user;
        user.onDialog = [&](QDialog &dialog) {
            auto *printDialog = qobject_cast<QPrintDialog *>(&dialog);
            if (!printDialog)
                return int(QDialog::Rejected);
            QPrinter &printer = *printDialog->printer();
            if (shown)
                *shown = {printer.printerName(), printer.pageLayout().fullRect(QPageLayout::Millimeter).size(),
                          printer.pageLayout().orientation(), printer.resolution()};
            if (choose)
                choose(printer);
            return int(QDialog::Accepted);
        };
        // the same transfer is printed on each start, on purpose
        windows->mainForm().findChild<QSpinBox *>(QStringLiteral("ReprintDaysEdit"))->setValue(0);
        auto *name = windows->mainForm().findChild<QLineEdit *>(QStringLiteral("EmpfED"));
        if (name)
            name->setText(QStringLiteral("Meier"));
        windows->mainForm().findChild<QPushButton *>(QStringLiteral("PrintBtn"))->click();
        for (const ui::Question &q : user.questions)
            asked << q.text;
        // The windows end: the printer choice is kept.
    };

    // First run: the dialog shows Empfang with its Letter paper; the user
    // picks Kasse_Süd, A4 portrait, two copies, both sides.
    QStringList before = allJobs();
    Shown shown;
    printOnce(
        [](QPrinter &printer) {
            printer.setPrinterName(QStringLiteral("Kasse_Süd"));
            printer.setPageSize(QPageSize(QPageSize::A4));
            printer.setPageOrientation(QPageLayout::Portrait);
            printer.setCopyCount(2);
            printer.setDuplex(QPrinter::DuplexLongSide);
        },
        &shown);
    QCOMPARE(asked, QStringList());
    QCOMPARE(shown.printer, QStringLiteral("Empfang"));
    QVERIFY2(sameSize(shown.paper, QSizeF(215.9, 279.4)), qPrintable(sizeText(shown.paper)));
    QCOMPARE(shown.orientation, QPageLayout::Portrait);
    QVERIFY(shown.resolution >= 300);
    QString page = newJob(QStringLiteral("Kasse_Süd"), before);
    QVERIFY(!page.isEmpty());
    QVERIFY2(sameSize(pageSizeOf(page), QSizeF(210, 297)), qPrintable(sizeText(pageSizeOf(page))));

    // Second run: printed without choosing, on Kasse_Süd as kept.
    before = allJobs();
    printOnce({}, &shown);
    QCOMPARE(shown.printer, QStringLiteral("Kasse_Süd"));
    page = newJob(QStringLiteral("Kasse_Süd"), before);
    QVERIFY(!page.isEmpty());
    QVERIFY2(sameSize(pageSizeOf(page), QSizeF(210, 297)), qPrintable(sizeText(pageSizeOf(page))));
    const QStringList options = optionsOf(page);
    QVERIFY2(options.contains(QStringLiteral("copies=2")), qPrintable(options.join(u' ')));
    QVERIFY2(options.contains(QStringLiteral("sides=two-sided-long-edge")), qPrintable(options.join(u' ')));

    // Third run: Kasse_Süd is gone; the default queue prints on its paper.
    QCOMPARE(runTool(QStringLiteral("lpadmin"), {QStringLiteral("-x"), QStringLiteral("Kasse_Süd")}).status, 0);
    before = allJobs();
    printOnce({}, &shown);
    QCOMPARE(shown.printer, QStringLiteral("Empfang"));
    page = newJob(QStringLiteral("Empfang"), before);
    QVERIFY(!page.isEmpty());
    QVERIFY2(sameSize(pageSizeOf(page), QSizeF(215.9, 279.4)), qPrintable(sizeText(pageSizeOf(page))));
}

QTEST_MAIN(TestPrintQueues)
#include "tst_printqueues.moc"
