// Print preview and calibration sheet through the main window. The preview
// dialog is answered by the test: it points the preview's printer at a PDF
// file and asks for the page as the preview does, so what the preview shows
// can be compared with what "D&rucken" prints (both PDFs rendered to pixels),
// and it can be checked that a preview leaves no trace.
#include "apptestsupport.h"
#include "cp1252.h"
#include "decimalfield.h"
#include "formats.h"
#include "qtprintdevice.h"
#include "recordfiles.h"
#include "tmainform.h"
#include "windowprintsupport.h"
#include "windows.h"

#include <QAbstractSpinBox>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QImage>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTreeView>
#include <memory>

using Kind = app::TMainForm::FormKind;
Q_DECLARE_METATYPE(Kind)

namespace {

using windowprint::fillScreen;
using windowprint::findWord;
using windowprint::Program;
using windowprint::sepaNames;
using windowprint::toPdf;
using windowprint::Word;

bool havePoppler()
{
    return windowprint::haveTools({"pdftotext", "pdftoppm"});
}

// The words of the page, "&amp;" read as "&".
std::vector<Word> wordsOf(const QString &pdf)
{
    return windowprint::wordsOf(pdf, {.decodeAmpersand = true});
}

// Answers the print dialog with PDF output into `printPdf`, and the print
// preview by drawing its page into `previewPdf`, as the preview does when
// it shows or prints; the preview is then closed.
struct Answer {
    Answer(QString printTo, QString previewTo) : printPdf(std::move(printTo)), previewPdf(std::move(previewTo)) {}

    QString printPdf;
    QString previewPdf;
    QStringList previews; // window titles of the previews shown
    int printDialogs = 0;

    int operator()(QDialog &dialog)
    {
        if (auto *preview = qobject_cast<QPrintPreviewDialog *>(&dialog)) {
            previews << dialog.windowTitle();
            QPrinter *printer = preview->printer();
            toPdf(*printer, previewPdf);
            emit preview->paintRequested(printer);
            return QDialog::Rejected;
        }
        if (auto *print = qobject_cast<QPrintDialog *>(&dialog)) {
            ++printDialogs;
            toPdf(*print->printer(), printPdf);
            return QDialog::Accepted;
        }
        return QDialog::Rejected;
    }
};

QString amountField(Kind kind)
{
    switch (kind) {
    case Kind::Domestic:
        return u"PreisED"_qs;
    case Kind::Sepa:
        return u"RxSpinEdit1"_qs;
    case Kind::Debit:
    case Kind::SepaDebit: // not on paper
        break;
    }
    return u"RxSpinEdit2"_qs;
}

QString printButton(Kind kind)
{
    switch (kind) {
    case Kind::Domestic:
        return u"PrintBtn"_qs;
    case Kind::Sepa:
        return u"BitBtnXP3"_qs;
    case Kind::Debit:
    case Kind::SepaDebit: // not on paper
        break;
    }
    return u"BitBtnXP5"_qs;
}

} // namespace

class PrintPreview : public QObject {
    Q_OBJECT
private slots:
    void previewShowsThePagePrintDraws_data();
    void previewShowsThePagePrintDraws();
    void previewLeavesNoTrace_data();
    void previewLeavesNoTrace();
    void previewWithoutTemplateShowsTheError();
    void calibrationSheetOfEachForm_data();
    void calibrationSheetOfEachForm();
};

void PrintPreview::previewShowsThePagePrintDraws_data()
{
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<QString>("preview");
    QTest::addColumn<QString>("title");
    QTest::addColumn<bool>("receipt");
    QTest::addColumn<bool>("continuousIban");
    QTest::addColumn<bool>("scan");
    QTest::newRow("domestic transfer") << Kind::Domestic << u"PreviewBtn"_qs
                                       << u"Druckvorschau: Überweisung"_qs << false << true << false;
    QTest::newRow("domestic transfer from the menu, receipt mode")
        << Kind::Domestic << u"Druckvorschaualteberweisung1"_qs << u"Druckvorschau: Überweisung"_qs << true
        << true << false;
    QTest::newRow("direct debit, receipt mode") << Kind::Debit << u"DebitPreviewBtn"_qs
                                                << u"Druckvorschau: Lastschrift"_qs << true << true << false;
    QTest::newRow("direct debit from the menu") << Kind::Debit << u"DruckvorschauLastschrift1"_qs
                                                << u"Druckvorschau: Lastschrift"_qs << false << true << false;
    QTest::newRow("sepa over its scan") << Kind::Sepa << u"SepaPreviewBtn"_qs
                                        << u"Druckvorschau: Sepa/Euro Überweisung, Formular Bank 1"_qs << false
                                        << true << true;
    QTest::newRow("sepa from the menu, IBAN in parts, receipt mode, scan")
        << Kind::Sepa << u"DruckvorschauEUberweisung1"_qs
        << u"Druckvorschau: Sepa/Euro Überweisung, Formular Bank 1"_qs << true << false << true;
}

