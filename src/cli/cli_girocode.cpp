// talonix-cli girocode sepa ROW: the GiroCode of SEPA record ROW, as a PNG
// or SVG picture (--png FILE, --size PIXELS) or as its payload text on
// standard output (--text). A record that cannot be paid by code (not in
// EUR, no IBAN, an amount that is no number or out of range) ends with its
// German message and status 1, and nothing is written.
#include "clisupport.h"
#include "commands.h"

#include "bankdirectory.h"
#include "girocode.h"
#include "numberformats.h"
#include "printjournal.h"
#include "qrmatrix.h"
#include "qrpicture.h"

#include <QFileInfo>

namespace cli {
namespace {

// The command line's words and options; kOk when they fit.
int checkArguments(const CommandLine &c)
{
    const QStringList &w = c.words;
    if (w.size() != 3)
        return wrongArguments(w[0]);
    if (w[1] != QLatin1String("sepa"))
        return usageError(QStringLiteral("Einen GiroCode gibt es nur für die Liste „sepa“, nicht für „%1“.").arg(w[1]));
    if (!parseRow(w[2]))
        return kUsage;
    if (c.png.isEmpty() == !c.text)
        return usageError(QStringLiteral("Für „girocode“ ist genau eines von --png DATEI und --text nötig."));
    if (c.size != 0 && c.png.isEmpty())
        return usageError(QStringLiteral("--size gilt nur mit --png."));
    return kOk;
}

} // namespace

int girocodeCommand(const CommandLine &c)
{
    if (const int status = checkArguments(c))
        return status;
    const int row = *parseRow(c.words[2]);
    // The decimal separator in force, as the window applies it at start.
    useStoredFormats();

    const QString data = foldersOf(c, false).data;
    const SepaList list(data);
    if (list.unreadable())
        return list.unreadableFailure();
    if (const int status = list.checkRow(row, c.words[1], data))
        return status;

    bank::BankDirectory banks; // as sepa-xml: without one, codes are not looked up
    banks.load(foldersOf(c, false).program + QLatin1String(bank::kDirectoryFileName));
    const girocode::Payload payload = girocode::makePayload(
        girocode::transferOf(list.contents.records[std::size_t(row)]), records::formats::decimalSeparator(), &banks);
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
    if (const files::WriteResult saved = girocode::savePicture(c.png, *matrix, pixels); !saved.ok())
        return failure(saved.message);
    if (const auto noted = journal::noteOutputs(
            data,
            {journal::entryOf(list.contents.records[std::size_t(row)], journal::Output::GiroCode,
                              records::formats::decimalSeparator())},
            QFileInfo(c.png).absoluteFilePath()))
        err(QStringLiteral("talonix-cli: Hinweis: %1\n").arg(*noted));
    return kOk;
}

} // namespace cli
