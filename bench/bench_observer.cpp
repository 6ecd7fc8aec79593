// The observer's commands: an hourly table of the Moon for a year from a
// site (8,760 rows; goal at most 30 ms) and the events of the ten bodies on
// one date (goal at most 5 ms). Each as the whole command (reading the
// theory and the sky file, formatting, writing to /dev/null) and as its
// computation alone with the theory read once.
//
//   build/bench/bench_observer --benchmark_repetitions=7 --benchmark_report_aggregates_only=true
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "astro/Constants.h"
#include "jobs/TheoryFiles.h"
#include "observer/ObserverFrame.h"
#include "observer/TimeScale.h"
#include "runs/ObserverEvents.h"
#include "runs/ObserverTable.h"
#include "shell/Velorbis.h"

namespace {

const Site BERLIN{52.52 * DEGREE_TO_RAD, 13.405 * DEGREE_TO_RAD, 34};
constexpr double YEAR_START = 2460310.5;  // 2024-01-01 0h UT
constexpr int HOURS = 8760;

// The program as main runs it, its standard output thrown away.
int commandToNull(std::vector<std::string> arguments) {
    setenv("VELORBIS_DATA", VELORBIS_SOURCE_DIR "/data", 1);
    arguments.insert(arguments.begin(), "velorbis");
    std::vector<char*> argv;
    for (std::string& a : arguments) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::fflush(stdout);
    std::cout.flush();
    const int saved = dup(1);
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, 1);
    close(null);
    const ShellPlatform platform{nullptr, nullptr, ""};
    const int status = runVelorbis(static_cast<int>(argv.size()) - 1, argv.data(), platform, {2024, 10, 14});
    std::cout.flush();
    std::fflush(stdout);
    dup2(saved, 1);
    close(saved);
    return status;
}

const PlanetTheory& theory() {
    static const PlanetTheory loaded = TheoryFiles(VELORBIS_SOURCE_DIR "/data/").load({0, 1, 2, 3, 4, 5, 6, 7, 8}).theory;
    return loaded;
}

void MoonYearTableCommand(benchmark::State& state) {
    for (auto _ : state) {
        const int status = commandToNull({"ephemeris", "moon", "--site", "52.52,13.405,34", "--start", "2024-01-01T00:00",
                                          "--end", "2024-12-30T23:00", "--step", "1h"});
        if (status != 0) state.SkipWithError("the command failed");
    }
    state.counters["rows"] = HOURS;
}
BENCHMARK(MoonYearTableCommand)->Unit(benchmark::kMillisecond)->UseRealTime();

void MoonYearTableComputed(benchmark::State& state) {
    EphemerisRequest request;
    request.body = moonBody();
    for (int k = 0; k < HOURS; ++k) {
        request.ut.push_back(YEAR_START + k / 24.0);
        request.tt.push_back(ttFromUt(request.ut.back()));
    }
    request.threads = static_cast<int>(state.range(0));
    theory();
    for (auto _ : state) {
        const ObserverFrame frame(BERLIN, standardAtmosphere(BERLIN.height), request.ut.front(), request.ut.back());
        request.site = &frame;
        benchmark::DoNotOptimize(computeEphemeris(theory(), request).rows.data());
    }
    state.counters["rows"] = HOURS;
}
BENCHMARK(MoonYearTableComputed)->Arg(0)->Arg(1)->ArgName("threads")->Unit(benchmark::kMillisecond)->UseRealTime();

void EventsTenBodiesCommand(benchmark::State& state) {
    for (auto _ : state) {
        const int status = commandToNull({"events", "--site", "52.52,13.405,34", "--date", "2024-10-14"});
        if (status != 0) state.SkipWithError("the command failed");
    }
}
BENCHMARK(EventsTenBodiesCommand)->Unit(benchmark::kMillisecond)->UseRealTime();

void EventsTenBodiesComputed(benchmark::State& state) {
    std::vector<SkyBody> bodies;
    for (int body : {0, 1, 2, 4, 5, 6, 7, 8, 9}) bodies.push_back(planetBody(body));
    bodies.push_back(moonBody());
    const double first = 2460597.5 - 13.405 / 360;
    theory();
    for (auto _ : state) {
        const ObserverFrame frame(BERLIN, standardAtmosphere(BERLIN.height), first - 0.5, first + 1.5);
        benchmark::DoNotOptimize(computeDayEvents(theory(), bodies, frame, first, first + 1).bodies.data());
    }
}
BENCHMARK(EventsTenBodiesComputed)->Unit(benchmark::kMillisecond)->UseRealTime();

void TheoryLoadedForTheCommands(benchmark::State& state) {
    for (auto _ : state) {
        PlanetTheoryLoad load = TheoryFiles(VELORBIS_SOURCE_DIR "/data/").load({0, 1, 2, 3, 4, 5, 6, 7, 8});
        benchmark::DoNotOptimize(&load);
    }
}
BENCHMARK(TheoryLoadedForTheCommands)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
