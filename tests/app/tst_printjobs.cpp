// The three print jobs through the main window: a filled screen printed to a
// PDF file with the print dialog answered by the test, the text read back
// with pdftotext and compared with the place the print engine gives each
// value for the same inputs; a cancelled dialog, a missing template and the
// record step after a SEPA print.
#include "apptestsupport.h"
#include "cp1252.h"
#include "decimalfield.h"
#include "formats.h"
#include "printjob.h"
#include "qtprintdevice.h"
#include "recordfiles.h"
#include "tmainform.h"
#include "windowprintsupport.h"
#include "windows.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>
#include <QTreeView>
#include <algorithm>
#include <cmath>
#include <memory>

using Kind = app::TMainForm::FormKind;
// QTest::addColumn and QFETCH carry values through QVariant, so the enum has to be known to the
// meta type system. The macro belongs at global scope, which is why it stands before the unnamed
// namespace.
Q_DECLARE_METATYPE(Kind)

namespace {

using windowprint::fillScreen;
using windowprint::kDate;
using windowprint::offsetsOf;
using windowprint::PrintDialogAnswer;
using windowprint::Program;
using windowprint::sepaNames;
using windowprint::Word;
using windowprint::wordsOf;

// The expected layout is read from the template at this path. QStringLiteral needs a string
// literal, so the macro has to expand to a quoted path.
const QString kTemplate = QStringLiteral(TALONIX_FTY);

// Gives the object name of the button that starts a job. SepaDebit has no button of its own and
// leaves the switch together with Debit, so a data row with that kind would click the direct debit
// button.
const char *printButton(Kind kind)
{
    switch (kind) {
    case Kind::Domestic:
        return "PrintBtn";
    case Kind::Sepa:
        return "BitBtnXP3";
    case Kind::Debit:
    case Kind::SepaDebit: // not on paper
        break;
    }
    return "BitBtnXP5";
}

// The date a page carries as long as the screen keeps what fillScreen entered. The test for typed
// dates uses it the other way round and requires that it is gone from the page.
const QString kDateText = QStringLiteral("24.12.2026");

// What each slot must carry for the screen of fillScreen, written out here
// from the slot tables of the forms.
print::PrintTexts expectedSlots(Kind kind, bool continuousIban)
{
    switch (kind) {
    case Kind::Domestic:
        return {u"Straßenbau"_qs, u"532013000"_qs, u"37040044"_qs, u"Commerzbank"_qs, u"EUR"_qs, u"12,50"_qs,
                u"Rechnung4711"_qs, u"Kunde12"_qs, u"Schulz"_qs, u"1234567"_qs, u"Postbank"_qs, u"76026000"_qs,
                kDateText, {}, {}, {}};
    case Kind::Debit:
        return {u"Zahlmeier"_qs, u"532013000"_qs, u"37040044"_qs, u"Commerzbank"_qs, u"EUR"_qs, u"12,50"_qs,
                u"Beitrag2026"_qs, u"Mitglied7"_qs, u"Sportverein"_qs, u"1234567"_qs, u"Postbank"_qs,
                u"76026000"_qs, kDateText, {}, {}, {}};
    case Kind::Sepa:
    case Kind::SepaDebit: // not on paper
        break;
    }
    // In the continuous form slot 13 holds the whole originator IBAN, and slots 9, 11 and 14,
    // which would hold its parts, stay empty.
    if (continuousIban)
        return {u"Straßenbau"_qs, u"DE02120300000000202051"_qs, {}, u"BYLADEM1001"_qs, u"EUR"_qs, u"12,50"_qs,
                u"Rechnung4711"_qs, u"Kunde12"_qs, u"Schulz"_qs, {}, u"Commerzbank"_qs, {}, kDateText,
                u"DE89370400440532013000"_qs, {}, u"COBADEFFXXX"_qs};
    // The same IBAN cut in four: slot 13 "DE", slot 14 "89", slot 9 the bank code 37040044 and
    // slot 11 the account 0532013000, filled up to ten digits. Joined in that order they give the
    // DE89370400440532013000 of the continuous form.
    return {u"Straßenbau"_qs, u"DE02120300000000202051"_qs, {}, u"BYLADEM1001"_qs, u"EUR"_qs, u"12,50"_qs,
            u"Rechnung4711"_qs, u"Kunde12"_qs, u"Schulz"_qs, u"37040044"_qs, u"Commerzbank"_qs, u"0532013000"_qs,
            kDateText, u"DE"_qs, u"89"_qs, u"COBADEFFXXX"_qs};
}

// The offsets each job hands the engine for the tables of Program.
records::TFieldOffsets expectedOffsets(Kind kind)
{
    records::TFieldOffsets t;
    switch (kind) {
    case Kind::Domestic:
        t = offsetsOf(1);
        t.x[15] = t.x[10]; // pair 16 := pair 11
        t.y[15] = t.y[10];
        break;
    case Kind::Debit:
        t = offsetsOf(2);
        break;
    case Kind::Sepa:
        t = offsetsOf(3); // bank form 1, plus the SEPA adjustments
        // Indexes count from 0. In expectedSlots the positions 9, 11 and 15 hold the bank code
        // part, the account part and the originator's BIC. The additions apply once to a fresh
        // table; twoSepaPrintsInARowPlaceAlike checks that the program does not add them up from
        // print to print.
        t.x[9] += 25;
        t.x[11] += 62;
        t.x[15] += 3;
        break;
    case Kind::SepaDebit: // not on paper
        break;
    }
    return t;
}

// Translates the kind of screen into the job kind of the print engine, for checkBeforePrinting.
// SepaDebit ends up as Debit here as well, in step with printButton.
print::PrintJobKind jobKind(Kind kind)
{
    switch (kind) {
    case Kind::Domestic:
        return print::PrintJobKind::Domestic;
    case Kind::Sepa:
        return print::PrintJobKind::Sepa;
    case Kind::Debit:
    case Kind::SepaDebit: // not on paper
        break;
    }
    return print::PrintJobKind::Debit;
}

// Asked by the tests that read text back from the PDF. Tests that look only at dialogs, records or
// whether the PDF exists run without the tool.
bool havePdfToText()
{
    return windowprint::haveTools({"pdftotext"});
}

} // namespace

