// The calibration sheet as the window's own device draws it, into a white
// 300 dpi picture of an A4 sheet: the paper a synthetic scan
// (syntheticscan.h) starts from. Needs talonix_print_qt and a GUI
// application (offscreen will do).
#pragma once

#include "calibrationsheet.h"
#include "qtprintdevice.h"

#include <QDate>
#include <QFont>
#include <QImage>
#include <cmath>

namespace sheetpicture {

inline constexpr double kDpi = 300;

// A4 at kDpi, white, with its resolution stored.
inline QImage blankPaper()
{
    QImage page(2480, 3508, QImage::Format_RGB32);
    page.fill(Qt::white);
    page.setDotsPerMeterX(int(std::lround(kDpi / 0.0254)));
    page.setDotsPerMeterY(int(std::lround(kDpi / 0.0254)));
    return page;
}

// The SEPA calibration sheet for the printer "Buero", with the template at
// `templatePath`, drawn with the printer's `correction`; in grey. Null when
// the sheet could not be drawn (`error` then says why).
inline QImage sepaSheet(const QString &templatePath, const print::PageCorrection &correction, QString *error = nullptr)
{
    QImage page = blankPaper();
    const QImage noBackground;
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPointSize(11);
    print::QtPrintDevice device(page, font, noBackground);
    print::CalibrationSheet sheet;
    sheet.kind = print::PrintJobKind::Sepa;
    sheet.formName = QStringLiteral("Sepa/Euro Überweisung, Formular Bank 1");
    sheet.printerName = QStringLiteral("Buero");
    sheet.samples = print::calibrationSamples(sheet.kind, print::FieldsToPrint{}, print::SepaJobOptions{},
                                              QDate(2027, 1, 3), QStringLiteral("dd.MM.yyyy"), u',');
    sheet.settings.correction = correction;
    if (const auto failed = print::printCalibrationSheet(device, templatePath, sheet)) {
        if (error)
            *error = failed->message;
        return {};
    }
    return page.convertToFormat(QImage::Format_Grayscale8);
}

} // namespace sheetpicture
