// One run of a program as a child process, for the benchmarks that compare
// whole processes: wall time, CPU time (user and system) and peak memory,
// measured by measuredrun.cpp.
#pragma once

#include <algorithm>
#include <cstdio>
#include <fcntl.h>
#include <spawn.h>
#include <string>
#include <unistd.h>
#include <sys/wait.h>
#include <vector>

extern char **environ;

namespace benchproc {

struct RunTime {
    double wall = 0;   // seconds
    double cpu = 0;    // seconds, user and system
    double peakMb = 0; // largest resident set, MiB
    bool ok = false;   // ended normally with status 0 (or the status asked for)
};

// Runs `exe` with `arguments` and the environment `env` (the caller's own
// when empty) through the small measuring program `launcher`
// (measuredrun.cpp); standard input from `input` (or /dev/null), standard
// output and error to /dev/null, as the programs' text would only clutter
// the table.
inline RunTime runThrough(const std::string &launcher, const std::string &exe,
                       const std::vector<std::string> &arguments, const std::vector<std::string> &env,
                       const std::string &input = "/dev/null", int expectedStatus = 0)
{
    std::vector<std::string> args{launcher, exe};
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
    int figures[2];
    if (pipe(figures) != 0)
        return t;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, input.c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addclose(&actions, figures[0]);
    posix_spawn_file_actions_adddup2(&actions, figures[1], 3);
    if (figures[1] != 3)
        posix_spawn_file_actions_addclose(&actions, figures[1]);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, launcher.c_str(), &actions, nullptr, argv.data(),
                                    env.empty() ? environ : envp.data());
    posix_spawn_file_actions_destroy(&actions);
    close(figures[1]);
    if (spawned != 0) {
        close(figures[0]);
        return t;
    }
    char text[128] = {};
    std::size_t got = 0;
    for (ssize_t n; got < sizeof text - 1 && (n = read(figures[0], text + got, sizeof text - 1 - got)) > 0;)
        got += std::size_t(n);
    close(figures[0]);
    int status = 0;
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return t;
    long peakKb = 0;
    int code = -1;
    if (std::sscanf(text, "%lf %lf %ld %d", &t.wall, &t.cpu, &peakKb, &code) != 4)
        return t;
    t.peakMb = double(peakKb) / 1024.0;
    t.ok = code == expectedStatus;
    return t;
}

#ifdef TALONIX_MEASUREDRUN_EXE
inline RunTime runOnce(const std::string &exe, const std::vector<std::string> &arguments,
                       const std::vector<std::string> &env, const std::string &input = "/dev/null",
                       int expectedStatus = 0)
{
    return runThrough(TALONIX_MEASUREDRUN_EXE, exe, arguments, env, input, expectedStatus);
}
#endif

// The runs of one side of a comparison. Medians, as other work on the
// machine makes single runs slow now and then.
struct Runs {
    std::vector<double> wall, cpu;
    double peakMb = 0;
    void add(const RunTime &t)
    {
        wall.push_back(t.wall);
        cpu.push_back(t.cpu);
        peakMb = std::max(peakMb, t.peakMb);
    }
    static double median(std::vector<double> v)
    {
        if (v.empty())
            return 0;
        std::sort(v.begin(), v.end());
        const std::size_t m = v.size() / 2;
        return v.size() % 2 ? v[m] : (v[m - 1] + v[m]) / 2;
    }
    double wallMs() const { return median(wall) * 1e3; }
    double cpuMs() const { return median(cpu) * 1e3; }
};

} // namespace benchproc
