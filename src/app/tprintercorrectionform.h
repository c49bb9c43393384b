// The dialog "Druckerkorrektur": shows and edits the page correction of one
// printer (pagecorrection.h), chosen from the system's print queues and the
// PDF output, and measures it from the printed calibration sheet.
//
// The fields show the correction the program applies to every page on that
// printer: the offset right and down (0.1 mm), the scale across and down as
// the deviation from 1 (0.1 ‰: +5,0 ‰ prints 0.5 % larger) and the turn
// about the paper's top left corner (0.01°, clockwise positive). A value
// the fields round keeps its full precision until it is edited.
// "Zurücksetzen" sets the identity; OK keeps what the fields show for every
// printer edited while the dialog was open, "Abbrechen" nothing.
//
// The correction is measured from the calibration sheet as it was printed
// with the printer's kept correction:
// - "Aus Scan berechnen...": a scan of the sheet is chosen (PNG, JPEG or
//   TIFF; the resolution is asked for when the file gives none of at least
//   150 dpi), its marks are found and the printer's error is fitted; the
//   result dialog (TScanResultForm) shows it, and "Übernehmen" there keeps
//   the correction that undoes it for the printer at once.
// - "Aus Maßen berechnen": the three lengths A, B and C the sheet names,
//   measured with a ruler, give the offset and the turn (calibrateByHand);
//   the fields then show the correction, kept on OK.
// Every file dialog, message and nested dialog goes through messageboxes.h.
#pragma once

#include "pagecorrection.h"

#include <QDialog>
#include <QList>
#include <QMap>
#include <QString>
#include <functional>
#include <optional>

class QComboBox;
class QPushButton;

namespace ui {
class DecimalField;
}

namespace app {

// Where the dialog reads and keeps the corrections, by the name a printer's
// correction is kept under (its queue, or print::kPdfOutput).
struct PrinterCorrectionStore {
    // The kept correction; nothing for a printer without one.
    std::function<std::optional<print::PageCorrection>(const QString &printer)> read;
    // Keeps `correction` (the identity removes the printer's value);
    // returns a German sentence why it could not be kept, empty when kept.
    std::function<QString(const QString &printer, const print::PageCorrection &correction)> write;
};

// A printer the dialog offers: the name its correction is kept under and
// the name the user knows.
struct CorrectionPrinter {
    QString key;
    QString shown;
};

class TPrinterCorrectionForm : public QDialog {
    Q_OBJECT
public:
    explicit TPrinterCorrectionForm(PrinterCorrectionStore store, QWidget *parent = nullptr);

    // The printers to choose from, `current` (a key) chosen; a current key
    // the list lacks is added to it.
    void setPrinters(QList<CorrectionPrinter> printers, const QString &current);

    // The chosen printer's key.
    QString printer() const;
    // The correction the fields show, at full precision where not edited.
    print::PageCorrection correction() const { return m_shown; }

    // Shows the dialog modally (ui::exec); true when it closed with OK.
    bool execute();

    // Keeps the corrections edited; stays open with a message when one
    // cannot be kept.
    void accept() override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void PrinterComboChange();
    void ResetBtnClick();
    void ScanBtnClick();
    void HandBtnClick();

    print::PageCorrection kept(const QString &printer) const;
    void showCorrection(const print::PageCorrection &correction);
    void fieldEdited();
    void remember();

    PrinterCorrectionStore m_store;
    print::PageCorrection m_shown;
    QString m_printer;                          // the key whose correction the fields show
    QMap<QString, print::PageCorrection> m_edited; // printers edited and left for another
    bool m_filling = false;

    QComboBox *PrinterCombo = nullptr;
    ui::DecimalField *OffsetXEd = nullptr;
    ui::DecimalField *OffsetYEd = nullptr;
    ui::DecimalField *ScaleXEd = nullptr;
    ui::DecimalField *ScaleYEd = nullptr;
    ui::DecimalField *RotationEd = nullptr;
    ui::DecimalField *HandAEd = nullptr;
    ui::DecimalField *HandBEd = nullptr;
    ui::DecimalField *HandCEd = nullptr;
    QPushButton *ScanBtn = nullptr;  // "Aus Scan berechnen..."
    QPushButton *HandBtn = nullptr;  // "Aus Maßen berechnen"
    QPushButton *ResetBtn = nullptr; // "Zurücksetzen"
    QPushButton *OkBtn = nullptr;
    QPushButton *CancelBtn = nullptr;
};

} // namespace app
