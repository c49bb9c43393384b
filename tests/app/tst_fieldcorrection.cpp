// The field correction editors and the SEPA bank forms through the main
// window: the grid dialog answered by the test (cells edited, OK or
// cancel), what lands in the offset tables and their files, the menu
// "Felderkorrektur EU" with its five bank forms and the rename dialog, and a
// SEPA page printed with the chosen bank form's table.
#include "apptestsupport.h"
#include "recordfiles.h"
#include "tfeldkform.h"
#include "tmainform.h"
#include "tumbenennenform.h"
#include "windowprintsupport.h"
#include "windows.h"

#include <QAction>
#include <QActionGroup>
#include <QComboBox>
#include <QSpinBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QStandardPaths>
#include <QTableWidget>
#include <QTest>
#include <cmath>
#include <functional>
#include <memory>

using Offsets = records::TFieldOffsets;
Q_DECLARE_METATYPE(Offsets)

namespace {

const QString kDialogTitle = u"Felderkorrektur"_qs;
const QString kRenameTitle = u"Menüeinträge umbenennen"_qs;
const QString kParseError = u"Es konnten nicht alle Zeichenketten als Zahlen interpretiert werden!"_qs;

// Tables that differ from each other in every pair and keep a printed
// value on the page: x of slot s is base * 10 + s, y is base * 5 + s.
Offsets tableOf(int base)
{
    Offsets t;
    for (int i = 0; i < 16; ++i) {
        t.x[std::size_t(i)] = base * 10 + i + 1;
        t.y[std::size_t(i)] = base * 5 + i + 1;
    }
    return t;
}

// The tables of the record files the program starts with: domestic 1,
// direct debit 2, SEPA bank form k (1 to 5) 2 + k.
const int kDomesticBase = 1;
const int kDebitBase = 2;
int sepaBase(int bankForm) { return 2 + bankForm; }

// Object name of the menu entry of bank form k (1 to 5).
QString bankFormEntry(int k) { return u"FormularBank"_qs + QString::number(k) + u'1'; }

// Row captions of the three editors, rows 1 to 16, as the dialog must show
// them.
const QStringList kDomesticCaptions{
    u"Empfänger"_qs, u"Kontonummer"_qs, u"BLZ"_qs, u"Kreditinstitut"_qs, u"Währung"_qs, u"Betrag"_qs,
    u"Verwendung 1"_qs, u"Verwendung 2"_qs, u"Auftraggeber"_qs, u"Kontonummer"_qs,
    u"Kreditinstitut Auftraggeber"_qs, u"BLZ Austraggeber"_qs, u"Datum"_qs, {}, {}, {}};
const QStringList kDebitCaptions{
    u"Zahlungspflichtiger"_qs, u"Kontonummer"_qs, u"BLZ"_qs, u"Kreditinstitut"_qs, u"Währung"_qs, u"Betrag"_qs,
    u"Verwendung 1"_qs, u"Verwendung 2"_qs, u"Empfänger"_qs, u"Kontonummer"_qs,
    u"Kreditinstitut Empfänger"_qs, u"BLZ Empfängerr"_qs, u"Datum"_qs, {}, {}, {}};
const QStringList kSepaCaptions{
    u"Empfänger"_qs, u"IBAN"_qs, u"Kreditinstitut"_qs, u"BIC"_qs, u"Währung"_qs, u"Betrag"_qs,
    u"Verwendung 1"_qs, u"Verwendung 2"_qs, u"Auftraggeber"_qs, u"Kontonummer"_qs,
    u"Kreditinstitut Auftraggeber"_qs, u"BLZ Austraggeber"_qs, u"Datum"_qs, u"Ländercode"_qs,
    u"Prüfziffer"_qs, u"BIC Auftraggeber"_qs};

// The windows of one run in a sandbox whose record files carry the tables
// above; restart() ends the run (the files are saved) and starts another.
class Program : public windowprint::Run {
public:
    Program() : Run(Wait::Exposed)
    {
        std::array<Offsets, 5> sepaTables;
        for (int k = 1; k <= 5; ++k)
            sepaTables[std::size_t(k - 1)] = tableOf(sepaBase(k));
        windowprint::writeRecordFiles(sandbox(), tableOf(kDomesticBase), tableOf(kDebitBase), sepaTables);
        create();
    }

    [[nodiscard]] bool restart()
    {
        close();
        create();
        return start();
    }

    Offsets domestic() const { return form()->domesticRecords().offsets; }
    Offsets debit() const { return form()->debitRecords().offsets; }
    Offsets sepa(int bankForm) const { return form()->sepaRecords().offsets[std::size_t(bankForm - 1)]; }
};

// What the grid showed when it was opened: every cell, column by column.
struct Grid {
    QList<QStringList> columns; // columns[c][r]

