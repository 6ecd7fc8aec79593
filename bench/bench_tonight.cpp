// velorbis tonight over a catalogue the size of the MPC's MPCORB.DAT (1.4
// million orbits, made by the synthetic generator once per run into a
// temporary folder, gzip-compressed at gzip's default level, and plain):
// the whole command with the defaults, run as its own process, as a user
// runs it, on every core and on one; beside each repetition the mere reading
// and parsing of the same file by the catalogue reader, the floor no run of
// the file can go below. Counters: the command's peak resident memory (the
// child's ru_maxrss), the bodies listed, computed and set aside by the bound.
//
// BM_BestMoment is the exact cost of one body's best moment tonight once it
// passed the bound (its places at a few instants and the hour angle's steps,
// a batch's bodies together in the vector lanes), on one thread; BM_Position
// the minor-planet position inside it, in the lanes.
//   build/bench/bench_tonight
//   VELORBIS_BENCH_ORBITS=200000 build/bench/bench_tonight   (a smaller file)
#include <benchmark/benchmark.h>

#include <sched.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "astro/Constants.h"
#include "jobs/CatalogueFile.h"
#include "jobs/SettingSchema.h"
#include "jobs/TheoryFiles.h"
#include "observer/Atmosphere.h"
#include "astro/MinorBodyPosition.h"
#include "runs/MinorBodyRun.h"
#include "runs/NightBest.h"
#include "runs/TonightList.h"
#include "bench/SyntheticFiles.h"
#include "tools/mpcgen/SyntheticCatalogue.h"

