// The menu bar of the main window. Every menu and every entry is made here,
// in the order the menu bar shows them; each entry calls its handler.
#include "tmainform.h"
#include "guarded.h"

#include <QMenu>
#include <QMenuBar>

namespace app {
namespace {

// Fills the "Datei" menu and then has the two menus after it built. Each entry goes through
// addEntry, which appends it, so the order of the statements is the order on screen. The action is
// kept in a member of the form and its triggered signal is connected to a click handler of the
// form. Several of these handlers also serve buttons in the window, so a change to one of them
// affects both ways in.
QAction *addEntry(QMenu *menu, const char *name, const QString &caption)
{
    // The menu owns the action it creates, so the members that hold these pointers must not delete
    // them.
    QAction *action = menu->addAction(caption);
    // The name is read as Latin-1, so it has to stay plain ASCII; umlauts belong in the caption,
    // which is a QString.
    action->setObjectName(QLatin1String(name));
    return action;
}

} // namespace

void TMainForm::buildMenus()
{
    DateiMenu = menuBar()->addMenu(QStringLiteral("Datei"));
    DateiMenu->setObjectName(QStringLiteral("DateiMenu"));
    DruckenEUberweisung1 =
        addEntry(DateiMenu, "DruckenEUberweisung1", QStringLiteral("Drucken EU Überweisung..."));
    connect(DruckenEUberweisung1, &QAction::triggered, this, guarded(this, &TMainForm::BitBtnXP3Click));
    Druckvorschaualteberweisung1 = addEntry(DateiMenu, "Druckvorschaualteberweisung1",
                                            QStringLiteral("Druckvorschau alte Überweisung..."));
    // The same handler as the preview button of the domestic form: it ends in previewForm, which
    // stops with a message if the amount field holds no number.
    connect(Druckvorschaualteberweisung1, &QAction::triggered, this, guarded(this, &TMainForm::PreviewBtnClick));
    DruckvorschauEUberweisung1 = addEntry(DateiMenu, "DruckvorschauEUberweisung1",
                                          QStringLiteral("Druckvorschau EU Überweisung..."));
    // The preview takes the offset table of the bank form that SepaFormIndex names at that moment,
    // so a choice made in "Felderkorrektur EU" counts from the next preview on.
    connect(DruckvorschauEUberweisung1, &QAction::triggered, this, guarded(this, &TMainForm::SepaPreviewBtnClick));
    DruckvorschauLastschrift1 = addEntry(DateiMenu, "DruckvorschauLastschrift1",
                                         QStringLiteral("Druckvorschau Lastschrift..."));
    // This path first calls buildDebitScreens, so the entry works even if the debit screens have
    // not been opened yet.
    connect(DruckvorschauLastschrift1, &QAction::triggered, this, guarded(this, &TMainForm::DebitPreviewBtnClick));
    DateiMenu->addSeparator();
    AlteKontodatenumwandeln1 =
        addEntry(DateiMenu, "AlteKontodatenumwandeln1", QStringLiteral("Alte Kontodaten umwandeln..."));
    connect(AlteKontodatenumwandeln1, &QAction::triggered, this, guarded(this, &TMainForm::AlteKontodatenumwandeln1Click));
    // Despite the "Import" in its name this is the export entry; the import is the entry whose
    // name ends in 1. Keep the digits in mind when connecting, since the two handlers differ only
    // in them.
    CSVImportEuroberweisung2 = addEntry(DateiMenu, "CSVImportEuroberweisung2",
                                        QStringLiteral("CSV Export EU Überweisungen..."));
    connect(CSVImportEuroberweisung2, &QAction::triggered, this, guarded(this, &TMainForm::CSVImportEuroberweisung2Click));
    CSVTabellenkalkulationEU1 = addEntry(DateiMenu, "CSVTabellenkalkulationEU1",
                                         QStringLiteral("CSV Export für Tabellenkalkulation..."));
    // The entry for the old transfers further down has the very same caption, so the status tip is
    // what tells the two apart in words.
    CSVTabellenkalkulationEU1->setStatusTip(QStringLiteral("EU Überweisungen als CSV-Datei für eine Tabellenkalkulation"));
    connect(CSVTabellenkalkulationEU1, &QAction::triggered, this, guarded(this, &TMainForm::CSVTabellenkalkulationEU1Click));
    CSVImportEuroberweisung1 = addEntry(DateiMenu, "CSVImportEuroberweisung1",
                                        QStringLiteral("CSV Import EU Überweisungen..."));
    connect(CSVImportEuroberweisung1, &QAction::triggered, this, guarded(this, &TMainForm::CSVImportEuroberweisung1Click));
    CSVExportalteberweisungen1 = addEntry(DateiMenu, "CSVExportalteberweisungen1",
                                          QStringLiteral("CSV Export alte Überweisungen..."));
    connect(CSVExportalteberweisungen1, &QAction::triggered, this, guarded(this, &TMainForm::CSVExportalteberweisungen1Click));
    CSVTabellenkalkulationalt1 = addEntry(DateiMenu, "CSVTabellenkalkulationalt1",
                                          QStringLiteral("CSV Export für Tabellenkalkulation..."));
    // Counterpart of the tip on the EU entry; change both together so that they stay
    // distinguishable.
    CSVTabellenkalkulationalt1->setStatusTip(
        QStringLiteral("Alte Überweisungen als CSV-Datei für eine Tabellenkalkulation"));
    connect(CSVTabellenkalkulationalt1, &QAction::triggered, this, guarded(this, &TMainForm::CSVTabellenkalkulationalt1Click));
    CSVImportalteberweisungen1 = addEntry(DateiMenu, "CSVImportalteberweisungen1",
                                          QStringLiteral("CSV Import alte Überweisungen..."));
    connect(CSVImportalteberweisungen1, &QAction::triggered, this, guarded(this, &TMainForm::CSVImportalteberweisungen1Click));
    CSVExportLastschriften1 = addEntry(DateiMenu, "CSVExportLastschriften1",
                                       QStringLiteral("CSV Export SEPA-Lastschriften..."));
    connect(CSVExportLastschriften1, &QAction::triggered, this, guarded(this, &TMainForm::CSVExportLastschriften1Click));
    CSVImportLastschriften1 = addEntry(DateiMenu, "CSVImportLastschriften1",
                                       QStringLiteral("CSV Import SEPA-Lastschriften..."));
    connect(CSVImportLastschriften1, &QAction::triggered, this, guarded(this, &TMainForm::CSVImportLastschriften1Click));
    SEPAXMLExportEUberweisungen1 = addEntry(DateiMenu, "SEPAXMLExportEUberweisungen1",
                                            QStringLiteral("SEPA-XML Export EU Überweisungen..."));
    connect(SEPAXMLExportEUberweisungen1, &QAction::triggered, this,
            guarded(this, &TMainForm::SEPAXMLExportEUberweisungen1Click));
    SEPAXMLExportLastschriften1 = addEntry(DateiMenu, "SEPAXMLExportLastschriften1",
                                           QStringLiteral("SEPA-XML Export Lastschriften..."));
    connect(SEPAXMLExportLastschriften1, &QAction::triggered, this,
            guarded(this, &TMainForm::SEPAXMLExportLastschriften1Click));
    LastschriftmandatDrucken1 = addEntry(DateiMenu, "LastschriftmandatDrucken1",
                                         QStringLiteral("Lastschriftmandat drucken..."));
    connect(LastschriftmandatDrucken1, &QAction::triggered, this,
            guarded(this, &TMainForm::LastschriftmandatDrucken1Click));
    VorabankuendigungDrucken1 = addEntry(DateiMenu, "VorabankuendigungDrucken1",
                                         QStringLiteral("Vorabankündigung drucken..."));
    connect(VorabankuendigungDrucken1, &QAction::triggered, this,
            guarded(this, &TMainForm::VorabankuendigungDrucken1Click));
    AlteLastschriftenUmwandeln1 = addEntry(DateiMenu, "AlteLastschriftenUmwandeln1",
                                           QStringLiteral("Alte Lastschriften umwandeln..."));
    connect(AlteLastschriftenUmwandeln1, &QAction::triggered, this,
            guarded(this, &TMainForm::AlteLastschriftenUmwandeln1Click));
    DateiMenu->addSeparator();
    // Ends the program as the exit button does, through the same question.
    Beenden1 = addEntry(DateiMenu, "Beenden1", QStringLiteral("Beenden"));
    // Qt maps Qt::CTRL to the Command key on macOS, so the shortcut is the usual one for quitting
    // there too.
    Beenden1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    connect(Beenden1, &QAction::triggered, this, guarded(this, &TMainForm::EndeBtnClick));
    // Both calls have to follow the "Datei" menu, and in this order, because addMenu appends to
    // the menu bar; swapping them would swap the menus.
    buildEditMenu();        // "Bearbeiten", after "Datei"
    // Besides its menu this connects KorrektBtn, BitBtnXP19 and BitBtnXP20, so those buttons must
    // exist before buildMenus is called. It also reads the stored bank form states, which must be
    // loaded by then for the right entry to be checked.
    buildFieldCorrection(); // "Felderkorrektur EU", after "Bearbeiten"
}

} // namespace app
