// Cost of one heliocentric position from orbital elements, per orbit type.
#include <benchmark/benchmark.h>

#include <cmath>

#include "astro/Constants.h"
#include "astro/Kepler.h"
#include "astro/Orbit.h"

namespace {

// Builds elements from perihelion distance q and eccentricity e; the angles are the same for every
// orbit, so the benchmarks differ only in shape and time.
OrbitElements elements(double q, double e) {
    OrbitElements el{};
    el.epoch = -0.09;
    el.perihelionDistance = q;
    el.eccentricity = e;
    // Only an ellipse gets these three; e = 1 would divide by zero, and for e >= 1 they stay 0
    // from the initialiser. For q = 0.33 and e = 0.85 the semi-major axis is 0.33 / 0.15 = 2.2.
    if (e < 1.0) {
        el.semiMajorAxis = q / (1.0 - e);
        el.meanMotion = GAUSS_K / (el.semiMajorAxis * std::sqrt(el.semiMajorAxis));
        el.meanAnomaly = 0.3;
    }
    el.argPerihelion = 186.23 * DEGREE_TO_RAD;
    el.node = 334.75 * DEGREE_TO_RAD;
    el.inclination = 11.94 * DEGREE_TO_RAD;
    return el;
}

// Positions over a stretch of days starting `startDays` after perihelion,
// three days apart as in a minor-body run, wrapping after 60 positions.
void runOrbit(benchmark::State& state, double q, double e, double startDays) {
    const OrbitElements el = elements(q, e);
    // The frame depends on the orbit and not on the date, so it is prepared once, outside the
    // timing.
    OrbitFrame frame{};
    prepareOrbitFrame(el, J2000_OBLIQUITY, frame);
    int k = 0;
    for (auto _ : state) {
        // With startDays = -90, k = 0 gives 90 days before the epoch and k = 59 gives 87 days
        // after it.
        const double T = el.epoch + (startDays + 3.0 * k) / DAYS_PER_JULIAN_CENTURY;
        RectCoord p{};
        positionFromElements(T, el, frame, p);
        benchmark::DoNotOptimize(p);
        k = k == 59 ? 0 : k + 1;
    }
}

void BM_Elliptic(benchmark::State& s) { runOrbit(s, 0.33, 0.85, -90.0); }
void BM_EllipticHighE(benchmark::State& s) { runOrbit(s, 0.59, 0.967, -90.0); }
void BM_Parabolic(benchmark::State& s) { runOrbit(s, 1.0, 1.0, -90.0); }
void BM_NearParabolic(benchmark::State& s) { runOrbit(s, 1.0, 1.003, -90.0); }
void BM_HyperbolicSeries(benchmark::State& s) { runOrbit(s, 1.0, 1.2, -90.0); }
void BM_HyperbolicFarOut(benchmark::State& s) { runOrbit(s, 1.0, 3.0, 1000.0); }

}  // namespace

BENCHMARK(BM_Elliptic);
BENCHMARK(BM_EllipticHighE);
BENCHMARK(BM_Parabolic);
BENCHMARK(BM_NearParabolic);
BENCHMARK(BM_HyperbolicSeries);
BENCHMARK(BM_HyperbolicFarOut);
