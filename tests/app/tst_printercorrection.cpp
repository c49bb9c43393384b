// "Druckerkorrektur..." on the settings tab: the page correction of a
// printer shown, edited, reset and kept by the queue's name; a print in the
// window moved by it, also after a restart with another list of queues;
// the correction measured from a synthetic scan of the calibration sheet
// ("Aus Scan berechnen...", the result dialog, "Übernehmen") and from the
// three lengths measured by hand. The printers are a list of the test's
// own; every print goes to a PDF file.
#include "apptestsupport.h"
#include "pagecorrection.h"
#include "printercorrections.h"
#include "printersystem.h"
#include "settingsfile.h"
#include "sheetpicture.h"
#include "syntheticscan.h"
#include "tprintercorrectionform.h"
#include "tscanresultform.h"
#include "windowprintsupport.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QInputDialog>
#include <QLabel>
#include <QPrinterInfo>
#include <QTemporaryDir>
#include <cmath>
#include <functional>
#include <optional>

using windowprint::PrintDialogAnswer;
using Correction = print::PageCorrection;

Q_DECLARE_METATYPE(print::PrinterError)
Q_DECLARE_METATYPE(print::PageCorrection)

namespace {

// A printer system with queues of the test's own, the window's printer
// being `current`.
struct FakePrinters {
    QStringList names;
    QString current;

    app::PrinterSystem system()
    {
        app::PrinterSystem s;
        s.printerNames = [this] { return names; };
        s.currentPrinter = [this](const QPrinter &) { return current; };
        s.selectPrinter = [](QPrinter &, const QString &) {};
        return s;
    }
};


QString describe(const std::optional<Correction> &c)
{
    if (!c)
        return u"keine"_qs;
    return u"dx=%1 dy=%2 sx=%3 sy=%4 rot=%5"_qs.arg(c->offsetX, 0, 'f', 4).arg(c->offsetY, 0, 'f', 4)
        .arg(c->scaleX, 0, 'f', 6).arg(c->scaleY, 0, 'f', 6).arg(c->rotation, 0, 'f', 4);
}

// How far apart two corrections put a point of the sheet, the most over
// the four marks and the corners of the form, millimetres.
double apart(const Correction &a, const Correction &b)
{
    double most = 0;
    for (const print::PaperPoint p : {print::PaperPoint{12, 120}, print::PaperPoint{198, 12},
                                      print::PaperPoint{12, 285}, print::PaperPoint{198, 285},
                                      print::PaperPoint{0, 0}, print::PaperPoint{150, 106}}) {
        const print::PaperPoint pa = print::apply(a, p), pb = print::apply(b, p);
        most = std::max(most, std::hypot(pa.x - pb.x, pa.y - pb.y));
    }
    return most;
}

// The user at the printer correction dialog: `act` runs inside it; then
// OK or "Abbrechen". Remembers what the dialog showed when it opened.
struct CorrectionUser {
    std::function<void(app::TPrinterCorrectionForm &)> act;
    bool ok = true;
    QString printerShown;
    QStringList printersOffered;
    std::vector<double> fieldsShown;
    // Nested dialogs (the result dialog, the resolution): their answer.
    std::function<int(QDialog &)> nested;
    int opened = 0;

    int operator()(QDialog &dialog)
    {
        auto *form = qobject_cast<app::TPrinterCorrectionForm *>(&dialog);
        if (!form)
            return nested ? nested(dialog) : int(QDialog::Rejected);
        ++opened;
        auto *combo = form->findChild<QComboBox *>(u"PrinterCombo"_qs);
        printerShown = combo->currentText();
        printersOffered.clear();
        for (int i = 0; i < combo->count(); ++i)
            printersOffered << combo->itemText(i);
        fieldsShown.clear();
        for (const char *name : {"OffsetXEd", "OffsetYEd", "ScaleXEd", "ScaleYEd", "RotationEd"})
            fieldsShown.push_back(form->findChild<QDoubleSpinBox *>(QLatin1String(name))->value());
        if (act)
            act(*form);
        form->findChild<QPushButton *>(ok ? u"OkBtn"_qs : u"CancelBtn"_qs)->click();
        return form->result();
    }
};

void setField(QDialog &dialog, const char *name, double value)
{
    dialog.findChild<QDoubleSpinBox *>(QLatin1String(name))->setValue(value);
}

void choosePrinter(QDialog &dialog, const QString &shown)
{
    auto *combo = dialog.findChild<QComboBox *>(u"PrinterCombo"_qs);
    combo->setCurrentIndex(combo->findText(shown));
}

void click(QDialog &dialog, const char *name)
{
    dialog.findChild<QPushButton *>(QLatin1String(name))->click();
}

// A scan of the calibration sheet printed with `printedWith` by a printer
// with `error`, blurred and with noise, saved as PNG into `path`; with
// `withResolution` false the file names no resolution (it reads as the
// default 72 dpi or less).
bool writeScan(const QString &path, const print::PrinterError &error, const Correction &printedWith,
               bool withResolution)
{
    QString why;
    const QImage sheet = sheetpicture::sepaSheet(QStringLiteral(TALONIX_FTY), printedWith, &why);
    if (sheet.isNull()) {
        qWarning("%s", qPrintable(why));
        return false;
    }
    QImage scan = syntheticscan::scanned(syntheticscan::misprinted(sheet, error), 2, 3, 7);
    const int perMetre = withResolution ? int(std::lround(sheetpicture::kDpi / 0.0254)) : int(std::lround(72 / 0.0254));
    scan.setDotsPerMeterX(perMetre);
    scan.setDotsPerMeterY(perMetre);
    return scan.save(path, "PNG");
}


} // namespace