// Each test starts its own Program, so records, settings and files of one test do not reach the
// next. The usual order is: start, fill the screen, change what the case needs, install the
// scripted answers, click, then look at page, dialogs and records. The answers have to be in place
// before the click, because the job runs its dialogs inside it.
class PrintJobs : public QObject {
    Q_OBJECT
private slots:
    // Qt Test pairs a test with its table by name, the name of the test plus "_data", and runs the
    // test once per row. Renaming one of the two without the other cuts the test off from its
    // rows.
    void valuesLandWhereTheEnginePlacesThem_data();
    void valuesLandWhereTheEnginePlacesThem();
    void fieldsToPrintChosenInTheDialog();
    void menuEntryPrintsTheSepaForm();
    void cancelPrintsAndStoresNothing_data();
    void cancelPrintsAndStoresNothing();
    void recordStepAfterSepaPrint_data();
    void recordStepAfterSepaPrint();
    void twoSepaPrintsInARowPlaceAlike();
    void missingTemplateShowsAnErrorAndPrintsNothing_data();
    void missingTemplateShowsAnErrorAndPrintsNothing();
    void amountOfEitherFormatIsPrinted_data();
    void amountOfEitherFormatIsPrinted();
    void amountThatIsNoNumberPrintsAndStoresNothing_data();
    void amountThatIsNoNumberPrintsAndStoresNothing();
    void invalidIbanAsksOnceBeforePrinting_data();
    void invalidIbanAsksOnceBeforePrinting();
    void typedDateIsPrintedAndStored_data();
    void typedDateIsPrintedAndStored();
};

// The rows spread the two form modes over the jobs, so that one-copy and two-copy pages both
// occur, and SEPA runs with either way of writing the IBAN. For the domestic transfer and the
// direct debit expectedSlots ignores the IBAN column.
void PrintJobs::valuesLandWhereTheEnginePlacesThem_data()
{
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<bool>("continuousIban");
    QTest::addColumn<bool>("receipt");
    QTest::newRow("domestic transfer") << Kind::Domestic << true << false;
    QTest::newRow("direct debit, receipt mode") << Kind::Debit << true << true;
    QTest::newRow("sepa, continuous IBAN") << Kind::Sepa << true << false;
    QTest::newRow("sepa, IBAN in parts, receipt mode") << Kind::Sepa << false << true;
}

