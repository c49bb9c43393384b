// The settings of the print journal's question and of sheets with several
// forms, on the settings tab. Their values are kept by the settings store
// under the controls' names, where talonix-cli reads them as well. And
// "Datei" -> "Druckprotokoll...", the journal shown.
#include "tmainform.h"

#include "guarded.h"

#include "messageboxes.h"
#include "tjournalform.h"

#include "batchprint.h"
#include "printjournal.h"
#include "storedoptions.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QSpinBox>

namespace app {

// Lays the controls out in one grid: row 0 holds the captions, row 1 the forms per sheet, row 2
// the distance and row 3 the reprint question. Column 0 holds the labels, so kind i stands in
// column i + 1 and the debit (i = 2) in column 3.
void TMainForm::buildJournalSettings()
{
    auto *box = new QGroupBox(QStringLiteral("Mehrere Formulare je Blatt, Druckprotokoll"),
                              AbstandCheck->parentWidget());
    auto *grid = new QGridLayout(box);
    grid->addWidget(new QLabel(QStringLiteral("Formulare je Blatt:"), box), 1, 0);
    grid->addWidget(new QLabel(QStringLiteral("Abstand (Oberkanten):"), box), 2, 0);
    // The order here is the index order of FormsPerSheetEdit, FormDistanceEdit and the arrays in
    // the defaults: 0 domestic, 1 SEPA, 2 debit. kindIndex() gives the same numbers, so a new
    // order here would pair a kind with another kind's control.
    const struct {
        print::PrintJobKind kind;
        const char16_t *name;
    } kinds[] = {{print::PrintJobKind::Domestic, u"Ausfüllen"},
                 {print::PrintJobKind::Sepa, u"Sepa/Euro"},
                 {print::PrintJobKind::Debit, u"Lastschrift"}};
    const settings::MainOptions defaults; // those talonix-cli uses too
    for (std::size_t i = 0; i < 3; ++i) {
        const int column = int(i) + 1;
        const print::SheetControls names = print::sheetControls(kinds[i].kind);
        grid->addWidget(new QLabel(QString::fromUtf16(kinds[i].name), box), 0, column);
        FormsPerSheetEdit[i] = new QSpinBox(box);
        FormsPerSheetEdit[i]->setObjectName(QLatin1String(names.formsPerSheet));
        // The range is set before the value, since a spin box forces each value into the range it
        // has at that moment.
        FormsPerSheetEdit[i]->setRange(1, print::kMaxFormsPerSheet);
        FormsPerSheetEdit[i]->setValue(int(defaults.formsPerSheet[i]));
        grid->addWidget(FormsPerSheetEdit[i], 1, column);
        FormDistanceEdit[i] = new QDoubleSpinBox(box);
        FormDistanceEdit[i]->setObjectName(QLatin1String(names.formDistance));
        FormDistanceEdit[i]->setRange(0, print::kMaxFormDistanceMillimetres);
        FormDistanceEdit[i]->setDecimals(1);
        FormDistanceEdit[i]->setValue(defaults.formDistance[i]);
        FormDistanceEdit[i]->setSuffix(QStringLiteral(" mm"));
        FormDistanceEdit[i]->setToolTip(QStringLiteral("Von der Oberkante eines Formulars zur Oberkante des nächsten"));
        grid->addWidget(FormDistanceEdit[i], 2, column);
    }
    ReprintDaysEdit = new QSpinBox(box);
    ReprintDaysEdit->setObjectName(QLatin1String(journal::kRecentDaysControl));
    // 0 has to stay in the range, as mayPrintAgain() takes it for "never ask". Without this call
    // the spin box would stop at Qt's own maximum of 99 days.
    ReprintDaysEdit->setRange(0, 3650);
    ReprintDaysEdit->setValue(int(defaults.reprintDays));
    ReprintDaysEdit->setSuffix(QStringLiteral(" Tage"));
    ReprintDaysEdit->setToolTip(QStringLiteral("Vor dem Druck fragen, wenn derselbe Auftrag in dieser Zeit schon "
                                               "gedruckt wurde; 0 fragt nie."));
    grid->addWidget(new QLabel(QStringLiteral("Erneuten Druck erfragen:"), box), 3, 0);
    grid->addWidget(ReprintDaysEdit, 3, 1, 1, 2);
    // Puts the box before the last item of the layout: with four items it goes in at index 3 and
    // the old last item stays last. In an empty layout the index would be -1, which Qt takes as
    // "append".
    m_printPosition->insertWidget(m_printPosition->count() - 1, box);
}

void TMainForm::buildJournalCommands()
{
    // In "Datei", after the batch commands.
    QAction *before = nullptr;
    const QList<QAction *> actions = DateiMenu->actions();
    // Looks for the action that follows MarkierteDruckvorschau1. The last action is not tested, as
    // nothing follows it; then, or if the action is not in the menu, `before` stays null.
    for (qsizetype i = 0; i + 1 < actions.size(); ++i)
        if (actions[i] == MarkierteDruckvorschau1)
            before = actions[i + 1];
    Druckprotokoll1 = new QAction(QStringLiteral("Druckprotokoll..."), DateiMenu);
    Druckprotokoll1->setObjectName(QStringLiteral("Druckprotokoll1"));
    Druckprotokoll1->setStatusTip(QStringLiteral("Was gedruckt, als SEPA-XML geschrieben oder als GiroCode "
                                                 "gespeichert wurde"));
    // With a null `before`, Qt appends the action at the end of the menu.
    DateiMenu->insertAction(before, Druckprotokoll1);
    connect(Druckprotokoll1, &QAction::triggered, this, guarded(this, &TMainForm::Druckprotokoll1Click));
}

void TMainForm::Druckprotokoll1Click()
{
    // The journal is read anew on each call, so entries written since the last look are shown. On
    // an error the message takes the place of the dialog.
    journal::JournalContents contents = journal::readJournal(DataPath);
    if (!contents.error.isEmpty()) {
        ui::showError(this, contents.error);
        return;
    }
    // The entries are moved into the dialog, so `contents` must not be asked for them afterwards;
    // the count of unread lines goes along as a separate value.
    TJournalForm dialog(std::move(contents.entries), contents.unreadLines, this);
    ui::exec(dialog);
}

} // namespace app
