// Finding the four calibration marks in a 300 dpi scan of an A4 sheet
// (target: under 0.5 s), beside the yardstick of one plain pass over every
// pixel of the same scan.
#include "markfinder.h"

#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

namespace {

constexpr int kWidth = 2480, kHeight = 3508; // A4 at 300 dpi
constexpr double kPerMm = 300 / 25.4;

// The sheet as scanned: a grid every 5 mm, the marks moved by 2.3 mm and
// -1.7 mm, grey noise.
const std::vector<std::uint8_t> &scan()
{
    static const std::vector<std::uint8_t> pixels = [] {
        std::vector<std::uint8_t> p(std::size_t(kWidth) * kHeight, 250);
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                if (int(std::lround(x / kPerMm * 10)) % 50 == 0 || int(std::lround(y / kPerMm * 10)) % 50 == 0)
                    p[std::size_t(y) * kWidth + x] = 200;
        for (const print::PaperPoint &m : print::kMarkCentres) {
            const double cx = (m.x + 2.3) * kPerMm, cy = (m.y - 1.7) * kPerMm;
            for (int y = int(cy - 80); y < int(cy + 80); ++y)
                for (int x = int(cx - 80); x < int(cx + 80); ++x) {
                    const double d = std::hypot(x + 0.5 - cx, y + 0.5 - cy) / kPerMm;
                    std::uint8_t &v = p[std::size_t(y) * kWidth + x];
                    if (d <= print::kMarkClearRadius)
                        v = 250;
                    if (d <= print::kMarkDiscRadius || (d >= print::kMarkRingInnerRadius && d <= print::kMarkRingOuterRadius))
                        v = 20;
                }
        }
        std::mt19937 random(1);
        std::uniform_int_distribution<int> noise(-8, 8);
        for (std::uint8_t &v : p)
            v = std::uint8_t(std::clamp(v + noise(random), 0, 255));
        return p;
    }();
    return pixels;
}

void BM_FindMarks300dpiA4(benchmark::State &state)
{
    const calibration::GreyImage image{scan().data(), kWidth, kHeight, kWidth};
    for (auto _ : state) {
        const calibration::MarkSearch found = calibration::findMarks(image, 300);
        if (!found.complete())
            state.SkipWithError("marks not found");
        benchmark::DoNotOptimize(found.marks[0]);
    }
}
BENCHMARK(BM_FindMarks300dpiA4)->Unit(benchmark::kMillisecond);

// Yardstick: every pixel of the same scan read once.
void BM_ReadEveryPixel300dpiA4(benchmark::State &state)
{
    const std::vector<std::uint8_t> &pixels = scan();
    for (auto _ : state) {
        std::uint64_t sum = 0;
        for (std::uint8_t v : pixels)
            sum += v;
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_ReadEveryPixel300dpiA4)->Unit(benchmark::kMillisecond);

} // namespace
