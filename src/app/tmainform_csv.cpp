// CSV exchange of the SEPA, the domestic and the SEPA direct debit record
// lists through the menu "Datei": export of a whole list in the order it
// shows, and import that shows what it will append and then appends the
// records of a file. The
// dialect and the file handling are the csv library's; the handlers here
// choose the file, ask through the preview and report failures. The
// status line says what was written or appended; an import can be taken
// back.
#include "tmainform.h"

#include "cp1252.h"
#include "csvexchange.h"
#include "messageboxes.h"
#include "pathnames.h"
#include "recordlistmodel.h"
#include "timportpreviewform.h"
#include "tmainform_records.h"

#include <QFileInfo>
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

template <class Record>
ImportPreview previewOf(const QString &path, const csv::ImportPlan<Record> &plan)
{
    constexpr const Record *kind = nullptr;
    ImportPreview p;
    p.fileName = files::shownName(path);
    for (int i = 0; i < Record::fieldCount; ++i)
        p.captions << records::columnCaption(kind, i);
    const std::size_t shown = std::min<std::size_t>(plan.records.size(), TImportPreviewForm::kShownRows);
    for (std::size_t r = 0; r < shown; ++r) {
        QStringList fields;
        for (int i = 0; i < Record::fieldCount; ++i)
            fields << text::fromCp1252(records::field(plan.records[r], i));
        p.rows.push_back(fields);
        p.rowLines.push_back(plan.lines[r]);
    }
    p.records = int(plan.records.size());
    p.duplicates = plan.duplicates();
    p.encoding = csv::encodingName(plan.encoding);
    p.headerSkipped = plan.headerSkipped;
    p.findings = plan.findings;
    return p;
}

// Reads and plans `path` for `into`, shows the preview and appends what the
// user chose. What was appended; nothing when the user cancelled or the
// file could not be read (then an error box said why).
template <class Record, class Plan>
std::optional<csv::ImportResult> importWithPreview(QWidget *parent, const QString &path, std::vector<Record> &into,
                                                   Plan planFile)
{
    const csv::FilePlan<Record> read = planFile(path, into);
    if (!read.ok) {
        ui::showError(parent, read.message);
        return std::nullopt;
    }
    TImportPreviewForm preview(previewOf(path, read.plan), parent);
    if (ui::exec(preview) != QDialog::Accepted)
        return std::nullopt;
    const csv::ImportResult result = csv::appendFilePlan(path, read.plan, into, preview.skipDuplicates());
    if (!result.ok) {
        ui::showError(parent, result.message);
        return std::nullopt;
    }
    return result;
}

QString writtenMessage(std::size_t count, const QString &path)
{
    return QStringLiteral("%1 nach „%2“ geschrieben.").arg(records::recordsCount(count), files::shownName(QFileInfo(path).fileName()));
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
    const std::size_t before = SepaRecords.records.size();
    if (const auto result = importWithPreview(this, file, SepaRecords.records, &csv::planSepaFile))
        importDone(FormKind::Sepa, file, before, *result);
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
    const std::size_t before = DomesticRecords.records.size();
    if (const auto result = importWithPreview(this, file, DomesticRecords.records, &csv::planDomesticFile))
        importDone(FormKind::Domestic, file, before, *result);
}

// The records from row `before` on came from `file`: one change of the list.
void TMainForm::importDone(FormKind kind, const QString &file, std::size_t before, const csv::ImportResult &result)
{
    const QString name = files::shownName(QFileInfo(file).fileName());
    const QString skipped =
        result.skipped > 0 ? QStringLiteral(", %1 gleiche übersprungen").arg(result.skipped) : QString();
    withRecords(kind, [&](auto &list) {
        if (list.size() <= before) {
            updateList(kind);
            return say(QStringLiteral("Aus „%1“ wurde nichts angefügt%2.").arg(name, skipped));
        }
        const QString caption =
            QStringLiteral("%1 aus „%2“ angefügt%3").arg(records::recordsCount(list.size() - before), name, skipped);
        noteListChange(kind, caption, list, records::appendedSince(list, before));
    });
}

// "CSV Export SEPA-Lastschriften..."
void TMainForm::CSVExportLastschriften1Click()
{
    const QString file = askExportFile(this);
    if (file.isEmpty())
        return;
    const files::WriteResult result = csv::writeExport(file, csv::exportSepaDebits(SepaDebitRecords.records));
    if (!result.ok())
        return ui::showError(this, result.message);
    say(writtenMessage(SepaDebitRecords.records.size(), file));
}

// "CSV Import SEPA-Lastschriften..."
void TMainForm::CSVImportLastschriften1Click()
{
    if (!mayChange(FormKind::SepaDebit))
        return;
    const QString file = askImportFile(this);
    if (file.isEmpty())
        return;
    const std::size_t before = SepaDebitRecords.records.size();
    if (const auto result = importWithPreview(this, file, SepaDebitRecords.records, &csv::planSepaDebitFile))
        importDone(FormKind::SepaDebit, file, before, *result);
}

// "CSV Export für Tabellenkalkulation..." after "CSV Export EU Überweisungen..."
void TMainForm::CSVTabellenkalkulationEU1Click()
{
    const QString file = askExportFile(this);
    if (file.isEmpty())
        return;
    const files::WriteResult result = csv::writeExport(file, csv::spreadsheetExport(SepaRecords.records));
    if (!result.ok())
        return ui::showError(this, result.message);
    say(writtenMessage(SepaRecords.records.size(), file));
}

// "CSV Export für Tabellenkalkulation..." after "CSV Export alte Überweisungen..."
void TMainForm::CSVTabellenkalkulationalt1Click()
{
    const QString file = askExportFile(this);
    if (file.isEmpty())
        return;
    const files::WriteResult result = csv::writeExport(file, csv::spreadsheetExport(DomesticRecords.records));
    if (!result.ok())
        return ui::showError(this, result.message);
    say(writtenMessage(DomesticRecords.records.size(), file));
}

// Row i of a list shows record i, so the array order is the displayed order,
// column sorting included.
void TMainForm::ExportToFile(const QString &fileName)
{
    const files::WriteResult result = csv::writeExport(fileName, csv::ExportToFile(SepaRecords.records));
    if (!result.ok())
        return ui::showError(this, result.message);
    say(writtenMessage(SepaRecords.records.size(), fileName));
}

void TMainForm::ExportToFilealt(const QString &fileName)
{
    const files::WriteResult result = csv::writeExport(fileName, csv::ExportToFilealt(DomesticRecords.records));
    if (!result.ok())
        return ui::showError(this, result.message);
    say(writtenMessage(DomesticRecords.records.size(), fileName));
}

} // namespace app
