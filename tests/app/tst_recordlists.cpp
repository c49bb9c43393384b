// The editing commands of the three record lists: append, delete, the SEPA
// update, and taking a record back into the entry screen, whole or in part.
#include "formats.h"
#include "listtestsupport.h"
#include "tovertakeform.h"

#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>

using namespace apptest;
using namespace listtest;

// Drives the program through its buttons, lists and entry screens and checks what ends up in the
// list, in the record file and on the screen. A typical test writes a record file into the
// sandbox, starts the program on it, selects rows, clicks one command and compares. The file has
// to be written before start(), and a FolderLog is opened after the set-up, so that it reports
// changes made by the command alone. Records travel as lists of texts addressed by field index,
// and the `_data` functions repeat a test for the list kinds. Sandbox and program are made anew
// for each data row.
class TestRecordLists : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs init() and cleanup() around each data row, not just around each test function,
    // so no row sees files or settings left by the one before.
    void init();
    void cleanup();

    void commandsAroundEachList_data();
    void commandsAroundEachList();
    void appendEmptyScreen_data();
    void appendEmptyScreen();
    void appendCutsLongTextToCapacity_data();
    void appendCutsLongTextToCapacity();
    void deleteSelectedRows_data();
    void deleteSelectedRows();
    void deleteOnlyWhenConfirmed_data();
    void deleteOnlyWhenConfirmed();
    void updateOverwritesFirstSelectedRecord();
    void updateWithoutSelectionShowsMessage();
    void takeOverAll_data();
    void takeOverAll();
    void takeOverByDoubleClick_data();
    void takeOverByDoubleClick();
    void takeOverWithoutSelection_data();
    void takeOverWithoutSelection();
    void takeOverInPart_data();
    void takeOverInPart();
    void takeOverDate_data();
    void takeOverDate();
    void storedTextWinsOverLookup_data();
    void storedTextWinsOverLookup();
    void partialDialogIsSharedByTheLists();
    void partialDialogMadeOnFirstUseTakesStoredMarks();

private:
    // Starts the program on the current sandbox. The reference stays valid until cleanup() or
    // another start() replaces the object.
    Program &start(bool german = true);
    Program &program() const { return *m_program; }

    // Declared before m_program, so that the program would also be destroyed first if cleanup()
    // had not reset both: it is built on the sandbox and must not outlive it.
    std::unique_ptr<Sandbox> m_sandbox;
    std::unique_ptr<Program> m_program;
};

namespace {

// Differs from the dates the records store and from today, so a test can tell a picker that was
// set from one that was left alone.
const QDate kOtherDate(2000, 1, 1);

// A record of `kind` with every field filled; `n` tells records apart.
std::vector<std::string> fullRecord(Kind kind, int n)
{
    // With a one-digit `n` the codes keep their usual lengths: for n = 1 the IBAN has 22
    // characters, both BICs have 11 and the domestic bank codes have 8 digits. A two-digit `n`
    // would make them too long.
    const std::string k = std::to_string(n);
    // The first 13 fields have the same place in all three kinds: 0 to 3 recipient, 4 and 5
    // currency and amount, 6 and 7 purpose, 8 to 11 originator, 12 date. SEPA adds 13 to 15, the
    // originator's country, check digits and BIC. The currency is DEM because the empty screen
    // shows EUR, so that taking it over is a visible change.
    if (kind == Kind::Sepa)
        return {"Empf " + k, "DE0212030000000020205" + k, "BYLADEM100" + k, "Importbank " + k, "DEM", "1" + k + ",50",
                "Zweck A " + k, "Zweck B " + k, "Auftrag " + k, "012345678" + k, "1001001" + k, "Postbank " + k,
                "07.03.2011", "D" + k, "8" + k, "PBNKDEFFXX" + k};
    return {"Empf " + k,   "123456" + k, "1002003" + k, "Bank " + k,      "DEM", "1" + k + ",50", "Zweck A " + k,
            "Zweck B " + k, "Auftrag " + k, "765432" + k, "2003004" + k, "Bank2 " + k, "07.03.2011"};
}

QStringList texts(const std::vector<std::string> &record)
{
    QStringList texts;
    for (const std::string &t : record)
        texts << QString::fromStdString(t);
    return texts;
}

// The record as its screen shows it after a take-over: the SEPA bank name
// has no control.
QStringList asScreen(Kind kind, const std::vector<std::string> &record)
{
    // The `::` is needed: the new variable already hides the function of the same name in its own
    // initializer.
    QStringList texts = ::texts(record);
    if (kind == Kind::Sepa)
        texts[3].clear();
    return texts;
}

QStringList fileRecord(const Sandbox &sandbox, Kind kind, int row)
{
    QStringList texts;
    // Puts the record together from one column per field. value() gives an empty string for a row
    // that is not there, so a missing record shows up as a failed comparison with empty texts, not
    // as a crash.
    for (int i = 0; i < fieldCount(kind); ++i)
        texts << fileColumn(sandbox, kind, i).value(row);
    return texts;
}

QString today()
{
    return QDate::currentDate().toString(u"dd.MM.yyyy"_qs);
}

qint64 emptyFileSize(Kind kind)
{
    // Fixed sizes in bytes of a file with no records. They have to be changed here if the layout
    // in front of the records changes.
    return kind == Kind::Domestic ? 352 : kind == Kind::Sepa ? 848 : 320;
}

void addKindRows()
{
    QTest::addColumn<Kind>("kind");
    QTest::newRow("domestic") << Kind::Domestic;
    QTest::newRow("SEPA") << Kind::Sepa;
    QTest::newRow("direct debit") << Kind::Debit;
}

// Answers the partial take-over dialog: exactly the boxes in `checked` are
// ticked, then OK or "Abbrechen".
std::function<int(QDialog &)> answerPartial(const QStringList &checked, bool ok)
{
    // Captures by value, since the function is stored in the ScriptedUser and runs long after
    // answerPartial() has returned.
    return [checked, ok](QDialog &dialog) {
        // Sets all five boxes, clearing those not listed, so marks left from an earlier opening or
        // from the defaults have no effect. The dialog must contain all five, because the pointers
        // are used unchecked.
        for (const char *name : {"EmpfCheck", "BetrCheck", "UseCheck", "AuftragCheck", "DateCheck"})
            dialog.findChild<QCheckBox *>(QLatin1String(name))->setChecked(checked.contains(QLatin1String(name)));
        return ok ? int(QDialog::Accepted) : int(QDialog::Rejected);
    };
}

} // namespace