// Every value of the screen is on the page, once per copy, within 0.3 mm of
// where the engine places its slot with the job's offsets and the margins
// of the settings tab.
void PrintJobs::valuesLandWhereTheEnginePlacesThem()
{
    QFETCH(Kind, kind);
    QFETCH(bool, continuousIban);
    QFETCH(bool, receipt);
    if (!havePdfToText())
        QSKIP("pdftotext (poppler-utils) is not installed");

    Program p;
    QVERIFY(p.start());
    fillScreen(p, kind);
    p.find<QCheckBox>(u"IBANfortlaufendChek"_qs)->setChecked(continuousIban);
    // These four numbers are entered on the screen here and given to the engine again in settings
    // below; the two places have to agree. They all differ, so a program that mixed up two of the
    // fields would move the text and fail.
    p.find<ui::DecimalField>(u"LeftMarginED"_qs)->setValue(7.5);
    p.find<ui::DecimalField>(u"TopMarginED"_qs)->setValue(4.25);
    p.find<ui::DecimalField>(u"Form1YEd"_qs)->setValue(3);
    p.find<ui::DecimalField>(u"Form2YEd"_qs)->setValue(120.5);
    p.find<QRadioButton>(receipt ? u"BelegCheck"_qs : u"BankFormCheck"_qs)->setChecked(true);

    QTemporaryDir out;
    PrintDialogAnswer answer{out.filePath(u"page.pdf"_qs)};
    apptest::ScriptedUser user;
    // std::ref keeps the callback working on this very object. With a copy, the count of dialogs
    // and the printer data gathered during the click would be lost to the checks that follow.
    user.onDialog = std::ref(answer);
    p.click(printButton(kind));
    QCOMPARE(answer.dialogs, 1);
    // The message may be built even when the check passes, so the conditional keeps questions[0]
    // from being read on an empty list.
    QVERIFY2(user.questions.empty(), user.questions.empty() ? "" : qPrintable(user.questions[0].text));
    QVERIFY(QFile::exists(answer.pdf));

    // The engine's placement of the expected slots with the same inputs.
    const print::PrintTexts texts = expectedSlots(kind, continuousIban);
    print::TFormTemplate tmpl;
    // Fills tmpl and returns something that tests true when the job must not go on. It needs
    // answer.caps, the data of the printer used, and so has to come after the click.
    QVERIFY(!print::checkBeforePrinting(jobKind(kind), kTemplate, answer.caps, tmpl));
    // Changes the loaded template, so it has to run before layoutPage reads it. Without it the
    // expected places would not be those of the SEPA job.
    if (kind == Kind::Sepa)
        print::placeAccountPartOnIbanLine(tmpl);
    print::PrintSettings settings;
    settings.mode = receipt ? print::FormMode::Receipt : print::FormMode::HandFill;
    settings.leftMargin = 7.5;
    settings.topMargin = 4.25;
    settings.form1Y = 3;
    settings.form2Y = 120.5;
    print::PageLayout layout;
    QVERIFY(print::layoutPage(answer.caps, tmpl, texts, expectedOffsets(kind), settings, kind == Kind::Sepa,
                              layout));
    // Makes sure the engine itself left no value out before its layout serves as the measure. The
    // numbers are 13 for the domestic row, 13 * 2 = 26 for the direct debit, 12 for the continuous
    // IBAN and 15 * 2 = 30 for the IBAN in parts.
    QCOMPARE(layout.texts.size(), std::size_t(std::count_if(texts.begin(), texts.end(),
                                                            [](const QString &t) { return !t.isEmpty(); }))
                                      * (receipt ? 2 : 1));

    std::vector<Word> words = wordsOf(answer.pdf);
    // Works because each sample value is free of spaces, so one text operation comes back as one
    // word. A sample such as "Rechnung 4711" would be read as two words and break the count.
    QCOMPARE(words.size(), layout.texts.size());
    for (const print::TextOp &op : layout.texts) {
        // The layout counts device dots from the edge of the printable area, while the words are
        // measured from the edge of the paper, so the physical offset is added before dots become
        // millimetres. With an offset of 100, op.x of 500 and 600 dpi this gives 600 * 25.4 / 600
        // = 25.4 mm.
        const double x = (answer.caps.physicalOffsetX + op.x) * 25.4 / answer.dpiX;
        const double y = (answer.caps.physicalOffsetY + op.y) * 25.4 / answer.dpiY;
        // In receipt mode each text occurs twice, and the 5 mm window picks the copy that belongs
        // to this operation. It is wider than the tolerance below on purpose: a word 2 mm off is
        // still found and reported with both positions, not as missing.
        const auto it = std::find_if(words.begin(), words.end(), [&](const Word &w) {
            return w.text == op.text && std::abs(w.y - y) < 5;
        });
        QVERIFY2(it != words.end(), qPrintable(u"slot %1 \"%2\" missing"_qs.arg(op.slot).arg(op.text)));
        QVERIFY2(std::abs(it->x - x) <= 0.3 && std::abs(it->y - y) <= 0.3,
                 qPrintable(u"slot %1 at (%2, %3) mm, placed at (%4, %5) mm"_qs.arg(op.slot)
                                .arg(it->x).arg(it->y).arg(x).arg(y)));
        // A word that has been matched cannot serve a second operation. As the counts were equal
        // at the start, getting through the loop also means that no unexpected word is left on the
        // page.
        words.erase(it);
    }
}

