// Taking a saved record back into its entry screen, whole ("Alles
// übernehmen...") or in the groups chosen in TOverTakeForm ("Teilweise
// übernehmen"). Each field is set as typing would set it, so the screen's
// change rules run in the order the fields are filled (see takeover.h).
// The record, the list and its selection stay as they are.
#include "tmainform.h"

#include "cp1252.h"
#include "formats.h"
#include "listhistory.h"
#include "messageboxes.h"
#include "takeover.h"
#include "tmainform_records.h"
#include "tovertakeform.h"

#include <QCheckBox>
#include <QDateEdit>

namespace app {
namespace {

using FormKind = TMainForm::FormKind;

// Puts the texts of `fields` of `record` into the screen of `kind`, in the
// given order; records::kDateColumn applies the date rule to the date
// picker. The record is a copy, so that nothing the screen's change rules do
// can change it under way.
template <class Record>
void fillScreen(TMainForm &form, FormKind kind, const Record record, const std::vector<int> &fields,
                bool alwaysToday)
{
    for (const int i : fields) {
        if (i == records::kDateColumn) {
            if (QDateEdit *picker = form.datePicker(kind))
                picker->setDate(records::takeOverDate(records::field(record, i), formats::shortDateFormat(),
                                                      alwaysToday, QDate::currentDate()));
        } else if (QWidget *control = form.fieldControl(kind, i)) {
            form.setControlText(control, text::fromCp1252(records::field(record, i)));
        }
    }
}

template <class Record>
using RecordOf = typename std::decay_t<Record>::value_type;

} // namespace

void TMainForm::OvertakeBtnClick() { takeOverAll(FormKind::Domestic); }
void TMainForm::BitBtnXP8Click() { takeOverAll(FormKind::Sepa); }
void TMainForm::BitBtnXP13Click() { takeOverAll(FormKind::Debit); }

void TMainForm::SepaDebitTakeOverBtnClick() { takeOverAll(FormKind::SepaDebit); }
void TMainForm::SepaDebitTakePartBtnClick() { takeOverInPart(FormKind::SepaDebit); }

void TMainForm::OverPartBtnClick() { takeOverInPart(FormKind::Domestic); }
void TMainForm::BitBtnXP9Click() { takeOverInPart(FormKind::Sepa); }
void TMainForm::BitBtnXP14Click() { takeOverInPart(FormKind::Debit); }

void TMainForm::takeOverAll(FormKind kind)
{
    const int row = firstSelectedRow(recordList(kind));
    withRecords(kind, [&](const auto &records) {
        using Record = RecordOf<decltype(records)>;
        if (row < 0 || row >= static_cast<int>(records.size()))
            return;
        const Record &record = records[static_cast<std::size_t>(row)];
        const QString name = records::entryName(text::fromCp1252(records::field(record, 0)));
        fillScreen(*this, kind, record, records::takeOverAllFields<Record>(), AktDateCheck->isChecked());
        say(name + QStringLiteral(" übernommen."));
    });
}

void TMainForm::takeOverInPart(FormKind kind)
{
    if (firstSelectedRow(recordList(kind)) < 0)
        return; // the dialog is not shown
    TOverTakeForm *dialog = overTakeForm();
    if (!dialog || ui::exec(*dialog) != QDialog::Accepted)
        return;
    const records::TakeOverChoice choice = dialog->choice();
    const int row = firstSelectedRow(recordList(kind));
    withRecords(kind, [&](const auto &records) {
        using Record = RecordOf<decltype(records)>;
        if (row < 0 || row >= static_cast<int>(records.size()))
            return;
        const Record &record = records[static_cast<std::size_t>(row)];
        const QString name = records::entryName(text::fromCp1252(records::field(record, 0)));
        fillScreen(*this, kind, record, records::takeOverFields<Record>(choice), AktDateCheck->isChecked());
        say(name + QStringLiteral(" teilweise übernommen."));
    });
}

} // namespace app
