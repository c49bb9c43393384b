// "Datei" → "SEPA-XML Export EU Überweisungen...": the selected SEPA
// records (all when none is selected) as one SEPA-XML credit transfer file
// for the bank. Records that cannot go in are named before anything is
// asked; then the execution date, then the file. The file itself is the
// sepa library's; it is written whole or not at all.
#include "tmainform.h"

#include "printjournal.h"

#include "bankdays.h"
#include "messageboxes.h"
#include "messageid.h"
#include "numberformats.h"
#include "painxml.h"
#include "tmainform_records.h"
#include "tsepaxmlform.h"

#include <QRandomGenerator>

namespace app {
namespace {

QString askXmlFile(QWidget *parent)
{
    return ui::askSaveFileName(parent, QStringLiteral("SEPA-XML Dateien (*.xml)"), QStringLiteral("xml"));
}

} // namespace

void TMainForm::SEPAXMLExportEUberweisungen1Click()
{
    std::vector<std::size_t> rows;
    for (const int row : selectedRows(ListView2))
        rows.push_back(std::size_t(row));
    const bool selection = !rows.empty();
    if (rows.empty())
        for (std::size_t i = 0; i < SepaRecords.records.size(); ++i)
            rows.push_back(i);
    if (rows.empty()) {
        ui::showError(this, sepa::noTransfersMessage());
        return;
    }

    const QDate today = QDate::currentDate();
    sepa::TransferFileOptions options;
    options.executionDate = sepa::nextBankWorkingDay(today);
    options.decimalSeparator = records::formats::decimalSeparator();
    options.banks = &m_banks;
    // Every record checked before the user is asked anything.
    const sepa::TransferFile trial = sepa::planCreditTransfer(SepaRecords.records, rows, options);
    if (!trial.ok()) {
        ui::showError(this, sepa::refusalMessage(trial.refused, 1));
        return;
    }

    TSepaXmlForm dialog(options.executionDate, today,
                        sepa::exportScopeText(trial.transactions, trial.totalCents, selection), this);
    if (ui::exec(dialog) != QDialog::Accepted)
        return;
    const QString fileName = askXmlFile(this);
    if (fileName.isEmpty())
        return;

    options.executionDate = dialog.executionDate();
    options.instant = dialog.instant();
    options.basicCharacters = dialog.basicCharacters();
    // The data folder keeps the last id issued, so ids never repeat.
    const sepa::IssuedMessageId issued = sepa::issueMessageId(
        DataPath + QLatin1String(sepa::kMessageIdFileName), QDateTime::currentDateTime(),
        QRandomGenerator::system()->generate());
    options.created = issued.created;
    options.messageId = issued.id;
    const sepa::TransferFile file = sepa::planCreditTransfer(SepaRecords.records, rows, options);
    if (!file.ok()) {
        ui::showError(this, sepa::refusalMessage(file.refused, 1));
        return;
    }
    if (const files::WriteResult written = sepa::writeCreditTransfer(fileName, SepaRecords.records, rows, file, options);
        !written.ok()) {
        ui::showError(this, written.message);
        return;
    }
    say(sepa::writtenText(file.transactions, file.totalCents));
    if (const auto error = journal::noteRecords(DataPath, SepaRecords.records, rows, journal::Output::SepaXml,
                                                options.decimalSeparator, fileName))
        ui::showError(this, *error);
    refreshPrintedMarks();
    if (const QString note = sepa::basicCharactersNote(file.changedTexts, 1); !note.isEmpty())
        ui::ask(this, QMessageBox::Information, ui::programName(), note, QMessageBox::Ok);
}

} // namespace app
