/*
 * Builds a dialog that tells what an import would do and lets the user accept or refuse it. The
 * constructor turns the ImportPreview into a summary line, a shaded table and a list of findings,
 * and keeps two numbers of it: the records and the duplicates. These numbers and the check box
 * feed skipDuplicates(), which showResult() uses for its closing sentence, so the sentence on
 * screen and the answer the caller reads come from the same test. showResult() runs at the end of
 * the constructor and again on each toggle of the box.
 */
#include "timportpreviewform.h"
#include "guarded.h"

#include "standardicon.h"
#include "tbitbtnxp.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QStyle>
#include <QTableWidget>
#include <QVBoxLayout>

namespace app {
namespace {

// More findings than this are counted, not listed.
constexpr std::size_t kListedFindings = 500;

// Painted after kDuplicateShade in previewTable, so a cell that has both kinds of finding ends up
// in this shade.
const QColor kFindingShade(0xFF, 0xE0, 0xE0);
const QColor kDuplicateShade(0xE4, 0xE4, 0xE4);

// The singular is for exactly 1; a file without records reads "0 Datensätze".
QString recordCount(int n)
{
    return n == 1 ? QStringLiteral("1 Datensatz") : QStringLiteral("%1 Datensätze").arg(n);
}

QString summaryText(const ImportPreview &p)
{
    // The three texts go into a single arg() call, which fills all places in one pass. With
    // chained calls a file name such as "a%2.csv" would have its own "%2" replaced by the record
    // count.
    QString text = QStringLiteral("Die Datei „%1“ enthält %2. Zeichensatz: %3.")
                       .arg(p.fileName, recordCount(p.records), p.encoding);
    if (p.headerSkipped)
        text += QStringLiteral(" Die erste Zeile nennt die Spalten und wird übersprungen.");
    return text;
}

// One line per finding, in the reader's order. With 503 findings the text holds the first 500 and
// then "… und 3 weitere."; with exactly 500 there is no closing line.
QString findingsText(const std::vector<csv::Finding> &findings)
{
    if (findings.empty())
        return QStringLiteral("Keine Auffälligkeiten.");
    QStringList lines;
    for (std::size_t i = 0; i < findings.size() && i < kListedFindings; ++i)
        lines << findings[i].message;
    if (findings.size() > kListedFindings)
        lines << QStringLiteral("… und %1 weitere.").arg(findings.size() - kListedFindings);
    return lines.join(u'\n');
}

// The table of the first records; a cell a finding names is shaded and
// tells it in its tooltip, a finding of a whole line shades the row (grey
// for a record already in the list, under the shades of other findings).
QTableWidget *previewTable(const ImportPreview &p, QWidget *parent)
{
    // The smaller of the two counts: 35 rows give a table of 20, 7 rows give 7. The type is named
    // because size() and kShownRows differ in theirs.
    const int rows = int(std::min<std::size_t>(p.rows.size(), TImportPreviewForm::kShownRows));
    auto *table = new QTableWidget(rows, int(p.captions.size()), parent);
    table->setObjectName(QStringLiteral("PreviewTable"));
    table->setHorizontalHeaderLabels(p.captions);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionMode(QAbstractItemView::NoSelection);
    table->setWordWrap(false);
    table->setFocusPolicy(Qt::NoFocus); // Enter stays with "Importieren"
    QStringList lineNumbers;
    for (int r = 0; r < rows; ++r) {
        // rowLines runs parallel to rows and must have an entry for each row shown; the same
        // numbers tie the findings to their rows further down.
        lineNumbers << QStringLiteral("Zeile %1").arg(p.rowLines[std::size_t(r)]);
        const QStringList &fields = p.rows[std::size_t(r)];
        // A record may have fewer fields than there are captions, which leaves cells without an
        // item, or more, and then the surplus is not shown.
        for (int c = 0; c < int(fields.size()) && c < table->columnCount(); ++c)
            table->setItem(r, c, new QTableWidgetItem(fields[c]));
    }
    table->setVerticalHeaderLabels(lineNumbers);
    // Two passes put the duplicates in front and the other findings behind them. The loop below
    // overwrites the background each time, so the last shade set wins and a faulty amount stays
    // visible in a grey row.
    std::vector<const csv::Finding *> order;
    for (const csv::Finding &f : p.findings)
        if (f.kind == csv::Finding::Kind::Duplicate)
            order.push_back(&f);
    for (const csv::Finding &f : p.findings)
        if (f.kind != csv::Finding::Kind::Duplicate)
            order.push_back(&f);
    for (const csv::Finding *finding : order) {
        const csv::Finding &f = *finding;
        const QColor shade = f.kind == csv::Finding::Kind::Duplicate ? kDuplicateShade : kFindingShade;
        for (int r = 0; r < rows; ++r) {
            // A finding is matched by its line in the file, not by its row index. One for a line
            // beyond the rows shown matches nothing here and appears in the text list alone.
            if (p.rowLines[std::size_t(r)] != f.line)
                continue;
            for (int c = 0; c < table->columnCount(); ++c) {
                // A negative field stands for the whole line and lets each column through; field 2
                // shades just the third cell.
                if (f.field >= 0 && c != f.field)
                    continue;
                QTableWidgetItem *item = table->item(r, c);
                // Cells the record did not fill have no item yet, and without one there is nothing
                // to carry the shade and the tooltip.
                if (!item) {
                    item = new QTableWidgetItem;
                    table->setItem(r, c, item);
                }
                item->setBackground(shade);
                // Messages add up, one per line, where several findings meet in a cell, while the
                // background keeps just the last shade.
                item->setToolTip(item->toolTip().isEmpty() ? f.message : item->toolTip() + u'\n' + f.message);
            }
        }
    }
    table->resizeColumnsToContents();
    // Caps what resizeColumnsToContents chose, so that one long text cannot push the other columns
    // out of view: 480 becomes 220, 90 stays 90.
    for (int c = 0; c < table->columnCount(); ++c)
        table->setColumnWidth(c, std::min(table->columnWidth(c), 220));
    return table;
}

} // namespace

// The preview is read here and not kept, so the caller's object need not outlive the constructor.
TImportPreviewForm::TImportPreviewForm(const ImportPreview &preview, QWidget *parent)
    : QDialog(parent), m_records(preview.records), m_duplicates(preview.duplicates)
{
    setWindowTitle(QStringLiteral("CSV Import"));

    SummaryLabel = new QLabel(summaryText(preview), this);
    SummaryLabel->setObjectName(QStringLiteral("SummaryLabel"));
    // The file's name is part of this text; as plain text, markup characters in it are shown as
    // they are.
    SummaryLabel->setTextFormat(Qt::PlainText);
    SummaryLabel->setWordWrap(true);

    // Decided by the number of records in the file, not by the rows handed over: 50 records read
    // "Die ersten 20 Datensätze", 20 or fewer use the general wording.
    const QString shown = preview.records > kShownRows
                              ? QStringLiteral("Die ersten %1 Datensätze, wie sie gespeichert werden:").arg(kShownRows)
                              : QStringLiteral("Die Datensätze, wie sie gespeichert werden:");
    auto *tableCaption = new QLabel(shown, this);
    PreviewTable = previewTable(preview, this);

    auto *findingsCaption = new QLabel(QStringLiteral("Auffälligkeiten:"), this);
    FindingsText = new QPlainTextEdit(findingsText(preview.findings), this);
    FindingsText->setObjectName(QStringLiteral("FindingsText"));
    FindingsText->setReadOnly(true);
    FindingsText->setLineWrapMode(QPlainTextEdit::NoWrap);
    findingsCaption->setBuddy(FindingsText);

    SkipDuplicatesCheck = new QCheckBox(QStringLiteral("Gleiche Datensätze nicht noch einmal anfügen"), this);
    SkipDuplicatesCheck->setObjectName(QStringLiteral("SkipDuplicatesCheck"));
    SkipDuplicatesCheck->setChecked(true);
    // Without duplicates the box stays checked but grey, which is why skipDuplicates() asks for
    // the count as well.
    SkipDuplicatesCheck->setEnabled(m_duplicates > 0);

    ResultLabel = new QLabel(this);
    ResultLabel->setObjectName(QStringLiteral("ResultLabel"));
    ResultLabel->setTextFormat(Qt::PlainText);

    ImportBtn = new TBitBtnXP(ui::standardIcon(QStyle::SP_DialogOkButton), QStringLiteral("Importieren"), this);
    ImportBtn->setObjectName(QStringLiteral("ImportBtn"));
    ImportBtn->setDefault(true);
    CancelBtn = new TBitBtnXP(ui::standardIcon(QStyle::SP_DialogCancelButton), QStringLiteral("Abbrechen"), this);
    CancelBtn->setObjectName(QStringLiteral("CancelBtn"));

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(ResultLabel, 1);
    buttons->addWidget(ImportBtn);
    buttons->addWidget(CancelBtn);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(SummaryLabel);
    layout->addSpacing(6);
    layout->addWidget(tableCaption);
    layout->addWidget(PreviewTable, 3);
    layout->addWidget(findingsCaption);
    layout->addWidget(FindingsText, 1);
    layout->addWidget(SkipDuplicatesCheck);
    layout->addSpacing(8);
    layout->addLayout(buttons);

    connect(SkipDuplicatesCheck, &QCheckBox::toggled, this, guarded(this, &TImportPreviewForm::showResult));
    connect(ImportBtn, &QPushButton::clicked, this, guarded(this, &QDialog::accept));
    connect(CancelBtn, &QPushButton::clicked, this, guarded(this, &QDialog::reject));
    // The box was checked before its signal was connected, so the first text has to be set by this
    // call. It needs ResultLabel and SkipDuplicatesCheck to exist.
    showResult();
    resize(900, 560);
}

// False when the file has no duplicates, even though the box is then still checked.
bool TImportPreviewForm::skipDuplicates() const
{
    return SkipDuplicatesCheck->isChecked() && m_duplicates > 0;
}

// What "Importieren" will do, as the choice stands.
void TImportPreviewForm::showResult()
{
    // With 12 records and 3 duplicates the checked box gives 9 appended and 3 skipped; unchecked,
    // all 12 are appended. m_duplicates is a part of m_records, so the difference does not fall
    // below zero.
    const int skipped = skipDuplicates() ? m_duplicates : 0;
    const int appended = m_records - skipped;
    QString text = appended == 0   ? QStringLiteral("Es wird nichts angefügt")
                   : appended == 1 ? QStringLiteral("Es wird 1 Datensatz angefügt")
                                   : QStringLiteral("Es werden %1 Datensätze angefügt").arg(appended);
    // Also added when nothing is appended: 3 records, all duplicates, read "Es wird nichts
    // angefügt, 3 gleiche übersprungen."
    if (skipped > 0)
        text += QStringLiteral(", %1 gleiche übersprungen").arg(skipped);
    ResultLabel->setText(text + u'.');
}

} // namespace app
