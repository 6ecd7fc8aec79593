// Finder charts drawn as SVG, from the sky files to the finished document: a
// whole-sky chart to magnitude 8 (about 40,000 stars; goal 0.3 s) and a
// 5-degree finder field to magnitude 11 (goal 0.1 s). The counter
// share_of_goal is the median time of an iteration over its goal: below 1 is
// met. A PNG adds librsvg's rendering on top, timed by the third case.
//   build/bench/bench_strchart --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <string>

#include "tools/strchart/ChartOutput.h"
#include "tools/sky/SkyCatalogue.h"
#include "tools/strchart/StarChart.h"

namespace {

// A year of the Sun along the ecliptic, 36 records, and a comet's 60 across the Pleiades.
strtools::StrContents trackFile(bool wholeSky) {
    strtools::StrContents contents;
    const int count = wholeSky ? 36 : 60;
    for (int i = 0; i < count; ++i) {
        strtools::StrRecord r;
        const double lambda = i * 2 * 3.141592653589793 / count;
        const double ra =
            wholeSky
                ? std::fmod(std::atan2(std::sin(lambda) * 0.917482, std::cos(lambda)) * 3.819718634205488 + 24, 24.0)
                : 3.70 + 0.003 * i;
        const double dec = wholeSky ? std::asin(0.397777 * std::sin(lambda)) * 57.29577951308232 : 23.2 + 0.03 * i;
        r.label = (wholeSky ? std::string("Sun   ") : std::string("Comet ")) + std::to_string(1 + i % 28) + " Jan 2026";
        r.rightAscensionMinutes = ra * 60;
        r.declinationArcMinutes = dec * 60;
        r.objectCode = wholeSky ? 63 : 50;
        contents.records.push_back(r);
    }
    return contents;
}

void chart(benchmark::State& state, bool wholeSky, strtools::ChartFormat format, double goalSeconds) {
    const strtools::StrContents contents = trackFile(wholeSky);
    strtools::ChartRequest request;
    request.title = "bench.str";
    request.fovDegrees = wholeSky ? 360.0 : 5.0;
    request.magLimit = wholeSky ? 8.0 : 11.0;
    if (wholeSky) request.centre = strtools::SkyVertex{180, 0};
    std::size_t stars = 0;
    double seconds = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        strtools::SkyData sky;
        std::string error;
        std::vector<std::string> problems;
        if (!strtools::loadSkyData(VELORBIS_SOURCE_DIR "/data/", sky, problems)) {
            state.SkipWithError(problems.front().c_str());
            return;
        }
        const strtools::ChartDrawing drawing = strtools::renderStarChart(contents, request, &sky);
        std::string bytes;
        if (!strtools::renderChart(drawing.svg, format, bytes, error)) {
            state.SkipWithError(error.c_str());
            return;
        }
        benchmark::DoNotOptimize(bytes.data());
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        stars = 0;
        for (std::size_t at = drawing.svg.find("data-hip=\""); at != std::string::npos;
             at = drawing.svg.find("data-hip=\"", at + 1))
            ++stars;
    }
    state.counters["stars"] = static_cast<double>(stars);
    const double perChart = seconds / static_cast<double>(state.iterations());
    if (goalSeconds > 0)
        state.counters["share_of_goal"] = perChart / goalSeconds;
    else
        state.counters["seconds"] = perChart;
}

void BM_WholeSkyToMagnitude8Svg(benchmark::State& state) { chart(state, true, strtools::ChartFormat::Svg, 0.3); }
void BM_FinderFieldToMagnitude11Svg(benchmark::State& state) { chart(state, false, strtools::ChartFormat::Svg, 0.1); }
// No goal of its own: the SVG above plus librsvg's rendering of it.
void BM_WholeSkyToMagnitude8Png(benchmark::State& state) { chart(state, true, strtools::ChartFormat::Png, 0); }

}  // namespace

BENCHMARK(BM_WholeSkyToMagnitude8Svg)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FinderFieldToMagnitude11Svg)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WholeSkyToMagnitude8Png)->Unit(benchmark::kMillisecond);
