// theoryPosition for each record of the program's data files: the vectorised
// cosines against the plain loop that calls std::cos once per term, in one
// run. Counters: ns per term (per call: the time column), the record's term
// count, and the largest difference between the two results over 1000-3000.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "astro/TheoryPosition.h"
#include "astro/TheoryStore.h"
#include "console/DeviceError.h"

namespace {

bool loadAll() {
    static const bool loaded = [] {
        ioErrorFlag = 0;
        initPlanetTheory(VELORBIS_SOURCE_DIR "/data/");
        for (int r = 0; r < THEORY_RECORDS; ++r) loadPlanetTheory(r);
        return ioErrorFlag == 0;
    }();
    return loaded;
}

int recordTerms(int record) {
    int n = 0;
    for (const SeriesCell& c : theoryIndexEntry(record)->cells) n += c.termCount;
    return n;
}

// Largest |fast - plain| in any coordinate (rad or AU), T = -10 .. 10.
double largestDifference(int record) {
    double largest = 0;
    for (double T = -10.0; T <= 10.0; T += 0.0731) {
        SphericalCoord a{}, b{};
        theoryPosition(record, T, a);
        theoryPositionReference(record, T, b);
        largest = std::max({largest, std::fabs(a.longitude - b.longitude), std::fabs(a.latitude - b.latitude),
                            std::fabs(a.radius - b.radius)});
    }
    return largest;
}

template <void (*evaluate)(int, double, SphericalCoord&)>
void positionOfRecord(benchmark::State& state) {
    if (!loadAll()) {
        state.SkipWithError("PLANETS.NDX / PLANETS.DAT not found in the source tree's data folder");
        return;
    }
    const int record = static_cast<int>(state.range(0));
    double T = -0.0703;
    for (auto _ : state) {
        SphericalCoord p;
        evaluate(record, T, p);
        benchmark::DoNotOptimize(p);
        T += 1e-7;
    }
    const int terms = recordTerms(record);
    state.counters["terms"] = terms;
    state.counters["per_term"] =
        benchmark::Counter(static_cast<double>(terms), benchmark::Counter::kIsIterationInvariantRate |
                                                           benchmark::Counter::kInvert);
    state.counters["max_diff"] = largestDifference(record);
}

}  // namespace

BENCHMARK(positionOfRecord<theoryPosition>)->Name("theoryPosition/vector")->DenseRange(0, 8);
BENCHMARK(positionOfRecord<theoryPositionReference>)->Name("theoryPosition/scalar")->DenseRange(0, 8);
