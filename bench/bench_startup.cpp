// A whole start of the program: process start, main window shown on the
// offscreen platform with 0, 10,000 or 100,000 records in each list, and the
// normal shutdown. BM_WholeStart times the program alone; BM_StartAgainstBareWindow
// runs it and a bare Qt program with a five-tab main window (barewindow.cpp)
// in turns, one of each per iteration, and reports both medians and their
// ratio in wall and CPU time (user and system time of the process), and
// both peak memories beside the bare window's plus 1.2 times the record
// files.
#include "benchfixtures.h"
#include "benchprocess.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <chrono>
#include <thread>

namespace {

#ifdef TALONIX_EXE

using benchproc::runOnce;

// A data folder with n records in each of the three files and a home of
// its own for the settings, the same for every iteration.
struct StartFolder {
    QTemporaryDir dir;
    std::vector<std::string> env;
    std::vector<std::string> arguments;

    explicit StartFolder(int n)
    {
        records::RecordFile(dir.filePath(QString::fromLatin1(records::kDomesticFileName))).save(benchfix::domestic(n));
        records::RecordFile(dir.filePath(QString::fromLatin1(records::kSepaFileName))).save(benchfix::sepaFile(n));
        auto debit = benchfix::domestic(n);
        records::RecordFile(dir.filePath(QString::fromLatin1(records::kDebitFileName))).saveDebit(debit);
        const std::string home = dir.path().toStdString() + "/home";
        env = {"QT_QPA_PLATFORM=offscreen", "TALONIX_QUIT_AFTER_SHOW=1", "HOME=" + home,
               "XDG_CONFIG_HOME=" + home + "/config", "XDG_DATA_HOME=" + home + "/data"};
        arguments = {"-setpath", dir.path().toStdString() + "/"};
        // A record file changed less than a second ago is read once more
        // before every save, in case a write of another program left its
        // times as they were; a user's files are older than that when the
        // program starts.
        std::this_thread::sleep_for(std::chrono::milliseconds(1100));
    }

    // The size of the three record files together, MiB.
    double recordFilesMb() const
    {
        double bytes = 0;
        for (const char *name : {records::kDomesticFileName, records::kSepaFileName, records::kDebitFileName})
            bytes += double(QFileInfo(dir.filePath(QString::fromLatin1(name))).size());
        return bytes / (1024.0 * 1024.0);
    }
};

void BM_WholeStart(benchmark::State &state)
{
    StartFolder folder(int(state.range(0)));
    for (auto _ : state) {
        if (!runOnce(TALONIX_EXE, folder.arguments, folder.env).ok) {
            state.SkipWithError("the program did not end normally");
            break;
        }
    }
}
BENCHMARK(BM_WholeStart)->Arg(0)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();

#ifdef TALONIX_BARE_WINDOW_EXE
void BM_StartAgainstBareWindow(benchmark::State &state)
{
    StartFolder folder(int(state.range(0)));
    // One run of each before timing: the first start of a program reads its
    // libraries from disk, and the program's first run writes its settings.
    runOnce(TALONIX_BARE_WINDOW_EXE, {}, folder.env);
    runOnce(TALONIX_EXE, folder.arguments, folder.env);

    benchproc::Runs program, bare;
    for (auto _ : state) {
        const auto b = runOnce(TALONIX_BARE_WINDOW_EXE, {}, folder.env);
        const auto p = runOnce(TALONIX_EXE, folder.arguments, folder.env);
        if (!b.ok || !p.ok) {
            state.SkipWithError("a program did not end normally");
            return;
        }
        bare.add(b);
        program.add(p);
    }
    state.counters["program_ms"] = program.wallMs();
    state.counters["bare_ms"] = bare.wallMs();
    state.counters["ratio_wall"] = program.wallMs() / bare.wallMs();
    state.counters["program_cpu_ms"] = program.cpuMs();
    state.counters["bare_cpu_ms"] = bare.cpuMs();
    state.counters["ratio_cpu"] = program.cpuMs() / bare.cpuMs();
    // Memory: the program's peak against the bare window's plus 1.2 times
    // the record files it holds.
    const double files = folder.recordFilesMb();
    state.counters["program_peak_mb"] = program.peakMb;
    state.counters["bare_peak_mb"] = bare.peakMb;
    state.counters["files_mb"] = files;
    state.counters["peak_limit_mb"] = bare.peakMb + 1.2 * files;
}
BENCHMARK(BM_StartAgainstBareWindow)->Arg(0)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();
#endif

#endif

} // namespace
