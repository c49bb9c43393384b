// The dialog "Druckprotokoll": the print journal as a table, newest first,
// with a search box, a date range ("Von", "Bis") and "Als CSV
// exportieren..." of the lines shown. It reads nothing itself: the caller
// hands it the journal's entries (journal::readJournal); it changes nothing
// in the journal.
#pragma once

#include "journalview.h"

#include <QDialog>
#include <vector>

class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace app {

class TJournalForm : public QDialog {
    Q_OBJECT
public:
    // `entries` in file order; `unreadLines` lines of the file that are not
    // the journal's, told below the table.
    TJournalForm(std::vector<journal::Entry> entries, int unreadLines, QWidget *parent = nullptr);

    // The entries the table shows, in its order.
    const std::vector<journal::Entry> &shown() const { return m_shown; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void refresh();
    void exportCsv();

    std::vector<journal::Entry> m_entries;
    std::vector<journal::Entry> m_shown;
    int m_unreadLines = 0;
    QLineEdit *JournalSearchEd = nullptr;  // "Suchen:"
    QDateEdit *JournalFromDate = nullptr;  // "Von:"
    QDateEdit *JournalToDate = nullptr;    // "Bis:"
    QTableWidget *JournalView = nullptr;
    QLabel *JournalCountLabel = nullptr;   // "3 von 12 Einträgen"
    QPushButton *JournalExportBtn = nullptr; // "Als CSV exportieren..."
    QPushButton *JournalCloseBtn = nullptr;  // "Schließen"
};

} // namespace app
