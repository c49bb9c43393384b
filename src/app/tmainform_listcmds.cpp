// The commands of the three record lists: the search box and the buttons
// around each list; append, delete and (SEPA) update; search; column sort.
// Taking a record back into the screen is in tmainform_takeover.cpp.
//
// Row i of a list is record i of its array at all times: every command
// changes the array, then rebuilds the list (which leaves no row selected)
// and saves the list's file. Every change goes into the undo history
// (tmainform_undo.cpp), and every command says in the status line what it
// did.
#include "tmainform.h"
#include "guarded.h"

#include "printjournal.h"

#include <QSpinBox>

#include "cp1252.h"
#include "cp1252validator.h"
#include "formats.h"
#include "messageboxes.h"
#include "recordlistmodel.h"
#include "standardicon.h"
#include "tbitbtnxp.h"
#include "tmainform_records.h"

#include <QDateEdit>
#include <QEvent>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScrollBar>
#include <QStyle>
#include <QTreeView>
#include <QVBoxLayout>

namespace app {
namespace {

using FormKind = TMainForm::FormKind;

// Hands every key pressed in a control to a key handler of the main window
// before the control itself gets the key.
class KeyDownFilter : public QObject {
public:
    using Handler = void (TMainForm::*)(int key);

    // The watched control becomes the filter's parent, so the filter is deleted with it and a
    // caller may drop the pointer that `new` returns.
    KeyDownFilter(TMainForm *form, Handler handler, QObject *watched)
        : QObject(watched)
        , m_form(form)
        , m_handler(handler)
    {
        watched->installEventFilter(this);
    }