    static Grid of(const app::TFeldKForm &dialog)
    {
        Grid g;
        for (int c = 0; c < 3; ++c) {
            QStringList column;
            for (int r = 0; r < 17; ++r)
                column << dialog.cellText(c, r);
            g.columns << column;
        }
        return g;
    }
    QString cell(int c, int r) const { return columns.value(c).value(r); }
    QStringList rowCaptions() const { return columns.value(0).mid(1); }
};

// The user at the field correction dialog: remembers the grid as shown,
// types the given texts into cells (column, row) and closes with OK or
// cancel. Other dialogs are cancelled.
struct GridUser {
    struct Edit {
        int column, row;
        QString text;
    };
    std::vector<Edit> edits;
    int result = QDialog::Accepted;
    std::vector<Grid> shown;

    int operator()(QDialog &dialog)
    {
        auto *feldK = qobject_cast<app::TFeldKForm *>(&dialog);
        if (!feldK)
            return QDialog::Rejected;
        shown.push_back(Grid::of(*feldK));
        for (const Edit &e : edits)
            feldK->setCellText(e.column, e.row, e.text);
        return result;
    }
};

// Edits that put `table`'s rows 1 to `rows` into the grid.
std::vector<GridUser::Edit> editsFor(const Offsets &table, int rows)
{
    std::vector<GridUser::Edit> edits;
    for (int r = 1; r <= rows; ++r) {
        edits.push_back({1, r, QString::number(table.x[std::size_t(r - 1)])});
        edits.push_back({2, r, QString::number(table.y[std::size_t(r - 1)])});
    }
    return edits;
}

enum class Table { Domestic, Debit, SepaForm1 };

Offsets current(const Program &p, Table table)
{
    switch (table) {
    case Table::Domestic:
        return p.domestic();
    case Table::Debit:
        return p.debit();
    case Table::SepaForm1:
        break;
    }
    return p.sepa(1);
}

Offsets initial(Table table)
{
    switch (table) {
    case Table::Domestic:
        return tableOf(kDomesticBase);
    case Table::Debit:
        return tableOf(kDebitBase);
    case Table::SepaForm1:
        break;
    }
    return tableOf(sepaBase(1));
}

QString describe(const Offsets &t)
{
    QStringList parts;
    for (int i = 0; i < 16; ++i)
        parts << u"%1:(%2,%3)"_qs.arg(i + 1).arg(t.x[std::size_t(i)]).arg(t.y[std::size_t(i)]);
    return parts.join(u' ');
}

#define COMPARE_TABLES(actual, expected)                                                                  \
    QVERIFY2((actual) == (expected),                                                                      \
             qPrintable(u"\n   actual %1\n expected %2"_qs.arg(describe(actual), describe(expected))))

// The editors' triggers as the data column "trigger", with their table.
void addEditorRows()
{
    QTest::addColumn<QString>("trigger");
    QTest::addColumn<Table>("table");
    QTest::addColumn<int>("rows");
    QTest::addColumn<QString>("title"); // the form and the bank form edited
    QTest::newRow("domestic") << u"KorrektBtn"_qs << Table::Domestic << 13 << u"Felderkorrektur: Überweisung"_qs;
    QTest::newRow("direct debit") << u"BitBtnXP20"_qs << Table::Debit << 13 << u"Felderkorrektur: Lastschrift"_qs;
    QTest::newRow("sepa") << u"BitBtnXP19"_qs << Table::SepaForm1 << 16
                          << u"Felderkorrektur: Sepa/Euro Überweisung, Formular Bank 1"_qs;
    QTest::newRow("sepa from the menu") << u"FelderkorrekturfreingestellteBankaufrufen1"_qs << Table::SepaForm1
                                        << 16 << u"Felderkorrektur: Sepa/Euro Überweisung, Formular Bank 1"_qs;
}

// ---- Printing, read back from a PDF ----

using windowprint::PrintDialogAnswer;
using windowprint::Word;
using windowprint::wordsOf;

} // namespace

Q_DECLARE_METATYPE(Table)

class FieldCorrection : public QObject {
    Q_OBJECT
private slots:
    void dialogLayout();
    void editorShowsItsTableAndCaptions_data() { addEditorRows(); }
    void editorShowsItsTableAndCaptions();
    void validGridIsStored_data() { addEditorRows(); }
    void validGridIsStored();
    void unparsableCellsKeepTheirValueWithOneMessage_data() { addEditorRows(); }
    void unparsableCellsKeepTheirValueWithOneMessage();
    void badCellIsRefusedAndTheDialogStaysOpen_data() { addEditorRows(); }
    void badCellIsRefusedAndTheDialogStaysOpen();
    void enterConfirms_data();
    void enterConfirms();
    void titleNamesARenamedBankForm();
    void cancelStoresNothing_data() { addEditorRows(); }
    void cancelStoresNothing();
    void cellBeingTypedIntoIsTaken_data();
    void cellBeingTypedIntoIsTaken();
    void domesticEditorAfterSepaEditor();
    void bankFormMenu();
    void eachBankFormKeepsItsOwnTable();
    void checkedEntryAtFirstShowSelectsTheBankForm_data();
    void checkedEntryAtFirstShowSelectsTheBankForm();
    void renameDialog();
    void renamedEntriesWhateverTheDialogClosedWith_data();
    void renamedEntriesWhateverTheDialogClosedWith();
    void sepaPrintUsesTheChosenBankForm();
    void editsSurviveARestart();
};

