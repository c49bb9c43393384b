// CSV exchange of the SEPA and the domestic record lists through the menu
// "Datei": export of a whole list in the order it shows, and import that
// appends the records of a file. The dialect and the file handling are the
// csv library's; the handlers here choose the file and report failures.
#include "tmainform.h"

#include "csvexchange.h"
#include "messageboxes.h"

#include <QGuiApplication>

namespace app {
namespace {

// The save dialog shared by both exports.
QString askExportFile(QWidget *parent)
{
    return ui::askSaveFileName(parent, QStringLiteral("CSV Dateien (*.csv)"), QStringLiteral("csv"));
}

// The open dialog shared by both imports.
QString askImportFile(QWidget *parent)
{
    ui::FileQuestion q;
    q.parent = parent;
    q.mode = ui::FileQuestion::Mode::Open;
    q.caption = QStringLiteral("Öffnen");
    q.filter = QStringLiteral("CSV-Dateien (*.csv)");
    q.defaultSuffix = QStringLiteral("csv");
    return ui::askFileName(q);
}

} // namespace

// "CSV Export EU Überweisungen..."
void TMainForm::CSVImportEuroberweisung2Click()
{
    const QString file = askExportFile(this);
    if (!file.isEmpty())
        ExportToFile(file);
}

// "CSV Import EU Überweisungen..."
void TMainForm::CSVImportEuroberweisung1Click()
{
    if (!mayChange(FormKind::Sepa))
        return;
    const QString file = askImportFile(this);
    if (file.isEmpty())
        return;
    const csv::ImportResult result = csv::importSepaFile(file, SepaRecords.records);
    if (!result.ok) {
        ui::showError(this, result.message);
        return;
    }
    UpdateList2();
}

// "CSV Export alte Überweisungen..."
void TMainForm::CSVExportalteberweisungen1Click()
{
    const QString file = askExportFile(this);
    if (!file.isEmpty())
        ExportToFilealt(file);
}

// "CSV Import alte Überweisungen..."
void TMainForm::CSVImportalteberweisungen1Click()
{
    if (!mayChange(FormKind::Domestic))
        return;
    const QString file = askImportFile(this);
    if (file.isEmpty())
        return;
    const csv::ImportResult result = csv::importDomesticFile(file, DomesticRecords.records);
    if (!result.ok) {
        ui::showError(this, result.message);
        return;
    }
    UpdateList();
}

// "CSV Export für Tabellenkalkulation..." after "CSV Export EU Überweisungen..."
void TMainForm::CSVTabellenkalkulationEU1Click()
{
    const QString file = askExportFile(this);
    if (file.isEmpty())
        return;
    const files::WriteResult result = csv::writeExport(file, csv::spreadsheetExport(SepaRecords.records));
    if (!result.ok())
        ui::showError(this, result.message);
}

// "CSV Export für Tabellenkalkulation..." after "CSV Export alte Überweisungen..."
void TMainForm::CSVTabellenkalkulationalt1Click()
{
    const QString file = askExportFile(this);
    if (file.isEmpty())
        return;
    const files::WriteResult result = csv::writeExport(file, csv::spreadsheetExport(DomesticRecords.records));
    if (!result.ok())
        ui::showError(this, result.message);
}

// Row i of a list shows record i, so the array order is the displayed order,
// column sorting included.
void TMainForm::ExportToFile(const QString &fileName)
{
    const files::WriteResult result = csv::writeExport(fileName, csv::ExportToFile(SepaRecords.records));
    if (!result.ok())
        ui::showError(this, result.message);
}

void TMainForm::ExportToFilealt(const QString &fileName)
{
    const files::WriteResult result = csv::writeExport(fileName, csv::ExportToFilealt(DomesticRecords.records));
    if (!result.ok())
        ui::showError(this, result.message);
}

} // namespace app