// "Zu druckende Felder..." shows the dialog; boxes unchecked there leave
// their values off the next SEPA page: "Betrag" the amount, "Kontonummer"
// the bank code part of the continuous IBAN.
void PrintJobs::fieldsToPrintChosenInTheDialog()
{
    if (!havePdfToText())
        QSKIP("pdftotext (poppler-utils) is not installed");
    Program p;
    QVERIFY(p.start());
    fillScreen(p, Kind::Sepa);

    QTemporaryDir out;
    PrintDialogAnswer answer{out.filePath(u"page.pdf"_qs)};
    apptest::ScriptedUser user;
    // One callback serves both dialogs and tells them apart by the title; any other dialog goes to
    // the print answer. Both return statements have to yield the same type, hence the cast to int.
    user.onDialog = [&](QDialog &dialog) {
        if (dialog.windowTitle() == u"Zu druckende Felder"_qs) {
            // click() toggles, so this clears the boxes only because they are ticked when the
            // dialog opens.
            dialog.findChild<QCheckBox *>(u"CheckBox6"_qs)->click();
            dialog.findChild<QCheckBox *>(u"CheckBox10"_qs)->click();
            return int(QDialog::Accepted);
        }
        return answer(dialog);
    };
    p.click("ToPrintBtn");
    // Checked before the print button is clicked: choosing the fields must not open the print
    // dialog by itself.
    QCOMPARE(user.dialogTitles, QStringList{u"Zu druckende Felder"_qs});
    p.click("BitBtnXP3");

    QStringList printed;
    for (const Word &w : wordsOf(answer.pdf))
        printed << w.text;
    // Sorting both lists takes the reading order of pdftotext out of the comparison, while a
    // missing, extra or doubled word still shows.
    printed.sort();
    // The twelve words of a continuous SEPA page without "12,50". The IBAN loses its middle part:
    // "DE" + "89" + "0532013000", with 37040044 left out.
    QStringList expected{u"Straßenbau"_qs, u"DE02120300000000202051"_qs, u"BYLADEM1001"_qs, u"EUR"_qs,
                         u"Rechnung4711"_qs, u"Kunde12"_qs, u"Schulz"_qs, u"Commerzbank"_qs, kDateText,
                         u"DE890532013000"_qs, u"COBADEFFXXX"_qs};
    expected.sort();
    QCOMPARE(printed, expected);
}

// The rows differ in how the date is typed, but all of them must end as 15.02.2027. "15.2.27"
// therefore also checks that day, month and year are completed.
void PrintJobs::typedDateIsPrintedAndStored_data()
{
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("typedOver"); // over the whole text, else from the day on
    QTest::newRow("domestic, short over the text") << Kind::Domestic << u"15.2.27"_qs << true;
    QTest::newRow("direct debit, full over the text") << Kind::Debit << u"15.02.2027"_qs << true;
    QTest::newRow("sepa, full from the day on") << Kind::Sepa << u"15.02.2027"_qs << false;
    QTest::newRow("sepa, short from the day on") << Kind::Sepa << u"15.2.27"_qs << false;
}

// A date typed into the date field, and not chosen in the calendar, is the
// one printed and the one a record appended next carries; the button is
// clicked with the mouse straight from the date field.
void PrintJobs::typedDateIsPrintedAndStored()
{
    QFETCH(Kind, kind);
    QFETCH(QString, typed);
    QFETCH(bool, typedOver);
    if (!havePdfToText())
        QSKIP("pdftotext (poppler-utils) is not installed");
    Program p;
    QVERIFY(p.start());
    fillScreen(p, kind);
    QDateEdit *picker = p.form()->datePicker(kind);
    QLineEdit *edit = picker->findChild<QLineEdit *>();
    QVERIFY(edit);
    if (typedOver) {
        // Ctrl+A marks the whole text, so the first key typed replaces all of it.
        QTest::mouseClick(edit, Qt::LeftButton);
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    } else {
        // Focus given as if by the Tab key puts the input on the first section, the day, and the
        // typing runs on from there through month and year.
        picker->setFocus(Qt::TabFocusReason);
    }
    // The click on the print button is meant to take the focus away from the date field. If the
    // field did not have it, the test would not cover that change.
    QVERIFY(picker->hasFocus());
    QTest::keyClicks(picker, typed);

    QTemporaryDir out;
    PrintDialogAnswer answer{out.filePath(u"page.pdf"_qs)};
    apptest::ScriptedUser user;
    user.onDialog = std::ref(answer);
    QTest::mouseClick(p.find<QPushButton>(QLatin1String(printButton(kind))), Qt::LeftButton);
    QCOMPARE(answer.dialogs, 1);
    QStringList printed;
    for (const Word &w : wordsOf(answer.pdf))
        printed << w.text;
    QVERIFY2(printed.contains(u"15.02.2027"_qs), qPrintable(printed.join(u' ')));
    // Without this check a page that showed both the old and the new date would pass.
    QVERIFY(!printed.contains(kDateText));

    const char *append = kind == Kind::Domestic ? "NewEntryBtn" : kind == Kind::Sepa ? "BitBtnXP6" : "BitBtnXP11";
    p.form()->datePicker(kind)->setFocus(Qt::TabFocusReason);
    // A day later than the printed date on purpose. If the record held 15.02.2027, it would have
    // come from the print and not from what was typed just before the append.
    QTest::keyClicks(picker, u"16.02.2027"_qs);
    QTest::mouseClick(p.find<QPushButton>(QLatin1String(append)), Qt::LeftButton);
    // Reads field 12, the date, of the last record in the list of this kind. An empty list gives
    // an empty string, so the comparison fails with a message and back() is not called on an empty
    // container. The fields are stored in code page 1252 and converted for the comparison.
    const auto lastDate = [&]() -> QString {
        switch (kind) {
        case Kind::Domestic:
            return p.form()->domesticRecords().records.empty()
                       ? QString()
                       : text::fromCp1252(records::field(p.form()->domesticRecords().records.back(), 12));
        case Kind::Sepa:
            return p.form()->sepaRecords().records.empty()
                       ? QString()
                       : text::fromCp1252(records::field(p.form()->sepaRecords().records.back(), 12));
        case Kind::Debit:
        case Kind::SepaDebit: // not on paper
            break;
        }
        return p.form()->debitRecords().records.empty()
                   ? QString()
                   : text::fromCp1252(records::field(p.form()->debitRecords().records.back(), 12));
    };
    QCOMPARE(lastDate(), u"16.02.2027"_qs);
}

