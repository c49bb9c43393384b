// The entry screens' text field: a typing limit that cuts what the user
// adds but never shortens a text, and the Windows-1252 check.
#include "textfield.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QTest>

class TestTextField : public QObject {
    Q_OBJECT

private slots:
    void typingStopsAtLimit_data();
    void typingStopsAtLimit();
    void pasteIsCutToFit_data();
    void pasteIsCutToFit();
    void textFromCodeIsKeptWhole();
    void longerTextStaysWhenLimitComesIn();
    void refusesCharactersOutsideWindows1252();
    void limitsTypingInComboBox();
};

namespace {

// One key event per character, as a keyboard sends text.
void type(QWidget *target, const QString &text)
{
    for (QChar c : text)
        QTest::sendKeyEvent(QTest::KeyAction::Click, target, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

void pasteByKeyboard(QWidget *target, const QString &text)
{
    QApplication::clipboard()->setText(text);
    QTest::keyClick(target, Qt::Key_V, Qt::ControlModifier);
}

} // namespace

void TestTextField::typingStopsAtLimit_data()
{
    QTest::addColumn<int>("limit");
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("expected");
    QTest::newRow("stops at the limit") << 5 << QString() << u"abcdefgh"_qs << u"abcde"_qs;
    QTest::newRow("exactly the limit") << 5 << QString() << u"abcde"_qs << u"abcde"_qs;
    QTest::newRow("after text already there") << 5 << u"abc"_qs << u"xyz"_qs << u"abcxy"_qs;
    QTest::newRow("no limit") << 0 << QString() << QString(40, u'x') << QString(40, u'x');
}

void TestTextField::typingStopsAtLimit()
{
    QFETCH(int, limit);
    QFETCH(QString, before);
    QFETCH(QString, typed);
    QFETCH(QString, expected);
    ui::TextField field;
    field.setTypingLimit(limit);
    field.setText(before);
    type(&field, typed);
    QCOMPARE(field.text(), expected);
}

void TestTextField::pasteIsCutToFit_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<int>("cursor");
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<QString>("expected");
    QTest::newRow("into empty field") << QString() << 0 << u"1234567890"_qs << u"123456"_qs;
    QTest::newRow("between text") << u"ab"_qs << 1 << u"1234567890"_qs << u"a1234b"_qs;
    QTest::newRow("fits") << u"ab"_qs << 2 << u"12"_qs << u"ab12"_qs;
}

void TestTextField::pasteIsCutToFit()
{
    QFETCH(QString, before);
    QFETCH(int, cursor);
    QFETCH(QString, pasted);
    QFETCH(QString, expected);
    ui::TextField field;
    field.setTypingLimit(6);
    field.setText(before);
    field.setCursorPosition(cursor);
    pasteByKeyboard(&field, pasted);
    QCOMPARE(field.text(), expected);
}

// A stored record's text goes back into its field as it was saved.
void TestTextField::textFromCodeIsKeptWhole()
{
    ui::TextField field;
    field.setTypingLimit(5);
    field.setText(u"abcdefgh"_qs);
    QCOMPARE(field.text(), u"abcdefgh"_qs);
}

// Switching a limit on does not shorten the text; no character can be added
// until the text is shorter than the limit.
void TestTextField::longerTextStaysWhenLimitComesIn()
{
    ui::TextField field;
    type(&field, u"abcdefgh"_qs);
    field.setTypingLimit(5);
    QCOMPARE(field.text(), u"abcdefgh"_qs);

    type(&field, u"x"_qs);
    QCOMPARE(field.text(), u"abcdefgh"_qs);

    QTest::keyClick(&field, Qt::Key_Backspace);
    type(&field, u"x"_qs);
    QCOMPARE(field.text(), u"abcdefg"_qs);

    // Replacing part of the text by less is allowed.
    field.setSelection(0, 3);
    type(&field, u"Z"_qs);
    QCOMPARE(field.text(), u"Zdefg"_qs);
    type(&field, u"x"_qs);
    QCOMPARE(field.text(), u"Zdefg"_qs);
}

void TestTextField::refusesCharactersOutsideWindows1252()
{
    ui::TextField field;
    type(&field, u"Łódź"_qs);
    QCOMPARE(field.text(), u"ód"_qs);
    field.clear();
    pasteByKeyboard(&field, u"Łódź €"_qs);
    QCOMPARE(field.text(), u"ód €"_qs);
    field.setText(u"Łódź"_qs);
    QCOMPARE(field.text(), u"ód"_qs);
}

// Keys typed into an editable combo box reach its text field.
void TestTextField::limitsTypingInComboBox()
{
    QComboBox box;
    box.setEditable(true);
    auto *field = new ui::TextField(&box);
    field->setTypingLimit(3);
    box.setLineEdit(field);
    type(&box, u"CHFX"_qs);
    QCOMPARE(box.currentText(), u"CHF"_qs);
    box.setEditText(u"Schweizer Franken"_qs);
    QCOMPARE(box.currentText(), u"Schweizer Franken"_qs);
}

QTEST_MAIN(TestTextField)
#include "tst_textfield.moc"
