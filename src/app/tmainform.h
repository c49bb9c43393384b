// The main window. It owns all working state of a run: the three record
// files' contents (records, offset tables, column widths, print settings),
// the data folder `DataPath` and the program folder.
//
// Life cycle: constructed with the start-up options; the first show runs the
// one-time initialisation (FormShow), which fixes DataPath and loads the
// three record files into the lists. Closing asks for confirmation
// (FormCloseQuery); destroying the window after its first show writes the
// three record files (FormDestroy). A window that was never shown writes
// nothing.
#pragma once

#include "bankdirectory.h"
#include "debitxml.h"
#include "batchprint.h"
#include "entrycontrols.h"
#include "fieldoffsets.h"
#include "formstorage.h"
#include "girocode.h"
#include "printjournal.h"
#include "qrmatrix.h"
#include "listhistory.h"
#include "listops.h"
#include "printjob.h"
#include "folderlock.h"
#include "recordfiles.h"
#include "slotfilling.h"
#include "startupoptions.h"

#include <QDate>
#include <QFont>
#include <QImage>
#include <QMainWindow>
#include <array>
#include <functional>
#include <memory>
#include <optional>

class QAction;
class QCheckBox;
class QDoubleSpinBox;
class QSpinBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPrinter;
class QPushButton;
class QRadioButton;
class QScrollArea;
class QTabWidget;
class QTimer;
class QTreeView;
class QVBoxLayout;
class TBitBtnXP;

namespace records {
class RecordListModel;
}

namespace csv {
struct ImportResult;
}

namespace ui {
class DecimalField;
class FilenameEdit;
class HintLabel;
class ImageButton;
class TextField;
} // namespace ui

namespace app {

class TDataPathForm;
class TFeldKForm;
class TOverTakeForm;
class TSkontoForm;
class TToPrintForm;
class PrintedMarkDelegate;
class TUmbenennenForm;

// The dialogs the main window uses. They live as long as it does; any of
// them may be missing (then its use does nothing). The data folder, rename
// and fields-to-print dialogs are made right after the window, since its
// first show reads their stored values; the field correction, take-over
// and cash discount dialogs may be made when first used (setDialogMaker).
struct Dialogs {
    TFeldKForm *feldK = nullptr;
    TOverTakeForm *overTake = nullptr;
    TSkontoForm *skonto = nullptr;
    TToPrintForm *toPrint = nullptr;
    TDataPathForm *dataPath = nullptr;
    TUmbenennenForm *umbenennen = nullptr;
};

// The dialogs that may be made when first used.
enum class LaterDialog { FeldK, OverTake, Skonto };

class TMainForm : public QMainWindow {
    Q_OBJECT
public:
    explicit TMainForm(StartupOptions options, QWidget *parent = nullptr);
    ~TMainForm() override;

    void setDialogs(const Dialogs &dialogs);
    // Called with a dialog of the list above when the window is about to use
    // it and does not have it; it makes the dialog and hands it over through
    // setDialogs.
    void setDialogMaker(std::function<void(LaterDialog)> make);
    // Settings store: at the end of a run, every window storage restored
    // and not saved since saves once more (the dialogs first). The windows
    // call it before they are destroyed.
    void saveStoredValuesAtEnd();

    // Fixed by the first show; empty before.
    bool started() const { return m_started; }
    const QString &dataPath() const { return DataPath; }
    const QString &programFolder() const { return m_programFolder; }

    const records::DomesticFile &domesticRecords() const { return DomesticRecords; }
    const records::SepaFile &sepaRecords() const { return SepaRecords; }
    const records::DebitFile &debitRecords() const { return DebitRecords; }
    const records::SepaDebitFile &sepaDebitRecords() const { return SepaDebitRecords; }

    // Record files in DataPath: domestic transfers, SEPA transfers, direct
    // debits. Loading fills the list, its column widths and (domestic) the
    // four millimetre settings; a missing file changes nothing, and a file
    // that is there but cannot be read is left alone and makes its list
    // read-only. Saving writes the whole file; it does nothing before the
    // first show or while another program holds the data folder. A save
    // that fails keeps the records in memory, says so once, and the next
    // successful save writes every list that is still unsaved.
    void LoadPersons();
    void LoadPersons2();
    void LoadPersons3();
    void SavePersons();
    void SavePersons2();
    void SavePersons3();
    // The SEPA direct debits (personen24neu.dat), as the three above.
    void LoadSepaDebits();
    void SaveSepaDebits();

    // Rebuild a list from its records (no row is selected afterwards), then
    // save its file.
    void UpdateList();
    void UpdateList2();
    void UpdateList3();
    void UpdateSepaDebitList();

    // The per-user data folder; with `create`, it is made if missing.
    QString GetProgramDir(bool create) const;

    // ---- The data folder shared with other programs (tmainform_datafolder.cpp) ----
    // The window holds the data folder's lock from its first show to its
    // end. When another program holds it, the lists are read-only, a line
    // above the tabs names the holder, and the window takes the folder over
    // (reading the lists anew) as soon as it is free.
    bool dataFolderHeld() const;
    bool listsReadOnly() const;
    // The line above the tabs; hidden while there is nothing to say.
    QLabel *dataFolderNotice() const { return DataFolderNotice; }
    // Whether a list still holds records that could not be saved.
    bool hasUnsavedRecords() const;
    // Waits for the record files still being written in the background and
    // tells their outcome as every save does.
    void settleSaves();
    // One attempt to take the data folder over (the window retries every
    // two seconds while another program holds it).
    void retryDataFolderLock();

    // The three kinds of form, each with its entry screen and record list,
    // and the SEPA direct debits with theirs, which are not printed on a form.
    enum class FormKind { Domestic, Sepa, Debit, SepaDebit };

