// Search and column sort of the three record lists.
#include "formats.h"
#include "listtestsupport.h"

#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <map>

using namespace apptest;
using namespace listtest;

// Each test runs against its own Sandbox folder and its own Program. init() makes the folder,
// start() fills it with one record file and then opens the program on it, and cleanup() tears both
// down. A test or helper that uses m_program has to call start() first, because init() leaves that
// pointer empty.
class TestListSearch : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void searchWrapsAround_data();
    void searchWrapsAround();
    void searchFindsOnlyMatchAgain();
    void searchWithoutMatchSaysSo_data();
    void searchWithoutMatchSaysSo();
    void searchUpperCasesAsciiOnly_data();
    void searchUpperCasesAsciiOnly();
    void matchNearTheEndStaysLower();
    void enterKey_data();
    void enterKey();
    void sortByColumnClicks_data();
    void sortByColumnClicks();
    void sortWritesTheFile_data();
    void sortWritesTheFile();

private:
    // The returned reference points into m_program, so it holds until cleanup() or another start()
    // replaces the object.
    Program &start(Kind kind, const RecordTexts &records);
    void clickColumn(const QString &where); // "ListView1:10"

    // Declared before m_program so that, even without cleanup(), members are destroyed in reverse
    // order and the program goes before the folder it was built on.
    std::unique_ptr<Sandbox> m_sandbox;
    std::unique_ptr<Program> m_program;
};

namespace {

// Enough rows that the list has to scroll: the tests expect rows as far down as 20 to reach the
// top of the view, which needs more than a page of rows below them.
constexpr int kRows = 80;

// kRows records named "Zeile <i>", with `text` put into field `field` of
// the records at `rows`.
RecordTexts rowsWith(const std::map<int, std::pair<int, std::string>> &matches)
{
    // A row key outside 0 to 79 is ignored without notice. The field number must stay below 16,
    // because the vector is indexed without a range check.
    RecordTexts records;
    for (int i = 0; i < kRows; ++i) {
        // Sixteen fields, so that column 15, the highest one the tests use, can be filled.
        std::vector<std::string> r(16);
        r[0] = "Zeile " + std::to_string(i);
        // A match in field 0 replaces the name: {2, {0, "Treffer"}} makes record 2 "Treffer"
        // instead of "Zeile 2". In other fields the name stays.
        if (const auto it = matches.find(i); it != matches.end())
            r[std::size_t(it->second.first)] = it->second.second;
        records.push_back(r);
    }
    return records;
}

Kind kindOfList(const QString &name)
{
    // Every name other than the first two counts as the debit list, so a new list needs its own
    // case here before the data rows can name it.
    return name == u"ListView1"_qs ? Kind::Domestic : name == u"ListView2"_qs ? Kind::Sepa : Kind::Debit;
}

} // namespace

void TestListSearch::init()
{
    // The default locale is process-wide, so it is pinned before the program starts; otherwise the
    // results could depend on the machine's settings.
    QLocale::setDefault(QLocale::c());
    m_sandbox = std::make_unique<Sandbox>();
}

void TestListSearch::cleanup()
{
    // The program goes first, since it was constructed on the sandbox that the next line removes.
    m_program.reset();
    m_sandbox.reset();
    app::formats::useSystemFormats();
    QLocale::setDefault(QLocale::c());
}

// Starts with `records` in the list of `kind`, whose tab is shown.
Program &TestListSearch::start(Kind kind, const RecordTexts &records)
{
    // With no records no file is written, so the program starts on a folder where this list has no
    // file from the test.
    if (!records.empty())
        writeRecordFile(*m_sandbox, kind, records);
    m_program = std::make_unique<Program>(*m_sandbox);
    m_program->showTab(kind);
    return *m_program;
}

void TestListSearch::clickColumn(const QString &where)
{
    // "ListView1:10" splits into "ListView1" and "10". The colon is required, as parts[1] is read
    // unchecked.
    const QStringList parts = where.split(u':');
    const Kind kind = kindOfList(parts[0]);
    // The clicks of one test may go to different lists, so the tab is switched for each click.
    m_program->showTab(kind);
    // The qualification is needed: inside the class the plain name finds this member function,
    // which hides the helper of the same name.
    listtest::clickColumn(m_program->list(kind), parts[1].toInt());
}

