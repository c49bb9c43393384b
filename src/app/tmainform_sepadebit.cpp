// The SEPA direct debits: their entry screen's reset and connections, and
// the creditor on the settings tab, whose fields the settings store keeps
// with the window's other values (settings::CreditorOptions) and whose IBAN
// and creditor identifier are checked while typing (the hints are in
// tmainform_bank.cpp). The screen is built in entrycontrols.cpp; its list
// commands are those of the other lists.
#include "tmainform.h"
#include "guarded.h"

#include "amountfield.h"
#include "hintlabel.h"
#include "storedoptions.h"
#include "tbitbtnxp.h"
#include "textfield.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <utility>

namespace app {

// Compact, below the options, in four lines: the name; the address; the
// IBAN with its hint and that of the BIC; the BIC and the identifier with
// its hint.
QWidget *TMainForm::buildCreditorBox(QWidget *parent)
{
    auto *box = new QGroupBox(QStringLiteral("Gläubiger der SEPA-Lastschriften"), parent);
    box->setObjectName(QStringLiteral("CreditorBox"));
    auto *grid = new QGridLayout(box);
    grid->setContentsMargins(6, 2, 6, 2);
    grid->setVerticalSpacing(1);
    grid->setHorizontalSpacing(3);
    for (const auto [column, stretch] : {std::pair{1, 4}, std::pair{3, 1}, std::pair{5, 3}, std::pair{7, 1}})
        grid->setColumnStretch(column, stretch);
    const auto field = [&](ui::TextField *&edit, const char *name, const QString &caption, int limit, int row,
                           int column, int span) {
        edit = new ui::TextField(box);
        edit->setObjectName(QLatin1String(name));
        edit->setTypingLimit(limit);
        edit->setMinimumWidth(0);
        auto *label = new QLabel(caption, box);
        label->setBuddy(edit);
        grid->addWidget(label, row, column);
        grid->addWidget(edit, row, column + 1, 1, span);
    };
    const auto hint = [&](ui::HintLabel *&label, const char *name, int row, int column, int span) {
        label = new ui::HintLabel(box);
        label->setObjectName(QLatin1String(name));
        grid->addWidget(label, row, column, 1, span);
    };
    field(CreditorNameEdit, "CreditorNameEdit", QStringLiteral("Name:"), 70, 0, 0, 7);
    field(CreditorStreetEdit, "CreditorStreetEdit", QStringLiteral("Straße:"), 70, 1, 0, 1);
    field(CreditorPostcodeEdit, "CreditorPostcodeEdit", QStringLiteral("PLZ:"), 16, 1, 2, 1);
    field(CreditorTownEdit, "CreditorTownEdit", QStringLiteral("Ort:"), 35, 1, 4, 1);
    field(CreditorCountryEdit, "CreditorCountryEdit", QStringLiteral("Land:"), 2, 1, 6, 1);
    field(CreditorIbanEdit, "CreditorIbanEdit", QStringLiteral("IBAN:"), 34, 2, 0, 3);
    hint(CreditorIbanEditHint, "CreditorIbanEditHint", 2, 4, 2);
    hint(CreditorBicEditHint, "CreditorBicEditHint", 2, 6, 2); // "BIC: …", beside the IBAN's
    field(CreditorBicEdit, "CreditorBicEdit", QStringLiteral("BIC:"), 11, 3, 0, 1);
    field(CreditorIdEdit, "CreditorIdEdit", QStringLiteral("Gläubiger-ID:"), 35, 3, 2, 3);
    hint(CreditorIdEditHint, "CreditorIdEditHint", 3, 6, 2);
    // The short fields as wide as their usual texts.
    CreditorPostcodeEdit->setMinimumWidth(CreditorPostcodeEdit->fontMetrics().horizontalAdvance(u"0000000"_qs));
    CreditorCountryEdit->setMinimumWidth(CreditorCountryEdit->fontMetrics().horizontalAdvance(u"WWW"_qs));
    CreditorBicEdit->setMinimumWidth(CreditorBicEdit->fontMetrics().horizontalAdvance(u"COBADEFFXXXX"_qs));
    // A German creditor identifier shown whole, not scrolled.
    CreditorIdEdit->setMinimumWidth(CreditorIdEdit->fontMetrics().horizontalAdvance(u"DE98ZZZ09999999999"_qs) + 12);
    CreditorStreetEdit->setToolTip(QStringLiteral("Straße und Hausnummer"));
    CreditorIdEdit->setToolTip(QStringLiteral("Gläubiger-Identifikationsnummer, z. B. DE98ZZZ09999999999"));
    CreditorBicEdit->setToolTip(QStringLiteral("Freiwillig; bei deutscher IBAN aus dem Bankleitzahlenverzeichnis"));
    // As the settings store keeps them before it restores any.
    CreditorCountryEdit->setText(settings::CreditorOptions().country);
    return box;
}

void TMainForm::connectSepaDebitScreen()
{
    // The debtor's fields are connected when their screen is built.
    for (QLineEdit *checked : {CreditorIbanEdit, CreditorBicEdit, CreditorIdEdit})
        connect(checked, &QLineEdit::textChanged, this, guarded(this, &TMainForm::refreshSepaDebitHints));
    refreshSepaDebitHints();
}

void TMainForm::SepaDebitNewBtnClick()
{
    buildDebitScreens();
    const EntryControls &c = m_entry;
    for (ui::TextField *field : {c.DebtorEdit, c.DebtorIbanEdit, c.DebtorBicEdit, c.DebitPurpose1Edit,
                                 c.DebitPurpose2Edit, c.MandateEdit, c.MandateDateEdit})
        field->setText({});
    c.DebitAmountEdit->setValue(0);
    c.SequenceBox->setCurrentIndex(0);
}

} // namespace app
