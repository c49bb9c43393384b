// "Markierte drucken..." and "Markierte Druckvorschau..." of the three
// lists: the selected records, each on its own page of one job, the date
// question at the start, the question before printing records again, the
// journal lines, and the screen and lists left as they were.
#include "apptestsupport.h"
#include "messageboxes.h"
#include "printedmarks.h"
#include "printercorrections.h"
#include "recordbuilders.h"
#include "settingsfile.h"
#include "tmainform.h"
#include "windowprintsupport.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QFile>
#include <QHelpEvent>
#include <QToolTip>
#include <QItemSelectionModel>
#include <QMessageBox>
#include <QPrintPreviewDialog>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

#include <cmath>

using Kind = app::TMainForm::FormKind;
using windowprint::fillScreen;
using windowprint::PrintDialogAnswer;
using windowprint::Program;

namespace {

// The object names of one form's widgets, so that a test can run for several forms with the same
// steps. The pointers are to string literals and stay valid for the whole run.
struct KindNames {
    const char *payee;   // the payee field of the screen
    const char *amount;  // its amount field
    const char *append;  // "Neuer Eintrag"
    const char *list;
    const char *print;   // "Markierte drucken..."
    const char *preview; // "Markierte Druckvorschau..."
    const char *output;  // the journal's word for the form
};

// Domestic and Sepa return from inside the switch; both debit kinds break out of it and get the
// names after it. SepaDebit would thus be given the paper debit's list, so the helpers here are
// called with the other three kinds.
KindNames namesOf(Kind kind)
{
    switch (kind) {
    case Kind::Domestic:
        return {"EmpfED", "PreisED", "NewEntryBtn", "ListView1", "PrintMarkedBtn", "PreviewMarkedBtn", "domestic"};
    case Kind::Sepa:
        return {"Edit2", "RxSpinEdit1", "BitBtnXP6", "ListView2", "SepaPrintMarkedBtn", "SepaPreviewMarkedBtn",
                "sepa"};
    case Kind::Debit:
    case Kind::SepaDebit: // not on paper
        break;
    }
    return {"Edit11", "RxSpinEdit2", "BitBtnXP11", "ListView3", "DebitPrintMarkedBtn", "DebitPreviewMarkedBtn",
            "debit"};
}

// Reads the file anew on every call, so a test sees what the last click added. A file that can't
// be opened gives no lines. The tests use field 1 (kind), 2 (payee), 5 (amount) and 9 (target).
QList<QStringList> journalLines(const Program &p)
{
    QFile f(p.sandbox().dataFolder() + u"druckprotokoll.txt"_qs);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QList<QStringList> out;
    const QList<QByteArray> lines = f.readAll().split('\n');
    for (qsizetype i = 1; i < lines.size(); ++i)
        if (!lines[i].isEmpty())
            out << QString::fromUtf8(lines[i]).split(u'\t');
    return out;
}

// Takes the number from the line of pdfinfo that starts with "Pages:": the six characters are cut
// off and the blanks trimmed, so "Pages:   2" gives 2. Without such a line the result is -1, which
// equals no expected count. Callers check for the tool first and skip without it.
int pagesOf(const QString &pdf)
{
    const QString info = QString::fromUtf8(windowprint::runTool(u"pdfinfo"_qs, {pdf}));
    for (const QString &line : info.split(u'\n'))
        if (line.startsWith(u"Pages:"_qs))
            return line.mid(6).trimmed().toInt();
    return -1;
}

// Records "Anna", "Bernd", "Clara" with 11, 22, 33 in the list of `kind`,
// added from the screen; the screen then shows "Clara".
void addThree(const Program &p, Kind kind)
{
    const KindNames n = namesOf(kind);
    // Fills the other fields once, so the three records differ in nothing but payee and amount.
    fillScreen(p, kind);
    const struct {
        const char16_t *payee;
        const char16_t *amount;
    } records[] = {{u"Anna", u"11"}, {u"Bernd", u"22"}, {u"Clara", u"33"}};
    for (const auto &r : records) {
        p.set(n.payee, QString::fromUtf16(r.payee));
        p.set(n.amount, QString::fromUtf16(r.amount));
        p.click(n.append);
    }
}

// Rows count from 0. The old selection is cleared first because the Select flag adds to what is
// there, and Rows makes each index stand for its whole line.
void select(const Program &p, Kind kind, std::initializer_list<int> rows)
{
    auto *list = p.find<QTreeView>(QLatin1String(namesOf(kind).list));
    list->clearSelection();
    for (const int row : rows)
        list->selectionModel()->select(list->model()->index(row, 0),
                                       QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

// Answers the questions of a batch with buttons of their own by caption,
// and the print dialog.
struct BatchUser {
    // The captions to be clicked, preset so that a batch runs through to the print dialog. A test
    // changes them between two clicks, which works because the handler is handed over with
    // std::ref.
    QString date = u"Datum wie gespeichert"_qs;
    QString again = u"Ohne diese drucken"_qs;
    QString slot = u"1. Formular"_qs; // "Erstes Formular auf dem Blatt"
    PrintDialogAnswer print;
    QStringList texts;    // the questions asked, in order
    QStringList defaults; // each one's default button
    int previewPages = -1;

    // Called for each dialog that opens: a message box is answered by caption, a preview is drawn
    // into a PDF and counted, and whatever else comes goes to the print dialog's answer. Texts and
    // defaults are added together, so the same index in both lists belongs to one question.
    int operator()(QDialog &dialog)
    {
        if (auto *box = qobject_cast<QMessageBox *>(&dialog)) {
            texts << box->text();
            defaults << (box->defaultButton() ? box->defaultButton()->text() : QString());
            // The question is known by its opening words. A text with neither of the two
            // beginnings is taken for the one about records printed before, so a new kind of
            // question needs a branch here.
            const QString wanted = box->text().startsWith(u"Welches Datum"_qs)                  ? date
                                   : box->text().startsWith(u"Erstes Formular auf dem Blatt"_qs) ? slot
                                                                                                 : again;
            // The choice is made by the click; the 0 returned below is the same for every button.
            // A caption that no button has clicks nothing.
            for (QAbstractButton *b : box->buttons())
                if (b->text() == wanted)
                    b->click();
            return 0;
        }
        if (auto *preview = qobject_cast<QPrintPreviewDialog *>(&dialog)) {
            QTemporaryDir out;
            QPrinter *printer = preview->printer();
            // The printer is turned to a file before paintRequested is emitted, since that signal
            // makes the program draw at once. The pages are counted here because the folder goes
            // away with `out` on return.
            windowprint::toPdf(*printer, out.filePath(u"vorschau.pdf"_qs));
            emit preview->paintRequested(printer);
            previewPages = pagesOf(out.filePath(u"vorschau.pdf"_qs));
            return QDialog::Rejected;
        }
        return print(dialog);
    }
};

} // namespace

// The tests select rows of a list, press its button and compare three things: the questions
// BatchUser noted, the PDF as the external tools read it, and the journal file. Each starts its
// own Program, so no journal lines carry over from one test to the next.
class PrintMarked : public QObject {
    Q_OBJECT
private slots:
    void printsEachMarkedRecordInOneJob_data();
    void printsEachMarkedRecordInOneJob();
    void askedOnceForRecordsPrintedBefore();
    void previewShowsEveryPage();
    void unprintableRecordsNamedInOneQuestion();
    void printerCorrectionMovesEveryForm();
    void marksShowWhatTheJournalHolds();
    void sepaDebitsMarkedOnceInAFile();
    void firstFormOnTheSheet_data();
    void firstFormOnTheSheet();
};

void PrintMarked::printsEachMarkedRecordInOneJob_data()
{
    QTest::addColumn<Kind>("kind");
    QTest::newRow("domestic") << Kind::Domestic;
    QTest::newRow("sepa") << Kind::Sepa;
    QTest::newRow("debit") << Kind::Debit;
}

void PrintMarked::printsEachMarkedRecordInOneJob()
{
    QFETCH(Kind, kind);
    // Page counts and words come from external programs. Where they are not installed the test is
    // skipped, as their absence says nothing about the printing.
    if (!windowprint::haveTools({"pdftotext", "pdfinfo"}))
        QSKIP("pdftotext/pdfinfo not installed");
    const KindNames n = namesOf(kind);
    Program p;
    QVERIFY(p.start());
    apptest::ScriptedUser user(QMessageBox::Yes);
    addThree(p, kind);
    QCOMPARE(user.questions.size(), std::size_t(0));
    // Selected from the bottom up on purpose: the journal must still name "Anna" before "Clara",
    // as the order of the list counts and not that of selecting.
    select(p, kind, {2, 0});

    QTemporaryDir out;
    BatchUser batch;
    batch.print.pdf = out.filePath(u"stapel.pdf"_qs);
    user.onDialog = std::ref(batch);
    p.click(n.print);

    // the date question first, preselected from "Immer aktuelles Datum übernehmen" (off)
    QCOMPARE(batch.texts.size(), 1);
    QCOMPARE(batch.defaults[0], u"Datum wie gespeichert"_qs);
    QCOMPARE(batch.print.dialogs, 1);
    // Two records, two pages: the number of forms on a sheet is left at its default, which is one.
    QCOMPARE(pagesOf(batch.print.pdf), 2);
    QStringList payees;
    for (const windowprint::Word &w : windowprint::wordsOf(batch.print.pdf))
        if (w.text == u"Anna"_qs || w.text == u"Bernd"_qs || w.text == u"Clara"_qs)
            payees << w.text;
    QVERIFY2(payees.contains(u"Anna"_qs) && payees.contains(u"Clara"_qs) && !payees.contains(u"Bernd"_qs),
             qPrintable(payees.join(u' ')));

    // a journal line per form, in list order
    const QList<QStringList> lines = journalLines(p);
    QCOMPARE(lines.size(), 2);
    QCOMPARE(lines[0].mid(1, 2), (QStringList{QLatin1String(n.output), u"Anna"_qs}));
    QCOMPARE(lines[1].mid(1, 2), (QStringList{QLatin1String(n.output), u"Clara"_qs}));
    QCOMPARE(lines[0][5], u"11,00"_qs);
    // Both forms went out in one job, so the second line names the same PDF as its target.
    QCOMPARE(lines[1][9], batch.print.pdf);

    // the screen and the list as they were
    QCOMPARE(p.find<QLineEdit>(QLatin1String(n.payee))->text(), u"Clara"_qs);
    auto *list = p.find<QTreeView>(QLatin1String(n.list));
    QCOMPARE(list->model()->rowCount(), 3);
    QCOMPARE(list->selectionModel()->selectedRows().size(), 2);

    // "Immer aktuelles Datum übernehmen" preselects today; a cancelled date question prints nothing
    p.find<QCheckBox>(u"AktDateCheck"_qs)->setChecked(true);
    // BatchUser adds to its lists and never empties them, so they are cleared before a click whose
    // questions are to be counted from 0.
    batch.texts.clear();
    batch.defaults.clear();
    batch.date = u"Abbrechen"_qs;
    p.click(n.print);
    // "Anna" and "Clara" were printed a moment ago, yet there is one question only: cancelling at
    // the date ends the batch before it gets to ask about records printed before.
    QCOMPARE(batch.defaults, QStringList{u"heutiges Datum"_qs});
    QCOMPARE(batch.print.dialogs, 1);
    QCOMPARE(journalLines(p).size(), 2);
}

void PrintMarked::askedOnceForRecordsPrintedBefore()
{
    if (!windowprint::haveTools({"pdfinfo"}))
        QSKIP("pdfinfo not installed");
    Program p;
    QVERIFY(p.start());
    apptest::ScriptedUser user(QMessageBox::Yes);
    addThree(p, Kind::Sepa);
    QTemporaryDir out;
    BatchUser batch;
    batch.print.pdf = out.filePath(u"stapel.pdf"_qs);
    user.onDialog = std::ref(batch);
    select(p, Kind::Sepa, {0, 1});
    p.click("SepaPrintMarkedBtn");
    QCOMPARE(batch.texts.size(), 1); // the date only
    QCOMPARE(journalLines(p).size(), 2);

    // all three: one question naming the two printed before, "Ohne diese drucken" the default
    select(p, Kind::Sepa, {0, 1, 2});
    batch.texts.clear();
    batch.defaults.clear();
    p.click("SepaPrintMarkedBtn");
    // texts[0] is the date question, texts[1] the one about the records printed before; the checks
    // below rely on this order.
    QCOMPARE(batch.texts.size(), 2);
    const QString today = QDate::currentDate().toString(u"dd.MM.yyyy"_qs);
    QVERIFY2(batch.texts[1].contains(u"„Anna“ über 11,00 EUR wurde am %1 schon gedruckt."_qs.arg(today))
                 && batch.texts[1].contains(u"„Bernd“ über 22,00 EUR wurde am %1 schon gedruckt."_qs.arg(today))
                 && !batch.texts[1].contains(u"Clara"_qs),
             qPrintable(batch.texts[1]));
    QCOMPARE(batch.defaults[1], u"Ohne diese drucken"_qs);
    // The second job writes to the same path, so the count is that of the new file alone: three
    // selected less two left out makes one page.
    QCOMPARE(pagesOf(batch.print.pdf), 1);
    QList<QStringList> lines = journalLines(p);
    QCOMPARE(lines.size(), 3);
    QCOMPARE(lines[2][2], u"Clara"_qs);

    // "Abbrechen" prints nothing; "Alle drucken" prints all three
    batch.texts.clear();
    // By now all three are in the journal. The print dialog has opened twice so far and must not
    // open a third time; the journal stays at 3 lines.
    batch.again = u"Abbrechen"_qs;
    p.click("SepaPrintMarkedBtn");
    QCOMPARE(batch.print.dialogs, 2);
    QCOMPARE(journalLines(p).size(), 3);
    batch.texts.clear();
    batch.again = u"Alle drucken"_qs;
    p.click("SepaPrintMarkedBtn");
    QCOMPARE(batch.print.dialogs, 3);
    QCOMPARE(pagesOf(batch.print.pdf), 3);
    // 3 lines from before and 3 new ones: "Alle drucken" notes the repeated forms as well.
    QCOMPARE(journalLines(p).size(), 6);
}

void PrintMarked::previewShowsEveryPage()
{
    if (!windowprint::haveTools({"pdfinfo"}))
        QSKIP("pdfinfo not installed");
    Program p;
    QVERIFY(p.start());
    apptest::ScriptedUser user(QMessageBox::Yes);
    addThree(p, Kind::Debit);
    select(p, Kind::Debit, {0, 1, 2});
    BatchUser batch;
    user.onDialog = std::ref(batch);
    // through "Datei" on the tab of the list
    auto *tabs = p.find<QTabWidget>(u"PageControl1"_qs);
    // The menu entry is expected to act on the list whose tab is in front, so that tab is looked
    // up by the list it contains and not by a fixed index.
    for (int i = 0; i < tabs->count(); ++i)
        if (tabs->widget(i)->isAncestorOf(p.find<QTreeView>(u"ListView3"_qs)))
            tabs->setCurrentIndex(i);
    p.trigger(u"MarkierteDruckvorschau1"_qs);
    // previewPages starts at -1, so 3 also proves that a preview was opened and drawn.
    QCOMPARE(batch.previewPages, 3);
    QCOMPARE(batch.print.dialogs, 0);
    QCOMPARE(journalLines(p).size(), 0); // a preview prints nothing
}

void PrintMarked::unprintableRecordsNamedInOneQuestion()
{
    if (!windowprint::haveTools({"pdfinfo"}))
        QSKIP("pdfinfo not installed");
    Program p;
    QVERIFY(p.start());
    apptest::ScriptedUser user(QMessageBox::Yes);
    addThree(p, Kind::Sepa);
    // "Bernd" with an IBAN whose check digits are wrong
    select(p, Kind::Sepa, {1});
    // addThree leaves "Clara" and 33 on the screen, so payee and amount are set back too before
    // the button writes the screen over the selected record. Otherwise more than the IBAN of
    // "Bernd" would change.
    p.set("Edit2", u"Bernd"_qs);
    p.set("RxSpinEdit1", u"22"_qs);
    // One digit off the IBAN used elsewhere in these tests: with 02 the number leaves the
    // remainder 1 when divided by 97, as the check requires; with 03 it leaves 2.
    p.set("Edit3", u"DE03120300000000202051"_qs);
    p.click("AktuellBtn");
    // Whatever changing the record may have asked is dropped, so the count of 1 below belongs to
    // the print button.
    user.questions.clear();
    QTemporaryDir out;
    BatchUser batch;
    batch.print.pdf = out.filePath(u"stapel.pdf"_qs);
    user.onDialog = std::ref(batch);
    p.find<QSpinBox>(u"ReprintDaysEdit"_qs)->setValue(0);

    // "Nein" stops before the print dialog
    select(p, Kind::Sepa, {0, 1, 2});
    user.answer(QMessageBox::No);
    p.click("SepaPrintMarkedBtn");
    // A question with plain "Ja" and "Nein" is answered by `user` and noted in its list. Those
    // with buttons of their own, like the date, reach `batch` as dialogs and are noted there.
    QCOMPARE(user.questions.size(), std::size_t(1));
    const QString text = user.questions[0].text;
    QVERIFY2(text.startsWith(u"Diese Datensätze können nicht gedruckt werden:\n„Bernd“: "_qs)
                 && text.contains(u"DE03120300000000202051"_qs) && !text.contains(u"Anna"_qs),
             qPrintable(text));
    QCOMPARE(batch.print.dialogs, 0);

    // "Ja" prints the others
    user.answer(QMessageBox::Yes);
    p.click("SepaPrintMarkedBtn");
    QCOMPARE(batch.print.dialogs, 1);
    QCOMPARE(pagesOf(batch.print.pdf), 2);
    const QList<QStringList> lines = journalLines(p);
    QCOMPARE(lines.size(), 2);
    QCOMPARE(lines[1][2], u"Clara"_qs);
}

void PrintMarked::printerCorrectionMovesEveryForm()
{
    if (!windowprint::haveTools({"pdftotext"}))
        QSKIP("pdftotext not installed");
    Program p;
    QVERIFY(p.start());
    apptest::ScriptedUser user(QMessageBox::Yes);
    addThree(p, Kind::Domestic);
    // The same two records are printed twice in this test. With 0 days the second run is not asked
    // about, so no form is left out of it.
    p.find<QSpinBox>(u"ReprintDaysEdit"_qs)->setValue(0);
    select(p, Kind::Domestic, {0, 1});
    QTemporaryDir out;
    BatchUser batch;
    user.onDialog = std::ref(batch);
    // Prints the selection into the given file and returns where the payees stand, in mm. Calling
    // it once before and once after the correction is written gives two lists that can be compared
    // index by index.
    const auto positions = [&](const QString &pdf) {
        batch.print.pdf = pdf;
        p.click("PrintMarkedBtn");
        QList<QPointF> at;
        for (const windowprint::Word &w : windowprint::wordsOf(pdf))
            if (w.text == u"Anna"_qs || w.text == u"Bernd"_qs)
                at << QPointF(w.x, w.y);
        return at;
    };
    const QList<QPointF> plain = positions(out.filePath(u"ohne.pdf"_qs));
    QCOMPARE(plain.size(), 2);

    // the PDF output's correction: 10 mm to the right, 5 mm down
    print::PageCorrection shift;
    shift.offsetX = 10;
    shift.offsetY = 5;
    // Written to the settings file while the program is running, so a print has to take up the
    // correction without a restart. The result must test false, which stands for success.
    QVERIFY(!print::writePrinterCorrection(
        settings::registryFilePath(p.sandbox().configHome(), u"talonix"_qs), QString::fromUtf16(print::kPdfOutput),
        shift));
    const QList<QPointF> moved = positions(out.filePath(u"mit.pdf"_qs));
    QCOMPARE(moved.size(), 2);
    // What is left after taking off the intended shift may be up to 0.3 mm: x from 20 to 30.1
    // leaves 0.1 and passes. Both forms are checked, so a shift of the first page alone would
    // fail.
    for (qsizetype i = 0; i < 2; ++i) {
        QVERIFY2(qAbs(moved[i].x() - plain[i].x() - 10) < 0.3, qPrintable(QString::number(moved[i].x() - plain[i].x())));
        QVERIFY2(qAbs(moved[i].y() - plain[i].y() - 5) < 0.3, qPrintable(QString::number(moved[i].y() - plain[i].y())));
    }
}

// The marks of printed records: set after a print, from a line another
// program appended, never in the record file; "Noch nicht gedruckte
// markieren" selects the others.
void PrintMarked::marksShowWhatTheJournalHolds()
{
    if (!windowprint::haveTools({"pdfinfo"}))
        QSKIP("pdfinfo not installed");
    Program p;
    QVERIFY(p.start());
    apptest::ScriptedUser user(QMessageBox::Yes);
    addThree(p, Kind::Domestic); // Anna 11, Bernd 22, Clara 33
    auto *list = p.find<QTreeView>(u"ListView1"_qs);
    auto *marks = qobject_cast<app::PrintedMarkDelegate *>(list->itemDelegateForColumn(0));
    QVERIFY(marks);
    // Asks the delegate row by row and lists the rows that have a print time, so one comparison
    // covers marks that are missing and marks too many.
    const auto marked = [&] {
        QList<int> rows;
        for (int row = 0; row < list->model()->rowCount(); ++row)
            if (marks->printedAt(row))
                rows << row;
        return rows;
    };
    QCOMPARE(marked(), QList<int>{});
    // The record file as it is before the first print, compared byte for byte at the end. It is
    // closed in between because the same QFile is opened again there.
    QFile recordFile(p.sandbox().dataFolder() + apptest::kDomesticName);
    QVERIFY(recordFile.open(QIODevice::ReadOnly));
    const QByteArray recordsBefore = recordFile.readAll();
    recordFile.close();

    // printed from the window: marked at once
    QTemporaryDir out;
    BatchUser batch;
    batch.print.pdf = out.filePath(u"stapel.pdf"_qs);
    user.onDialog = std::ref(batch);
    select(p, Kind::Domestic, {1});
    // The journal keeps whole seconds. A print at 10:00:00.7 is noted as 10:00:00 and would seem
    // older than a start taken at 10:00:00.6; one second less makes up for that.
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    p.click("PrintMarkedBtn");
    QCOMPARE(marked(), QList<int>{1});
    QVERIFY(*marks->printedAt(1) >= before);

    // a line another program appended, for Anna; the tooltip is its time
    QFile journalFile(p.sandbox().dataFolder() + u"druckprotokoll.txt"_qs);
    QVERIFY(journalFile.open(QIODevice::Append));
    // Kind, account, bank code, amount and purposes are those of Anna's record as well as the
    // name, so the line belongs to row 0. The older date does not matter for the mark.
    journalFile.write("2026-12-03 14:05:09\tdomestic\tAnna\t532013000\t37040044\t11,00\tEUR\tRechnung4711\tKunde12\t"
                      "Laser\tbuero\teva\n");
    // Closing writes out what QFile still buffers; without it the click below could find the
    // journal without this line.
    journalFile.close();
    p.click("UnprintedMarkBtn");
    QCOMPARE(marked(), (QList<int>{0, 1}));
    QList<int> selected;
    for (const QModelIndex &index : list->selectionModel()->selectedRows())
        selected << index.row();
    // Of rows 0 to 2, 0 is marked by the appended line and 1 by the print from the window, which
    // leaves 2.
    QCOMPARE(selected, QList<int>{2});
    list->show();
    const QModelIndex anna = list->model()->index(0, 0);
    // The event is built by hand, so no mouse has to move: the middle of Anna's cell, once within
    // the viewport and once on the screen.
    QHelpEvent tip(QEvent::ToolTip, list->visualRect(anna).center(),
                   list->viewport()->mapToGlobal(list->visualRect(anna).center()));
    QStyleOptionViewItem option;
    QVERIFY(marks->helpEvent(&tip, list, option, anna));
    QCOMPARE(QToolTip::text(), u"Zuletzt gedruckt am 03.12.2026 um 14:05"_qs);

    // all printed: nothing selected, and told so
    select(p, Kind::Domestic, {2});
    batch.print.pdf = out.filePath(u"clara.pdf"_qs);
    p.click("PrintMarkedBtn");
    // Cleared after the print, so that the one question counted below comes from the button that
    // finds nothing left to select.
    user.questions.clear();
    p.click("UnprintedMarkBtn");
    QCOMPARE(marked(), (QList<int>{0, 1, 2}));
    QCOMPARE(list->selectionModel()->selectedRows().size(), 0);
    QCOMPARE(user.questions.size(), std::size_t(1));
    QCOMPARE(user.questions[0].text, u"Alle Datensätze dieser Liste sind schon gedruckt."_qs);

    // nothing of it in the record file
    QVERIFY(recordFile.open(QIODevice::ReadOnly));
    QCOMPARE(recordFile.readAll(), recordsBefore);
}

// The SEPA direct debits are marked once a direct debit file holds them.
void PrintMarked::sepaDebitsMarkedOnceInAFile()
{
    Program p;
    // Both files are written before the start. The two debits differ in the purpose alone, 2027
    // and 2028, and the journal has a line for the first, so a match that left out the purpose
    // would mark both rows.
    p.sandbox().write(p.sandbox().dataFolder() + apptest::kSepaDebitName,
                      testrecords::sepaDebitFile({testrecords::sepaDebit({"M\xfcller GmbH", "DE02120300000000202051",
                                                                          "", "50", "Beitrag 2027"}),
                                                  testrecords::sepaDebit({"M\xfcller GmbH", "DE02120300000000202051",
                                                                          "", "50", "Beitrag 2028"})})
                          .toStdString());
    // The line says the same as the record in another form: the name in UTF-8 instead of a single
    // byte for "ü", and "50,00" for "50". The match has to see through both.
    p.sandbox().write(p.sandbox().dataFolder() + u"druckprotokoll.txt"_qs,
                      "Zeit\tArt\tEmpf\xc3\xa4nger\tIBAN/Konto\tBLZ\tBetrag\tW\xc3\xa4hrung\tVerwendung\t"
                      "Verwendung2\tZiel\tRechner\tBenutzer\n"
                      "2026-12-03 14:05:09\tsepa-xml-debit\tM\xc3\xbcller GmbH\tDE02120300000000202051\t\t50,00\tEUR\t"
                      "Beitrag 2027\t\t/tmp/l.xml\tbuero\teva\n");
    QVERIFY(p.start());
    apptest::ScriptedUser user;
    auto *list = p.find<QTreeView>(u"ListView4"_qs);
    QCOMPARE(list->model()->rowCount(), 2);
    auto *marks = qobject_cast<app::PrintedMarkDelegate *>(list->itemDelegateForColumn(0));
    QVERIFY(marks);
    QVERIFY(marks->printedAt(0));
    QVERIFY(!marks->printedAt(1));
    QCOMPARE(marks->tooltipText(*marks->printedAt(0)),
             u"Zuletzt in eine SEPA-XML-Datei geschrieben am 03.12.2026 um 14:05"_qs);
    p.click("SepaDebitUnprintedMarkBtn");
    const QModelIndexList selected = list->selectionModel()->selectedRows();
    QCOMPARE(selected.size(), 1);
    QCOMPARE(selected[0].row(), 1);
}

// "Erstes Formular auf dem Blatt" with several forms a sheet: asked before
// a single print and a batch alike, each form in its slot, the sheets filled
// in order. `expected` is the slots of each page, pages parted by '|'.
void PrintMarked::firstFormOnTheSheet_data()
{
    QTest::addColumn<int>("records"); // 1: "D&rucken" of the screen, else the first n of the list
    QTest::addColumn<int>("perSheet");
    QTest::addColumn<int>("firstSlot");
    QTest::addColumn<QString>("expected");
    // Five forms, two a sheet, starting in slot 2: the first sheet takes one form, the next two
    // take two each, so 1 + 2 + 2 on three pages. Only the first sheet starts late; the others
    // begin again at slot 1.
    QTest::newRow("batch of 5, 2 a sheet, from 2") << 5 << 2 << 2 << u"2|1,2|1,2"_qs;
    QTest::newRow("batch of 3, 3 a sheet, from 3") << 3 << 3 << 3 << u"3|1,2"_qs;
    QTest::newRow("batch of 2, 2 a sheet, from 1") << 2 << 2 << 1 << u"1,2"_qs;
    QTest::newRow("single, 2 a sheet, slot 2") << 1 << 2 << 2 << u"2"_qs;
    QTest::newRow("single, 3 a sheet, slot 3") << 1 << 3 << 3 << u"3"_qs;
}

void PrintMarked::firstFormOnTheSheet()
{
    QFETCH(int, records);
    QFETCH(int, perSheet);
    QFETCH(int, firstSlot);
    QFETCH(QString, expected);
    if (!windowprint::haveTools({"pdftotext", "pdfinfo"}))
        QSKIP("pdftotext/pdfinfo not installed");
    Program p;
    QVERIFY(p.start());
    apptest::ScriptedUser user(QMessageBox::Yes);
    // Anna's form is printed once for reference and again for the real check; with 0 days no
    // question about the repeat gets in between.
    p.find<QSpinBox>(u"ReprintDaysEdit"_qs)->setValue(0);
    const QStringList payees{u"Anna"_qs, u"Bernd"_qs, u"Clara"_qs, u"Dora"_qs, u"Emil"_qs};
    fillScreen(p, Kind::Domestic);
    for (const QString &payee : payees) {
        p.set("EmpfED", payee);
        p.click("NewEntryBtn");
    }
    // The loop leaves "Emil" on the screen. A single print takes the screen, and the search below
    // expects the first payee.
    p.set("EmpfED", payees[0]);
    QTemporaryDir out;
    BatchUser batch;
    user.onDialog = std::ref(batch);

    // where the payee stands on a sheet of one form
    batch.print.pdf = out.filePath(u"einzeln.pdf"_qs);
    p.click("PrintBtn");
    QCOMPARE(batch.texts, QStringList{}); // one form a sheet: nothing asked
    const std::vector<windowprint::Word> single = windowprint::wordsOf(batch.print.pdf);
    // The result points into `single`, so the words are kept in a variable of their own and not in
    // a temporary.
    const windowprint::Word *alone = windowprint::findWord(single, payees[0]);
    QVERIFY(alone);
    const double slotOneY = alone->y;

    const double distance = 99; // the default distance, mm
    p.find<QSpinBox>(u"FormsPerSheetEdit1"_qs)->setValue(perSheet);
    batch.slot = u"%1. Formular"_qs.arg(firstSlot);
    batch.print.pdf = out.filePath(u"blatt.pdf"_qs);
    // Both ways must ask for the slot and place the forms alike: one prints the screen, the other
    // the first rows of the list.
    if (records == 1) {
        p.click("PrintBtn");
    } else {
        auto *list = p.find<QTreeView>(u"ListView1"_qs);
        list->clearSelection();
        for (int row = 0; row < records; ++row)
            list->selectionModel()->select(list->model()->index(row, 0),
                                           QItemSelectionModel::Select | QItemSelectionModel::Rows);
        p.click("PrintMarkedBtn");
    }
    QCOMPARE(batch.print.dialogs, 2);
    // A batch also asks for the date, so the slot question is picked out by its wording. If it was
    // not asked, value(0) gives an empty string and the next check fails with all texts shown.
    const QString asked = batch.texts.filter(u"Erstes Formular auf dem Blatt"_qs).value(0);
    QVERIFY2(asked.contains(u"%1 Formulare"_qs.arg(perSheet)), qPrintable(batch.texts.join(u" / ")));
    // The default is the first slot whatever the row wants, as no sheet with several forms has
    // been printed yet.
    QCOMPARE(batch.defaults[batch.texts.indexOf(asked)], u"1. Formular"_qs);

    // The bars part the pages, so "2|1,2|1,2" with two bars stands for three.
    const int pages = int(expected.count(u'|')) + 1;
    QCOMPARE(pagesOf(batch.print.pdf), pages);
    QStringList found;
    int form = 0;
    for (int page = 1; page <= pages; ++page) {
        windowprint::WordReading onPage;
        onPage.page = page;
        const std::vector<windowprint::Word> words = windowprint::wordsOf(batch.print.pdf, onPage);
        QStringList slotsOnPage;
        // `form` runs on over all pages, and the word looked for is the payee whose turn it is, so
        // a form out of order is not counted and the checks at the end fail. The remainder keeps
        // the index in range once five forms are found: payees[5] does not exist, 5 % 5 gives 0.
        for (const windowprint::Word &w : words)
            if (w.text == payees[form % payees.size()] && form < records) {
                // Turns the height into a slot: a payee 99 mm below the reference gives 99 / 99 +
                // 1 = 2. The check below allows 0.01 of a slot, about 1 mm.
                const double slot = (w.y - slotOneY) / distance + 1;
                QVERIFY2(qAbs(slot - std::round(slot)) < 0.01, qPrintable(QString::number(w.y)));
                slotsOnPage << QString::number(std::lround(slot));
                ++form;
            }
        found << slotsOnPage.join(u',');
    }
    QCOMPARE(found.join(u'|'), expected);
    // The slots alone could not tell whether a form was missed at the end of a row's list; this
    // makes sure that each record was found.
    QCOMPARE(form, records);

    // the next question offers the slot after the last form printed
    const int next = (firstSlot - 1 + records) % perSheet + 1;
    // Three forms from slot 3 on sheets of three end in slot 2 of the second sheet: (3 - 1 + 3) %
    // 3 + 1 = 3. A full sheet leads back to 1, as with two forms from slot 1 on sheets of two: (0
    // + 2) % 2 + 1 = 1.
    batch.texts.clear();
    batch.defaults.clear();
    // The print dialog is refused because just the question before it matters. The screen is
    // printed, so the slot question is the first one noted.
    batch.print.accept = false;
    p.click("PrintBtn");
    QCOMPARE(batch.defaults.value(0), u"%1. Formular"_qs.arg(next));
}

QTEST_MAIN(PrintMarked)
#include "tst_printmarked.moc"