    // ---- Entry screens (tmainform_entry.cpp) ----
    // The control that shows field `index` (0-based, record order) of a
    // record of `kind`: a line edit, combo box, amount field or date picker;
    // null for the SEPA record's bank name, which has no control.
    QWidget *fieldControl(FormKind kind, int index) const;
    // The screens of the tabs "Lastschrift" and "SEPA-Lastschrift" are built
    // when one of the two tabs is first shown, or when code first reaches
    // their controls through fieldControl() or datePicker(). Code that looks
    // their controls up by name builds them first with this.
    void buildEveryScreen();
    // The text a control shows; for a date picker its date in the short
    // date format in force; for a choice box that cannot be typed in (the
    // direct debit's sequence) the code of its choice.
    QString controlText(const QWidget *control) const;
    // Sets a control's text as typing would: its change handler runs when
    // the text really changes. Not for date pickers; a choice box is set to
    // the choice of the code, or to none. 
    void setControlText(QWidget *control, const QString &text);
    // DateEd, DateEdit1 or DateEdit2.
    QDateEdit *datePicker(FormKind kind) const;
    // The font every text of a print job is printed in; Arial, bold, 11
    // points until the user chooses another ("Schriftart...").
    const QFont &printFont() const { return m_printFont; }
    // The background scan of the SEPA form as read when its file name was
    // set (tmainform_scan.cpp); null while there is none.
    const QImage &backgroundScan() const { return m_backgroundScan; }

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    // Building the window (tmainform.cpp).
    // `bannerText`: the line across the top; empty for that of the forms.
    QWidget *buildEntryTab(QTreeView *list, QWidget *&entryArea, QGroupBox *&recordsBox,
                           const QString &bannerText = {});
    QWidget *buildSettingsTab();
    QWidget *buildBottomBar();
    void centreOnScreen();

    // Life cycle (tmainform_startup.cpp).
    void FormShow();
    void FormCloseQuery(bool &canClose);
    void FormClose();
    void FormDestroy();
    void quitWithoutAsking();

    // Steps of the start and the shutdown that belong to features which are
    // not part of the program yet. Each is called at its place.
    void restoreStoredValues();    // settings store: the main window's options and fields
    void saveStoredValues();       // settings store: write them back
    void restoreRenameDialog();    // settings store: the five bank form names
    void restoreDataPathForm();    // settings store: the data folder choice
    void GrenzeCheckClick();       // 27-character limit of the entry fields
    // Printer choice (tmainform_printer.cpp): the window's printer from a
    // printer slot ("printer0") at start-up, and back into it at shutdown.
    void loadprinter(const QString &slot);
    void saveprinter(const QString &slot);
    // "Druckerkorrektur..." (PrinterCorrectionBtn) on the settings tab: the
    // page correction of the window's printer, or of another queue or the
    // PDF output, shown, edited and measured (TPrinterCorrectionForm) and
    // kept in the settings file by the queue's name.
    void PrinterCorrectionBtnClick();
    // The name `target`'s correction is kept under: the printer system's
    // name of its queue, or print::kPdfOutput for the PDF output.
    QString correctionKey(const QPrinter &target) const;
    void setDatePickersToToday();  // DateEd, DateEdit1, DateEdit2
    void restoreToPrintForm();     // settings store: the fields-to-print choice
    void applyGermanFormat();      // decimal comma when GermanFormatCheck is on
    // A click on "Datums- und Zahlenformat wie deutscher Sprachraum": the
    // German format, or back to the system's, at once.
    void GermanFormatCheckClick();

    // Handlers.
    void ConfigDataPathBtnClick();
    void wwwBtnClick();
    void ueberbtnClick();
    void EndeBtnClick();

    // ---- Entry screens (tmainform_entry.cpp) ----
    // Fills m_domesticEntry, m_sepaEntry and m_debitEntry with the entry
    // fields and connects their handlers.
    void buildEntryScreens();
    void connectEntryScreens();
    // The direct debit and SEPA direct debit screens (see buildEveryScreen):
    // built, connected, put into the window's focus order where they stand
    // on their tabs, and given what the start gave the other screens.
    void buildDebitScreens();
    void connectDebitScreens();
    void placeDebitScreensInFocusOrder();
    bool debitScreensBuilt() const { return m_debitScreensBuilt; }
    bool m_debitScreensBuilt = false;
    QDate m_startDay; // the date pickers' day at the first show
    // The date pickers in the short date format in force.
    void showDatesInFormat();

    // Reset "&Neu" of the domestic, SEPA and direct debit screen.
    void NewBtnClick();
    void BitBtnXP2Click();
    void BitBtnXP4Click();
    // Cash discount "Skonto" on the domestic, SEPA and direct debit amount.
    void BitBtnXP16Click();
    void BitBtnXP17Click();
    void BitBtnXP18Click();
    void applyCashDiscount(ui::AmountField *amount);
    // Normalises `amount` as leaving it does; a text that is no number
    // stays and is told in an error box ("Der Betrag „12a“ ist keine
    // Zahl."), and the answer is false.
    bool normaliseAmountOrSay(ui::AmountField *amount);
    // Tells in an error box that a millimetre field refused `text`.
    void millimetreFieldRefused(ui::DecimalField *field, const QString &text);
    // Print font "Schriftart..." on the settings tab.
    void FontBtnClick();
    // Print jobs (tmainform_print.cpp, see there).
    void PrintBtnClick();
    void BitBtnXP3Click();
    void BitBtnXP5Click();

    EntryControls m_entry;
    QFont m_printFont;

