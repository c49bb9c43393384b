// Field correction and the SEPA bank forms: the three editors of the offset
// tables through the one grid dialog, the menu "Felderkorrektur EU" with its
// five bank forms, and the renaming of their entries.
//
// The tables are kept in the record files' contents (DomesticRecords,
// DebitRecords, SepaRecords) and written with those files.
#include "tmainform.h"
#include "guarded.h"
#include "storedoptions.h"

#include "messageboxes.h"
#include "tbitbtnxp.h"
#include "tfeldkform.h"
#include "tumbenennenform.h"

#include <QAction>
#include <QActionGroup>
#include <QMenu>
#include <QMenuBar>

namespace app {
namespace {

// A name as typed, shown as such in a menu: '&' would mark a mnemonic.
QString menuCaption(QString name)
{
    return name.replace(u'&', QStringLiteral("&&"));
}

} // namespace

void TMainForm::buildFieldCorrection()
{
    FelderkorrekturEU1 = menuBar()->addMenu(QStringLiteral("Felderkorrektur EU"));
    FelderkorrekturEU1->setObjectName(QStringLiteral("FelderkorrekturEU1"));

    auto *group = new QActionGroup(this);
    group->setExclusionPolicy(QActionGroup::ExclusionPolicy::Exclusive);
    using Handler = void (TMainForm::*)();
    static constexpr Handler kHandlers[] = {&TMainForm::FormularBank11Click, &TMainForm::FormularBank21Click,
                                            &TMainForm::FormularBank31Click, &TMainForm::FormularBank41Click,
                                            &TMainForm::FormularBank51Click};
    for (int i = 0; i < int(m_bankFormEntries.size()); ++i) {
        QAction *entry = FelderkorrekturEU1->addAction(QStringLiteral("Formular Bank %1").arg(i + 1));
        entry->setObjectName(QStringLiteral("FormularBank%1").arg(i + 1) + u'1');
        entry->setCheckable(true);
        entry->setChecked(settings::MainOptions().bankForms[std::size_t(i)]);
        group->addAction(entry);
        connect(entry, &QAction::triggered, this, guarded(this, kHandlers[i]));
        m_bankFormEntries[std::size_t(i)] = entry;
    }
    FelderkorrekturEU1->addSeparator()->setObjectName(QStringLiteral("N4"));
    Meneintrageumbenennen1 = FelderkorrekturEU1->addAction(QStringLiteral("Menüeintrage umbenennen..."));
    Meneintrageumbenennen1->setObjectName(QStringLiteral("Meneintrageumbenennen1"));
    connect(Meneintrageumbenennen1, &QAction::triggered, this, guarded(this, &TMainForm::Meneintrageumbenennen1Click));
    FelderkorrekturfreingestellteBankaufrufen1 =
        FelderkorrekturEU1->addAction(QStringLiteral("Felderkorrektur für eingestellte Bank aufrufen..."));
    FelderkorrekturfreingestellteBankaufrufen1->setObjectName(
        QStringLiteral("FelderkorrekturfreingestellteBankaufrufen1"));
    connect(FelderkorrekturfreingestellteBankaufrufen1, &QAction::triggered, this,
            guarded(this, &TMainForm::FelderkorrekturfreingestellteBankaufrufen1Click));

    connect(KorrektBtn, &QPushButton::clicked, this, guarded(this, &TMainForm::KorrektBtnClick));
    connect(BitBtnXP19, &QPushButton::clicked, this, guarded(this, &TMainForm::BitBtnXP19Click));
    connect(BitBtnXP20, &QPushButton::clicked, this, guarded(this, &TMainForm::BitBtnXP20Click));
}

// ---- Field correction ----

bool TMainForm::editOffsets(print::OffsetEditor editor, records::TFieldOffsets &table)
{
    TFeldKForm &dialog = *feldKForm();
    const int rows = print::offsetEditorRows(editor);
    dialog.setCaptions(print::offsetRowCaptions(editor));
    dialog.setRowsToRead(rows);
    dialog.setFormName(formTitle(editor == print::OffsetEditor::Domestic ? FormKind::Domestic
                                 : editor == print::OffsetEditor::Debit  ? FormKind::Debit
                                                                         : FormKind::Sepa));
    print::OffsetCells cells = dialog.cells(); // rows not filled keep their texts
    print::writeOffsetCells(table, rows, cells);
    dialog.setCells(cells);
    if (!dialog.execute())
        return false;
    // OK refuses a cell that is no number; a dialog accepted otherwise (a
    // start without user) may still hold one: it keeps its old value, with
    // the message.
    if (!print::readOffsetCells(dialog.cells(), rows, table))
        ui::ask(this, QMessageBox::Critical, QString::fromUtf16(print::kOffsetParseErrorCaption),
                QString::fromUtf16(print::kOffsetParseErrorText), QMessageBox::Ok);
    return true;
}

void TMainForm::KorrektBtnClick()
{
    if (feldKForm())
        editOffsets(print::OffsetEditor::Domestic, DomesticRecords.offsets);
}

void TMainForm::BitBtnXP20Click()
{
    if (feldKForm())
        editOffsets(print::OffsetEditor::Debit, DebitRecords.offsets);
}

// The selected bank form's table is edited through the working copy, which
// is copied back however the dialog closed.
void TMainForm::BitBtnXP19Click()
{
    if (!feldKForm())
        return;
    print::refreshSepaWorkOffsets(SepaWorkOffsets, SepaRecords.offsets, SepaFormIndex);
    editOffsets(print::OffsetEditor::Sepa, SepaWorkOffsets);
    print::storeSepaWorkOffsets(SepaWorkOffsets, SepaRecords.offsets, SepaFormIndex);
}

void TMainForm::FelderkorrekturfreingestellteBankaufrufen1Click()
{
    BitBtnXP19Click();
}

// ---- Bank forms ----

void TMainForm::FormularBank11Click() { selectBankForm(0); }
void TMainForm::FormularBank21Click() { selectBankForm(1); }
void TMainForm::FormularBank31Click() { selectBankForm(2); }
void TMainForm::FormularBank41Click() { selectBankForm(3); }
void TMainForm::FormularBank51Click() { selectBankForm(4); }

void TMainForm::selectBankForm(int index)
{
    m_bankFormEntries[std::size_t(index)]->setChecked(true);
    SepaFormIndex = index;
}

// With no entry checked (the stored states may say so) the first bank form
// is used, and its entry is checked so that the menu shows it.
void TMainForm::selectSepaForm()
{
    for (int i = 0; i < int(m_bankFormEntries.size()); ++i) {
        if (m_bankFormEntries[std::size_t(i)]->isChecked()) {
            SepaFormIndex = i;
            return;
        }
    }
    selectBankForm(0);
}

void TMainForm::Meneintrageumbenennen1Click()
{
    if (!m_dialogs.umbenennen)
        return;
    ui::exec(*m_dialogs.umbenennen);
    BenenneUm();
}

void TMainForm::BenenneUm()
{
    if (!m_dialogs.umbenennen)
        return;
    const QStringList names = m_dialogs.umbenennen->names();
    for (int i = 0; i < int(m_bankFormEntries.size()) && i < names.size(); ++i)
        m_bankFormEntries[std::size_t(i)]->setText(menuCaption(names[i]));
}

} // namespace app