void TestListSearch::searchWrapsAround_data()
{
    // The third match moves between columns so that the search is shown to cover more than the
    // name, including a hidden column and the last one.
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<int>("thirdColumn"); // where row 9 holds the text
    QTest::newRow("domestic") << Kind::Domestic << 11;
    QTest::newRow("SEPA, hidden bank name column") << Kind::Sepa << 3;
    QTest::newRow("SEPA, last column") << Kind::Sepa << 15;
    QTest::newRow("direct debit") << Kind::Debit << 12;
}

// Matches at rows 2, 5 and 9, nothing selected: successive searches select
// 2, 5, 9 and 2 again, each alone, with the focus, at the top of the list.
void TestListSearch::searchWrapsAround()
{
    QFETCH(Kind, kind);
    QFETCH(int, thirdColumn);
    // The three matches differ in column and in letter case, and the one in row 5 is in the middle
    // of a longer text. One search text, "treffer", has to find them all.
    Program &p = start(kind, rowsWith({{2, {0, "Treffer"}}, {5, {7, "mit treffer drin"}},
                                       {9, {thirdColumn, "TREFFER"}}}));
    QTreeView *list = p.list(kind);
    p.control<QLineEdit>(controls(kind).search)->setText(u"treffer"_qs);

    // The search goes on below the selected row. With nothing selected it begins at the top and
    // finds 2; after 9 there is no further match down to row 79, so it starts over and finds 2
    // again.
    for (int expected : {2, 5, 9, 2}) {
        p.click(controls(kind).searchButton);
        QCOMPARE(selectedRows(list), QList<int>{expected});
        QCOMPARE(firstVisibleRow(list), expected);
        // The click went to the button, so this shows that the search itself hands the focus to
        // the list.
        QCOMPARE(list->window()->focusWidget(), list);
    }
}

void TestListSearch::searchFindsOnlyMatchAgain()
{
    Program &p = start(Kind::Domestic, rowsWith({{20, {6, "Miete"}}}));
    QTreeView *list = p.list(Kind::Domestic);
    // The only match is already selected. The search therefore has to run past the end and come
    // back to row 20 itself, instead of reporting that nothing was found.
    selectRows(list, {20});
    // Selecting the row has not scrolled the list, so the 20 checked at the end can only come from
    // the search.
    QCOMPARE(firstVisibleRow(list), 0);
    p.control<QLineEdit>("Edit1")->setText(u"miete"_qs);

    p.click("BitBtnXP1");

    QCOMPARE(selectedRows(list), QList<int>{20});
    QCOMPARE(firstVisibleRow(list), 20);
}

// A search without a hit says so in the status line and leaves no row
// marked: the previous hit is no hit of the new text. An empty box
// searches nothing and changes nothing.
void TestListSearch::searchWithoutMatchSaysSo_data()
{
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QList<int>>("selected");
    QTest::addColumn<QList<int>>("after");
    QTest::addColumn<QString>("status");
    // Two rows are selected beforehand, to show that an empty box leaves even a multiple selection
    // as it was.
    QTest::newRow("empty box") << Kind::Sepa << QString() << QList<int>{3, 6} << QList<int>{3, 6}
                               << u"Bitte zuerst einen Suchtext eingeben."_qs;
    // Row 3 is selected before and no row after: a failed search clears the selection, unlike the
    // empty box above.
    QTest::newRow("no row holds the text") << Kind::Debit << u"Nirgends"_qs << QList<int>{3} << QList<int>{}
                                           << u"„Nirgends“ nicht gefunden."_qs;
    QTest::newRow("nothing selected, no match") << Kind::Domestic << u"zzz"_qs << QList<int>{} << QList<int>{}
                                                << u"„zzz“ nicht gefunden."_qs;
}

void TestListSearch::searchWithoutMatchSaysSo()
{
    QFETCH(Kind, kind);
    QFETCH(QString, text);
    QFETCH(QList<int>, selected);
    QFETCH(QList<int>, after);
    QFETCH(QString, status);
    // Without matches the 80 records hold nothing but "Zeile 0" to "Zeile 79", so neither
    // "Nirgends" nor "zzz" can occur in them.
    Program &p = start(kind, rowsWith({}));
    QTreeView *list = p.list(kind);
    selectRows(list, selected);
    p.control<QLineEdit>(controls(kind).search)->setText(text);

    p.click(controls(kind).searchButton);

    QCOMPARE(selectedRows(list), after);
    // The list was at the top before, and a search without a hit must not scroll it.
    QCOMPARE(firstVisibleRow(list), 0);
    QCOMPARE(p.control<QLabel>("StatusLabel")->text(), status);
}