    // ---- Menu bar (tmainform_menus.cpp) ----
    // Builds the menus of the main window and connects their entries.
    void buildMenus();
    QMenu *DateiMenu = nullptr;                   // "Datei"
    QAction *DruckenEUberweisung1 = nullptr;      // "Drucken EU Überweisung...": the SEPA print job
    QAction *AlteKontodatenumwandeln1 = nullptr;  // "Alte Kontodaten umwandeln..."
    QAction *CSVImportEuroberweisung2 = nullptr;  // "CSV Export EU Überweisungen..."
    QAction *CSVImportEuroberweisung1 = nullptr;  // "CSV Import EU Überweisungen..."
    QAction *CSVExportalteberweisungen1 = nullptr; // "CSV Export alte Überweisungen..."
    QAction *CSVImportalteberweisungen1 = nullptr; // "CSV Import alte Überweisungen..."
    QAction *CSVExportLastschriften1 = nullptr;    // "CSV Export SEPA-Lastschriften..."
    QAction *CSVImportLastschriften1 = nullptr;    // "CSV Import SEPA-Lastschriften..."
    // "CSV Export für Tabellenkalkulation...", after each list's CSV export.
    QAction *CSVTabellenkalkulationEU1 = nullptr;
    QAction *CSVTabellenkalkulationalt1 = nullptr;
    QAction *SEPAXMLExportEUberweisungen1 = nullptr; // "SEPA-XML Export EU Überweisungen..."
    QAction *SEPAXMLExportLastschriften1 = nullptr;  // "SEPA-XML Export Lastschriften..."
    QAction *LastschriftmandatDrucken1 = nullptr;    // "Lastschriftmandat drucken..."
    QAction *VorabankuendigungDrucken1 = nullptr;    // "Vorabankündigung drucken..."
    QAction *AlteLastschriftenUmwandeln1 = nullptr;  // "Alte Lastschriften umwandeln..."
    QAction *Beenden1 = nullptr; // "Beenden" (Ctrl+Q): ends the program through the exit question

    // ---- CSV exchange (tmainform_csv.cpp) ----
    // Save dialog, then ExportToFile / ExportToFilealt; open dialog, then
    // the import appends to the list, which is rebuilt and saved. Failures
    // are shown in an error box; a cancelled dialog does nothing.
    void CSVImportEuroberweisung2Click();
    void CSVImportEuroberweisung1Click();
    void CSVExportalteberweisungen1Click();
    void CSVImportalteberweisungen1Click();
    // The SEPA direct debits: the whole list in its order to a file of the
    // nine columns, and a file's records appended to the list.
    void CSVExportLastschriften1Click();
    void CSVImportLastschriften1Click();
    // The save dialog, then the list in its displayed order for a
    // spreadsheet (csv::spreadsheetExport): SEPA / domestic.
    void CSVTabellenkalkulationEU1Click();
    void CSVTabellenkalkulationalt1Click();
    // Writes the SEPA / domestic list in its displayed order to `fileName`,
    // replacing it as a whole; after a failed second attempt the error box
    // names the file and the file is left as it was.
    void ExportToFile(const QString &fileName);
    void ExportToFilealt(const QString &fileName);
    // After an import into the list of `kind` that had `before` records:
    // the new records as one change, or the word that there were none.
    void importDone(FormKind kind, const QString &file, std::size_t before, const csv::ImportResult &result);

    // ---- SEPA-XML for the bank (tmainform_sepaxml.cpp) ----
    // The selected SEPA records (all when none is selected) as one credit
    // transfer file: refused records named in an error box first, then the
    // execution date dialog, the save dialog and the file.
    void SEPAXMLExportEUberweisungen1Click();

    // ---- SEPA direct debits put out (tmainform_debits.cpp) ----
    // The chosen SEPA direct debits (all when none is selected) as one
    // direct debit file: refused records and creditor faults named first,
    // then the kind and collection date dialog, the save dialog, the file
    // and its journal lines.
    void SEPAXMLExportLastschriften1Click();
    // The mandate or the pre-notification of the chosen direct debits, one
    // page each, in the print preview (from there to a printer or PDF).
    void LastschriftmandatDrucken1Click();
    void VorabankuendigungDrucken1Click();
    void printDebtorPapers(bool prenotification);
    // The old direct debits appended to the SEPA direct debits, after a
    // question; the message then names every record still to be completed.
    void AlteLastschriftenUmwandeln1Click();
    // The buttons of the three commands above below the list of the tab
    // "SEPA-Lastschrift".
    void buildSepaDebitCommands();
    TBitBtnXP *LastschriftmandatBtn = nullptr;
    TBitBtnXP *VorabankuendigungBtn = nullptr;
    TBitBtnXP *AlteLastschriftenBtn = nullptr;
    // The SEPA direct debits and the rows chosen of them.
    struct DebitSelection {
        records::SepaDebitFile list;
        std::vector<std::size_t> rows;
        bool selection = false; // rows are the selected ones, not all
    };
    DebitSelection sepaDebitSelection();
    sepa::Creditor debitCreditor() const;
    // Appends `added` to the SEPA direct debits and saves them; false after
    // the error was shown.
    bool appendSepaDebits(const std::vector<records::TSepaDebitRecord> &added);

    // ---- Field correction and bank forms (tmainform_offsets.cpp) ----
    // The menu "Felderkorrektur EU" (the five SEPA bank forms as one group
    // of radio entries, the rename dialog, the SEPA field correction), and
    // the three field correction buttons of the settings tab connected.
    void buildFieldCorrection();
    // The field correction editors: the domestic table (KorrektBtn), the
    // direct debit table (BitBtnXP20), both rows 1 to 13, and the selected
    // bank form's SEPA table through SepaWorkOffsets, rows 1 to 16
    // (BitBtnXP19 and the menu entry). The dialog's caption names the form
    // and the bank form; OK refuses a cell that is no whole number, naming
    // it, and the dialog stays open (TFeldKForm).
    void KorrektBtnClick();
    void BitBtnXP20Click();
    void BitBtnXP19Click();
    void FelderkorrekturfreingestellteBankaufrufen1Click();
    // Fills the dialog for `editor` with `table`, runs it and on OK reads
    // the cells back into `table`. True when it closed with OK.
    bool editOffsets(print::OffsetEditor editor, records::TFieldOffsets &table);
    // Bank form 1 to 5: check the entry, SepaFormIndex := 0 to 4.
    void FormularBank11Click();
    void FormularBank21Click();
    void FormularBank31Click();
    void FormularBank41Click();
    void FormularBank51Click();
    void selectBankForm(int index);
    // SepaFormIndex from the checked entry; at the end of the first show.
    void selectSepaForm();
    // The rename dialog, then BenenneUm however it was closed.
    void Meneintrageumbenennen1Click();
    // The captions of the five bank form entries from the rename dialog.
    void BenenneUm();