// The grid: 3 columns of 120 pixels, 17 rows of 20, header cells in row 0
// and column 0 that cannot be edited; "OK" accepts, "Abbrechen" cancels.
void FieldCorrection::dialogLayout()
{
    app::TFeldKForm dialog;
    QCOMPARE(dialog.windowTitle(), kDialogTitle);
    auto *grid = dialog.findChild<QTableWidget *>(u"StringGrid1"_qs);
    QVERIFY(grid);
    // 385 pixels wide beside the row numbers, which name rows 1 to 16 as
    // the calibration sheet does
    QCOMPARE(dialog.size(), QSize(385 + grid->verticalHeader()->sizeHint().width(), 451));
    QVERIFY(!grid->verticalHeader()->isHidden());
    QCOMPARE(grid->verticalHeaderItem(0)->text(), QString());
    for (int r = 1; r < 17; ++r)
        QCOMPARE(grid->verticalHeaderItem(r)->text(), QString::number(r));
    print::OffsetCells zeros;
    zeros.x.fill(u"0"_qs);
    zeros.y.fill(u"0"_qs);
    dialog.setCells(zeros);
    QCOMPARE(grid->columnCount(), 3);
    QCOMPARE(grid->rowCount(), 17);
    QVERIFY(grid->showGrid());
    for (int c = 0; c < 3; ++c)
        QCOMPARE(grid->columnWidth(c), 120);
    for (int r = 0; r < 17; ++r) {
        QCOMPARE(grid->rowHeight(r), 20);
        for (int c = 0; c < 3; ++c) {
            const bool editable = grid->item(r, c)->flags().testFlag(Qt::ItemIsEditable);
            QVERIFY2(editable == (r > 0 && c > 0), qPrintable(u"cell (%1, %2)"_qs.arg(c).arg(r)));
        }
    }

    struct Button {
        QString text;
        int result;
    };
    for (const Button &b : {Button{u"OK"_qs, QDialog::Accepted}, Button{u"Abbrechen"_qs, QDialog::Rejected}}) {
        QPushButton *button = nullptr;
        for (QPushButton *candidate : dialog.findChildren<QPushButton *>())
            if (candidate->text() == b.text)
                button = candidate;
        QVERIFY2(button, qPrintable(b.text));
        QCOMPARE(button->size(), QSize(89, 25));
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        dialog.setResult(-1);
        button->click();
        QVERIFY(!dialog.isVisible());
        QCOMPARE(dialog.result(), b.result);
    }
}

// Each editor shows the dialog once, with the column headers, its own row
// captions and its table's values in rows 1 to 13 or 16.
void FieldCorrection::editorShowsItsTableAndCaptions()
{
    QFETCH(QString, trigger);
    QFETCH(Table, table);
    QFETCH(int, rows);
    QFETCH(QString, title);
    const QStringList captions =
        table == Table::Domestic ? kDomesticCaptions : table == Table::Debit ? kDebitCaptions : kSepaCaptions;
    Program p;
    QVERIFY(p.start());
    apptest::ScriptedUser user;
    GridUser grid;
    grid.result = QDialog::Rejected;
    user.onDialog = std::ref(grid);
    p.trigger(trigger);

    QCOMPARE(user.dialogTitles, QStringList{title});
    const Grid &g = grid.shown.at(0);
    QCOMPARE(g.cell(1, 0), u"X (Horizontal) in mm"_qs);
    QCOMPARE(g.cell(2, 0), u"Y (Vertikal) in mm"_qs);
    QCOMPARE(g.rowCaptions(), captions);
    const Offsets expected = initial(table);
    for (int r = 1; r <= rows; ++r) {
        QCOMPARE(g.cell(1, r), QString::number(expected.x[std::size_t(r - 1)]));
        QCOMPARE(g.cell(2, r), QString::number(expected.y[std::size_t(r - 1)]));
    }
    QVERIFY(user.questions.empty());
}

// A grid of whole numbers, negative ones and the 32-bit limits included, is
// stored as typed, without a message; pairs beyond the editor's rows stay.
void FieldCorrection::validGridIsStored()
{
    QFETCH(QString, trigger);
    QFETCH(Table, table);
    QFETCH(int, rows);
    Program p;
    QVERIFY(p.start());
    Offsets typed = initial(table);
    for (int r = 1; r <= rows; ++r) {
        typed.x[std::size_t(r - 1)] = 7 * r - 40;
        typed.y[std::size_t(r - 1)] = 3 - 2 * r;
    }
    typed.x[0] = 2147483647;
    typed.y[0] = -2147483647 - 1;
    typed.x[4] = 0;
    apptest::ScriptedUser user;
    GridUser grid;
    grid.edits = editsFor(typed, rows);
    user.onDialog = std::ref(grid);
    p.trigger(trigger);

    QCOMPARE(user.dialogTitles.size(), 1);
    QVERIFY(user.questions.empty());
    COMPARE_TABLES(current(p, table), typed);
}

