// The bank code directory with the full Bundesbank data that the build ships
// as blz.dat: loading it, and the lookups that run on every keystroke in a
// bank code field, each beside a plain walk over all entries in file order.
#include "bankdirectory.h"

#include <QFile>
#include <benchmark/benchmark.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

#ifdef TALONIX_BLZ_DAT
// Measures loading a bank code file and looking up names and BICs in it, with an index and by a
// linear scan. Lookup benchmarks share the one object behind directory(), which is loaded on first
// use, and skip with an error when it gives null. The scans run over plainLists(), a copy made
// from that object, so the null test has to come first. Without TALONIX_BLZ_DAT only a placeholder
// that reports the missing data is registered.
const QString kBlzDat = QStringLiteral(TALONIX_BLZ_DAT);

const bank::BankDirectory *directory()
{
    // The function-local static runs the load once, on the first call. The object is never
    // deleted, so pointers handed out stay valid until the process ends.
    static const bank::BankDirectory *dir = [] {
        auto *d = new bank::BankDirectory;
        d->load(kBlzDat);
        return d;
    }();
    // An empty directory comes back as null, so callers need only one test.
    return dir->empty() ? nullptr : dir;
}

constexpr std::string_view kManyBranches = "60050101"; // 111 entries
constexpr std::string_view kUnknown = "99999999";
constexpr std::string_view kBicBehindBlanks = "37040044"; // BIC on the first of 17 entries

// The two lists as plain lists of texts, and the lookups as a walk over all
// of their entries in file order, as without an index.
struct PlainLists {
    // Both lists run in parallel: bic[i] belongs to the entry blz[i], which walkBic relies on.
    std::vector<std::string> blz, bic;
};

const PlainLists &plainLists()
{
    // Dereferences directory() without a test, so a caller must have seen it non-null before. The
    // copy is static, which keeps the views that the walks return valid.
    static const PlainLists lists{directory()->BLZList(), directory()->BICList()};
    return lists;
}

// Collects the name part of each entry whose first eight characters equal the code:
// "60050101;Name" gives "Name". The views point into lists, so lists must outlive out.
void walkNames(const PlainLists &lists, std::string_view code, std::vector<std::string_view> &out)
{
    // Clearing keeps the capacity, so repeated calls can reuse the same memory.
    out.clear();
    for (const std::string &e : lists.blz)
        if (e.size() >= 8 && std::string_view(e).substr(0, 8) == code)
            out.push_back(std::string_view(e).substr(e.find(';') + 1));
}

std::optional<std::string_view> walkBic(const PlainLists &lists, std::string_view code)
{
    // No break after a match: the last BIC that isn't all blanks wins, and later blank ones don't
    // overwrite it. For kBicBehindBlanks the first of 17 entries supplies the result, yet the walk
    // goes on to the end. Without such a BIC the result is empty.
    std::optional<std::string_view> bic;
    for (std::size_t i = 0; i < lists.blz.size(); ++i) {
        const std::string &e = lists.blz[i];
        if (e.size() >= 8 && std::string_view(e).substr(0, 8) == code
            && lists.bic[i].find_first_not_of(' ') != std::string::npos)
            bic = lists.bic[i];
    }
    return bic;
}

// Arg 1: the load and the first lookup, which builds the index; arg 0: the
// load alone, which is what a start of the window pays.
void BM_LoadBLZ(benchmark::State &state)
{
    if (!directory()) {
        state.SkipWithError("blz.dat not built (package libktoblzcheck1v5 missing)");
        return;
    }
    const bool lookUp = state.range(0) != 0;
    std::size_t entries = 0;
    for (auto _ : state) {
        bank::BankDirectory dir;
        dir.load(kBlzDat);
        entries = dir.size();
        if (lookUp)
            benchmark::DoNotOptimize(dir.entriesFor("37040044").size());
        benchmark::DoNotOptimize(entries);
    }
    state.counters["entries"] = double(entries);
}
BENCHMARK(BM_LoadBLZ)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