    QMenu *FelderkorrekturEU1 = nullptr; // "Felderkorrektur EU"
    std::array<QAction *, 5> m_bankFormEntries{}; // FormularBank11 .. FormularBank51
    QAction *Meneintrageumbenennen1 = nullptr;
    QAction *FelderkorrekturfreingestellteBankaufrufen1 = nullptr;

    // ---- Print preview and calibration sheet (tmainform_preview.cpp) ----
    // Connects the "Druckvorschau..." buttons and menu entries, and puts a
    // "Testdruck..." button beside each of the three field correction
    // buttons.
    void buildPreviews();
    // "Druckvorschau...": the page "D&rucken" prints for the domestic
    // transfer, the SEPA transfer and the direct debit, shown in the print
    // preview (zoom, printing from there). Nothing is stored, no offset
    // table and no field of the screen changes.
    void PreviewBtnClick();
    void SepaPreviewBtnClick();
    void DebitPreviewBtnClick();
    void previewForm(FormKind kind);
    // "Testdruck...": the calibration sheet of the domestic form, of the
    // SEPA bank form selected in "Felderkorrektur EU", and of the direct
    // debit, shown in the print preview.
    void KorrektTestBtnClick();
    void SepaTestBtnClick();
    void DebitTestBtnClick();
    void previewCalibrationSheet(FormKind kind);
    // Runs `paint` in Qt's print preview (through ui::exec) on a printer set
    // up like the chosen one, so that nothing done in the preview changes
    // the chosen printer. A template that cannot serve `job` on it is
    // reported in an error box instead.
    void showPreview(const QString &caption, print::PrintJobKind job,
                     const std::function<void(QPrinter &)> &paint);
    // The form's name for captions and the sheet: "Überweisung",
    // "Sepa/Euro Überweisung, " and the selected bank form's menu caption,
    // "Lastschrift".
    QString formTitle(FormKind kind) const;
    // The fields-to-print choice and the SEPA options of the settings tab
    // (tmainform_print.cpp).
    print::FieldsToPrint fieldsToPrint() const;
    print::SepaJobOptions sepaJobOptions() const;
    // The body of the three print jobs (tmainform_print.cpp), shared by
    // "D&rucken" and "Druckvorschau...": the screen of `kind` into `texts`
    // (with `normaliseAmount` the amount slot normalised as "D&rucken"
    // normalises the field, the field left as it is), then one page with
    // `offsets` (the job's table, changed as the job changes it) on
    // `printer`, in the slot of `sheet` when that has several forms. When
    // the job cannot print, shows why in an error box and returns false.
    bool runFormJob(FormKind kind, QPrinter &printer, records::TFieldOffsets &offsets,
                    print::PrintTexts &texts, bool normaliseAmount, const print::SheetLayout &sheet = {});
    // The offset table a job of `kind` prints with, as a copy: for the SEPA
    // form the selected bank form's table.
    records::TFieldOffsets jobOffsets(FormKind kind) const;
    QAction *Druckvorschaualteberweisung1 = nullptr; // "Druckvorschau alte Überweisung..."
    QAction *DruckvorschauEUberweisung1 = nullptr;  // "Druckvorschau EU Überweisung..."
    QAction *DruckvorschauLastschrift1 = nullptr;   // "Druckvorschau Lastschrift..."
    TBitBtnXP *KorrektTestBtn = nullptr; // "Testdruck..." beside "Felderkorrektur"
    TBitBtnXP *SepaTestBtn = nullptr;    // beside "Felderkorrektur EU Überweisung"
    TBitBtnXP *DebitTestBtn = nullptr;   // beside "Felderkorrektur Lastschrift"

    // ---- GiroCode (tmainform_girocode.cpp) ----
    // "GiroCode..." beside the SEPA tab's "Druckvorschau..." and the option
    // GiroCodeCheck on the settings tab, both made and connected.
    void buildGiroCode();
    // "GiroCode...": the code of the SEPA screen's transfer in its dialog,
    // or why there is none in a message box.
    void GiroCodeBtnClick();
    // The SEPA screen's texts that a GiroCode holds.
    girocode::Transfer sepaScreenTransfer() const;
    // Whether the SEPA page goes out with its scan (a picture loaded and
    // "Bild mit drucken" on) and GiroCodeCheck on.
    bool wantsGiroCodeOnPage() const;
    // The code the SEPA print job puts beside the form: the screen's, when
    // wantsGiroCodeOnPage and the transfer has one; nothing otherwise.
    std::optional<girocode::QrMatrix> giroCodeToPrint() const;
    // Before a SEPA print that wants the code: when the screen's transfer
    // has none, says why and asks whether to print without it ("Nein" is
    // the default). True to go on.
    bool mayPrintWithoutGiroCode();
    TBitBtnXP *GiroCodeBtn = nullptr;
    QCheckBox *GiroCodeCheck = nullptr; // "GiroCode neben dem Formular drucken"

