// talonix-cli calibration-sheet and calibrate: the sheet written as a PDF
// file, rendered at 300 dpi with pdftoppm, misprinted by a known printer
// error and scanned (syntheticscan.h); calibrate must report that error,
// keep the correction that undoes it under the queue's name, and refine it
// when the sheet is printed again with the kept correction.
#include "clisandbox.h"
#include "pagecorrection.h"
#include "printercorrections.h"
#include "syntheticscan.h"

#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>
#include <cmath>
#include <memory>

namespace {

using testcli::Result;

constexpr double kDpi = 300;

// The error in the first line of calibrate's output.
struct Reported {
    bool ok = false;
    print::PrinterError error;
};

Reported reportedError(const QByteArray &out)
{
    // dx, dy with two decimals, sx, sy with four, rot with two.
    static const QRegularExpression line(
        QStringLiteral(R"(^dx=(-?\d+\.\d\d) dy=(-?\d+\.\d\d) sx=(\d+\.\d{4}) sy=(\d+\.\d{4}) rot=(-?\d+\.\d\d)$)"));
    const QRegularExpressionMatch m = line.match(QString::fromUtf8(out).section(u'\n', 0, 0));
    Reported r;
    if (!m.hasMatch())
        return r;
    r.ok = true;
    r.error = {m.captured(1).toDouble(), m.captured(2).toDouble(), m.captured(3).toDouble(),
               m.captured(4).toDouble(), m.captured(5).toDouble()};
    return r;
}

} // namespace

class TestCliCalibrate : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void errorFoundKeptByQueueNameAndRefined();
    void marksNotFoundSaysWhichWere();
    void sheetShowsTheSlotsOfItsKind();
    void wrongCommandLine_data();
    void wrongCommandLine();

private:
    Result run(const QStringList &arguments) const { return m_box->run(arguments); }
    QString path(const QString &name) const { return m_box->path(name); }
    // The SEPA sheet written by calibration-sheet and rendered in grey at
    // 300 dpi; a null picture after a failure.
    QImage sheet(const QString &name) const;
    // `paper` as printed by a printer with `error` and scanned, saved as a
    // 300 dpi PNG file; its name.
    QString scanOf(const QImage &paper, const print::PrinterError &error, const QString &name) const;

    std::unique_ptr<testcli::Sandbox> m_box;
};

void TestCliCalibrate::init()
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdftoppm")).isEmpty())
        QSKIP("pdftoppm (poppler-utils) is not installed");
    m_box = std::make_unique<testcli::Sandbox>();
    QVERIFY(m_box->isValid());
    QVERIFY(QFile::copy(QStringLiteral(TALONIX_FTY), path(QStringLiteral("programm/ueberweisung.fty"))));
}

void TestCliCalibrate::cleanup() { m_box.reset(); }

QImage TestCliCalibrate::sheet(const QString &name) const
{
    const QString pdf = path(name + QStringLiteral(".pdf"));
    const Result r = run({QStringLiteral("calibration-sheet"), QStringLiteral("sepa"), QStringLiteral("--pdf"), pdf});
    if (r.status != 0) {
        qWarning("calibration-sheet: %d %s", r.status, r.err.constData());
        return {};
    }
    QProcess render;
    render.start(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("300"), QStringLiteral("-gray"),
                                              QStringLiteral("-singlefile"), QStringLiteral("-png"), pdf,
                                              path(name)});
    if (!render.waitForFinished(60000) || render.exitCode() != 0)
        return {};
    return QImage(path(name + QStringLiteral(".png"))).convertToFormat(QImage::Format_Grayscale8);
}

QString TestCliCalibrate::scanOf(const QImage &paper, const print::PrinterError &error, const QString &name) const
{
    QImage scan = syntheticscan::scanned(syntheticscan::misprinted(paper, error, kDpi), 2, 6, 30);
    scan.setDotsPerMeterX(int(std::lround(kDpi / 0.0254)));
    scan.setDotsPerMeterY(int(std::lround(kDpi / 0.0254)));
    const QString file = path(name);
    return scan.save(file) ? file : QString();
}