// The preview's page is the printed page: both rendered to pixels are the
// same picture, and every word sits at the same place. The preview puts
// the normalised amount on the page and leaves the field as typed.
void PrintPreview::previewShowsThePagePrintDraws()
{
    QFETCH(Kind, kind);
    QFETCH(QString, preview);
    QFETCH(QString, title);
    QFETCH(bool, receipt);
    QFETCH(bool, continuousIban);
    QFETCH(bool, scan);
    if (!havePoppler())
        QSKIP("pdftotext and pdftoppm (poppler-utils) are not installed");

    Program p;
    QVERIFY(p.start());
    fillScreen(p, kind);
    p.find<QCheckBox>(u"IBANfortlaufendChek"_qs)->setChecked(continuousIban);
    p.find<QCheckBox>(u"AbstandCheck"_qs)->setChecked(!continuousIban);
    p.find<ui::DecimalField>(u"LeftMarginED"_qs)->setValue(7.5);
    p.find<ui::DecimalField>(u"TopMarginED"_qs)->setValue(4.25);
    p.find<ui::DecimalField>(u"Form1YEd"_qs)->setValue(3);
    p.find<ui::DecimalField>(u"Form2YEd"_qs)->setValue(120.5);
    p.find<QRadioButton>(receipt ? u"BelegCheck"_qs : u"BankFormCheck"_qs)->setChecked(true);
    QTemporaryDir out;
    if (scan) {
        QImage picture(120, 85, QImage::Format_RGB32);
        picture.fill(QColor(40, 90, 200));
        const QString path = out.filePath(u"scan.bmp"_qs);
        QVERIFY(picture.save(path));
        p.find<QLineEdit>(u"FilenameEdit1"_qs)->setText(path);
        QVERIFY(!p.form()->backgroundScan().isNull());
        p.find<ui::DecimalField>(u"LeftEd"_qs)->setValue(10);
        p.find<ui::DecimalField>(u"TopEd"_qs)->setValue(20);
    }

    Answer answer(out.filePath(u"print.pdf"_qs), out.filePath(u"preview.pdf"_qs));
    apptest::ScriptedUser user;
    user.onDialog = std::ref(answer);
    p.trigger(preview);
    QCOMPARE(answer.previews, QStringList{title});
    QCOMPARE(answer.printDialogs, 0);
    QVERIFY(QFile::exists(answer.previewPdf));
    QCOMPARE(p.find<QAbstractSpinBox>(amountField(kind))->text(), u"12,5"_qs);

    p.trigger(printButton(kind));
    QCOMPARE(answer.printDialogs, 1);
    QVERIFY(QFile::exists(answer.printPdf));
    QVERIFY2(user.questions.empty(), user.questions.empty() ? "" : qPrintable(user.questions[0].text));

    const std::vector<Word> printed = wordsOf(answer.printPdf);
    const std::vector<Word> previewed = wordsOf(answer.previewPdf);
    QVERIFY(findWord(printed, u"12,50"_qs));
    QCOMPARE(previewed.size(), printed.size());
    for (std::size_t i = 0; i < printed.size(); ++i) {
        QCOMPARE(previewed[i].text, printed[i].text);
        QVERIFY2(std::abs(previewed[i].x - printed[i].x) < 0.01 && std::abs(previewed[i].y - printed[i].y) < 0.01,
                 qPrintable(printed[i].text));
    }
    const QImage printedPage = windowprint::renderedGrey(answer.printPdf);
    const QImage previewedPage = windowprint::renderedGrey(answer.previewPdf);
    QVERIFY(!printedPage.isNull());
    QVERIFY(printedPage == previewedPage);
    if (scan) {
        // The scan is on both: its blue, in grey, at 15 mm / 25 mm.
        const int x = int(15 / 25.4 * 72), y = int(25 / 25.4 * 72);
        QVERIFY2(qGray(printedPage.pixel(x, y)) < 200, "no scan under the page");
    }
}

