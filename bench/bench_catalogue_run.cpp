// The cost of one minor-planet position as a catalogue run computes it: the
// Sun of the date computed once and shared, the body's two positions (one
// light-time step) and its magnitude, on one thread; beside it the same
// position with the Sun computed for it alone, as a run of one body does.
// The orbits are the first thousand of the synthetic catalogue (main belt,
// near-Earth objects, Trojans and the rest in their real proportions), read
// as --mpc reads a line.
//   build/bench/bench_catalogue_run
#include <benchmark/benchmark.h>

#include <array>
#include <string>
#include <vector>

#include "astro/Constants.h"
#include "astro/Geocentric.h"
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

struct Sample {
    std::vector<Orbit> orbits;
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
void positions(benchmark::State& state, Position position) {
    const Sample& s = sample();
    if (s.orbits.empty() || !s.earth.holds(0)) return state.SkipWithError("no orbits or no theory record 0");
    std::size_t body = 0, date = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(position(s, s.orbits[body], date));
        if (++date == s.dates.size()) {
            date = 0;
            if (++body == s.orbits.size()) body = 0;
        }
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_MinorPlanetPositionSharedSun(benchmark::State& state) {
    positions(state, [](const Sample& s, const Orbit& o, std::size_t k) {
        return minorBodyRowPositionFromSun(s.T[k], s.sun[k], o.elements, o.frame, false);
    });
}

void BM_MinorPlanetPositionOwnSun(benchmark::State& state) {
    positions(state, [](const Sample& s, const Orbit& o, std::size_t k) {
        return minorBodyRowPosition(s.earth, s.dates[k], o.elements, o.frame, false);
    });
}

BENCHMARK(BM_MinorPlanetPositionSharedSun)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_MinorPlanetPositionOwnSun)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
