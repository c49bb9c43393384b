#include "numberformats.h"

#include <QRegularExpression>

namespace records::formats {
namespace {

bool g_german = false;

QLocale withoutGroupSeparator(QLocale locale)
{
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return locale;
}

} // namespace

QLocale numberLocale()
{
    return withoutGroupSeparator(g_german ? QLocale(QLocale::German, QLocale::Germany) : QLocale::system());
}

QChar decimalSeparator()
{
    const QString point = numberLocale().decimalPoint();
    return point.isEmpty() ? QLatin1Char('.') : point.front();
}

QString shortDateFormat()
{
    if (g_german)
        return QStringLiteral("dd.MM.yyyy");
    const QLocale system = QLocale::system();
    QString format = system.dateFormat(QLocale::ShortFormat);
    // A system without a numeric short date (the plain C locale writes the
    // month's name) gets the German one: a date must fit the 10 characters
    // of a record and read back as the same day.
    if (system.language() == QLocale::C || format.contains(QLatin1String("MMM")))
        return QStringLiteral("dd.MM.yyyy");
    // A year of two digits (or one "y" run of any other length but four)
    // becomes "yyyy".
    static const QRegularExpression year(QStringLiteral("y+"));
    format.replace(year, QStringLiteral("yyyy"));
    return format;
}

void useGermanFormats() { g_german = true; }
void useSystemFormats() { g_german = false; }

} // namespace records::formats
