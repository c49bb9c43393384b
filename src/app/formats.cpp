#include "formats.h"

#include <QRegularExpression>

namespace app::formats {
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
    QString format = QLocale::system().dateFormat(QLocale::ShortFormat);
    // A year of two digits (or one "y" run of any other length but four)
    // becomes "yyyy".
    static const QRegularExpression year(QStringLiteral("y+"));
    format.replace(year, QStringLiteral("yyyy"));
    return format;
}

void useGermanFormats() { g_german = true; }
void useSystemFormats() { g_german = false; }

} // namespace app::formats