    // ---- Print journal and sheets (tmainform_journal.cpp) ----
    // The settings of the sheets per form kind ("Formulare je Blatt", the
    // distance of the forms) and of the question before a print again, on
    // the settings tab.
    void buildJournalSettings();
    QSpinBox *ReprintDaysEdit = nullptr; // "Vor erneutem Druck fragen ... Tage"
    std::array<QSpinBox *, 3> FormsPerSheetEdit{};       // domestic, SEPA, debit
    std::array<QDoubleSpinBox *, 3> FormDistanceEdit{};  // millimetres
    // "Datei" -> "Druckprotokoll...": the journal of the data folder in the
    // dialog TJournalForm; a journal that cannot be read is told instead.
    void buildJournalCommands();
    void Druckprotokoll1Click();
    QAction *Druckprotokoll1 = nullptr; // "Druckprotokoll..."

    // ---- Printed marks in the lists (tmainform_marks.cpp) ----
    // Each list marks the records the journal shows as printed (a record
    // file is never touched); "Noch nicht gedruckte markieren" selects the
    // others. The journal is read again when it has changed: after this
    // window's outputs, when a list is loaded or rebuilt, and when the
    // program becomes active again (another program may have printed).
    void buildPrintedMarks();
    void refreshPrintedMarks(bool force = false);
    void UnprintedMarkBtnClick();
    void SepaUnprintedMarkBtnClick();
    void DebitUnprintedMarkBtnClick();
    void SepaDebitUnprintedMarkBtnClick();
    void markUnprinted(FormKind kind);
    std::array<PrintedMarkDelegate *, 4> m_printedMarks{}; // domestic, SEPA, debit, SEPA direct debit
    std::array<TBitBtnXP *, 4> UnprintedMarkBtn{};         // "Noch nicht gedruckte markieren"
    journal::PrintedIndex m_printedIndex;
    QString m_journalSeen; // the journal's path, size and time when last read

    // ---- The selected records in one job (tmainform_batch.cpp) ----
    // "Markierte drucken..." and "Markierte Druckvorschau...": every
    // selected record of a list, in list order, as its own form in one
    // print job, as taking it over and pressing "D&rucken" prints it. The
    // buttons beside each list; the entries in "Datei" work on the list of
    // the tab shown. The screen and the lists stay as they are.
    void buildBatchCommands();
    void PrintMarkedBtnClick();
    void SepaPrintMarkedBtnClick();
    void DebitPrintMarkedBtnClick();
    void PreviewMarkedBtnClick();
    void SepaPreviewMarkedBtnClick();
    void DebitPreviewMarkedBtnClick();
    void MarkierteDrucken1Click();
    void MarkierteDruckvorschau1Click();
    void printMarked(FormKind kind, bool preview);
    std::optional<FormKind> kindOfShownTab() const;
    std::array<TBitBtnXP *, 3> PrintMarkedBtn{};   // domestic, SEPA, debit: "Markierte drucken..."
    std::array<TBitBtnXP *, 3> PreviewMarkedBtn{}; // "Markierte Druckvorschau..."
    QAction *MarkierteDrucken1 = nullptr;          // "Markierte drucken..."
    QAction *MarkierteDruckvorschau1 = nullptr;    // "Markierte Druckvorschau..."
    // The sheets of a print of `kind` from the settings tab; with several
    // forms a sheet, first the question "Erstes Formular auf dem Blatt"
    // (preselected: the slot after the last form printed of that kind).
    // Nothing when the question was cancelled. `printed` forms later,
    // rememberSheet keeps the next slot for the next question.
    std::optional<print::SheetLayout> askSheetLayout(FormKind kind);
    void rememberSheet(FormKind kind, const print::SheetLayout &sheet, int printed);
    std::array<int, 3> m_nextSlot{1, 1, 1};

    // ---- Bank data (tmainform_bank.cpp) ----
    // Reads blz.dat from the program folder; called once by the first show.
    // A missing or unreadable file leaves the directory empty, silently.
    void LoadBLZ();
    // Bank name lookups: the payee's bank code into its "Kreditinstitut"
    // box (domestic, direct debit); each originator's bank code into its own
    // bank name field: BLZ2ED into Kredit2Ed, Edit9 into Edit10 (and its BIC
    // into Edit24), Edit18 into Edit19. BLZ2ED and Edit9 are followed by the
    // join of the originator's IBAN.
    void BankEDChange();
    void Edit13Change();
    void BLZ2EDChange();
    void Edit9Change();
    void Edit18Change();
    // The payee's BIC (Edit4) for the bank code of a German IBAN in Edit3. A
    // BIC the program filled in is cleared when the new IBAN's BIC is not
    // known; a BIC the user typed stays.
    void Edit3Change();
    // The originator's IBAN on the SEPA screen kept in step with its four
    // parts: split of IBANAufED, join on a change of a part.
    void IBANAufEDChange();
    void Edit22Change();
    void Edit23Change();
    void Edit8Change();
    void joinOriginatorIban();
    // The hints beside the IBAN fields and the account numbers with their
    // bank codes: each check again, after any change of the fields it reads
    // and once the directory is loaded. They only show; nothing is refused.
    void refreshCheckHints();
    // Before a SEPA print: when an IBAN on the screen is invalid, asks once
    // whether to print anyway ("Nein" is the default). True to go on.
    bool mayPrintIbans();
    // The print journal: a line for what the screen of `kind` put out to
    // `target` (printer queue or file); a journal that cannot be written is
    // told in an error box. Before a print, the question when the journal
    // shows the screen's transfer printed within the set period ("Nein" the
    // default); true when it may print.
    void noteScreenOutput(FormKind kind, int output, const QString &target);
    bool mayPrintAgain(FormKind kind);
    QString printTarget();
    // "Empfänger in IBAN umwandeln und in EU Überw. übernehmen...": the
    // domestic payee onto the SEPA screen with the IBAN of its account. An
    // amount that is no number is told in an error box and nothing moves.
    void CreateIBANBtnClick();
    // The domestic payee onto the SEPA screen; false (nothing changed) when
    // the domestic amount is no number. With `ownBic` the BIC field gets
    // the BIC of the IBAN's own bank, or is emptied when the directory
    // knows none.
    bool payeeToSepaScreen(bool ownBic);
    // "Alte Kontodaten umwandeln...": every domestic record into a new SEPA
    // record, through take-over, the payee onto the SEPA screen and the
    // SEPA append; the SEPA list is rebuilt and its file written once, at
    // the end. A record whose amount is no number is not converted; those
    // are named in one error box at the end.
    void AlteKontodatenumwandeln1Click();

