// The GiroCode in the window: the dialog of "GiroCode..." on the SEPA tab
// with the code of the screen's transfer, its pictures saved and read back
// with zbarimg; the message instead of a code; the option "GiroCode neben
// dem Formular drucken" kept across a restart; and the printed SEPA page
// with its scan, the code read back from the rendered page below the form.
#include "apptestsupport.h"
#include "decimalfield.h"
#include "filenameedit.h"
#include "tgirocodeform.h"
#include "tmainform.h"
#include "windowprintsupport.h"

#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTest>

namespace {

using windowprint::PrintDialogAnswer;
using windowprint::Program;

// The payload of the screen as windowprint::fillScreen fills it, line by line.
const QList<QByteArray> kScreenLines{"BCD", "002", "1", "SCT", "BYLADEM1001", "Stra\xC3\x9F" "enbau",
                                     "DE02120300000000202051", "EUR12.50", "", "", "Rechnung4711 Kunde12"};

// zbarimg's reading of a picture, its lines; one line saying why when
// there is none.
QList<QByteArray> decodedLines(const QString &picture)
{
    const QString zbarimg = QStandardPaths::findExecutable(u"zbarimg"_qs);
    if (zbarimg.isEmpty())
        return {"<zbarimg fehlt: Debian-Paket zbar-tools, siehe scripts/deps.sh>"};
    QProcess p;
    p.start(zbarimg, {u"--raw"_qs, u"-q"_qs, u"-Sbinary"_qs, picture});
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return {"<kein Code gelesen>"};
    QByteArray out = p.readAllStandardOutput();
    if (out.endsWith('\n'))
        out.chop(1);
    return out.split('\n');
}

QString labelText(QDialog &dialog, const char *name)
{
    auto *label = dialog.findChild<QLabel *>(QLatin1String(name));
    return label ? label->text() : u"<kein Feld>"_qs;
}

// Answers the GiroCode dialog: notes what it shows and saves the code
// through both buttons into the files `png` and `svg` (typed without
// their endings).
struct GiroCodeDialogAnswer {
    QString png, svg;
    QStringList shown; // payee, IBAN, amount, amount in words
    QPixmap code;
    int dialogs = 0;

    int operator()(QDialog &dialog)
    {
        if (dialog.objectName() != u"TGiroCodeForm"_qs)
            return QDialog::Rejected;
        ++dialogs;
        shown = {dialog.windowTitle(), labelText(dialog, "EmpfLabel"), labelText(dialog, "IbanLabel"),
                 labelText(dialog, "BetragLabel"), labelText(dialog, "WortLabel")};
        code = dialog.findChild<QLabel *>(u"CodeImage"_qs)->pixmap();
        for (const auto &[button, name] : {std::pair{"PngBtn", png}, std::pair{"SvgBtn", svg}}) {
            const QString file = name;
            ui::setFileHandler([file](const ui::FileQuestion &) { return file; });
            dialog.findChild<QPushButton *>(QLatin1String(button))->click();
        }
        ui::setFileHandler({});
        return QDialog::Rejected;
    }
};

} // namespace

class GiroCode : public QObject {
    Q_OBJECT
private slots:
    void dialogShowsAndSavesTheScreensCode();
    void noCodeGivesAMessage_data();
    void noCodeGivesAMessage();
    void optionOffAtFirstAndKeptAcrossARestart();
    void printedWithTheScanBelowTheForm();
    void notPrintedWhenSwitchedOffOrWithoutScan_data();
    void notPrintedWhenSwitchedOffOrWithoutScan();
};

void GiroCode::dialogShowsAndSavesTheScreensCode()
{
    Program p;
    QVERIFY(p.start());
    windowprint::fillScreen(p, app::TMainForm::FormKind::Sepa);
    QTemporaryDir out;
    GiroCodeDialogAnswer answer{out.filePath(u"code"_qs), out.filePath(u"zeichnung"_qs)};
    apptest::ScriptedUser user;
    user.onDialog = std::ref(answer);
    p.click("GiroCodeBtn");
    QCOMPARE(answer.dialogs, 1);
    QVERIFY(user.questions.empty());
    QCOMPARE(answer.shown, (QStringList{u"GiroCode"_qs, u"Straßenbau"_qs, u"DE02 1203 0000 0000 2020 51"_qs,
                                        u"12,50 EUR"_qs, u"zwölf Euro und fünfzig Cent"_qs}));

    // The picture on the screen and the saved PNG read as the code.
    const QString shown = out.filePath(u"shown.png"_qs);
    QVERIFY(answer.code.save(shown));
    QCOMPARE(decodedLines(shown), kScreenLines);
    QCOMPARE(decodedLines(out.filePath(u"code.png"_qs)), kScreenLines);
    // The drawing, named without its ending, gets ".svg"; the screen's 92
    // bytes make a code of 41 modules, 49 with the light border.
    QFile svg(out.filePath(u"zeichnung.svg"_qs));
    QVERIFY(svg.open(QIODevice::ReadOnly));
    const QByteArray drawing = svg.readAll();
    QVERIFY(drawing.startsWith("<?xml"));
    QVERIFY(drawing.contains("viewBox=\"0 0 49 49\""));
}