// "2,5", letters, an empty cell and a number beyond 32 bits keep their old
// values; "-3" and " 8" are stored; one error box for the whole grid.
void FieldCorrection::unparsableCellsKeepTheirValueWithOneMessage()
{
    QFETCH(QString, trigger);
    QFETCH(Table, table);
    Program p;
    QVERIFY(p.start());
    apptest::ScriptedUser user(QMessageBox::Ok);
    GridUser grid;
    grid.edits = {{1, 2, u"2,5"_qs}, {2, 5, u"abc"_qs}, {1, 13, {}}, {2, 7, u"2147483648"_qs},
                  {2, 1, u"-3"_qs},  {1, 3, u"8"_qs}};
    user.onDialog = std::ref(grid);
    p.trigger(trigger);

    Offsets expected = initial(table);
    expected.y[0] = -3;
    expected.x[2] = 8;
    COMPARE_TABLES(current(p, table), expected);
    QCOMPARE(user.questions.size(), std::size_t(1));
    const ui::Question &q = user.questions[0];
    QCOMPARE(q.text, kParseError);
    QCOMPARE(q.caption, u"Fehler: Falsche Eingabe"_qs);
    QCOMPARE(q.icon, QMessageBox::Critical);
    QCOMPARE(q.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
}

// OK with a cell that is no whole number: a message names the cell (row
// number, caption, column), the dialog stays open with that cell chosen
// and the typed text in it; mended, OK stores the whole grid.
void FieldCorrection::badCellIsRefusedAndTheDialogStaysOpen()
{
    QFETCH(QString, trigger);
    QFETCH(Table, table);
    QFETCH(int, rows);
    Program p;
    QVERIFY(p.start());
    apptest::ScriptedUser user(QMessageBox::Ok);
    struct Seen {
        bool openAfterRefusal = false;
        QString kept;
        int currentRow = -1, currentColumn = -1;
    } seen;
    user.onDialog = [&](QDialog &dialog) {
        auto *feldK = qobject_cast<app::TFeldKForm *>(&dialog);
        auto *grid = dialog.findChild<QTableWidget *>(u"StringGrid1"_qs);
        QPushButton *ok = dialog.findChild<QPushButton *>(u"OkBtn"_qs);
        if (!feldK || !grid || !ok)
            return int(QDialog::Rejected);
        feldK->setCellText(1, 3, u"7"_qs);
        feldK->setCellText(2, rows, u"2,5"_qs);
        dialog.setResult(-1);
        ok->click();
        seen.openAfterRefusal = dialog.result() == -1;
        seen.kept = feldK->cellText(2, rows);
        seen.currentRow = grid->currentRow();
        seen.currentColumn = grid->currentColumn();
        feldK->setCellText(2, rows, u"-2"_qs);
        ok->click();
        return dialog.result();
    };
    p.trigger(trigger);

    QVERIFY(seen.openAfterRefusal);
    QCOMPARE(seen.kept, u"2,5"_qs);
    QCOMPARE(seen.currentRow, rows);
    QCOMPARE(seen.currentColumn, 2);
    QCOMPARE(user.questions.size(), std::size_t(1));
    const QString caption = rows == 13 ? u"Datum"_qs : u"BIC Auftraggeber"_qs;
    QCOMPARE(user.questions[0].text, u"Zeile %1 (%2), Spalte Y (Vertikal) in mm enthält „2,5“, keine ganze Zahl. "
                                     "Bitte ganze Millimeter eingeben, z. B. 3 oder -2."_qs.arg(rows).arg(caption));
    QCOMPARE(user.questions[0].caption, u"Fehler: Falsche Eingabe"_qs);
    QCOMPARE(user.questions[0].icon, QMessageBox::Critical);
    Offsets expected = initial(table);
    expected.x[2] = 7;
    expected.y[std::size_t(rows - 1)] = -2;
    COMPARE_TABLES(current(p, table), expected);
}

void FieldCorrection::enterConfirms_data()
{
    QTest::addColumn<bool>("typing");
    QTest::newRow("in a cell being typed into") << true;
    QTest::newRow("on the grid") << false;
}

// Enter is OK: also in a cell's editor, whose typed number is taken.
void FieldCorrection::enterConfirms()
{
    QFETCH(bool, typing);
    Program p;
    QVERIFY(p.start());
    apptest::ScriptedUser user;
    user.onDialog = [&](QDialog &dialog) {
        auto *grid = dialog.findChild<QTableWidget *>(u"StringGrid1"_qs);
        dialog.show();
        if (!grid || !QTest::qWaitForWindowActive(&dialog))
            return int(QDialog::Rejected);
        dialog.setResult(-1);
        grid->setCurrentCell(1, 1);
        grid->setFocus();
        QWidget *target = grid;
        if (typing) {
            grid->editItem(grid->item(1, 1));
            auto *editor = qobject_cast<QLineEdit *>(grid->indexWidget(grid->model()->index(1, 1)));
            if (!editor)
                return int(QDialog::Rejected);
            editor->selectAll();
            QTest::keyClicks(editor, u"42"_qs);
            target = editor;
        }
        QTest::keyClick(target, Qt::Key_Return);
        // a cell's editor ends its edit from the event loop
        QTest::qWaitFor([&] { return dialog.result() != -1; }, 2000);
        const int result = dialog.result();
        dialog.hide();
        return result;
    };
    p.trigger(u"KorrektBtn"_qs);

    QVERIFY(user.questions.empty());
    Offsets expected = tableOf(kDomesticBase);
    if (typing)
        expected.x[0] = 42;
    COMPARE_TABLES(p.domestic(), expected);
    QCOMPARE(user.dialogTitles.size(), 1);
}

// The SEPA editor's caption names the bank form as its menu entry does.
void FieldCorrection::titleNamesARenamedBankForm()
{
    Program p;
    QVERIFY(p.start());
    p.form()->findChild<QAction *>(bankFormEntry(3))->setText(u"Sparkasse"_qs);
    p.trigger(bankFormEntry(3));
    apptest::ScriptedUser user;
    p.trigger(u"BitBtnXP19"_qs);
    QCOMPARE(user.dialogTitles, QStringList{u"Felderkorrektur: Sepa/Euro Überweisung, Sparkasse"_qs});
}

// "Abbrechen" or the close box: whatever the cells hold, the table stays.
// The SEPA editor writes its copy back unchanged, also when the SEPA print
// before it added its adjustments to the working copy.
void FieldCorrection::cancelStoresNothing()
{
    QFETCH(QString, trigger);
    QFETCH(Table, table);
    QFETCH(int, rows);
    Program p;
    QVERIFY(p.start());
    apptest::ScriptedUser user;
    GridUser grid;
    grid.edits = editsFor(tableOf(9), rows);
    grid.result = QDialog::Rejected;
    user.onDialog = [&](QDialog &dialog) {
        if (auto *print = qobject_cast<QPrintDialog *>(&dialog)) {
            print->printer()->setOutputFormat(QPrinter::PdfFormat);
            print->printer()->setOutputFileName(p.sandbox().path(u"page.pdf"_qs));
            return int(QDialog::Accepted);
        }
        return grid(dialog);
    };
    p.trigger(u"BitBtnXP3"_qs); // the SEPA print (without template it stops after the copy)
    user.questions.clear();
    p.trigger(trigger);

    QCOMPARE(grid.shown.size(), std::size_t(1));
    QVERIFY(user.questions.empty());
    COMPARE_TABLES(current(p, table), initial(table));
    for (int k = 1; k <= 5; ++k)
        COMPARE_TABLES(p.sepa(k), tableOf(sepaBase(k)));
}

void FieldCorrection::cellBeingTypedIntoIsTaken_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<bool>("stored");
    QTest::newRow("OK") << u"OK"_qs << true;
    QTest::newRow("Abbrechen") << u"Abbrechen"_qs << false;
}