void PrintPreview::previewLeavesNoTrace_data()
{
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<QString>("preview");
    QTest::addColumn<bool>("updateOnly");
    QTest::newRow("domestic transfer") << Kind::Domestic << u"PreviewBtn"_qs << false;
    QTest::newRow("direct debit") << Kind::Debit << u"DebitPreviewBtn"_qs << false;
    QTest::newRow("sepa, new record after print") << Kind::Sepa << u"SepaPreviewBtn"_qs << false;
    QTest::newRow("sepa, update after print") << Kind::Sepa << u"DruckvorschauEUberweisung1"_qs << true;
}

// With AutoDataCheck on, a preview stores and updates no record, changes
// no offset table (not the domestic pair 16 either), leaves the amount
// field as typed and writes no file, however often the preview draws.
void PrintPreview::previewLeavesNoTrace()
{
    QFETCH(Kind, kind);
    QFETCH(QString, preview);
    QFETCH(bool, updateOnly);
    Program p(true, {"Alt1", "Alt2"});
    QVERIFY(p.start());
    fillScreen(p, kind);
    p.find<QCheckBox>(u"AutoDataCheck"_qs)->setChecked(true);
    p.find<QCheckBox>(u"AktualDataCheck"_qs)->setChecked(updateOnly);
    auto *list = p.find<QTreeView>(u"ListView2"_qs);
    list->selectionModel()->select(list->model()->index(0, 0),
                                   QItemSelectionModel::Select | QItemSelectionModel::Rows);
    const records::TFieldOffsets domestic = p.form()->domesticRecords().offsets;
    const records::TFieldOffsets debit = p.form()->debitRecords().offsets;
    const auto sepa = p.form()->sepaRecords().offsets;
    QVERIFY(domestic.x[15] != domestic.x[10]);
    apptest::FolderLog data(p.sandbox().dataFolder());
    apptest::FolderLog program(p.sandbox().programFolder());
    apptest::FolderLog config(p.sandbox().configHome());
    QVERIFY(data.ok() && program.ok() && config.ok());

    QTemporaryDir out;
    int pages = 0;
    apptest::ScriptedUser user;
    user.onDialog = [&](QDialog &dialog) {
        auto *previewDialog = qobject_cast<QPrintPreviewDialog *>(&dialog);
        if (!previewDialog)
            return int(QDialog::Rejected);
        // The preview draws its page again on zoom and page setup.
        for (int i = 0; i < 2; ++i) {
            toPdf(*previewDialog->printer(), out.filePath(u"preview%1.pdf"_qs.arg(i)));
            emit previewDialog->paintRequested(previewDialog->printer());
            ++pages;
        }
        return int(QDialog::Accepted);
    };
    p.trigger(preview);

    QCOMPARE(pages, 2);
    QCOMPARE(user.dialogTitles.size(), 1);
    QVERIFY(user.questions.empty());
    QVERIFY(QFile::exists(out.filePath(u"preview1.pdf"_qs)));
    QCOMPARE(sepaNames(p.form()), (QStringList{u"Alt1"_qs, u"Alt2"_qs}));
    QCOMPARE(list->model()->rowCount(), 2);
    QVERIFY(p.form()->domesticRecords().offsets == domestic);
    QVERIFY(p.form()->debitRecords().offsets == debit);
    QVERIFY(p.form()->sepaRecords().offsets == sepa);
    QCOMPARE(p.find<QAbstractSpinBox>(amountField(kind))->text(), u"12,5"_qs);
    QCOMPARE(data.changes(), QStringList());
    QCOMPARE(program.changes(), QStringList());
    QCOMPARE(config.changes(), QStringList());
}

// Without ueberweisung.fty the preview does not open: one error box
// "Fehler" that names the file.
void PrintPreview::previewWithoutTemplateShowsTheError()
{
    Program p(false);
    QVERIFY(p.start());
    fillScreen(p, Kind::Sepa);
    apptest::ScriptedUser user(QMessageBox::Ok);
    p.trigger(u"SepaPreviewBtn"_qs);
    QCOMPARE(user.dialogTitles, QStringList());
    QCOMPARE(user.questions.size(), std::size_t(1));
    QCOMPARE(user.questions[0].caption, u"Fehler"_qs);
    QVERIFY2(user.questions[0].text.contains(QDir(p.sandbox().programFolder()).filePath(u"ueberweisung.fty"_qs)),
             qPrintable(user.questions[0].text));
}

