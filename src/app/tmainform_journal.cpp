// The settings of the print journal's question and of sheets with several
// forms, on the settings tab. Their values are kept by the settings store
// under the controls' names, where talonix-cli reads them as well.
#include "tmainform.h"

#include "batchprint.h"
#include "printjournal.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSpinBox>

namespace app {

void TMainForm::buildJournalSettings()
{
    auto *box = new QGroupBox(QStringLiteral("Mehrere Formulare je Blatt, Druckprotokoll"),
                              AbstandCheck->parentWidget());
    auto *grid = new QGridLayout(box);
    grid->addWidget(new QLabel(QStringLiteral("Formulare je Blatt:"), box), 1, 0);
    grid->addWidget(new QLabel(QStringLiteral("Abstand (Oberkanten):"), box), 2, 0);
    const struct {
        print::PrintJobKind kind;
        const char16_t *name;
    } kinds[] = {{print::PrintJobKind::Domestic, u"Ausfüllen"},
                 {print::PrintJobKind::Sepa, u"Sepa/Euro"},
                 {print::PrintJobKind::Debit, u"Lastschrift"}};
    for (std::size_t i = 0; i < 3; ++i) {
        const int column = int(i) + 1;
        const print::SheetControls names = print::sheetControls(kinds[i].kind);
        grid->addWidget(new QLabel(QString::fromUtf16(kinds[i].name), box), 0, column);
        FormsPerSheetEdit[i] = new QSpinBox(box);
        FormsPerSheetEdit[i]->setObjectName(QLatin1String(names.formsPerSheet));
        FormsPerSheetEdit[i]->setRange(1, print::kMaxFormsPerSheet);
        grid->addWidget(FormsPerSheetEdit[i], 1, column);
        FormDistanceEdit[i] = new QDoubleSpinBox(box);
        FormDistanceEdit[i]->setObjectName(QLatin1String(names.formDistance));
        FormDistanceEdit[i]->setRange(0, print::kMaxFormDistanceMillimetres);
        FormDistanceEdit[i]->setDecimals(1);
        FormDistanceEdit[i]->setValue(print::kDefaultFormDistanceMillimetres);
        FormDistanceEdit[i]->setSuffix(QStringLiteral(" mm"));
        FormDistanceEdit[i]->setToolTip(QStringLiteral("Von der Oberkante eines Formulars zur Oberkante des nächsten"));
        grid->addWidget(FormDistanceEdit[i], 2, column);
    }
    ReprintDaysEdit = new QSpinBox(box);
    ReprintDaysEdit->setObjectName(QLatin1String(journal::kRecentDaysControl));
    ReprintDaysEdit->setRange(0, 3650);
    ReprintDaysEdit->setValue(journal::kDefaultRecentDays);
    ReprintDaysEdit->setSuffix(QStringLiteral(" Tage"));
    ReprintDaysEdit->setToolTip(QStringLiteral("Vor dem Druck fragen, wenn derselbe Auftrag in dieser Zeit schon "
                                               "gedruckt wurde; 0 fragt nie."));
    grid->addWidget(new QLabel(QStringLiteral("Erneuten Druck erfragen:"), box), 3, 0);
    grid->addWidget(ReprintDaysEdit, 3, 1, 1, 2);
    m_printPosition->insertWidget(m_printPosition->count() - 1, box);
}

} // namespace app