// Reading the file alone, for comparison with the whole load.
void BM_LoadBLZFileBytesOnly(benchmark::State &state)
{
    for (auto _ : state) {
        QFile f(kBlzDat);
        f.open(QIODevice::ReadOnly);
        benchmark::DoNotOptimize(f.readAll().size());
    }
}
BENCHMARK(BM_LoadBLZFileBytesOnly)->Unit(benchmark::kMillisecond);

void namesIndexed(benchmark::State &state, std::string_view code)
{
    const auto *dir = directory();
    if (!dir) {
        state.SkipWithError("blz.dat not built");
        return;
    }
    for (auto _ : state) {
        // back() needs at least one name, so an empty result is only asked for its size.
        const auto names = dir->namesFor(code);
        benchmark::DoNotOptimize(names.size());
        if (!names.empty())
            benchmark::DoNotOptimize(names.back().data());
    }
    // Looked up once more after the loop, outside the timing, to report how many names the code
    // has.
    state.counters["names"] = double(dir->namesFor(code).size());
}

void namesWalk(benchmark::State &state, std::string_view code)
{
    const auto *dir = directory();
    if (!dir) {
        state.SkipWithError("blz.dat not built");
        return;
    }
    // Fetched before the loop, so copying the lists isn't timed.
    const PlainLists &lists = plainLists();
    std::vector<std::string_view> found;
    // Room for as many names as the directory has entries keeps vector growth out of the timing.
    found.reserve(dir->size());
    for (auto _ : state) {
        walkNames(lists, code, found);
        benchmark::DoNotOptimize(found.data());
    }
    state.counters["names"] = double(found.size());
}

// Everything a combo box lookup reads: every name of the code.
void namesIndexedAndRead(benchmark::State &state, std::string_view code)
{
    const auto *dir = directory();
    if (!dir) {
        state.SkipWithError("blz.dat not built");
        return;
    }
    for (auto _ : state) {
        std::size_t bytes = 0;
        // Summing the lengths forces a visit to every name, where namesIndexed touches only the
        // last one.
        for (const std::string_view name : dir->namesFor(code))
            bytes += name.size();
        benchmark::DoNotOptimize(bytes);
    }
}

void bicIndexed(benchmark::State &state, std::string_view code)
{
    const auto *dir = directory();
    if (!dir) {
        state.SkipWithError("blz.dat not built");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(dir->bicFor(code));
}

void bicWalk(benchmark::State &state, std::string_view code)
{
    const auto *dir = directory();
    if (!dir) {
        state.SkipWithError("blz.dat not built");
        return;
    }
    const PlainLists &lists = plainLists();
    for (auto _ : state)
        benchmark::DoNotOptimize(walkBic(lists, code));
}

BENCHMARK_CAPTURE(namesIndexed, manyBranches, kManyBranches);
BENCHMARK_CAPTURE(namesWalk, manyBranches, kManyBranches);
BENCHMARK_CAPTURE(namesIndexedAndRead, manyBranches, kManyBranches);
BENCHMARK_CAPTURE(namesIndexed, unknown, kUnknown);
BENCHMARK_CAPTURE(namesWalk, unknown, kUnknown);
BENCHMARK_CAPTURE(bicIndexed, behindBlanks, kBicBehindBlanks);
BENCHMARK_CAPTURE(bicWalk, behindBlanks, kBicBehindBlanks);
BENCHMARK_CAPTURE(bicIndexed, manyBranches, kManyBranches);
BENCHMARK_CAPTURE(bicWalk, manyBranches, kManyBranches);
BENCHMARK_CAPTURE(bicIndexed, unknown, kUnknown);
#else
void BM_BankDirectoryMissing(benchmark::State &state)
{
    // After SkipWithError the loop below ends without running its body.
    state.SkipWithError("blz.dat not built (package libktoblzcheck1v5 missing)");
    for (auto _ : state) {
    }
}
BENCHMARK(BM_BankDirectoryMissing);
#endif

} // namespace
