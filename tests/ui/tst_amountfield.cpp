// The amount field: text kept as set, normalised to two decimals within
// 0..999999999 when the field is left, steps of 1, and the decimal separator
// of the program's number format.
#include "amountfield.h"
#include "decimalfield.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QTest>

// Drives a ui::AmountField through key events, focus changes and locale switches, and compares its
// text with what a user should see. Qt Test runs each slot that has a _data twin once per row,
// with columns fetched by name. The number format comes from QLocale's process-wide default, so
// tests set that default before they build a field. Tests of leaving the field need a shown,
// active window with a second widget; the others send keys straight to a lone field.
class TestAmountField : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void startsAtZero();
    void normalisedOnLeaving_data();
    void normalisedOnLeaving();
    void textFromCodeKeptUntilLeft();
    void typingAcceptsOnlyNumberCharacters_data();
    void typingAcceptsOnlyNumberCharacters();
    void stepsOfOne_data();
    void stepsOfOne();
    void followsNumberFormatChange();

private:
    // A window with the field and a second widget to move the focus to.
    struct Window {
        // Must stay the first member: the two initialisers below pass its address as parent, and
        // as parent it deletes both widgets, so the pointers own nothing.
        QWidget window;
        ui::AmountField *field = new ui::AmountField(&window);
        QLineEdit *other = new QLineEdit(&window);
        Window()
        {
            auto *layout = new QHBoxLayout(&window);
            layout->addWidget(field);
            layout->addWidget(other);
        }
    };
};

namespace {

void type(QWidget *target, const QString &text)
{
    // The character travels only as the event's text, with no key code, so letters such as "Ł" can
    // be sent like digits.
    for (QChar c : text)
        QTest::sendKeyEvent(QTest::KeyAction::Click, target, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

QLocale numberFormat(const QString &name)
{
    // Any name other than "comma" gives the C locale, a misspelt one included.
    return name == u"comma" ? ui::germanNumberLocale() : QLocale::c();
}

} // namespace

void TestAmountField::init()
{
    QLocale::setDefault(QLocale::c());
}

void TestAmountField::cleanup()
{
    // Runs even when a failed check has returned early from the test, so a German default does not
    // reach the next row.
    QLocale::setDefault(QLocale::c());
}

void TestAmountField::startsAtZero()
{
    ui::AmountField period;
    QCOMPARE(period.text(), u"0.00"_qs);
    QLocale::setDefault(ui::germanNumberLocale());
    ui::AmountField comma;
    QCOMPARE(comma.text(), u"0,00"_qs);
    QCOMPARE(comma.decimalSeparator(), u',');
}

void TestAmountField::normalisedOnLeaving_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    // One above the maximum of 999999999, so it is clamped rather than kept for refusal.
    QTest::newRow("above range, comma") << u"comma"_qs << u"1000000000"_qs << u"999999999,00"_qs;
    QTest::newRow("above range, period") << u"period"_qs << u"1000000000"_qs << u"999999999.00"_qs;
    QTest::newRow("negative") << u"comma"_qs << u"-5"_qs << u"0,00"_qs;
    QTest::newRow("two decimals added") << u"comma"_qs << u"12,5"_qs << u"12,50"_qs;
    // Never rounded without a word: the text stays for the refusal.
    QTest::newRow("three decimals stay") << u"period"_qs << u"12.345"_qs << u"12.345"_qs;
    // An empty text counts as zero, whereas a lone sign in the next row is no number and stays.
    QTest::newRow("empty") << u"comma"_qs << QString() << u"0,00"_qs;
    QTest::newRow("sign only stays") << u"period"_qs << u"-"_qs << u"-"_qs;
    QTest::newRow("no number stays") << u"comma"_qs << u"1,2,3"_qs << u"1,2,3"_qs;
    QTest::newRow("other separator") << u"comma"_qs << u"12.5"_qs << u"12,50"_qs;
    QTest::newRow("thousands grouped, comma") << u"comma"_qs << u"1.234,56"_qs << u"1234,56"_qs;
    QTest::newRow("thousands grouped, period") << u"period"_qs << u"1,234.56"_qs << u"1234.56"_qs;
    // With three digits after it the period groups thousands, giving 1234; in "12.5" above, one
    // digit follows and it is read as the decimal separator.
    QTest::newRow("other separator before three digits") << u"comma"_qs << u"1.234"_qs << u"1234,00"_qs;
    QTest::newRow("top of range") << u"period"_qs << u"999999999"_qs << u"999999999.00"_qs;
}

void TestAmountField::normalisedOnLeaving()
{
    QFETCH(QString, format);
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    // Has to precede the Window, whose field starts out in the default format.
    QLocale::setDefault(numberFormat(format));
    Window w;
    w.window.show();
    // Focus moves only take effect in an active window; without this wait the field might never be
    // left.
    QVERIFY(QTest::qWaitForWindowActive(&w.window));
    w.field->setFocus();
    // Clears the initial zero by keyboard, so the "empty" row really leaves an empty field.
    w.field->selectAll();
    QTest::keyClick(w.field, Qt::Key_Delete);
    type(w.field, typed);
    // Still unchanged while the field has the focus; only the focus move below normalises it.
    QCOMPARE(w.field->text(), typed);
    w.other->setFocus();
    QCOMPARE(w.field->text(), shown);
}

// A stored amount comes back as it was saved, even if it is not a number,
// and leaving the field does not turn such a text into 0.
void TestAmountField::textFromCodeKeptUntilLeft()
{
    QLocale::setDefault(ui::germanNumberLocale());
    Window w;
    w.window.show();
    QVERIFY(QTest::qWaitForWindowActive(&w.window));
    w.field->setText(u"12,5"_qs);
    QCOMPARE(w.field->text(), u"12,5"_qs);
    w.field->setText(u"abc"_qs);
    QCOMPARE(w.field->text(), u"abc"_qs);
    QVERIFY(!w.field->value());

    w.field->setFocus();
    w.other->setFocus();
    QCOMPARE(w.field->text(), u"abc"_qs);
    // Asking directly also reports failure for a text that is no number.
    QVERIFY(!w.field->normalize());
}

void TestAmountField::typingAcceptsOnlyNumberCharacters_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::newRow("letters refused") << u"comma"_qs << u"1a2b"_qs << u"12"_qs;
    QTest::newRow("foreign characters refused") << u"comma"_qs << u"Ł5ź"_qs << u"5"_qs;
    QTest::newRow("period kept under comma") << u"comma"_qs << u"1.234,5"_qs << u"1.234,5"_qs;
    QTest::newRow("comma kept under period") << u"period"_qs << u"1,234.5"_qs << u"1,234.5"_qs;
    QTest::newRow("sign and spaces") << u"period"_qs << u" -3"_qs << u" -3"_qs;
}

