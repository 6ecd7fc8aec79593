// Finder charts drawn as SVG, from the sky files to the finished document,
// as strchart makes them: the sky files loaded, the deeper star catalogue
// opened when stellarium-data is installed, the chart drawn. A 2-degree field
// in Cygnus to magnitude 10.5 from the deeper catalogue (goal 50 ms), the
// whole sky to magnitude 8 (goal 0.1 s) with and without it, and a
// 5-degree field to 11 from the shipped Hipparcos stars. The counter
// share_of_goal is the time of an iteration over its goal: below 1 is met.
// A PNG adds librsvg's rendering on top, timed by the last case.
//   build/bench/bench_strchart --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <string>

#include "tools/sky/SkyCatalogue.h"
#include "tools/sky/StarSource.h"
#include "tools/sky/ZoneStarCatalogue.h"
#include "tools/strchart/ChartOutput.h"
#include "tools/strchart/StarChart.h"

namespace {

enum class Field { WholeSky, Cygnus2, Pleiades5 };

// A year of the Sun along the ecliptic, 36 records, or a comet's 60 across the field.
strtools::StrContents trackFile(Field field) {
    strtools::StrContents contents;
    const bool wholeSky = field == Field::WholeSky;
    const int count = wholeSky ? 36 : 60;
    const double ra0 = field == Field::Cygnus2 ? 20.33 : 3.70, dec0 = field == Field::Cygnus2 ? 39.8 : 23.2;
    for (int i = 0; i < count; ++i) {
        strtools::StrRecord r;
        const double lambda = i * 2 * 3.141592653589793 / count;
        const double ra =
            wholeSky
                ? std::fmod(std::atan2(std::sin(lambda) * 0.917482, std::cos(lambda)) * 3.819718634205488 + 24, 24.0)
                : ra0 + 0.0005 * i;
        const double dec = wholeSky ? std::asin(0.397777 * std::sin(lambda)) * 57.29577951308232 : dec0 + 0.007 * i;
        r.label = (wholeSky ? std::string("Sun   ") : std::string("Comet ")) + std::to_string(1 + i % 28) + " Jan 2026";
        r.rightAscensionMinutes = ra * 60;
        r.declinationArcMinutes = dec * 60;
        r.objectCode = wholeSky ? 63 : 50;
        contents.records.push_back(r);
    }
    return contents;
}

void chart(benchmark::State& state, Field field, bool deeper, strtools::ChartFormat format, double goalSeconds) {
    const std::vector<strtools::ChartFile> files{{"bench.str", trackFile(field)}};
    strtools::ChartRequest request;
    request.title = "bench.str";
    switch (field) {
        case Field::WholeSky:
            request.fovDegrees = 360.0;
            request.magLimit = 8.0;
            request.centre = strtools::SkyVertex{180, 0};
            break;
        case Field::Cygnus2:
            request.fovDegrees = 2.0;
            request.centre = strtools::SkyVertex{20.35 * 15, 40.0};  // the limit: 10.5, as deep as the catalogue
            break;
        case Field::Pleiades5:
            request.fovDegrees = 5.0;
            request.magLimit = 11.0;
            break;
    }
    if (deeper) {
        strtools::ZoneStarCatalogue probe;
        std::vector<std::string> notes;
        std::string why;
        if (!probe.open(strtools::STELLARIUM_STARS_FOLDER, notes, why)) {
            state.SkipWithError(("stellarium-data is not installed: " + why).c_str());
            return;
        }
    }
    std::size_t stars = 0;
    double seconds = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        strtools::SkyData sky;
        std::vector<std::string> problems;
        if (!strtools::loadSkyData(VELORBIS_SOURCE_DIR "/data/", sky, problems)) {
            state.SkipWithError(problems.front().c_str());
            return;
        }
        strtools::ZoneStarCatalogue catalogue;
        std::vector<std::string> notes;
        std::string why;
        const bool open = deeper && catalogue.open(strtools::STELLARIUM_STARS_FOLDER, notes, why);
        const strtools::StarSource source(&sky.stars, open ? &catalogue : nullptr);
        const strtools::ChartDrawing drawing = strtools::renderStarChart(files, request, &sky, source);
        std::string bytes, error;
        if (!strtools::renderChart(drawing.svg, format, bytes, error)) {
            state.SkipWithError(error.c_str());
            return;
        }
        benchmark::DoNotOptimize(bytes.data());
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        stars = 0;
        for (std::size_t at = drawing.svg.find("<circle"); at != std::string::npos; at = drawing.svg.find("<circle", at + 1))
            ++stars;
    }
    state.counters["discs"] = static_cast<double>(stars);
    const double perChart = seconds / static_cast<double>(state.iterations());
    if (goalSeconds > 0)
        state.counters["share_of_goal"] = perChart / goalSeconds;
    else
        state.counters["seconds"] = perChart;
}

void BM_Cygnus2DegreesTo10_5DeeperSvg(benchmark::State& state) {
    chart(state, Field::Cygnus2, true, strtools::ChartFormat::Svg, 0.05);
}
void BM_WholeSkyToMagnitude8DeeperSvg(benchmark::State& state) {
    chart(state, Field::WholeSky, true, strtools::ChartFormat::Svg, 0.1);
}
void BM_WholeSkyToMagnitude8HipparcosSvg(benchmark::State& state) {
    chart(state, Field::WholeSky, false, strtools::ChartFormat::Svg, 0.1);
}
void BM_Pleiades5DegreesTo11HipparcosSvg(benchmark::State& state) {
    chart(state, Field::Pleiades5, false, strtools::ChartFormat::Svg, 0.05);
}
// No goal of its own: the SVG above plus librsvg's rendering of it.
void BM_WholeSkyToMagnitude8HipparcosPng(benchmark::State& state) {
    chart(state, Field::WholeSky, false, strtools::ChartFormat::Png, 0);
}

}  // namespace

BENCHMARK(BM_Cygnus2DegreesTo10_5DeeperSvg)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WholeSkyToMagnitude8DeeperSvg)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WholeSkyToMagnitude8HipparcosSvg)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Pleiades5DegreesTo11HipparcosSvg)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WholeSkyToMagnitude8HipparcosPng)->Unit(benchmark::kMillisecond);