void TestListSearch::searchUpperCasesAsciiOnly_data()
{
    QTest::addColumn<QString>("text");
    // The length of this list is also the number of searches. Two equal rows, such as 12 and 12,
    // mean that the second search wrapped round to the same single match.
    QTest::addColumn<QList<int>>("found"); // rows selected by successive searches
    // Rows 10, 11, 12 hold "MÜLLER", "Mueller", "Müller".
    QTest::newRow("müller finds Müller, not MÜLLER") << u"müller"_qs << QList<int>{12, 12};
    QTest::newRow("MÜLLER finds MÜLLER only") << u"MÜLLER"_qs << QList<int>{10, 10};
    QTest::newRow("MUELLER finds Mueller") << u"MUELLER"_qs << QList<int>{11, 11};
    // "ller" avoids the umlaut, so case folding of ASCII letters is enough to match all three
    // spellings. The fourth search wraps back to row 10.
    QTest::newRow("ller finds all three") << u"ller"_qs << QList<int>{10, 11, 12, 10};
}

void TestListSearch::searchUpperCasesAsciiOnly()
{
    QFETCH(QString, text);
    QFETCH(QList<int>, found);
    // The escapes are the Windows-1252 bytes of Ü and ü. A hex escape takes in all hex digits that
    // follow it; here an "L" or "l" comes next and ends it.
    Program &p = start(Kind::Sepa, rowsWith({{10, {0, "M\xDCLLER"}}, {11, {0, "Mueller"}}, {12, {0, "M\xFCller"}}}));
    auto *box = p.control<QLineEdit>("Edit20");
    box->setFocus();
    typeText(box, text);
    // The box keeps the text as typed, so any case folding is done by the search and is not
    // visible to the user.
    QCOMPARE(box->text(), text);

    QList<int> selected;
    for (int i = 0; i < found.size(); ++i) {
        p.click("BitBtnXP10");
        // value(0, -1) gives -1 when no row is selected, so a failed search shows up as a
        // difference in the final comparison instead of an access past the end.
        selected << selectedRows(p.list(Kind::Sepa)).value(0, -1);
    }
    QCOMPARE(selected, found);
}

// The last row cannot become the first visible one; it is shown as far up
// as the list scrolls.
void TestListSearch::matchNearTheEndStaysLower()
{
    Program &p = start(Kind::Debit, rowsWith({{kRows - 1, {8, "Ende"}}}));
    QTreeView *list = p.list(Kind::Debit);
    p.control<QLineEdit>("Edit21")->setText(u"ende"_qs);

    p.click("BitBtnXP15");

    QCOMPARE(selectedRows(list), QList<int>{kRows - 1});
    // The exact first row depends on the height of the list, so the test checks just that it
    // scrolled and that row 79 did not reach the top.
    QVERIFY(firstVisibleRow(list) > 0);
    QVERIFY(firstVisibleRow(list) < kRows - 1);
    const QRect row = list->visualRect(list->model()->index(kRows - 1, 0));
    QVERIFY(list->viewport()->rect().contains(row.topLeft()));
    // The scroll bar at its maximum proves that the row could not have been moved further up.
    QCOMPARE(list->verticalScrollBar()->value(), list->verticalScrollBar()->maximum());
}

void TestListSearch::enterKey_data()
{
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<bool>("inList"); // the key goes to the list, else to the search box
    QTest::addColumn<int>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<bool>("searches");

    // QTest checks the type of each value against its column. Hence the typed variable here, the
    // int() around the keys and the KeyboardModifiers() around the keypad flag.
    const Qt::KeyboardModifiers none = Qt::NoModifier;
    QTest::newRow("SEPA search box: Return") << Kind::Sepa << false << int(Qt::Key_Return) << none << true;
    // Qt reports the Enter key of the number pad as Key_Enter with KeypadModifier, and the main
    // one as Key_Return, so both need a row.
    QTest::newRow("SEPA search box: keypad Enter")
        << Kind::Sepa << false << int(Qt::Key_Enter) << Qt::KeyboardModifiers(Qt::KeypadModifier) << true;
    QTest::newRow("SEPA search box: other key") << Kind::Sepa << false << int(Qt::Key_A) << none << false;
    QTest::newRow("SEPA list: Return") << Kind::Sepa << true << int(Qt::Key_Return) << none << true;
    QTest::newRow("SEPA list: keypad Enter")
        << Kind::Sepa << true << int(Qt::Key_Enter) << Qt::KeyboardModifiers(Qt::KeypadModifier) << true;
    QTest::newRow("domestic search box: Return") << Kind::Domestic << false << int(Qt::Key_Return) << none << false;
    QTest::newRow("domestic list: Return") << Kind::Domestic << true << int(Qt::Key_Return) << none << false;
    QTest::newRow("debit search box: Return") << Kind::Debit << false << int(Qt::Key_Return) << none << false;
    QTest::newRow("debit list: keypad Enter")
        << Kind::Debit << true << int(Qt::Key_Enter) << Qt::KeyboardModifiers(Qt::KeypadModifier) << false;
}

