// The record list commands at 100,000 records through the real main window
// on the offscreen platform: what a click costs from the button to the
// repainted list, the file save included where the command saves.
#include "benchfixtures.h"
#include "listops.h"
#include "messageboxes.h"
#include "recordlistmodel.h"
#include "windows.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTreeView>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <random>
#include <thread>

namespace {

constexpr int kRecords = 100000;

// The application object of the window benchmarks, made on first use and
// kept for the rest of the process.
QApplication &application()
{
    static QApplication *app = []() -> QApplication * {
        if (auto *existing = qobject_cast<QApplication *>(QCoreApplication::instance()))
            return existing; // made by another benchmark
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static char name[] = "talonix_bench";
        static char *argv[] = {name, nullptr};
        return new QApplication(argc, argv);
    }();
    return *app;
}

// kRecords SEPA records in a shuffled order, with ten years of dates.
const QByteArray &sepaFileBytes()
{
    static const QByteArray bytes = [] {
        records::SepaFile file = benchfix::sepaFile(kRecords);
        for (int i = 0; i < kRecords; ++i) {
            const int day = i % 3650;
            char date[16];
            std::snprintf(date, sizeof date, "%02d.%02d.%04d", day % 28 + 1, day / 28 % 12 + 1, 2000 + day / 336);
            records::setField(file.records[std::size_t(i)], records::kDateColumn, date);
        }
        std::shuffle(file.records.begin(), file.records.end(), std::mt19937(42));
        records::setField(file.records[0], 9, "Quast"); // the one match of the search
        return records::serialize(file);
    }();
    return bytes;
}

// A main window started over a data folder holding the SEPA file, with the
// German formats, shown on the SEPA tab. Delete questions are answered Yes.
class Window {
public:
    Window()
    {
        application();
        QFile out(m_dir.filePath(QString::fromLatin1(records::kSepaFileName)));
        if (out.open(QIODevice::WriteOnly))
            out.write(sepaFileBytes());
        out.close();
        app::StartupOptions options;
        options.arguments = {QStringLiteral("-setpath"), m_dir.path()};
        options.programFolder = m_dir.path();
        options.dataHome = m_dir.filePath(QStringLiteral("home"));
        m_windows = app::createWindows(options);
        form().findChild<QCheckBox *>(QStringLiteral("GermanFormatCheck"))->setChecked(true);
        form().show();
        QCoreApplication::processEvents(); // the window is exposed and painted
        list()->viewport()->repaint();
        ui::setQuestionHandler([](const ui::Question &) { return QMessageBox::Yes; });
    }
    ~Window()
    {
        ui::setQuestionHandler({});
        m_windows.reset(); // writes the files, as the program does at its end
    }

