// A whole start of the program: process start, main window shown on the
// offscreen platform with 0 or 10,000 records in each list, and the normal
// shutdown. BM_WholeStart times the program alone; BM_StartAgainstBareWindow
// runs it and a bare Qt program with a five-tab main window (barewindow.cpp)
// in turns, one of each per iteration, and reports both and their ratio in
// wall and CPU time (user and system time of the process).
#include "benchfixtures.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <chrono>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

extern char **environ;

namespace {

#ifdef TALONIX_EXE

// Wall and CPU time of one run of a program, in seconds.
struct RunTime {
    double wall = 0;
    double cpu = 0;
    bool ok = false;
};

double seconds(const timeval &t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; }

RunTime runOnce(const std::string &exe, const std::vector<std::string> &arguments, const std::vector<std::string> &env)
{
    std::vector<std::string> args{exe};
    args.insert(args.end(), arguments.begin(), arguments.end());
    std::vector<char *> argv, envp;
    for (auto &a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<std::string> envCopy = env;
    for (auto &e : envCopy)
        envp.push_back(e.data());
    envp.push_back(nullptr);

    RunTime t;
    const auto begin = std::chrono::steady_clock::now();
    // The programs' messages would only clutter the table.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, exe.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return t;
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid)
        return t;
    t.wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    t.cpu = seconds(usage.ru_utime) + seconds(usage.ru_stime);
    t.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return t;
}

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
BENCHMARK(BM_WholeStart)->Arg(0)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();

#ifdef TALONIX_BARE_WINDOW_EXE
void BM_StartAgainstBareWindow(benchmark::State &state)
{
    StartFolder folder(int(state.range(0)));
    // One run of each before timing: the first start of a program reads its
    // libraries from disk, and the program's first run writes its settings.
    runOnce(TALONIX_BARE_WINDOW_EXE, {}, folder.env);
    runOnce(TALONIX_EXE, folder.arguments, folder.env);

    RunTime program, bare;
    for (auto _ : state) {
        const RunTime b = runOnce(TALONIX_BARE_WINDOW_EXE, {}, folder.env);
        const RunTime p = runOnce(TALONIX_EXE, folder.arguments, folder.env);
        if (!b.ok || !p.ok) {
            state.SkipWithError("a program did not end normally");
            return;
        }
        bare.wall += b.wall;
        bare.cpu += b.cpu;
        program.wall += p.wall;
        program.cpu += p.cpu;
    }
    const double n = double(state.iterations());
    state.counters["program_ms"] = program.wall / n * 1e3;
    state.counters["bare_ms"] = bare.wall / n * 1e3;
    state.counters["ratio_wall"] = program.wall / bare.wall;
    state.counters["program_cpu_ms"] = program.cpu / n * 1e3;
    state.counters["bare_cpu_ms"] = bare.cpu / n * 1e3;
    state.counters["ratio_cpu"] = program.cpu / bare.cpu;
}
BENCHMARK(BM_StartAgainstBareWindow)->Arg(0)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();
#endif

#endif

} // namespace