    // BLZList and BICList: the bank code directory, empty until LoadBLZ.
    bank::BankDirectory m_banks;
    // Set while a split or join writes into the originator's IBAN fields.
    bool IBANUpdating = false;
    // The BICs the program last wrote into Edit4 and Edit24 (empty: none).
    QString m_filledPayeeBic;
    QString m_filledOriginatorBic;

    // ---- SEPA direct debits and their creditor (tmainform_sepadebit.cpp) ----
    // The creditor's fields on the settings tab (stored with the window's
    // other values) with the checks of its IBAN and identifier.
    QWidget *buildCreditorBox(QWidget *parent);
    void connectSepaDebitScreen();
    // "&Neu" of the SEPA direct debit screen: every field empty, the
    // sequence "Erstlastschrift".
    void SepaDebitNewBtnClick();
    // The debtor's BIC for the bank code of a German IBAN, as Edit3Change
    // fills the payee's.
    void DebtorIbanEditChange();
    // The hints of the direct debit screen and of the creditor.
    void refreshSepaDebitHints();
    QString m_filledDebtorBic;
    ui::TextField *CreditorNameEdit = nullptr;
    ui::TextField *CreditorStreetEdit = nullptr;
    ui::TextField *CreditorPostcodeEdit = nullptr;
    ui::TextField *CreditorTownEdit = nullptr;
    ui::TextField *CreditorCountryEdit = nullptr;
    ui::TextField *CreditorIbanEdit = nullptr;
    ui::TextField *CreditorBicEdit = nullptr;
    ui::TextField *CreditorIdEdit = nullptr;
    ui::HintLabel *CreditorIbanEditHint = nullptr;
    ui::HintLabel *CreditorIdEditHint = nullptr;
    ui::HintLabel *CreditorBicEditHint = nullptr;

    // ---- Record list commands (tmainform_listcmds.cpp, tmainform_takeover.cpp) ----
    // Fills the three "Datensätze" boxes around their lists with the search
    // box and the command buttons, and connects them.
    void buildRecordCommands();

    // Append the screen as a new last record.
    void NewEntryBtnClick();
    void BitBtnXP6Click();
    void BitBtnXP11Click();
    // Delete the selected records after one question.
    void DelEntryBtnClick();
    void BitBtnXP7Click();
    void BitBtnXP12Click();
    // Overwrite the first selected SEPA record (SEPA direct debit record)
    // with the screen.
    void AktuellBtnClick();
    void updateSelected(FormKind kind);
    // Take the first selected record back into the screen: every field, or
    // the groups chosen in TOverTakeForm.
    void OvertakeBtnClick();
    void BitBtnXP8Click();
    void BitBtnXP13Click();
    void OverPartBtnClick();
    void BitBtnXP9Click();
    void BitBtnXP14Click();
    // Find the next row holding the search box's text, with wrap-around.
    void BtBtnXP1Click();
    void BitBtnXP10Click();
    void BitBtnXP15Click();
    // Keys in the SEPA search box and list (Qt::Key); Enter searches.
    void Edit20KeyDown(int key);
    void ListView2KeyDown(int key);
    // Sort a list's records by the clicked column, then save its file.
    void ListView1ColumnClick(int column);
    void ListView2ColumnClick(int column);
    void ListView3ColumnClick(int column);
    // The same commands of the SEPA direct debit list (ListView4).
    void SepaDebitAppendBtnClick();
    void SepaDebitUpdateBtnClick();
    void SepaDebitDeleteBtnClick();
    void SepaDebitTakeOverBtnClick();
    void SepaDebitTakePartBtnClick();
    void SepaDebitSearchBtnClick();
    void ListView4ColumnClick(int column);
    // Scrolls `list` so that its first selected row is the first visible row,
    // as far as the list can scroll.
    void BringSelectedToTop(QTreeView *list);

    // The same commands for any list.
    template <class Visit>
    decltype(auto) withRecords(FormKind kind, Visit &&visit); // tmainform_records.h
    QTreeView *recordList(FormKind kind) const;
    void updateList(FormKind kind);
    void appendFromScreen(FormKind kind);
    void deleteSelected(FormKind kind);
    void takeOverAll(FormKind kind);
    void takeOverInPart(FormKind kind);
    void search(FormKind kind, const QString &text);
    void sortByColumn(FormKind kind, int column);

    // ---- Undo and the status line (tmainform_undo.cpp) ----
    // The menu "Bearbeiten" after "Datei": "Rückgängig" (Ctrl+Z) and
    // "Wiederholen" (Ctrl+Y) over the changes of every record list, one
    // history for all lists in the order the changes were made. Each
    // entry is enabled while there is something to take back or do again
    // and the lists may be changed.
    void buildEditMenu();
    // The status line at the window's foot; the bottom bar (home page,
    // info, exit) at its right end.
    void buildStatusLine();
    void RueckgaengigClick();
    void WiederholenClick();
    // A change made to the record array of `kind`'s list, as `change`
    // describes it: noted in the history, the list rebuilt and its file
    // saved, `caption` in the status line with the way back.
    template <class Record>
    void noteListChange(FormKind kind, const QString &caption, std::vector<Record> &list,
                        records::ListChange<Record> change); // tmainform_records.h
    void listChanged(FormKind kind, const QString &caption);
    void historyStepDone(const records::ListHistory::Outcome &outcome, bool undone);
    // The history of `kind`'s list dropped: its file was read anew.
    void forgetListHistory(FormKind kind);
    void refreshEditEntries();
    // `text` in the status line until the next message.
    void say(const QString &text);
    records::ListHistory m_listHistory;
    QMenu *BearbeitenMenu = nullptr;  // "Bearbeiten"
    QAction *Rueckgaengig1 = nullptr; // "Rückgängig"
    QAction *Wiederholen1 = nullptr;  // "Wiederholen"
    QLabel *StatusLabel = nullptr;    // the message in the status line