void GiroCode::noCodeGivesAMessage_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message");
    QTest::newRow("Swiss francs") << u"ComboBox1"_qs << u"CHF"_qs
                                  << u"Ein GiroCode ist nur für Beträge in EUR möglich, nicht in „CHF“."_qs;
    QTest::newRow("no IBAN") << u"Edit3"_qs << QString() << u"Für einen GiroCode fehlt die IBAN des Empfängers."_qs;
    QTest::newRow("amount 0") << u"RxSpinEdit1"_qs << u"0"_qs
                              << u"Der Betrag „0“ liegt nicht zwischen 0,01 und 999.999.999,99 EUR; dafür gibt es "
                                 "keinen GiroCode."_qs;
    QTest::newRow("amount no number") << u"RxSpinEdit1"_qs << u"12a"_qs << u"Der Betrag „12a“ ist keine Zahl."_qs;
}

void GiroCode::noCodeGivesAMessage()
{
    QFETCH(QString, field);
    QFETCH(QString, text);
    QFETCH(QString, message);
    Program p;
    QVERIFY(p.start());
    windowprint::fillScreen(p, app::TMainForm::FormKind::Sepa);
    p.set(field.toLatin1().constData(), text);
    apptest::ScriptedUser user(QMessageBox::Ok);
    p.click("GiroCodeBtn");
    QVERIFY(user.dialogTitles.isEmpty());
    QCOMPARE(user.questions.size(), std::size_t(1));
    QCOMPARE(user.questions[0].caption, u"GiroCode"_qs);
    QCOMPARE(user.questions[0].text, message);
}

void GiroCode::optionOffAtFirstAndKeptAcrossARestart()
{
    Program p;
    QVERIFY(p.start());
    auto *option = p.find<QCheckBox>(u"GiroCodeCheck"_qs);
    QCOMPARE(option->text(), u"GiroCode neben dem Formular drucken"_qs);
    QVERIFY(!option->isChecked());
    option->setChecked(true);
    p.close();

    QFile conf(p.sandbox().configHome() + u"/talonix/talonix.conf"_qs);
    QVERIFY(conf.open(QIODevice::ReadOnly));
    QVERIFY(conf.readAll().contains("\nGiroCodeCheck_Checked=True\n"));
    p.create();
    QVERIFY(p.start());
    QVERIFY(p.find<QCheckBox>(u"GiroCodeCheck"_qs)->isChecked());
}

namespace {

// The form of the shipped template is 105.83 mm high; a scan of 1000 × 700
// pixels printed 148 mm wide is 103.6 mm high, so the form's rectangle ends
// 105.83 mm below the top of the printable area. The code (40 mm, quiet
// zone included) lies 10 mm below it, at the form's left edge.
constexpr double kFormHeight = 105.83;
constexpr double kCodeTop = kFormHeight + 10;
constexpr double kCodeSide = 40;
const QColor kScanGrey(225, 225, 225);

// Prints the SEPA screen through "D&rucken" into a PDF in `folder` and
// returns the page rendered at 10 pixels a millimetre; `printable` is the
// printable area's corner on the page, in millimetres.
QImage printSepaPage(const Program &p, const QString &folder, QPointF &printable)
{
    PrintDialogAnswer answer{QDir(folder).filePath(u"page.pdf"_qs)};
    apptest::ScriptedUser user;
    user.onDialog = std::ref(answer);
    p.click("BitBtnXP3");
    if (answer.dialogs != 1 || !user.questions.empty())
        return {};
    printable = answer.printableMillimetres.topLeft();
    return windowprint::renderedAt254(answer.pdf, folder);
}

// The bounding box of the dark pixels of `page` from `top` (pixels) down.
QRect darkBelow(const QImage &page, int top)
{
    int left = page.width(), right = -1, first = page.height(), last = -1;
    for (int y = std::max(top, 0); y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x)
            if (qGray(page.pixel(x, y)) < 128) {
                left = std::min(left, x);
                right = std::max(right, x);
                first = std::min(first, y);
                last = std::max(last, y);
            }
    return right < 0 ? QRect() : QRect(QPoint(left, first), QPoint(right, last));
}

void loadScan(const Program &p)
{
    QImage scan(1000, 700, QImage::Format_RGB32);
    scan.fill(kScanGrey);
    const QString path = QDir(p.sandbox().root()).filePath(u"scan.png"_qs);
    QVERIFY(scan.save(path));
    p.find<ui::FilenameEdit>(u"FilenameEdit1"_qs)->setText(path);
}

} // namespace

