// talonix-cli as a process, each beside its yardstick in turns, one run of
// each per iteration; medians of wall and CPU time and their ratios.
//
// BM_CliCheckIbanAgainstBareCore: `talonix-cli check iban X` against a bare
// Qt Core program that prints one line (barecore.cpp).
// BM_CliBatchCheckAgainstStdnum: 100,000 IBANs, one per line on standard
// input, through `talonix-cli check iban -` against Debian's python3-stdnum
// validating the same lines in one process.
#include "benchprocess.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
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

// The IBAN of a German account, check digits computed (MOD 97-10).
std::string germanIban(const std::string &bankCode, const std::string &account)
{
    const std::string bban = bankCode + std::string(10 - account.size(), '0') + account;
    const std::string digits = bban + "131400"; // D=13, E=14, "00"
    int rest = 0;
    for (char c : digits)
        rest = (rest * 10 + (c - '0')) % 97;
    const int check = 98 - rest;
    return "DE" + std::string(check < 10 ? "0" : "") + std::to_string(check) + bban;
}

constexpr const char *kStdnumCheck = R"(import sys
from stdnum import iban
out = sys.stdout
for line in sys.stdin:
    text = line.strip()
    out.write(("gültig" if iban.is_valid(text) else "ungültig") + "\n")
)";

void BM_CliBatchCheckAgainstStdnum(benchmark::State &state)
{
    CliFolder folder;
    const int count = int(state.range(0));
    // Every tenth IBAN has a wrong check digit, every hundredth a wrong length.
    const std::string input = folder.dir.path().toStdString() + "/ibans.txt";
    {
        std::FILE *f = std::fopen(input.c_str(), "w");
        for (int i = 0; i < count; ++i) {
            std::string iban = germanIban("37040044", std::to_string(532013000 + i));
            if (i % 10 == 3)
                iban[3] = iban[3] == '9' ? '0' : char(iban[3] + 1);
            if (i % 100 == 7)
                iban.pop_back();
            std::fprintf(f, "%s\n", iban.c_str());
        }
        std::fclose(f);
    }
    const std::vector<std::string> batch{"check", "iban", "-", "--data", folder.data};
    const std::vector<std::string> python{"-c", kStdnumCheck};
    const std::string pythonExe = "/usr/bin/python3";
    // The batch reports failing IBANs with status 1.
    runOnce(pythonExe, python, folder.env, input);
    runOnce(TALONIX_CLI_EXE, batch, folder.env, input, 1);
    benchproc::Runs cli, stdnum;
    for (auto _ : state) {
        const auto p = runOnce(pythonExe, python, folder.env, input);
        const auto c = runOnce(TALONIX_CLI_EXE, batch, folder.env, input, 1);
        if (!p.ok || !c.ok) {
            state.SkipWithError("a program did not end normally (talonix-cli check iban -, python3-stdnum)");
            return;
        }
        stdnum.add(p);
        cli.add(c);
    }
    reportPair(state, cli, stdnum, "stdnum");
}
BENCHMARK(BM_CliBatchCheckAgainstStdnum)->Arg(100000)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

#endif

} // namespace
