// The SEPA direct debits put out: "SEPA-XML Export Lastschriften..." (the
// selected direct debits, all when none is selected, as one direct debit
// file for the creditor's bank), "Lastschriftmandat drucken..." and
// "Vorabankündigung drucken..." (one page per direct debit, through the
// print preview, from where they go to a printer or a PDF file) and "Alte
// Lastschriften umwandeln..." (the old direct debits appended to the SEPA
// direct debits). Records and creditor that cannot go in are named before
// anything is asked. The file, the pages and the conversion are the sepa
// and print libraries'.
#include "tmainform.h"
#include "guarded.h"

#include "bankdays.h"
#include "debitconversion.h"
#include "debtorpapers.h"
#include "formstorage.h"
#include "messageboxes.h"
#include "messageid.h"
#include "numberformats.h"
#include "printjournal.h"
#include "qtprintdevice.h"
#include "tdebitpaperform.h"
#include "tdebitxmlform.h"
#include "tmainform_records.h"
#include "standardicon.h"
#include "tbitbtnxp.h"
#include "textfield.h"

#include <QBoxLayout>
#include <QGroupBox>
#include <QPageLayout>
#include <QPageSize>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QRandomGenerator>

namespace app {
namespace {

// "Es werden 3 Lastschriften über 1.245,06 EUR geschrieben, alle der Liste."
QString debitScopeText(int debits, std::int64_t cents, bool selection)
{
    // The first two arg calls fill %1 and %2 one at a time, the last fills %3 to %5 in one pass.
    // One selected debit gives "Es wird 1 Lastschrift über ... geschrieben, die ausgewählte
    // Zeile."
    return QStringLiteral("Es %1 %2 %3 über %4 geschrieben, %5.")
        .arg(debits == 1 ? QStringLiteral("wird") : QStringLiteral("werden"))
        .arg(debits)
        .arg(debits == 1 ? QStringLiteral("Lastschrift") : QStringLiteral("Lastschriften"),
             print::euroText(cents),
             selection ? (debits == 1 ? QStringLiteral("die ausgewählte Zeile") : QStringLiteral("die ausgewählten Zeilen"))
                       : (debits == 1 ? QStringLiteral("die eine der Liste") : QStringLiteral("alle der Liste")));
}

// "Es werden 2 Seiten gedruckt, eine je Lastschrift der ausgewählten Zeilen."
QString pagesScopeText(std::size_t debits, bool selection)
{
    // Worded in the genitive so that the same phrase ends both sentences below; "der Liste" fits
    // one debit as well as several.
    const QString rows = selection ? (debits == 1 ? QStringLiteral("der ausgewählten Zeile")
                                                  : QStringLiteral("der ausgewählten Zeilen"))
                                   : QStringLiteral("der Liste");
    return debits == 1 ? QStringLiteral("Es wird 1 Seite gedruckt, für die Lastschrift %1.").arg(rows)
                       : QStringLiteral("Es werden %1 Seiten gedruckt, eine je Lastschrift %2.").arg(debits).arg(rows);
}

} // namespace

// The rows are indexes into the records of the list returned with them, so the two must be used
// together. Empty rows mean that the list itself is empty, which both callers test first.
TMainForm::DebitSelection TMainForm::sepaDebitSelection()
{
    DebitSelection chosen;
    chosen.list = SepaDebitRecords;
    for (const int row : selectedRows(ListView4))
        chosen.rows.push_back(std::size_t(row));
    // Must be noted before the rows are filled up below. With three records and nothing selected
    // it stays false while rows becomes 0, 1, 2; set later it would be true, and the dialogs would
    // speak of selected rows.
    chosen.selection = !chosen.rows.empty();
    if (chosen.rows.empty())
        for (std::size_t i = 0; i < chosen.list.records.size(); ++i)
            chosen.rows.push_back(i);
    return chosen;
}

// Takes the texts just as they stand in the fields, neither trimmed nor checked. The export and
// the papers each hand the result to their own check before they go on.
sepa::Creditor TMainForm::debitCreditor() const
{
    sepa::Creditor c;
    c.name = CreditorNameEdit->text();
    c.street = CreditorStreetEdit->text();
    c.postcode = CreditorPostcodeEdit->text();
    c.town = CreditorTownEdit->text();
    c.country = CreditorCountryEdit->text();
    c.iban = CreditorIbanEdit->text();
    c.bic = CreditorBicEdit->text();
    c.id = CreditorIdEdit->text();
    return c;
}

// False means only that mayChange refused and the list is untouched. The caller then ends without
// its report.
bool TMainForm::appendSepaDebits(const std::vector<records::TSepaDebitRecord> &added)
{
    if (!mayChange(FormKind::SepaDebit))
        return false;
    auto &list = SepaDebitRecords.records;
    // Nothing to append still counts as success, so that the caller goes on to report why no
    // record came over. No list change is noted in this case.
    if (added.empty()) {
        updateList(FormKind::SepaDebit);
        return true;
    }
    const QString caption = added.size() == 1
                                ? QStringLiteral("1 alte Lastschrift als SEPA-Lastschrift angefügt")
                                : QStringLiteral("%1 alte Lastschriften als SEPA-Lastschriften angefügt").arg(added.size());
    noteListChange(FormKind::SepaDebit, caption, list, records::appendRecords(list, added));
    return true;
}

// Each table row describes one button, and the loop makes, places and connects them in table
// order. A further command needs one more row, a button member and a handler without parameters.
void TMainForm::buildSepaDebitCommands()
{
    const struct {
        // A reference to the member pointer itself: the loop stores the new button in the form
        // through it, even though the table is const.
        TBitBtnXP *&button;
        const char *name;
        const char *caption;
        QStyle::StandardPixmap icon;
        const char *tip;
        void (TMainForm::*handler)();
    } commands[] = {
        {LastschriftmandatBtn, "LastschriftmandatBtn", "Lastschriftmandat drucken...", QStyle::SP_FileDialogContentsView,
         "Das SEPA-Lastschriftmandat der ausgewählten Lastschriften (aller ohne Auswahl) zum Unterschreiben",
         &TMainForm::LastschriftmandatDrucken1Click},
        {VorabankuendigungBtn, "VorabankuendigungBtn", "Vorabankündigung drucken...", QStyle::SP_FileDialogContentsView,
         "Die Vorabankündigung der ausgewählten Lastschriften (aller ohne Auswahl) mit Fälligkeitsdatum und Betrag",
         &TMainForm::VorabankuendigungDrucken1Click},
        {AlteLastschriftenBtn, "AlteLastschriftenBtn", "Alte Lastschriften umwandeln...", QStyle::SP_BrowserReload,
         "Die alten Lastschriften (Kontonummer und Bankleitzahl) als SEPA-Lastschriften anfügen",
         &TMainForm::AlteLastschriftenUmwandeln1Click},
    };
    // The box must already hold at least one item, as its last one is used unchecked. If that item
    // is a nested layout, it has to be a box layout, and the buttons join it. If it is a widget,
    // layout() gives null and the buttons go directly into the box.
    QLayout *box = m_sepaDebitRecordsBox->layout();
    // Below the list's commands, after a gap.
    auto *row = static_cast<QBoxLayout *>(box->itemAt(box->count() - 1)->layout());
    if (row)
        row->addSpacing(6);
    for (const auto &c : commands) {
        // Captions and tips hold umlauts and so are read as UTF-8; the object names are plain
        // ASCII, for which Latin-1 is enough.
        c.button = new TBitBtnXP(ui::standardIcon(c.icon), QString::fromUtf8(c.caption), m_sepaDebitRecordsBox);
        c.button->setObjectName(QLatin1String(c.name));
        c.button->setToolTip(QString::fromUtf8(c.tip));
        if (row)
            row->addWidget(c.button);
        else
            box->addWidget(c.button);
        connect(c.button, &QPushButton::clicked, this, guarded(this, c.handler));
    }
}

// Plans the file twice: once on trial with provisional options, then with the kind and date the
// user chose and a fresh message id. The id is issued only after both dialogs, so cancelling
// either one uses none up. The same chosen rows serve both plans, the writing and the journal.
void TMainForm::SEPAXMLExportLastschriften1Click()
{
    const DebitSelection chosen = sepaDebitSelection();
    if (chosen.rows.empty()) {
        ui::showError(this, sepa::noDebitsMessage());
        return;
    }
    const QDate today = QDate::currentDate();
    sepa::DirectDebitOptions options;
    // Stands in for the user's date during the trial and is then what the dialog starts with.
    options.collectionDate = sepa::earliestCollectionDate(today);
    options.created = QDateTime::currentDateTime();
    options.decimalSeparator = records::formats::decimalSeparator();
    options.banks = &m_banks;
    options.creditor = debitCreditor();
    // Every record and the creditor checked before the user is asked anything.
    const sepa::DirectDebitFile trial = sepa::planDirectDebit(chosen.list.records, chosen.rows, options);
    if (!trial.ok()) {
        ui::showError(this, sepa::debitRefusalMessage(trial, 1));
        return;
    }

    // Count and sum come from the trial plan, so the user sees what would be written, not merely
    // the number of selected rows.
    TDebitXmlForm dialog(options.collectionDate, today,
                         debitScopeText(trial.transactions, trial.totalCents, chosen.selection), this);
    if (ui::exec(dialog) != QDialog::Accepted)
        return;
    const QString fileName =
        ui::askSaveFileName(this, QStringLiteral("SEPA-XML Dateien (*.xml)"), QStringLiteral("xml"));
    if (fileName.isEmpty())
        return;

    // The trial plan was made for the earliest date and the default kind, so it no longer holds
    // once these two are set. The file is therefore planned afresh below.
    options.kind = dialog.kind();
    options.collectionDate = dialog.collectionDate();
    // The data folder keeps the last id issued, so ids never repeat.
    const sepa::IssuedMessageId issued =
        sepa::issueMessageId(DataPath + QLatin1String(sepa::kMessageIdFileName), QDateTime::currentDateTime(),
                             QRandomGenerator::system()->generate());
    // Replaces the time taken before the dialogs, which may have stood open for long; id and
    // creation time now come from the same issue.
    options.created = issued.created;
    options.messageId = issued.id;
    // Can refuse although the trial passed, since kind and date have changed. The id issued above
    // is used up even then.
    const sepa::DirectDebitFile file = sepa::planDirectDebit(chosen.list.records, chosen.rows, options);
    if (!file.ok()) {
        ui::showError(this, sepa::debitRefusalMessage(file, 1));
        return;
    }
    // On failure the function ends here, so neither the success message nor a journal entry
    // appears for a file that was not written.
    if (const files::WriteResult written =
            sepa::writeDirectDebit(fileName, chosen.list.records, chosen.rows, file, options);
        !written.ok()) {
        ui::showError(this, written.message);
        return;
    }
    // Said before the journal is touched: the file exists by now, and a journal error does not
    // undo it.
    say(QStringLiteral("SEPA-XML mit %1 über %2 geschrieben.")
            .arg(file.transactions == 1 ? QStringLiteral("1 Lastschrift")
                                        : QStringLiteral("%1 Lastschriften").arg(file.transactions),
                 sepa::euroSumText(file.totalCents)));
    // An error here is shown but does not end the function, so the marks are refreshed in either
    // case.
    if (const auto error = journal::noteRecords(DataPath, chosen.list.records, chosen.rows,
                                                journal::Output::SepaDebitXml, options.decimalSeparator, fileName))
        ui::showError(this, *error);
    refreshPrintedMarks();
}

void TMainForm::LastschriftmandatDrucken1Click()
{
    printDebtorPapers(false);
}

void TMainForm::VorabankuendigungDrucken1Click()
{
    printDebtorPapers(true);
}

// Shared by both papers. The flag selects the checks, the dialog's variant, the title and the page
// builder; selection, creditor and preview are the same for both.
void TMainForm::printDebtorPapers(bool prenotification)
{
    const DebitSelection chosen = sepaDebitSelection();
    if (chosen.rows.empty()) {
        ui::showError(this, QStringLiteral("Die Liste der SEPA-Lastschriften ist leer; es wurde nichts gedruckt."));
        return;
    }
    const QChar separator = records::formats::decimalSeparator();
    const sepa::Creditor creditor = debitCreditor();
    const print::PaperFaults faults =
        print::paperFaults(creditor, chosen.list.records, chosen.rows, prenotification, separator);
    const QString what = prenotification ? QStringLiteral("Die Vorabankündigung") : QStringLiteral("Das Lastschriftmandat");
    if (!faults.empty()) {
        ui::showError(this, print::paperRefusalMessage(what, faults, 1));
        return;
    }
    const QDate today = QDate::currentDate();
    // The notice period is kept for the next time when confirmed changed.
    settings::StoredOptions stored = m_storages.mainForm ? m_storages.mainForm->storedOptions() : settings::StoredOptions{};
    // The value the dialog starts with, kept to tell later whether the user changed it. Without a
    // settings store it comes from default options.
    const int noticeDays = print::noticeDaysOf(stored.main.noticeDays);
    TDebitPaperForm dialog(prenotification ? TDebitPaperForm::Paper::Prenotification : TDebitPaperForm::Paper::Mandate,
                           today, pagesScopeText(chosen.rows.size(), chosen.selection), noticeDays, this);
    if (ui::exec(dialog) != QDialog::Accepted)
        return;
    // Nothing is stored for a mandate, for an unchanged period or without a settings store. The
    // whole stored set is passed along with the name of the one option that changed.
    if (prenotification && dialog.noticeDays() != noticeDays && m_storages.mainForm) {
        stored.main.noticeDays = dialog.noticeDays();
        m_storages.mainForm->storeOption("NoticeDaysEdit", stored);
    }

    // Filled once and read at each painting. A mandate takes only the kind from it, a
    // prenotification gets all of it.
    print::PrenotificationOptions options;
    options.letterDate = today;
    options.dueDate = dialog.dueDate();
    options.decimalSeparator = separator;
    options.kind = dialog.kind();
    const QString title = prenotification ? QStringLiteral("Vorabankündigung") : QStringLiteral("Lastschriftmandat");

    // A printer object of its own, so that A4, portrait and the margins set here leave the
    // settings of printer() alone.
    QPrinter previewPrinter(QPrinter::HighResolution);
    previewPrinter.setOutputFormat(printer().outputFormat());
    // Only for native output: naming a valid printer switches a QPrinter to native format, which
    // would undo the PDF format copied just above.
    if (printer().outputFormat() == QPrinter::NativeFormat)
        previewPrinter.setPrinterName(printer().printerName());
    previewPrinter.setPageSize(QPageSize(QPageSize::A4));
    previewPrinter.setPageOrientation(QPageLayout::Portrait);
    previewPrinter.setFullPage(false);
    QPrintPreviewDialog preview(&previewPrinter, this);
    preview.setObjectName(QStringLiteral("PrintPreviewDialog"));
    preview.setWindowTitle(title);
    // The preview emits this whenever it lays out its pages, and again with the real target when
    // the user prints. The pages are therefore rebuilt each time. Capturing by reference works
    // because the preview runs and ends while these locals still exist.
    connect(&preview, &QPrintPreviewDialog::paintRequested, this, guardedSlot([&](QPrinter *target) {
                const QImage noBackground;
                print::QtPrintDevice device(*target, m_printFont, noBackground);
                // Text is measured on the very device that is painted on, since line widths differ
                // with its resolution and fonts.
                const print::TextWidth width = print::deviceTextWidth(device);
                std::vector<print::PaperPage> pages;
                for (const std::size_t row : chosen.rows) {
                    const records::TSepaDebitRecord &debit = chosen.list.records[row];
                    pages.push_back(prenotification ? print::prenotificationPage(creditor, debit, options, width)
                                                    : print::mandatePage(creditor, options.kind, debit, width));
                }
                if (const auto error = print::printDebtorPapers(device, title, pages))
                    ui::showError(this, *error);
            }));
    ui::exec(preview);
}

void TMainForm::AlteLastschriftenUmwandeln1Click()
{
    // With no old debits, the report of an empty conversion serves as the message, and no question
    // is asked.
    if (DebitRecords.records.empty()) {
        ui::showError(this, sepa::conversionReport({}, 1));
        return;
    }
    const auto answer = ui::ask(
        this, QMessageBox::Question, ui::programName(),
        (DebitRecords.records.size() == 1
             ? QStringLiteral("Die alte Lastschrift als SEPA-Lastschrift anfügen?")
             : QStringLiteral("Die %1 alten Lastschriften als SEPA-Lastschriften anfügen?")
                   .arg(DebitRecords.records.size()))
            + QStringLiteral(" Die alten Lastschriften bleiben, wie sie sind."),
        QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes);
    if (answer != QMessageBox::Yes)
        return;
    // Works from the old records without changing their list, as the question promised. The result
    // may hold no records; appendSepaDebits accepts that too.
    const sepa::DebitConversion conversion = sepa::convertOldDebits(DebitRecords.records, &m_banks);
    // When the change was refused nothing was appended, so a report of converted debits would be
    // false.
    if (!appendSepaDebits(conversion.records))
        return;
    ui::ask(this, QMessageBox::Information, ui::programName(), sepa::conversionReport(conversion, 1),
            QMessageBox::Ok);
}

} // namespace app
