// Cost of one call of the built-in periodic series: Pluto (43 terms), the
// Moon (120 terms and 8 additive ones) and the nutation in longitude (63 terms).
#include <benchmark/benchmark.h>

#include "astro/AstroTypes.h"
#include "astro/Constants.h"
#include "astro/MoonPosition.h"
#include "astro/Nutation.h"
#include "astro/Pluto.h"

namespace {

// T walks through a few decades so that no call can be folded into a constant.
constexpr double T_START = -0.2;
constexpr double T_STEP = 1.0 / DAYS_PER_JULIAN_CENTURY;

// A series that gives a position; `terms` is how many it sums.
template <void (*position)(double, SphericalCoord&), int terms>
void positionSeries(benchmark::State& state) {
    double T = T_START;
    SphericalCoord p{};
    for (auto _ : state) {
        position(T, p);
        benchmark::DoNotOptimize(p);
        T += T_STEP;
    }
    state.counters["terms"] = terms;
}
BENCHMARK(positionSeries<plutoPosition, 43>)->Name("BM_plutoPosition");
BENCHMARK(positionSeries<moonPosition, 128>)->Name("BM_moonPosition");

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