// The issue's example printer: 2.30 mm right, 1.70 mm up, 0.5 % too large,
// turned 0.40° clockwise.
void TestCliCalibrate::errorFoundKeptByQueueNameAndRefined()
{
    const print::PrinterError applied{2.30, -1.70, 1.005, 1.005, 0.40};
    const QImage paper = sheet(QStringLiteral("blatt"));
    QVERIFY(!paper.isNull());
    QCOMPARE(paper.width(), 2480); // A4 at 300 dpi
    const QString scan = scanOf(paper, applied, QStringLiteral("scan.png"));
    QVERIFY(!scan.isEmpty());

    // --dry-run measures and keeps nothing.
    const Result dry = run({QStringLiteral("calibrate"), QStringLiteral("--printer"), QStringLiteral("Buero"),
                            QStringLiteral("--scan"), scan, QStringLiteral("--dry-run")});
    QCOMPARE(dry.status, 0);
    QVERIFY(!print::readPrinterCorrection(m_box->settingsFile(), QStringLiteral("Buero")));

    const Result r = run({QStringLiteral("calibrate"), QStringLiteral("--printer"), QStringLiteral("Buero"),
                          QStringLiteral("--scan"), scan});
    QCOMPARE(r.status, 0);
    QCOMPARE(r.out.split('\n').value(0), dry.out.split('\n').value(0));
    const Reported found = reportedError(r.out);
    QVERIFY2(found.ok, r.out.constData());
    QVERIFY(std::abs(found.error.offsetX - 2.30) <= 0.03);
    QVERIFY(std::abs(found.error.offsetY + 1.70) <= 0.03);
    QVERIFY(std::abs(found.error.scaleX - 1.005) <= 0.0002);
    QVERIFY(std::abs(found.error.scaleY - 1.005) <= 0.0002);
    QVERIFY(std::abs(found.error.rotation - 0.40) <= 0.01);
    // Then each mark's remaining error, a small fraction of a millimetre.
    const QList<QByteArray> lines = r.out.trimmed().split('\n');
    QCOMPARE(lines.size(), 5);
    const char *names[] = {"oben links", "oben rechts", "unten links", "unten rechts"};
    for (int i = 0; i < 4; ++i) {
        QVERIFY2(lines[i + 1].startsWith(QByteArray("Marke ") + names[i] + ": "), lines[i + 1].constData());
        QVERIFY2(lines[i + 1].endsWith(" mm"), lines[i + 1].constData());
        const QList<QByteArray> words = lines[i + 1].split(' ');
        QVERIFY(words.value(words.size() - 2).toDouble() < 0.05);
    }

    // Kept under the queue's name: the correction undoes the printer's
    // error at every mark and at the form's corner; another queue and the
    // PDF output have none.
    const auto kept = print::readPrinterCorrection(m_box->settingsFile(), QStringLiteral("Buero"));
    QVERIFY(kept);
    for (const print::PaperPoint p : {print::PaperPoint{12, 120}, print::PaperPoint{198, 12},
                                      print::PaperPoint{12, 285}, print::PaperPoint{198, 285},
                                      print::PaperPoint{0, 0}}) {
        const print::PaperPoint landed = print::apply(applied, print::apply(*kept, p));
        QVERIFY2(std::hypot(landed.x - p.x, landed.y - p.y) < 0.05, qPrintable(QString::number(p.x)));
    }
    QVERIFY(!print::readPrinterCorrection(m_box->settingsFile(), QStringLiteral("Keller")));
    QVERIFY(!print::readPrinterCorrection(m_box->settingsFile(), QString::fromUtf16(print::kPdfOutput)));

    // The PDF output, calibrated the same way, prints its next sheet with
    // the kept correction: measured again on the same printer, the scan is
    // taken as printed with that correction, so the same printer's error is
    // found again (not what is left of it) and the correction is not
    // doubled.
    QCOMPARE(run({QStringLiteral("calibrate"), QStringLiteral("--printer"), QStringLiteral("pdf"),
                  QStringLiteral("--scan"), scan})
                 .status,
             0);
    const auto pdfKept = print::readPrinterCorrection(m_box->settingsFile(), QString::fromUtf16(print::kPdfOutput));
    QVERIFY(pdfKept);
    const QImage corrected = sheet(QStringLiteral("korrigiert"));
    QVERIFY(!corrected.isNull());
    const QString again = scanOf(corrected, applied, QStringLiteral("wieder.png"));
    QCOMPARE(run({QStringLiteral("calibrate"), QStringLiteral("--printer"), QStringLiteral("pdf"),
                  QStringLiteral("--scan"), again})
                 .status,
             0);
    const Reported second = reportedError(run({QStringLiteral("calibrate"), QStringLiteral("--printer"),
                                               QStringLiteral("Keller"), QStringLiteral("--scan"), again,
                                               QStringLiteral("--dry-run")})
                                              .out);
    QVERIFY(second.ok);
    // Keller has no correction: the corrected sheet measured as printed
    // without one shows next to no error.
    QVERIFY(std::abs(second.error.offsetX) <= 0.05 && std::abs(second.error.offsetY) <= 0.05);
    QVERIFY(std::abs(second.error.scaleX - 1) <= 0.0002 && std::abs(second.error.scaleY - 1) <= 0.0002);
    QVERIFY(std::abs(second.error.rotation) <= 0.01);
    const auto refined = print::readPrinterCorrection(m_box->settingsFile(), QString::fromUtf16(print::kPdfOutput));
    QVERIFY(refined);
    for (const print::PaperPoint p : {print::PaperPoint{12, 120}, print::PaperPoint{198, 285}}) {
        const print::PaperPoint a = print::apply(*pdfKept, p), b = print::apply(*refined, p);
        QVERIFY(std::hypot(a.x - b.x, a.y - b.y) < 0.05);
    }
}