namespace {

constexpr const char* SITE = "52.52,13.405,34";  // Berlin
constexpr const char* DATE = "2025-03-20";

const CatalogueFiles& files() {
    static CatalogueFiles made;
    return made;
}

double secondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

struct ChildRun {
    bool ok = false;
    double seconds = 0;
    double peakMegabytes = 0;
};

// velorbis with these arguments as a process of its own, its listing to
// /dev/null; on one core when oneCore (the affinity it and its threads keep).
ChildRun runCommand(const std::vector<std::string>& arguments, bool oneCore) {
    ChildRun run;
    const auto start = std::chrono::steady_clock::now();
    const pid_t child = fork();
    if (child == 0) {
        if (oneCore) {
            cpu_set_t one;
            CPU_ZERO(&one);
            CPU_SET(sched_getcpu() >= 0 ? sched_getcpu() : 0, &one);
            if (sched_setaffinity(0, sizeof one, &one) != 0) _exit(126);
        }
        std::FILE* sink = std::freopen("/dev/null", "w", stdout);
        (void)sink;
        std::vector<char*> argv;
        std::string program = VELORBIS_BINARY;
        argv.push_back(program.data());
        std::vector<std::string> copies = arguments;
        for (std::string& a : copies) argv.push_back(a.data());
        argv.push_back(nullptr);
        setenv("VELORBIS_DATA", VELORBIS_SOURCE_DIR "/data", 1);
        execv(program.c_str(), argv.data());
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    if (child < 0 || wait4(child, &status, 0, &usage) != child) return run;
    run.seconds = secondsSince(start);
    run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    run.peakMegabytes = static_cast<double>(usage.ru_maxrss) / 1024.0;  // KiB on Linux
    return run;
}

double readSeconds(const std::string& path) {
    const auto start = std::chrono::steady_clock::now();
    long bodies = 0;
    readCatalogueFile(path, MpcLineKind::MinorPlanet, false, [&](const CatalogueBody&) { return ++bodies > 0; });
    benchmark::DoNotOptimize(bodies);
    return secondsSince(start);
}

// The whole command with the defaults: --site and --date, one catalogue.
void BM_TonightWholeFile(benchmark::State& state) {
    const bool gzip = state.range(0) != 0, oneCore = state.range(1) != 0;
    if (!files().ready()) return state.SkipWithError("the synthetic catalogue could not be written");
    const std::string& path = files().path(gzip);
    double read = 0, total = 0, peak = 0;
    for (auto _ : state) {
        read += readSeconds(path);
        const ChildRun run = runCommand({"tonight", "--site", SITE, "--date", DATE, "--catalogue", path}, oneCore);
        if (!run.ok) return state.SkipWithError("velorbis tonight did not succeed");
        total += run.seconds;
        peak = std::max(peak, run.peakMegabytes);
        state.SetIterationTime(run.seconds);
    }
    state.counters["peak_rss_MB"] = peak;
    state.counters["read_parse_ms"] = 1000 * read / static_cast<double>(state.iterations());
    state.counters["tonight_over_read"] = total / read;
}

// What the bound sets aside and what is left to compute, for the counters.
void BM_TonightSearch(benchmark::State& state) {
    if (!files().ready()) return state.SkipWithError("the synthetic catalogue could not be written");
    PlanetTheoryLoad load = TheoryFiles(VELORBIS_SOURCE_DIR "/data/").load({0, 3});
    if (load.problem) return state.SkipWithError("the theory files could not be loaded");
    const Site berlin{52.52 * DEGREE_TO_RAD, 13.405 * DEGREE_TO_RAD, 34};
    const NightSky sky(load.theory, berlin, standardAtmosphere(berlin.height), 2025, 3, 20);
    TonightSearch search;
    search.path = files().path(true);
    search.criteria.minAltitude = 20 * DEGREE_TO_RAD;
    TonightCatalogue found;
    for (auto _ : state) found = searchTonight(sky, search, defaultJobSettings(2025, 3, 1));
    state.counters["bodies"] = static_cast<double>(found.read.bodies);
    state.counters["set_aside"] = static_cast<double>(found.setAside);
    state.counters["computed"] = static_cast<double>(found.computed);
    state.counters["listed"] = static_cast<double>(found.listed);
}

// The exact stage alone: bodies of the synthetic file's first ten thousand
// lines that pass the bound, one best moment each.
struct Survivors {
    PlanetTheory theory;
    std::vector<SkyBody> bodies;
};

const Survivors& survivors() {
    static const Survivors made = [] {
        Survivors s;
        PlanetTheoryLoad load = TheoryFiles(VELORBIS_SOURCE_DIR "/data/").load({0, 3});
        s.theory = std::move(load.theory);
        std::string text;
        writeSyntheticCatalogue({10000, 3}, [&](std::string_view piece) { text.append(piece); });
        const JobSettings defaults = defaultJobSettings(2025, 3, 1);
        for (std::size_t at = 0, end; (end = text.find('\n', at)) != std::string::npos; at = end + 1) {
            const std::optional<TonightBody> body = tonightBodyOf(std::string_view(text).substr(at, end - at),
                                                                  MpcLineKind::MinorPlanet, defaults, 2460755.5);
            if (body) s.bodies.push_back(body->body);
        }
        return s;
    }();
    return made;
}

// One body's best moment, the bodies of a batch of 64 computed together in
// the vector lanes, as the search computes them.
void BM_BestMoment(benchmark::State& state) {
    const Survivors& s = survivors();
    if (s.bodies.size() < 64) return state.SkipWithError("no bodies");
    const Site berlin{52.52 * DEGREE_TO_RAD, 13.405 * DEGREE_TO_RAD, 34};
    const NightSky sky(s.theory, berlin, standardAtmosphere(berlin.height), 2025, 3, 20);
    std::size_t first = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(bestMoments(sky, std::span<const SkyBody>(s.bodies).subspan(first, 64)));
        first += 64;
        if (first + 64 > s.bodies.size()) first = 0;
    }
    state.SetItemsProcessed(64 * state.iterations());
}

// The minor-planet position inside it: 64 bodies at one moment in the lanes.
void BM_Position(benchmark::State& state) {
    const Survivors& s = survivors();
    if (s.bodies.size() < 64) return state.SkipWithError("no bodies");
    const Site berlin{52.52 * DEGREE_TO_RAD, 13.405 * DEGREE_TO_RAD, 34};
    const NightSky sky(s.theory, berlin, standardAtmosphere(berlin.height), 2025, 3, 20);
    const NightMoment& moment = sky.middleMoment();
    std::vector<MinorBodyRequest> requests;
    for (const SkyBody& body : s.bodies) requests.push_back({&body.elements, &body.frame, false, moment.T, moment.sun});
    std::vector<MinorBodySighting> out(64);
    std::size_t first = 0;
    for (auto _ : state) {
        minorBodySightings(std::span<const MinorBodyRequest>(requests).subspan(first, 64), out);
        benchmark::DoNotOptimize(out.data());
        first += 64;
        if (first + 64 > requests.size()) first = 0;
    }
    state.SetItemsProcessed(64 * state.iterations());
}

BENCHMARK(BM_TonightWholeFile)->ArgNames({"gzip", "one_core"})->Args({1, 0})->Args({0, 0})->Args({1, 1})
    ->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_TonightSearch)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(1);
BENCHMARK(BM_BestMoment)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_Position)->Unit(benchmark::kNanosecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