// The user types into a cell and presses a button while the cell's editor
// is still open: OK takes the typed number, "Abbrechen" does not.
void FieldCorrection::cellBeingTypedIntoIsTaken()
{
    QFETCH(QString, button);
    QFETCH(bool, stored);
    Program p;
    QVERIFY(p.start());
    apptest::ScriptedUser user;
    bool typed = false;
    user.onDialog = [&](QDialog &dialog) {
        auto *grid = dialog.findChild<QTableWidget *>(u"StringGrid1"_qs);
        dialog.show();
        if (!grid || !QTest::qWaitForWindowExposed(&dialog))
            return int(QDialog::Rejected);
        grid->setCurrentCell(1, 1);
        grid->editItem(grid->item(1, 1));
        auto *editor = qobject_cast<QLineEdit *>(grid->indexWidget(grid->model()->index(1, 1)));
        if (editor) {
            editor->selectAll();
            QTest::keyClicks(editor, u"42"_qs);
            typed = true;
        }
        // The button is pressed without taking the focus from the cell, as
        // a keyboard shortcut would press it.
        for (QPushButton *b : dialog.findChildren<QPushButton *>())
            if (b->text() == button)
                b->click();
        return dialog.result();
    };
    p.trigger(u"KorrektBtn"_qs);

    QVERIFY(typed);
    QCOMPARE(p.domestic().x[0], stored ? 42 : tableOf(kDomesticBase).x[0]);
}

