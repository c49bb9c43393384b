// talonix-cli girocode sepa ROW: the GiroCode of SEPA record ROW, as a PNG
// or SVG picture (--png FILE, --size PIXELS) or as its payload text on
// standard output (--text). A record that cannot be paid by code (not in
// EUR, no IBAN, an amount that is no number or out of range) ends with its
// German message and status 1, and nothing is written.
#include "cli.h"

#include "datafolder.h"
#include "girocode.h"
#include "numberformats.h"
#include "pathnames.h"
#include "qrmatrix.h"
#include "qrpicture.h"
#include "recordfiles.h"
#include "settingsfile.h"
#include "storedvalues.h"


namespace cli {

int girocodeCommand(const CommandLine &c)
{
    const QStringList &w = c.words;
    if (w.size() != 3)
        return usageError(QStringLiteral("Falsche Argumente für „girocode“."));
    if (w[1] != QLatin1String("sepa"))
        return usageError(QStringLiteral("Einen GiroCode gibt es nur für die Liste „sepa“, nicht für „%1“.").arg(w[1]));
    bool isNumber = false;
    const int row = w[2].toInt(&isNumber);
    if (!isNumber)
        return usageError(QStringLiteral("„%1“ ist keine Zeilennummer (0, 1, 2 ...).").arg(w[2]));
    if (c.png.isEmpty() == !c.text)
        return usageError(QStringLiteral("Für „girocode“ ist genau eines von --png DATEI und --text nötig."));
    if (c.size != 0 && c.png.isEmpty())
        return usageError(QStringLiteral("--size gilt nur mit --png."));

    // The decimal separator in force, as the window applies it at start.
    const settings::Section main = settings::readSection(
        settings::registryFilePath(records::userConfigHome(), QString::fromUtf16(settings::kDefaultBaseName)),
        QStringLiteral("TMainForm"));
    if (settings::formVersion(main) >= 0 && main.boolean(QStringLiteral("GermanFormatCheck_Checked")).value_or(false))
        records::formats::useGermanFormats();

    const Folders folders = foldersOf(c, false);
    const QString path = folders.data + QLatin1String(records::kSepaFileName);
    records::SepaFile sepa;
    const records::LoadResult loaded = records::RecordFile(path).load(sepa);
    if (loaded.status == records::LoadStatus::Unreadable)
        return failure(QStringLiteral("Die Datensatzdatei „%1“ ist vorhanden, kann aber nicht gelesen werden (%2).")
                           .arg(files::shownName(path), loaded.detail));
    if (row < 0 || std::size_t(row) >= sepa.records.size())
        return failure(QStringLiteral("Die Liste „sepa“ in „%1“ hat %2 Datensätze; Zeile %3 gibt es nicht.")
                           .arg(files::shownName(folders.data))
                           .arg(sepa.records.size())
                           .arg(row));

    const girocode::Payload payload = girocode::makePayload(
        girocode::transferOf(sepa.records[std::size_t(row)]), records::formats::decimalSeparator());
    if (!payload.ok())
        return failure(payload.message);
    if (c.text) {
        out(QString::fromUtf8(payload.bytes) + QLatin1Char('\n'));
        return kOk;
    }
    QString error;
    const auto matrix = girocode::encodeQr(payload.bytes, &error);
    if (!matrix)
        return failure(error);
    const int pixels = c.size > 0 ? c.size : girocode::defaultPixels(*matrix);
    if (!girocode::savePicture(c.png, *matrix, pixels, &error))
        return failure(error);
    return kOk;
}

} // namespace cli