void TestRecordLists::init()
{
    // The default locale belongs to the whole process. Fixing it before the program starts keeps
    // number and date texts the same on any machine.
    QLocale::setDefault(QLocale::c());
    m_sandbox = std::make_unique<Sandbox>();
}

void TestRecordLists::cleanup()
{
    // The program goes first, while the sandbox it was started on still exists. Qt Test calls
    // cleanup() after a failed row too, so a test that stops halfway still leaves the process in
    // order.
    m_program.reset();
    m_sandbox.reset();
    app::formats::useSystemFormats();
    QLocale::setDefault(QLocale::c());
}

Program &TestRecordLists::start(bool german)
{
    m_program = std::make_unique<Program>(*m_sandbox, german);
    return *m_program;
}

void TestRecordLists::commandsAroundEachList_data()
{
    QTest::addColumn<Kind>("kind");
    // Buttons and captions are parallel lists: the caption at an index belongs to the button name
    // at the same index.
    QTest::addColumn<QStringList>("buttons"); // below the list, in reading order
    QTest::addColumn<QStringList>("captions");
    const QStringList takeOver{u"&Alles übernehmen..."_qs, u"&Teilweise übernehmen"_qs};
    // `+` binds tighter than `<<`, so the two shared take-over captions are joined to the list
    // before it is streamed into the column.
    QTest::newRow("domestic") << Kind::Domestic
                              << QStringList{u"NewEntryBtn"_qs, u"DelEntryBtn"_qs, u"OvertakeBtn"_qs, u"OverPartBtn"_qs}
                              << QStringList{u"Neuer &Eintrag"_qs, u"&Löschen"_qs} + takeOver;
    QTest::newRow("SEPA") << Kind::Sepa
                          << QStringList{u"BitBtnXP6"_qs, u"AktuellBtn"_qs, u"BitBtnXP7"_qs, u"BitBtnXP8"_qs,
                                         u"BitBtnXP9"_qs}
                          << QStringList{u"Neuer &Eintrag"_qs, u"Eintrag aktualisieren..."_qs, u"&Löschen"_qs}
                                 + takeOver;
    QTest::newRow("direct debit") << Kind::Debit
                                  << QStringList{u"BitBtnXP11"_qs, u"BitBtnXP12"_qs, u"BitBtnXP13"_qs, u"BitBtnXP14"_qs}
                                  << QStringList{u"Neuer &Eintrag"_qs, u"&Löschen"_qs} + takeOver;
}

void TestRecordLists::commandsAroundEachList()
{
    QFETCH(Kind, kind);
    QFETCH(QStringList, buttons);
    QFETCH(QStringList, captions);
    Program &p = start();
    p.showTab(kind);
    QTreeView *list = p.list(kind);
    auto *box = qobject_cast<QGroupBox *>(list->parentWidget());
    QVERIFY(box);
    QCOMPARE(box->title(), u"Datensätze"_qs);
    // Positions are mapped to the group box, so widgets inside different inner containers can be
    // compared with each other.
    const auto top = [box](const QWidget *w) { return w->mapTo(box, QPoint()).y(); };

    auto *search = box->findChild<QLineEdit *>(QLatin1String(controls(kind).search));
    auto *find = box->findChild<QPushButton *>(QLatin1String(controls(kind).searchButton));
    QVERIFY(search && find);
    QCOMPARE(find->text(), u"Suche..."_qs);
    QVERIFY(top(search) < top(list));
    QVERIFY(top(find) < top(list));
    // The records hold Windows-1252 text only; the search box takes no more.
    search->setFocus();
    // Windows-1252 has a place for the euro sign but none for ł, so one input covers both an
    // accepted and a refused character outside ASCII.
    typeText(search, u"a€ł"_qs);
    QCOMPARE(search->text(), u"a€"_qs);

    QList<QPushButton *> found;
    for (const QString &name : buttons) {
        auto *button = box->findChild<QPushButton *>(name);
        QVERIFY2(button, qPrintable(name));
        // The right side is the last pixel row of the list. With a top of 20 and a height of 100
        // it is 119, so a button starting at 120, directly below, passes and one that overlaps the
        // list fails.
        QVERIFY(top(button) > top(list) + list->height() - 1);
        found << button;
    }
    QStringList texts;
    for (QPushButton *b : found)
        texts << b->text();
    QCOMPARE(texts, captions);
    // Sorts a copy by height and then from left to right; if that leaves the order unchanged, the
    // names in the table are in reading order. Buttons meant to form one line must have exactly
    // the same y, or the height alone would decide.
    auto inReadingOrder = found;
    std::stable_sort(inReadingOrder.begin(), inReadingOrder.end(), [box](QWidget *a, QWidget *b) {
        const QPoint pa = a->mapTo(box, QPoint()), pb = b->mapTo(box, QPoint());
        return pa.y() != pb.y() ? pa.y() < pb.y() : pa.x() < pb.x();
    });
    QCOMPARE(inReadingOrder, found);
}

