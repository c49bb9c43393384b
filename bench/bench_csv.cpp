// CSV export and import of the SEPA list.
#include "benchfixtures.h"
#include "csvexchange.h"

#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

// The benchmarks below call this before their timed loops, so building the fixture records never
// counts towards a result.
std::vector<records::TSepaRecord> sepaList(int count)
{
    return benchfix::sepaFile(count).records;
}

void BM_CsvExportSepa(benchmark::State &state)
{
    const auto list = sepaList(int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(csv::ExportToFile(list).size());
    // Counts records rather than rounds: 10 iterations at 100,000 records give 1,000,000 items, so
    // the reported rate is records per second.
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_CsvExportSepa)->Arg(100000)->Unit(benchmark::kMillisecond);

// The export as the menu entry runs it: the bytes, then the atomic write.
void BM_CsvExportSepaFile(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("sepa.csv"));
    const auto list = sepaList(int(state.range(0)));
    // The conversion to bytes is repeated inside the loop, so the time covers both steps. All
    // rounds share one path, so later rounds find the file of an earlier one there.
    for (auto _ : state)
        benchmark::DoNotOptimize(csv::writeExport(path, csv::ExportToFile(list)).ok());
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_CsvExportSepaFile)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_CsvImportSepa(benchmark::State &state)
{
    const QByteArray bytes = csv::ExportToFile(sepaList(int(state.range(0))));
    // The view owns nothing and points into bytes, which therefore has to stay alive and unchanged
    // through the loop.
    const std::string_view view(bytes.constData(), std::size_t(bytes.size()));
    for (auto _ : state) {
        // A fresh list per round keeps the rounds alike; its growth from empty and its destruction
        // are part of the measured time.
        std::vector<records::TSepaRecord> list;
        benchmark::DoNotOptimize(csv::importSepa(view, list));
        benchmark::DoNotOptimize(list.data());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_CsvImportSepa)->Arg(100000)->Unit(benchmark::kMillisecond);

// The import as the menu entry runs it: read the file, append the records.
void BM_CsvImportSepaFile(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("sepa.csv"));
    // Written once ahead of the loop, so only the import is timed.
    csv::writeExport(path, csv::ExportToFile(sepaList(int(state.range(0)))));
    for (auto _ : state) {
        // The import appends, so a list kept across rounds would grow by 100,000 records each
        // time.
        std::vector<records::TSepaRecord> list;
        benchmark::DoNotOptimize(csv::importSepaFile(path, list).appended);
        benchmark::DoNotOptimize(list.data());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_CsvImportSepaFile)->Arg(100000)->Unit(benchmark::kMillisecond);

} // namespace