    // ---- Print jobs (tmainform_print.cpp) ----
    // "Zu druckende Felder...": shows TToPrintForm.
    void ToPrintBtnClick();
    // The print dialog on the chosen printer; false when it was cancelled.
    bool askForPrinter();
    // The printer chosen in the print dialog, kept for the run; made on
    // first use.
    QPrinter &printer();
    // The print settings of the settings tab as the engine takes them.
    print::PrintSettings printSettings() const;
    // The page correction kept for `target`'s queue (or the PDF output);
    // none when it has none.
    print::PageCorrection printerCorrection(const QPrinter &target) const;
    // Prints `texts` as one page of `kind` with `offsets` (the job's table:
    // DomesticOffsets, DebitOffsets or SepaWorkOffsets, or a copy) on
    // `target`. When the job cannot print, shows why in an error box
    // ("Fehler") and returns false; nothing is printed then. On a sheet of
    // several forms the page is placed in the sheet's first slot, as a batch
    // of one.
    bool PrintForm(QPrinter &target, print::PrintJobKind kind, const print::PrintTexts &texts,
                   records::TFieldOffsets &offsets, const print::SheetLayout &sheet = {});
    // Prints `forms` (with `codes[i]`, the GiroCode beside form i, if any)
    // as one job of `kind` on the sheets of `sheet`, as PrintForm does.
    bool printForms(QPrinter &target, print::PrintJobKind kind, const std::vector<print::PrintTexts> &forms,
                    const std::vector<std::optional<girocode::QrMatrix>> &codes, records::TFieldOffsets &offsets,
                    const print::SheetLayout &sheet);
    // True without `error`; else its message in an error box ("Fehler").
    bool jobDone(const std::optional<print::JobError> &error);

    std::shared_ptr<QPrinter> m_printer;
    QString m_printerSlotToLoad; // the kept choice to apply when the printer is made
    void applyPrinterChoice(const QString &file, const QString &slot);

    // ---- Background scan (tmainform_scan.cpp) ----
    QWidget *buildScanTab();
    // A new file name: read the picture; see the file for who hears of a
    // failure.
    void FilenameEdit1Change();
    // A file picked with the browse button.
    void FilenameEdit1Chosen();
    void loadBackgroundScan();
    // The picture values of the tab into `settings`.
    void backgroundSettings(print::PrintSettings &settings) const;
    QLabel *Label5 = nullptr;
    ui::FilenameEdit *FilenameEdit1 = nullptr;
    QLabel *ScanProblemLabel = nullptr;
    ui::DecimalField *LeftEd = nullptr;
    ui::DecimalField *TopEd = nullptr;
    ui::DecimalField *WidthEd = nullptr;
    QCheckBox *PrintPicCheck = nullptr;
    QScrollArea *ScrollBox1 = nullptr;
    QLabel *Image1 = nullptr;
    QImage m_backgroundScan;
    bool m_scanPicked = false; // the last change came from the browse button
    // The 16 slot texts of the last job that got past its print dialog.
    print::PrintTexts PrintTexts;
    // The SEPA bank form (0 to 4) whose offset table the SEPA job uses, and
    // the working copy of that table.
    int SepaFormIndex = 0;
    records::TFieldOffsets SepaWorkOffsets{};

    // Record files (tmainform_lists.cpp).
    void readSettingsInto(records::DomesticFile &file) const;
    // The data folder (tmainform_datafolder.cpp).
    enum ListIndex { DomesticList = 0, SepaList = 1, DebitList = 2, SepaDebitList = 3 };
    void takeDataFolder();
    // Saves each list that still holds unsaved records.
    void saveUnsavedLists();
    void showDataFolderNotice();
    // Whether the list of `kind` may be changed; when not, tells the user why.
    bool mayChange(FormKind kind);
    // Whether saving is possible now (the folder held, or not held by
    // another program); false while another program holds it.
    bool maySave();
    void loaded(ListIndex list, const records::LoadResult &result, const records::RecordFile &file);
    void saved(ListIndex list, const records::SaveResult &result, const records::RecordFile &file);
    records::RecordFile &recordFile(ListIndex list);
    // The save of `list`'s file in the background, if any, waited for and
    // told (see settleSaves); without `wait` only once its bytes are written.
    void settleSave(ListIndex list, bool wait = true);
    std::unique_ptr<records::DataFolderLock> m_lock;
    QTimer *m_lockRetry = nullptr;
    QLabel *DataFolderNotice = nullptr;
    std::array<bool, 4> m_unsaved{};         // the last save of the list failed
    std::array<QString, 4> m_unreadableFile; // the file could not be read at start
    bool m_toldUnwritable = false;           // the unwritable folder was reported
    bool m_savingPending = false;            // re-entry guard of the catch-up saves

    StartupOptions m_options;
    Dialogs m_dialogs;
    std::function<void(LaterDialog)> m_makeDialog;
    // The dialogs made on first use, after the maker was asked; null when
    // the window has none.
    TFeldKForm *feldKForm();
    TOverTakeForm *overTakeForm();
    TSkontoForm *skontoForm();

