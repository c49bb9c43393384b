// Helpers for the tests of the record list commands: the controls of each
// list by name, record files written and read back, and the selection and
// scroll position of a list.
#pragma once

#include "apptestsupport.h"
#include "cp1252.h"
#include "recordfiles.h"
#include "tmainform.h"
#include "windows.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QTreeView>
#include <algorithm>
#include <memory>

Q_DECLARE_METATYPE(app::TMainForm::FormKind)

namespace listtest {

using Kind = app::TMainForm::FormKind;
using apptest::Sandbox;

// The design names of one list's controls.
struct ListControls {
    const char *list;
    const char *search;
    const char *searchButton;
    const char *append;
    const char *remove;
    const char *takeAll;
    const char *takePart;
    int tab; // index in PageControl1
    QString fileName;
};

inline ListControls controls(Kind kind)
{
    switch (kind) {
    case Kind::Domestic:
        return {"ListView1", "Edit1", "BitBtnXP1", "NewEntryBtn", "DelEntryBtn", "OvertakeBtn", "OverPartBtn", 0,
                apptest::kDomesticName};
    case Kind::Sepa:
        return {"ListView2", "Edit20", "BitBtnXP10", "BitBtnXP6", "BitBtnXP7", "BitBtnXP8", "BitBtnXP9", 2,
                apptest::kSepaName};
    case Kind::Debit:
        break;
    case Kind::SepaDebit:
        return {"ListView4", "SepaDebitSearchEdit", "SepaDebitSearchBtn", "SepaDebitAppendBtn", "SepaDebitDeleteBtn",
                "SepaDebitTakeOverBtn", "SepaDebitTakePartBtn", 5, apptest::kSepaDebitName};
    }
    return {"ListView3", "Edit21", "BitBtnXP15", "BitBtnXP11", "BitBtnXP12", "BitBtnXP13", "BitBtnXP14", 3,
            apptest::kDebitName};
}

inline int fieldCount(Kind kind)
{
    return kind == Kind::Sepa ? 16 : kind == Kind::SepaDebit ? 9 : 13;
}

using RecordTexts = std::vector<std::vector<std::string>>;

// Records whose field `field` holds `texts[i]` (Windows-1252), all other
// fields empty.
inline RecordTexts recordsWith(int field, const std::vector<std::string> &texts)
{
    RecordTexts records;
    for (const std::string &t : texts) {
        std::vector<std::string> r(std::size_t(field) + 1);
        r[std::size_t(field)] = t;
        records.push_back(r);
    }
    return records;
}

// Writes the record file of `kind` into the sandbox's data folder.
inline void writeRecordFile(const Sandbox &sandbox, Kind kind, const RecordTexts &records)
{
    std::string bytes;
    if (kind == Kind::Domestic) {
        apptest::DomesticImage image;
        image.records = records;
        bytes = image.bytes();
    } else if (kind == Kind::Sepa) {
        apptest::SepaImage image;
        image.records = records;
        bytes = image.bytes();
    } else if (kind == Kind::SepaDebit) {
        apptest::SepaDebitImage image;
        image.records = records;
        bytes = image.bytes();
    } else {
        apptest::DebitImage image;
        image.records = records;
        bytes = image.bytes();
    }
    sandbox.write(sandbox.dataFolder() + controls(kind).fileName, bytes);
}

// Field `field` of every record in the record file of `kind`, decoded;
// {"unreadable"} if the file does not load whole.
inline QStringList fileColumn(const Sandbox &sandbox, Kind kind, int field)
{
    const QByteArray bytes = apptest::readAll(sandbox.dataFolder() + controls(kind).fileName);
    const std::string_view view(bytes.constData(), std::size_t(bytes.size()));
    QStringList texts;
    const auto collect = [&](const auto &file, records::LoadResult result) {
        if (result.status != records::LoadStatus::Loaded)
            texts = QStringList{u"unreadable"_qs};
        else
            for (const auto &r : file.records)
                texts << text::fromCp1252(records::field(r, field));
    };
    if (kind == Kind::Domestic) {
        records::DomesticFile file;
        collect(file, records::parseDomestic(view, file));
    } else if (kind == Kind::Sepa) {
        records::SepaFile file;
        collect(file, records::parseSepa(view, file));
    } else if (kind == Kind::SepaDebit) {
        records::SepaDebitFile file;
        collect(file, records::parseSepaDebit(view, file));
    } else {
        records::DebitFile file;
        collect(file, records::parseDebit(view, file));
    }
    return texts;
}

// The texts a list shows in one column, top to bottom.
inline QStringList listColumn(const QTreeView *list, int column)
{
    QStringList texts;
    for (int row = 0; row < list->model()->rowCount(); ++row)
        texts << list->model()->index(row, column).data().toString();
    return texts;
}

inline void selectRows(QTreeView *list, const QList<int> &rows)
{
    for (int row : rows)
        list->selectionModel()->select(list->model()->index(row, 0),
                                       QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

inline QList<int> selectedRows(const QTreeView *list)
{
    QList<int> rows;
    for (const QModelIndex &index : list->selectionModel()->selectedRows())
        rows << index.row();
    std::sort(rows.begin(), rows.end());
    return rows;
}

// The row shown at the top of the list's visible area.
inline int firstVisibleRow(const QTreeView *list)
{
    return list->indexAt(QPoint(2, 2)).row();
}

// Types `text` into `widget` key by key, any character included (QTest's
// key clicks take ASCII only).
inline void typeText(QWidget *widget, const QString &text)
{
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(widget, &press);
        QCoreApplication::sendEvent(widget, &release);
    }
}

// Clicks the header of `column`, scrolling the header first if the column
// lies outside the visible part of the list.
inline void clickColumn(QTreeView *list, int column)
{
    QHeaderView *header = list->header();
    if (header->sectionViewportPosition(column) < 0
        || header->sectionViewportPosition(column) + header->sectionSize(column) > header->viewport()->width())
        list->horizontalScrollBar()->setValue(header->sectionPosition(column));
    const QPoint at(header->sectionViewportPosition(column) + header->sectionSize(column) / 2,
                    header->viewport()->height() / 2);
    QCOMPARE(header->logicalIndexAt(at), column);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier, at);
}

// A running program over a sandbox: the windows, started and shown with
// the sandbox's data folder.
class Program {
public:
    // With `german`, the option "Datums- und Zahlenformat wie deutscher
    // Sprachraum" is on at start: dates "dd.MM.yyyy", decimal comma.
    explicit Program(const Sandbox &sandbox, bool german = true)
        : m_windows(app::createWindows(sandbox.optionsWithDataFolder()))
    {
        control<QCheckBox>("GermanFormatCheck")->setChecked(german);
        form().show();
    }

