// What the entry fields accept: the 27-character rule and the fixed
// lengths, characters outside Windows-1252, and amounts limited to their
// range when the field is left.
#include "entrytestsupport.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDateEdit>
#include <QPushButton>
#include <QTabWidget>

using namespace apptest;
using namespace entrytest;

// Drives the real entry form with simulated keys, pastes and focus changes, then compares the text
// a field shows with the expected one. Each test function or data row runs against its own
// Program: init() builds it, the test calls start() with the wanted number format before it
// touches the form, and cleanup() destroys it. The _data() functions supply control names and
// expected texts, and the test of the same name fetches them, so one body covers plain edits,
// combo boxes and amount fields alike.
class TestFieldRules : public QObject {
    Q_OBJECT

private slots:
    void init() { m_program = std::make_unique<Program>(); }
    void cleanup() { m_program.reset(); }

    void typingLimits_data();
    void typingLimits();
    void ruleSwitchedOnKeepsLongerText();
    void charactersOutsideWindows1252Refused_data();
    void charactersOutsideWindows1252Refused();
    void amountClampedOnLeaving_data();
    void amountClampedOnLeaving();
    void germanFormatSwitchesAtOnce();

private:
    app::TMainForm *form() const { return m_program->form(); }
    QWidget *control(const QString &name) const { return m_program->find(name); }

    // Owns the window under test. Pointers from form() and control() are valid only until
    // cleanup() and must not be kept between rows.
    std::unique_ptr<Program> m_program;
};

namespace {

// 26 letters and 9 digits, as long as the largest limit in the table. No character repeats, so
// left(n) shows exactly which ones were kept.
const QString kLong35 = u"Abcdefghijklmnopqrstuvwxyz012345678"_qs;

} // namespace

void TestFieldRules::typingLimits_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("ruleOn");
    QTest::addColumn<int>("ruleOff");
    // The control name doubles as the row's tag, so a failure names the field.
    const auto row = [](const char *name, int on, int off) {
        QTest::newRow(name) << QString::fromLatin1(name) << on << off;
    };
    // The twelve fields of the rule.
    for (const char *name : {"EmpfED", "Zweck1Ed", "Zweck2ED", "Kredit2Ed", "Edit2", "Edit5", "Edit6", "Edit10",
                             "Edit11", "Edit14", "Edit15", "Edit19"})
        row(name, 27, 35);
    // Fixed lengths, whatever the rule says.
    for (const char *name : {"AuftragED", "Edit7", "Edit16", "IBANAufED"})
        row(name, 27, 27);
    // With equal numbers in both columns the checkbox must make no difference: these show
    // "Abcdefghijk" both times.
    for (const char *name : {"KontoED", "Konto2ED", "Edit12", "Edit17"})
        row(name, 11, 11);
    for (const char *name : {"BankED", "BLZ2ED", "Edit9", "Edit13", "Edit18"})
        row(name, 8, 8);
    for (const char *name : {"Edit4", "Edit24"})
        row(name, 11, 11);
    for (const char *name : {"Edit22", "Edit23", "Edit8"})
        row(name, 12, 12);
    row("Edit3", 34, 34);
    for (const char *name : {"WaehrED", "ComboBox1", "ComboBox3"})
        row(name, 3, 3);
    for (const char *name : {"KreditED", "ComboBox4"})
        row(name, 35, 35);
}

void TestFieldRules::typingLimits()
{
    QFETCH(QString, name);
    QFETCH(int, ruleOn);
    QFETCH(int, ruleOff);
    QVERIFY(m_program->start(false));
    auto *rule = form()->findChild<QCheckBox *>(u"GrenzeCheck"_qs);
    QVERIFY(rule->isChecked());
    QWidget *field = control(name);

    // For EmpfED the limit of 27 keeps the 26 letters and the "0"; with the rule off all 35
    // characters must appear.
    retype(field, kLong35);
    QCOMPARE(shown(field), kLong35.left(ruleOn));

    // Changed in the running window, so the new limit has to reach the existing field without a
    // restart.
    rule->setChecked(false);
    retype(field, kLong35);
    QCOMPARE(shown(field), kLong35.left(ruleOff));
}

// Switching the rule on leaves a longer text in place; no character can be
// added until the text is shorter than 27.
void TestFieldRules::ruleSwitchedOnKeepsLongerText()
{
    QVERIFY(m_program->start(false));
    auto *rule = form()->findChild<QCheckBox *>(u"GrenzeCheck"_qs);
    rule->setChecked(false);
    QWidget *purpose = control(u"Zweck1Ed"_qs);
    const QString thirty = kLong35.left(30);
    type(purpose, thirty);

    rule->setChecked(true);
    QCOMPARE(shown(purpose), thirty);
    type(purpose, u"x"_qs);
    QCOMPARE(shown(purpose), thirty);

    // Four deletions take the text from 30 to 26 characters, one below the limit. Of "xyz" only
    // the "x" then fits, which gives 27.
    for (int i = 0; i < 4; ++i)
        QTest::keyClick(purpose, Qt::Key_Backspace);
    type(purpose, u"xyz"_qs);
    QCOMPARE(shown(purpose), thirty.left(26) + u'x');
}

void TestFieldRules::charactersOutsideWindows1252Refused_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("paste");
    QTest::newRow("typed into a name") << u"EmpfED"_qs << false;
    QTest::newRow("pasted into a purpose line") << u"Edit5"_qs << true;
    QTest::newRow("typed into a bank name box") << u"ComboBox4"_qs << false;
    QTest::newRow("pasted into a bank name box") << u"KreditED"_qs << true;
    QTest::newRow("typed into a currency") << u"ComboBox1"_qs << false;
}