// "Drucken EU Überweisung..." in the menu "Datei" runs the SEPA job.
void PrintJobs::menuEntryPrintsTheSepaForm()
{
    if (!havePdfToText())
        QSKIP("pdftotext (poppler-utils) is not installed");
    Program p;
    QVERIFY(p.start());
    fillScreen(p, Kind::Sepa);
    auto *entry = p.form()->findChild<QAction *>(u"DruckenEUberweisung1"_qs);
    QVERIFY(entry);
    QCOMPARE(entry->text(), u"Drucken EU Überweisung..."_qs);

    QTemporaryDir out;
    PrintDialogAnswer answer{out.filePath(u"page.pdf"_qs)};
    apptest::ScriptedUser user;
    user.onDialog = std::ref(answer);
    entry->trigger();

    QCOMPARE(answer.dialogs, 1);
    QStringList printed;
    for (const Word &w : wordsOf(answer.pdf))
        printed << w.text;
    // Of the three jobs only SEPA prints the joined IBAN, so finding it proves which job the menu
    // entry started. The test relies on the continuous IBAN being set on the screen, as it does
    // not set it itself.
    QVERIFY2(printed.contains(u"DE89370400440532013000"_qs), qPrintable(printed.join(u' ')));
}

// The amount sits in a different field on each of the three screens, so the row names the field to
// read.
void PrintJobs::cancelPrintsAndStoresNothing_data()
{
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<QString>("amountField");
    QTest::newRow("domestic transfer") << Kind::Domestic << u"PreisED"_qs;
    QTest::newRow("direct debit") << Kind::Debit << u"RxSpinEdit2"_qs;
    QTest::newRow("sepa with record step on") << Kind::Sepa << u"RxSpinEdit1"_qs;
}

// A cancelled print dialog: no page, no record, no file written, the
// domestic table untouched; the amount shows its normalised text all the
// same, since that happens before the dialog.
void PrintJobs::cancelPrintsAndStoresNothing()
{
    QFETCH(Kind, kind);
    QFETCH(QString, amountField);
    Program p(true, {"Alt1"});
    QVERIFY(p.start());
    fillScreen(p, kind);
    // With the record step on, an unchanged list shows that the cancelled dialog held the record
    // back, and not the setting.
    p.find<QCheckBox>(u"AutoDataCheck"_qs)->setChecked(true);
    // A copy, not a reference: the domestic job sets pair 16 in its offsets, and a reference would
    // follow such a change and compare equal to itself.
    const records::TFieldOffsets domesticBefore = p.form()->domesticRecords().offsets;
    // Started only after the screen is filled and the box is ticked, so that files written by the
    // preparation do not count.
    apptest::FolderLog log(p.sandbox().dataFolder());
    QVERIFY(log.ok());

    QTemporaryDir out;
    PrintDialogAnswer answer{out.filePath(u"page.pdf"_qs), false};
    apptest::ScriptedUser user;
    user.onDialog = std::ref(answer);
    p.click(printButton(kind));

    QCOMPARE(answer.dialogs, 1);
    QVERIFY(!QFile::exists(answer.pdf));
    QVERIFY(user.questions.empty());
    QCOMPARE(p.find<QAbstractSpinBox>(amountField)->text(), u"12,50"_qs);
    QCOMPARE(sepaNames(p.form()), QStringList{u"Alt1"_qs});
    QVERIFY(p.form()->domesticRecords().offsets == domesticBefore);
    QCOMPARE(log.writes(), QStringList());
}

// The row "off" has the update setting on and a row selected, and still nothing may change, so
// AutoDataCheck decides first. "new record" also has a row selected, which must stay as it is
// while the payee is added at the end. In the last row, row 0 changes from "Alt1" to "Straßenbau"
// and "Alt2" stays.
void PrintJobs::recordStepAfterSepaPrint_data()
{
    QTest::addColumn<bool>("autoData");
    QTest::addColumn<bool>("updateOnly");
    QTest::addColumn<int>("selectedRow");
    QTest::addColumn<QStringList>("names");
    QTest::newRow("off") << false << true << 1 << QStringList{u"Alt1"_qs, u"Alt2"_qs};
    QTest::newRow("new record") << true << false << 1 << QStringList{u"Alt1"_qs, u"Alt2"_qs, u"Straßenbau"_qs};
    QTest::newRow("selected record updated") << true << true << 0 << QStringList{u"Straßenbau"_qs, u"Alt2"_qs};
}