void TestRecordLists::appendEmptyScreen_data()
{
    addKindRows();
}

// An empty screen gives a record that holds only the currency, the amount
// text and the date the screen shows; the same screen twice gives two equal
// records. The list shows them last, with no row selected, and the file
// holds them.
void TestRecordLists::appendEmptyScreen()
{
    QFETCH(Kind, kind);
    // This record has a name and nothing else, so its date is empty and the date column later
    // tells it apart from the appended ones.
    writeRecordFile(*m_sandbox, kind, {{"Alt"}});
    Program &p = start();
    QTreeView *list = p.list(kind);
    // A row is selected before the append on purpose; otherwise the check that no row is selected
    // afterwards would prove nothing.
    selectRows(list, {0});

    p.click(controls(kind).append);

    // Starts with as many empty strings as the kind has fields and fills in three. For SEPA the
    // fields 13 to 15 stay empty as well.
    QStringList expected(fieldCount(kind));
    expected[4] = u"EUR"_qs;
    expected[5] = u"0,00"_qs;
    expected[12] = today();
    QCOMPARE(list->model()->rowCount(), 2);
    QCOMPARE(fileRecord(*m_sandbox, kind, 1), expected);
    QCOMPARE(fileColumn(*m_sandbox, kind, 0), QStringList({u"Alt"_qs, QString()}));
    QVERIFY(selectedRows(list).isEmpty());

    selectRows(list, {1});
    p.click(controls(kind).append);
    QCOMPARE(list->model()->rowCount(), 3);
    QCOMPARE(fileRecord(*m_sandbox, kind, 2), expected);
    QCOMPARE(listColumn(list, 12), QStringList({QString(), today(), today()}));
    QVERIFY(selectedRows(list).isEmpty());
}

void TestRecordLists::appendCutsLongTextToCapacity_data()
{
    addKindRows();
}

// With the 27-character limit of the fields off, a 40-character name is
// stored as its first 27 characters; the screen keeps all 40.
void TestRecordLists::appendCutsLongTextToCapacity()
{
    QFETCH(Kind, kind);
    Program &p = start();
    // The box has to be cleared before the typing, because with the limit on the field would not
    // take the 40 characters. No record file is written either, so the appended record is the only
    // one in the file.
    p.control<QCheckBox>("GrenzeCheck")->setChecked(false);
    p.showTab(kind);
    auto *name = qobject_cast<QLineEdit *>(p.form().fieldControl(kind, 0));
    QVERIFY(name);
    const QString forty = u"Abcdefghij"_qs.repeated(4);
    name->setFocus();
    // Types key by key as a user does, so the field's own input limits are in force.
    QTest::keyClicks(name, forty);
    QCOMPARE(name->text(), forty);

    p.click(controls(kind).append);

    // 27 characters are two whole runs of the ten letters and "Abcdefg". The cut happens on the
    // way into the record; the text in the control is not touched.
    QCOMPARE(fileColumn(*m_sandbox, kind, 0), QStringList{forty.left(27)});
    QCOMPARE(name->text(), forty);
}

void TestRecordLists::deleteSelectedRows_data()
{
    addKindRows();
}

// Rows 1, 3 and 4 of six: one question for all three, and the records that
// were rows 0, 2 and 5 remain in this order, in the list and in the file.
void TestRecordLists::deleteSelectedRows()
{
    QFETCH(Kind, kind);
    writeRecordFile(*m_sandbox, kind, recordsWith(0, {"R0", "R1", "R2", "R3", "R4", "R5"}));
    ScriptedUser user(QMessageBox::Yes);
    Program &p = start();
    QTreeView *list = p.list(kind);
    // The rows are given out of order, and they lie so that shifting indexes show. Removing 1,
    // then 3, then 4 without allowing for the shift would leave R0, R2, R3 and R5 instead of R0,
    // R2 and R5.
    selectRows(list, {4, 1, 3});

    p.click(controls(kind).remove);

    QCOMPARE(user.questions.size(), std::size_t(1));
    const ui::Question &q = user.questions.front();
    QCOMPARE(q.text, u"Wollen Sie die markierten Einträge wirklich löschen?"_qs);
    QCOMPARE(q.caption, u"Eintrag löschen"_qs);
    QCOMPARE(q.icon, QMessageBox::Question);
    QCOMPARE(q.buttons, QMessageBox::Yes | QMessageBox::No);
    const QStringList remaining{u"R0"_qs, u"R2"_qs, u"R5"_qs};
    QCOMPARE(listColumn(list, 0), remaining);
    QCOMPARE(fileColumn(*m_sandbox, kind, 0), remaining);
    QVERIFY(selectedRows(list).isEmpty());
}

