// Runs a program and reports its wall time, CPU time and peak memory, for
// the benchmarks that compare whole processes (benchprocess.h).
//
// The benchmark cannot start the program itself for this: a process started
// from a large process keeps that process's peak memory as its own across
// the start of the new program. Started from this small one, the program's
// peak is its own.
//
// measuredrun PROGRAM [ARGUMENTS...]: standard input, output and error are
// the program's; the figures go to descriptor 3 as
// "WALL_SECONDS CPU_SECONDS PEAK_KILOBYTES STATUS\n", STATUS the program's
// exit status (or -1 when it did not end normally).
#include <chrono>
#include <cstdio>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

int main(int argc, char *argv[])
{
    if (argc < 2)
        return 2;
    const auto begin = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid < 0)
        return 1;
    if (pid == 0) {
        close(3);
        execv(argv[1], argv + 1);
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid)
        return 1;
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    const double cpu = double(usage.ru_utime.tv_sec) + double(usage.ru_utime.tv_usec) / 1e6
                       + double(usage.ru_stime.tv_sec) + double(usage.ru_stime.tv_usec) / 1e6;
    const int code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::FILE *report = fdopen(3, "w");
    if (!report)
        return 1;
    std::fprintf(report, "%.9f %.9f %ld %d\n", wall, cpu, usage.ru_maxrss, code);
    std::fclose(report);
    return 0;
}
