// The dialog of "CSV Import ...": what an import will do before it is done.
// It shows the first records as they will be stored, under the list's
// column captions, the encoding found, every finding of the reader (lines
// with fewer or more fields, amounts that are no number, IBANs that fail the
// check, texts cut to their field, records already in the list...) and how
// many records will be appended. "Gleiche Datensätze nicht noch einmal
// anfügen" is checked each time the dialog is made; it can be changed only
// where the file holds such records.
//
// "Importieren" closes it with QDialog::Accepted, and the caller reads
// skipDuplicates(); "Abbrechen", the close box and Escape close it with
// QDialog::Rejected. The dialog changes nothing itself.
#pragma once

#include "csvimport.h"

#include <QDialog>
#include <QStringList>
#include <vector>

class QCheckBox;
class QLabel;
class QPlainTextEdit;
class QTableWidget;
class TBitBtnXP;

namespace app {

// What the dialog shows of one planned import.
struct ImportPreview {
    QString fileName;              // as shown to the user
    QStringList captions;          // the list's column captions
    std::vector<QStringList> rows; // the first records as they will be stored
    std::vector<int> rowLines;     // the file line of each row, counted from 1
    int records = 0;               // all records of the file
    int duplicates = 0;            // of them: equal to one already in the list
    QString encoding;              // csv::encodingName
    bool headerSkipped = false;
    std::vector<csv::Finding> findings;
};

class TImportPreviewForm : public QDialog {
    Q_OBJECT
public:
    // At most this many records are shown in the table.
    static constexpr int kShownRows = 20;

    explicit TImportPreviewForm(const ImportPreview &preview, QWidget *parent = nullptr);

    bool skipDuplicates() const;

private:
    void showResult();

    int m_records = 0;
    int m_duplicates = 0;
    QLabel *SummaryLabel = nullptr;
    QTableWidget *PreviewTable = nullptr;
    QPlainTextEdit *FindingsText = nullptr;
    QCheckBox *SkipDuplicatesCheck = nullptr;
    QLabel *ResultLabel = nullptr;
    TBitBtnXP *ImportBtn = nullptr;
    TBitBtnXP *CancelBtn = nullptr;
};

} // namespace app
