// The program-wide date format: whatever the system, a date written into a
// record fits its 10 characters and reads back as the same day.
#include "formats.h"

#include <QDate>
#include <QtTest>

class TestFormats : public QObject {
    Q_OBJECT
private slots:
    void systemFormatKeepsDatesReadable();
    void germanFormat();
};

void TestFormats::systemFormatKeepsDatesReadable()
{
    app::formats::useSystemFormats();
    const QString format = app::formats::shortDateFormat();
    const QDate day(2026, 12, 15);
    const QString text = day.toString(format);
    QVERIFY2(text.size() <= 10, qPrintable(text));
    QCOMPARE(QDate::fromString(text, format), day);
}

void TestFormats::germanFormat()
{
    app::formats::useGermanFormats();
    QCOMPARE(app::formats::shortDateFormat(), QStringLiteral("dd.MM.yyyy"));
    QCOMPARE(app::formats::decimalSeparator(), QLatin1Char(','));
    app::formats::useSystemFormats();
}

QTEST_GUILESS_MAIN(TestFormats)
#include "tst_formats.moc"