    // The handler runs before the control has dealt with the key, so it sees the control's text
    // and selection as they were before the key press.
    bool eventFilter(QObject *, QEvent *event) override
    {
        // Key releases are passed by, so one stroke calls the handler once; a key held down sends
        // further presses by auto-repeat, and each of them calls it again.
        if (event->type() == QEvent::KeyPress)
            runGuarded([&] { (m_form->*m_handler)(static_cast<QKeyEvent *>(event)->key()); });
        return false; // the control handles the key as usual
    }

private:
    // Not owned: the window has to exist as long as the watched control can receive keys.
    TMainForm *m_form;
    Handler m_handler;
};

// Qt reports the main Enter key as Key_Return and the one on the number pad as Key_Enter; both
// have to count.
bool isEnter(int key)
{
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

// The parent box owns the button. The name is read as Latin-1 and becomes the object name; the
// callers give the name of the member that keeps the button.
TBitBtnXP *commandButton(const char *name, QStyle::StandardPixmap icon, const QString &caption, QWidget *parent)
{
    auto *button = new TBitBtnXP(ui::standardIcon(icon), caption, parent);
    button->setObjectName(QLatin1String(name));
    return button;
}

// The validator belongs to the edit and goes with it. It is there because the records hold
// Windows-1252 only, so a search text with other characters could match nothing.
QLineEdit *searchBox(const char *name, QWidget *parent)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(QLatin1String(name));
    edit->setValidator(new ui::Cp1252Validator(edit));
    return edit;
}

// The search row above the list; below it the editing commands, then the
// two take-over commands, one under the other in the given order, so that
// the box stays narrow enough for the window to fit a small screen.
void arrangeRecordsBox(QGroupBox *box, QLineEdit *search, TBitBtnXP *searchButton,
                       std::initializer_list<TBitBtnXP *> editing, std::initializer_list<TBitBtnXP *> takeOver)
{
    // The cast is not checked: the box must already have a QVBoxLayout. Its list should be in
    // there too, since the search row is inserted at index 0, above what is present, and the
    // commands are added below it.
    auto *layout = static_cast<QVBoxLayout *>(box->layout());
    auto *searchRow = new QHBoxLayout;
    // The stretch of 1 gives the spare width of the row to the edit; the button keeps its own
    // width.
    searchRow->addWidget(search, 1);
    searchRow->addWidget(searchButton);
    layout->insertLayout(0, searchRow);

    auto *commands = new QVBoxLayout;
    commands->setSpacing(2);
    for (TBitBtnXP *button : editing)
        commands->addWidget(button);
    commands->addSpacing(6);
    for (TBitBtnXP *button : takeOver)
        commands->addWidget(button);
    layout->addLayout(commands);
}

// Column headers start a sort; the list shows no sort indicator, since the
// order is the records' own and is kept when they change.
template <class Handler>
void connectColumnClicks(QTreeView *list, TMainForm *form, Handler handler)
{
    // The handler receives the number of the clicked column, which sortByColumn() uses as the
    // column to sort by and to look up the header text.
    QHeaderView *header = list->header();
    // A header sends sectionClicked only while its sections are clickable.
    header->setSectionsClickable(true);
    header->setSortIndicatorShown(false);
    QObject::connect(header, &QHeaderView::sectionClicked, form, guarded(form, handler));
}

// A record built from the entry screen of `kind`: every field the text its
// control shows, cut to the field's capacity; the date in the short date
// format in force; a field without a control (the SEPA bank name) empty.
template <class Record>
Record recordFromScreen(const TMainForm &form, FormKind kind)
{
    // Field numbers and list columns are the same here, so the loop can compare i with kDateColumn
    // and ask for the control by the same i. The record type has to suit the kind, as the controls
    // are looked up by kind and the fields by type.
    Record record;
    for (int i = 0; i < Record::fieldCount; ++i) {
        QString text;
        // The date is handled first because it comes from a date picker and needs a format. If the
        // kind has no picker, the text stays empty, just as for a field without a control.
        if (i == records::kDateColumn) {
            if (const QDateEdit *picker = form.datePicker(kind))
                text = picker->date().toString(formats::shortDateFormat());
        } else if (const QWidget *control = form.fieldControl(kind, i)) {
            text = form.controlText(control);
        }
        records::setField(record, i, text::toCp1252Lossy(text)); // the fields hold Windows-1252 only
    }
    return record;
}

// The record's name as the list shows it.
template <class Record>
QString nameOf(const Record &record)
{
    // Field 0 is the name in each record type used here. It is stored as Windows-1252 and has to
    // be converted before it goes into a caption.
    return text::fromCp1252(records::field(record, 0));
}

} // namespace

// Works in three steps: it creates the controls, arranges them in their boxes, then connects them.
// The record boxes and ListView1 to ListView4 must exist beforehand, since they serve as parents
// and as senders of signals.
void TMainForm::buildRecordCommands()
{
    Edit1 = searchBox("Edit1", m_domesticRecordsBox);
    Edit20 = searchBox("Edit20", m_sepaRecordsBox);
    Edit21 = searchBox("Edit21", m_debitRecordsBox);
    const QString find = QStringLiteral("Suche...");
    BitBtnXP1 = commandButton("BitBtnXP1", QStyle::SP_FileDialogContentsView, find, m_domesticRecordsBox);
    BitBtnXP10 = commandButton("BitBtnXP10", QStyle::SP_FileDialogContentsView, find, m_sepaRecordsBox);
    BitBtnXP15 = commandButton("BitBtnXP15", QStyle::SP_FileDialogContentsView, find, m_debitRecordsBox);

    // Each command of a tab has an Alt key of its own ("&Neu" empties the screen).
    const QString append = QStringLiteral("Neuer &Eintrag");
    // The Alt keys are E for append, L for delete, A for taking over all and T for taking over a
    // part. The update buttons have none. A new caption on the same tab has to avoid these
    // letters, as Qt only moves the focus between buttons that share a key.
    const QString remove = QStringLiteral("&Löschen");
    const QString takeAll = QStringLiteral("&Alles übernehmen...");
    const QString takePart = QStringLiteral("&Teilweise übernehmen");
    const auto add = QStyle::SP_FileDialogNewFolder;
    const auto trash = QStyle::SP_TrashIcon;
    const auto all = QStyle::SP_ArrowLeft;
    const auto part = QStyle::SP_ArrowBack;

    NewEntryBtn = commandButton("NewEntryBtn", add, append, m_domesticRecordsBox);
    DelEntryBtn = commandButton("DelEntryBtn", trash, remove, m_domesticRecordsBox);
    OvertakeBtn = commandButton("OvertakeBtn", all, takeAll, m_domesticRecordsBox);
    OverPartBtn = commandButton("OverPartBtn", part, takePart, m_domesticRecordsBox);

    BitBtnXP6 = commandButton("BitBtnXP6", add, append, m_sepaRecordsBox);
    AktuellBtn = commandButton("AktuellBtn", QStyle::SP_BrowserReload, QStringLiteral("Eintrag aktualisieren..."),
                               m_sepaRecordsBox);
    BitBtnXP7 = commandButton("BitBtnXP7", trash, remove, m_sepaRecordsBox);
    BitBtnXP8 = commandButton("BitBtnXP8", all, takeAll, m_sepaRecordsBox);
    BitBtnXP9 = commandButton("BitBtnXP9", part, takePart, m_sepaRecordsBox);

    BitBtnXP11 = commandButton("BitBtnXP11", add, append, m_debitRecordsBox);
    BitBtnXP12 = commandButton("BitBtnXP12", trash, remove, m_debitRecordsBox);
    BitBtnXP13 = commandButton("BitBtnXP13", all, takeAll, m_debitRecordsBox);
    BitBtnXP14 = commandButton("BitBtnXP14", part, takePart, m_debitRecordsBox);

    // The first braces hold the editing commands, the second the take-over commands; the order
    // inside them is the order on the screen. The SEPA box has one editing command more, the
    // update.
    arrangeRecordsBox(m_domesticRecordsBox, Edit1, BitBtnXP1, {NewEntryBtn, DelEntryBtn}, {OvertakeBtn, OverPartBtn});
    arrangeRecordsBox(m_sepaRecordsBox, Edit20, BitBtnXP10, {BitBtnXP6, AktuellBtn, BitBtnXP7},
                      {BitBtnXP8, BitBtnXP9});
    arrangeRecordsBox(m_debitRecordsBox, Edit21, BitBtnXP15, {BitBtnXP11, BitBtnXP12}, {BitBtnXP13, BitBtnXP14});

    connect(NewEntryBtn, &QPushButton::clicked, this, guarded(this, &TMainForm::NewEntryBtnClick));
    connect(DelEntryBtn, &QPushButton::clicked, this, guarded(this, &TMainForm::DelEntryBtnClick));
    connect(OvertakeBtn, &QPushButton::clicked, this, guarded(this, &TMainForm::OvertakeBtnClick));
    connect(OverPartBtn, &QPushButton::clicked, this, guarded(this, &TMainForm::OverPartBtnClick));
    connect(BitBtnXP1, &QPushButton::clicked, this, guarded(this, &TMainForm::BtBtnXP1Click));

    connect(BitBtnXP6, &QPushButton::clicked, this, guarded(this, &TMainForm::BitBtnXP6Click));
    connect(AktuellBtn, &QPushButton::clicked, this, guarded(this, &TMainForm::AktuellBtnClick));
    connect(BitBtnXP7, &QPushButton::clicked, this, guarded(this, &TMainForm::BitBtnXP7Click));
    connect(BitBtnXP8, &QPushButton::clicked, this, guarded(this, &TMainForm::BitBtnXP8Click));
    connect(BitBtnXP9, &QPushButton::clicked, this, guarded(this, &TMainForm::BitBtnXP9Click));
    connect(BitBtnXP10, &QPushButton::clicked, this, guarded(this, &TMainForm::BitBtnXP10Click));

    connect(BitBtnXP11, &QPushButton::clicked, this, guarded(this, &TMainForm::BitBtnXP11Click));
    connect(BitBtnXP12, &QPushButton::clicked, this, guarded(this, &TMainForm::BitBtnXP12Click));
    connect(BitBtnXP13, &QPushButton::clicked, this, guarded(this, &TMainForm::BitBtnXP13Click));
    connect(BitBtnXP14, &QPushButton::clicked, this, guarded(this, &TMainForm::BitBtnXP14Click));
    connect(BitBtnXP15, &QPushButton::clicked, this, guarded(this, &TMainForm::BitBtnXP15Click));

    // Enter in the SEPA search box or in the SEPA list starts the search. The filters need no
    // member, as each belongs to the control it watches.
    new KeyDownFilter(this, &TMainForm::Edit20KeyDown, Edit20);
    new KeyDownFilter(this, &TMainForm::ListView2KeyDown, ListView2);

    // A double click on a record takes it over whole, as "Alles übernehmen..." does.
    const auto takeOverOnDoubleClick = [this](QTreeView *list, void (TMainForm::*takeOver)()) {
        // `this` and the member pointer are captured by value, because the slot is called long
        // after this function and its parameters are gone.
        connect(list, &QTreeView::doubleClicked, this, guardedSlot([this, takeOver](const QModelIndex &index) {
                    if (index.isValid())
                        (this->*takeOver)();
                }));
    };
    // Each list is paired with the same handler as its "Alles übernehmen..." button, so a double
    // click runs the same checks and questions as the button.
    takeOverOnDoubleClick(ListView1, &TMainForm::OvertakeBtnClick);
    takeOverOnDoubleClick(ListView2, &TMainForm::BitBtnXP8Click);
    takeOverOnDoubleClick(ListView3, &TMainForm::BitBtnXP13Click);

    connectColumnClicks(ListView1, this, &TMainForm::ListView1ColumnClick);
    connectColumnClicks(ListView2, this, &TMainForm::ListView2ColumnClick);
    connectColumnClicks(ListView3, this, &TMainForm::ListView3ColumnClick);

    // The SEPA direct debits: the commands of the SEPA list.
    SepaDebitSearchEdit = searchBox("SepaDebitSearchEdit", m_sepaDebitRecordsBox);
    SepaDebitSearchBtn = commandButton("SepaDebitSearchBtn", QStyle::SP_FileDialogContentsView, find,
                                       m_sepaDebitRecordsBox);
    SepaDebitAppendBtn = commandButton("SepaDebitAppendBtn", add, append, m_sepaDebitRecordsBox);
    SepaDebitUpdateBtn = commandButton("SepaDebitUpdateBtn", QStyle::SP_BrowserReload,
                                       QStringLiteral("Eintrag aktualisieren..."), m_sepaDebitRecordsBox);
    SepaDebitDeleteBtn = commandButton("SepaDebitDeleteBtn", trash, remove, m_sepaDebitRecordsBox);
    SepaDebitTakeOverBtn = commandButton("SepaDebitTakeOverBtn", all, takeAll, m_sepaDebitRecordsBox);
    SepaDebitTakePartBtn = commandButton("SepaDebitTakePartBtn", part, takePart, m_sepaDebitRecordsBox);
    arrangeRecordsBox(m_sepaDebitRecordsBox, SepaDebitSearchEdit, SepaDebitSearchBtn,
                      {SepaDebitAppendBtn, SepaDebitUpdateBtn, SepaDebitDeleteBtn},
                      {SepaDebitTakeOverBtn, SepaDebitTakePartBtn});
    connect(SepaDebitAppendBtn, &QPushButton::clicked, this, guarded(this, &TMainForm::SepaDebitAppendBtnClick));
    connect(SepaDebitUpdateBtn, &QPushButton::clicked, this, guarded(this, &TMainForm::SepaDebitUpdateBtnClick));
    connect(SepaDebitDeleteBtn, &QPushButton::clicked, this, guarded(this, &TMainForm::SepaDebitDeleteBtnClick));
    connect(SepaDebitTakeOverBtn, &QPushButton::clicked, this, guarded(this, &TMainForm::SepaDebitTakeOverBtnClick));
    connect(SepaDebitTakePartBtn, &QPushButton::clicked, this, guarded(this, &TMainForm::SepaDebitTakePartBtnClick));
    connect(SepaDebitSearchBtn, &QPushButton::clicked, this, guarded(this, &TMainForm::SepaDebitSearchBtnClick));
    // returnPressed comes only when the edit's validator accepts the text, unlike the key filter
    // on Edit20, which reacts to the key itself.
    connect(SepaDebitSearchEdit, &QLineEdit::returnPressed, this, guarded(this, &TMainForm::SepaDebitSearchBtnClick));
    takeOverOnDoubleClick(ListView4, &TMainForm::SepaDebitTakeOverBtnClick);
    connectColumnClicks(ListView4, this, &TMainForm::ListView4ColumnClick);
}

// The debit case leaves the switch and is served by the last return, so that the function returns
// a list on every path. A kind added to the enum without a case here would get the debit list.
QTreeView *TMainForm::recordList(FormKind kind) const
{
    switch (kind) {
    case FormKind::Domestic:
        return ListView1;
    case FormKind::Sepa:
        return ListView2;
    case FormKind::Debit:
        break;
    case FormKind::SepaDebit:
        return ListView4;
    }
    return ListView3;
}

// Passes on to the update function of the kind, which rebuilds the list's model, tells the file
// that the records changed, and saves. The array must be in its final state before this call.
void TMainForm::updateList(FormKind kind)
{
    switch (kind) {
    case FormKind::Domestic:
        return UpdateList();
    case FormKind::Sepa:
        return UpdateList2();
    case FormKind::Debit:
        return UpdateList3();
    case FormKind::SepaDebit:
        return UpdateSepaDebitList();
    }
}

// ---- Append, delete, update ----

void TMainForm::NewEntryBtnClick() { appendFromScreen(FormKind::Domestic); }
void TMainForm::BitBtnXP6Click() { appendFromScreen(FormKind::Sepa); }
void TMainForm::BitBtnXP11Click() { appendFromScreen(FormKind::Debit); }

void TMainForm::SepaDebitAppendBtnClick() { appendFromScreen(FormKind::SepaDebit); }
void TMainForm::SepaDebitUpdateBtnClick() { updateSelected(FormKind::SepaDebit); }
void TMainForm::SepaDebitDeleteBtnClick() { deleteSelected(FormKind::SepaDebit); }

void TMainForm::DelEntryBtnClick() { deleteSelected(FormKind::Domestic); }
void TMainForm::BitBtnXP7Click() { deleteSelected(FormKind::Sepa); }
void TMainForm::BitBtnXP12Click() { deleteSelected(FormKind::Debit); }

// withRecords() passes the array of the kind to the lambda. The lambda is generic because the
// record types differ; it takes the type from the array and builds the matching record from the
// screen.
void TMainForm::appendFromScreen(FormKind kind)
{
    if (!mayChange(kind))
        return;
    withRecords(kind, [&](auto &list) {
        using Record = typename std::decay_t<decltype(list)>::value_type;
        const Record record = recordFromScreen<Record>(*this, kind);
        // In batch mode the record only goes into the array. The undo history, the shown list and
        // the file are not touched on this path, so the code that sets m_batchAppend has to bring
        // them up to date when the batch ends.
        if (m_batchAppend)
            return list.push_back(record);
        // The record's name is put into the caption, so that the history and the status line can
        // tell which entry was appended.
        noteListChange(kind, records::entryName(nameOf(record)) + QStringLiteral(" angefügt"), list,
                       records::appendRecords(list, {record}));
    });
}

void TMainForm::deleteSelected(FormKind kind)
{
    // The rows are fixed before the question is asked, and the same rows are used for the caption
    // and for the removal.
    const std::vector<int> rows = selectedRows(recordList(kind));
    // With nothing selected the command ends silently, and mayChange() is not called at all. It
    // stands before the question, so nobody confirms a deletion that may not take place.
    if (rows.empty() || !mayChange(kind))
        return;
    // Only an explicit Yes goes on; No, or closing the box, leaves the list as it is.
    if (ui::ask(this, QMessageBox::Question, QStringLiteral("Eintrag löschen"),
                QStringLiteral("Wollen Sie die markierten Einträge wirklich löschen?"),
                QMessageBox::Yes | QMessageBox::No)
        != QMessageBox::Yes)
        return;
    withRecords(kind, [&](auto &list) {
        // A single row is named, several are counted. Row 4 of a list with five records gives that
        // record's name, while rows 1, 2 and 4 give the count 3. The comparison with the size
        // keeps the index inside the array; a row beyond it falls back to the count. The caption
        // is made before the removal, while the record is still there to be named.
        const QString caption = rows.size() == 1 && std::size_t(rows.front()) < list.size()
                                    ? records::entryName(nameOf(list[std::size_t(rows.front())]))
                                    : records::entriesCount(rows.size());
        noteListChange(kind, caption + QStringLiteral(" gelöscht"), list, records::removeRecords(list, rows));
    });
}

void TMainForm::AktuellBtnClick() { updateSelected(FormKind::Sepa); }

// Replaces the first selected record by one built from the screen. If several rows are selected,
// the others are left alone.
void TMainForm::updateSelected(FormKind kind)
{
    const int row = firstSelectedRow(recordList(kind));
    // withRecords() returns what the lambda returns. The size is turned into an int so that it can
    // be compared with the row, which is negative when nothing is selected.
    const int count = withRecords(kind, [](const auto &records) { return static_cast<int>(records.size()); });
    // With three records only the rows 0 to 2 pass. The accesses below rely on this: a row of -1
    // cast to std::size_t would become a huge index.
    if (row < 0 || row >= count) {
        ui::ask(this, QMessageBox::Critical, ui::programName(),
                QStringLiteral("Es ist kein Eintrag markiert."), QMessageBox::Ok);
        return;
    }
    if (!mayChange(kind))
        return;
    withRecords(kind, [&](auto &list) {
        using Record = typename std::decay_t<decltype(list)>::value_type;
        // The caption is built before the record is replaced, so it names the old entry: if the
        // screen turns "A" into "B", it says that "A" was overwritten.
        const QString caption =
            records::entryName(nameOf(list[std::size_t(row)])) + QStringLiteral(" überschrieben");
        // The new record holds the screen's state in every field, not only in those that were
        // edited. A field that has no control on the screen is therefore handed over empty.
        noteListChange(kind, caption, list,
                       records::overwriteRecord(list, std::size_t(row), recordFromScreen<Record>(*this, kind)));
    });
}

// ---- Search ----

void TMainForm::BtBtnXP1Click() { search(FormKind::Domestic, Edit1->text()); }
void TMainForm::BitBtnXP10Click() { search(FormKind::Sepa, Edit20->text()); }
void TMainForm::BitBtnXP15Click() { search(FormKind::Debit, Edit21->text()); }
void TMainForm::SepaDebitSearchBtnClick() { search(FormKind::SepaDebit, SepaDebitSearchEdit->text()); }

// Called for every key pressed in the search box. Keys other than Enter do nothing here and go on
// to the edit.
void TMainForm::Edit20KeyDown(int key)
{
    if (isEnter(key))
        BitBtnXP10Click();
}

// Enter in the list repeats the search with the text still in Edit20. As search() selects its hit
// and moves the focus here, pressing Enter again carries on from that hit.
void TMainForm::ListView2KeyDown(int key)
{
    if (isEnter(key))
        BitBtnXP10Click();
}

void TMainForm::search(FormKind kind, const QString &text)
{
    // An empty text ends the search before the selection is touched, so a record selected earlier
    // stays selected.
    if (text.isEmpty()) {
        say(QStringLiteral("Bitte zuerst einen Suchtext eingeben."));
        return;
    }
    QTreeView *list = recordList(kind);
    // The selected row is the starting point handed to findNext(), and each hit becomes the
    // selected row below. That is how a repeated search moves on through the list; without a
    // selection the value is negative.
    const int start = firstSelectedRow(list);
    const std::optional<int> found =
        withRecords(kind, [&](const auto &records) { return records::findNext(records, text, start); });
    if (!found) {
        // This also resets the starting point: the next search finds no selected row to go on
        // from.
        list->selectionModel()->clearSelection(); // the previous hit is no hit of this text
        say(QStringLiteral("„%1“ nicht gefunden.").arg(text));
        return;
    }
    // ClearAndSelect with Rows leaves exactly the whole row of the hit selected, even if several
    // rows were selected before. The delete and update commands would otherwise act on the old
    // rows too.
    list->selectionModel()->setCurrentIndex(list->model()->index(*found, 0),
                                            QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    // For the SEPA list the focus matters: its key filter sees Enter only while the list has the
    // focus.
    list->setFocus();
    BringSelectedToTop(list);
    // Rows count from 0 and the message from 1, so a hit in row 0 is reported as "Eintrag 1".
    say(QStringLiteral("„%1“ gefunden: Eintrag %2.").arg(text).arg(*found + 1));
}

// Scrolls the first selected row to the top of the view, and does nothing without a selection.
// Near the end of the list the row may come to rest lower, as the view cannot scroll past its last
// row.
void TMainForm::BringSelectedToTop(QTreeView *list)
{
    const int row = firstSelectedRow(list);
    if (row < 0)
        return;
    // Only the vertical position changes.
    QScrollBar *horizontal = list->horizontalScrollBar();
    // scrollTo() aims at column 0 and may shift the view sideways to show it. The old position is
    // kept here and set again afterwards, so that a user who has scrolled to the right stays
    // there.
    const int x = horizontal->value();
    list->scrollTo(list->model()->index(row, 0), QAbstractItemView::PositionAtTop);
    horizontal->setValue(x);
}

// ---- Column sort ----

void TMainForm::ListView1ColumnClick(int column) { sortByColumn(FormKind::Domestic, column); }
void TMainForm::ListView2ColumnClick(int column) { sortByColumn(FormKind::Sepa, column); }
void TMainForm::ListView3ColumnClick(int column) { sortByColumn(FormKind::Debit, column); }
void TMainForm::ListView4ColumnClick(int column) { sortByColumn(FormKind::SepaDebit, column); }

void TMainForm::sortByColumn(FormKind kind, int column)
{
    // Has to come first: the click settles SortColumn and SortDescending, which the caption and
    // the sort below read. The one m_listSort serves all four lists and is told the column only,
    // not the list.
    m_listSort.columnClicked(column);
    // Both texts go into one call of arg(), which fills the two places in a single pass, so a
    // percent sign in a column header cannot be taken for a placeholder.
    const QString caption =
        QStringLiteral("Liste nach „%1“ %2 sortiert")
            .arg(recordList(kind)->model()->headerData(column, Qt::Horizontal).toString(),
                 m_listSort.SortDescending ? QStringLiteral("absteigend") : QStringLiteral("aufsteigend"));
    withRecords(kind, [&](auto &list) {
        using Record = typename std::decay_t<decltype(list)>::value_type;
        // Receives the permutation that the sort applied, one number per record. It is needed for
        // the history, which can undo a sort only if it knows where the records came from.
        std::vector<std::uint32_t> order;
        records::sortRecords(list, m_listSort.SortColumn, m_listSort.SortDescending, formats::shortDateFormat(),
                             &order);
        bool moved = false;
        // The order counts as unchanged when each number equals its position: {0, 1, 2} moved
        // nothing, {1, 0, 2} is recognised at i = 0 and ends the loop. This has to be worked out
        // before `order` is moved away below.
        for (std::size_t i = 0; i < order.size() && !moved; ++i)
            moved = order[i] != i;
        // The hint has to reach the file before the calls below lead to a save. It is left out
        // when nothing moved, so that the save then compares as usual. The file must be the one of
        // the sorted kind.
        if (moved && m_files) // the save need not look whether the bytes are new
            (kind == FormKind::Domestic ? m_files->domestic
             : kind == FormKind::Sepa   ? m_files->sepa
             : kind == FormKind::Debit  ? m_files->debit
                                        : m_files->sepaDebit)
                .expectChange();
        // Any list with records goes this way, even if the sort moved nothing. `order` is moved
        // into the change and must not be used after this line.
        if (!order.empty())
            return noteListChange(kind, caption, list, records::reorderedBy<Record>(std::move(order)));
        updateList(kind); // saves the file also when the list is empty
        say(caption + u'.');
    });
}

// Writes one journal entry for what the screen shows at this moment, so it has to be called before
// the fields are changed or emptied. `output` must be the number of a journal::Output value, as
// the cast does not check it.
void TMainForm::noteScreenOutput(FormKind kind, int output, const QString &target)
{
    const auto what = journal::Output(output);
    const QChar separator = formats::decimalSeparator();
    // Only the SEPA screen is read as a TSepaRecord; other kinds are read as a TTransferRecord.
    // Both ways lead to the same entry type, so the rest needs no distinction.
    const journal::Entry entry =
        kind == FormKind::Sepa ? journal::entryOf(recordFromScreen<records::TSepaRecord>(*this, kind), what, separator)
                               : journal::entryOf(recordFromScreen<records::TTransferRecord>(*this, kind), what, separator);
    // A returned text means that the entry could not be noted. It is shown, but not passed on to
    // the caller, and the marks in the lists are refreshed in either case.
    if (const auto error = journal::noteOutputs(DataPath, {entry}, target))
        ui::ask(this, QMessageBox::Critical, QStringLiteral("Fehler"), *error, QMessageBox::Ok);
    refreshPrintedMarks();
}

// True means "go on and print". The question comes only if the journal holds a print of the same
// order within the set number of days; the order is compared as the screen shows it, not as a list
// record.
bool TMainForm::mayPrintAgain(FormKind kind)
{
    // Until buildJournalSettings() has created the control, the journal's default number of days
    // applies.
    const int days = ReprintDaysEdit ? ReprintDaysEdit->value() : journal::kDefaultRecentDays;
    // Leaves before the journal is read, so a setting of 0 costs no file access.
    if (days <= 0)
        return true;
    const journal::JournalContents contents = journal::readJournal(DataPath);
    const journal::PrintedIndex index(contents.entries);
    const QChar separator = formats::decimalSeparator();
    const QDateTime now = QDateTime::currentDateTime();
    std::optional<QDateTime> last;
    journal::Entry entry;
    if (kind == FormKind::Sepa) {
        const auto record = recordFromScreen<records::TSepaRecord>(*this, kind);
        last = index.printedWithin(record, days, now, separator);
        entry = journal::entryOf(record, journal::Output::Sepa, separator);
    } else {
        // Domestic transfers and debits share this record type, so the record alone cannot tell
        // which of them it is. The kind is passed along to keep a printed transfer from counting
        // as a print of a debit with the same fields.
        const auto record = recordFromScreen<records::TTransferRecord>(*this, kind);
        last = index.printedWithin(record, days, now, separator,
                                   kind == FormKind::Debit ? journal::RecordKind::Debit : journal::RecordKind::Domestic);
        // This entry is not written to the journal. Only its payee, amount and currency are used,
        // for the text of the question, so the output kind given here has no effect on a debit.
        entry = journal::entryOf(record, journal::Output::Domestic, separator);
    }
    if (!last)
        return true;
    // No is the default button, so pressing Enter without reading does not print again. Any answer
    // but Yes returns false.
    return ui::ask(this, QMessageBox::Question, ui::programName(),
                   journal::printedAgainQuestion(entry.payee, entry.amount, entry.currency, last->date()),
                   QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
           == QMessageBox::Yes;
}

} // namespace app