class PrinterCorrection : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void editedResetAndKeptByQueueName();
    void cancelKeepsNothing();
    void printMovedAcrossARestartWithOtherQueues();
    void scanGivesTheCorrectionThatUndoesTheError_data();
    void scanGivesTheCorrectionThatUndoesTheError();
    void scanWithoutMarksSaysWhatWasFound();
    void resultNotTakenKeepsNothing();
    void threeLengthsByHand();

private:
    void restart()
    {
        m_program->close();
        m_program->create();
        QVERIFY(m_program->start());
    }
    const apptest::Sandbox &sandbox() const { return m_program->sandbox(); }
    QString settingsFile() const
    {
        return settings::registryFilePath(sandbox().configHome(), u"talonix"_qs);
    }
    std::optional<Correction> kept(const QString &printer) const
    {
        return print::readPrinterCorrection(settingsFile(), printer);
    }
    void keep(const QString &printer, const Correction &c) const
    {
        QVERIFY(!print::writePrinterCorrection(settingsFile(), printer, c));
    }
    // Opens "Druckerkorrektur..." with `user` answering.
    void openDialog(CorrectionUser &user)
    {
        apptest::ScriptedUser scripted(QMessageBox::Ok);
        scripted.onDialog = std::ref(user);
        m_program->click("PrinterCorrectionBtn");
        m_questions = scripted.questions;
    }

    FakePrinters m_printers; // outlives the windows
    std::unique_ptr<windowprint::Program> m_program;
    std::vector<ui::Question> m_questions;
};

void PrinterCorrection::init()
{
    if (!QPrinterInfo::availablePrinterNames().isEmpty())
        QSKIP("This machine has print queues; the window's printer would not be the PDF output.");
    m_printers = {{u"Buero"_qs, u"Keller"_qs}, u"Buero"_qs};
    app::setPrinterSystem(m_printers.system());
    m_program = std::make_unique<windowprint::Program>();
    QVERIFY(m_program->start());
}

void PrinterCorrection::cleanup()
{
    m_program.reset();
    app::setPrinterSystem({});
}

// The dialog opens on the window's printer with its kept correction (none:
// all nought), offers every queue and the PDF output; edits of two
// printers are kept on OK, each under its queue's name, "Zurücksetzen"
// removes a printer's value. The fields' units: 0.1 mm, 0.1 ‰, 0.01°.
void PrinterCorrection::editedResetAndKeptByQueueName()
{
    keep(u"Keller"_qs, Correction{1, 2, 1.001, 0.999, 0.1});
    CorrectionUser user;
    user.act = [](app::TPrinterCorrectionForm &d) {
        setField(d, "OffsetXEd", 2.3);
        setField(d, "OffsetYEd", -1.7);
        setField(d, "ScaleXEd", 5.0);
        setField(d, "ScaleYEd", -0.5);
        setField(d, "RotationEd", 0.4);
        choosePrinter(d, u"Keller"_qs);
        click(d, "ResetBtn");
        choosePrinter(d, u"PDF-Datei"_qs);
        setField(d, "OffsetXEd", 0.55); // 0.1 mm: shown and kept as 0.6 (or 0.5)
    };
    openDialog(user);

    QCOMPARE(user.opened, 1);
    QCOMPARE(user.printerShown, u"Buero"_qs);
    QCOMPARE(user.printersOffered, (QStringList{u"Buero"_qs, u"Keller"_qs, u"PDF-Datei"_qs}));
    QCOMPARE(user.fieldsShown, (std::vector<double>{0, 0, 0, 0, 0}));
    QVERIFY(m_questions.empty());
    const std::optional<Correction> buero = kept(u"Buero"_qs);
    QVERIFY2((buero && apart(*buero, Correction{2.3, -1.7, 1.005, 0.9995, 0.4}) < 1e-9), qPrintable(describe(buero)));
    QVERIFY2(!kept(u"Keller"_qs), qPrintable(describe(kept(u"Keller"_qs))));
    const std::optional<Correction> pdf = kept(QString::fromUtf16(print::kPdfOutput));
    QVERIFY2(pdf && std::abs(std::abs(pdf->offsetX - 0.55) - 0.05) < 1e-9, qPrintable(describe(pdf)));

    // opened again: the kept values, in the fields' units
    CorrectionUser again;
    again.ok = false;
    openDialog(again);
    QCOMPARE(again.fieldsShown, (std::vector<double>{2.3, -1.7, 5.0, -0.5, 0.4}));
}

