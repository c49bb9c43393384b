/*
 * Sets up a QPrinter from what its print queue prefers and from what the user chose earlier. Paper
 * comes from Qt's queue description, orientation and resolution from libcups, and a stored choice
 * is laid over these afterwards. Each source may be absent, in which case the values found so far
 * stand. The last functions give a printer its key for stored corrections and its name for
 * display.
 */
#include "printqueue.h"

#include "printercorrections.h"

#include "devmode.h"
#include "printerchoice.h"
#include "qtdevmode.h"

#include <QPrinter>
#include <QPrinterInfo>

#include <cups/cups.h>
#include <dlfcn.h>
#include <memory>
#include <type_traits>

namespace print {

namespace {

// The functions of libcups this file uses. The library is loaded when a
// queue's defaults are first asked for: linked into the program it would
// bring a score of libraries (TLS, Kerberos, service discovery) into every
// start, printing or not. Qt's own print support loads it the same way.
struct CupsFunctions {
    // decltype takes only the type of each function and never refers to its symbol, so these lines
    // create no link dependency on libcups.
    decltype(&cupsGetNamedDest) getNamedDest = nullptr;
    decltype(&cupsCopyDestInfo) copyDestInfo = nullptr;
    decltype(&cupsFindDestDefault) findDestDefault = nullptr;
    decltype(&cupsFreeDestInfo) freeDestInfo = nullptr;
    decltype(&cupsFreeDests) freeDests = nullptr;
    decltype(&ippGetValueTag) getValueTag = nullptr;
    decltype(&ippGetInteger) getInteger = nullptr;
    decltype(&ippGetResolution) getResolution = nullptr;
    bool loaded = false;
};

// Null when libcups cannot be loaded: then queues have no defaults of their own.
const CupsFunctions *cups()
{
    // Loading is tried once per process, and a failure is remembered as well. The library handle
    // is never closed, because the pointers kept here must stay valid until exit.
    static const CupsFunctions functions = [] {
        CupsFunctions f;
        void *library = dlopen("libcups.so.2", RTLD_NOW | RTLD_LOCAL);
        if (!library)
            return f;
        const auto load = [library](auto &function, const char *name) {
            function = reinterpret_cast<std::remove_reference_t<decltype(function)>>(dlsym(library, name));
            return function != nullptr;
        };
        // The chain stops at the first missing symbol and leaves `loaded` false, so callers get
        // either the full set of functions or null.
        f.loaded = load(f.getNamedDest, "cupsGetNamedDest") && load(f.copyDestInfo, "cupsCopyDestInfo")
                   && load(f.findDestDefault, "cupsFindDestDefault") && load(f.freeDestInfo, "cupsFreeDestInfo")
                   && load(f.freeDests, "cupsFreeDests") && load(f.getValueTag, "ippGetValueTag")
                   && load(f.getInteger, "ippGetInteger") && load(f.getResolution, "ippGetResolution");
        return f;
    }();
    return functions.loaded ? &functions : nullptr;
}

struct DestDeleter {
    // cups() cannot be null here: a destination exists only after cups() delivered its functions,
    // and unique_ptr skips the deleter for a null pointer. The count is 1 because cupsGetNamedDest
    // returns a single destination.
    void operator()(cups_dest_t *dest) const { cups()->freeDests(1, dest); }
};
struct InfoDeleter {
    void operator()(cups_dinfo_t *info) const { cups()->freeDestInfo(info); }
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
    const CupsFunctions *c = cups();
    if (!c)
        return defaults;
    const QByteArray queue = name.toUtf8();
    const std::unique_ptr<cups_dest_t, DestDeleter> dest(
        c->getNamedDest(CUPS_HTTP_DEFAULT, queue.constData(), nullptr));
    if (!dest)
        return defaults;
    // Declared after `dest`, so it is released before it on every return path.
    const std::unique_ptr<cups_dinfo_t, InfoDeleter> info(c->copyDestInfo(CUPS_HTTP_DEFAULT, dest.get()));
    if (!info)
        return defaults;
    // The tag is checked before the value is read, since the default may be of another type, such
    // as "no value". Reverse orientations fold into the two that QPageLayout knows; other values
    // leave the orientation unset.
    if (ipp_attribute_t *a = c->findDestDefault(CUPS_HTTP_DEFAULT, dest.get(), info.get(), "orientation-requested");
        a && c->getValueTag(a) == IPP_TAG_ENUM) {
        switch (c->getInteger(a, 0)) {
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
    if (ipp_attribute_t *a = c->findDestDefault(CUPS_HTTP_DEFAULT, dest.get(), info.get(), "printer-resolution");
        a && c->getValueTag(a) == IPP_TAG_RESOLUTION) {
        int yres = 0;
        ipp_res_t units = IPP_RES_PER_INCH;
        const int xres = c->getResolution(a, 0, &yres, &units);
        // The finer axis counts: 600 x 1200 gives 1200. Values per centimetre are converted and
        // rounded, so 118 becomes 299.72 and then 300.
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
    // The resolution is only ever raised; a queue default at or below the printer's current value
    // changes nothing.
    if (defaults.resolution > printer.resolution())
        printer.setResolution(defaults.resolution);
}

void selectQueue(QPrinter &printer, const QString &name)
{
    // The name must be set first, because useQueueDefaults looks the queue up by the printer's
    // current name.
    printer.setPrinterName(name);
    useQueueDefaults(printer);
}

// The order matters: `select` may bring in the queue's own orientation, as selectQueue does, so
// the stored one is applied after it. The device-mode record comes last, looked up for whichever
// printer is current by then.
void applyPrinterChoice(QPrinter &printer, const QString &file, const QString &slot, const QStringList &queues,
                        const std::function<void(QPrinter &, const QString &)> &select)
{
    const StoredPrinterChoice stored = readPrinterChoice(file, slot);
    // An index of -1, or one past the end of a list that has since shrunk, keeps the current
    // printer; orientation and record are still applied.
    if (stored.index && *stored.index >= 0 && *stored.index < queues.size())
        select(printer, queues.at(*stored.index));
    if (stored.orientation)
        printer.setPageOrientation(*stored.orientation == 0 ? QPageLayout::Landscape : QPageLayout::Portrait);

    // The now current printer's record, with the kept bytes over its start.
    if (const auto record = readDeviceMode(file, slot, deviceNameOf(printer)))
        applyDeviceMode(printer, overlayDeviceMode(deviceModeOf(printer), *record));
}

QString correctionName(const QPrinter &printer)
{
    // The PDF output has no queue name to serve as key, so it gets a fixed one. This is the
    // storage key; shownPrinterName gives the text for the user.
    return printer.outputFormat() == QPrinter::PdfFormat ? QString::fromUtf16(kPdfOutput) : printer.printerName();
}

QString shownPrinterName(const QPrinter &printer)
{
    return printer.outputFormat() == QPrinter::PdfFormat ? QStringLiteral("PDF-Datei") : printer.printerName();
}

} // namespace print
