// The cost of one minor-planet position as a catalogue run computes it: the
// Sun of the date computed once and shared, the body's two positions (one
// light-time step) and its magnitude, on one thread; beside it the same
// position with the Sun computed for it alone, as a run of one body does.
// The orbits are the first thousand of the synthetic catalogue (main belt,
// near-Earth objects, Trojans and the rest in their real proportions), read
// as --mpc reads a line. The comets are a fixed mix of every kind of orbit in
// about the shares of the MPC's comet file, with perihelia within three
// years of the run, each kind also timed alone. The positions one at a time,
// and in the vector lanes as the runs compute them: one date of 64 bodies at
// a time, as the catalogue run takes them, and the sixty dates of one body,
// as the run of one body does (path: best, or 1 baseline, 2 AVX2, 3 AVX-512).
//   build/bench/bench_catalogue_run
#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <string>
#include <string>
#include <vector>

#include "astro/Constants.h"
#include "astro/Geocentric.h"
#include "astro/MinorBodyPosition.h"
#include "jobs/MpcLine.h"
#include "jobs/SettingSchema.h"
#include "jobs/TheoryFiles.h"
#include "runs/MinorBodyRun.h"
#include "tools/mpcgen/SyntheticCatalogue.h"

namespace {

struct Orbit {
    OrbitElements elements;
    OrbitFrame frame;
};

// The comets' kinds of orbit, and the eccentricities each takes.
enum CometKind { PeriodicEllipse, LongPeriodEllipse, Parabola, NearParabola, Hyperbola, COMET_KINDS };
struct CometKindShare {
    const char* name;
    int share;  // of 100 comets
    double lowestE, highestE;
};
constexpr CometKindShare COMET_KIND_SHARES[COMET_KINDS] = {
    {"periodic ellipse", 55, 0.05, 0.95},
    {"long-period ellipse", 15, 0.95, 0.9999},
    {"parabola", 10, 1.0, 1.0},
    {"near parabola", 15, 1.00001, 1.01},
    {"hyperbola", 5, 1.01, 4.0},
};

struct Sample {
    std::vector<Orbit> orbits;
    std::vector<Orbit> comets;
    std::vector<Orbit> cometsOfKind[COMET_KINDS];
    MinorBodyDates dates{};
    std::array<double, MINOR_BODY_POSITIONS> T{};
    std::array<RectCoord, MINOR_BODY_POSITIONS> sun{};
    PlanetTheory earth;
};

const Sample& sample() {
    static const Sample made = [] {
        Sample s;
        const JobSettings defaults = defaultJobSettings(2025, 3, 1);
        std::string text;
        writeSyntheticCatalogue({1000, 1}, [&](std::string_view piece) { text.append(piece); });
        for (std::size_t at = 0, end; (end = text.find('\n', at)) != std::string::npos; at = end + 1) {
            JobSettings jobs = defaults;
            if (!fillFromMinorPlanetLine(std::string_view(text).substr(at, end - at), jobs).accepted) continue;
            Orbit orbit{minorPlanetElements(jobs.minorPlanet, jobs.minorBodyShared), {}};
            prepareOrbitFrame(orbit.elements, J2000_OBLIQUITY, orbit.frame);
            s.orbits.push_back(orbit);
        }
        // A fixed sequence of comets (a linear congruential generator, so
        // every run times the same orbits).
        std::uint64_t state = 1;
        const auto uniform = [&state] {
            state = state * 6364136223846793005u + 1442695040888963407u;
            return static_cast<double>(state >> 11) / 9007199254740992.0;
        };
        for (int k = 0; k < COMET_KINDS; ++k) {
            for (int n = 0; n < 10 * COMET_KIND_SHARES[k].share; ++n) {
                JobSettings jobs = defaults;
                const CometKindShare& kind = COMET_KIND_SHARES[k];
                jobs.comet.eccentricity = kind.lowestE + (kind.highestE - kind.lowestE) * uniform();
                jobs.comet.perihelionDistance = k == PeriodicEllipse ? 0.3 + 5.7 * uniform() : 0.1 + 9.9 * uniform();
                jobs.comet.perihelionDate = CalendarDate{static_cast<std::int16_t>(2022 + 6 * uniform()),
                                                         static_cast<std::int16_t>(1 + 12 * uniform()),
                                                         1 + 27 * uniform()};
                jobs.comet.magnitudeG = static_cast<float>(4 + 12 * uniform());
                jobs.comet.magnitudeK = static_cast<float>(4 + 8 * uniform());
                jobs.minorBodyShared.inclination = 180 * uniform();
                jobs.minorBodyShared.node = 360 * uniform();
                jobs.minorBodyShared.perihelionArg = 360 * uniform();
                Orbit orbit{cometElements(jobs.comet, jobs.minorBodyShared), {}};
                prepareOrbitFrame(orbit.elements, J2000_OBLIQUITY, orbit.frame);
                s.cometsOfKind[k].push_back(orbit);
            }
        }
        // The kinds mixed as a catalogue mixes them, not one after another.
        for (std::size_t n = 0, left = 1; left > 0; ++n) {
            left = 0;
            for (const std::vector<Orbit>& kind : s.cometsOfKind) {
                if (n < kind.size()) s.comets.push_back(kind[n]);
                left += n + 1 < kind.size();
            }
        }
        TheoryRecordLoad loaded = TheoryFiles(VELORBIS_SOURCE_DIR "/data/").loadRecord(0);
        if (!loaded.problem) s.earth = PlanetTheory({loaded.record});
        s.dates = minorBodyRunDates(defaults.minorBodyShared.startYear, defaults.minorBodyShared.startMonth);
        for (std::size_t k = 0; k < s.dates.size(); ++k) {
            s.T[k] = minorBodyCenturies(s.dates[k]);
            sunRectJ2000(s.earth, s.T[k], s.sun[k]);
        }
        return s;
    }();
    return made;
}

// Every body at every date in turn, as the run goes through them.
template <typename Position>
void positions(benchmark::State& state, Position position, const std::vector<Orbit>& orbits) {
    const Sample& s = sample();
    if (orbits.empty() || !s.earth.holds(0)) return state.SkipWithError("no orbits or no theory record 0");
    std::size_t body = 0, date = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(position(s, orbits[body], date));
        if (++date == s.dates.size()) {
            date = 0;
            if (++body == orbits.size()) body = 0;
        }
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_MinorPlanetPositionSharedSun(benchmark::State& state) {
    positions(state, [](const Sample& s, const Orbit& o, std::size_t k) {
        return minorBodyRowPositionFromSun(s.T[k], s.sun[k], o.elements, o.frame, false);
    }, sample().orbits);
}

void BM_MinorPlanetPositionOwnSun(benchmark::State& state) {
    positions(state, [](const Sample& s, const Orbit& o, std::size_t k) {
        return minorBodyRowPosition(s.earth, s.dates[k], o.elements, o.frame, false);
    }, sample().orbits);
}

// range(0): the kind of orbit, or COMET_KINDS for the mix.
void BM_CometPositionSharedSun(benchmark::State& state) {
    const auto kind = static_cast<std::size_t>(state.range(0));
    const Sample& s = sample();
    state.SetLabel(kind < COMET_KINDS ? COMET_KIND_SHARES[kind].name : "all kinds mixed");
    positions(state, [](const Sample& s, const Orbit& o, std::size_t k) {
        return minorBodyRowPositionFromSun(s.T[k], s.sun[k], o.elements, o.frame, true);
    }, kind < COMET_KINDS ? s.cometsOfKind[kind] : s.comets);
}

// Bodies computed together at one date, as the catalogue run hands them in.
constexpr std::size_t BODIES_AT_ONCE = 64;

constexpr SeriesPath PATHS[] = {SeriesPath::Best, SeriesPath::Baseline, SeriesPath::Avx2, SeriesPath::Avx512};
constexpr const char* PATH_NAMES[] = {"best", "baseline", "avx2", "avx512"};

// One date of BODIES_AT_ONCE bodies of `orbits` at a time, in the lanes.
void bodiesInLanes(benchmark::State& state, const std::vector<Orbit>& orbits, bool comet, const char* label) {
    const Sample& s = sample();
    const SeriesPath path = PATHS[state.range(0)];
    if (orbits.empty() || !s.earth.holds(0)) return state.SkipWithError("no orbits or no theory record 0");
    if (!seriesPathAvailable(path)) return state.SkipWithError("the processor has no such path");
    state.SetLabel(std::string(label) + ", " + PATH_NAMES[state.range(0)]);
    std::vector<MinorBodyRequest> requests(BODIES_AT_ONCE);
    std::vector<MinorBodySighting> out(BODIES_AT_ONCE);
    std::size_t body = 0, date = 0;
    for (auto _ : state) {
        for (MinorBodyRequest& r : requests) {
            const Orbit& o = orbits[body];
            r = MinorBodyRequest{&o.elements, &o.frame, comet, s.T[date], s.sun[date]};
            if (++body == orbits.size()) body = 0;
        }
        minorBodySightings(requests, out, path);
        benchmark::DoNotOptimize(out.data());
        if (++date == s.dates.size()) date = 0;
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(BODIES_AT_ONCE));
}

void BM_MinorPlanetPositionsInLanes(benchmark::State& state) {
    bodiesInLanes(state, sample().orbits, false, "one date of 64 bodies");
}

// range(1): the kind of orbit, or COMET_KINDS for the mix.
void BM_CometPositionsInLanes(benchmark::State& state) {
    const auto kind = static_cast<std::size_t>(state.range(1));
    const Sample& s = sample();
    bodiesInLanes(state, kind < COMET_KINDS ? s.cometsOfKind[kind] : s.comets, true,
                  kind < COMET_KINDS ? COMET_KIND_SHARES[kind].name : "all kinds mixed");
}

// The sixty dates of one body at a time, as the run of one body takes them.
void BM_MinorPlanetRunDatesInLanes(benchmark::State& state) {
    const Sample& s = sample();
    if (s.orbits.empty() || !s.earth.holds(0)) return state.SkipWithError("no orbits or no theory record 0");
    std::vector<MinorBodyRequest> requests(s.dates.size());
    std::vector<MinorBodySighting> out(s.dates.size());
    std::size_t body = 0;
    for (auto _ : state) {
        const Orbit& o = s.orbits[body];
        for (std::size_t k = 0; k < s.dates.size(); ++k)
            requests[k] = MinorBodyRequest{&o.elements, &o.frame, false, s.T[k], s.sun[k]};
        minorBodySightings(requests, out);
        benchmark::DoNotOptimize(out.data());
        if (++body == s.orbits.size()) body = 0;
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(s.dates.size()));
}

BENCHMARK(BM_MinorPlanetPositionSharedSun)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_MinorPlanetPositionsInLanes)->DenseRange(0, 3)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_MinorPlanetRunDatesInLanes)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_CometPositionsInLanes)
    ->ArgsProduct({{0}, benchmark::CreateDenseRange(0, COMET_KINDS, 1)})
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_MinorPlanetPositionOwnSun)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_CometPositionSharedSun)->DenseRange(0, COMET_KINDS)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
