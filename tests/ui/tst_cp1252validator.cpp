// Entry fields with the Windows-1252 check keep only characters that the
// record files can hold, however the text arrives.
#include "cp1252validator.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QTest>

// Sends text into a QLineEdit carrying ui::Cp1252Validator by key events, clipboard paste, setText
// and insert, and checks that characters outside Windows-1252 are gone while the rest stays in
// order. Typing and pasting share one table of texts from addTextRows, so both ways in must give
// the same result. The last test calls fixup on the validator alone, without a field.
class TestCp1252Validator : public QObject {
    Q_OBJECT

private slots:
    void typing_data();
    void typing();
    void pasting_data();
    void pasting();
    void settingFromCode();
    void cursorStaysBehindInsertedText();
    void fixupDropsCharacters();
};

namespace {

// The parent owns the field and the field owns the validator, so both go away with the caller's
// window.
QLineEdit *fieldWithCheck(QWidget *parent)
{
    auto *edit = new QLineEdit(parent);
    edit->setValidator(new ui::Cp1252Validator(edit));
    return edit;
}

void addTextRows()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("expected");
    QTest::newRow("plain") << u"Meier"_qs << u"Meier"_qs;
    QTest::newRow("umlauts and sharp s") << u"Müller Straße Ä"_qs << u"Müller Straße Ä"_qs;
    QTest::newRow("euro sign and typographic quotes") << u"€ „x“ – …"_qs << u"€ „x“ – …"_qs;
    QTest::newRow("polish l dropped") << u"Łódź"_qs << u"ód"_qs;
    QTest::newRow("greek omega dropped") << u"aΩb"_qs << u"ab"_qs;
    QTest::newRow("cyrillic dropped") << u"Иван Meier"_qs << u" Meier"_qs;
    // The emoji takes two UTF-16 units, a surrogate pair; typing sends them as two separate events
    // and both halves must vanish.
    QTest::newRow("emoji dropped") << u"a😀b"_qs << u"ab"_qs;
    QTest::newRow("only foreign") << u"ĀĒĪ"_qs << QString();
}

} // namespace

void TestCp1252Validator::typing_data()
{
    addTextRows();
}

void TestCp1252Validator::typing()
{
    QFETCH(QString, input);
    QFETCH(QString, expected);
    QWidget window;
    QLineEdit *edit = fieldWithCheck(&window);
    window.show();
    edit->setFocus();
    for (QChar c : input) // one key event per UTF-16 unit, as a keyboard sends text
        QTest::sendKeyEvent(QTest::KeyAction::Click, edit, Qt::Key_unknown, QString(c), Qt::NoModifier);
    QCOMPARE(edit->text(), expected);
}

void TestCp1252Validator::pasting_data()
{
    addTextRows();
}

void TestCp1252Validator::pasting()
{
    QFETCH(QString, input);
    QFETCH(QString, expected);
    QWidget window;
    QLineEdit *edit = fieldWithCheck(&window);
    // With the cursor between the brackets, the pasted text must land there and nowhere else: Łódź
    // turns <> into <ód>.
    edit->setText(u"<>"_qs);
    edit->setCursorPosition(1);
    QApplication::clipboard()->setText(input);
    edit->paste();
    QCOMPARE(edit->text(), u"<"_qs + expected + u">"_qs);
}

void TestCp1252Validator::settingFromCode()
{
    QWidget window;
    QLineEdit *edit = fieldWithCheck(&window);
    edit->setText(u"Zoë Ŀ Nuñez"_qs);
    QCOMPARE(edit->text(), u"Zoë  Nuñez"_qs);
}

void TestCp1252Validator::cursorStaysBehindInsertedText()
{
    QWidget window;
    QLineEdit *edit = fieldWithCheck(&window);
    edit->setText(u"ab"_qs);
    edit->setCursorPosition(1);
    edit->insert(u"XΩY"_qs);
    QCOMPARE(edit->text(), u"aXYb"_qs);
    // Two of the three inserted characters survive, so the cursor moves from 1 to 3; counting the
    // dropped Ω would put it at 4, behind the b.
    QCOMPARE(edit->cursorPosition(), 3);
}

void TestCp1252Validator::fixupDropsCharacters()
{
    ui::Cp1252Validator validator;
    QString text = u"Ωx€y"_qs;
    validator.fixup(text);
    QCOMPARE(text, u"x€y"_qs);
}

QTEST_MAIN(TestCp1252Validator)
#include "tst_cp1252validator.moc"