// After the SEPA editor the domestic editor shows rows 14 to 16 without
// captions; their cells keep what the SEPA editor left there and whatever
// they hold changes nothing and brings no message.
void FieldCorrection::domesticEditorAfterSepaEditor()
{
    Program p;
    QVERIFY(p.start());
    apptest::ScriptedUser user(QMessageBox::Ok);
    GridUser grid;
    user.onDialog = std::ref(grid);
    p.trigger(u"BitBtnXP19"_qs);
    grid.edits = {{1, 14, u"abc"_qs}, {2, 16, u"2,5"_qs}, {1, 1, u"5"_qs}};
    p.trigger(u"KorrektBtn"_qs);

    QCOMPARE(grid.shown.size(), std::size_t(2));
    const Grid &g = grid.shown[1];
    QCOMPARE(g.rowCaptions(), kDomesticCaptions);
    const Offsets sepa = tableOf(sepaBase(1));
    for (int r = 14; r <= 16; ++r) {
        QCOMPARE(g.cell(1, r), QString::number(sepa.x[std::size_t(r - 1)]));
        QCOMPARE(g.cell(2, r), QString::number(sepa.y[std::size_t(r - 1)]));
    }
    QVERIFY(user.questions.empty());
    Offsets expected = tableOf(kDomesticBase);
    expected.x[0] = 5;
    COMPARE_TABLES(p.domestic(), expected);
}

// "Felderkorrektur EU" follows "Datei" and "Bearbeiten": five radio entries of one group,
// the first checked, a separator, the rename and the field correction.
void FieldCorrection::bankFormMenu()
{
    Program p;
    QVERIFY(p.start());
    const QList<QAction *> bar = p.form()->menuBar()->actions();
    QVERIFY(bar.size() >= 3);
    QCOMPARE(bar[0]->text(), u"Datei"_qs);
    QCOMPARE(bar[1]->text(), u"Bearbeiten"_qs);
    QCOMPARE(bar[2]->text(), u"Felderkorrektur EU"_qs);
    QMenu *menu = bar[2]->menu();
    QVERIFY(menu);

    struct Entry {
        const char *name, *caption;
    };
    const Entry entries[] = {{"FormularBank11", "Formular Bank 1"},
                             {"FormularBank21", "Formular Bank 2"},
                             {"FormularBank31", "Formular Bank 3"},
                             {"FormularBank41", "Formular Bank 4"},
                             {"FormularBank51", "Formular Bank 5"},
                             {"N4", ""},
                             {"Meneintrageumbenennen1", "Menüeintrage umbenennen..."},
                             {"FelderkorrekturfreingestellteBankaufrufen1",
                              "Felderkorrektur für eingestellte Bank aufrufen..."}};
    const QList<QAction *> actions = menu->actions();
    QCOMPARE(actions.size(), int(std::size(entries)));
    for (int i = 0; i < actions.size(); ++i) {
        QAction *a = actions[i];
        QCOMPARE(a->objectName(), QString::fromUtf8(entries[i].name));
        QCOMPARE(a->text(), QString::fromUtf8(entries[i].caption));
        QCOMPARE(a->isSeparator(), i == 5);
        QCOMPARE(a->isCheckable(), i < 5);
        QCOMPARE(a->isChecked(), i == 0);
        if (i < 5) {
            QVERIFY(a->actionGroup());
            QCOMPARE(a->actionGroup(), actions[0]->actionGroup());
        }
    }
    QCOMPARE(actions[0]->actionGroup()->exclusionPolicy(), QActionGroup::ExclusionPolicy::Exclusive);

    // Choosing an entry checks it alone; so does setting its checked state.
    actions[3]->trigger();
    for (int i = 0; i < 5; ++i)
        QCOMPARE(actions[i]->isChecked(), i == 3);
    actions[1]->setChecked(true);
    for (int i = 0; i < 5; ++i)
        QCOMPARE(actions[i]->isChecked(), i == 1);
}

// Bank form 3's edits stay with it: bank form 1 shows its own values
// afterwards, and bank form 3 its edited ones.
void FieldCorrection::eachBankFormKeepsItsOwnTable()
{
    Program p;
    QVERIFY(p.start());
    apptest::ScriptedUser user;
    GridUser grid;
    user.onDialog = std::ref(grid);

    p.trigger(u"FormularBank31"_qs);
    grid.edits = {{1, 1, u"333"_qs}, {2, 16, u"-16"_qs}};
    p.trigger(u"BitBtnXP19"_qs);
    p.trigger(u"FormularBank11"_qs);
    grid.edits.clear();
    grid.result = QDialog::Rejected;
    p.trigger(u"FelderkorrekturfreingestellteBankaufrufen1"_qs);
    p.trigger(u"FormularBank31"_qs);
    p.trigger(u"BitBtnXP19"_qs);

    QCOMPARE(grid.shown.size(), std::size_t(3));
    QCOMPARE(grid.shown[0].cell(1, 1), QString::number(tableOf(sepaBase(3)).x[0]));
    QCOMPARE(grid.shown[1].cell(1, 1), QString::number(tableOf(sepaBase(1)).x[0]));
    QCOMPARE(grid.shown[1].cell(2, 16), QString::number(tableOf(sepaBase(1)).y[15]));
    QCOMPARE(grid.shown[2].cell(1, 1), u"333"_qs);
    QCOMPARE(grid.shown[2].cell(2, 16), u"-16"_qs);
    Offsets form3 = tableOf(sepaBase(3));
    form3.x[0] = 333;
    form3.y[15] = -16;
    COMPARE_TABLES(p.sepa(3), form3);
    for (int k : {1, 2, 4, 5})
        COMPARE_TABLES(p.sepa(k), tableOf(sepaBase(k)));
}

