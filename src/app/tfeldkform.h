// The field correction dialog "Felderkorrektur": a grid of whole-millimetre
// offsets, one row per print slot, column 1 horizontal and column 2
// vertical, and the buttons "OK" and "Abbrechen".
//
// Created once at process start; one instance serves the domestic, the
// direct debit and the SEPA editor of the main window. The dialog has no
// rules of its own: an editor sets the captions and the cells it fills,
// runs it and reads the cells back (print/fieldoffsets.h). Cells an editor
// does not fill keep the texts they last held.
//
// Cells are addressed as (column, row) with row 0 and column 0 the fixed
// header cells: the offsets of slot r are in (1, r) and (2, r). Each row
// shows its number r at its left, as the calibration sheet labels the
// field, and the caption names the form being edited.
//
// OK (also Enter, in a cell being typed into as well) takes the cell being
// typed into and checks rows 1 to rowsToRead: a cell that is no whole
// number is refused with a message naming it, and the dialog stays open
// with that cell chosen and its typed text kept.
#pragma once

#include "centreddialog.h"
#include "fieldoffsets.h"

#include <array>

class QPushButton;
class QTableWidget;

namespace app {

class TFeldKForm : public ui::CentredDialog {
    Q_OBJECT
public:
    explicit TFeldKForm(QWidget *parent = nullptr);

    static constexpr int kColumns = 3;
    static constexpr int kRows = 17;

    // The two column headers and the captions of rows 1 to 16 (index
    // row - 1); an empty caption leaves its header cell empty.
    void setCaptions(const std::array<const char16_t *, 16> &rowCaptions);

    // The caption "Felderkorrektur: <form>", e.g. "Felderkorrektur: Sepa/Euro
    // Überweisung, Formular Bank 2".
    void setFormName(const QString &form);
    // The rows OK checks (13 or 16).
    void setRowsToRead(int rows) { m_rowsToRead = rows; }

    // The texts of columns 1 and 2, rows 1 to 16.
    print::OffsetCells cells() const;
    void setCells(const print::OffsetCells &cells);

    QString cellText(int column, int row) const;
    void setCellText(int column, int row, const QString &text);

    // Shows the dialog modally (ui::exec); true when it closed with OK. A
    // cell still being typed into keeps what was typed (the grid takes it
    // when the editor loses the focus, as it does when the dialog closes).
    bool execute();

    // Refuses a cell that is no whole number (see above).
    void accept() override;

private:
    // The cell being typed into, into the grid.
    void takeTypedCell();

    int m_rowsToRead = kRows - 1;
    QTableWidget *StringGrid1 = nullptr;
    QPushButton *OkBtn = nullptr;     // "OK"
    QPushButton *CancelBtn = nullptr; // "Abbrechen"
};

} // namespace app