void TestAmountField::typingAcceptsOnlyNumberCharacters()
{
    QFETCH(QString, format);
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    QLocale::setDefault(numberFormat(format));
    ui::AmountField field;
    // Removes the initial "0.00", so the result holds only the typed characters that were
    // accepted.
    field.setText(QString());
    type(&field, typed);
    QCOMPARE(field.text(), shown);
}

void TestAmountField::stepsOfOne_data()
{
    QTest::addColumn<QString>("start");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("shown");
    QTest::newRow("up") << u"12.50"_qs << int(Qt::Key_Up) << u"13.50"_qs;
    QTest::newRow("down") << u"12.50"_qs << int(Qt::Key_Down) << u"11.50"_qs;
    // Page Up moves ten steps: 12.50 + 10 = 22.50.
    QTest::newRow("page up") << u"12.50"_qs << int(Qt::Key_PageUp) << u"22.50"_qs;
    QTest::newRow("down stops at zero") << u"0.40"_qs << int(Qt::Key_Down) << u"0.00"_qs;
    QTest::newRow("not below zero") << u"0.00"_qs << int(Qt::Key_Down) << u"0.00"_qs;
    // 999999998.50 + 1 would be 999999999.50, so the result is cut to the maximum and loses its
    // fraction.
    QTest::newRow("up stops at the top") << u"999999998.50"_qs << int(Qt::Key_Up) << u"999999999.00"_qs;
    QTest::newRow("no number is not stepped") << u"1,2,3"_qs << int(Qt::Key_Up) << u"1,2,3"_qs;
}

void TestAmountField::stepsOfOne()
{
    QFETCH(QString, start);
    QFETCH(int, key);
    QFETCH(QString, shown);
    // Built under the C locale from init(), which is why the rows use a period.
    ui::AmountField field;
    field.setText(start);
    QTest::keyClick(&field, Qt::Key(key));
    QCOMPARE(field.text(), shown);
}

// The German number format is switched on at start-up, after the fields
// exist: they show the same value with a comma.
void TestAmountField::followsNumberFormatChange()
{
    ui::AmountField field;
    field.setText(u"1234.5"_qs);
    field.setLocale(ui::germanNumberLocale());
    // The switch also fills up to two decimals, although the field was never left.
    QCOMPARE(field.text(), u"1234,50"_qs);
    QCOMPARE(field.decimalSeparator(), u',');

    // Back to the C locale first, since setting the same locale again would be no change and test
    // nothing.
    field.setLocale(QLocale::c());
    field.setText(u"12a"_qs);
    field.setLocale(ui::germanNumberLocale());
    QCOMPARE(field.text(), u"12a"_qs);
}

QTEST_MAIN(TestAmountField)
#include "tst_amountfield.moc"
