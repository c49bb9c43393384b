// The result of "Aus Scan berechnen..." ("Druckerkorrektur aus Scan"): the
// printer's error measured from its calibration sheet (offset right and
// down in millimetres, scale across and down, turn in degrees clockwise),
// each mark's remaining error after the fit, and the buttons "Übernehmen"
// (accepts: the caller keeps the correction that undoes the error) and
// "Abbrechen".
#pragma once

#include "printerfit.h"

#include <QDialog>
#include <QString>

namespace app {

class TScanResultForm : public QDialog {
    Q_OBJECT
public:
    // `printer`: the printer as the user knows it.
    TScanResultForm(const QString &printer, const calibration::Calibration &result, QWidget *parent = nullptr);

    const calibration::Calibration &result() const { return m_result; }

private:
    calibration::Calibration m_result;
};

// A remaining error at which a mark is taken to be badly scanned (a sheet
// that lay crooked or curled), millimetres.
inline constexpr double kSuspectResidual = 0.5;

} // namespace app