    app::TMainForm &form() const { return m_windows->mainForm(); }
    const app::Dialogs &dialogs() const { return m_windows->dialogs(); }

    template <class Widget = QWidget>
    Widget *control(const char *name) const
    {
        auto *widget = form().findChild<Widget *>(QLatin1String(name));
        if (!widget)
            qWarning("no control %s", name);
        return widget;
    }
    QTreeView *list(Kind kind) const { return control<QTreeView>(controls(kind).list); }
    void click(const char *button) const { control<QPushButton>(button)->click(); }
    // Shows the tab of `kind`, as a user at that list sees it.
    void showTab(Kind kind) const
    {
        control<QTabWidget>("PageControl1")->setCurrentIndex(controls(kind).tab);
    }

    // The text of record field `index`'s control on the screen of `kind`.
    QString screenText(Kind kind, int index) const
    {
        return form().controlText(form().fieldControl(kind, index));
    }
    void setScreenText(Kind kind, int index, const QString &text) const
    {
        form().setControlText(form().fieldControl(kind, index), text);
    }
    // Every field's text on the screen of `kind`, in record order (the SEPA
    // bank name, which has no control, as an empty text).
    QStringList screen(Kind kind) const
    {
        QStringList texts;
        for (int i = 0; i < fieldCount(kind); ++i)
            texts << (form().fieldControl(kind, i) ? screenText(kind, i) : QString());
        return texts;
    }

private:
    std::unique_ptr<app::Windows> m_windows;
};

} // namespace listtest