void PrinterCorrection::cancelKeepsNothing()
{
    keep(u"Buero"_qs, Correction{1, 2, 1, 1, 0});
    CorrectionUser user;
    user.ok = false;
    user.act = [](app::TPrinterCorrectionForm &d) {
        setField(d, "OffsetXEd", 9);
        choosePrinter(d, u"Keller"_qs);
        setField(d, "OffsetYEd", 9);
    };
    openDialog(user);
    QCOMPARE(user.fieldsShown, (std::vector<double>{1, 2, 0, 0, 0}));
    QVERIFY((kept(u"Buero"_qs) == Correction{1, 2, 1, 1, 0}));
    QVERIFY(!kept(u"Keller"_qs));
}

// A correction set in the dialog moves the SEPA print on its printer; after
// a restart with a queue list that changed (a new queue before it, another
// gone) it still belongs to that printer, and a print on another queue is
// not moved.
void PrinterCorrection::printMovedAcrossARestartWithOtherQueues()
{
    if (!windowprint::haveTools({"pdftotext"}))
        QSKIP("pdftotext not installed");
    QTemporaryDir out;
    const auto printed = [&](const QString &name) -> std::optional<QPointF> {
        windowprint::fillScreen(*m_program, app::TMainForm::FormKind::Sepa);
        PrintDialogAnswer answer{out.filePath(name)};
        apptest::ScriptedUser user(QMessageBox::Yes); // printed again: yes
        user.onDialog = std::ref(answer);
        m_program->click("BitBtnXP3");
        const windowprint::Word *w = nullptr;
        const auto words = windowprint::wordsOf(answer.pdf);
        w = windowprint::findWord(words, u"Rechnung4711"_qs);
        if (!w) {
            qWarning("no word in %s (%d dialogs, %d words, %d questions: %s)", qPrintable(name), answer.dialogs,
                     int(words.size()), int(user.questions.size()),
                     user.questions.empty() ? "" : qPrintable(user.questions.back().text));
            return std::nullopt;
        }
        return QPointF(w->x, w->y);
    };
    const std::optional<QPointF> plain = printed(u"ohne.pdf"_qs);
    QVERIFY(plain);

    CorrectionUser user;
    user.act = [](app::TPrinterCorrectionForm &d) {
        setField(d, "OffsetXEd", 10);
        setField(d, "OffsetYEd", 5);
    };
    openDialog(user);
    const std::optional<QPointF> moved = printed(u"mit.pdf"_qs);
    QVERIFY(moved);
    QVERIFY2(std::abs(moved->x() - plain->x() - 10) < 0.3 && std::abs(moved->y() - plain->y() - 5) < 0.3,
             qPrintable(u"%1, %2"_qs.arg(moved->x() - plain->x()).arg(moved->y() - plain->y())));

    m_printers.names = {u"Neu"_qs, u"Buero"_qs};
    restart();
    const std::optional<QPointF> after = printed(u"danach.pdf"_qs);
    QVERIFY(after);
    QVERIFY2(std::abs(after->x() - moved->x()) < 0.05 && std::abs(after->y() - moved->y()) < 0.05,
             qPrintable(u"%1, %2"_qs.arg(after->x() - moved->x()).arg(after->y() - moved->y())));
    CorrectionUser again;
    again.ok = false;
    openDialog(again);
    QCOMPARE(again.printerShown, u"Buero"_qs);
    QCOMPARE(again.printersOffered, (QStringList{u"Neu"_qs, u"Buero"_qs, u"PDF-Datei"_qs}));
    QCOMPARE(again.fieldsShown, (std::vector<double>{10, 5, 0, 0, 0}));

    m_printers.current = u"Neu"_qs;
    const std::optional<QPointF> other = printed(u"anderer.pdf"_qs);
    QVERIFY(other);
    QVERIFY(std::abs(other->x() - plain->x()) < 0.05 && std::abs(other->y() - plain->y()) < 0.05);
}

