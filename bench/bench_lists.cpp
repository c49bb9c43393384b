// The record lists at 100,000 records: rebuild, column sort, search, delete
// of selected rows, and an append that saves the domestic file.
#include "benchfixtures.h"
#include "listops.h"
#include "recordlistmodel.h"

#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <random>
#include <vector>

namespace {

constexpr int kRecords = 100000;
const QString kGermanDate = QStringLiteral("dd.MM.yyyy");

// The fixture's records in a shuffled order, with `distinctDates` different
// dates spread over them.
template <class Record, class Make>
std::vector<Record> shuffled(Make make, int distinctDates)
{
    std::vector<Record> v;
    v.reserve(kRecords);
    for (int i = 0; i < kRecords; ++i) {
        Record r = make(i);
        const int day = i % distinctDates;
        char date[16];
        std::snprintf(date, sizeof date, "%02d.%02d.%04d", day % 28 + 1, day / 28 % 12 + 1,
                      1900 + day / 336);
        records::setField(r, records::kDateColumn, date);
        v.push_back(r);
    }
    std::shuffle(v.begin(), v.end(), std::mt19937(42));
    return v;
}

// Reset, then every cell of the first 40 rows, as a list showing them reads.
void BM_ListRebuild(benchmark::State &state)
{
    const auto file = benchfix::domestic(kRecords);
    records::RecordListModel model(&file.records);
    for (auto _ : state) {
        model.rebuild();
        for (int row = 0; row < 40; ++row)
            for (int column = 0; column < model.columnCount(); ++column)
                benchmark::DoNotOptimize(model.data(model.index(row, column)));
    }
}
BENCHMARK(BM_ListRebuild)->Unit(benchmark::kMillisecond);

template <class Record>
void sortBenchmark(benchmark::State &state, const std::vector<Record> &input, int column)
{
    for (auto _ : state) {
        state.PauseTiming();
        auto records = input;
        state.ResumeTiming();
        records::sortRecords(records, column, false, kGermanDate);
        benchmark::DoNotOptimize(records.data());
    }
}

void BM_SortByName(benchmark::State &state)
{
    sortBenchmark(state, shuffled<records::TTransferRecord>(benchfix::transfer, 3650), 0);
}
BENCHMARK(BM_SortByName)->Unit(benchmark::kMillisecond);

void BM_SortSepaByName(benchmark::State &state)
{
    sortBenchmark(state, shuffled<records::TSepaRecord>(benchfix::sepa, 3650), 0);
}
BENCHMARK(BM_SortSepaByName)->Unit(benchmark::kMillisecond);

// By amount: many records share a text.
void BM_SortByAmount(benchmark::State &state)
{
    auto input = shuffled<records::TTransferRecord>(benchfix::transfer, 3650);
    for (std::size_t i = 0; i < input.size(); ++i)
        records::setField(input[i], 5, std::to_string(i % 500) + ",00");
    sortBenchmark(state, input, 5);
}
BENCHMARK(BM_SortByAmount)->Unit(benchmark::kMillisecond);

// By date, with ten years of dates and with every record on its own date.
void BM_SortByDate(benchmark::State &state)
{
    sortBenchmark(state, shuffled<records::TTransferRecord>(benchfix::transfer, int(state.range(0))),
                  records::kDateColumn);
}
BENCHMARK(BM_SortByDate)->Arg(3650)->Arg(kRecords)->Unit(benchmark::kMillisecond);

// Only row 0 matches and row 50,000 is selected: the search runs past the
// selection to the end and wraps around to row 0.
void BM_SearchWrapsAround(benchmark::State &state)
{
    auto file = benchfix::sepaFile(kRecords);
    records::setField(file.records[0], 9, "Quast");
    for (auto _ : state)
        benchmark::DoNotOptimize(records::findNext(file.records, std::string_view("quast"), 50000));
}
BENCHMARK(BM_SearchWrapsAround)->Unit(benchmark::kMillisecond);

// The only matching row is the selected one in the middle: every row is read.
void BM_SearchFindsSelectedAgain(benchmark::State &state)
{
    auto file = benchfix::sepaFile(kRecords);
    records::setField(file.records[50000], 15, "QUASTDEFF");
    for (auto _ : state)
        benchmark::DoNotOptimize(records::findNext(file.records, std::string_view("quast"), 50000));
}
BENCHMARK(BM_SearchFindsSelectedAgain)->Unit(benchmark::kMillisecond);

void BM_SearchNoMatch(benchmark::State &state)
{
    const auto file = benchfix::sepaFile(kRecords);
    for (auto _ : state)
        benchmark::DoNotOptimize(records::findNext(file.records, std::string_view("quast"), -1));
}
BENCHMARK(BM_SearchNoMatch)->Unit(benchmark::kMillisecond);

// 1,000 selected rows spread over the list.
void BM_DeleteSelected(benchmark::State &state)
{
    const auto input = benchfix::domestic(kRecords).records;
    std::vector<int> selected;
    for (int row = kRecords - 1; row >= 0; row -= kRecords / 1000)
        selected.push_back(row);
    for (auto _ : state) {
        state.PauseTiming();
        auto records = input;
        state.ResumeTiming();
        benchmark::DoNotOptimize(records::removeRows(records, selected));
    }
}
BENCHMARK(BM_DeleteSelected)->Unit(benchmark::kMillisecond);

// "Neuer Eintrag" on the domestic list: one record appended, the file saved.
void BM_AppendAndSave(benchmark::State &state)
{
    QTemporaryDir dir;
    auto file = benchfix::domestic(kRecords);
    records::RecordFile out(dir.filePath(QString::fromLatin1(records::kDomesticFileName)));
    out.save(file);
    auto added = benchfix::transfer(kRecords);
    for (auto _ : state) {
        // A save of unchanged bytes writes nothing, so every round appends
        // a record that differs from the one before.
        added.Preis.chars[0] ^= 1;
        file.records.push_back(added);
        benchmark::DoNotOptimize(out.save(file).ok);
        state.PauseTiming();
        file.records.pop_back();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_AppendAndSave)->Unit(benchmark::kMillisecond);

} // namespace