// After a printed SEPA page the screen is stored as AutoDataCheck and
// AktualDataCheck say, in the list and in its file.
void PrintJobs::recordStepAfterSepaPrint()
{
    QFETCH(bool, autoData);
    QFETCH(bool, updateOnly);
    QFETCH(int, selectedRow);
    QFETCH(QStringList, names);
    Program p(true, {"Alt1", "Alt2"});
    QVERIFY(p.start());
    fillScreen(p, Kind::Sepa);
    p.find<QCheckBox>(u"AutoDataCheck"_qs)->setChecked(autoData);
    p.find<QCheckBox>(u"AktualDataCheck"_qs)->setChecked(updateOnly);
    auto *list = p.find<QTreeView>(u"ListView2"_qs);
    // Selected before the print, because the record step runs within the click and takes the row
    // it finds selected then.
    list->selectionModel()->select(list->model()->index(selectedRow, 0),
                                   QItemSelectionModel::Select | QItemSelectionModel::Rows);

    QTemporaryDir out;
    PrintDialogAnswer answer{out.filePath(u"page.pdf"_qs)};
    apptest::ScriptedUser user;
    user.onDialog = std::ref(answer);
    p.click("BitBtnXP3");

    QVERIFY(QFile::exists(answer.pdf));
    QVERIFY(user.questions.empty());
    QCOMPARE(sepaNames(p.form()), names);
    // Checks the view as well as the stored list, since a record added to one of them alone would
    // leave the two out of step.
    QCOMPARE(list->model()->rowCount(), names.size());
}

// The working table is refreshed before every SEPA print: the second page
// is the first one again, not moved by the adjustments once more.
void PrintJobs::twoSepaPrintsInARowPlaceAlike()
{
    if (!havePdfToText())
        QSKIP("pdftotext (poppler-utils) is not installed");
    Program p;
    QVERIFY(p.start());
    fillScreen(p, Kind::Sepa);
    // With the IBAN in parts, slots 9 and 11 carry text, so all three shifted positions are
    // visible on the page. In the continuous form both are empty and only slot 15 could show a
    // repeated shift.
    p.find<QCheckBox>(u"IBANfortlaufendChek"_qs)->setChecked(false);
    p.find<QSpinBox>(u"ReprintDaysEdit"_qs)->setValue(0); // the same transfer twice, on purpose

    QTemporaryDir out;
    apptest::ScriptedUser user;
    std::vector<std::vector<Word>> pages;
    for (const QString name : {u"first.pdf"_qs, u"second.pdf"_qs}) {
        PrintDialogAnswer answer{out.filePath(name)};
        // Each pass has its own answer, and the callback holds only a reference to it. It must be
        // set again before the click, or it would refer to the object of the pass before, which no
        // longer exists.
        user.onDialog = std::ref(answer);
        p.click("BitBtnXP3");
        pages.push_back(wordsOf(answer.pdf));
    }
    // All 15 filled slots of the SEPA form with the IBAN in parts, printed once. This also keeps
    // the comparison below from passing on two empty pages.
    QCOMPARE(pages[0].size(), std::size_t(15));
    QCOMPARE(pages[1].size(), pages[0].size());
    // Both pages come from the same job with the same input, so their words are read in the same
    // order and can be compared by index. The limit of 0.01 mm leaves room for rounding only.
    for (std::size_t i = 0; i < pages[0].size(); ++i) {
        QCOMPARE(pages[1][i].text, pages[0][i].text);
        QVERIFY2(std::abs(pages[1][i].x - pages[0][i].x) < 0.01 && std::abs(pages[1][i].y - pages[0][i].y) < 0.01,
                 qPrintable(pages[0][i].text));
    }
}

void PrintJobs::missingTemplateShowsAnErrorAndPrintsNothing_data()
{
    QTest::addColumn<Kind>("kind");
    QTest::newRow("domestic transfer") << Kind::Domestic;
    QTest::newRow("direct debit") << Kind::Debit;
    QTest::newRow("sepa with record step on") << Kind::Sepa;
}

