/*
 * Stores and reloads one slot's printer index, orientation and per-device binary records in an INI
 * file through QSettings. Each call opens the file anew and enters the slot's group, so no state
 * is kept between calls and the file path is the only link between writing and reading. Device
 * names pass through a reversible percent escape before they serve as keys, which lets the records
 * share a group with the two fixed values. Reads answer with empty optionals and the write with a
 * bool.
 */
#include "printerchoice.h"

#include "devmode.h"
#include "qtfilename.h"

#include <QDir>
#include <QSettings>

namespace print {

namespace {

const QString kIndexName = QStringLiteral("PrinterName");
const QString kOrientationName = QStringLiteral("PrinterOrientation");

QString groupOf(const QString &slot)
{
    return QStringLiteral("Printer/") + slot;
}

// Goes through the string form because an INI file hands plain numbers back as text. Binary values
// are turned away first: a record whose bytes happen to be digits, such as "12", would otherwise
// pass as the integer 12.
std::optional<int> integerValue(const QSettings &settings, const QString &name)
{
    const QVariant v = settings.value(name);
    if (!v.isValid() || v.typeId() == QMetaType::QByteArray)
        return std::nullopt;
    bool ok = false;
    const int n = v.toString().trimmed().toInt(&ok);
    return ok ? std::optional<int>(n) : std::nullopt;
}

int hexDigit(QChar c)
{
    if (c >= u'0' && c <= u'9')
        return c.unicode() - u'0';
    if (c >= u'A' && c <= u'F')
        return c.unicode() - u'A' + 10;
    if (c >= u'a' && c <= u'f')
        return c.unicode() - u'a' + 10;
    return -1;
}

} // namespace

QString printerChoiceFile(const QString &configHome)
{
    if (configHome.isEmpty())
        return {};
    return QDir(configHome).filePath(QStringLiteral("Kestrova/Talonix-Pro.conf"));
}

// One pass over the original characters, so an inserted '%' is never escaped again. A device
// literally called "a%2Fb" becomes "a%252Fb" and stays distinct from "a/b", which becomes "a%2Fb".
QString deviceValueName(const QString &deviceName)
{
    QString out;
    out.reserve(deviceName.size());
    for (const QChar c : deviceName) {
        if (c == u'%')
            out += u"%25";
        else if (c == u'/')
            out += u"%2F";
        else if (c == u'\\')
            out += u"%5C";
        else
            out += c;
    }
    // Needs the finished name. "PrinterName" becomes "%50rinterName", and decoding gives 5 * 16 +
    // 0 = 80, the letter P.
    if (out == kIndexName || out == kOrientationName)
        out.replace(0, 1, QStringLiteral("%50"));
    return out;
}

QString deviceNameOfValue(const QString &valueName)
{
    QString out;
    out.reserve(valueName.size());
    for (qsizetype i = 0; i < valueName.size(); ++i) {
        // An escape needs two characters after the '%'; a shorter tail or a non-hex digit falls
        // through and is copied unchanged.
        if (valueName[i] == u'%' && i + 2 < valueName.size()) {
            const int high = hexDigit(valueName[i + 1]);
            const int low = hexDigit(valueName[i + 2]);
            if (high >= 0 && low >= 0) {
                out += QChar(high * 16 + low);
                // Skips the two digits, and the loop's own increment skips the '%'. Decoded
                // characters are not looked at again, so "%252F" gives "%2F" and not "/".
                i += 2;
                continue;
            }
        }
        out += valueName[i];
    }
    return out;
}

StoredPrinterChoice readPrinterChoice(const QString &file, const QString &slot)
{
    StoredPrinterChoice choice;
    if (file.isEmpty())
        return choice;
    const files::QtFileName name(file);
    QSettings settings(name.name(), QSettings::IniFormat);
    settings.beginGroup(groupOf(slot));
    choice.index = integerValue(settings, kIndexName);
    choice.orientation = integerValue(settings, kOrientationName);
    return choice;
}

std::optional<QByteArray> readDeviceMode(const QString &file, const QString &slot, const QString &deviceName)
{
    if (file.isEmpty() || deviceName.isEmpty())
        return std::nullopt;
    const files::QtFileName name(file);
    QSettings settings(name.name(), QSettings::IniFormat);
    settings.beginGroup(groupOf(slot));
    const QVariant v = settings.value(deviceValueName(deviceName));
    // A missing value is an invalid QVariant, so this one test covers both absent and non-binary
    // entries.
    if (v.typeId() != QMetaType::QByteArray)
        return std::nullopt;
    QByteArray bytes = v.toByteArray();
    if (bytes.size() > kDeviceModeSize)
        return std::nullopt;
    return bytes;
}

bool writePrinterChoice(const QString &file, const QString &slot, const PrinterChoice &choice)
{
    if (file.isEmpty())
        return false;
    const files::QtFileName name(file, true);
    QSettings settings(name.name(), QSettings::IniFormat);
    settings.beginGroup(groupOf(slot));
    // A file that already holds this choice is left alone.
    const QVariant stored = choice.deviceName.isEmpty() ? QVariant()
                                                        : settings.value(deviceValueName(choice.deviceName));
    // An absent or non-integer value is an empty optional, which equals no number, so it leads to
    // a write. Without a device name only index and orientation are compared.
    if (integerValue(settings, kIndexName) == choice.index
        && integerValue(settings, kOrientationName) == (choice.landscape ? 0 : 1)
        && (choice.deviceName.isEmpty()
            || (stored.typeId() == QMetaType::QByteArray && stored.toByteArray() == choice.deviceMode)))
        return settings.status() == QSettings::NoError;
    settings.setValue(kIndexName, choice.index);
    settings.setValue(kOrientationName, choice.landscape ? 0 : 1);
    if (!choice.deviceName.isEmpty())
        settings.setValue(deviceValueName(choice.deviceName), choice.deviceMode);
    settings.endGroup();
    // Forces the write now; QSettings would otherwise defer it, and the status below could not yet
    // report a failed write.
    settings.sync();
    return settings.status() == QSettings::NoError;
}

} // namespace print
