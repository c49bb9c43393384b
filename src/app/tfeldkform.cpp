/*
 * Edits pairs of offsets as text in a grid whose row 0 and column 0 hold captions. A caller sets
 * the captions, the form name, the rows to check and the cells, calls execute() and reads cells()
 * back when it returns true. The grid's items are the one store for the texts: cells(), setCells()
 * and setCaptions() work through cellText and setCellText, and accept() first moves a half-typed
 * entry into the items. One instance can be run many times, and what a caller does not set stays
 * from the run before.
 */
#include "tfeldkform.h"
#include "guarded.h"

#include "messageboxes.h"
#include "standardicon.h"
#include "tbitbtnxp.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QScreen>
#include <QStyle>
#include <QTableWidget>
#include <QVBoxLayout>

namespace app {
namespace {

constexpr int kColumnWidth = 120;
constexpr int kRowHeight = 20;
constexpr int kButtonBarHeight = 41;
constexpr QSize kButtonSize(89, 25);

bool isHeaderCell(int column, int row) { return column == 0 || row == 0; }

} // namespace

TFeldKForm::TFeldKForm(QWidget *parent)
    : ui::CentredDialog(parent)
{
    setObjectName(QStringLiteral("FeldKForm"));
    setWindowTitle(QString::fromUtf16(print::kOffsetDialogCaption));
    ui::leaveRoomForTitle(*this);

    // The header cells are cells of the grid itself, so that (column, row)
    // addresses every cell alike; Qt's own headers stay hidden.
    StringGrid1 = new QTableWidget(kRows, kColumns, this);
    StringGrid1->setObjectName(QStringLiteral("StringGrid1"));
    StringGrid1->horizontalHeader()->hide();
    // The row numbers at the left: row 0 is the grid's own header row.
    QStringList rowNumbers{QString()};
    for (int row = 1; row < kRows; ++row)
        rowNumbers << QString::number(row);
    StringGrid1->setVerticalHeaderLabels(rowNumbers);
    StringGrid1->verticalHeader()->setDefaultAlignment(Qt::AlignRight | Qt::AlignVCenter);
    StringGrid1->verticalHeader()->setSectionsClickable(false);
    StringGrid1->horizontalHeader()->setDefaultSectionSize(kColumnWidth);
    // Qt's own minimum depends on font and style and could exceed kRowHeight; a minimum of 1 takes
    // it out of the way.
    StringGrid1->horizontalHeader()->setMinimumSectionSize(1);
    StringGrid1->verticalHeader()->setMinimumSectionSize(1);
    StringGrid1->verticalHeader()->setDefaultSectionSize(kRowHeight);
    StringGrid1->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    StringGrid1->setShowGrid(true);
    StringGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    StringGrid1->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked
                                 | QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    const QBrush headerBrush = palette().brush(QPalette::Button);
    for (int row = 0; row < kRows; ++row) {
        for (int column = 0; column < kColumns; ++column) {
            // Header cells get an item too, because setCellText drops the text for a cell without
            // one.
            auto *item = new QTableWidgetItem;
            if (isHeaderCell(column, row)) {
                // Enabled, but neither selectable nor editable. setCellText still works on it, as
                // the flags bind the user and not the code.
                item->setFlags(Qt::ItemIsEnabled);
                item->setBackground(headerBrush);
            }
            StringGrid1->setItem(row, column, item);
        }
    }
    StringGrid1->setCurrentCell(1, 1);

    OkBtn = new TBitBtnXP(ui::standardIcon(QStyle::SP_DialogOkButton), QStringLiteral("OK"), this);
    OkBtn->setObjectName(QStringLiteral("OkBtn"));
    OkBtn->setFixedSize(kButtonSize);
    OkBtn->setAutoDefault(false);
    OkBtn->setDefault(true); // Enter confirms
    CancelBtn = new TBitBtnXP(ui::standardIcon(QStyle::SP_DialogCancelButton), QStringLiteral("Abbrechen"),
                              this);
    CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
    CancelBtn->setFixedSize(kButtonSize);
    // An auto-default button takes over Enter once it has the focus; with this off, Enter stays
    // with OK.
    CancelBtn->setAutoDefault(false);

    auto *bar = new QWidget(this);
    bar->setFixedHeight(kButtonBarHeight);
    auto *buttons = new QHBoxLayout(bar);
    buttons->setContentsMargins(8, 0, 8, 0);
    buttons->addStretch();
    buttons->addWidget(OkBtn);
    buttons->addSpacing(8);
    buttons->addWidget(CancelBtn);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(StringGrid1, 1);
    layout->addWidget(bar);

    // Enter in a cell being typed into takes the cell (the delegate's
    // submit) and confirms the dialog as Enter elsewhere does.
    connect(StringGrid1->itemDelegate(), &QAbstractItemDelegate::closeEditor, this,
            guardedSlot([this](QWidget *, QAbstractItemDelegate::EndEditHint hint) {
                // Tab, Escape and a lost focus close the editor with other hints and must leave
                // the dialog open.
                if (hint == QAbstractItemDelegate::SubmitModelCache)
                    accept();
            }));
    connect(OkBtn, &QPushButton::clicked, this, guarded(this, &TFeldKForm::accept));
    connect(CancelBtn, &QPushButton::clicked, this, guarded(this, &QDialog::reject));
    // The three columns of 120 pixels beside the row numbers.
    resize(385 + StringGrid1->verticalHeader()->sizeHint().width(), 451);
}

void TFeldKForm::setFormName(const QString &form)
{
    // Both texts go in with one arg call, so a %1 inside the form name is not taken for a
    // placeholder.
    setWindowTitle(QStringLiteral("%1: %2").arg(QString::fromUtf16(print::kOffsetDialogCaption), form));
    ui::leaveRoomForTitle(*this);
}

// commitData is a protected slot of the view, hence the call by name. It runs at once, as the grid
// lives in the calling thread, so the text is in the item on return. Without an open editor
// nothing happens.
void TFeldKForm::takeTypedCell()
{
    // The open editor of a cell is the cell's index widget.
    if (QWidget *editor = StringGrid1->indexWidget(StringGrid1->currentIndex()))
        QMetaObject::invokeMethod(StringGrid1, "commitData", Q_ARG(QWidget *, editor));
}

void TFeldKForm::accept()
{
    takeTypedCell();
    // The result counts rows and columns as the grid does: 2,5 typed as the vertical offset of
    // slot 3 is cells().y[2] and is reported as column 2, row 3.
    if (const auto cell = print::firstUnreadableCell(cells(), m_rowsToRead)) {
        ui::ask(this, QMessageBox::Critical, QString::fromUtf16(print::kOffsetParseErrorCaption),
                print::unreadableCellMessage(*cell, cellText(0, cell->row), cellText(cell->column, cell->row)),
                QMessageBox::Ok);
        // QTableWidget wants the row first, while cellText and setCellText take the column first.
        StringGrid1->setCurrentCell(cell->row, cell->column);
        StringGrid1->setFocus();
        return;
    }
    QDialog::accept();
}

void TFeldKForm::setCaptions(const std::array<const char16_t *, 16> &rowCaptions)
{
    StringGrid1->setColumnCount(kColumns);
    setCellText(1, 0, QString::fromUtf16(print::kOffsetColumnXCaption));
    setCellText(2, 0, QString::fromUtf16(print::kOffsetColumnYCaption));
    // Row 1 takes rowCaptions[0] and row 16 takes rowCaptions[15].
    for (int row = 1; row < kRows; ++row)
        setCellText(0, row, QString::fromUtf16(rowCaptions[std::size_t(row - 1)]));
}

// Returns the texts of all 16 rows as typed, even where OK checks fewer: with 13 rows to read,
// rows 14 to 16 come back untested.
print::OffsetCells TFeldKForm::cells() const
{
    print::OffsetCells cells;
    for (int row = 1; row < kRows; ++row) {
        cells.x[std::size_t(row - 1)] = cellText(1, row);
        cells.y[std::size_t(row - 1)] = cellText(2, row);
    }
    return cells;
}

// Overwrites both columns of all 16 rows, so a caller that changes just some of them starts from
// cells() to keep the rest.
void TFeldKForm::setCells(const print::OffsetCells &cells)
{
    for (int row = 1; row < kRows; ++row) {
        setCellText(1, row, cells.x[std::size_t(row - 1)]);
        setCellText(2, row, cells.y[std::size_t(row - 1)]);
    }
}

// A position outside the grid has no item and reads as empty text.
QString TFeldKForm::cellText(int column, int row) const
{
    const QTableWidgetItem *item = StringGrid1->item(row, column);
    return item ? item->text() : QString();
}

void TFeldKForm::setCellText(int column, int row, const QString &text)
{
    if (QTableWidgetItem *item = StringGrid1->item(row, column))
        item->setText(text);
}

// After "Abbrechen" the typed texts remain in the grid, as nothing here puts the old ones back.
bool TFeldKForm::execute()
{
    return ui::exec(*this) == QDialog::Accepted;
}

} // namespace app
