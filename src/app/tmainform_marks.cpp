// The marks of printed records in the three lists and "Noch nicht gedruckte
// markieren" (printedmarks.h). A record counts as printed as the question
// before printing again counts it (journal::PrintedIndex), at any time.
#include "tmainform.h"
#include "guarded.h"
#include "layoutrow.h"
#include "tmainform_kinds.h"
#include "tmainform_records.h"

#include "formats.h"
#include "messageboxes.h"
#include "printedmarks.h"
#include "recordlistmodel.h"
#include "standardicon.h"
#include "tbitbtnxp.h"

#include <QBoxLayout>
#include <QFileInfo>
#include <QGroupBox>
#include <QGuiApplication>
#include <QItemSelection>
#include <QStyle>
#include <QTreeView>

namespace app {
// Shows in four record lists when each record was last printed, and gives each list a button that
// selects the records with no such time. One delegate per list looks a row up in the shared
// m_printedIndex, which refreshPrintedMarks builds from the journal. That refresh runs after a
// model reset, when the application becomes active, and at the start of markUnprinted. Marks and
// selection use the same delegates, so they agree on what counts as printed. The lists, their
// models and the neighbouring buttons must exist before buildPrintedMarks runs, because it uses
// them at once.
void TMainForm::buildPrintedMarks()
{
    // The returned lambda keeps a reference to the vector itself, so it sees later changes to the
    // records. Pass only vectors that outlive the delegate, such as the members used below, never
    // a temporary.
    const auto transfer = [this](const std::vector<records::TTransferRecord> &list, journal::RecordKind kind) {
        return [this, &list, kind](int row) -> std::optional<QDateTime> {
            // A row outside the records gives the same answer as a record never printed. With 3
            // records, rows 0 to 2 are looked up and row 3 gives nullopt.
            if (row < 0 || std::size_t(row) >= list.size())
                return std::nullopt;
            return m_printedIndex.lastPrinted(list[std::size_t(row)], kind, formats::decimalSeparator());
        };
    };
    m_printedMarks[0] =
        new PrintedMarkDelegate(ListView1, transfer(DomesticRecords.records, journal::RecordKind::Domestic));
    m_printedMarks[1] = new PrintedMarkDelegate(ListView2, [this](int row) -> std::optional<QDateTime> {
        const auto &list = SepaRecords.records;
        if (row < 0 || std::size_t(row) >= list.size())
            return std::nullopt;
        // No kind is passed here: unlike the transfer records, which serve two lists, these
        // records have a type of their own.
        return m_printedIndex.lastPrinted(list[std::size_t(row)], formats::decimalSeparator());
    });
    m_printedMarks[2] = new PrintedMarkDelegate(ListView3, transfer(DebitRecords.records, journal::RecordKind::Debit));
    // This list has no paper form, so its mark stands for the writing of an XML file and carries
    // its own wording.
    m_printedMarks[3] = new PrintedMarkDelegate(
        ListView4,
        [this](int row) -> std::optional<QDateTime> {
            const auto &list = SepaDebitRecords.records;
            if (row < 0 || std::size_t(row) >= list.size())
                return std::nullopt;
            return m_printedIndex.lastPrinted(list[std::size_t(row)], formats::decimalSeparator());
        },
        QStringLiteral("Zuletzt in eine SEPA-XML-Datei geschrieben am"));

    // The button after the last command of each list.
    const struct {
        QTreeView *list;
        QWidget *beside;
        const char *name;
        void (TMainForm::*click)();
    } lists[] = {{ListView1, PreviewMarkedBtn[0], "UnprintedMarkBtn", &TMainForm::UnprintedMarkBtnClick},
                 {ListView2, PreviewMarkedBtn[1], "SepaUnprintedMarkBtn", &TMainForm::SepaUnprintedMarkBtnClick},
                 {ListView3, PreviewMarkedBtn[2], "DebitUnprintedMarkBtn", &TMainForm::DebitUnprintedMarkBtnClick},
                 {ListView4, SepaDebitTakePartBtn, "SepaDebitUnprintedMarkBtn",
                  &TMainForm::SepaDebitUnprintedMarkBtnClick}};
    // The table's order is also the order of the slots in UnprintedMarkBtn and m_printedMarks, so
    // a new list has to take the same position in all three.
    for (std::size_t i = 0; i < std::size(lists); ++i) {
        // A list that is loaded, sorted or changed may show other records:
        // the journal is looked at again (read only when it changed).
        connect(lists[i].list->model(), &QAbstractItemModel::modelReset, this,
                guardedSlot([this] { refreshPrintedMarks(); }));
        QWidget *beside = lists[i].beside;
        UnprintedMarkBtn[i] = new TBitBtnXP(ui::standardIcon(QStyle::SP_DialogApplyButton),
                                            QStringLiteral("Noch nicht gedruckte markieren"), beside->parentWidget());
        UnprintedMarkBtn[i]->setObjectName(QLatin1String(lists[i].name));
        UnprintedMarkBtn[i]->setToolTip(
            QStringLiteral("Die Datensätze markieren, die laut Druckprotokoll noch nie gedruckt wurden"));
        // The position after the neighbour is worked out at run time: a neighbour at index 4 puts
        // the new button at 5. Without a row found, the button stays a child of the parent but
        // gets no place in a layout.
        if (QBoxLayout *commands = rowOf(beside->parentWidget()->layout(), beside))
            commands->insertWidget(commands->indexOf(beside) + 1, UnprintedMarkBtn[i]);
        connect(UnprintedMarkBtn[i], &QPushButton::clicked, this, guarded(this, lists[i].click));
    }
    // Another program (talonix-cli, a window on another computer) may have
    // printed while this one was in the background.
    connect(qApp, &QGuiApplication::applicationStateChanged, this, guardedSlot([this](Qt::ApplicationState state) {
                if (state == Qt::ApplicationActive)
                    refreshPrintedMarks();
            }));
}

void TMainForm::refreshPrintedMarks(bool force)
{
    const QString path = DataPath.isEmpty() ? QString() : journal::journalPath(DataPath);
    const QFileInfo file(path);
    // Path, size and modification time together stand for the journal's state. A missing file
    // leaves the bare path, so creating or deleting the journal changes the string as well.
    const QString seen = path.isEmpty() || !file.exists()
                             ? path
                             : QStringLiteral("%1\n%2\n%3").arg(path).arg(file.size()).arg(
                                   file.lastModified().toMSecsSinceEpoch());
    if (!force && seen == m_journalSeen)
        return;
    // Noted before the journal is read: entries added in between change size or time, and the next
    // call reads again. A failed read is likewise not repeated until the file changes or force is
    // set.
    m_journalSeen = seen;
    // A journal that cannot be read marks nothing; printing tells why.
    m_printedIndex = path.isEmpty() ? journal::PrintedIndex() : journal::PrintedIndex(journal::readJournal(DataPath).entries);
    // The delegates must forget only after the new index is in place, or they could pick up old
    // answers again. A slot is still null if its delegate has not been made.
    for (PrintedMarkDelegate *marks : m_printedMarks)
        if (marks)
            marks->forget();
}

void TMainForm::UnprintedMarkBtnClick() { markUnprinted(FormKind::Domestic); }
void TMainForm::SepaUnprintedMarkBtnClick() { markUnprinted(FormKind::Sepa); }
void TMainForm::DebitUnprintedMarkBtnClick() { markUnprinted(FormKind::Debit); }
void TMainForm::SepaDebitUnprintedMarkBtnClick() { markUnprinted(FormKind::SepaDebit); }

void TMainForm::markUnprinted(FormKind kind)
{
    refreshPrintedMarks();
    QTreeView *list = recordList(kind);
    // The SEPA direct debits have the fixed slot 3; the other kinds find theirs through kindIndex.
    const PrintedMarkDelegate *marks = m_printedMarks[kind == FormKind::SepaDebit ? 3 : kindIndex(kind)];
    const int rows = list->model()->rowCount();
    const int columns = list->model()->columnCount();
    // Runs of rows as one range each, so that a long list selects quickly.
    QItemSelection selection;
    int count = 0;
    // The loop head has no increment because both paths move row on: a printed row by one, a run
    // of unprinted rows to its end. With 6 rows of which only row 2 is printed, the ranges are 0
    // to 1 and 3 to 5, and count is 5.
    for (int row = 0; row < rows;) {
        if (marks->printedAt(row)) {
            ++row;
            continue;
        }
        const int first = row;
        while (row < rows && !marks->printedAt(row))
            ++row;
        // Here row is already one past the run, hence row - 1 as its last row.
        selection.select(list->model()->index(first, 0), list->model()->index(row - 1, columns - 1));
        count += row - first;
    }
    // Replaces whatever the user had selected. If nothing is unprinted, the empty selection clears
    // the list.
    list->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    if (count > 0)
        list->scrollTo(selection.first().topLeft());
    else if (rows > 0)
        ui::ask(this, QMessageBox::Information, ui::programName(),
                QStringLiteral("Alle Datensätze dieser Liste sind schon gedruckt."), QMessageBox::Ok);
}

} // namespace app