void FieldCorrection::checkedEntryAtFirstShowSelectsTheBankForm_data()
{
    QTest::addColumn<int>("checkedBeforeShow"); // 0: none
    QTest::addColumn<int>("bankForm");
    QTest::newRow("first start") << 1 << 1;
    QTest::newRow("fourth entry kept checked") << 4 << 4;
    QTest::newRow("fifth entry kept checked") << 5 << 5;
    QTest::newRow("no entry checked") << 0 << 1;
}

// The checked states are set before the first show (as the stored settings
// are); the first show selects the checked entry's bank form, or the
// first one, checked then, when none is.
void FieldCorrection::checkedEntryAtFirstShowSelectsTheBankForm()
{
    QFETCH(int, checkedBeforeShow);
    QFETCH(int, bankForm);
    Program p;
    for (int k = 1; k <= 5; ++k) {
        auto *entry = p.find<QAction>(bankFormEntry(k));
        QVERIFY(entry);
        if (checkedBeforeShow == 0)
            entry->setChecked(false);
        else if (k == checkedBeforeShow)
            entry->setChecked(true);
    }
    QVERIFY(p.start());
    for (int k = 1; k <= 5; ++k)
        QCOMPARE(p.find<QAction>(bankFormEntry(k))->isChecked(), k == bankForm);

    apptest::ScriptedUser user;
    GridUser grid;
    grid.result = QDialog::Rejected;
    user.onDialog = std::ref(grid);
    p.trigger(u"BitBtnXP19"_qs);
    QCOMPARE(grid.shown.at(0).cell(1, 1), QString::number(tableOf(sepaBase(bankForm)).x[0]));
}

// The rename dialog: five labelled fields with the default names, no
// length limit, and the OK button PrintBtn.
void FieldCorrection::renameDialog()
{
    app::TUmbenennenForm dialog;
    QCOMPARE(dialog.windowTitle(), kRenameTitle);
    QCOMPARE(dialog.minimumSize(), dialog.maximumSize());
    for (int i = 1; i <= 5; ++i) {
        auto *edit = dialog.findChild<QLineEdit *>(u"Edit%1"_qs.arg(i));
        QVERIFY(edit);
        QCOMPARE(edit->text(), u"Formular Bank %1"_qs.arg(i));
        bool labelled = false;
        for (QLabel *label : dialog.findChildren<QLabel *>())
            labelled = labelled || (label->buddy() == edit && label->text() == u"Menü Eintrag %1:"_qs.arg(i));
        QVERIFY2(labelled, qPrintable(edit->objectName()));
        const QString longName(300, u'x');
        edit->setText(longName);
        QCOMPARE(edit->text(), longName);
    }
    auto *ok = dialog.findChild<QPushButton *>(u"PrintBtn"_qs);
    QVERIFY(ok);
    QCOMPARE(ok->text(), u"OK"_qs);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    ok->click();
    QVERIFY(!dialog.isVisible());
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
}

void FieldCorrection::renamedEntriesWhateverTheDialogClosedWith_data()
{
    QTest::addColumn<int>("result");
    QTest::newRow("close box") << int(QDialog::Rejected);
    QTest::newRow("OK") << int(QDialog::Accepted);
}

