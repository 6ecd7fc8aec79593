// theoryPosition for each record of the program's data files: the vectorised
// cosines against the plain loop that calls std::cos once per term, in one
// run. Counters: ns per term (per call: the time column), the record's term
// count, and the largest difference between the two results over 1000-3000.
// Beside them, for the same records:
//   series/bound  - the bound the compiler flags allow: the same terms through
//                   the fastest cosine kernel this processor runs (the
//                   hand-written one of SeriesCosineVector.h where there is
//                   AVX-512 or AVX2, which the series over dates use, and
//                   theoryPosition with AVX-512) in a bare loop, summed in
//                   partial sums (no order kept, nothing else done);
//   series/bound_kernelCosine - the same with kernelCosine as the compiler
//                   vectorises it (target clones), sixteen partial sums;
//   series/dates  - recordPositionsForDates for the 120 dates of a planet run
//                   (1987, every third day), per_term counting terms x dates;
//   dates_on_path - the same for three records on each instruction-set path
//                   the processor has (the paths' ratios, one run).
// sh bench/ratios.sh prints theoryPosition's cost against the bound.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "astro/SeriesCosine.h"
#include "astro/SeriesCosineVector.h"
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

#ifdef SERIES_HAVE_X86_VECTOR_KERNELS
// The hand-written kernels of SeriesCosineVector.h over the terms (eight or
// four terms a vector, four vectors at a time, four partial sums). No range
// check: seriesBound checks the terms once before timing.
__attribute__((target("avx512f"))) double boundSumAvx512(const double* amplitude, const double* phase,
                                                        const double* frequency, int n, double tau) {
    using namespace series_cosine;
    constexpr int W = 4;
    const Avx512Tables k = avx512Tables();
    const __m512d t = _mm512_set1_pd(tau);
    __m512d partial[W];
    for (int v = 0; v < W; ++v) partial[v] = _mm512_setzero_pd();
    int i = 0;
    for (; i + 8 * W <= n; i += 8 * W) {
        __m512d x[W], value[W];
        __m512i quadrant[W];
        for (int v = 0; v < W; ++v)
            x[v] = _mm512_add_pd(_mm512_loadu_pd(phase + i + 8 * v),
                                 _mm512_mul_pd(_mm512_loadu_pd(frequency + i + 8 * v), t));
        avx512Cosine<W>(x, k, value, quadrant);
        for (int v = 0; v < W; ++v) {
            const __m512d a = avx512SignedAmplitude(_mm512_loadu_pd(amplitude + i + 8 * v), quadrant[v], k);
            partial[v] = _mm512_add_pd(partial[v], _mm512_mul_pd(a, value[v]));
        }
    }
    std::uint64_t unused = 0;
    double sum = 0.0;
    for (; i < n; ++i) sum += amplitude[i] * kernelCosine(phase[i] + frequency[i] * tau, unused);
    for (int v = 0; v < W; ++v) sum += _mm512_reduce_add_pd(partial[v]);
    return sum;
}

__attribute__((target("avx2"))) double boundSumAvx2(const double* amplitude, const double* phase,
                                                   const double* frequency, int n, double tau) {
    using namespace series_cosine;
    constexpr int W = 2;
    const Avx2Tables k = avx2Tables();
    const __m256d t = _mm256_set1_pd(tau);
    __m256d partial[W];
    for (int v = 0; v < W; ++v) partial[v] = _mm256_setzero_pd();
    int i = 0;
    for (; i + 4 * W <= n; i += 4 * W) {
        __m256d x[W], value[W];
        __m256i quadrant[W];
        for (int v = 0; v < W; ++v)
            x[v] = _mm256_add_pd(_mm256_loadu_pd(phase + i + 4 * v),
                                 _mm256_mul_pd(_mm256_loadu_pd(frequency + i + 4 * v), t));
        avx2Cosine<W>(x, value, quadrant);
        for (int v = 0; v < W; ++v) {
            const __m256d a = avx2SignedAmplitude(_mm256_loadu_pd(amplitude + i + 4 * v), quadrant[v], k);
            partial[v] = _mm256_add_pd(partial[v], _mm256_mul_pd(a, value[v]));
        }
    }
    std::uint64_t unused = 0;
    double sum = 0.0;
    for (; i < n; ++i) sum += amplitude[i] * kernelCosine(phase[i] + frequency[i] * tau, unused);
    alignas(32) double lanes[4];
    for (int v = 0; v < W; ++v) {
        _mm256_store_pd(lanes, partial[v]);
        for (double l : lanes) sum += l;
    }
    return sum;
}
#endif

