// The settings files: a section read from any file and written back reads
// back as the same values (a line break inside a value becomes a blank), the
// other sections of the file read as before, and writing it once more leaves
// the file's bytes as they are (for a file of UTF-8 text). The values of the section keep their meaning
// through their text formats: a number, the print font and the window
// placement, read, written as text and read again, are what was read.
#include "fuzzsupport.h"
#include "settingsfile.h"
#include "storedvalues.h"

#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

namespace {

using Values = QList<QPair<QString, QString>>;

const QString &filePath()
{
    static QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/fuzz-settings-XXXXXX"));
    static const QString path = dir.filePath(QStringLiteral("talonix.conf"));
    return path;
}

QByteArray contents(const QString &path)
{
    QFile in(path);
    return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
}

// The section names of the file's "[Name]" lines, and one it does not have.
QStringList sectionNames(std::string_view bytes)
{
    QStringList names;
    for (const QString &line : QString::fromUtf8(bytes.data(), qsizetype(bytes.size())).split(QLatin1Char('\n'))) {
        const QString t = line.trimmed();
        if (t.size() >= 2 && t.startsWith(QLatin1Char('[')) && t.endsWith(QLatin1Char(']')) && names.size() < 4)
            names << t.mid(1, t.size() - 2).trimmed();
    }
    names << QStringLiteral("TMainForm");
    return names;
}

void checkFormats(const settings::Section &section)
{
    for (const auto &value : section.values()) {
        if (const auto number = settings::parseNumber(value.second)) {
            const QString text = settings::formatNumber(*number);
            FUZZ_CHECK(!text.contains(QLatin1Char(',')));
            const auto again = settings::parseNumber(text);
            FUZZ_CHECK(again && *again == *number); // -0 may come back as 0
        }
    }

    const QString control = QStringLiteral("FontDialog1");
    const settings::FontValues font = settings::readFont(section, control, {});
    const settings::Section fontSection(settings::fontValues(control, font));
    FUZZ_CHECK(settings::readFont(fontSection, control, {}) == font);

    const QSize screen(1024, 768);
    if (const auto placement = settings::readPlacement(section, screen)) {
        const settings::Section placementSection(settings::placementValues(*placement, screen));
        const auto again = settings::readPlacement(placementSection, screen);
        FUZZ_CHECK(again && *again == *placement);
    }
}

Values written(const Values &values)
{
    Values out;
    for (const auto &[name, value] : values) {
        QString v = value;
        v.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
        out.append({name, v.trimmed()});
    }
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string_view bytes = fuzz::input(data, size);
    const QString &path = filePath();
    {
        QFile out(path);
        FUZZ_CHECK(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        FUZZ_CHECK(out.write(bytes.data(), qint64(size)) == qint64(size));
    }

    const QStringList names = sectionNames(bytes);
    QList<Values> before;
    for (const QString &name : names)
        before.append(settings::readSection(path, name).values());
    const QString &chosen = names.front();
    const settings::Section section = settings::readSection(path, chosen);
    checkFormats(section);

    FUZZ_CHECK(!settings::writeSection(path, chosen, section.values()));
    FUZZ_CHECK(settings::readSection(path, chosen).values() == written(section.values()));
    for (qsizetype i = 1; i < names.size(); ++i)
        if (names[i].compare(chosen, Qt::CaseInsensitive) != 0)
            FUZZ_CHECK(settings::readSection(path, names[i]).values() == before[i]);

    // The first write turns bytes that are not UTF-8 into U+FFFD and drops
    // one CR of a line that ends in several; with neither in the file the
    // next write changes nothing.
    const QByteArray input(bytes.data(), qsizetype(bytes.size()));
    const bool plain = !input.contains("\r\r") && QString::fromUtf8(input).toUtf8() == input;
    const QByteArray once = contents(path);
    FUZZ_CHECK(!settings::writeSection(path, chosen, section.values()));
    if (plain)
        FUZZ_CHECK(contents(path) == once);
    return 0;
}
