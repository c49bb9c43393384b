// talonix-cli as a process, each beside its yardstick in turns, one run of
// each per iteration; medians of wall and CPU time and their ratios.
//
// BM_CliCheckIbanAgainstBareCore: `talonix-cli check iban X` against a bare
// Qt Core program that prints one line (barecore.cpp).
#include "benchprocess.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <string>
#include <sys/stat.h>

namespace {

#if defined(TALONIX_CLI_EXE) && defined(TALONIX_BARE_CORE_EXE)

using benchproc::runOnce;

// A data folder and a home of its own, so that no run sees the settings of
// the machine.
struct CliFolder {
    QTemporaryDir dir;
    std::vector<std::string> env;
    std::string data;

    CliFolder()
    {
        const std::string home = dir.path().toStdString() + "/home";
        env = {"HOME=" + home, "XDG_CONFIG_HOME=" + home + "/config", "XDG_DATA_HOME=" + home + "/data",
               "PATH=/usr/bin:/bin"};
        data = dir.path().toStdString() + "/daten/";
        mkdir(data.c_str(), 0700);
    }
};

void reportPair(benchmark::State &state, const benchproc::Runs &program, const benchproc::Runs &yardstick,
                const char *yardstickName)
{
    const std::string name(yardstickName);
    state.counters["cli_ms"] = program.wallMs();
    state.counters[name + "_ms"] = yardstick.wallMs();
    state.counters["ratio_wall"] = program.wallMs() / yardstick.wallMs();
    state.counters["cli_cpu_ms"] = program.cpuMs();
    state.counters[name + "_cpu_ms"] = yardstick.cpuMs();
    state.counters["ratio_cpu"] = program.cpuMs() / yardstick.cpuMs();
    state.counters["cli_peak_mb"] = program.peakMb;
    state.counters[name + "_peak_mb"] = yardstick.peakMb;
}

void BM_CliCheckIbanAgainstBareCore(benchmark::State &state)
{
    CliFolder folder;
    const std::vector<std::string> check{"check", "iban", "DE89370400440532013000", "--data", folder.data};
    // One run of each first: the first start reads the libraries from disk.
    runOnce(TALONIX_BARE_CORE_EXE, {}, folder.env);
    runOnce(TALONIX_CLI_EXE, check, folder.env);
    benchproc::Runs cli, bare;
    for (auto _ : state) {
        const auto b = runOnce(TALONIX_BARE_CORE_EXE, {}, folder.env);
        const auto c = runOnce(TALONIX_CLI_EXE, check, folder.env);
        if (!b.ok || !c.ok) {
            state.SkipWithError("a program did not end normally");
            return;
        }
        bare.add(b);
        cli.add(c);
    }
    reportPair(state, cli, bare, "bare");
}
BENCHMARK(BM_CliCheckIbanAgainstBareCore)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

#endif

} // namespace
