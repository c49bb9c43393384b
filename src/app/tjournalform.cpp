/*
 * Shows journal entries in a table that is narrowed by a search text and two dates, and exports
 * what is left. All entries stay in m_entries; refresh() derives m_shown from them and fills the
 * table, the count and the state of the export button from that one list. Each change of a filter
 * field runs refresh() again, and exportCsv() writes m_shown, so the file holds the same lines as
 * the table. The constructor makes all the widgets before it connects them and calls refresh(),
 * which reads or writes nearly each of them.
 */
#include "tjournalform.h"
#include "guarded.h"

#include "csvexchange.h"
#include "messageboxes.h"
#include "safewrite.h"
#include "standardicon.h"
#include "tbitbtnxp.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>

namespace app {

// The entries are moved into m_entries, so the body must read the member and not the parameter,
// which is left without a dependable content.
TJournalForm::TJournalForm(std::vector<journal::Entry> entries, int unreadLines, QWidget *parent)
    : QDialog(parent), m_entries(std::move(entries)), m_unreadLines(unreadLines)
{
    setObjectName(QStringLiteral("JournalForm"));
    setWindowTitle(QStringLiteral("Druckprotokoll"));

    // The range starts as the journal's own: its oldest to its newest day.
    QDate oldest = QDate::currentDate();
    // Both ends start at today and are only ever widened, so today is in the range even when the
    // last entry is older. An empty journal gives today for both fields.
    QDate newest = oldest;
    for (const journal::Entry &e : m_entries) {
        oldest = std::min(oldest, e.when.date());
        newest = std::max(newest, e.when.date());
    }

    JournalSearchEd = new QLineEdit(this);
    JournalSearchEd->setObjectName(QStringLiteral("JournalSearchEd"));
    JournalSearchEd->setPlaceholderText(QStringLiteral("Empfänger, IBAN, Betrag, Verwendung ..."));
    JournalSearchEd->setClearButtonEnabled(true);
    // The object name is passed as a plain Latin-1 string; the dates are set here, before
    // dateChanged is connected, so the set-up does not trigger refresh().
    const auto dateEdit = [this](const char *name, QDate date) {
        auto *edit = new QDateEdit(date, this);
        edit->setObjectName(QLatin1String(name));
        edit->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
        edit->setCalendarPopup(true);
        return edit;
    };
    JournalFromDate = dateEdit("JournalFromDate", oldest);
    JournalToDate = dateEdit("JournalToDate", newest);

    auto *filters = new QHBoxLayout;
    auto *searchLabel = new QLabel(QStringLiteral("&Suchen:"), this);
    searchLabel->setBuddy(JournalSearchEd);
    filters->addWidget(searchLabel);
    filters->addWidget(JournalSearchEd, 1);
    auto *fromLabel = new QLabel(QStringLiteral("&Von:"), this);
    fromLabel->setBuddy(JournalFromDate);
    filters->addSpacing(12);
    filters->addWidget(fromLabel);
    filters->addWidget(JournalFromDate);
    auto *toLabel = new QLabel(QStringLiteral("&Bis:"), this);
    toLabel->setBuddy(JournalToDate);
    filters->addWidget(toLabel);
    filters->addWidget(JournalToDate);

    const QStringList captions = journal::columnCaptions();
    // Starts without rows; the number of columns follows the captions, and refresh() expects
    // journal::columnTexts to deliver its texts in the same order.
    JournalView = new QTableWidget(0, int(captions.size()), this);
    JournalView->setObjectName(QStringLiteral("JournalView"));
    JournalView->setHorizontalHeaderLabels(captions);
    JournalView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    JournalView->setSelectionBehavior(QAbstractItemView::SelectRows);
    JournalView->setAlternatingRowColors(true);
    JournalView->verticalHeader()->hide();
    JournalView->horizontalHeader()->setStretchLastSection(true);

    JournalCountLabel = new QLabel(this);
    JournalCountLabel->setObjectName(QStringLiteral("JournalCountLabel"));
    JournalExportBtn = new TBitBtnXP(ui::standardIcon(QStyle::SP_DialogSaveButton),
                                     QStringLiteral("Als CSV exportieren..."), this);
    JournalExportBtn->setObjectName(QStringLiteral("JournalExportBtn"));
    JournalExportBtn->setToolTip(QStringLiteral("Die gezeigten Zeilen als CSV-Datei für die Tabellenkalkulation"));
    JournalCloseBtn = new TBitBtnXP(ui::standardIcon(QStyle::SP_DialogCloseButton), QStringLiteral("Schließen"), this);
    JournalCloseBtn->setObjectName(QStringLiteral("JournalCloseBtn"));
    JournalCloseBtn->setDefault(true);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(JournalCountLabel, 1);
    buttons->addWidget(JournalExportBtn);
    buttons->addWidget(JournalCloseBtn);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(filters);
    layout->addWidget(JournalView, 1);
    layout->addLayout(buttons);

    connect(JournalSearchEd, &QLineEdit::textChanged, this, guarded(this, &TJournalForm::refresh));
    connect(JournalFromDate, &QDateEdit::dateChanged, this, guarded(this, &TJournalForm::refresh));
    connect(JournalToDate, &QDateEdit::dateChanged, this, guarded(this, &TJournalForm::refresh));
    connect(JournalExportBtn, &QPushButton::clicked, this, guarded(this, &TJournalForm::exportCsv));
    connect(JournalCloseBtn, &QPushButton::clicked, this, guarded(this, &QDialog::accept));

    // Fills the table for the first time, with an empty search and the full range. The column
    // widths are fitted once after it and not in refresh(), so that they do not jump while the
    // user types.
    refresh();
    JournalView->resizeColumnsToContents();
    resize(1000, 560);
}

// Centred on the screen each time it is shown.
void TJournalForm::showEvent(QShowEvent *event)
{
    // The base class comes first because QDialog may place the dialog itself at this point; the
    // centring after it then decides the position.
    QDialog::showEvent(event);
    ui::centreOnScreen(*this);
}

// Filters anew from m_entries and not from the last result, so widening a filter brings entries
// back. The table is rebuilt in full each time.
void TJournalForm::refresh()
{
    journal::JournalFilter filter;
    filter.search = JournalSearchEd->text();
    filter.from = JournalFromDate->date();
    filter.to = JournalToDate->date();
    m_shown = journal::shownEntries(m_entries, filter);

    // Row n of the table has to be entry n of m_shown. With sorting on, the table could move a row
    // as soon as one of its cells is set, and the remaining texts would land in other rows.
    JournalView->setSortingEnabled(false);
    // Removes the old items but keeps the header captions, which clear() would take away too.
    JournalView->clearContents();
    JournalView->setRowCount(int(m_shown.size()));
    for (int row = 0; row < int(m_shown.size()); ++row) {
        const QStringList texts = journal::columnTexts(m_shown[std::size_t(row)]);
        for (int column = 0; column < int(texts.size()); ++column) {
            auto *item = new QTableWidgetItem(texts[column]);
            // The index counts from 0 and depends on the column order of journal::columnTexts; if
            // a column is put in before the amount, this number must change with it.
            if (column == 5) // the amount
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            // The table takes ownership of the item and deletes it when it is replaced or cleared.
            JournalView->setItem(row, column, item);
        }
    }

    // With 3 of 12 entries left this reads "3 von 12 Einträgen"; the unreadable lines are told
    // apart from both numbers, as they never became entries.
    QString count = QStringLiteral("%1 von %2 Einträgen").arg(m_shown.size()).arg(m_entries.size());
    if (m_unreadLines > 0)
        count += QStringLiteral(" (%1 unlesbare Zeilen übergangen)").arg(m_unreadLines);
    JournalCountLabel->setText(count);
    // An empty selection cannot be exported, so the button does not lead to a file with captions
    // alone.
    JournalExportBtn->setEnabled(!m_shown.empty());
}

// Asks for a name, turns the shown entries into rows and writes them in one go. A successful write
// closes without a message.
void TJournalForm::exportCsv()
{
    const QString path = ui::askSaveFileName(this, QStringLiteral("CSV Dateien (*.csv)"), QStringLiteral("csv"),
                                             QStringLiteral("Druckprotokoll exportieren"));
    // An empty path means that no name was chosen, so nothing is written and nothing is reported.
    if (path.isEmpty())
        return;
    QList<QStringList> rows;
    rows.reserve(qsizetype(m_shown.size()));
    // Uses the same columnTexts as the table, so the exported cells match the ones on screen, in
    // the same order.
    for (const journal::Entry &e : m_shown)
        rows << journal::columnTexts(e);
    // The result lives just for this statement: the write happens in the initialiser, and the
    // condition after it looks at ok to decide on the error box.
    if (const files::WriteResult written =
            files::writeWholeFile(path, csv::spreadsheetTable(journal::columnCaptions(), rows));
        !written.ok())
        ui::showError(this, written.message);
}

} // namespace app
