// The cash discount: the dialog, and the "Skonto" buttons that take its
// percentage off their tab's amount.
#include "entrytestsupport.h"
#include "amountfield.h"
#include "tskontoform.h"

#include <QLabel>
#include <QPushButton>
#include <QScreen>

using namespace apptest;
using namespace entrytest;

// Exercises the discount dialog on its own and then through the buttons of the main form, and
// judges the result by the texts the controls show. The first tests build the dialog directly; the
// later ones start the program, let a ScriptedUser type a percentage and accept or reject, and
// read the amount field once the click returns. Qt Test calls init() before each data row as well,
// so every row gets a fresh Program and a percentage remembered by one run cannot reach the next.
class TestCashDiscount : public QObject {
    Q_OBJECT

private slots:
    void init() { m_program = std::make_unique<Program>(); }
    // Ends the program before init() builds the next one; the assignment there would construct the
    // new Program while the old one still lived.
    void cleanup() { m_program.reset(); }

    void dialogControls();
    void dialogShowsCentredWithFocusInPercentage();
    void dialogCloses_data();
    void dialogCloses();
    void cashDiscount_data();
    void cashDiscount();
    void cashDiscountTwice();
    void cashDiscountCancelled();

private:
    app::TMainForm *form() const { return m_program->form(); }
    QWidget *control(const QString &name) const { return m_program->find(name); }

    std::unique_ptr<Program> m_program;
};

void TestCashDiscount::dialogControls()
{
    app::TSkontoForm dialog;
    QCOMPARE(dialog.windowTitle(), u"Skonto"_qs);
    // Equal minimum and maximum sizes mean that the user cannot resize the dialog.
    QCOMPARE(dialog.minimumSize(), dialog.maximumSize());

    auto *label = dialog.findChild<QLabel *>(u"Label1"_qs);
    auto *percent = dialog.findChild<ui::AmountField *>(u"SkontoEd"_qs);
    QVERIFY(label && percent);
    QCOMPARE(label->text(), u"Prozent Skonto:"_qs);
    QCOMPARE(label->buddy(), percent);
    QCOMPARE(percent->text(), u"0.00"_qs);
    QCOMPARE(dialog.percentText(), u"0.00"_qs);
    QCOMPARE(dialog.findChild<QPushButton *>(u"BitBtnXP1"_qs)->text(), u"OK"_qs);
    QCOMPARE(dialog.findChild<QPushButton *>(u"BitBtnXP2"_qs)->text(), u"Abbrechen"_qs);

    // The dialog hands its text on unchecked: "2,5x" comes back as typed, so making sense of it is
    // left to whoever asked for the percentage.
    percent->setText(u"2,5x"_qs);
    QCOMPARE(dialog.percentText(), u"2,5x"_qs);
}

void TestCashDiscount::dialogShowsCentredWithFocusInPercentage()
{
    app::TSkontoForm dialog;
    dialog.show();
    // Focus is settled once the window is active, so the next check has to wait for that.
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    QVERIFY(dialog.findChild<ui::AmountField *>(u"SkontoEd"_qs)->hasFocus());
    const QPoint centre = dialog.screen()->availableGeometry().center();
    // Integer centres can be one pixel off on each axis, and 1 + 1 gives the 2 allowed here.
    QVERIFY((dialog.frameGeometry().center() - centre).manhattanLength() <= 2);
}

void TestCashDiscount::dialogCloses_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("result");
    QTest::newRow("OK") << u"BitBtnXP1"_qs << int(QDialog::Accepted);
    QTest::newRow("Abbrechen") << u"BitBtnXP2"_qs << int(QDialog::Rejected);
}

void TestCashDiscount::dialogCloses()
{
    QFETCH(QString, button);
    QFETCH(int, result);
    app::TSkontoForm dialog;
    // Shown first, as a dialog that was not open would pass the visibility check below without
    // closing.
    dialog.show();
    dialog.findChild<QPushButton *>(button)->click();
    QVERIFY(!dialog.isVisible());
    QCOMPARE(dialog.result(), result);
}

