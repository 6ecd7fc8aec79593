// The runs headless, from the Enter on "Execute Calculation" to the closing
// box: a planet run of all ten schedules on every third day of 1987 (1200
// rows), on one thread and on the machine's, and a minor planet run (60 rows), with the listing drawn into the
// screen model and the STR file written to a temporary folder. Where the
// Swiss Ephemeris library was found at build time, BM_PeerPlanetPositions
// computes the same 1200 positions with it; sh bench/ratios.sh prints the
// ratio of the two medians.
//   build/bench/bench_runs --benchmark_min_time=2
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "console/Console.h"
#include "system/DeviceError.h"
#include "console/Headless.h"
#include "console/Screen.h"
#include "jobs/JobSettings.h"
#include "runs/MinorBodyRun.h"
#include "runs/PlanetRun.h"
#include "runs/RunActions.h"

#ifdef VELORBIS_HAVE_PEER
#include "peer_positions.h"
#endif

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
    resetJobSettings(1987, 1, 1);
    for (DaySchedule& schedule : planetJob.schedules) schedule = DaySchedule::EveryThirdDay;
    const int rows = planetRunRecordCount(planetJob.schedules);
    const PlanetRunOptions options{static_cast<int>(state.range(0)), SeriesPath::Best};
    for (auto _ : state) {
        ScreenListing screen;
        showRunOutcomeBox(runPlanets(planetJob, THEORY, screen, options), 5);
    }
    std::error_code error;
    if (std::filesystem::file_size("plan1987.str", error) != 86622) state.SkipWithError("no 1200-record file written");
    state.counters["rows"] = rows;
    state.counters["per_row"] = benchmark::Counter(static_cast<double>(rows) * state.iterations(),
                                                   benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
// threads: 1, or 0 for as many as the program takes on this machine.
BENCHMARK(BM_PlanetRunAllSchedulesEveryThirdDay)->ArgName("threads")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

// The same run on threads, each started after the program has been idle for
// 50 ms, as a person's keypress (and bench/run_in_tmux.sh, which waits at
// least that long between its runs) finds it: the processor then runs the
// first milliseconds measurably slower than in back-to-back repetitions.
// Only the runs are timed.
void BM_PlanetRunAfterIdle(benchmark::State& state) {
    BenchFolder folder;
    prepare();
    resetJobSettings(1987, 1, 1);
    for (DaySchedule& schedule : planetJob.schedules) schedule = DaySchedule::EveryThirdDay;
    const PlanetRunOptions options{0, SeriesPath::Best};
    for (auto _ : state) {
        state.PauseTiming();
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        state.ResumeTiming();
        ScreenListing screen;
        showRunOutcomeBox(runPlanets(planetJob, THEORY, screen, options), 5);
    }
    std::error_code error;
    if (std::filesystem::file_size("plan1987.str", error) != 86622) state.SkipWithError("no 1200-record file written");
}
BENCHMARK(BM_PlanetRunAfterIdle)->Iterations(20)->Unit(benchmark::kMillisecond);

// The same run with a listing that nothing shows (as with -q): the
// computation and the file alone.
class UnseenListing final : public ListingSink {
public:
    void begin(const char*) override {}
    void write(std::string_view) override {}
    void notice(std::string_view) override {}
    bool abortRequested() override { return false; }
    bool showsText() const override { return false; }
};

void BM_PlanetRunUnlisted(benchmark::State& state) {
    BenchFolder folder;
    prepare();
    resetJobSettings(1987, 1, 1);
    for (DaySchedule& schedule : planetJob.schedules) schedule = DaySchedule::EveryThirdDay;
    const PlanetRunOptions options{static_cast<int>(state.range(0)), SeriesPath::Best};
    for (auto _ : state) {
        UnseenListing unseen;
        if (runPlanets(planetJob, THEORY, unseen, options).outcome != RunOutcome::Completed) {
            state.SkipWithError("the run did not complete");
            break;
        }
    }
}
BENCHMARK(BM_PlanetRunUnlisted)->ArgName("threads")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

// range(0): the threads (0: as many as the run takes on this machine).
void BM_MinorPlanetRun(benchmark::State& state) {
    const PlanetRunOptions options{static_cast<int>(state.range(0)), SeriesPath::Best};
    BenchFolder folder;
    prepare();
    resetJobSettings(1995, 1, 1);
    minorPlanetJob.eccentricity = 0.2;
    minorPlanetJob.semiMajorAxis = 2.7;
    minorBodyShared.inclination = 10.0;
    for (auto _ : state) {
        ScreenListing screen;
        showRunOutcomeBox(runMinorPlanet(minorPlanetJob, minorBodyShared, THEORY, screen, options), 4);
    }
    if (!std::filesystem::exists("Asteroid.str")) state.SkipWithError("no file written");
    state.counters["per_row"] =
        benchmark::Counter(60.0 * state.iterations(), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_MinorPlanetRun)->ArgName("threads")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

// What the minor-body run reads before its first Sun: the Earth's record 0.
// kept:1 as runs after the first get it (the files unchanged since),
// kept:0 opened, read, checked and closed each time.
void BM_EarthRecordLoad(benchmark::State& state) {
    const bool kept = state.range(0) != 0;
    for (auto _ : state) {
        TheoryRecordLoad loaded = kept ? THEORY.loadRecord(0) : TheoryFiles(THEORY.folder()).loadRecord(0);
        if (!loaded.record) {
            state.SkipWithError("record 0 did not load");
            break;
        }
        benchmark::DoNotOptimize(loaded);
    }
}
BENCHMARK(BM_EarthRecordLoad)->ArgName("kept")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

#ifdef VELORBIS_HAVE_PEER
// range(0): 0 body after body as the run takes them, 1 date after date.
void BM_PeerPlanetPositions(benchmark::State& state) {
    const int dateOrder = static_cast<int>(state.range(0));
    double jd[PEER_DATES];
    peerDates(jd);
    static double positions[3 * PEER_BODIES * PEER_DATES];
    for (auto _ : state) {
        if (peerPositions(jd, dateOrder, positions) != 0) {
            state.SkipWithError("the peer library reported an error");
            break;
        }
        benchmark::DoNotOptimize(positions);
    }
    state.counters["per_row"] = benchmark::Counter(static_cast<double>(PEER_BODIES * PEER_DATES) * state.iterations(),
                                                   benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    swe_close();
}
BENCHMARK(BM_PeerPlanetPositions)->ArgName("date_order")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
#endif

}  // namespace
