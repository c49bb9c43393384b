/*
 * Shows a payment as a GiroCode picture beside its payee, IBAN and amount, and saves the code as
 * PNG or SVG. The constructor draws m_matrix for the screen and fills the labels; both save
 * buttons end in save(), which has the same matrix drawn again at a size of its own. Saving leaves
 * the dialog open, so both kinds can be saved in turn. m_saved, where set, is called with the path
 * after a successful write.
 */
#include "tgirocodeform.h"
#include "guarded.h"

#include "girocode.h"
#include "messageboxes.h"
#include "qrpicture.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

namespace app {

// The blank goes before each group but the first, so none trails. An IBAN of 22 characters gives
// five groups of four and one of two, since mid returns what is left; an empty one stays empty.
// Blanks already in the text would count as characters.
QString ibanInGroups(const QString &iban)
{
    QString s;
    for (qsizetype i = 0; i < iban.size(); i += 4) {
        if (i > 0)
            s += QLatin1Char(' ');
        s += iban.mid(i, 4);
    }
    return s;
}

TGiroCodeForm::TGiroCodeForm(const GiroCodeShown &shown, QWidget *parent)
    : QDialog(parent), m_matrix(shown.matrix), m_saved(shown.saved)
{
    setObjectName(QStringLiteral("TGiroCodeForm"));
    setWindowTitle(QStringLiteral("GiroCode"));

    // Large enough for a phone's camera on the screen: 6 pixels a module.
    CodeImage = new QLabel(this);
    CodeImage->setObjectName(QStringLiteral("CodeImage"));
    // toImage is given the width of the whole picture, not of one module: 45 picture modules ask
    // for 270 pixels.
    CodeImage->setPixmap(QPixmap::fromImage(girocode::toImage(m_matrix, 6 * girocode::pictureModules(m_matrix))));
    CodeImage->setAlignment(Qt::AlignCenter);

    const auto value = [this](QLabel *&label, const char *name, const QString &text) {
        label = new QLabel(this);
        label->setObjectName(QLatin1String(name));
        label->setTextFormat(Qt::PlainText); // the payee's name is the record's text
        label->setText(text);
        // Lets the user copy a value; the IBAN is copied with its blanks.
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
        label->setWordWrap(true);
    };
    value(EmpfLabel, "EmpfLabel", shown.name);
    value(IbanLabel, "IbanLabel", ibanInGroups(shown.iban));
    value(BetragLabel, "BetragLabel", girocode::amountText(shown.cents));
    value(WortLabel, "WortLabel", girocode::amountInWords(shown.cents));
    QFont bold = BetragLabel->font();
    bold.setBold(true);
    BetragLabel->setFont(bold);

    auto *values = new QFormLayout;
    values->addRow(QStringLiteral("Empfänger:"), EmpfLabel);
    values->addRow(QStringLiteral("IBAN:"), IbanLabel);
    values->addRow(QStringLiteral("Betrag:"), BetragLabel);
    values->addRow(QStringLiteral("in Worten:"), WortLabel);
    auto *note = new QLabel(QStringLiteral("Mit der Banking-App scannen und die Angaben vor dem Absenden "
                                           "vergleichen."),
                            this);
    note->setWordWrap(true);
    auto *side = new QVBoxLayout;
    side->addLayout(values);
    side->addSpacing(8);
    side->addWidget(note);
    side->addStretch();

    auto *buttons = new QDialogButtonBox(this);
    const auto button = [&](QPushButton *&b, const char *name, const QString &caption,
                            QDialogButtonBox::ButtonRole role) {
        b = buttons->addButton(caption, role);
        b->setObjectName(QLatin1String(name));
        // Push buttons in a dialog are auto-default unless told otherwise, and Enter could then
        // start a save.
        b->setAutoDefault(false);
    };
    // A button with ActionRole makes the box emit neither accepted nor rejected, so the two save
    // buttons need click handlers of their own. "Schließen" has RejectRole and reaches reject()
    // through the box.
    button(PngBtn, "PngBtn", QStringLiteral("Als PNG speichern..."), QDialogButtonBox::ActionRole);
    button(SvgBtn, "SvgBtn", QStringLiteral("Als SVG speichern..."), QDialogButtonBox::ActionRole);
    button(CloseBtn, "CloseBtn", QStringLiteral("Schließen"), QDialogButtonBox::RejectRole);
    connect(PngBtn, &QPushButton::clicked, this, guarded(this, &TGiroCodeForm::PngBtnClick));
    connect(SvgBtn, &QPushButton::clicked, this, guarded(this, &TGiroCodeForm::SvgBtnClick));
    connect(buttons, &QDialogButtonBox::rejected, this, guarded(this, &QDialog::reject));

    auto *top = new QHBoxLayout;
    top->addWidget(CodeImage);
    top->addSpacing(12);
    top->addLayout(side, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(buttons);
    setMinimumWidth(560);
    ui::leaveRoomForTitle(*this);
}

void TGiroCodeForm::PngBtnClick()
{
    save(QStringLiteral("GiroCode als PNG-Bild speichern"), QStringLiteral("PNG-Bilder (*.png)"),
         QStringLiteral("png"));
}

void TGiroCodeForm::SvgBtnClick()
{
    save(QStringLiteral("GiroCode als SVG-Grafik speichern"), QStringLiteral("SVG-Grafiken (*.svg)"),
         QStringLiteral("svg"));
}

// `suffix` comes without its dot. savePicture is told no kind, just the path, so the ending must
// be settled before the call: code.png typed after the SVG button becomes code.png.svg, while
// CODE.SVG stays as it is.
void TGiroCodeForm::save(const QString &caption, const QString &filter, const QString &suffix)
{
    QString path = ui::askSaveFileName(this, filter, suffix, caption);
    // Without a chosen name nothing is written or reported.
    if (path.isEmpty())
        return;
    // The kind follows the button, whatever the typed name ends in.
    if (!path.endsWith(QLatin1Char('.') + suffix, Qt::CaseInsensitive))
        path += QLatin1Char('.') + suffix;
    // `saved` stays in scope through the else branches. A failed write shows its message and skips
    // m_saved.
    if (const files::WriteResult saved = girocode::savePicture(path, m_matrix, girocode::defaultPixels(m_matrix));
        !saved.ok())
        ui::ask(this, QMessageBox::Critical, QStringLiteral("Fehler"), saved.message, QMessageBox::Ok);
    else if (m_saved)
        m_saved(path);
}

} // namespace app
