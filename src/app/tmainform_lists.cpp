// The three record files and their lists.
#include "tmainform.h"

#include "decimalfield.h"
#include "recordlistmodel.h"
#include "recordlists.h"

#include <QTreeView>

namespace app {

void TMainForm::LoadPersons()
{
    if (!m_files)
        return;
    DomesticRecords.columnWidths = columnWidths(ListView1);
    readSettingsInto(DomesticRecords); // a shorter file keeps what the fields show
    if (m_files->domestic.load(DomesticRecords).status == records::LoadStatus::NotOpened)
        return;
    applyColumnWidths(ListView1, DomesticRecords.columnWidths);
    Form1YEd->setValue(DomesticRecords.form1Y);
    Form2YEd->setValue(DomesticRecords.form2Y);
    LeftMarginED->setValue(DomesticRecords.leftMargin);
    TopMarginED->setValue(DomesticRecords.topMargin);
    UpdateList();
}

void TMainForm::LoadPersons2()
{
    if (!m_files)
        return;
    SepaRecords.columnWidths = columnWidths(ListView2);
    if (m_files->sepa.load(SepaRecords).status == records::LoadStatus::NotOpened)
        return;
    applyColumnWidths(ListView2, SepaRecords.columnWidths);
    UpdateList2();
}

void TMainForm::LoadPersons3()
{
    if (!m_files)
        return;
    DebitRecords.columnWidths = columnWidths(ListView3);
    if (m_files->debit.loadDebit(DebitRecords).status == records::LoadStatus::NotOpened)
        return;
    applyColumnWidths(ListView3, DebitRecords.columnWidths);
    UpdateList3();
}

void TMainForm::SavePersons()
{
    if (!m_files)
        return;
    DomesticRecords.columnWidths = columnWidths(ListView1);
    readSettingsInto(DomesticRecords);
    m_files->domestic.save(DomesticRecords); // a file that cannot be written is skipped
}

void TMainForm::SavePersons2()
{
    if (!m_files)
        return;
    SepaRecords.columnWidths = columnWidths(ListView2);
    m_files->sepa.save(SepaRecords);
}

void TMainForm::SavePersons3()
{
    if (!m_files)
        return;
    DebitRecords.columnWidths = columnWidths(ListView3);
    m_files->debit.saveDebit(DebitRecords);
}

void TMainForm::UpdateList()
{
    m_domesticModel->rebuild();
    SavePersons();
}

// Saves as the other two lists do, so that a change to the SEPA records is
// not lost when the program ends without its shutdown.
void TMainForm::UpdateList2()
{
    m_sepaModel->rebuild();
    SavePersons2();
}

void TMainForm::UpdateList3()
{
    m_debitModel->rebuild();
    SavePersons3();
}

void TMainForm::readSettingsInto(records::DomesticFile &file) const
{
    file.form1Y = Form1YEd->value();
    file.form2Y = Form2YEd->value();
    file.leftMargin = LeftMarginED->value();
    file.topMargin = TopMarginED->value();
}

} // namespace app
