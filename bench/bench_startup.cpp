// A whole start of the program: process start, main window shown on the
// offscreen platform with 10,000 records in each list, and the normal
// shutdown that writes the three record files back.
#include "benchfixtures.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>

extern char **environ;

namespace {

#ifdef TALONIX_EXE
void BM_WholeStart(benchmark::State &state)
{
    QTemporaryDir dir;
    const int n = int(state.range(0));
    records::RecordFile(dir.filePath(QString::fromLatin1(records::kDomesticFileName))).save(benchfix::domestic(n));
    records::RecordFile(dir.filePath(QString::fromLatin1(records::kSepaFileName))).save(benchfix::sepaFile(n));
    auto debit = benchfix::domestic(n);
    records::RecordFile(dir.filePath(QString::fromLatin1(records::kDebitFileName))).saveDebit(debit);

    const std::string exe = TALONIX_EXE, folder = dir.path().toStdString() + "/";
    const std::string home = dir.path().toStdString() + "/home";
    std::vector<std::string> env = {"QT_QPA_PLATFORM=offscreen", "TALONIX_QUIT_AFTER_SHOW=1",
                                    "HOME=" + home, "XDG_CONFIG_HOME=" + home + "/config",
                                    "XDG_DATA_HOME=" + home + "/data"};
    std::vector<char *> envp;
    for (auto &e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    std::string a0 = exe, a1 = "-setpath", a2 = folder;
    char *argv[] = {a0.data(), a1.data(), a2.data(), nullptr};

    for (auto _ : state) {
        pid_t pid = 0;
        if (posix_spawn(&pid, exe.c_str(), nullptr, nullptr, argv, envp.data()) != 0) {
            state.SkipWithError("cannot start the program");
            break;
        }
        int status = 0;
        waitpid(pid, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("the program did not end normally");
            break;
        }
    }
}
BENCHMARK(BM_WholeStart)->Arg(0)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();
#endif

} // namespace