// The bound with the fastest kernel this processor runs: the hand-written
// AVX-512 or AVX2 one, else kernelCosine as the compiler vectorises it.
double fastestBoundSum(const double* amplitude, const double* phase, const double* frequency, int n, double tau) {
#ifdef SERIES_HAVE_X86_VECTOR_KERNELS
    static const bool avx512 = __builtin_cpu_supports("avx512f");
    static const bool avx2 = __builtin_cpu_supports("avx2");
    if (avx512) return boundSumAvx512(amplitude, phase, frequency, n, tau);
    if (avx2) return boundSumAvx2(amplitude, phase, frequency, n, tau);
#endif
    std::uint64_t unused = 0;
    return boundSum(amplitude, phase, frequency, n, tau, unused);
}

// Whether every argument of the record's terms stays in the kernel's range
// for |tau| <= 0.01.
bool termsInRange(const TheoryColumns& columns, int terms) {
    std::uint64_t outside = 0;
    for (int i = 0; i < terms; ++i)
        for (double tau : {-0.01, 0.01}) kernelCosine(columns.phase[i] + columns.frequency[i] * tau, outside);
    return outside == 0;
}

void seriesBoundFastest(benchmark::State& state) {
    if (!loadAll()) {
        state.SkipWithError("PLANETS.NDX / PLANETS.DAT not found in the source tree's data folder");
        return;
    }
    const int record = static_cast<int>(state.range(0));
    const TheoryColumns columns = allRecords().record(record)->columns();
    const int terms = recordTerms(record);
    if (!termsInRange(columns, terms)) {
        state.SkipWithError("an argument left the kernel's range");
        return;
    }
    double tau = -0.00703;
    for (auto _ : state) {
        benchmark::DoNotOptimize(fastestBoundSum(columns.amplitude, columns.phase, columns.frequency, terms, tau));
        tau += 1e-8;
    }
    perTermCounters(state, terms);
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

// recordPositionsForDates of `record` for the 120 dates of a planet run.
void datesOfRecord(benchmark::State& state, int record, SeriesPath path) {
    if (!loadAll()) {
        state.SkipWithError("PLANETS.NDX / PLANETS.DAT not found in the source tree's data folder");
        return;
    }
    if (!seriesPathAvailable(path)) {
        state.SkipWithError("this processor lacks the instruction set");
        return;
    }
    // 1987, every third day from the 1st: JD 2446796.5 is 1987 January 1.
    std::vector<double> T;
    for (int month = 0; month < 12; ++month)
        for (int day = 0; day < 30; day += 3) T.push_back((2446796.5 + 30.44 * month + day - 2451545.0) / 36525.0);
    std::vector<SphericalCoord> out(T.size());
    const TheoryRecord& terms = *allRecords().record(record);
    for (auto _ : state) {
        recordPositionsForDates(terms, T, out, path);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    perTermCounters(state, static_cast<double>(recordTerms(record)) * static_cast<double>(T.size()));
}

void seriesForDates(benchmark::State& state) { datesOfRecord(state, static_cast<int>(state.range(0)), SeriesPath::Best); }

// The same on each instruction-set path: path 1 baseline, 2 AVX2, 3 AVX-512.
void seriesForDatesOnPath(benchmark::State& state) {
    constexpr SeriesPath PATHS[] = {SeriesPath::Best, SeriesPath::Baseline, SeriesPath::Avx2, SeriesPath::Avx512};
    datesOfRecord(state, static_cast<int>(state.range(1)), PATHS[state.range(0)]);
}

}  // namespace

BENCHMARK(seriesBoundFastest)->Name("series/bound")->DenseRange(0, 8);
BENCHMARK(seriesBound)->Name("series/bound_kernelCosine")->DenseRange(0, 8);
BENCHMARK(seriesForDates)->Name("series/dates")->DenseRange(0, 8);
BENCHMARK(seriesForDatesOnPath)->Name("dates_on_path")->ArgNames({"path", "record"})->ArgsProduct({{1, 2, 3}, {0, 4, 8}});
BENCHMARK(positionOfRecord<theoryPosition>)->Name("theoryPosition/vector")->DenseRange(0, 8);
BENCHMARK(positionOfRecord<theoryPositionReference>)->Name("theoryPosition/scalar")->DenseRange(0, 8);
