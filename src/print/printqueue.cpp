#include "printqueue.h"

#include "devmode.h"
#include "printerchoice.h"
#include "qtdevmode.h"

#include <QPrinter>
#include <QPrinterInfo>

#include <cups/cups.h>
#include <memory>

namespace print {

namespace {

struct DestDeleter {
    void operator()(cups_dest_t *dest) const { cupsFreeDests(1, dest); }
};
struct InfoDeleter {
    void operator()(cups_dinfo_t *info) const { cupsFreeDestInfo(info); }
};

} // namespace

QueueDefaults queueDefaults(const QString &name)
{
    QueueDefaults defaults;
    if (name.isEmpty())
        return defaults;
    // Paper as the print dialog shows it (the queue's description with the
    // user's own options).
    const QPrinterInfo printerInfo = QPrinterInfo::printerInfo(name);
    if (printerInfo.isNull())
        return defaults;
    defaults.pageSize = printerInfo.defaultPageSize();

    // Orientation and resolution: the queue's own job defaults.
    const QByteArray queue = name.toUtf8();
    const std::unique_ptr<cups_dest_t, DestDeleter> dest(
        cupsGetNamedDest(CUPS_HTTP_DEFAULT, queue.constData(), nullptr));
    if (!dest)
        return defaults;
    const std::unique_ptr<cups_dinfo_t, InfoDeleter> info(cupsCopyDestInfo(CUPS_HTTP_DEFAULT, dest.get()));
    if (!info)
        return defaults;
    if (ipp_attribute_t *a = cupsFindDestDefault(CUPS_HTTP_DEFAULT, dest.get(), info.get(), "orientation-requested");
        a && ippGetValueTag(a) == IPP_TAG_ENUM) {
        switch (ippGetInteger(a, 0)) {
        case IPP_ORIENT_PORTRAIT:
        case IPP_ORIENT_REVERSE_PORTRAIT:
            defaults.orientation = QPageLayout::Portrait;
            break;
        case IPP_ORIENT_LANDSCAPE:
        case IPP_ORIENT_REVERSE_LANDSCAPE:
            defaults.orientation = QPageLayout::Landscape;
            break;
        default:
            break;
        }
    }
    if (ipp_attribute_t *a = cupsFindDestDefault(CUPS_HTTP_DEFAULT, dest.get(), info.get(), "printer-resolution");
        a && ippGetValueTag(a) == IPP_TAG_RESOLUTION) {
        int yres = 0;
        ipp_res_t units = IPP_RES_PER_INCH;
        const int xres = ippGetResolution(a, 0, &yres, &units);
        const int dpi = std::max(xres, yres);
        defaults.resolution = units == IPP_RES_PER_CM ? int(dpi * 2.54 + 0.5) : dpi;
    }
    return defaults;
}

void useQueueDefaults(QPrinter &printer)
{
    if (printer.outputFormat() != QPrinter::NativeFormat || printer.printerName().isEmpty())
        return;
    const QueueDefaults defaults = queueDefaults(printer.printerName());
    if (defaults.pageSize.isValid())
        printer.setPageSize(defaults.pageSize);
    if (defaults.orientation)
        printer.setPageOrientation(*defaults.orientation);
    if (defaults.resolution > printer.resolution())
        printer.setResolution(defaults.resolution);
}

void selectQueue(QPrinter &printer, const QString &name)
{
    printer.setPrinterName(name);
    useQueueDefaults(printer);
}

void applyPrinterChoice(QPrinter &printer, const QString &file, const QString &slot, const QStringList &queues,
                        const std::function<void(QPrinter &, const QString &)> &select)
{
    const StoredPrinterChoice stored = readPrinterChoice(file, slot);
    if (stored.index && *stored.index >= 0 && *stored.index < queues.size())
        select(printer, queues.at(*stored.index));
    if (stored.orientation)
        printer.setPageOrientation(*stored.orientation == 0 ? QPageLayout::Landscape : QPageLayout::Portrait);

    // The now current printer's record, with the kept bytes over its start.
    if (const auto record = readDeviceMode(file, slot, deviceNameOf(printer)))
        applyDeviceMode(printer, overlayDeviceMode(deviceModeOf(printer), *record));
}

} // namespace print
