// The millimetre fields: two decimals, negative values, practically no
// limit, and a decimal separator that follows the program's number format.
#include "decimalfield.h"

#include <QLineEdit>
#include <QTest>

class TestDecimalField : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void startsAtZero();
    void keepsValues_data();
    void keepsValues();
    void typedText_data();
    void typedText();
    void germanFormatShowsComma();
};

void TestDecimalField::init()
{
    QLocale::setDefault(QLocale::c());
}

void TestDecimalField::cleanup()
{
    QLocale::setDefault(QLocale::c());
}

void TestDecimalField::startsAtZero()
{
    ui::DecimalField field;
    QCOMPARE(field.value(), 0.0);
    QCOMPARE(field.text(), u"0.00"_qs);
}

void TestDecimalField::keepsValues_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<double>("shown");
    QTest::addColumn<QString>("text");
    QTest::newRow("a few millimetres") << 5.0 << 5.0 << u"5.00"_qs;
    QTest::newRow("negative") << -12.5 << -12.5 << u"-12.50"_qs;
    QTest::newRow("beyond a sheet") << 123456789.25 << 123456789.25 << u"123456789.25"_qs;
    QTest::newRow("rounded to two decimals") << 1.006 << 1.01 << u"1.01"_qs;
}

void TestDecimalField::keepsValues()
{
    QFETCH(double, value);
    QFETCH(double, shown);
    QFETCH(QString, text);
    ui::DecimalField field;
    field.setValue(value);
    QCOMPARE(field.value(), shown);
    QCOMPARE(field.text(), text);
}

void TestDecimalField::typedText_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<double>("value");
    QTest::newRow("whole") << u"7"_qs << 7.0;
    QTest::newRow("decimal point") << u"7.25"_qs << 7.25;
    QTest::newRow("negative") << u"-3.5"_qs << -3.5;
}

void TestDecimalField::typedText()
{
    QFETCH(QString, typed);
    QFETCH(double, value);
    ui::DecimalField field;
    field.show();
    field.setFocus();
    field.findChild<QLineEdit *>()->selectAll();
    QTest::keyClicks(&field, typed);
    QTest::keyClick(&field, Qt::Key_Enter);
    QCOMPARE(field.value(), value);
}

void TestDecimalField::germanFormatShowsComma()
{
    ui::DecimalField field;
    field.setValue(148);
    field.setLocale(ui::germanNumberLocale());
    QCOMPARE(field.text(), u"148,00"_qs);
    QCOMPARE(field.value(), 148.0);
    field.setValue(1234.5);
    QCOMPARE(field.text(), u"1234,50"_qs); // no thousands separator
}

QTEST_MAIN(TestDecimalField)
#include "tst_decimalfield.moc"