// Without ueberweisung.fty in the program folder the job stops before its
// page begins: one error box "Fehler" that names the file, no PDF, no record.
void PrintJobs::missingTemplateShowsAnErrorAndPrintsNothing()
{
    QFETCH(Kind, kind);
    // The first argument leaves the template out of the program folder; the list names the SEPA
    // records that exist at the start.
    Program p(false, {"Alt1"});
    QVERIFY(p.start());
    fillScreen(p, kind);
    p.find<QCheckBox>(u"AutoDataCheck"_qs)->setChecked(true);

    QTemporaryDir out;
    PrintDialogAnswer answer{out.filePath(u"page.pdf"_qs)};
    apptest::ScriptedUser user(QMessageBox::Ok);
    user.onDialog = std::ref(answer);
    p.click(printButton(kind));

    // The print dialog still appears once, so the template is checked after it is accepted. An
    // amount that is no number is caught earlier, with no dialog at all.
    QCOMPARE(answer.dialogs, 1);
    QCOMPARE(user.questions.size(), std::size_t(1));
    const ui::Question &q = user.questions[0];
    QCOMPARE(q.caption, u"Fehler"_qs);
    QCOMPARE(q.icon, QMessageBox::Critical);
    QVERIFY2(q.text.contains(QDir(p.sandbox().programFolder()).filePath(u"ueberweisung.fty"_qs)),
             qPrintable(q.text));
    QVERIFY(!QFile::exists(answer.pdf));
    QCOMPARE(sepaNames(p.form()), QStringList{u"Alt1"_qs});
}

// The printed form in each row has a comma, two decimals and no thousands separator. "123.45" has
// two digits after the period and stays a fraction, while "1.234" has three and becomes 1234,00.
void PrintJobs::amountOfEitherFormatIsPrinted_data()
{
    QTest::addColumn<QString>("amount");
    QTest::addColumn<QString>("printed");
    QTest::newRow("grouped German") << u"1.234,56"_qs << u"1234,56"_qs;
    QTest::newRow("saved under a decimal point") << u"123.45"_qs << u"123,45"_qs;
    QTest::newRow("period before three digits groups") << u"1.234"_qs << u"1234,00"_qs;
    QTest::newRow("grouped English") << u"1,234.5"_qs << u"1234,50"_qs;
    QTest::newRow("empty is 0") << QString() << u"0,00"_qs;
}

// Under the German format an amount in either format (a record saved
// before the switch, a German user's thousands separator) prints as the
// number it is, and the field shows it so.
void PrintJobs::amountOfEitherFormatIsPrinted()
{
    if (!havePdfToText())
        QSKIP("pdftotext (poppler-utils) is not installed");
    QFETCH(QString, amount);
    QFETCH(QString, printed);
    Program p;
    QVERIFY(p.start());
    fillScreen(p, Kind::Sepa);
    // Entered as text and not as a number, so that the job itself has to interpret the separators.
    p.set("RxSpinEdit1", amount);

    QTemporaryDir out;
    PrintDialogAnswer answer{out.filePath(u"page.pdf"_qs)};
    apptest::ScriptedUser user;
    user.onDialog = std::ref(answer);
    p.click("BitBtnXP3");

    QVERIFY(user.questions.empty());
    QCOMPARE(p.find<QAbstractSpinBox>(u"RxSpinEdit1"_qs)->text(), printed);
    QStringList words;
    for (const Word &w : wordsOf(answer.pdf))
        words << w.text;
    QVERIFY2(words.contains(printed), qPrintable(words.join(u' ')));
}

// One row for each job, each with a different kind of broken text: a letter among digits, more
// than one comma, two signs.
void PrintJobs::amountThatIsNoNumberPrintsAndStoresNothing_data()
{
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<QString>("amountField");
    QTest::addColumn<QString>("amount");
    QTest::newRow("domestic transfer, letter") << Kind::Domestic << u"PreisED"_qs << u"12a"_qs;
    QTest::newRow("direct debit, commas") << Kind::Debit << u"RxSpinEdit2"_qs << u"1,2,3"_qs;
    QTest::newRow("sepa with record step on, two signs") << Kind::Sepa << u"RxSpinEdit1"_qs << u"--5"_qs;
}

// An amount that is no number (taken over from a record that holds it) is
// never printed as 0,00: one error box says so, the print dialog is not
// shown, nothing is printed or stored, and the field keeps the text.
void PrintJobs::amountThatIsNoNumberPrintsAndStoresNothing()
{
    QFETCH(Kind, kind);
    QFETCH(QString, amountField);
    QFETCH(QString, amount);
    Program p(true, {"Alt1"});
    QVERIFY(p.start());
    fillScreen(p, kind);
    // The temporary from toLatin1 lives until the end of this statement, so the pointer is valid
    // during the call. It must not be kept in a variable for later use.
    p.set(amountField.toLatin1().constData(), amount);
    p.find<QCheckBox>(u"AutoDataCheck"_qs)->setChecked(true);
    apptest::FolderLog log(p.sandbox().dataFolder());
    QVERIFY(log.ok());

    QTemporaryDir out;
    PrintDialogAnswer answer{out.filePath(u"page.pdf"_qs)};
    apptest::ScriptedUser user(QMessageBox::Ok);
    user.onDialog = std::ref(answer);
    p.click(printButton(kind));

    QCOMPARE(answer.dialogs, 0);
    QCOMPARE(user.questions.size(), std::size_t(1));
    const ui::Question &q = user.questions[0];
    QCOMPARE(q.caption, u"Fehler: Falsche Eingabe"_qs);
    QCOMPARE(q.icon, QMessageBox::Critical);
    QCOMPARE(q.text, QStringLiteral("Der Betrag „%1“ ist keine Zahl.").arg(amount));
    QVERIFY(!QFile::exists(answer.pdf));
    QCOMPARE(p.find<QAbstractSpinBox>(amountField)->text(), amount);
    QCOMPARE(sepaNames(p.form()), QStringList{u"Alt1"_qs});
    // Together with the unchanged names this shows that nothing reached the disk either, not only
    // that the list in memory stayed the same.
    QCOMPARE(log.writes(), QStringList());
}

