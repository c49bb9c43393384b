// The millimetre fields: two decimals, negative values, practically no
// limit, and a decimal separator that follows the program's number format.
#include "decimalfield.h"

#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

// Checks ui::DecimalField through both ways in: values set by code and texts typed and confirmed
// with Enter. Typed text is edited in the QLineEdit inside the field and becomes the value on
// confirmation; a text that is no number is reported through the notANumber signal instead. init
// and cleanup reset the process-wide default locale to C, since typedText switches it to German
// for some rows.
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
    void noNumberIsRefused();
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
    // Rounding changes the stored value and not just the display: 1.006 is read back as 1.01.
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
    QTest::addColumn<bool>("german");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<double>("value");
    QTest::newRow("whole") << false << u"7"_qs << 7.0;
    QTest::newRow("decimal point") << false << u"7.25"_qs << 7.25;
    QTest::newRow("negative") << false << u"-3.5"_qs << -3.5;
    QTest::newRow("comma under period format") << false << u"2,5"_qs << 2.5;
    QTest::newRow("comma under German format") << true << u"2,5"_qs << 2.5;
    QTest::newRow("period under German format") << true << u"2.5"_qs << 2.5;
    // How many digits follow the separator decides its meaning here: 2.5 is two and a half, 1.234
    // is 1234, and -1.234,5 uses both separators and gives -1234.5.
    QTest::newRow("period groups three digits under German format") << true << u"1.234"_qs << 1234.0;
    QTest::newRow("comma groups three digits under period format") << false << u"1,234"_qs << 1234.0;
    QTest::newRow("grouped with decimals") << true << u"-1.234,5"_qs << -1234.5;
}

void TestDecimalField::typedText()
{
    QFETCH(bool, german);
    QFETCH(QString, typed);
    QFETCH(double, value);
    // The default locale has to change before the field below is constructed, because that is when
    // the field picks it up.
    if (german)
        QLocale::setDefault(ui::germanNumberLocale());
    ui::DecimalField field;
    QSignalSpy refused(&field, &ui::DecimalField::notANumber);
    field.show();
    field.setFocus();
    // Selects the 0.00 in the inner line edit so that the first key replaces it; otherwise the
    // typed text would be mixed with the old one.
    field.findChild<QLineEdit *>()->selectAll();
    QTest::keyClicks(&field, typed);
    QTest::keyClick(&field, Qt::Key_Enter);
    QCOMPARE(field.value(), value);
    QCOMPARE(refused.count(), 0);
}

// "1,2,3" is no number: the field keeps its value, shows it again and says
// which text it refused; letters cannot be typed at all.
void TestDecimalField::noNumberIsRefused()
{
    ui::DecimalField field;
    field.setValue(5);
    QSignalSpy refused(&field, &ui::DecimalField::notANumber);
    field.show();
    field.setFocus();
    field.findChild<QLineEdit *>()->selectAll();
    // The x is refused as it is typed, which leaves 1,2,3 for Enter to judge.
    QTest::keyClicks(&field, u"1,2,3x"_qs);
    QCOMPARE(field.text(), u"1,2,3"_qs);
    QTest::keyClick(&field, Qt::Key_Enter);
    QCOMPARE(field.value(), 5.0);
    QCOMPARE(field.text(), u"5.00"_qs);
    QCOMPARE(refused.count(), 1);
    // The signal's first argument is the refused text, not the 5.00 the field went back to.
    QCOMPARE(refused.at(0).at(0).toString(), u"1,2,3"_qs);
}

void TestDecimalField::germanFormatShowsComma()
{
    ui::DecimalField field;
    field.setValue(148);
    // Changes only the display: 148.00 becomes 148,00 while value() stays 148.
    field.setLocale(ui::germanNumberLocale());
    QCOMPARE(field.text(), u"148,00"_qs);
    QCOMPARE(field.value(), 148.0);
    field.setValue(1234.5);
    QCOMPARE(field.text(), u"1234,50"_qs); // no thousands separator
}

QTEST_MAIN(TestDecimalField)
#include "tst_decimalfield.moc"