void TestRecordLists::deleteOnlyWhenConfirmed_data()
{
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<QList<int>>("selected");
    QTest::addColumn<QMessageBox::StandardButton>("answer");
    // The number of questions expected, which tells "not asked" from "asked and declined": both
    // leave the records as they are.
    QTest::addColumn<int>("questions");
    QTest::addColumn<QStringList>("remaining");

    const QStringList all{u"R0"_qs, u"R1"_qs, u"R2"_qs};
    QTest::newRow("nothing selected: no question") << Kind::Domestic << QList<int>{} << QMessageBox::Yes << 0 << all;
    QTest::newRow("answer No") << Kind::Sepa << QList<int>{1} << QMessageBox::No << 1 << all;
    // The box offers just Yes and No, so Cancel stands for closing it without an answer. It has to
    // count as No; code that tested for "not No" would delete here.
    QTest::newRow("box closed") << Kind::Debit << QList<int>{1} << QMessageBox::Cancel << 1 << all;
    QTest::newRow("every row: domestic") << Kind::Domestic << QList<int>{0, 1, 2} << QMessageBox::Yes << 1
                                         << QStringList();
    QTest::newRow("every row: SEPA") << Kind::Sepa << QList<int>{0, 1, 2} << QMessageBox::Yes << 1 << QStringList();
    QTest::newRow("every row: direct debit") << Kind::Debit << QList<int>{0, 1, 2} << QMessageBox::Yes << 1
                                             << QStringList();
}

void TestRecordLists::deleteOnlyWhenConfirmed()
{
    QFETCH(Kind, kind);
    QFETCH(QList<int>, selected);
    QFETCH(QMessageBox::StandardButton, answer);
    QFETCH(int, questions);
    QFETCH(QStringList, remaining);
    writeRecordFile(*m_sandbox, kind, recordsWith(0, {"R0", "R1", "R2"}));
    ScriptedUser user(answer);
    Program &p = start();
    QTreeView *list = p.list(kind);
    selectRows(list, selected);
    // Opened after the start and the selection, so files written while the program starts do not
    // count as changes made by the command.
    FolderLog log(m_sandbox->dataFolder());

    p.click(controls(kind).remove);

    QCOMPARE(int(user.questions.size()), questions);
    QCOMPARE(listColumn(list, 0), remaining);
    QCOMPARE(fileColumn(*m_sandbox, kind, 0), remaining);
    // The exact size shows that the file is still there and that no bytes of the deleted records
    // are left behind the count.
    if (remaining.isEmpty()) // the file holds the count 0 and no records
        QCOMPARE(QFileInfo(m_sandbox->dataFolder() + controls(kind).fileName).size(), emptyFileSize(kind));
    else
        QVERIFY(log.changes().isEmpty());
}

// Rows 2 and 5 selected: record 2 is built anew from the screen (its bank
// name, which the screen has not, becomes empty); record 5 and the others
// stay. The SEPA file holds the change at once.
void TestRecordLists::updateOverwritesFirstSelectedRecord()
{
    RecordTexts records;
    for (int i = 0; i < 6; ++i)
        records.push_back(fullRecord(Kind::Sepa, i));
    writeRecordFile(*m_sandbox, Kind::Sepa, records);
    ScriptedUser user;
    Program &p = start();
    QTreeView *list = p.list(Kind::Sepa);
    // Selected in the order 5, 2, yet record 2 is the one to be overwritten: "first" means the
    // topmost row, not the one clicked first.
    selectRows(list, {5, 2});
    const QStringList screen{u"Neuer Empfänger"_qs, u"DE89370400440532013000"_qs, u"COBADEFFXXX"_qs, QString(),
                             u"EUR"_qs, u"99,95"_qs, u"Miete Mai"_qs, u"Wohnung 3"_qs, u"Erika Muster"_qs,
                             u"0532013000"_qs, u"37040044"_qs, u"Commerzbank"_qs, u"03.05.2024"_qs, u"DE"_qs,
                             u"89"_qs, u"COBADEFFXXX"_qs};
    // Field 3 has no control on the SEPA screen, and field 12 is a date picker, which is set
    // through its own setter below.
    for (int i = 0; i < 16; ++i)
        if (i != 3 && i != 12)
            p.setScreenText(Kind::Sepa, i, screen[i]);
    p.form().datePicker(Kind::Sepa)->setDate(QDate(2024, 5, 3));

    p.click("AktuellBtn");

    QVERIFY(user.questions.empty());
    // The expected record is the screen list itself, with index 3 empty. The "Importbank 2" stored
    // before must be gone, which shows that the record is rebuilt and not merged.
    QCOMPARE(fileRecord(*m_sandbox, Kind::Sepa, 2), screen);
    for (int row : {0, 1, 3, 4, 5})
        QCOMPARE(fileRecord(*m_sandbox, Kind::Sepa, row), texts(records[std::size_t(row)]));
    QCOMPARE(listColumn(list, 0).value(2), u"Neuer Empfänger"_qs);
    QVERIFY(selectedRows(list).isEmpty());
}