void TestCashDiscount::cashDiscount_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("amountField");
    QTest::addColumn<QString>("amount");
    QTest::addColumn<QString>("percent");
    QTest::addColumn<QString>("expected");
    QTest::newRow("3 percent off 100") << u"BitBtnXP16"_qs << u"PreisED"_qs << u"100,00"_qs << u"3"_qs << u"97,00"_qs;
    // 12,34 * 0,975 = 12,0315, which is shown as 12,03.
    QTest::newRow("2,5 percent off 12,34") << u"BitBtnXP17"_qs << u"RxSpinEdit1"_qs << u"12,34"_qs << u"2,5"_qs
                                           << u"12,03"_qs;
    // 100,00 less 150 percent would be -50,00; the amount stops at zero instead.
    QTest::newRow("150 percent") << u"BitBtnXP18"_qs << u"RxSpinEdit2"_qs << u"100,00"_qs << u"150"_qs
                                 << u"0,00"_qs;
    // A percentage that gives no number leaves the amount as it was.
    QTest::newRow("percentage not a number") << u"BitBtnXP16"_qs << u"PreisED"_qs << u"100,00"_qs << QString()
                                             << u"100,00"_qs;
    // The amount is set without decimals: 50 less 10 percent is 45, and the result is written with
    // two.
    QTest::newRow("amount not yet normalised") << u"BitBtnXP17"_qs << u"RxSpinEdit1"_qs << u"50"_qs << u"10"_qs
                                               << u"45,00"_qs;
}

void TestCashDiscount::cashDiscount()
{
    QFETCH(QString, button);
    QFETCH(QString, amountField);
    QFETCH(QString, amount);
    QFETCH(QString, percent);
    QFETCH(QString, expected);
    QVERIFY(m_program->start(true));
    ScriptedUser user;
    // Runs while the button's click is still waiting for the dialog; the returned value is the
    // dialog's result.
    user.onDialog = [&](QDialog &dialog) {
        retype(dialog.findChild<QWidget *>(u"SkontoEd"_qs), percent);
        return int(QDialog::Accepted);
    };
    form()->setControlText(control(amountField), amount);
    form()->findChild<QPushButton *>(button)->click();
    // Exactly one dialog per click, checked before the amount so that an unopened dialog is
    // reported as such.
    QCOMPARE(user.dialogTitles, QStringList{u"Skonto"_qs});
    QCOMPARE(shown(control(amountField)), expected);
}

// Each press takes the discount off the amount as shown.
void TestCashDiscount::cashDiscountTwice()
{
    QVERIFY(m_program->start(true));
    ScriptedUser user;
    user.onDialog = [](QDialog &dialog) {
        retype(dialog.findChild<QWidget *>(u"SkontoEd"_qs), u"2"_qs);
        return int(QDialog::Accepted);
    };
    QWidget *amount = control(u"PreisED"_qs);
    form()->setControlText(amount, u"100,00"_qs);
    auto *discount = form()->findChild<QPushButton *>(u"BitBtnXP16"_qs);
    discount->click();
    QCOMPARE(shown(amount), u"98,00"_qs);
    discount->click();
    // 98,00 * 0,98 = 96,04; taking 2 percent of the first amount again would give 96,00.
    QCOMPARE(shown(amount), u"96,04"_qs);
}

// Cancel leaves the amount; the dialog keeps the percentage for the run,
// whichever tab opens it next.
void TestCashDiscount::cashDiscountCancelled()
{
    QVERIFY(m_program->start(true));
    ScriptedUser user;
    QStringList offered;
    // Captured by reference, so changing it between the clicks changes how the next dialog ends.
    int answer = QDialog::Accepted;
    user.onDialog = [&](QDialog &dialog) {
        QWidget *percent = dialog.findChild<QWidget *>(u"SkontoEd"_qs);
        offered << shown(percent);
        // Types on the first opening alone; the second has to show what the dialog kept by itself.
        if (offered.size() == 1)
            retype(percent, u"3"_qs);
        return answer;
    };
    form()->setControlText(control(u"PreisED"_qs), u"100,00"_qs);
    form()->setControlText(control(u"RxSpinEdit1"_qs), u"200,00"_qs);

    form()->findChild<QPushButton *>(u"BitBtnXP16"_qs)->click();
    QCOMPARE(shown(control(u"PreisED"_qs)), u"97,00"_qs);

    answer = QDialog::Rejected;
    form()->findChild<QPushButton *>(u"BitBtnXP17"_qs)->click();
    QCOMPARE(shown(control(u"RxSpinEdit1"_qs)), u"200,00"_qs);
    // The second dialog, opened from another tab, offers "3" exactly as typed, without decimals
    // added.
    QCOMPARE(offered, (QStringList{u"0,00"_qs, u"3"_qs}));
}

// Supplies the application object the widgets need; the moc file is included below because the
// Q_OBJECT class is defined in this source file.
QTEST_MAIN(TestCashDiscount)
#include "tst_cashdiscount.moc"
