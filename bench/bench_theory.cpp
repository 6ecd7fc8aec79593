// theoryPosition for each record of the program's data files: the vectorised
// cosines against the plain loop that calls std::cos once per term, in one
// run. Counters: ns per term (per call: the time column), the record's term
// count, and the largest difference between the two results over 1000-3000.
// Beside them, for the same records:
//   series/bound  - the bound the compiler flags allow: the same terms through
//                   the same cosine kernel in a bare loop, summed in sixteen
//                   interleaved partial sums (no order kept, nothing else done);
//   series/dates  - recordPositionsForDates for the 120 dates of a planet run
//                   (1987, every third day), per_term counting terms x dates.
// sh bench/ratios.sh prints theoryPosition's cost against the bound.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "astro/SeriesCosine.h"
#include "astro/SeriesForDates.h"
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

void perTermCounters(benchmark::State& state, double termsPerIteration) {
    state.counters["terms"] = termsPerIteration;
    state.counters["per_term"] = benchmark::Counter(
        termsPerIteration, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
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
    perTermCounters(state, recordTerms(record));
    state.counters["max_diff"] = largestDifference(record);
}

SERIES_VECTOR_CLONES
double boundSum(const double* __restrict amplitude, const double* __restrict phase,
                const double* __restrict frequency, int n, double tau, std::uint64_t& outside) {
    constexpr int WAYS = 16;
    double partial[WAYS] = {};
    std::uint64_t out = 0;
    int i = 0;
    for (; i + WAYS <= n; i += WAYS)
        for (int k = 0; k < WAYS; ++k)
            partial[k] += amplitude[i + k] * kernelCosine(phase[i + k] + frequency[i + k] * tau, out);
    for (; i < n; ++i) partial[0] += amplitude[i] * kernelCosine(phase[i] + frequency[i] * tau, out);
    outside |= out;
    double sum = 0.0;
    for (double p : partial) sum += p;
    return sum;
}

void seriesBound(benchmark::State& state) {
    if (!loadAll()) {
        state.SkipWithError("PLANETS.NDX / PLANETS.DAT not found in the source tree's data folder");
        return;
    }
    const int record = static_cast<int>(state.range(0));
    const TheoryColumns columns = allRecords().record(record)->columns();
    const int terms = recordTerms(record);
    double tau = -0.00703;
    std::uint64_t outside = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(boundSum(columns.amplitude, columns.phase, columns.frequency, terms, tau, outside));
        tau += 1e-8;
    }
    if (outside != 0) state.SkipWithError("an argument left the kernel's range");
    perTermCounters(state, terms);
}

void seriesForDates(benchmark::State& state) {
    if (!loadAll()) {
        state.SkipWithError("PLANETS.NDX / PLANETS.DAT not found in the source tree's data folder");
        return;
    }
    const int record = static_cast<int>(state.range(0));
    // 1987, every third day from the 1st: JD 2446796.5 is 1987 January 1.
    std::vector<double> T;
    for (int month = 0; month < 12; ++month)
        for (int day = 0; day < 30; day += 3) T.push_back((2446796.5 + 30.44 * month + day - 2451545.0) / 36525.0);
    std::vector<SphericalCoord> out(T.size());
    const TheoryRecord& terms = *allRecords().record(record);
    for (auto _ : state) {
        recordPositionsForDates(terms, T, out);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    perTermCounters(state, static_cast<double>(recordTerms(record)) * static_cast<double>(T.size()));
}

}  // namespace

BENCHMARK(seriesBound)->Name("series/bound")->DenseRange(0, 8);
BENCHMARK(seriesForDates)->Name("series/dates")->DenseRange(0, 8);
BENCHMARK(positionOfRecord<theoryPosition>)->Name("theoryPosition/vector")->DenseRange(0, 8);
BENCHMARK(positionOfRecord<theoryPositionReference>)->Name("theoryPosition/scalar")->DenseRange(0, 8);