    // Settings store (tmainform_settings.cpp): the storages of this window
    // and of the dialogs, made by setDialogs.
    void attachStorages();
    QList<FormStorage *> storagesInEndOrder() const;
    struct Storages {
        std::unique_ptr<FormStorage> mainForm, toPrint, umbenennen, dataPath, overTake;
    };
    Storages m_storages;

    bool m_started = false;
    // Set while a command appends many records: the appends leave the list
    // and its file to the command, which refreshes and saves them once.
    bool m_batchAppend = false;
    bool m_askBeforeClosing = true;
    QString m_programFolder;
    QString DataPath;

    records::DomesticFile DomesticRecords;
    records::SepaFile SepaRecords;
    records::DebitFile DebitRecords;
    records::SepaDebitFile SepaDebitRecords;

    // Made once DataPath is fixed; until then nothing is read or written.
    struct RecordFiles {
        records::RecordFile domestic;
        records::RecordFile sepa;
        records::RecordFile debit;
        records::RecordFile sepaDebit;
    };
    std::optional<RecordFiles> m_files;

    QTabWidget *PageControl1 = nullptr;
    // The record lists and the models that show the record arrays in them.
    records::RecordListModel *m_domesticModel = nullptr;
    records::RecordListModel *m_sepaModel = nullptr;
    records::RecordListModel *m_debitModel = nullptr;
    records::RecordListModel *m_sepaDebitModel = nullptr;
    QTreeView *ListView1 = nullptr;
    QTreeView *ListView2 = nullptr;
    QTreeView *ListView3 = nullptr;
    QTreeView *ListView4 = nullptr; // the SEPA direct debits
    // Each entry tab: the entry fields on the left, "Datensätze" on the right.
    QWidget *m_domesticEntry = nullptr;
    QWidget *m_sepaEntry = nullptr;
    QWidget *m_debitEntry = nullptr;
    QWidget *m_sepaDebitEntry = nullptr;
    QGroupBox *m_domesticRecordsBox = nullptr;
    QGroupBox *m_sepaRecordsBox = nullptr;
    QGroupBox *m_debitRecordsBox = nullptr;
    QGroupBox *m_sepaDebitRecordsBox = nullptr;

    // Record list commands: search boxes and buttons of the three lists,
    // and the sort state they share.
    QLineEdit *Edit1 = nullptr;
    QLineEdit *Edit20 = nullptr;
    QLineEdit *Edit21 = nullptr;
    TBitBtnXP *BitBtnXP1 = nullptr;
    TBitBtnXP *BitBtnXP10 = nullptr;
    TBitBtnXP *BitBtnXP15 = nullptr;
    TBitBtnXP *NewEntryBtn = nullptr;
    TBitBtnXP *DelEntryBtn = nullptr;
    TBitBtnXP *OvertakeBtn = nullptr;
    TBitBtnXP *OverPartBtn = nullptr;
    TBitBtnXP *BitBtnXP6 = nullptr;
    TBitBtnXP *AktuellBtn = nullptr;
    TBitBtnXP *BitBtnXP7 = nullptr;
    TBitBtnXP *BitBtnXP8 = nullptr;
    TBitBtnXP *BitBtnXP9 = nullptr;
    TBitBtnXP *BitBtnXP11 = nullptr;
    TBitBtnXP *BitBtnXP12 = nullptr;
    TBitBtnXP *BitBtnXP13 = nullptr;
    TBitBtnXP *BitBtnXP14 = nullptr;
    // The SEPA direct debit list's search box and commands.
    QLineEdit *SepaDebitSearchEdit = nullptr;
    TBitBtnXP *SepaDebitSearchBtn = nullptr;
    TBitBtnXP *SepaDebitAppendBtn = nullptr;
    TBitBtnXP *SepaDebitUpdateBtn = nullptr;
    TBitBtnXP *SepaDebitDeleteBtn = nullptr;
    TBitBtnXP *SepaDebitTakeOverBtn = nullptr;
    TBitBtnXP *SepaDebitTakePartBtn = nullptr;
    records::ListSortState m_listSort; // SortColumn, SortDescending

    // Settings tab: command buttons and options.
    TBitBtnXP *KorrektBtn = nullptr;
    TBitBtnXP *BitBtnXP19 = nullptr;
    TBitBtnXP *BitBtnXP20 = nullptr;
    TBitBtnXP *ToPrintBtn = nullptr;
    TBitBtnXP *PrinterCorrectionBtn = nullptr; // "Druckerkorrektur..."
    TBitBtnXP *FontBtn = nullptr;
    TBitBtnXP *ConfigDataPathBtn = nullptr;
    QCheckBox *WaehrCheck = nullptr;
    QRadioButton *BankFormCheck = nullptr;
    QRadioButton *BelegCheck = nullptr;
    QCheckBox *GrenzeCheck = nullptr;
    QCheckBox *GermanFormatCheck = nullptr;
    QCheckBox *DontPrintDateCheck = nullptr;
    QCheckBox *IBANfortlaufendChek = nullptr;
    QCheckBox *DonotPrintCountryCodecheck = nullptr;
    QCheckBox *AutoDataCheck = nullptr;
    QCheckBox *AktualDataCheck = nullptr;
    QCheckBox *AktDateCheck = nullptr;
    QCheckBox *AbstandCheck = nullptr;
    ui::DecimalField *Form1YEd = nullptr;
    ui::DecimalField *Form2YEd = nullptr;
    ui::DecimalField *LeftMarginED = nullptr;
    ui::DecimalField *TopMarginED = nullptr;
    QVBoxLayout *m_settingsCommands = nullptr; // command buttons of the settings tab
    QVBoxLayout *m_settingsOptions = nullptr;  // option check boxes of the settings tab
    QVBoxLayout *m_printPosition = nullptr;    // the settings tab's left column below its commands

    QPushButton *wwwBtn = nullptr;
    ui::ImageButton *ueberbtn = nullptr;
    ui::ImageButton *EndeBtn = nullptr;
};

} // namespace app