    app::TMainForm &form() const { return m_windows->mainForm(); }
    QTreeView *list() const { return form().findChild<QTreeView *>(QStringLiteral("ListView2")); }
    int rows() const { return list()->model()->rowCount(); }
    void click(const char *button) const
    {
        form().findChild<QPushButton *>(QLatin1String(button))->click();
        list()->viewport()->repaint();
    }
    void select(const std::vector<int> &rows) const
    {
        for (int row : rows)
            list()->selectionModel()->select(list()->model()->index(row, 0),
                                             QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    // A mouse click on a column header, as the user sorts.
    void clickColumn(int column) const
    {
        QHeaderView *header = list()->header();
        const QPoint at(header->sectionViewportPosition(column) + header->sectionSize(column) / 2,
                        header->height() / 2);
        const QPointF global = header->viewport()->mapToGlobal(QPointF(at));
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(at), global, Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QMouseEvent release(QEvent::MouseButtonRelease, QPointF(at), global, Qt::LeftButton, Qt::NoButton,
                            Qt::NoModifier);
        QCoreApplication::sendEvent(header->viewport(), &press);
        QCoreApplication::sendEvent(header->viewport(), &release);
        list()->viewport()->repaint();
    }

private:
    QTemporaryDir m_dir;
    std::unique_ptr<app::Windows> m_windows;
};

// The list shown anew: the model reset and the visible rows painted.
void BM_WindowListRebuild(benchmark::State &state)
{
    Window window;
    auto *model = static_cast<records::RecordListModel *>(window.list()->model());
    for (auto _ : state) {
        model->rebuild();
        window.list()->viewport()->repaint();
    }
}
BENCHMARK(BM_WindowListRebuild)->Unit(benchmark::kMillisecond);

// UpdateList2 as the commands call it: the rebuild above and the save of the
// SEPA file, which here holds the same bytes already and is left alone.
void BM_WindowUpdateList2(benchmark::State &state)
{
    Window window;
    for (auto _ : state) {
        window.form().UpdateList2();
        window.list()->viewport()->repaint();
    }
}
BENCHMARK(BM_WindowUpdateList2)->Unit(benchmark::kMillisecond);

// "&Neuer Eintrag": one record appended, the list rebuilt, the 28 MB file
// written. The list grows by one record per iteration, to 100,050 at most.
void BM_WindowAppendAndSave(benchmark::State &state)
{
    Window window;
    for (auto _ : state)
        window.click("BitBtnXP6");
}
BENCHMARK(BM_WindowAppendAndSave)->Unit(benchmark::kMillisecond)->Iterations(50);

// "&Löschen" with 1,000 rows selected, spread over the list.
void BM_WindowDeleteSelected(benchmark::State &state)
{
    std::vector<int> rows;
    for (int row = kRecords - 1; row >= 0; row -= kRecords / 1000)
        rows.push_back(row);
    for (auto _ : state) {
        state.PauseTiming();
        auto window = std::make_unique<Window>();
        window->select(rows);
        state.ResumeTiming();
        window->click("BitBtnXP7");
        state.PauseTiming();
        if (window->rows() != kRecords - int(rows.size()))
            state.SkipWithError("rows not deleted");
        window.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_WindowDeleteSelected)->Unit(benchmark::kMillisecond)->Iterations(10);

// A click on a column header of the shuffled list: sort, rebuild, save. The
// first click after start sorts "Empfänger" descending, "Datum" ascending.
void sortByClick(benchmark::State &state, int column)
{
    for (auto _ : state) {
        state.PauseTiming();
        auto window = std::make_unique<Window>();
        state.ResumeTiming();
        window->clickColumn(column);
        state.PauseTiming();
        window.reset();
        state.ResumeTiming();
    }
}

void BM_WindowSortByName(benchmark::State &state)
{
    sortByClick(state, 0);
}
BENCHMARK(BM_WindowSortByName)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_WindowSortByDate(benchmark::State &state)
{
    sortByClick(state, records::kDateColumn);
}
BENCHMARK(BM_WindowSortByDate)->Unit(benchmark::kMillisecond)->Iterations(10);

// Further clicks on the same header in one window, each turning the order
// and saving the file that the click before it wrote: what a user sorting
// back and forth waits for.
void BM_WindowSortAgain(benchmark::State &state)
{
    Window window;
    window.clickColumn(records::kDateColumn); // the first save after the start
    for (auto _ : state)
        window.clickColumn(records::kDateColumn);
}
BENCHMARK(BM_WindowSortAgain)->Unit(benchmark::kMillisecond)->Iterations(20);

// What the window's thread still spends on a sort's save after the click,
// once the thread has written the new file (given 300 ms here): the checks
// right before the replacement and the rename, which removes the old file.
// It runs when the window is idle, not while the user waits for the list.
void BM_WindowSortSettle(benchmark::State &state)
{
    Window window;
    window.clickColumn(records::kDateColumn);
    window.form().settleSaves(); // the first, which reads the file back
    for (auto _ : state) {
        state.PauseTiming();
        window.clickColumn(records::kDateColumn);
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        state.ResumeTiming();
        window.form().settleSaves();
    }
}
BENCHMARK(BM_WindowSortSettle)->Unit(benchmark::kMillisecond)->Iterations(10);

// Bearbeiten → Rückgängig after a click on a column header whose file the
// window has written meanwhile: the list back in its order before the
// sort, painted, and saved.
void BM_WindowSortUndo(benchmark::State &state)
{
    Window window;
    auto *undo = window.form().findChild<QAction *>(QStringLiteral("Rueckgaengig1"));
    for (auto _ : state) {
        state.PauseTiming();
        window.clickColumn(records::kDateColumn);
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        window.form().settleSaves();
        state.ResumeTiming();
        undo->trigger();
        window.list()->viewport()->repaint();
    }
}
BENCHMARK(BM_WindowSortUndo)->Unit(benchmark::kMillisecond)->Iterations(10);

// "Suche..." with row 50,000 selected and only row 0 matching: the search
// runs to the end, wraps around, selects row 0 and scrolls it to the top.
void BM_WindowSearchWrapsAround(benchmark::State &state)
{
    Window window;
    window.form().findChild<QLineEdit *>(QStringLiteral("Edit20"))->setText(QStringLiteral("quast"));
    for (auto _ : state) {
        state.PauseTiming();
        window.list()->selectionModel()->clearSelection();
        window.select({kRecords / 2});
        state.ResumeTiming();
        window.click("BitBtnXP10");
    }
    if (window.list()->selectionModel()->selectedRows().value(0).row() != 0)
        state.SkipWithError("row 0 not found");
}
BENCHMARK(BM_WindowSearchWrapsAround)->Unit(benchmark::kMillisecond);

// "Alte Kontodaten umwandeln..." over 2,000 domestic records with a mix of
// bank codes (with the shipped bank directory where the build made one):
// each record taken over, its IBAN and BIC made and appended to the SEPA
// list; the list rebuilt and the SEPA file written once at the end. From
// the answered question to the saved file.
void BM_WindowConvertOldAccountData(benchmark::State &state)
{
    constexpr int kConverted = 2000;
    static const QByteArray domesticBytes = [] {
        records::DomesticFile file = benchfix::domestic(kConverted);
        const char *codes[] = {"37040044", "50010517", "12030000", "76026000", "10020030", "12345678"};
        for (int i = 0; i < kConverted; ++i)
            records::setField(file.records[std::size_t(i)], 2, codes[i % 6]);
        return records::serialize(file);
    }();
    for (auto _ : state) {
        state.PauseTiming();
        application();
        QTemporaryDir dir;
        QFile out(dir.filePath(QString::fromLatin1(records::kDomesticFileName)));
        if (out.open(QIODevice::WriteOnly))
            out.write(domesticBytes);
        out.close();
#ifdef TALONIX_BLZ_DAT
        QFile::copy(QStringLiteral(TALONIX_BLZ_DAT), dir.filePath(QStringLiteral("blz.dat")));
#endif
        app::StartupOptions options;
        options.arguments = {QStringLiteral("-setpath"), dir.path()};
        options.programFolder = dir.path();
        options.dataHome = dir.filePath(QStringLiteral("home"));
        auto windows = app::createWindows(options);
        app::TMainForm &form = windows->mainForm();
        form.findChild<QCheckBox *>(QStringLiteral("GermanFormatCheck"))->setChecked(true);
        form.show();
        QCoreApplication::processEvents();
        ui::setQuestionHandler([](const ui::Question &) { return QMessageBox::Yes; });
        state.ResumeTiming();

        form.findChild<QAction *>(QStringLiteral("AlteKontodatenumwandeln1"))->trigger();

        state.PauseTiming();
        ui::setQuestionHandler({});
        if (form.sepaRecords().records.size() != std::size_t(kConverted))
            state.SkipWithError("not every record converted");
        windows.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_WindowConvertOldAccountData)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