// "DE03" raises the right check digits 02 by one, so the remainder modulo 97 becomes 2 where 1 is
// required. The IBAN ending in 20205 has 21 characters, and the question then gives the length as
// the reason. In the last row the spaces do not count towards the length but are kept in the
// question, and "88" makes the originator's IBAN wrong too, yet both share one box.
void PrintJobs::invalidIbanAsksOnceBeforePrinting_data()
{
    QTest::addColumn<QString>("payeeIban");
    QTest::addColumn<QString>("originatorCheck"); // Edit23
    QTest::addColumn<QMessageBox::StandardButton>("answer");
    QTest::addColumn<QString>("question");        // empty: no question
    QTest::addColumn<bool>("printed");
    const QString noAnswer;
    QTest::newRow("valid IBANs: no question") << u"DE02120300000000202051"_qs << u"89"_qs << QMessageBox::No
                                              << noAnswer << true;
    QTest::newRow("wrong check digit, Nein") << u"DE03120300000000202051"_qs << u"89"_qs << QMessageBox::No
                                             << u"Die IBAN DE03120300000000202051 ist ungültig (Prüfziffer falsch). "
                                                "Trotzdem drucken?"_qs
                                             << false;
    QTest::newRow("wrong check digit, Ja") << u"DE03120300000000202051"_qs << u"89"_qs << QMessageBox::Yes
                                           << u"Die IBAN DE03120300000000202051 ist ungültig (Prüfziffer falsch). "
                                              "Trotzdem drucken?"_qs
                                           << true;
    QTest::newRow("box closed without a choice") << u"DE0212030000000020205"_qs << u"89"_qs << QMessageBox::Cancel
                                                 << u"Die IBAN DE0212030000000020205 ist ungültig (Länge für DE: 22 "
                                                    "Zeichen). Trotzdem drucken?"_qs
                                                 << false;
    QTest::newRow("both invalid, one question")
        << u"DE02 1203 0000 0000 2020 52"_qs << u"88"_qs << QMessageBox::Yes
        << u"Die IBAN DE02 1203 0000 0000 2020 52 ist ungültig (Prüfziffer falsch). Die IBAN "
           "DE88370400440532013000 ist ungültig (Prüfziffer falsch). Trotzdem drucken?"_qs
        << true;
}

// A SEPA print with an invalid IBAN on the screen asks once, before the
// print dialog, "Nein" being the default; only "Ja" prints.
void PrintJobs::invalidIbanAsksOnceBeforePrinting()
{
    QFETCH(QString, payeeIban);
    QFETCH(QString, originatorCheck);
    QFETCH(QMessageBox::StandardButton, answer);
    QFETCH(QString, question);
    QFETCH(bool, printed);
    Program p;
    QVERIFY(p.start());
    fillScreen(p, Kind::Sepa);
    p.set("Edit3", payeeIban);
    p.set("Edit23", originatorCheck);

    QTemporaryDir out;
    PrintDialogAnswer dialog{out.filePath(u"page.pdf"_qs)};
    // The scripted button answers the question about the IBAN; the print dialog is answered
    // separately by the callback. Cancel stands for a box closed without a choice and has to count
    // as "Nein".
    apptest::ScriptedUser user(answer);
    user.onDialog = std::ref(dialog);
    p.click("BitBtnXP3");

    if (question.isEmpty()) {
        QVERIFY(user.questions.empty());
    } else {
        QCOMPARE(user.questions.size(), std::size_t(1));
        const ui::Question &q = user.questions.front();
        QCOMPARE(q.text, question);
        QCOMPARE(q.caption, u"Kestrova Talonix-Pro 3.0"_qs);
        QCOMPARE(q.buttons, QMessageBox::Yes | QMessageBox::No);
        QCOMPARE(q.defaultButton, QMessageBox::No);
    }
    // The question comes before the print dialog, so without "Ja" the dialog is not even opened.
    QCOMPARE(dialog.dialogs, printed ? 1 : 0);
    QCOMPARE(QFile::exists(dialog.pdf), printed);
    // The check leaves the input alone: the IBAN typed with spaces is still in the field with its
    // spaces, whether or not the page was printed.
    QCOMPARE(p.find<QLineEdit>(u"Edit3"_qs)->text(), payeeIban);
}

// Supplies main with a QApplication, which the widgets need, and runs the slots of the class.
// Because the class with Q_OBJECT is defined in a .cpp file, the generated moc code has to be
// included after it.
QTEST_MAIN(PrintJobs)
#include "tst_printjobs.moc"