void PrintPreview::calibrationSheetOfEachForm_data()
{
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("bankForm");
    QTest::addColumn<QString>("title");
    // Words of the captions as pdftotext gives them (it turns fi, fl and ff
    // into ligatures, so words with those are left out).
    QTest::addColumn<QStringList>("captions");
    QTest::newRow("domestic transfer")
        << Kind::Domestic << u"KorrektTestBtn"_qs << QString() << u"Testdruck: Überweisung"_qs
        << QStringList{u"1"_qs, u"Empfänger"_qs, u"12"_qs, u"Austraggeber"_qs};
    QTest::newRow("sepa, bank form 3")
        << Kind::Sepa << u"SepaTestBtn"_qs << u"FormularBank31"_qs
        << u"Testdruck: Sepa/Euro Überweisung, Formular Bank 3"_qs
        << QStringList{u"15"_qs, u"16"_qs, u"BIC"_qs, u"Kreditinstitut"_qs, u"Ländercode,"_qs};
    QTest::newRow("direct debit")
        << Kind::Debit << u"DebitTestBtn"_qs << QString() << u"Testdruck: Lastschrift"_qs
        << QStringList{u"Empfängerr"_qs, u"Verwendung"_qs, u"Kreditinstitut"_qs};
}

// "Testdruck..." shows the sheet of its form in the preview: titled with
// the form (for the SEPA form the bank form chosen in the menu), the
// fields' captions of that form's editor, the instruction, and the sample
// amount exactly where "D&rucken" prints an amount on that form.
void PrintPreview::calibrationSheetOfEachForm()
{
    QFETCH(Kind, kind);
    QFETCH(QString, button);
    QFETCH(QString, bankForm);
    QFETCH(QString, title);
    QFETCH(QStringList, captions);
    if (!havePoppler())
        QSKIP("pdftotext and pdftoppm (poppler-utils) are not installed");
    Program p(true, {"Alt1"});
    QVERIFY(p.start());
    if (!bankForm.isEmpty())
        p.trigger(bankForm);
    fillScreen(p, kind);
    p.set(amountField(kind).toLatin1().constData(), u"1234,56"_qs);
    p.find<QCheckBox>(u"AutoDataCheck"_qs)->setChecked(true);
    p.find<ui::DecimalField>(u"LeftMarginED"_qs)->setValue(-2.5);
    p.find<ui::DecimalField>(u"TopMarginED"_qs)->setValue(6);
    const records::TFieldOffsets domestic = p.form()->domesticRecords().offsets;

    QTemporaryDir out;
    Answer answer(out.filePath(u"print.pdf"_qs), out.filePath(u"sheet.pdf"_qs));
    apptest::ScriptedUser user;
    user.onDialog = std::ref(answer);
    p.trigger(button);
    QCOMPARE(answer.previews, QStringList{title});
    QVERIFY(user.questions.empty());
    QVERIFY(p.form()->domesticRecords().offsets == domestic);
    QCOMPARE(sepaNames(p.form()), QStringList{u"Alt1"_qs});

    const QString text =
        QString::fromUtf8(windowprint::runTool(u"pdftotext"_qs, {u"-layout"_qs, answer.previewPdf, u"-"_qs}));
    QVERIFY2(text.contains(title), qPrintable(text));
    QVERIFY2(text.contains(u"„Felderkorrektur“"_qs), qPrintable(text));
    const std::vector<Word> sheet = wordsOf(answer.previewPdf);
    for (const QString &caption : captions)
        QVERIFY2(findWord(sheet, caption), qPrintable(caption));

    p.trigger(printButton(kind));
    const std::vector<Word> printed = wordsOf(answer.printPdf);
    const Word *printedAmount = findWord(printed, u"1234,56"_qs);
    const Word *sheetAmount = findWord(sheet, u"1234,56"_qs);
    QVERIFY(printedAmount && sheetAmount);
    QVERIFY2(std::abs(printedAmount->x - sheetAmount->x) < 0.01 && std::abs(printedAmount->y - sheetAmount->y) < 0.01,
             qPrintable(u"printed at (%1, %2) mm, on the sheet at (%3, %4) mm"_qs.arg(printedAmount->x)
                            .arg(printedAmount->y).arg(sheetAmount->x).arg(sheetAmount->y)));
}

QTEST_MAIN(PrintPreview)
#include "tst_printpreview.moc"
