// "Markierte drucken..." and "Markierte Druckvorschau..." of the three
// record lists: the selected records, in list order, each as its own form
// in one print job (print core: recordbatch.h, batchprint.h).
//
// The steps: the date of the forms ("heutiges Datum" or "Datum wie
// gespeichert", preselected from "Immer aktuelles Datum übernehmen"); the
// records that cannot be printed named in one question (print without them
// or stop); when printing, the records the journal shows as printed within
// its period in one question ("Alle drucken", "Ohne diese drucken",
// "Abbrechen"); one print dialog and one job with the chosen printer's page
// correction, or the preview with every page; a journal line for each form
// printed. Nothing on the screen, in the lists or in the record files
// changes.
#include "tmainform.h"
#include "guarded.h"
#include "tmainform_kinds.h"
#include "tmainform_records.h"

#include "batchprint.h"
#include "cp1252.h"
#include "formats.h"
#include "messageboxes.h"
#include "printjournal.h"
#include "qtprintdevice.h"
#include "recordbatch.h"
#include "standardicon.h"
#include "tbitbtnxp.h"

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QMenu>
#include <QMessageBox>
#include <QPrinter>
#include <QPushButton>
#include <QSpinBox>
#include <QStyle>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace app {
namespace {

// A question with buttons of its own, through the program's dialog seam:
// the index of the button chosen in `captions`, or nothing when the box was
// closed without a choice.
std::optional<std::size_t> choose(QWidget *parent, const QString &text, const QStringList &captions,
                                  std::size_t preselected)
{
    // The box's own result is not used: with added buttons the choice is read from
    // clickedButton(), so the pointers are kept in caption order and the position of the clicked
    // one becomes the answer.
    QMessageBox box(QMessageBox::Question, ui::programName(), text, QMessageBox::NoButton, parent);
    box.setObjectName(QStringLiteral("BatchQuestion"));
    std::vector<QAbstractButton *> buttons;
    for (const QString &caption : captions)
        buttons.push_back(box.addButton(caption, QMessageBox::ActionRole));
    // As a standard Cancel button it also serves Escape and closing the window. It is not put into
    // `buttons`, so the search below misses it and the function returns nothing.
    box.addButton(QMessageBox::Cancel)->setText(QStringLiteral("Abbrechen"));
    // An index past the captions sets no default button here and leaves that choice to Qt.
    if (preselected < buttons.size())
        box.setDefaultButton(static_cast<QPushButton *>(buttons[preselected]));
    ui::exec(box);
    for (std::size_t i = 0; i < buttons.size(); ++i)
        if (box.clickedButton() == buttons[i])
            return i;
    return std::nullopt;
}

// Leaves in `batch` only the forms whose index `keep` accepts.
template <class Keep>
void keepForms(print::RecordBatch &batch, std::vector<journal::Entry> &entries, Keep keep)
{
    // `rows`, `forms` and `entries` run in parallel: position i in all three belongs to the same
    // record. They are therefore filtered together in one pass, and `keep` is asked with the
    // position before filtering. With three forms and the middle one refused, old positions 0 and
    // 2 become 0 and 1.
    print::RecordBatch kept;
    // The refused records are carried over whole, because `keep` judges just the printable forms.
    kept.unprintable = std::move(batch.unprintable);
    std::vector<journal::Entry> keptEntries;
    for (std::size_t i = 0; i < batch.rows.size(); ++i)
        if (keep(i)) {
            kept.rows.push_back(batch.rows[i]);
            kept.forms.push_back(std::move(batch.forms[i]));
            keptEntries.push_back(std::move(entries[i]));
        }
    batch = std::move(kept);
    entries = std::move(keptEntries);
}

} // namespace