void PrinterCorrection::scanGivesTheCorrectionThatUndoesTheError_data()
{
    QTest::addColumn<print::PrinterError>("error");
    QTest::addColumn<Correction>("printedWith");
    QTest::addColumn<bool>("withResolution");
    // the printer's error: dx, dy in mm, sx, sy, rot in degrees clockwise
    QTest::newRow("resolution from the file") << print::PrinterError{2.3, -1.7, 1.005, 1.005, 0.4} << Correction{} << true;
    QTest::newRow("resolution typed") << print::PrinterError{-5, 4.5, 0.99, 1.01, -1} << Correction{} << false;
    QTest::newRow("printed with a kept correction")
        << print::PrinterError{1.2, 0.8, 1.002, 0.998, 0.25} << Correction{-0.5, 0.3, 1.001, 1.0, 0.05} << true;
}

// The scan of a sheet misprinted by a known error: the result dialog shows
// that error and each mark's remaining error; "Übernehmen" keeps the
// correction that undoes it for the chosen printer, and the fields show it.
void PrinterCorrection::scanGivesTheCorrectionThatUndoesTheError()
{
    QFETCH(print::PrinterError, error);
    QFETCH(Correction, printedWith);
    QFETCH(bool, withResolution);
    if (!printedWith.isIdentity())
        keep(u"Keller"_qs, printedWith);
    const QString scan = sandbox().path(u"scan.png"_qs);
    QVERIFY(writeScan(scan, error, printedWith, withResolution));
    apptest::FileAnswer file(scan);

    QStringList resultShown;
    double worstResidual = -1;
    int resolutionAsked = 0;
    CorrectionUser user;
    user.act = [](app::TPrinterCorrectionForm &d) {
        choosePrinter(d, u"Keller"_qs);
        click(d, "ScanBtn");
    };
    user.nested = [&](QDialog &dialog) {
        if (auto *ask = qobject_cast<QInputDialog *>(&dialog)) {
            ++resolutionAsked;
            ask->setIntValue(300);
            return int(QDialog::Accepted);
        }
        if (!qobject_cast<app::TScanResultForm *>(&dialog))
            return int(QDialog::Rejected);
        for (const char *name : {"OffsetXValue", "OffsetYValue", "ScaleXValue", "ScaleYValue", "RotationValue"})
            resultShown << dialog.findChild<QLabel *>(QLatin1String(name))->text();
        for (int i = 0; i < 4; ++i) {
            const QString text = dialog.findChild<QLabel *>(u"Residual%1Value"_qs.arg(i))->text();
            worstResidual = std::max(worstResidual, QLocale(QLocale::German).toDouble(text.section(u' ', 0, 0)));
        }
        return int(QDialog::Accepted);
    };
    openDialog(user);

    QVERIFY2(m_questions.empty(), m_questions.empty() ? "" : qPrintable(m_questions[0].text));
    QCOMPARE(resolutionAsked, withResolution ? 0 : 1);
    QCOMPARE(file.questions.size(), std::size_t(1));
    // shown in German, with units, as measured: within 0.05 mm, 0.2 ‰ and 0.01°
    QCOMPARE(resultShown.size(), 5);
    const QStringList units{u" mm"_qs, u" mm"_qs, u" ‰)"_qs, u" ‰)"_qs, u"°"_qs};
    const double expected[] = {error.offsetX, error.offsetY, error.scaleX, error.scaleY, error.rotation};
    const double tolerance[] = {0.05, 0.05, 0.0002, 0.0002, 0.01};
    for (int i = 0; i < 5; ++i) {
        const QString &text = resultShown[i];
        bool number = false;
        const double value = QLocale(QLocale::German).toDouble(text.section(u' ', 0, 0).remove(u'°'), &number);
        QVERIFY2(number && text.endsWith(units[i]) && std::abs(value - expected[i]) <= tolerance[i], qPrintable(text));
    }
    QVERIFY(worstResidual >= 0 && worstResidual <= 0.05);
    // what was kept undoes the error: a sheet printed with it lands within
    // 0.05 mm of its place
    const std::optional<Correction> keller = kept(u"Keller"_qs);
    QVERIFY(keller);
    QVERIFY2(apart(*keller, print::undoing(error)) < 0.05, qPrintable(describe(keller)));
    QVERIFY(!kept(u"Buero"_qs));
}