void TestFieldRules::charactersOutsideWindows1252Refused()
{
    QFETCH(QString, name);
    QFETCH(bool, paste);
    QVERIFY(m_program->start(false));
    QWidget *field = control(name);
    // Emptied first so that only the new text is compared and a short limit, such as the 3
    // characters of ComboBox1, leaves room for it.
    editOf(field)->clear();
    if (paste) {
        QApplication::clipboard()->setText(u"Łódź"_qs);
        QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
    } else {
        type(field, u"Łódź"_qs);
    }
    // "Ł" and "ź" have no place in Windows-1252, "ó" and "d" do. Characters are dropped singly; a
    // paste is not refused as a whole.
    QCOMPARE(shown(field), u"ód"_qs);
}

void TestFieldRules::amountClampedOnLeaving_data()
{
    QTest::addColumn<bool>("german");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text");
    // True puts the text in through setControlText(), false through the keyboard. The two ways
    // differ: "abc" typed leaves 0,00, while "abc" stored stays as it is.
    QTest::addColumn<bool>("takenOver");
    QTest::addColumn<QString>("shown");
    QTest::newRow("above range, German") << true << u"PreisED"_qs << u"1000000000"_qs << false << u"999999999,00"_qs;
    QTest::newRow("above range, period") << false << u"RxSpinEdit1"_qs << u"1000000000"_qs << false
                                         << u"999999999.00"_qs;
    QTest::newRow("negative") << true << u"RxSpinEdit2"_qs << u"-5"_qs << false << u"0,00"_qs;
    QTest::newRow("letters refused") << true << u"PreisED"_qs << u"abc"_qs << false << u"0,00"_qs;
    QTest::newRow("stored text not a number stays") << true << u"RxSpinEdit1"_qs << u"abc"_qs << true << u"abc"_qs;
    QTest::newRow("stored with the other separator") << true << u"RxSpinEdit2"_qs << u"12.50"_qs << true
                                                     << u"12,50"_qs;
    // In the German format the period only groups digits and the comma starts the decimals, so
    // this is 1234.5, shown with two decimals and no grouping.
    QTest::newRow("typed with thousands separators") << true << u"PreisED"_qs << u"1.234,5"_qs << false
                                                     << u"1234,50"_qs;
    QTest::newRow("two decimals") << true << u"PreisED"_qs << u"7,5"_qs << false << u"7,50"_qs;
}

void TestFieldRules::amountClampedOnLeaving()
{
    QFETCH(bool, german);
    QFETCH(QString, name);
    QFETCH(QString, text);
    QFETCH(bool, takenOver);
    // This local hides the helper of the same name, hence the qualified entrytest::shown() below.
    QFETCH(QString, shown);
    QVERIFY(m_program->start(german));
    QWidget *amount = control(name);
    // The field's page must be in front, because a widget on a hidden page cannot take the focus.
    const int tab = name == u"PreisED" ? 0 : name == u"RxSpinEdit1" ? 2 : 3;
    form()->findChild<QTabWidget *>(u"PageControl1"_qs)->setCurrentIndex(tab);
    QCOMPARE(entrytest::shown(amount), german ? u"0,00"_qs : u"0.00"_qs);

    amount->setFocus();
    if (takenOver)
        form()->setControlText(amount, text);
    else
        retype(amount, text);
    // Without the focus here, moving on to the button would not count as leaving the field, and
    // the range check would go untested.
    QVERIFY(amount->hasFocus());
    // Leaving the field for the tab's reset button.
    form()->findChild<QPushButton *>(tab == 0 ? u"NewBtn"_qs : tab == 2 ? u"BitBtnXP2"_qs : u"BitBtnXP4"_qs)->setFocus();
    QCOMPARE(entrytest::shown(amount), shown);
}

// A click on the option changes the amounts and dates shown at once, and
// back again; no restart is needed.
void TestFieldRules::germanFormatSwitchesAtOnce()
{
    QVERIFY(m_program->start(false));
    QWidget *amount = control(u"PreisED"_qs);
    form()->setControlText(amount, u"12.5"_qs);
    // The focus goes elsewhere first so that the amount really gains and then loses it, which
    // turns "12.5" into a finished entry. setFocus() does not press the buttons.
    form()->findChild<QPushButton *>(u"NewBtn"_qs)->setFocus();
    amount->setFocus();
    form()->findChild<QPushButton *>(u"PrintBtn"_qs)->setFocus();
    auto *check = form()->findChild<QCheckBox *>(u"GermanFormatCheck"_qs);
    auto *date = form()->findChild<QDateEdit *>(u"DateEd"_qs);
    QVERIFY(check && date);
    // Depends on the machine, so it is remembered rather than written out, and compared after
    // switching back.
    const QString systemFormat = date->displayFormat();

    check->click();
    QCOMPARE(entrytest::shown(amount), u"12,50"_qs);
    QCOMPARE(date->displayFormat(), u"dd.MM.yyyy"_qs);

    check->click();
    QCOMPARE(entrytest::shown(amount), u"12.50"_qs);
    QCOMPARE(date->displayFormat(), systemFormat);
}

// Creates a QApplication, which the widgets and the clipboard need.
QTEST_MAIN(TestFieldRules)
#include "tst_fieldrules.moc"