// Names typed in the rename dialog become the entries' captions, shown as
// typed ('&' included), after OK and after the close box alike; an entry
// renamed to nothing still selects its bank form; the tables stay with
// the positions.
void FieldCorrection::renamedEntriesWhateverTheDialogClosedWith()
{
    QFETCH(int, result);
    Program p;
    QVERIFY(p.start());
    apptest::ScriptedUser user;
    GridUser grid;
    grid.result = QDialog::Rejected;
    user.onDialog = [&](QDialog &dialog) {
        if (dialog.windowTitle() != kRenameTitle)
            return grid(dialog);
        dialog.findChild<QLineEdit *>(u"Edit2"_qs)->setText(u"Sparkasse & Co"_qs);
        dialog.findChild<QLineEdit *>(u"Edit5"_qs)->setText({});
        return result;
    };
    p.trigger(u"Meneintrageumbenennen1"_qs);

    QCOMPARE(user.dialogTitles, QStringList{kRenameTitle});
    const QStringList captions{u"Formular Bank 1"_qs, u"Sparkasse && Co"_qs, u"Formular Bank 3"_qs,
                               u"Formular Bank 4"_qs, QString()};
    for (int k = 1; k <= 5; ++k) {
        QAction *entry = p.find<QAction>(bankFormEntry(k));
        QVERIFY(entry);
        QCOMPARE(entry->text(), captions[k - 1]);
    }
    QCOMPARE(p.find<QAction>(u"FormularBank21"_qs)->iconText(), u"Sparkasse & Co"_qs);

    p.trigger(u"FormularBank51"_qs);
    QVERIFY(p.find<QAction>(u"FormularBank51"_qs)->isChecked());
    p.trigger(u"BitBtnXP19"_qs);
    p.trigger(u"FormularBank21"_qs);
    p.trigger(u"BitBtnXP19"_qs);
    QCOMPARE(grid.shown.size(), std::size_t(2));
    QCOMPARE(grid.shown[0].cell(1, 1), QString::number(tableOf(sepaBase(5)).x[0]));
    QCOMPARE(grid.shown[1].cell(1, 1), QString::number(tableOf(sepaBase(2)).x[0]));
}

// A SEPA page printed after choosing "Formular Bank 4" places the payee's
// name by bank form 4's pair 1: against a page printed with bank form 1 it
// moves by the difference of the two tables' pair 1.
void FieldCorrection::sepaPrintUsesTheChosenBankForm()
{
    if (QStandardPaths::findExecutable(u"pdftotext"_qs).isEmpty())
        QSKIP("pdftotext (poppler-utils) is not installed");
    Program p;
    QVERIFY(QFile::copy(QStringLiteral(TALONIX_FTY),
                        QDir(p.sandbox().programFolder()).filePath(u"ueberweisung.fty"_qs)));
    QVERIFY(p.start());
    p.find<QSpinBox>(u"ReprintDaysEdit"_qs)->setValue(0); // one transfer on each bank form, on purpose
    p.find<QLineEdit>(u"Edit2"_qs)->setText(u"Straßenbau"_qs);

    QTemporaryDir out;
    apptest::ScriptedUser user;
    std::vector<Word> names;
    for (const QString entry : {u"FormularBank11"_qs, u"FormularBank41"_qs}) {
        p.trigger(entry);
        PrintDialogAnswer answer{out.filePath(entry + u".pdf"_qs)};
        user.onDialog = std::ref(answer);
        p.trigger(u"BitBtnXP3"_qs);
        QVERIFY2(user.questions.empty(), user.questions.empty() ? "" : qPrintable(user.questions[0].text));
        for (const Word &w : wordsOf(answer.pdf))
            if (w.text == u"Straßenbau"_qs)
                names.push_back(w);
    }
    QCOMPARE(names.size(), std::size_t(2));
    // Bank form 1: pair 1 (31, 16); bank form 4: (61, 31).
    const double dx = 61 - 31, dy = 31 - 16;
    QVERIFY2(std::abs(names[1].x - names[0].x - dx) <= 0.3 && std::abs(names[1].y - names[0].y - dy) <= 0.3,
             qPrintable(u"moved by (%1, %2) mm"_qs.arg(names[1].x - names[0].x).arg(names[1].y - names[0].y)));
}

// Edits of all three kinds of table are in the record files when the run
// ends and are there again in the next run.
void FieldCorrection::editsSurviveARestart()
{
    Program p;
    QVERIFY(p.start());
    apptest::ScriptedUser user;
    GridUser grid;
    user.onDialog = std::ref(grid);
    grid.edits = {{1, 1, u"11"_qs}, {2, 13, u"-13"_qs}};
    p.trigger(u"KorrektBtn"_qs);
    grid.edits = {{1, 2, u"22"_qs}};
    p.trigger(u"BitBtnXP20"_qs);
    p.trigger(u"FormularBank21"_qs);
    grid.edits = {{2, 16, u"-216"_qs}};
    p.trigger(u"BitBtnXP19"_qs);
    QVERIFY(user.questions.empty());

    QVERIFY(p.restart());
    Offsets domestic = tableOf(kDomesticBase);
    domestic.x[0] = 11;
    domestic.y[12] = -13;
    COMPARE_TABLES(p.domestic(), domestic);
    Offsets debit = tableOf(kDebitBase);
    debit.x[1] = 22;
    COMPARE_TABLES(p.debit(), debit);
    Offsets form2 = tableOf(sepaBase(2));
    form2.y[15] = -216;
    COMPARE_TABLES(p.sepa(2), form2);
    for (int k : {1, 3, 4, 5})
        COMPARE_TABLES(p.sepa(k), tableOf(sepaBase(k)));
}

QTEST_MAIN(FieldCorrection)
#include "tst_fieldcorrection.moc"