void TestRecordLists::updateWithoutSelectionShowsMessage()
{
    writeRecordFile(*m_sandbox, Kind::Sepa, {fullRecord(Kind::Sepa, 1)});
    ScriptedUser user;
    Program &p = start();
    // Gives the screen a name that differs from the stored one, so an update that went ahead in
    // spite of the missing selection would show in the list and in the file.
    p.setScreenText(Kind::Sepa, 0, u"Neu"_qs);
    FolderLog log(m_sandbox->dataFolder());

    p.click("AktuellBtn");

    QCOMPARE(user.questions.size(), std::size_t(1));
    const ui::Question &q = user.questions.front();
    QCOMPARE(q.text, u"Es ist kein Eintrag markiert."_qs);
    QCOMPARE(q.icon, QMessageBox::Critical);
    QCOMPARE(q.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    QCOMPARE(q.caption, u"Kestrova Talonix-Pro 3.0"_qs);
    QCOMPARE(listColumn(p.list(Kind::Sepa), 0), QStringList{u"Empf 1"_qs});
    QVERIFY(log.changes().isEmpty());
}

void TestRecordLists::takeOverAll_data()
{
    addKindRows();
}

// Rows 3 and 1 selected: the record of row 1 fills the screen; the list and
// its selection stay as they are.
void TestRecordLists::takeOverAll()
{
    QFETCH(Kind, kind);
    RecordTexts records;
    for (int i = 0; i < 5; ++i)
        records.push_back(fullRecord(kind, i));
    writeRecordFile(*m_sandbox, kind, records);
    ScriptedUser user;
    Program &p = start();
    QTreeView *list = p.list(kind);
    // As in the update, the lower row number wins, whatever the order of selection.
    selectRows(list, {3, 1});
    FolderLog log(m_sandbox->dataFolder());

    p.click(controls(kind).takeAll);

    QCOMPARE(p.screen(kind), asScreen(kind, records[1]));
    // The stored "07.03.2011" is read day first, as 7 March. Read month first it would be 3 July,
    // which this check would catch.
    QCOMPARE(p.form().datePicker(kind)->date(), QDate(2011, 3, 7));
    QCOMPARE(selectedRows(list), QList<int>({1, 3}));
    QCOMPARE(list->model()->rowCount(), 5);
    QVERIFY(user.dialogTitles.isEmpty());
    QVERIFY(log.changes().isEmpty());
    QCOMPARE(p.control<QLabel>("StatusLabel")->text(),
             QStringLiteral("Eintrag „%1“ übernommen.").arg(QString::fromStdString(records[1][0])));
}

void TestRecordLists::takeOverByDoubleClick_data()
{
    addKindRows();
}

// A double click on a row takes that record over whole, as "Alles
// übernehmen..." does; the list and its file stay as they are.
void TestRecordLists::takeOverByDoubleClick()
{
    QFETCH(Kind, kind);
    RecordTexts records;
    for (int i = 0; i < 5; ++i)
        records.push_back(fullRecord(kind, i));
    writeRecordFile(*m_sandbox, kind, records);
    ScriptedUser user;
    Program &p = start();
    // The list has to be on the visible tab, so that its rows are laid out and visualRect() gives
    // a real place to click.
    p.showTab(kind);
    QTreeView *list = p.list(kind);
    FolderLog log(m_sandbox->dataFolder());

    // visualRect() answers in viewport coordinates, so the mouse events go to the viewport and not
    // to the list widget itself.
    const QPoint at = list->visualRect(list->model()->index(2, 0)).center();
    // A double click is a press and a release, then the double-click event.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, at);

    QCOMPARE(p.screen(kind), asScreen(kind, records[2]));
    // The double click does select its row, unlike the take-over button, which leaves the
    // selection as it finds it.
    QCOMPARE(selectedRows(list), QList<int>({2}));
    QCOMPARE(list->model()->rowCount(), 5);
    QVERIFY(user.dialogTitles.isEmpty());
    QVERIFY(log.changes().isEmpty());
}

void TestRecordLists::takeOverWithoutSelection_data()
{
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<bool>("inPart");
    // Three kinds times two commands give six rows, named for example "SEPA: in part".
    for (const auto &[kind, name] : {std::pair{Kind::Domestic, "domestic"}, std::pair{Kind::Sepa, "SEPA"},
                                     std::pair{Kind::Debit, "direct debit"}}) {
        QTest::addRow("%s: all", name) << kind << false;
        QTest::addRow("%s: in part", name) << kind << true;
    }
}

// Nothing happens, and the partial take-over shows no dialog.
void TestRecordLists::takeOverWithoutSelection()
{
    QFETCH(Kind, kind);
    QFETCH(bool, inPart);
    writeRecordFile(*m_sandbox, kind, {fullRecord(kind, 1)});
    ScriptedUser user;
    // An answer that would take fields over is kept ready, so a dialog opened by mistake would be
    // recorded in the titles and could not pass as a harmless cancel.
    user.onDialog = answerPartial({u"EmpfCheck"_qs, u"BetrCheck"_qs}, true);
    Program &p = start();
    const QStringList before = p.screen(kind);

    p.click(inPart ? controls(kind).takePart : controls(kind).takeAll);

    QCOMPARE(p.screen(kind), before);
    QVERIFY(user.dialogTitles.isEmpty());
    QVERIFY(user.questions.empty());
}

void TestRecordLists::takeOverInPart_data()
{
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<QStringList>("checked");
    QTest::addColumn<bool>("ok");
    // The boxes stand for fixed groups of fields: EmpfCheck 0 to 3, BetrCheck 4 and 5, UseCheck 6
    // and 7, AuftragCheck 8 to 11, DateCheck 12. For SEPA, AuftragCheck also brings 13 to 15, and
    // EmpfCheck stops at 2 because the bank name has no control.
    QTest::addColumn<QList<int>>("changed"); // record fields that reach the screen

    const QStringList everything{u"EmpfCheck"_qs, u"BetrCheck"_qs, u"UseCheck"_qs, u"AuftragCheck"_qs,
                                 u"DateCheck"_qs};
    QTest::newRow("domestic: amount only") << Kind::Domestic << QStringList{u"BetrCheck"_qs} << true
                                           << QList<int>{4, 5};
    QTest::newRow("SEPA: amount only") << Kind::Sepa << QStringList{u"BetrCheck"_qs} << true << QList<int>{4, 5};
    QTest::newRow("direct debit: amount only") << Kind::Debit << QStringList{u"BetrCheck"_qs} << true
                                               << QList<int>{4, 5};
    QTest::newRow("domestic: recipient") << Kind::Domestic << QStringList{u"EmpfCheck"_qs} << true
                                         << QList<int>{0, 1, 2, 3};
    QTest::newRow("SEPA: recipient without bank name")
        << Kind::Sepa << QStringList{u"EmpfCheck"_qs} << true << QList<int>{0, 1, 2};
    QTest::newRow("SEPA: originator with its IBAN parts and BIC")
        << Kind::Sepa << QStringList{u"AuftragCheck"_qs} << true << QList<int>{8, 9, 10, 11, 13, 14, 15};
    QTest::newRow("direct debit: payee") << Kind::Debit << QStringList{u"AuftragCheck"_qs} << true
                                         << QList<int>{8, 9, 10, 11};
    QTest::newRow("direct debit: purpose and date")
        << Kind::Debit << QStringList{u"UseCheck"_qs, u"DateCheck"_qs} << true << QList<int>{6, 7, 12};
    QTest::newRow("domestic: everything") << Kind::Domestic << everything << true
                                          << QList<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    QTest::newRow("no box checked") << Kind::Domestic << QStringList() << true << QList<int>{};
    // All boxes are ticked and still nothing may change: the dialog's result decides, not its
    // marks.
    QTest::newRow("cancelled") << Kind::Sepa << everything << false << QList<int>{};
}

// The checked groups of the first selected record reach the screen; every
// other control keeps its text.
void TestRecordLists::takeOverInPart()
{
    QFETCH(Kind, kind);
    QFETCH(QStringList, checked);
    QFETCH(bool, ok);
    QFETCH(QList<int>, changed);
    const RecordTexts records{fullRecord(kind, 0), fullRecord(kind, 1), fullRecord(kind, 2)};
    writeRecordFile(*m_sandbox, kind, records);
    ScriptedUser user;
    user.onDialog = answerPartial(checked, ok);
    Program &p = start();
    // Set before the screen is read into `before`, so the old date is part of the expected picture
    // and a date taken over without its box shows as a difference.
    p.form().datePicker(kind)->setDate(kOtherDate);
    selectRows(p.list(kind), {2, 1});
    const QStringList before = p.screen(kind);

    p.click(controls(kind).takePart);

    QCOMPARE(user.dialogTitles, QStringList{u"Datensatz teilweise übernehmen"_qs});
    // Builds the expected screen from the old one and replaces just the listed fields. For "amount
    // only", record 1 turns currency and amount from EUR and 0,00 into DEM and 11,50, and the
    // other texts must match the old screen.
    QStringList expected = before;
    const QStringList record = asScreen(kind, records[1]);
    for (int i : changed)
        expected[i] = record[i];
    QCOMPARE(p.screen(kind), expected);
    QCOMPARE(selectedRows(p.list(kind)), QList<int>({1, 2}));
    // A cancelled dialog leaves the status line empty, so the message also tells whether the
    // take-over took place.
    QCOMPARE(p.control<QLabel>("StatusLabel")->text(),
             ok ? QStringLiteral("Eintrag „%1“ teilweise übernommen.").arg(QString::fromStdString(records[1][0]))
                : QString());
}

void TestRecordLists::takeOverDate_data()
{
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<bool>("alwaysToday");   // AktDateCheck
    QTest::addColumn<QStringList>("partial"); // boxes checked; empty: "Alles übernehmen"
    QTest::addColumn<QDate>("expected");     // invalid: today

    QTest::newRow("stored date") << Kind::Domestic << u"07.03.2011"_qs << false << QStringList() << QDate(2011, 3, 7);
    QTest::newRow("empty date: today") << Kind::Sepa << QString() << false << QStringList() << QDate();
    // Stored dates are read as day, month and year with dots. A text in another form counts as no
    // date and gives today, the same as an empty one.
    QTest::newRow("year first with dashes: today") << Kind::Debit << u"2011-03-07"_qs << false << QStringList()
                                                   << QDate();
    QTest::newRow("always today") << Kind::Domestic << u"07.03.2011"_qs << true << QStringList() << QDate();
    // The option for today's date outranks the stored date in a partial take-over too, but just
    // when the date group is taken over; the last row shows that otherwise it leaves the picker
    // alone.
    QTest::newRow("in part with date, always today")
        << Kind::Sepa << u"07.03.2011"_qs << true << QStringList{u"DateCheck"_qs} << QDate();
    QTest::newRow("in part with date") << Kind::Debit << u"24.12.2011"_qs << false << QStringList{u"DateCheck"_qs}
                                       << QDate(2011, 12, 24);
    QTest::newRow("in part without date: picker left alone")
        << Kind::Domestic << u"07.03.2011"_qs << true << QStringList{u"EmpfCheck"_qs} << kOtherDate;
}

void TestRecordLists::takeOverDate()
{
    QFETCH(Kind, kind);
    QFETCH(QString, stored);
    QFETCH(bool, alwaysToday);
    QFETCH(QStringList, partial);
    QFETCH(QDate, expected);
    std::vector<std::string> record = fullRecord(kind, 1);
    record[12] = stored.toStdString();
    writeRecordFile(*m_sandbox, kind, {record});
    ScriptedUser user;
    user.onDialog = answerPartial(partial, true);
    Program &p = start();
    p.control<QCheckBox>("AktDateCheck")->setChecked(alwaysToday);
    // A fresh screen already shows today, so without this other date the rows that expect today
    // would pass even if the take-over never touched the picker.
    p.form().datePicker(kind)->setDate(kOtherDate);
    selectRows(p.list(kind), {0});

    p.click(partial.isEmpty() ? controls(kind).takeAll : controls(kind).takePart);

    // Today is worked out here, after the click, and not in the table, which is filled before the
    // program runs.
    QCOMPARE(p.form().datePicker(kind)->date(), expected.isValid() ? expected : QDate::currentDate());
}

void TestRecordLists::storedTextWinsOverLookup_data()
{
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<int>("trigger");   // field whose change looks something up
    QTest::addColumn<int>("dependent"); // field the lookup fills
    QTest::addColumn<QString>("stored");
    QTest::addColumn<bool>("inPart");

    // Field 2, the bank code, fills field 3, the bank name. Further down, 10 fills 11 for the
    // payee's bank, and for SEPA the IBAN in 1 fills the BIC in 2. In each pair the filled field
    // comes right after the one that triggers it.
    QTest::newRow("domestic bank name empty") << Kind::Domestic << 2 << 3 << QString() << false;
    QTest::newRow("domestic bank name stored") << Kind::Domestic << 2 << 3 << u"Meine Bank"_qs << false;
    QTest::newRow("domestic bank name empty, in part") << Kind::Domestic << 2 << 3 << QString() << true;
    QTest::newRow("debit bank name empty") << Kind::Debit << 2 << 3 << QString() << false;
    QTest::newRow("debit payee bank name empty") << Kind::Debit << 10 << 11 << QString() << true;
    QTest::newRow("SEPA BIC empty") << Kind::Sepa << 1 << 2 << QString() << false;
    QTest::newRow("SEPA BIC stored, in part") << Kind::Sepa << 1 << 2 << u"GENODEF1XXX"_qs << true;
}

// The fields are set in record order, so a lookup run by a code or IBAN
// comes before the stored name or BIC, which is what the screen shows in
// the end, even when it is empty.
void TestRecordLists::storedTextWinsOverLookup()
{
    QFETCH(Kind, kind);
    QFETCH(int, trigger);
    QFETCH(int, dependent);
    QFETCH(QString, stored);
    QFETCH(bool, inPart);
    std::vector<std::string> record = fullRecord(kind, 1);
    record[std::size_t(dependent)] = stored.toStdString();
    writeRecordFile(*m_sandbox, kind, {record});
    ScriptedUser user;
    // Both groups are ticked because the pairs lie in different ones: 1 to 3 belong to the
    // recipient, 10 and 11 to the originator.
    user.onDialog = answerPartial({u"EmpfCheck"_qs, u"AuftragCheck"_qs}, true);
    Program &p = start();
    auto *code = qobject_cast<QLineEdit *>(p.form().fieldControl(kind, trigger));
    QVERIFY(code);
    int lookups = 0;
    // Stands in for a lookup that finds something, so the test needs no bank data. Qt calls slots
    // in the order they were connected, so this one writes after those the program connected to
    // the same signal at its start, and the stored text has to replace "Nachgeschlagen" in the
    // end.
    connect(code, &QLineEdit::textChanged, &p.form(), [&] {
        ++lookups;
        p.setScreenText(kind, dependent, u"Nachgeschlagen"_qs);
    });
    selectRows(p.list(kind), {0});

    p.click(inPart ? controls(kind).takePart : controls(kind).takeAll);

    // Proves that the lookup really ran; without it the comparison of the dependent field could
    // pass untested. It also shows that the code is set once: a second change after the stored
    // name would bring the looked-up text back.
    QCOMPARE(lookups, 1);
    QCOMPARE(p.screenText(kind, trigger), QString::fromStdString(record[std::size_t(trigger)]));
    QCOMPARE(p.screenText(kind, dependent), stored);
}

// One dialog for the three lists: its check marks carry over from one list
// to the next.
void TestRecordLists::partialDialogIsSharedByTheLists()
{
    writeRecordFile(*m_sandbox, Kind::Sepa, {fullRecord(Kind::Sepa, 1)});
    writeRecordFile(*m_sandbox, Kind::Debit, {fullRecord(Kind::Debit, 1)});
    ScriptedUser user;
    Program &p = start();
    QDialog *dialog = p.dialogs().overTake;
    QVERIFY(dialog);
    QCOMPARE(dialog->windowTitle(), u"Datensatz teilweise übernehmen"_qs);
    // Equal minimum and maximum sizes mean that the user cannot resize the dialog.
    QCOMPARE(dialog->minimumSize(), dialog->maximumSize());
    QStringList captions;
    QList<bool> states;
    for (QCheckBox *box : dialog->findChildren<QCheckBox *>()) {
        captions << box->objectName() + u'=' + box->text();
        states << box->isChecked();
    }
    // findChildren() follows the order in which the boxes were added to their parent, so this list
    // checks names, captions and order together.
    QCOMPARE(captions, QStringList({u"EmpfCheck=Empfänger"_qs, u"BetrCheck=Betrag"_qs, u"UseCheck=Verwendung"_qs,
                                    u"AuftragCheck=Auftraggeber"_qs, u"DateCheck=Datum"_qs}));
    // The sandbox holds no stored marks here, so these are the defaults: the recipient alone is
    // ticked.
    QCOMPARE(states, QList<bool>({true, false, false, false, false}));
    QStringList buttons;
    for (QPushButton *b : dialog->findChildren<QPushButton *>())
        buttons << b->text();
    QCOMPARE(buttons, QStringList({u"OK"_qs, u"A&bbrechen"_qs}));

    user.onDialog = answerPartial({u"BetrCheck"_qs}, true);
    selectRows(p.list(Kind::Sepa), {0});
    p.click("BitBtnXP9");

    QStringList seenChecked;
    // This answer reads the marks without setting them and then cancels. BetrCheck is not ticked
    // by default, so finding it alone for the direct debit list means that it comes from the SEPA
    // list's opening before.
    user.onDialog = [&](QDialog &d) {
        for (QCheckBox *box : d.findChildren<QCheckBox *>())
            if (box->isChecked())
                seenChecked << box->objectName();
        return int(QDialog::Rejected);
    };
    selectRows(p.list(Kind::Debit), {0});
    p.click("BitBtnXP14");
    QCOMPARE(seenChecked, QStringList{u"BetrCheck"_qs});
}

// The dialog is made when a list first needs it, after the first show:
// it still shows the check marks of the last run when it opens, and keeps
// those it closes with.
void TestRecordLists::partialDialogMadeOnFirstUseTakesStoredMarks()
{
    writeRecordFile(*m_sandbox, Kind::Sepa, {fullRecord(Kind::Sepa, 1)});
    const QString ini = m_sandbox->configHome() + u"/talonix/talonix.INI"_qs;
    // The settings must be on disk before start(), and the program has not yet made the folder for
    // them.
    QVERIFY(QDir().mkpath(QFileInfo(ini).path()));
    QFile file(ini);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // Both values are the opposite of the defaults, so marks that were not read from the file
    // would be noticed. The other three boxes have no entry and keep their default, which is
    // unticked.
    file.write("[TOverTakeForm]\r\nEmpfCheck_Checked=False\r\nUseCheck_Checked=True\r\n");
    file.close();
    ScriptedUser user;
    Program &p = start();

    QStringList shown;
    user.onDialog = [&](QDialog &dialog) {
        dialog.show(); // as exec() shows it
        // The marks are read after the show and before this answer changes one, so they are what a
        // user would see on opening.
        for (QCheckBox *box : dialog.findChildren<QCheckBox *>())
            if (box->isChecked())
                shown << box->objectName();
        // Changes one more mark, so the file read below must have been written again when the
        // dialog closed and cannot be the text from the set-up.
        dialog.findChild<QCheckBox *>(u"DateCheck"_qs)->setChecked(true);
        dialog.accept();
        return int(QDialog::Accepted);
    };
    selectRows(p.list(Kind::Sepa), {0});
    p.click("BitBtnXP9");

    QCOMPARE(user.dialogTitles, QStringList{u"Datensatz teilweise übernehmen"_qs});
    QCOMPARE(shown, QStringList{u"UseCheck"_qs});
    // The program is still running here: the marks have to be in the file once the dialog has
    // closed, not only at the end of the run.
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray stored = file.readAll();
    QVERIFY2(stored.contains("DateCheck_Checked=True") && stored.contains("UseCheck_Checked=True")
                 && stored.contains("EmpfCheck_Checked=False"),
             stored.constData());
}

// Supplies main() with an application object, which the widgets need. The moc file is included
// below because the Q_OBJECT class is declared in this source file and not in a header.
QTEST_MAIN(TestRecordLists)
#include "tst_recordlists.moc"