// Enter searches in the SEPA search box and list only; the key reaches the
// control in any case.
void TestListSearch::enterKey()
{
    QFETCH(Kind, kind);
    QFETCH(bool, inList);
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(bool, searches);
    Program &p = start(kind, rowsWith({{4, {0, "Treffer"}}}));
    auto *box = p.control<QLineEdit>(controls(kind).search);
    box->setText(u"Treffer"_qs);
    // The cast gives both branches a common type; a QTreeView pointer and a QLineEdit pointer
    // would not convert to each other.
    QWidget *target = inList ? static_cast<QWidget *>(p.list(kind)) : box;
    target->setFocus();
    QSignalSpy returnPressed(box, &QLineEdit::returnPressed);

    QTest::keyClick(target, Qt::Key(key), modifiers);

    QCOMPARE(selectedRows(p.list(kind)), searches ? QList<int>{4} : QList<int>{});
    // returnPressed must come exactly once even where Enter starts a search, which shows that the
    // key is not swallowed on its way to the box.
    if (!inList && key != Qt::Key_A)
        QCOMPARE(returnPressed.size(), 1);
    // setText() leaves the cursor at the end, so the typed letter is appended to "Treffer".
    if (key == Qt::Key_A)
        QCOMPARE(box->text(), u"Treffera"_qs);
}

void TestListSearch::sortByColumnClicks_data()
{
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<int>("column");
    // These texts go into the list of `kind`, while `clicks` may also name other lists to set up
    // the sort direction first.
    QTest::addColumn<QStringList>("texts"); // of the records in `column`, in file order
    QTest::addColumn<QStringList>("clicks");
    QTest::addColumn<QStringList>("sorted");

    const QStringList bac{u"b"_qs, u"a"_qs, u"c"_qs};
    const QStringList abc{u"a"_qs, u"b"_qs, u"c"_qs};
    const QStringList cba{u"c"_qs, u"b"_qs, u"a"_qs};
    // Column 0 behaves as if it had been clicked before: the first click on it after the start
    // already gives the descending order.
    QTest::newRow("first click on column 0: descending")
        << Kind::Domestic << 0 << bac << QStringList{u"ListView1:0"_qs} << cba;
    QTest::newRow("first click on another column: ascending")
        << Kind::Sepa << 6 << bac << QStringList{u"ListView2:6"_qs} << abc;
    QTest::newRow("second click reverses")
        << Kind::Debit << 6 << bac << QStringList{u"ListView3:6"_qs, u"ListView3:6"_qs} << cba;
    QTest::newRow("third click ascending again")
        << Kind::Debit << 6 << bac << QStringList{u"ListView3:6"_qs, u"ListView3:6"_qs, u"ListView3:6"_qs} << abc;
    // The last clicked column is remembered across the lists. Column 10 clicked in the first list
    // makes the first click on column 10 in the third one count as a repeat, hence descending.
    QTest::newRow("BLZ2 in the domestic list, then in the debit list: descending")
        << Kind::Debit << 10 << QStringList{u"20030040"_qs, u"10020030"_qs, u"30040050"_qs}
        << QStringList{u"ListView1:10"_qs, u"ListView3:10"_qs}
        << QStringList{u"30040050"_qs, u"20030040"_qs, u"10020030"_qs};
    // The click on column 1 of another list ends the special case of column 0, so the click that
    // follows sorts ascending.
    QTest::newRow("another column in between: ascending")
        << Kind::Domestic << 0 << bac << QStringList{u"ListView3:1"_qs, u"ListView1:0"_qs} << abc;
    // The two names differ in case alone and so have equal keys. The expected order is the reverse
    // of the file order, so a stable sort would fail this row.
    QTest::newRow("equal keys MEIER and Meier are swapped")
        << Kind::Domestic << 0 << QStringList{u"MEIER"_qs, u"Meier"_qs}
        << QStringList{u"ListView3:5"_qs, u"ListView1:0"_qs} << QStringList{u"Meier"_qs, u"MEIER"_qs};
    // Character by character "1" comes before "2" and "2" before "5", so 100,00 ends up ahead of
    // 5,00.
    QTest::newRow("amounts compare as text")
        << Kind::Domestic << 5 << QStringList{u"5,00"_qs, u"100,00"_qs, u"20,00"_qs}
        << QStringList{u"ListView1:5"_qs} << QStringList{u"100,00"_qs, u"20,00"_qs, u"5,00"_qs};
    // Compared as plain text, 01.01.2012 would come before 24.12.2011; the expected order needs
    // the year compared first.
    QTest::newRow("dates by year, month, day; empty first")
        << Kind::Sepa << 12 << QStringList{u"01.01.2012"_qs, u"24.12.2011"_qs, QString(), u"25.11.2011"_qs}
        << QStringList{u"ListView2:12"_qs}
        << QStringList{QString(), u"25.11.2011"_qs, u"24.12.2011"_qs, u"01.01.2012"_qs};
    // Case is ignored for ASCII, so "apfel" precedes "Zebra", but Ä is not treated as A and lands
    // behind Z.
    QTest::newRow("umlaut after every ASCII letter")
        << Kind::Debit << 0 << QStringList{u"Äpfel"_qs, u"Zebra"_qs, u"apfel"_qs}
        << QStringList{u"ListView3:1"_qs, u"ListView3:0"_qs} << QStringList{u"apfel"_qs, u"Zebra"_qs, u"Äpfel"_qs};
    QTest::newRow("SEPA originator BIC column")
        << Kind::Sepa << 15 << QStringList{u"PBNKDEFFXXX"_qs, u"COBADEFFXXX"_qs}
        << QStringList{u"ListView2:15"_qs} << QStringList{u"COBADEFFXXX"_qs, u"PBNKDEFFXXX"_qs};
}

