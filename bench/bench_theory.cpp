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
#include "jobs/TheoryFiles.h"

namespace {

// Every record of the data files; empty when they cannot be loaded.
const PlanetTheory& allRecords() {
    static const PlanetTheory theory =
        TheoryFiles(VELORBIS_SOURCE_DIR "/data/").load({0, 1, 2, 3, 4, 5, 6, 7, 8}).theory;
    return theory;
}

bool loadAll() { return allRecords().holds(0); }

int recordTerms(int record) { return allRecords().record(record)->termCount(); }

// Largest |fast - plain| in any coordinate (rad or AU), T = -10 .. 10.
double largestDifference(int record) {
    double largest = 0;
    for (double T = -10.0; T <= 10.0; T += 0.0731) {
        SphericalCoord a{}, b{};
        theoryPosition(*allRecords().record(record), T, a);
        theoryPositionReference(*allRecords().record(record), T, b);
        largest = std::max({largest, std::fabs(a.longitude - b.longitude), std::fabs(a.latitude - b.latitude),
                            std::fabs(a.radius - b.radius)});
    }
    return largest;
}

template <void (*evaluate)(const TheoryRecord&, double, SphericalCoord&)>
void positionOfRecord(benchmark::State& state) {
    if (!loadAll()) {
        state.SkipWithError("PLANETS.NDX / PLANETS.DAT not found in the source tree's data folder");
        return;
    }
    const int record = static_cast<int>(state.range(0));
    const TheoryRecord& terms = *allRecords().record(record);
    double T = -0.0703;
    for (auto _ : state) {
        SphericalCoord p;
        evaluate(terms, T, p);
        benchmark::DoNotOptimize(p);
        T += 1e-7;
    }
    const int termCount = recordTerms(record);
    state.counters["terms"] = termCount;
    state.counters["per_term"] =
        benchmark::Counter(static_cast<double>(termCount), benchmark::Counter::kIsIterationInvariantRate |
                                                           benchmark::Counter::kInvert);
    state.counters["max_diff"] = largestDifference(record);
}

}  // namespace

BENCHMARK(positionOfRecord<theoryPosition>)->Name("theoryPosition/vector")->DenseRange(0, 8);
BENCHMARK(positionOfRecord<theoryPositionReference>)->Name("theoryPosition/scalar")->DenseRange(0, 8);