// Runs after the three record boxes have their layouts and the "Datei" menu has its entries: the
// buttons are hung into the former, and the place of the new actions is searched among the latter.
void TMainForm::buildBatchCommands()
{
    const QString printCaption = QStringLiteral("Markierte drucken...");
    const QString previewCaption = QStringLiteral("Markierte Druckvorschau...");
    // One row for each record list. The row's position is also the index into PrintMarkedBtn and
    // PreviewMarkedBtn, so a further list needs a row here, a higher loop bound below and room in
    // both arrays.
    const struct {
        QGroupBox *box;
        const char *printName;
        const char *previewName;
        void (TMainForm::*print)();
        void (TMainForm::*preview)();
    } lists[] = {
        {m_domesticRecordsBox, "PrintMarkedBtn", "PreviewMarkedBtn", &TMainForm::PrintMarkedBtnClick,
         &TMainForm::PreviewMarkedBtnClick},
        {m_sepaRecordsBox, "SepaPrintMarkedBtn", "SepaPreviewMarkedBtn", &TMainForm::SepaPrintMarkedBtnClick,
         &TMainForm::SepaPreviewMarkedBtnClick},
        {m_debitRecordsBox, "DebitPrintMarkedBtn", "DebitPreviewMarkedBtn", &TMainForm::DebitPrintMarkedBtnClick,
         &TMainForm::DebitPreviewMarkedBtnClick},
    };
    for (std::size_t i = 0; i < 3; ++i) {
        const auto &l = lists[i];
        PrintMarkedBtn[i] = new TBitBtnXP(ui::standardIcon(QStyle::SP_DialogSaveButton), printCaption, l.box);
        PrintMarkedBtn[i]->setObjectName(QLatin1String(l.printName));
        PrintMarkedBtn[i]->setToolTip(QStringLiteral("Jeden markierten Datensatz als eigenes Formular drucken, "
                                                     "alle in einem Druckauftrag"));
        PreviewMarkedBtn[i] =
            new TBitBtnXP(ui::standardIcon(QStyle::SP_FileDialogContentsView), previewCaption, l.box);
        PreviewMarkedBtn[i]->setObjectName(QLatin1String(l.previewName));
        PreviewMarkedBtn[i]->setToolTip(QStringLiteral("Die Formulare der markierten Datensätze in der Druckvorschau"));
        // Below the list's commands, after a gap.
        auto *commands = static_cast<QBoxLayout *>(l.box->layout()->itemAt(l.box->layout()->count() - 1)->layout());
        // The last item of the box layout is either a nested layout, which then takes the buttons,
        // or a widget or spacer, for which layout() gives null and the buttons go straight under
        // the box's content. The nested one has to be a QBoxLayout, since the cast is unchecked
        // and addSpacing belongs to that class.
        if (commands) {
            commands->addSpacing(6);
            commands->addWidget(PrintMarkedBtn[i]);
            commands->addWidget(PreviewMarkedBtn[i]);
        } else {
            l.box->layout()->addWidget(PrintMarkedBtn[i]);
            l.box->layout()->addWidget(PreviewMarkedBtn[i]);
        }
        connect(PrintMarkedBtn[i], &QPushButton::clicked, this, guarded(this, l.print));
        connect(PreviewMarkedBtn[i], &QPushButton::clicked, this, guarded(this, l.preview));
    }

    // In "Datei", after the previews of the single forms.
    QAction *before = nullptr;
    // insertAction places an action in front of another, so the entry following
    // DruckvorschauLastschrift1 is looked up. If that action is last or not in the menu, `before`
    // stays null and Qt appends at the end.
    const QList<QAction *> actions = DateiMenu->actions();
    for (qsizetype i = 0; i + 1 < actions.size(); ++i)
        if (actions[i] == DruckvorschauLastschrift1)
            before = actions[i + 1];
    MarkierteDrucken1 = new QAction(printCaption, DateiMenu);
    MarkierteDrucken1->setObjectName(QStringLiteral("MarkierteDrucken1"));
    MarkierteDrucken1->setStatusTip(QStringLiteral("Die markierten Datensätze der gezeigten Liste drucken"));
    MarkierteDruckvorschau1 = new QAction(previewCaption, DateiMenu);
    MarkierteDruckvorschau1->setObjectName(QStringLiteral("MarkierteDruckvorschau1"));
    MarkierteDruckvorschau1->setStatusTip(
        QStringLiteral("Die markierten Datensätze der gezeigten Liste in der Druckvorschau"));
    // Both go in front of the same action, so the order of these two calls is the order in the
    // menu: print, then preview.
    DateiMenu->insertAction(before, MarkierteDrucken1);
    DateiMenu->insertAction(before, MarkierteDruckvorschau1);
    connect(MarkierteDrucken1, &QAction::triggered, this, guarded(this, &TMainForm::MarkierteDrucken1Click));
    connect(MarkierteDruckvorschau1, &QAction::triggered, this,
            guarded(this, &TMainForm::MarkierteDruckvorschau1Click));
}