void TestCliCalibrate::marksNotFoundSaysWhichWere()
{
    const QImage paper = sheet(QStringLiteral("blatt"));
    QVERIFY(!paper.isNull());
    // The sheet's upper half only: the two lower marks are missing.
    QImage top = paper.copy(0, 0, paper.width(), paper.height() / 2);
    top.setDotsPerMeterX(int(std::lround(kDpi / 0.0254)));
    top.setDotsPerMeterY(int(std::lround(kDpi / 0.0254)));
    const QString file = path(QStringLiteral("halb.png"));
    QVERIFY(top.save(file));
    const Result r = run({QStringLiteral("calibrate"), QStringLiteral("--printer"), QStringLiteral("Buero"),
                          QStringLiteral("--scan"), file});
    QCOMPARE(r.status, 1);
    QVERIFY(r.out.isEmpty());
    QVERIFY2(r.err.contains("(gefunden: oben links, oben rechts; nicht gefunden: unten links, unten rechts)"),
             r.err.constData());
    QVERIFY(!QFile::exists(m_box->settingsFile())
            || !print::readPrinterCorrection(m_box->settingsFile(), QStringLiteral("Buero")));
}

// With several forms a sheet of that kind the sheet names each slot; the
// kinds keep their own settings.
void TestCliCalibrate::sheetShowsTheSlotsOfItsKind()
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        QSKIP("pdftotext (poppler-utils) is not installed");
    QVERIFY(m_box->writeSettings("[TMainForm]\nFormsPerSheetEdit2_Value=2\nFormDistanceEdit2_Value=140\n"
                                 "FormsPerSheetEdit3_Value=3\n"));
    const auto textOf = [&](const QString &kind) {
        const QString pdf = path(kind + QStringLiteral(".pdf"));
        const Result r = run({QStringLiteral("calibration-sheet"), kind, QStringLiteral("--pdf"), pdf});
        QProcess text;
        text.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
        text.waitForFinished(30000);
        return r.status == 0 ? QString::fromUtf8(text.readAllStandardOutput()) : QString();
    };
    const QString sepa = textOf(QStringLiteral("sepa"));
    QVERIFY2(sepa.contains(u"Platz 2 von 2"_qs) && sepa.contains(u"2 Formulare je Blatt, Abstand der Oberkanten 140 mm"_qs),
             qPrintable(sepa));
    const QString debit = textOf(QStringLiteral("debit"));
    QVERIFY2(debit.contains(u"Platz 3 von 3"_qs) && debit.contains(u"Abstand der Oberkanten 99 mm"_qs), qPrintable(debit));
    const QString domestic = textOf(QStringLiteral("domestic"));
    QVERIFY(!domestic.isEmpty());
    QVERIFY(!domestic.contains(u"Platz"_qs));
}

void TestCliCalibrate::wrongCommandLine_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("message");
    QTest::newRow("sheet without --pdf") << QStringList{u"calibration-sheet"_qs, u"sepa"_qs} << 2
                                         << QByteArray("braucht --pdf DATEI");
    QTest::newRow("sheet of no form") << QStringList{u"calibration-sheet"_qs, u"bar"_qs, u"--pdf"_qs, u"x.pdf"_qs}
                                      << 2 << QByteArray("bar");
    QTest::newRow("calibrate without --printer") << QStringList{u"calibrate"_qs, u"--scan"_qs, u"s.png"_qs} << 2
                                                 << QByteArray("braucht --printer NAME");
    QTest::newRow("calibrate without --scan") << QStringList{u"calibrate"_qs, u"--printer"_qs, u"pdf"_qs} << 2
                                              << QByteArray("braucht --scan DATEI");
    QTest::newRow("scan missing") << QStringList{u"calibrate"_qs, u"--printer"_qs, u"pdf"_qs, u"--scan"_qs,
                                                 u"fehlt.png"_qs}
                                  << 1 << QByteArray("fehlt.png");
}

void TestCliCalibrate::wrongCommandLine()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, status);
    QFETCH(QByteArray, message);
    const Result r = run(arguments);
    QCOMPARE(r.status, status);
    QVERIFY2(r.err.contains(message), r.err.constData());
}

QTEST_GUILESS_MAIN(TestCliCalibrate)
#include "tst_clicalibrate.moc"
