// Cost of one call of the built-in periodic series: Pluto (43 terms), the
// Moon (120 terms and 8 additive ones) and the nutation in longitude (63 terms).
#include <benchmark/benchmark.h>

#include "astro/AstroTypes.h"
#include "astro/MoonPosition.h"
#include "astro/Nutation.h"
#include "astro/Pluto.h"

namespace {

// T walks through a few decades so that no call can be folded into a constant.
constexpr double T_START = -0.2;
constexpr double T_STEP = 1.0 / 36525.0;

void BM_plutoPosition(benchmark::State& state) {
    double T = T_START;
    SphericalCoord p{};
    for (auto _ : state) {
        plutoPosition(T, p);
        benchmark::DoNotOptimize(p);
        T += T_STEP;
    }
    state.counters["terms"] = 43;
}
BENCHMARK(BM_plutoPosition);

void BM_moonPosition(benchmark::State& state) {
    double T = T_START;
    SphericalCoord m{};
    for (auto _ : state) {
        moonPosition(T, m);
        benchmark::DoNotOptimize(m);
        T += T_STEP;
    }
    state.counters["terms"] = 128;
}
BENCHMARK(BM_moonPosition);

void BM_nutation(benchmark::State& state) {
    double T = T_START;
    for (auto _ : state) {
        benchmark::DoNotOptimize(nutation(T));
        T += T_STEP;
    }
    state.counters["terms"] = 63;
}
BENCHMARK(BM_nutation);

}  // namespace
