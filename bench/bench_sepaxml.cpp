// `talonix-cli sepa-xml` of a whole SEPA list as a process, beside a plain
// copy (/bin/cp) of the very file it wrote, in turns, one run of each per
// iteration; medians of wall and CPU time, their ratios, and the peak
// memory of both beside the record file's size.
#include "benchfixtures.h"
#include "benchprocess.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <string>

namespace {

#if defined(TALONIX_CLI_EXE) && defined(TALONIX_MEASUREDRUN_EXE)

using benchproc::runOnce;

// Transfers of the list with an amount and the originator account, so
// that they go into the file.
records::SepaFile transfers(int count)
{
    records::SepaFile file = benchfix::sepaFile(count);
    for (std::size_t i = 0; i < file.records.size(); ++i) {
        records::TSepaRecord &r = file.records[i];
        records::setField(r, 5, std::to_string(i % 5000 + 1) + ",50");
        records::setField(r, 8, "Auftraggeber GmbH");
        records::setField(r, 9, "0532013000");
        records::setField(r, 10, "37040044");
        records::setField(r, 14, "89");
    }
    return file;
}

void BM_SepaXmlAgainstPlainCopy(benchmark::State &state)
{
    QTemporaryDir dir;
    const std::string home = dir.path().toStdString() + "/home";
    const std::vector<std::string> env{"HOME=" + home, "XDG_CONFIG_HOME=" + home + "/config",
                                       "XDG_DATA_HOME=" + home + "/data", "PATH=/usr/bin:/bin"};
    const QString data = dir.path() + QStringLiteral("/daten/");
    QDir().mkpath(data);
    const QByteArray records = records::serialize(transfers(int(state.range(0))));
    if (!records::writeFileAtomically(data + QLatin1String(records::kSepaFileName), records).ok) {
        state.SkipWithError("no record file");
        return;
    }
    const std::string xml = dir.path().toStdString() + "/ueberweisungen.xml";
    const std::string copy = dir.path().toStdString() + "/kopie.xml";
    const std::vector<std::string> write{"sepa-xml", xml, "--data", data.toStdString()};
    // One run of each first: the first start reads the libraries from disk.
    runOnce(TALONIX_CLI_EXE, write, env);
    runOnce("/bin/cp", {xml, copy}, env);
    benchproc::Runs cli, plain;
    for (auto _ : state) {
        const auto c = runOnce(TALONIX_CLI_EXE, write, env);
        const auto p = runOnce("/bin/cp", {xml, copy}, env);
        if (!c.ok || !p.ok) {
            state.SkipWithError("a program did not end normally");
            return;
        }
        cli.add(c);
        plain.add(p);
    }
    state.counters["cli_ms"] = cli.wallMs();
    state.counters["copy_ms"] = plain.wallMs();
    state.counters["ratio_wall"] = cli.wallMs() / plain.wallMs();
    state.counters["cli_cpu_ms"] = cli.cpuMs();
    state.counters["copy_cpu_ms"] = plain.cpuMs();
    state.counters["ratio_cpu"] = cli.cpuMs() / plain.cpuMs();
    state.counters["cli_peak_mb"] = cli.peakMb;
    state.counters["copy_peak_mb"] = plain.peakMb;
    state.counters["records_mb"] = double(records.size()) / (1024.0 * 1024.0);
    state.counters["xml_mb"] = double(QFileInfo(QString::fromStdString(xml)).size()) / (1024.0 * 1024.0);
}
BENCHMARK(BM_SepaXmlAgainstPlainCopy)
    ->Arg(10000)
    ->Arg(100000)
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

#endif

} // namespace