// The buttons name their list themselves, whatever tab is shown; the menu commands further down
// take the list from the shown tab. Both ways end in printMarked, where the flag selects the
// preview.
void TMainForm::PrintMarkedBtnClick() { printMarked(FormKind::Domestic, false); }
void TMainForm::SepaPrintMarkedBtnClick() { printMarked(FormKind::Sepa, false); }
void TMainForm::DebitPrintMarkedBtnClick() { printMarked(FormKind::Debit, false); }
void TMainForm::PreviewMarkedBtnClick() { printMarked(FormKind::Domestic, true); }
void TMainForm::SepaPreviewMarkedBtnClick() { printMarked(FormKind::Sepa, true); }
void TMainForm::DebitPreviewMarkedBtnClick() { printMarked(FormKind::Debit, true); }

// Goes by which page contains a record box and not by tab numbers, so moving tabs does not disturb
// it. A page without one of the three lists gives nothing, and the menu commands then ask the user
// to open one.
std::optional<TMainForm::FormKind> TMainForm::kindOfShownTab() const
{
    const QWidget *shown = PageControl1 ? PageControl1->currentWidget() : nullptr;
    if (!shown)
        return std::nullopt;
    if (shown->isAncestorOf(m_domesticRecordsBox))
        return FormKind::Domestic;
    if (shown->isAncestorOf(m_sepaRecordsBox))
        return FormKind::Sepa;
    if (shown->isAncestorOf(m_debitRecordsBox))
        return FormKind::Debit;
    return std::nullopt;
}

void TMainForm::MarkierteDrucken1Click()
{
    if (const auto kind = kindOfShownTab())
        return printMarked(*kind, false);
    ui::ask(this, QMessageBox::Information, ui::programName(),
            QStringLiteral("Bitte zuerst die Seite mit der Liste öffnen, deren Datensätze gedruckt werden sollen."),
            QMessageBox::Ok);
}

void TMainForm::MarkierteDruckvorschau1Click()
{
    if (const auto kind = kindOfShownTab())
        return printMarked(*kind, true);
    ui::ask(this, QMessageBox::Information, ui::programName(),
            QStringLiteral("Bitte zuerst die Seite mit der Liste öffnen, deren Datensätze gezeigt werden sollen."),
            QMessageBox::Ok);
}

// Nothing as the result means the user closed the question, and the caller must stop. With one
// form per sheet there is no place to choose, so the layout comes back without a question.
std::optional<print::SheetLayout> TMainForm::askSheetLayout(FormKind kind)
{
    const std::size_t k = kindIndex(kind);
    print::SheetLayout layout;
    // Without its edit field a form kind falls back to one form per sheet and the default
    // distance.
    layout.formsPerSheet = FormsPerSheetEdit[k] ? FormsPerSheetEdit[k]->value() : 1;
    layout.formDistance = FormDistanceEdit[k] ? FormDistanceEdit[k]->value() : print::kDefaultFormDistanceMillimetres;
    if (layout.formsPerSheet <= 1)
        return layout;
    QStringList places;
    for (int slot = 1; slot <= layout.formsPerSheet; ++slot)
        places << QStringLiteral("%1. Formular").arg(slot);
    // Slots count from 1, the captions from 0. The remembered slot may stem from a larger sheet:
    // slot 4 with now 2 forms per sheet is clamped to 2 and preselects index 1. The early return
    // above ensures at least 2 forms here, so the clamp's bounds are in order.
    const int preselected = std::clamp(m_nextSlot[k], 1, layout.formsPerSheet) - 1;
    const auto answer = choose(this,
                               QStringLiteral("Erstes Formular auf dem Blatt:\nEin Blatt trägt %1 Formulare. Auf welchem "
                                              "Platz, von oben gezählt, beginnt der Druck?")
                                   .arg(layout.formsPerSheet),
                               places, std::size_t(preselected));
    if (!answer)
        return std::nullopt;
    layout.firstSlot = int(*answer) + 1;
    return layout;
}

