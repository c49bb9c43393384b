// Construction of the main window: tabs, record lists, settings tab and the
// bottom bar.
#include "tmainform.h"
#include "guarded.h"
#include "storedoptions.h"

#include "decimalfield.h"
#include "homepage.h"
#include "imagebutton.h"
#include "messageboxes.h"
#include "pictures.h"
#include "recordlistmodel.h"
#include "recordlists.h"
#include "standardicon.h"
#include "taboutbox.h"
#include "tbitbtnxp.h"
#include "tdatapathform.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QStyle>
#include <QTabWidget>
#include <QTreeView>
#include <QVBoxLayout>
#include <functional>
#include <utility>

namespace app {
namespace {

// The text buildEntryTab falls back to when it is given no banner of its own.
const QString kEntryBanner =
    QStringLiteral("Ausfüllen - Füllen Sie die Felder aus - dann ein Klick auf \"Drucken\"- fertig!");
const QString kSettingsBanner = QStringLiteral("Einstellungen - Felder korrigieren oder Schriftart verändern");

// Starts from the label's own font and changes the weight alone, so family and size follow the
// application's.
QLabel *banner(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    QFont bold = label->font();
    bold.setBold(true);
    label->setFont(bold);
    label->setContentsMargins(2, 4, 2, 8);
    return label;
}

// The object name is what identifies the field later. The field is not connected here; the
// constructor does that for the decimal fields it finds.
ui::DecimalField *millimetreField(const char *name, QWidget *parent)
{
    auto *field = new ui::DecimalField(parent);
    field->setObjectName(QLatin1String(name));
    return field;
}

// A row of a form layout: caption, decimal field, unit.
void addMillimetreRow(QFormLayout *form, const QString &caption, ui::DecimalField *field, QWidget *parent)
{
    auto *label = new QLabel(caption, parent);
    label->setBuddy(field);
    auto *row = new QHBoxLayout;
    row->addWidget(field);
    row->addWidget(new QLabel(QStringLiteral("mm"), parent));
    row->addStretch();
    form->addRow(label, row);
}

// A tab's page inside a scroll area: on a screen too small for the page
// its contents scroll instead of pushing the window off the screen. The
// page goes into the scroll area when its tab is first shown, so that a
// start lays out only the tab it shows; `beforeFirstShow` (if any) runs
// just before, to build what the page holds.
class TabScrollArea : public QScrollArea {
public:
    // The page becomes a child at once, so it is destroyed with the area even if its tab is never
    // opened. It is hidden because, until setWidget takes it over, it would be drawn as a loose
    // child on top of the area.
    explicit TabScrollArea(QWidget *page, std::function<void()> beforeFirstShow = {})
        : m_page(page)
        , m_beforeFirstShow(std::move(beforeFirstShow))
    {
        setFrameShape(QFrame::NoFrame);
        setWidgetResizable(true);
        page->setParent(this);
        page->hide();
    }

protected:
    void showEvent(QShowEvent *event) override
    {
        // After the first show widget() is set and the block is skipped. m_page is null if the
        // page was destroyed in the meantime, and then nothing is built.
        if (m_page && !widget()) {
            // The function is taken out of the member before it is called, so a second show event
            // during the call cannot run it again. It comes before setWidget so that the page
            // already has its contents when the area takes its size; setWidget also makes the
            // hidden page visible.
            if (m_beforeFirstShow)
                std::exchange(m_beforeFirstShow, {})();
            setWidget(m_page);
        }
        QScrollArea::showEvent(event);
    }

private:
    // A guarded pointer: it turns null when the page is destroyed, which the test in showEvent
    // relies on.
    QPointer<QWidget> m_page;
    std::function<void()> m_beforeFirstShow;
};

// The area is made without a parent; addTab takes it into the tab widget, which then owns it.
QScrollArea *scrollable(QWidget *page, std::function<void()> beforeFirstShow = {})
{
    return new TabScrollArea(page, std::move(beforeFirstShow));
}

} // namespace

// The order matters: models, lists, tabs, the build steps that work on them, the window's foot,
// and only then the connections, because these need the buttons to exist.
TMainForm::TMainForm(StartupOptions options, QWidget *parent)
    : QMainWindow(parent)
    , m_options(std::move(options))
{
    setObjectName(QStringLiteral("MainForm"));
    setWindowTitle(ui::programName());

    // Each model gets the address of a record list that belongs to the form, so those containers
    // must stay where they are while the models live.
    m_domesticModel = new records::RecordListModel(&DomesticRecords.records, this);
    m_sepaModel = new records::RecordListModel(&SepaRecords.records, this);
    m_debitModel = new records::RecordListModel(&DebitRecords.records, this);
    m_sepaDebitModel = new records::RecordListModel(&SepaDebitRecords.records, this);
    // The form is the first parent; buildEntryTab puts the list into its group box, which becomes
    // the new one.
    ListView1 = makeRecordList(QStringLiteral("ListView1"), m_domesticModel, this);
    ListView2 = makeRecordList(QStringLiteral("ListView2"), m_sepaModel, this);
    ListView3 = makeRecordList(QStringLiteral("ListView3"), m_debitModel, this);
    ListView4 = makeRecordList(QStringLiteral("ListView4"), m_sepaDebitModel, this);

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    // buildEntryTab also sets the two members passed to it, the entry area and the records box, so
    // these calls have to stay ahead of buildEntryScreens.
    PageControl1->addTab(scrollable(buildEntryTab(ListView1, m_domesticEntry, m_domesticRecordsBox)),
                         QStringLiteral("Ausfüllen"));
    PageControl1->addTab(scrollable(buildSettingsTab()), QStringLiteral("Einstellungen"));
    PageControl1->addTab(scrollable(buildEntryTab(ListView2, m_sepaEntry, m_sepaRecordsBox)),
                         QStringLiteral("Sepa/Euro Überweisung"));
    // The screens of the two direct debit tabs are built when one is first shown.
    const auto debitScreens = [this] { buildDebitScreens(); };
    // Both debit tabs get their own copy of this function, so opening one and then the other calls
    // buildDebitScreens twice. The second call has to find the screens already there and leave
    // them alone.
    PageControl1->addTab(scrollable(buildEntryTab(ListView3, m_debitEntry, m_debitRecordsBox), debitScreens),
                         QStringLiteral("Lastschrift"));
    PageControl1->addTab(scrollable(buildScanTab()), QStringLiteral("Hintergrund/Formular Scan"));
    PageControl1->addTab(scrollable(buildEntryTab(ListView4, m_sepaDebitEntry, m_sepaDebitRecordsBox,
                                                  QStringLiteral("SEPA-Lastschrift - Lastschriften für die "
                                                                 "Lastschriftdatei der Bank erfassen")),
                                    debitScreens),
                         QStringLiteral("SEPA-Lastschrift"));
    // Counted from 0 in the order of the addTab calls: 2 is "Sepa/Euro Überweisung". A tab added
    // before it shifts the number. As the window is not shown yet, the first tab does not get laid
    // out in passing.
    PageControl1->setCurrentIndex(2);

    buildEntryScreens();
    buildRecordCommands();
    buildMenus();
    buildPreviews();
    buildGiroCode();
    buildJournalSettings();
    buildBatchCommands();
    buildSepaDebitCommands();
    buildJournalCommands();
    buildPrintedMarks();

    auto *central = new QWidget(this);
    auto *layout = new QVBoxLayout(central);
    layout->setContentsMargins(6, 6, 6, 4);
    // What the lists may do when the data folder is not this window's alone.
    DataFolderNotice = new QLabel(central);
    DataFolderNotice->setObjectName(QStringLiteral("DataFolderNotice"));
    DataFolderNotice->setWordWrap(true);
    DataFolderNotice->setTextFormat(Qt::PlainText); // the holder's name is outside text
    DataFolderNotice->setStyleSheet(
        QStringLiteral("QLabel { background: #fff3c4; color: #3a2c00; border: 1px solid #d9b100; padding: 4px; }"));
    // Hidden, the notice takes no room in the layout, so the tabs start at the top until there is
    // something to tell.
    DataFolderNotice->hide();
    layout->addWidget(DataFolderNotice);
    layout->addWidget(PageControl1, 1);
    buildStatusLine(); // the window's foot, with the bottom bar at its right
    setCentralWidget(central);

    connect(ConfigDataPathBtn, &QPushButton::clicked, this, guarded(this, &TMainForm::ConfigDataPathBtnClick));
    connect(ToPrintBtn, &QPushButton::clicked, this, guarded(this, &TMainForm::ToPrintBtnClick));
    connect(PrinterCorrectionBtn, &QPushButton::clicked, this, guarded(this, &TMainForm::PrinterCorrectionBtnClick));
    connect(wwwBtn, &QPushButton::clicked, this, guarded(this, &TMainForm::wwwBtnClick));
    connect(ueberbtn, &ui::ImageButton::clicked, this, guarded(this, &TMainForm::ueberbtnClick));
    connect(EndeBtn, &ui::ImageButton::clicked, this, guarded(this, &TMainForm::EndeBtnClick));
    // Looks through the whole tree of children, the pages not yet shown included, but just once. A
    // decimal field that is made after this point is not connected by this loop.
    for (ui::DecimalField *field : findChildren<ui::DecimalField *>())
        connect(field, &ui::DecimalField::notANumber, this,
                guardedSlot([this, field](const QString &text) { millimetreFieldRefused(field, text); }));

    // The tabs scroll where the window is smaller than they are, so the
    // window starts at its usual size, or the screen's where that is less.
    QSize start(1000, 640);
    // Width and height are limited separately: a free area of 1366 by 728 keeps 1000 by 640, one
    // of 1024 by 600 gives 1000 by 600. Without a screen the usual size stays.
    if (const QScreen *screen = this->screen())
        start = start.boundedTo(screen->availableGeometry().size());
    resize(start);
    // Comes after resize(), since the centre position depends on the window's size.
    centreOnScreen();
}

// Replaces the whole set of pointers, so a dialog missing from the new set is no longer known to
// the form. attachStorages() follows because it has to work with the new set.
void TMainForm::setDialogs(const Dialogs &dialogs)
{
    m_dialogs = dialogs;
    attachStorages();
}

// The function is kept and called by the getters below when a dialog is first wanted; until it is
// set, they return whatever setDialogs gave them, which may be null.
void TMainForm::setDialogMaker(std::function<void(LaterDialog)> make)
{
    m_makeDialog = std::move(make);
}

// Makes the dialog on first use. The maker returns nothing, so it must have put the dialog into
// m_dialogs, for instance through setDialogs, before it comes back; that is why the member is read
// again. If it did not, the result is null and the next call asks once more.
TFeldKForm *TMainForm::feldKForm()
{
    if (!m_dialogs.feldK && m_makeDialog)
        m_makeDialog(LaterDialog::FeldK);
    return m_dialogs.feldK;
}

// Follows the same pattern as feldKForm(), so here too a caller has to reckon with null.
TOverTakeForm *TMainForm::overTakeForm()
{
    if (!m_dialogs.overTake && m_makeDialog)
        m_makeDialog(LaterDialog::OverTake);
    return m_dialogs.overTake;
}

// As with feldKForm(), the maker is asked only while the pointer is null; a dialog once set is
// returned unchanged.
TSkontoForm *TMainForm::skontoForm()
{
    if (!m_dialogs.skonto && m_makeDialog)
        m_makeDialog(LaterDialog::Skonto);
    return m_dialogs.skonto;
}

// Returns the page and hands out two of its parts through the reference parameters. The entry area
// is left empty here; an empty bannerText selects the general banner.
QWidget *TMainForm::buildEntryTab(QTreeView *list, QWidget *&entryArea, QGroupBox *&recordsBox,
                                  const QString &bannerText)
{
    auto *tab = new QWidget(this);
    entryArea = new QWidget(tab);
    recordsBox = new QGroupBox(QStringLiteral("Datensätze"), tab);
    auto *boxLayout = new QVBoxLayout(recordsBox);
    // Adding the list to the box's layout makes the box its parent, so the list now goes with the
    // tab.
    boxLayout->addWidget(list);

    auto *body = new QHBoxLayout;
    // The stretch factors share the width 3 to 2: of 1000 pixels about 600 go to the entry area
    // and 400 to the records, as far as the minimum sizes allow.
    body->addWidget(entryArea, 3);
    body->addWidget(recordsBox, 2);

    auto *layout = new QVBoxLayout(tab);
    layout->addWidget(banner(bannerText.isEmpty() ? kEntryBanner : bannerText, tab));
    layout->addLayout(body, 1);
    return tab;
}

// Creates the buttons, fields and options of the page and stores them in members. The constructor
// connects several of these buttons later, so this must run before it does.
QWidget *TMainForm::buildSettingsTab()
{
    auto *tab = new QWidget(this);

    // Takes the member pointer by reference, so that the call itself sets the member.
    const auto command = [tab](TBitBtnXP *&button, const char *name, QStyle::StandardPixmap icon,
                               const QString &caption) {
        button = new TBitBtnXP(ui::standardIcon(icon), caption, tab);
        button->setObjectName(QLatin1String(name));
    };
    command(KorrektBtn, "KorrektBtn", QStyle::SP_FileDialogDetailedView, QStringLiteral("Felderkorrektur"));
    command(BitBtnXP19, "BitBtnXP19", QStyle::SP_FileDialogDetailedView,
            QStringLiteral("Felderkorrektur EU Überweisung"));
    command(BitBtnXP20, "BitBtnXP20", QStyle::SP_FileDialogDetailedView,
            QStringLiteral("Felderkorrektur Lastschrift"));
    command(PrinterCorrectionBtn, "PrinterCorrectionBtn", QStyle::SP_FileDialogDetailedView,
            QStringLiteral("Druckerkorrektur..."));
    command(ToPrintBtn, "ToPrintBtn", QStyle::SP_DialogApplyButton, QStringLiteral("Zu druckende Felder..."));
    command(FontBtn, "FontBtn", QStyle::SP_FileDialogContentsView, QStringLiteral("Schriftart..."));
    command(ConfigDataPathBtn, "ConfigDataPathBtn", QStyle::SP_DirIcon, QStringLiteral("Datenpfad einstellen..."));
    m_settingsCommands = new QVBoxLayout;
    // PrinterCorrectionBtn is left out on purpose of this column, as it gets its place beside
    // FontBtn just below.
    for (TBitBtnXP *button : {KorrektBtn, BitBtnXP19, BitBtnXP20, ToPrintBtn, FontBtn, ConfigDataPathBtn})
        m_settingsCommands->addWidget(button);
    // The printer's correction beside the font: both how every print looks.
    auto *fontRow = new QHBoxLayout;
    // FontBtn stands at index 4. The new row takes that index and pushes the button to 5, from
    // where it is removed, so ConfigDataPathBtn follows the row directly. The index has to be
    // asked for before the removal; afterwards it would be -1 and the row would go to the end.
    m_settingsCommands->insertLayout(m_settingsCommands->indexOf(FontBtn), fontRow);
    m_settingsCommands->removeWidget(FontBtn);
    fontRow->addWidget(FontBtn, 1);
    fontRow->addWidget(PrinterCorrectionBtn, 1);
    m_settingsCommands->addStretch();

    LeftMarginED = millimetreField("LeftMarginED", tab);
    TopMarginED = millimetreField("TopMarginED", tab);
    auto *margins = new QFormLayout;
    addMillimetreRow(margins, QStringLiteral("Beginn des Formulars von links:"), LeftMarginED, tab);
    addMillimetreRow(margins, QStringLiteral("Beginn des Formulars von oben:"), TopMarginED, tab);

    // Made as children of the tab; adding their rows to the layout of receiptBox moves them into
    // the box.
    Form1YEd = millimetreField("Form1YEd", tab);
    Form2YEd = millimetreField("Form2YEd", tab);
    auto *receiptBox = new QGroupBox(QStringLiteral("Gekaufte Formulare mit Beleg"), tab);
    auto *receipt = new QFormLayout(receiptBox);
    addMillimetreRow(receipt, QStringLiteral("Beginn des Formulars von oben:"), Form1YEd, receiptBox);
    addMillimetreRow(receipt, QStringLiteral("Beginn des Belegs von oben:"), Form2YEd, receiptBox);

    auto *printPosition = new QVBoxLayout;
    printPosition->addLayout(margins);
    printPosition->addWidget(receiptBox);
    printPosition->addStretch();
    m_printPosition = printPosition;

    // Sets the member through the reference, like the lambda for the buttons, and gives the box
    // its state before the settings are restored.
    const auto option = [tab](QCheckBox *&box, const char *name, const QString &caption, bool on) {
        box = new QCheckBox(caption, tab);
        box->setObjectName(QLatin1String(name));
        box->setChecked(on);
    };
    // The options as the settings store keeps them, before it restores any.
    const settings::MainOptions defaults;
    option(WaehrCheck, "WaehrCheck", QStringLiteral("Währungsfeld drucken"), defaults.printCurrency);
    option(GrenzeCheck, "GrenzeCheck",
           QStringLiteral("Feldlängen auf 27 Zeichen begrenzen, wie von den Banken vorgesehen"), defaults.limitLengths);
    option(GermanFormatCheck, "GermanFormatCheck",
           QStringLiteral("Datums- und Zahlenformat wie deutscher Sprachraum (nicht wie System)"), defaults.germanFormats);
    option(DontPrintDateCheck, "DontPrintDateCheck", QStringLiteral("Datum nicht mit ausdrucken"), defaults.dontPrintDate);
    option(IBANfortlaufendChek, "IBANfortlaufendChek", QStringLiteral("IBAN hintereinander ohne Lücken drucken"),
           defaults.continuousIban);
    option(DonotPrintCountryCodecheck, "DonotPrintCountryCodecheck",
           QStringLiteral("Ländercode IBAN für Auftrageber nicht drucken"), defaults.dontPrintCountryCode);
    option(AutoDataCheck, "AutoDataCheck",
           QStringLiteral("Euro Überweisung: Nach dem Druck automatisch Datensatz erstellen"), defaults.autoRecord);
    // This box starts with a fixed false instead of a value from MainOptions, so a change of the
    // defaults there does not reach it.
    option(AktualDataCheck, "AktualDataCheck", QStringLiteral("Markierten Datensatz nach dem Drucken nur aktualisieren"),
           false);
    option(AktDateCheck, "AktDateCheck", QStringLiteral("Immer aktuelles Datum übernehmen"), defaults.alwaysToday);
    option(AbstandCheck, "AbstandCheck",
           QStringLiteral("IBAN: Buchstaben in ein Feld (5 mm Abstand zwischen den Buchstaben)"), defaults.letterSpacing);

    // The two kinds of form paper exclude each other.
    auto *paper = new QGroupBox(tab);
    auto *paperLayout = new QVBoxLayout(paper);
    // Radio buttons exclude each other among those with the same parent, so both need `paper` as
    // theirs. If both defaults were true, the one checked last, BelegCheck, would win.
    BankFormCheck = new QRadioButton(QStringLiteral("Bankformulare zum Ausfüllen per Hand bedrucken"), paper);
    BankFormCheck->setObjectName(QStringLiteral("BankFormCheck"));
    BankFormCheck->setChecked(defaults.bankForm);
    BelegCheck = new QRadioButton(QStringLiteral("Gekaufte Formulare mit Beleg bedrucken"), paper);
    BelegCheck->setObjectName(QStringLiteral("BelegCheck"));
    BelegCheck->setChecked(defaults.receiptForm);
    paperLayout->addWidget(BankFormCheck);
    paperLayout->addWidget(BelegCheck);

    m_settingsOptions = new QVBoxLayout;
    m_settingsOptions->addWidget(WaehrCheck);
    m_settingsOptions->addWidget(paper);
    // The order of this list is the order on screen. WaehrCheck is missing from it because it was
    // added above, ahead of the paper box.
    for (QCheckBox *box : {GrenzeCheck, GermanFormatCheck, DontPrintDateCheck, IBANfortlaufendChek,
                           DonotPrintCountryCodecheck, AutoDataCheck, AktualDataCheck, AktDateCheck, AbstandCheck})
        m_settingsOptions->addWidget(box);
    m_settingsOptions->addWidget(buildCreditorBox(tab));
    m_settingsOptions->addStretch();
    // A click switches the format at once; the stored value is applied at
    // start-up by applyGermanFormat.
    connect(GermanFormatCheck, &QCheckBox::clicked, this, guarded(this, &TMainForm::GermanFormatCheckClick));

    // Commands above the print position on the left, the options on the
    // right: narrow enough for a screen 1024 pixels wide.
    auto *left = new QVBoxLayout;
    left->addLayout(m_settingsCommands);
    left->addSpacing(12);
    left->addLayout(printPosition, 1);
    auto *columns = new QHBoxLayout;
    columns->addLayout(left);
    columns->addSpacing(16);
    columns->addLayout(m_settingsOptions, 1);

    auto *layout = new QVBoxLayout(tab);
    layout->addWidget(banner(kSettingsBanner, tab));
    // Until here the nested layouts had no owner. Joining them to the tab's layout makes them part
    // of the tab, so the layout members, such as m_settingsCommands, point to objects that are
    // destroyed with it.
    layout->addLayout(columns, 1);
    return tab;
}

// Creates the three buttons but does not connect them; the constructor does so at its end, and the
// bar must have been built by then.
QWidget *TMainForm::buildBottomBar()
{
    auto *bar = new QWidget(this);

    wwwBtn = makeHomePageButton(bar);
    wwwBtn->setObjectName(QStringLiteral("wwwBtn"));

    ueberbtn = new ui::ImageButton(bar);
    ueberbtn->setObjectName(QStringLiteral("ueberbtn"));
    ueberbtn->setPictures(badgeSize(), infoPicture);
    ueberbtn->setToolTip(QStringLiteral("Info"));

    EndeBtn = new ui::ImageButton(bar);
    EndeBtn->setObjectName(QStringLiteral("EndeBtn"));
    EndeBtn->setPictures(badgeSize(), exitPicture);
    EndeBtn->setToolTip(QStringLiteral("Programm beenden"));

    auto *layout = new QHBoxLayout(bar);
    layout->setContentsMargins(0, 2, 0, 0);
    layout->addWidget(wwwBtn);
    // The stretch keeps the home page button at the left edge and pushes the other two to the
    // right.
    layout->addStretch();
    layout->addWidget(ueberbtn);
    layout->addSpacing(4);
    layout->addWidget(EndeBtn);
    return bar;
}

void TMainForm::centreOnScreen()
{
    // The qualifier is needed: without ui:: the name would find this method itself instead of the
    // free function.
    ui::centreOnScreen(*this);
}

void TMainForm::ConfigDataPathBtnClick()
{
    // This dialog does not go through the maker; as long as setDialogs has given none, the click
    // does nothing.
    if (m_dialogs.dataPath)
        ui::exec(*m_dialogs.dataPath);
}

void TMainForm::wwwBtnClick()
{
    openHomePage();
}

// The pressed picture shows while the button is held; it is back to normal
// when the click arrives.
void TMainForm::ueberbtnClick()
{
    // Made anew for each click and destroyed when the method ends, after ui::exec has returned.
    TAboutBox box(this);
    ui::exec(box);
}

void TMainForm::EndeBtnClick()
{
    // Goes through the window's close event, as the close box does, so a handler there can still
    // act or refuse.
    close();
}

} // namespace app
