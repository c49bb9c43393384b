// The GiroCode dialog: the code of the SEPA screen's transfer, with the
// payee, the IBAN and the amount in figures and in words beside it, so that
// the user can check what a banking app will read; it saves the code as a
// PNG picture or an SVG drawing. Made on demand by the main window, shown
// modally through ui::exec, then destroyed.
#pragma once

#include "qrmatrix.h"

#include <QDialog>
#include <QString>
#include <functional>

class QLabel;
class QPushButton;

namespace app {

// What the dialog shows.
struct GiroCodeShown {
    QString name;        // the payee as in the code
    QString iban;        // as in the code, without blanks
    qint64 cents = 0;    // the amount
    girocode::QrMatrix matrix;
    // Called with the file's name after the code was saved (the journal).
    std::function<void(const QString &)> saved;
};

class TGiroCodeForm : public QDialog {
    Q_OBJECT
public:
    explicit TGiroCodeForm(const GiroCodeShown &shown, QWidget *parent = nullptr);

    // "Als PNG speichern..." and "Als SVG speichern...": a file name through
    // ui::askFileName, then the whole file; a failed write is told in an
    // error box and an existing file of that name stays as it was.
    void PngBtnClick();
    void SvgBtnClick();

private:
    void save(const QString &caption, const QString &filter, const QString &suffix);

    girocode::QrMatrix m_matrix;
    std::function<void(const QString &)> m_saved;
    QLabel *CodeImage = nullptr;
    QLabel *EmpfLabel = nullptr;
    QLabel *IbanLabel = nullptr;
    QLabel *BetragLabel = nullptr;
    QLabel *WortLabel = nullptr;
    QPushButton *PngBtn = nullptr;
    QPushButton *SvgBtn = nullptr;
    QPushButton *CloseBtn = nullptr;
};

// "DE89 3704 0044 0532 0130 00": an IBAN in groups of four for reading.
QString ibanInGroups(const QString &iban);

} // namespace app