// Works out where the next job of this kind would go on, which askSheetLayout then preselects. A
// job without forms leaves the remembered slot alone, and the second test keeps the modulo from
// dividing by zero.
void TMainForm::rememberSheet(FormKind kind, const print::SheetLayout &sheet, int printed)
{
    if (printed <= 0 || sheet.formsPerSheet <= 0)
        return;
    // With 3 forms per sheet, a start at slot 2 and 4 forms printed, the slots used are 2, 3, 1,
    // 2; (2 - 1 + 4) % 3 + 1 gives 3 as the next. A job that ends on a full sheet gives 1 again.
    m_nextSlot[kindIndex(kind)] = (sheet.firstSlot - 1 + printed) % sheet.formsPerSheet + 1;
}

// All questions come before the output, and leaving one of them ends the command with nothing
// printed or noted. The questions about single records come first, so that sheet layout, codes and
// job see the final set of forms.
void TMainForm::printMarked(FormKind kind, bool preview)
{
    const std::vector<int> rows = selectedRows(recordList(kind));
    if (rows.empty()) {
        ui::ask(this, QMessageBox::Information, ui::programName(),
                QStringLiteral("Es ist kein Datensatz markiert."), QMessageBox::Ok);
        return;
    }

    // The date of the forms.
    const auto date = choose(this, QStringLiteral("Welches Datum sollen die Formulare tragen?"),
                             {QStringLiteral("heutiges Datum"), QStringLiteral("Datum wie gespeichert")},
                             AktDateCheck->isChecked() ? 0 : 1);
    if (!date)
        return;
    print::ScreenFormats formats;
    formats.shortDateFormat = formats::shortDateFormat();
    formats.decimalSeparator = formats::decimalSeparator();
    // Index 0 is "heutiges Datum" in the captions above, so their order must stay in step with
    // this test.
    formats.alwaysToday = *date == 0;
    formats.today = QDate::currentDate();

    // The forms, and each one's journal line.
    const QChar separator = formats.decimalSeparator;
    const int days = ReprintDaysEdit ? ReprintDaysEdit->value() : journal::kDefaultRecentDays;
    // A period of 0 days switches the question about reprints off, and a preview does not ask it
    // either. The journal is then not read and the `printedLast` entries stay empty.
    const bool askAgain = !preview && days > 0;
    journal::PrintedIndex index;
    if (askAgain)
        index = journal::PrintedIndex(journal::readJournal(DataPath).entries);
    // Taken once, so that the period is measured from the same moment for all records of the job.
    const QDateTime now = QDateTime::currentDateTime();
    print::RecordBatch batch;
    std::vector<journal::Entry> entries;
    std::vector<std::optional<QDateTime>> printedLast;
    std::vector<records::TSepaRecord> sepa;
    if (kind == FormKind::Sepa) {
        batch = print::sepaBatch(SepaRecords.records, rows, formats, fieldsToPrint(), sepaJobOptions(),
                                 print::payeeIbanCheck(m_banks));
        // Goes through batch.rows and not the selected `rows`, because unprintable records have no
        // form. That keeps `sepa`, `entries` and `printedLast` in step with batch.forms. The
        // record is copied, as the GiroCode step needs it after the filtering.
        for (const int row : batch.rows) {
            const records::TSepaRecord &r = SepaRecords.records[std::size_t(row)];
            sepa.push_back(r);
            entries.push_back(journal::entryOf(r, journal::Output::Sepa, separator));
            printedLast.push_back(askAgain ? index.printedWithin(r, days, now, separator) : std::nullopt);
        }
    } else {
        // Domestic and debit records share one type, so the output and the record kind have to be
        // handed to the journal separately to tell them apart.
        const auto &list = kind == FormKind::Domestic ? DomesticRecords.records : DebitRecords.records;
        batch = print::transferBatch(list, rows, formats, DontPrintDateCheck->isChecked());
        const auto output = kind == FormKind::Domestic ? journal::Output::Domestic : journal::Output::Debit;
        const auto recordKind = kind == FormKind::Domestic ? journal::RecordKind::Domestic : journal::RecordKind::Debit;
        for (const int row : batch.rows) {
            const records::TTransferRecord &r = list[std::size_t(row)];
            entries.push_back(journal::entryOf(r, output, separator));
            printedLast.push_back(askAgain ? index.printedWithin(r, days, now, separator, recordKind) : std::nullopt);
        }
    }

    // The records that cannot be printed, in one question.
    if (!batch.unprintable.empty()) {
        // With no printable record left there is nothing to decide, so the text is shown with OK
        // alone; otherwise Yes goes on without the refused ones.
        const QString text = print::unprintableText(batch, false);
        if (batch.rows.empty()) {
            ui::ask(this, QMessageBox::Warning, ui::programName(), text, QMessageBox::Ok);
            return;
        }
        if (ui::ask(this, QMessageBox::Question, ui::programName(), text, QMessageBox::Yes | QMessageBox::No,
                    QMessageBox::Yes)
            != QMessageBox::Yes)
            return;
    }

    // The records printed within the journal's period, in one question.
    QStringList again;
    // Cuts each text before " Noch einmal", so that the question stands once under the joined
    // lines instead of behind each of them.
    for (std::size_t i = 0; i < entries.size(); ++i)
        if (printedLast[i])
            again << journal::printedAgainQuestion(entries[i].payee, entries[i].amount, entries[i].currency,
                                                   printedLast[i]->date())
                         .section(QStringLiteral(" Noch einmal"), 0, 0);
    if (!again.isEmpty()) {
        const auto answer = choose(this,
                                   again.join(u'\n') + QStringLiteral("\n\nNoch einmal drucken?"),
                                   {QStringLiteral("Alle drucken"), QStringLiteral("Ohne diese drucken")}, 1);
        if (!answer)
            return;
        // Index 1 is "Ohne diese drucken". `sepa` is filtered here by the same flags that
        // keepForms applies to the batch and the entries; left out, the codes would land beside
        // the wrong forms. `printedLast` keeps its old length and must not be matched with the
        // batch after this.
        if (*answer == 1) {
            std::vector<bool> keep;
            for (const auto &last : printedLast)
                keep.push_back(!last);
            std::vector<records::TSepaRecord> keptSepa;
            for (std::size_t i = 0; i < sepa.size(); ++i)
                if (keep[i])
                    keptSepa.push_back(sepa[i]);
            sepa = std::move(keptSepa);
            keepForms(batch, entries, [&keep](std::size_t i) { return bool(keep[i]); });
            // If all records had been printed within the period, none remains and the command ends
            // without a further question.
            if (batch.forms.empty())
                return;
        }
    }

    // The GiroCode beside each SEPA form, as the single print puts it.
    std::vector<std::optional<girocode::QrMatrix>> codes(batch.forms.size());
    // `codes` is sized after the filtering, one place per form. It stays empty for the other kinds
    // and for a record whose data gives no valid payload; such a form is printed without a code.
    if (kind == FormKind::Sepa && wantsGiroCodeOnPage())
        for (std::size_t i = 0; i < sepa.size(); ++i) {
            const girocode::Payload payload = girocode::makePayload(girocode::transferOf(sepa[i]), separator, &m_banks);
            if (payload.ok())
                codes[i] = girocode::encodeQr(payload.bytes, nullptr);
        }

    const std::optional<print::SheetLayout> layout = askSheetLayout(kind);
    if (!layout)
        return;
    const print::PrintJobKind job = jobKindOf(kind);
    // Preview and print share this call, so both get the same forms, codes and layout. It captures
    // by reference and must therefore not outlive this method.
    const auto run = [&](QPrinter &target) {
        // A copy of the table: the job's change to it stays in the copy.
        records::TFieldOffsets offsets = jobOffsets(kind);
        return printForms(target, job, batch.forms, codes, offsets, *layout);
    };

    // The preview ends here: no printer dialog, no journal line, and the remembered slot stays as
    // it was.
    if (preview) {
        showPreview(QStringLiteral("Druckvorschau: %1, %2 markierte Datensätze").arg(formTitle(kind)).arg(batch.forms.size()),
                    job, [&](QPrinter &previewPrinter) { run(previewPrinter); });
        return;
    }
    if (!askForPrinter())
        return;
    // A job that reports failure leaves slot and journal untouched, so its forms do not count as
    // printed the next time.
    if (!run(printer()))
        return;
    rememberSheet(kind, *layout, int(batch.forms.size()));
    // The forms are already printed at this point, so a journal that cannot be written is reported
    // and nothing is taken back; the marks are refreshed either way.
    if (const auto error = journal::noteOutputs(DataPath, entries, printTarget()))
        ui::ask(this, QMessageBox::Critical, QStringLiteral("Fehler"), *error, QMessageBox::Ok);
    refreshPrintedMarks();
}

} // namespace app
