// The record files and their lists: the three of the forms and the SEPA
// direct debits.
#include "tmainform.h"

#include "decimalfield.h"
#include "recordlistmodel.h"
#include "recordlists.h"

#include <QTreeView>

namespace app {

void TMainForm::LoadPersons()
{
    settleSave(DomesticList);
    if (!m_files)
        return;
    DomesticRecords.columnWidths = columnWidths(ListView1);
    readSettingsInto(DomesticRecords); // a shorter file keeps what the fields show
    forgetListHistory(FormKind::Domestic);
    const records::LoadResult result = m_files->domestic.load(DomesticRecords);
    loaded(DomesticList, result, m_files->domestic);
    if (result.status == records::LoadStatus::NotOpened || result.status == records::LoadStatus::Unreadable)
        return;
    applyColumnWidths(ListView1, DomesticRecords.columnWidths);
    Form1YEd->setValue(DomesticRecords.form1Y);
    Form2YEd->setValue(DomesticRecords.form2Y);
    LeftMarginED->setValue(DomesticRecords.leftMargin);
    TopMarginED->setValue(DomesticRecords.topMargin);
    m_domesticModel->rebuild();
    SavePersons();
}

void TMainForm::LoadPersons2()
{
    settleSave(SepaList);
    if (!m_files)
        return;
    SepaRecords.columnWidths = columnWidths(ListView2);
    forgetListHistory(FormKind::Sepa);
    const records::LoadResult result = m_files->sepa.load(SepaRecords);
    loaded(SepaList, result, m_files->sepa);
    if (result.status == records::LoadStatus::NotOpened || result.status == records::LoadStatus::Unreadable)
        return;
    applyColumnWidths(ListView2, SepaRecords.columnWidths);
    m_sepaModel->rebuild();
    SavePersons2();
}

void TMainForm::LoadPersons3()
{
    settleSave(DebitList);
    if (!m_files)
        return;
    DebitRecords.columnWidths = columnWidths(ListView3);
    forgetListHistory(FormKind::Debit);
    const records::LoadResult result = m_files->debit.loadDebit(DebitRecords);
    loaded(DebitList, result, m_files->debit);
    if (result.status == records::LoadStatus::NotOpened || result.status == records::LoadStatus::Unreadable)
        return;
    applyColumnWidths(ListView3, DebitRecords.columnWidths);
    m_debitModel->rebuild();
    SavePersons3();
}

// A list whose file could not be read is never saved over it; while
// another program holds the data folder nothing is saved. A file that holds
// what the list held when it was last loaded or saved is left alone: a
// change of the records is told to the file in the list's update (below),
// a change of anything else the save finds itself.
void TMainForm::SavePersons()
{
    if (!m_files || !m_unreadableFile[DomesticList].isEmpty() || !maySave())
        return;
    DomesticRecords.columnWidths = columnWidths(ListView1);
    readSettingsInto(DomesticRecords);
    saved(DomesticList, m_files->domestic.save(DomesticRecords, records::SaveWhen::Changed), m_files->domestic);
}

void TMainForm::SavePersons2()
{
    if (!m_files || !m_unreadableFile[SepaList].isEmpty() || !maySave())
        return;
    SepaRecords.columnWidths = columnWidths(ListView2);
    saved(SepaList, m_files->sepa.save(SepaRecords, records::SaveWhen::Changed), m_files->sepa);
}

void TMainForm::SavePersons3()
{
    if (!m_files || !m_unreadableFile[DebitList].isEmpty() || !maySave())
        return;
    DebitRecords.columnWidths = columnWidths(ListView3);
    saved(DebitList, m_files->debit.saveDebit(DebitRecords, records::SaveWhen::Changed), m_files->debit);
}

// Every change of a list's records ends here: it is shown and saved.
void TMainForm::UpdateList()
{
    m_domesticModel->rebuild();
    if (m_files)
        m_files->domestic.noteRecordsChanged();
    SavePersons();
}

// Saves as the other two lists do, so that a change to the SEPA records is
// not lost when the program ends without its shutdown.
void TMainForm::UpdateList2()
{
    m_sepaModel->rebuild();
    if (m_files)
        m_files->sepa.noteRecordsChanged();
    SavePersons2();
}

void TMainForm::UpdateList3()
{
    m_debitModel->rebuild();
    if (m_files)
        m_files->debit.noteRecordsChanged();
    SavePersons3();
}

void TMainForm::LoadSepaDebits()
{
    settleSave(SepaDebitList);
    if (!m_files)
        return;
    SepaDebitRecords.columnWidths = columnWidths(ListView4);
    forgetListHistory(FormKind::SepaDebit);
    const records::LoadResult result = m_files->sepaDebit.load(SepaDebitRecords);
    loaded(SepaDebitList, result, m_files->sepaDebit);
    if (result.status == records::LoadStatus::NotOpened || result.status == records::LoadStatus::Unreadable)
        return;
    applyColumnWidths(ListView4, SepaDebitRecords.columnWidths);
    m_sepaDebitModel->rebuild();
    SaveSepaDebits();
}

void TMainForm::SaveSepaDebits()
{
    if (!m_files || !m_unreadableFile[SepaDebitList].isEmpty() || !maySave())
        return;
    SepaDebitRecords.columnWidths = columnWidths(ListView4);
    saved(SepaDebitList, m_files->sepaDebit.save(SepaDebitRecords, records::SaveWhen::Changed), m_files->sepaDebit);
}

void TMainForm::UpdateSepaDebitList()
{
    m_sepaDebitModel->rebuild();
    if (m_files)
        m_files->sepaDebit.noteRecordsChanged();
    SaveSepaDebits();
}

void TMainForm::readSettingsInto(records::DomesticFile &file) const
{
    file.form1Y = Form1YEd->value();
    file.form2Y = Form2YEd->value();
    file.leftMargin = LeftMarginED->value();
    file.topMargin = TopMarginED->value();
}

} // namespace app
