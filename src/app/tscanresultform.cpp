/*
 * Turns one fitted calibration into a table that the user accepts or dismisses. The constructor
 * does all the work: it formats the printer's error and the marks' residuals through number() and
 * scale(), fills the grid from top to bottom and puts a warning before the advice when a residual
 * is too large. Nothing is stored here: the caller acts on the dialog's result code, and result()
 * returns the copy taken at construction.
 */
#include "tscanresultform.h"
#include "guarded.h"

#include "markfinder.h"
#include "messageboxes.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

namespace app {
namespace {

QString number(double value, int decimals)
{
    // No "-0,00" for an error that rounds to nought.
    const double shown = std::abs(value) < 0.5 * std::pow(10.0, -decimals) ? 0.0 : value;
    return QLocale().toString(shown, 'f', decimals);
}

// Gives the factor and its deviation from 1: 1.005 becomes 1.0050 with +5.0 ‰. The minus comes
// from number(), the plus is added here, and only when the rounded deviation is not nought:
// 1.00004 is 0.04 ‰, shown as 0.0 without a sign.
QString scale(double factor)
{
    const double perMille = (factor - 1) * 1000;
    const QString deviation = number(perMille, 1);
    return QStringLiteral("%1 (%2%3 ‰)")
        .arg(number(factor, 4), perMille > 0 && deviation != number(0, 1) ? QStringLiteral("+") : QString(),
             deviation);
}

} // namespace

TScanResultForm::TScanResultForm(const QString &printer, const calibration::Calibration &result, QWidget *parent)
    : QDialog(parent)
    , m_result(result)
{
    setObjectName(QStringLiteral("ScanResultForm"));
    setWindowTitle(QStringLiteral("Druckerkorrektur aus Scan"));

    auto *intro = new QLabel(QStringLiteral("Der Drucker „%1“ druckt die Seite so:").arg(printer), this);
    // Characters such as < or & in a printer's name are shown as they are instead of being read as
    // markup.
    intro->setTextFormat(Qt::PlainText);
    intro->setWordWrap(true);

    const print::PrinterError &e = result.error;
    auto *grid = new QGridLayout;
    int row = 0;
    // Captures row by reference, so each call fills the next grid row, and the residual rows carry
    // on below the heading.
    const auto add = [&](const QString &caption, const QString &value, const QString &name) {
        auto *valueLabel = new QLabel(value, this);
        valueLabel->setObjectName(name);
        valueLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        valueLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
        grid->addWidget(new QLabel(caption, this), row, 0);
        grid->addWidget(valueLabel, row, 1);
        ++row;
    };
    add(QStringLiteral("Versatz nach rechts:"), number(e.offsetX, 2) + QStringLiteral(" mm"),
        QStringLiteral("OffsetXValue"));
    add(QStringLiteral("Versatz nach unten:"), number(e.offsetY, 2) + QStringLiteral(" mm"),
        QStringLiteral("OffsetYValue"));
    add(QStringLiteral("Maßstab waagerecht:"), scale(e.scaleX), QStringLiteral("ScaleXValue"));
    add(QStringLiteral("Maßstab senkrecht:"), scale(e.scaleY), QStringLiteral("ScaleYValue"));
    add(QStringLiteral("Drehung im Uhrzeigersinn:"), number(e.rotation, 2) + QStringLiteral("°"),
        QStringLiteral("RotationValue"));
    grid->setRowMinimumHeight(row++, 8);
    grid->addWidget(new QLabel(QStringLiteral("Restfehler der Marken nach der Rechnung:"), this), row++, 0, 1, 2);
    // One index picks both the residual and the mark's name, so the two must be in the same order.
    // The object names count from 0.
    for (std::size_t i = 0; i < result.residuals.size(); ++i)
        add(QStringLiteral("Marke %1:").arg(QString::fromUtf16(calibration::kMarkNames[i])),
            number(result.residuals[i], 2) + QStringLiteral(" mm"), QStringLiteral("Residual%1Value").arg(i));

    QString advice = QStringLiteral("„Übernehmen“ speichert für diesen Drucker die Korrektur, die das ausgleicht.");
    // One mark over the limit is enough. The unrounded value is compared, so 0.504 mm brings the
    // warning although its row shows 0.50. Dereferencing the maximum needs at least one residual.
    if (*std::max_element(result.residuals.begin(), result.residuals.end()) > kSuspectResidual)
        advice.prepend(QStringLiteral("Eine Marke weicht mehr als %1 mm ab: lag das Blatt schief oder gewellt "
                                      "im Scanner? Dann besser neu scannen.\n")
                           .arg(number(kSuspectResidual, 1)));
    auto *adviceLabel = new QLabel(advice, this);
    adviceLabel->setObjectName(QStringLiteral("AdviceLabel"));
    adviceLabel->setWordWrap(true);

    auto *buttons = new QDialogButtonBox(this);
    QPushButton *take = buttons->addButton(QStringLiteral("Übernehmen"), QDialogButtonBox::AcceptRole);
    take->setObjectName(QStringLiteral("TakeBtn"));
    take->setDefault(true);
    QPushButton *cancel = buttons->addButton(QStringLiteral("Abbrechen"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("CancelBtn"));
    connect(buttons, &QDialogButtonBox::accepted, this, guarded(this, &QDialog::accept));
    connect(buttons, &QDialogButtonBox::rejected, this, guarded(this, &QDialog::reject));

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(intro);
    layout->addLayout(grid);
    layout->addSpacing(8);
    layout->addWidget(adviceLabel);
    layout->addWidget(buttons);
    setMinimumWidth(380);
    ui::leaveRoomForTitle(*this);
}

} // namespace app