void GiroCode::printedWithTheScanBelowTheForm()
{
    if (!windowprint::haveTools({"pdftoppm"}))
        QSKIP("pdftoppm (poppler-utils) is not installed");
    Program p;
    QVERIFY(p.start());
    loadScan(p);
    p.find<QCheckBox>(u"GiroCodeCheck"_qs)->setChecked(true);
    windowprint::fillScreen(p, app::TMainForm::FormKind::Sepa);
    QTemporaryDir out;
    QPointF printable;
    const QImage page = printSepaPage(p, out.path(), printable);
    QVERIFY(!page.isNull());

    // Everything dark below the form is the code, inside its square and on
    // the paper. The screen's 92 bytes make a code of version 6 at level M,
    // 41 modules a side, with a light quiet zone of 4 modules around it: 49.
    const auto px = [](double mm) { return int(std::lround(mm * 10)); };
    const QRect code = darkBelow(page, px(printable.y() + kFormHeight) + 1);
    QVERIFY(!code.isNull());
    const QRectF square(printable.x(), printable.y() + kCodeTop, kCodeSide, kCodeSide);
    const double quiet = kCodeSide * 4 / 49;
    const auto near = [](double a, double b) { return std::abs(a - b) <= 0.3; };
    QVERIFY2(near(code.left() / 10.0, square.left() + quiet), qPrintable(QString::number(code.left() / 10.0)));
    QVERIFY2(near(code.top() / 10.0, square.top() + quiet), qPrintable(QString::number(code.top() / 10.0)));
    QVERIFY2(near((code.right() + 1) / 10.0, square.right() - quiet),
             qPrintable(QString::number((code.right() + 1) / 10.0)));
    QVERIFY2(near((code.bottom() + 1) / 10.0, square.bottom() - quiet),
             qPrintable(QString::number((code.bottom() + 1) / 10.0)));
    QVERIFY(square.bottom() < 297);

    const QString crop = out.filePath(u"code.png"_qs);
    QVERIFY(page.copy(QRect(px(square.left()) - 20, px(square.top()) - 20, px(kCodeSide) + 40, px(kCodeSide) + 40))
                .save(crop));
    QCOMPARE(decodedLines(crop), kScreenLines);
}

void GiroCode::notPrintedWhenSwitchedOffOrWithoutScan_data()
{
    QTest::addColumn<bool>("option");
    QTest::addColumn<bool>("scan");
    QTest::newRow("option off") << false << true;
    QTest::newRow("no scan") << true << false;
}

void GiroCode::notPrintedWhenSwitchedOffOrWithoutScan()
{
    QFETCH(bool, option);
    QFETCH(bool, scan);
    if (!windowprint::haveTools({"pdftoppm"}))
        QSKIP("pdftoppm (poppler-utils) is not installed");
    Program p;
    QVERIFY(p.start());
    if (scan)
        loadScan(p);
    p.find<QCheckBox>(u"GiroCodeCheck"_qs)->setChecked(option);
    windowprint::fillScreen(p, app::TMainForm::FormKind::Sepa);
    QTemporaryDir out;
    QPointF printable;
    const QImage page = printSepaPage(p, out.path(), printable);
    QVERIFY(!page.isNull());
    QVERIFY(darkBelow(page, int(std::lround((printable.y() + kFormHeight) * 10)) + 1).isNull());
    const QString whole = out.filePath(u"whole.png"_qs);
    QVERIFY(page.save(whole));
    QCOMPARE(decodedLines(whole), QList<QByteArray>{"<kein Code gelesen>"});
}

QTEST_MAIN(GiroCode)
#include "tst_girocode.moc"
