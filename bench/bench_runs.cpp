// The runs headless, from the Enter on "Execute Calculation" to the closing
// box: a planet run of all ten schedules on every third day (1200 rows) and a
// minor planet run (60 rows), with the listing drawn into the screen model and
// the STR file written to a temporary folder.
//   build/bench/bench_runs --benchmark_min_time=2
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "console/Console.h"
#include "console/DeviceError.h"
#include "console/Headless.h"
#include "console/Screen.h"
#include "jobs/JobSettings.h"
#include "runs/MinorBodyRun.h"
#include "runs/PlanetRun.h"
#include "runs/RunActions.h"

namespace {

class BenchFolder {
public:
    BenchFolder() : previous_(std::filesystem::current_path()) {
        std::string pattern = (std::filesystem::temp_directory_path() / "velorbis-bench-XXXXXX").string();
        if (mkdtemp(pattern.data()) != nullptr) {
            folder_ = pattern;
            std::filesystem::current_path(folder_);
        }
    }
    ~BenchFolder() {
        std::error_code ignored;
        std::filesystem::current_path(previous_, ignored);
        if (!folder_.empty()) std::filesystem::remove_all(folder_, ignored);
    }

private:
    std::filesystem::path previous_;
    std::string folder_;
};

void prepare() {
    useHeadlessBackend();
    setAutoWrap(false);
    // Every closing box is dismissed at once.
    setKeysExhaustedHook([] { return 13; });
    ioErrorFlag = 0;
}

const TheoryFiles THEORY(VELORBIS_SOURCE_DIR "/data/");

void BM_PlanetRunAllSchedulesEveryThirdDay(benchmark::State& state) {
    BenchFolder folder;
    prepare();
    resetJobSettings(1995, 1, 1);
    for (DaySchedule& schedule : planetJob.schedules) schedule = DaySchedule::EveryThirdDay;
    const int rows = planetRunRecordCount(planetJob.schedules);
    for (auto _ : state) {
        ScreenListing screen;
        showRunOutcomeBox(runPlanets(planetJob, THEORY, screen), 5);
    }
    if (!std::filesystem::exists("plan1995.str")) state.SkipWithError("no file written");
    state.counters["rows"] = rows;
    state.counters["per_row"] = benchmark::Counter(static_cast<double>(rows) * state.iterations(),
                                                   benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_PlanetRunAllSchedulesEveryThirdDay)->Unit(benchmark::kMillisecond);

void BM_MinorPlanetRun(benchmark::State& state) {
    BenchFolder folder;
    prepare();
    resetJobSettings(1995, 1, 1);
    minorPlanetJob.eccentricity = 0.2;
    minorPlanetJob.semiMajorAxis = 2.7;
    minorBodyShared.inclination = 10.0;
    for (auto _ : state) {
        ScreenListing screen;
        showRunOutcomeBox(runMinorPlanet(minorPlanetJob, minorBodyShared, THEORY, screen), 4);
    }
    if (!std::filesystem::exists("Asteroid.str")) state.SkipWithError("no file written");
    state.counters["per_row"] =
        benchmark::Counter(60.0 * state.iterations(), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_MinorPlanetRun)->Unit(benchmark::kMillisecond);

}  // namespace
