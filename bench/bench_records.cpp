// Loading and saving record files.
#include "benchfixtures.h"

#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

// Times saving and loading of the domestic file and loading of the SEPA file, with generated
// records in a temporary folder. The save benchmarks build their records before the loop and write
// them each round. The load benchmarks save one file first and read it back each round into a new
// object. The argument is the record count, from which the records per second are reported.
void BM_SaveDomesticAtomic(benchmark::State &state)
{
    QTemporaryDir dir;
    // Not const, because each round changes record 0; the count must therefore be at least 1.
    auto file = benchfix::domestic(int(state.range(0)));
    records::RecordFile out(dir.filePath(QString::fromLatin1(records::kDomesticFileName)));
    for (auto _ : state) {
        // A save of unchanged bytes writes nothing, so every round changes one.
        file.records[0].Preis.chars[0] ^= 1;
        benchmark::DoNotOptimize(out.save(file).ok);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_SaveDomesticAtomic)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// The same bytes written straight into the file (no new file, no sync,
// no rename), for comparison with the atomic save.
void BM_SaveDomesticPlain(benchmark::State &state)
{
    QTemporaryDir dir;
    const auto file = benchfix::domestic(int(state.range(0)));
    const QString path = dir.filePath(QString::fromLatin1(records::kDomesticFileName));
    for (auto _ : state) {
        QFile f(path);
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        // serialize() runs inside the loop, so the time covers building the bytes as well as
        // writing them.
        benchmark::DoNotOptimize(f.write(records::serialize(file)));
        // Closing flushes what QFile still buffers, so that cost is counted too.
        f.close();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_SaveDomesticPlain)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_LoadDomestic(benchmark::State &state)
{
    QTemporaryDir dir;
    records::RecordFile file(dir.filePath(QString::fromLatin1(records::kDomesticFileName)));
    file.save(benchfix::domestic(int(state.range(0))));
    for (auto _ : state) {
        // A new target each round, so no round starts with records from the one before.
        records::DomesticFile in;
        in.columnWidths.assign(13, 50);
        benchmark::DoNotOptimize(file.load(in).status);
        benchmark::DoNotOptimize(in.records.data());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_LoadDomestic)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_LoadSepa(benchmark::State &state)
{
    QTemporaryDir dir;
    records::RecordFile file(dir.filePath(QString::fromLatin1(records::kSepaFileName)));
    file.save(benchfix::sepaFile(int(state.range(0))));
    for (auto _ : state) {
        records::SepaFile in;
        // 16 widths here, against 13 for the domestic file, set before load() is called.
        in.columnWidths.assign(16, 50);
        benchmark::DoNotOptimize(file.load(in).status);
        benchmark::DoNotOptimize(in.records.data());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_LoadSepa)->Arg(100000)->Unit(benchmark::kMillisecond);

} // namespace
