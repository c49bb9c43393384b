/*
 * Turns a page correction into one line of text and back, and keeps it as a named value in one
 * section of the settings file. Reading escapes the printer name, looks the value up and parses
 * it; writing rebuilds the section's whole value list. Both directions share the name escaping and
 * the order of the five numbers, so a change to either leaves stored corrections unfindable or
 * misread.
 */
#include "printercorrections.h"

#include "storedvalues.h"

#include <QStringList>
#include <cmath>

namespace print {

QString correctionValueName(const QString &printer)
{
    QString out;
    out.reserve(printer.size());
    for (const QChar c : printer) {
        // '%' is escaped too, which keeps names distinct: "A B" gives "A%20B", while a queue
        // really called "A%20B" gives "A%2520B".
        if (c == u'%' || c == u'=' || c == u'[' || c == u']' || c == u' ' || c.unicode() < 0x20
            || c.unicode() == 0x7f)
            out += QStringLiteral("%%1").arg(c.unicode(), 2, 16, QLatin1Char('0')).toUpper();
        else
            out += c;
    }
    return out;
}

QString formatCorrection(const PageCorrection &k)
{
    return QStringList{settings::formatNumber(k.offsetX), settings::formatNumber(k.offsetY),
                       settings::formatNumber(k.scaleX), settings::formatNumber(k.scaleY),
                       settings::formatNumber(k.rotation)}
        .join(u';');
}

std::optional<PageCorrection> parseCorrection(const QString &text)
{
    const QStringList parts = text.split(u';');
    // Empty parts count, so a trailing ';' makes six parts and the text is rejected.
    if (parts.size() != 5)
        return std::nullopt;
    double v[5];
    for (int i = 0; i < 5; ++i) {
        const std::optional<double> n = settings::parseNumber(parts[i].trimmed());
        if (!n || !std::isfinite(*n))
            return std::nullopt;
        v[i] = *n;
    }
    if (!(v[2] > 0) || !(v[3] > 0))
        return std::nullopt;
    return PageCorrection{v[0], v[1], v[2], v[3], v[4]};
}

std::optional<PageCorrection> readPrinterCorrection(const QString &settingsFile, const QString &printer)
{
    if (settingsFile.isEmpty() || printer.isEmpty())
        return std::nullopt;
    const settings::Section section =
        settings::readSection(settingsFile, QString::fromUtf16(kCorrectionSection));
    const std::optional<QString> text = section.text(correctionValueName(printer));
    return text ? parseCorrection(*text) : std::nullopt;
}

std::optional<settings::WriteError> writePrinterCorrection(const QString &settingsFile, const QString &printer,
                                                           const std::optional<PageCorrection> &correction)
{
    const QString sectionName = QString::fromUtf16(kCorrectionSection);
    const QString name = correctionValueName(printer);
    QList<QPair<QString, QString>> values = settings::readSection(settingsFile, sectionName).values();
    // Names are compared without regard to case, so an entry differing only in case is replaced
    // rather than doubled. Removing before appending also makes an identity correction delete the
    // entry.
    values.removeIf([&](const QPair<QString, QString> &v) { return v.first.compare(name, Qt::CaseInsensitive) == 0; });
    if (correction && !correction->isIdentity())
        values.append({name, formatCorrection(*correction)});
    return settings::writeSection(settingsFile, sectionName, values);
}

} // namespace print