// The list and its file show the records in the new order.
void TestListSearch::sortByColumnClicks()
{
    QFETCH(Kind, kind);
    QFETCH(int, column);
    QFETCH(QStringList, texts);
    QFETCH(QStringList, clicks);
    QFETCH(QStringList, sorted);
    std::vector<std::string> encoded;
    // The records are written as Windows-1252 bytes, so the Qt strings are encoded before they go
    // into the file.
    for (const QString &t : texts)
        encoded.push_back(text::toCp1252Lossy(t));
    start(kind, recordsWith(column, encoded));

    for (const QString &click : clicks)
        clickColumn(click);

    QCOMPARE(listColumn(m_program->list(kind), column), sorted);
    QCOMPARE(fileColumn(*m_sandbox, kind, column), sorted);
}

void TestListSearch::sortWritesTheFile_data()
{
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<qint64>("size");
    QTest::newRow("empty SEPA list") << Kind::Sepa << QStringList() << qint64(848);
    // Two records add 281 bytes each to the 848 of an empty file: 848 + 562 = 1410.
    QTest::newRow("SEPA list") << Kind::Sepa << QStringList{u"b"_qs, u"a"_qs} << qint64(848 + 2 * 281);
    QTest::newRow("empty domestic list") << Kind::Domestic << QStringList() << qint64(352);
    QTest::newRow("empty debit list") << Kind::Debit << QStringList() << qint64(320);
}

// A sort writes the list's file and no other, also when the list is empty.
void TestListSearch::sortWritesTheFile()
{
    QFETCH(Kind, kind);
    QFETCH(QStringList, names);
    std::vector<std::string> encoded;
    // toStdString() yields UTF-8, which equals the file's encoding as long as the names in the
    // data rows stay ASCII.
    for (const QString &n : names)
        encoded.push_back(n.toStdString());
    QFETCH(qint64, size);
    start(kind, recordsWith(0, encoded));
    // Created after start(), so that files written while preparing the test or starting the
    // program are not counted.
    FolderLog log(m_sandbox->dataFolder());

    // This builds a text such as "ListView2:1", the form that the member clickColumn() takes apart
    // again.
    clickColumn(QString::fromLatin1(controls(kind).list) + u":1"_qs);

    // For an empty list start() has written no file, so the one whose size is checked next comes
    // from the program.
    QCOMPARE(log.writes(), QStringList{controls(kind).fileName});
    QCOMPARE(QFileInfo(m_sandbox->dataFolder() + controls(kind).fileName).size(), size);
}

// The class with Q_OBJECT sits in a .cpp file, so its generated moc code has to be included at the
// end, after the class is complete.
QTEST_MAIN(TestListSearch)
#include "tst_listsearch.moc"