void PrinterCorrection::scanWithoutMarksSaysWhatWasFound()
{
    const QString blank = sandbox().path(u"leer.png"_qs);
    QVERIFY(sheetpicture::blankPaper().save(blank, "PNG"));
    apptest::FileAnswer file(blank);
    int results = 0;
    CorrectionUser user;
    user.act = [](app::TPrinterCorrectionForm &d) { click(d, "ScanBtn"); };
    user.nested = [&](QDialog &) {
        ++results;
        return int(QDialog::Accepted);
    };
    openDialog(user);
    QCOMPARE(results, 0);
    QCOMPARE(m_questions.size(), std::size_t(1));
    QVERIFY2(m_questions[0].text.contains(u"gefunden"_qs), qPrintable(m_questions[0].text));
    QCOMPARE(m_questions[0].icon, QMessageBox::Critical);
    QVERIFY(!kept(u"Buero"_qs));
}

// "Abbrechen" in the result dialog: nothing kept, the fields unchanged.
void PrinterCorrection::resultNotTakenKeepsNothing()
{
    const QString scan = sandbox().path(u"scan.png"_qs);
    QVERIFY((writeScan(scan, print::PrinterError{1, 1, 1, 1, 0}, Correction{}, true)));
    apptest::FileAnswer file(scan);
    int results = 0;
    std::vector<double> after;
    CorrectionUser user;
    user.ok = false;
    user.act = [&](app::TPrinterCorrectionForm &d) {
        click(d, "ScanBtn");
        after.push_back(d.correction().offsetX);
    };
    user.nested = [&](QDialog &dialog) {
        results += qobject_cast<app::TScanResultForm *>(&dialog) != nullptr;
        return int(QDialog::Rejected);
    };
    openDialog(user);
    QCOMPARE(results, 1);
    QCOMPARE(after, std::vector<double>{0});
    QVERIFY(!kept(u"Buero"_qs));
}

// The three lengths the sheet names, as a ruler measures them on a sheet
// that a printer put 2.3 mm right, 1.7 mm up and turned 0.4° clockwise:
// A and B to the top left mark (12, 120), C to the top right one (198, 12).
// The correction that undoes it is kept on OK; the scale stays.
void PrinterCorrection::threeLengthsByHand()
{
    const double t = 0.4 * M_PI / 180;
    const double a = 2.3 + 12 * std::cos(t) - 120 * std::sin(t);
    const double b = -1.7 + 12 * std::sin(t) + 120 * std::cos(t);
    const double c = -1.7 + 198 * std::sin(t) + 12 * std::cos(t);
    CorrectionUser user;
    user.act = [&](app::TPrinterCorrectionForm &d) {
        setField(d, "HandAEd", std::round(a * 10) / 10);
        setField(d, "HandBEd", std::round(b * 10) / 10);
        setField(d, "HandCEd", std::round(c * 10) / 10);
        click(d, "HandBtn");
    };
    openDialog(user);
    QVERIFY(m_questions.empty());
    const std::optional<Correction> buero = kept(u"Buero"_qs);
    QVERIFY(buero);
    // lengths read to 0.1 mm: within what that leaves over 186 mm
    QVERIFY2(apart(*buero, print::undoing(print::PrinterError{2.3, -1.7, 1, 1, 0.4})) < 0.25, qPrintable(describe(buero)));
    QCOMPARE(buero->scaleX, 1.0);

    // lengths that give no turn of at most 5°: a message, nothing kept
    CorrectionUser wrong;
    wrong.act = [](app::TPrinterCorrectionForm &d) {
        click(d, "ResetBtn");
        setField(d, "HandAEd", 12);
        setField(d, "HandBEd", 120);
        setField(d, "HandCEd", 60);
        click(d, "HandBtn");
    };
    wrong.ok = false;
    openDialog(wrong);
    QCOMPARE(m_questions.size(), std::size_t(1));
    QCOMPARE(m_questions[0].icon, QMessageBox::Critical);
}

QTEST_MAIN(PrinterCorrection)
#include "tst_printercorrection.moc"
