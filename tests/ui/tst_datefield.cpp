// The date field: a date typed whole over its text is taken when the field
// is left, Enter is pressed or a shortcut is used from it; what names no
// date gives way to the date before; typing section by section and the
// calendar stay as they are.
#include "datefield.h"

#include <QAction>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

namespace {

// A window with the date field and a second field to move to.
struct Window {
    QWidget widget;
    ui::DateField *field = new ui::DateField(&widget);
    QLineEdit *other = new QLineEdit(&widget);

    Window()
    {
        auto *layout = new QVBoxLayout(&widget);
        layout->addWidget(field);
        layout->addWidget(other);
        field->setDisplayFormat(u"dd.MM.yyyy"_qs);
        field->setCalendarPopup(true);
        field->setDate(QDate(2001, 1, 1));
    }
    QLineEdit *edit() const { return field->findChild<QLineEdit *>(); }

    // Clicks into the field, selects its whole text and types `text`, one
    // key a character.
    void typeOver(const QString &text) const
    {
        QTest::mouseClick(edit(), Qt::LeftButton);
        QTest::keyClick(edit(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(field, text);
    }
};

} // namespace

class TestDateField : public QObject {
    Q_OBJECT

private slots:
    void typedWholeIsTakenWhenLeft_data();
    void typedWholeIsTakenWhenLeft();
    void enterTakesIt();
    void shortcutActsOnTheTypedDate();
    void sectionBySection_data();
    void sectionBySection();
    void outsideTheRangeGivesWay();
};

void TestDateField::typedWholeIsTakenWhenLeft_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QDate>("expected");
    const int year = QDate::currentDate().year();
    QTest::newRow("full") << u"15.02.2027"_qs << QDate(2027, 2, 15);
    QTest::newRow("short") << u"15.2.27"_qs << QDate(2027, 2, 15);
    QTest::newRow("without year") << u"24.12."_qs << QDate(year, 12, 24);
    QTest::newRow("digits only") << u"150227"_qs << QDate(2027, 2, 15);
    QTest::newRow("no such day") << u"31.2.27"_qs << QDate(2001, 1, 1);
    QTest::newRow("half typed") << u"15."_qs << QDate(2001, 1, 1);
    QTest::newRow("letters are not typed") << u"1x5.2.y27"_qs << QDate(2027, 2, 15);
}

void TestDateField::typedWholeIsTakenWhenLeft()
{
    QFETCH(QString, typed);
    QFETCH(QDate, expected);
    Window w;
    w.widget.show();
    QVERIFY(QTest::qWaitForWindowActive(&w.widget));
    w.typeOver(typed);
    QTest::mouseClick(w.other, Qt::LeftButton);
    QVERIFY(w.other->hasFocus());
    QCOMPARE(w.field->date(), expected);
    QCOMPARE(w.field->text(), expected.toString(u"dd.MM.yyyy"_qs));
}

void TestDateField::enterTakesIt()
{
    Window w;
    w.widget.show();
    QVERIFY(QTest::qWaitForWindowActive(&w.widget));
    QSignalSpy changes(w.field, &QDateEdit::dateChanged);
    w.typeOver(u"3.1.27"_qs);
    QTest::keyClick(w.field, Qt::Key_Return);
    QCOMPARE(w.field->date(), QDate(2027, 1, 3));
    QVERIFY(!changes.isEmpty());
    QCOMPARE(changes.last().at(0).toDate(), QDate(2027, 1, 3));
    QVERIFY(w.field->hasFocus());
}

// A menu entry's shortcut pressed while the field still has the focus sees
// the date typed, not the one before.
void TestDateField::shortcutActsOnTheTypedDate()
{
    Window w;
    QDate seen;
    QAction print(&w.widget);
    print.setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
    w.widget.addAction(&print);
    QObject::connect(&print, &QAction::triggered, [&] { seen = w.field->date(); });
    w.widget.show();
    QVERIFY(QTest::qWaitForWindowActive(&w.widget));
    w.typeOver(u"15.2.27"_qs);
    QTest::keyClick(w.field, Qt::Key_P, Qt::ControlModifier);
    QCOMPARE(seen, QDate(2027, 2, 15));

    // And code that reads the field can take it itself.
    w.typeOver(u"16.2.27"_qs);
    QCOMPARE(w.field->takeTypedDate(), QDate(2027, 2, 16));
}

void TestDateField::sectionBySection_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QDate>("expected");
    // Qt itself moves on after "15" and after "2" (no month 2x): the "."
    // typed then must not skip the next section.
    QTest::newRow("full") << u"15.02.2027"_qs << QDate(2027, 2, 15);
    QTest::newRow("single digits") << u"1.2.2027"_qs << QDate(2027, 2, 1);
    QTest::newRow("digits only") << u"15022027"_qs << QDate(2027, 2, 15);
    QTest::newRow("two-digit year") << u"5.12.27"_qs << QDate(2027, 12, 5);
}

// Tab into the field selects the day; typing goes on section by section.
void TestDateField::sectionBySection()
{
    QFETCH(QString, typed);
    QFETCH(QDate, expected);
    Window w;
    w.widget.show();
    QVERIFY(QTest::qWaitForWindowActive(&w.widget));
    w.field->setFocus(Qt::TabFocusReason);
    QVERIFY(w.field->hasFocus());
    QTest::keyClicks(w.field, typed);
    QTest::keyClick(w.field, Qt::Key_Tab);
    QVERIFY(!w.field->hasFocus());
    QCOMPARE(w.field->date(), expected);

    // A letter, or a separator where there is no section to end, is
    // refused key by key there.
    w.field->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(w.field, u"x"_qs);
    QCOMPARE(w.field->text(), expected.toString(u"dd.MM.yyyy"_qs));
}

void TestDateField::outsideTheRangeGivesWay()
{
    Window w;
    w.field->setMinimumDate(QDate(2000, 1, 1));
    w.field->setMaximumDate(QDate(2030, 12, 31));
    w.widget.show();
    QVERIFY(QTest::qWaitForWindowActive(&w.widget));
    w.typeOver(u"1.1.1999"_qs);
    QCOMPARE(w.field->takeTypedDate(), QDate(2001, 1, 1));
    w.typeOver(u"1.1.40"_qs);
    QCOMPARE(w.field->takeTypedDate(), QDate(2001, 1, 1));
    QCOMPARE(w.field->text(), u"01.01.2001"_qs);
}

QTEST_MAIN(TestDateField)
#include "tst_datefield.moc"
