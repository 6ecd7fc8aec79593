#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

#include "astro/Calendar.h"
#include "astro/Constants.h"
#include "astro/Elementary.h"
#include "astro/Geocentric.h"
#include "astro/Kepler.h"
#include "astro/Orbit.h"

namespace {

constexpr double DEG = DEGREE_TO_RAD;

double days(double d) { return d / DAYS_PER_JULIAN_CENTURY; }

// Eccentric anomaly back from the true anomaly, to check Kepler's equation
// on the result instead of re-running the solver.
double eccentricFromTrue(double v, double e) {
    return 2.0 * std::atan(std::sqrt((1.0 - e) / (1.0 + e)) * std::tan(v / 2.0));
}

// Angle difference reduced into −π..π, so v near ±π compares sensibly.
double angleDiff(double a, double b) { return std::remainder(a - b, TWO_PI); }

// ---------------------------------------------------------------- Kepler

struct KeplerWorked {
    double M;  // radians
    double e;
    double E;  // published eccentric anomaly, radians
};

TEST(SolveEllipticKepler, MeeusWorkedValues) {
    // Meeus, Examples 30.a and 30.b.
    const KeplerWorked cases[] = {
        {5.0 * DEG, 0.1, 5.554589 * DEG},
        {2.0 * DEG, 0.99, 32.361007 * DEG},
    };
    for (const KeplerWorked& c : cases) {
        const double v = solveEllipticKepler(c.M, c.e);
        EXPECT_NEAR(eccentricFromTrue(v, c.e), c.E, 1e-6 * DEG) << c.e;
    }
}

TEST(SolveEllipticKepler, SatisfiesKeplersEquationAcrossEccentricities) {
    const double eccentricities[] = {0.0, 0.1, 0.5, 0.9, 0.97, 0.9700001, 0.98, 0.99, 0.999, 0.999999};
    const double anomalies[] = {-3.1, -1.0, -0.6, -0.59, -0.1, -1e-6, 1e-6, 0.05, 0.3, 0.5, 0.599, 0.6, 1.5, 3.1};
    for (double e : eccentricities) {
        for (double M : anomalies) {
            const double v = solveEllipticKepler(M, e);
            ASSERT_TRUE(std::isfinite(v)) << e << " " << M;
            EXPECT_LE(std::fabs(v), PI);
            EXPECT_EQ(std::signbit(v), std::signbit(M)) << e << " " << M;
            const double E = eccentricFromTrue(v, e);
            EXPECT_NEAR(E - e * std::sin(E), M, 1e-9) << "e " << e << " M " << M;
        }
    }
}

TEST(SolveEllipticKepler, ReductionAndTrivialCases) {
    for (double M : {0.3, -2.0, 3.0}) {
        EXPECT_NEAR(solveEllipticKepler(M, 0.0), M, 1e-15);
    }
    EXPECT_NEAR(solveEllipticKepler(7.0, 0.0), 7.0 - TWO_PI, 1e-15);
    for (double e : {0.0, 0.5, 0.98, 0.9999}) {
        EXPECT_NEAR(solveEllipticKepler(0.0, e), 0.0, 1e-15) << e;
    }
    // 3π reduces to −π, the aphelion.
    EXPECT_NEAR(std::fabs(solveEllipticKepler(3.0 * PI, 0.3)), PI, 1e-9);
    EXPECT_NEAR(solveEllipticKepler(1.0 + TWO_PI, 0.6), solveEllipticKepler(1.0, 0.6), 1e-12);
}

TEST(KeplerStartingValue, CubicOnlyForHighEccentricityNearPerihelion) {
    struct Case {
        double M, e;
        bool cubic;
    };
    const Case cases[] = {
        {0.5, 0.98, true},   {-0.5, 0.98, true},  {0.0, 0.98, true},   {0.5, 0.97, false},
        {0.6, 0.98, false},  {-0.6, 0.98, false}, {0.5999, 0.999, true}, {1.0, 0.99, false},
    };
    for (const Case& c : cases) {
        const double E0 = keplerStartingValue(c.M, c.e);
        if (!c.cubic) {
            EXPECT_EQ(E0, c.M) << c.e << " " << c.M;
            continue;
        }
        // The cubic start lands close to the root, far closer than M does.
        const double E = eccentricFromTrue(solveEllipticKepler(c.M, c.e), c.e);
        EXPECT_LT(std::fabs(E0 - E), 0.01) << c.e << " " << c.M;
        if (c.M != 0.0) {
            EXPECT_LT(std::fabs(E0 - E), 0.1 * std::fabs(c.M - E));
        } else {
            EXPECT_NEAR(E0, 0.0, 1e-15);
        }
    }
}

TEST(SolveEllipticKepler, UndefinedInputEndsTheIteration) {
    EXPECT_TRUE(std::isnan(solveEllipticKepler(std::numeric_limits<double>::quiet_NaN(), 0.5)));
    EXPECT_TRUE(std::isnan(solveParabolic(std::numeric_limits<double>::quiet_NaN(), 1.0)));
}

// ------------------------------------------------------------- parabolic

TEST(SolveParabolic, BarkerSolutionAndMirrorSymmetry) {
    const double qs[] = {0.1, 0.5, 1.0, 4.0};
    const double dayValues[] = {0.5, 10.0, 100.0, 1000.0, 36525.0, 3.6525e6};
    for (double q : qs) {
        EXPECT_EQ(solveParabolic(0.0, q), 0.0);
        for (double d : dayValues) {
            const double v = solveParabolic(days(d), q);
            EXPECT_EQ(solveParabolic(days(-d), q), -v) << q << " " << d;
            EXPECT_GT(v, 0.0);
            EXPECT_LT(v, PI);
            const double s = std::tan(v / 2.0);
            const double W = BARKER_CONSTANT * d / (q * std::sqrt(q));
            EXPECT_NEAR((s * s * s + 3.0 * s) / W, 1.0, 1e-9) << q << " " << d;
        }
    }
}

// ------------------------------------------------------- near-parabolic

struct ConicCase {
    double q, e, dayCount;
    double vDeg, r;  // published true anomaly (degrees) and radius vector
};

// Meeus, Table 35.A (near-parabolic motion), first row parabolic.
const ConicCase MEEUS_NEAR_PARABOLIC[] = {
    {0.921326, 1.0, 138.4783, 102.74426, 2.364192},
    {0.1, 0.987, 254.9, 164.50029, 4.063777},
    {0.123, 0.99997, -30.47, 221.82307, 0.965392},
    {3.363943, 1.05731, 1237.1, 109.40598, 10.668551},
    {0.5, 1.1, -100.0, 242.77853, 2.113417},
};

TEST(SolveNearParabolic, MeeusTable) {
    for (const ConicCase& c : MEEUS_NEAR_PARABOLIC) {
        const double v = solveNearParabolic(days(c.dayCount), c.q, c.e);
        EXPECT_NEAR(angleDiff(v, c.vDeg * DEG), 0.0, 1e-5 * DEG) << c.e;
        EXPECT_NEAR(c.q * (1.0 + c.e) / (1.0 + c.e * std::cos(v)), c.r, 1e-6) << c.e;
    }
    EXPECT_NEAR(solveParabolic(days(138.4783), 0.921326), 102.74426 * DEG, 1e-5 * DEG);
}

TEST(SolveNearParabolic, ContinuousWithTheEllipseAndTheParabola) {
    const double q = 0.5;
    for (double d : {-300.0, -40.0, 5.0, 60.0, 250.0}) {
        const double parabola = solveParabolic(days(d), q);
        EXPECT_NEAR(solveNearParabolic(days(d), q, 1.0), parabola, 1e-9) << d;
        for (double e : {0.999, 0.9999}) {
            // The same ellipse through Kepler's equation.
            const double a = q / (1.0 - e);
            const double M = GAUSS_K * d / (a * std::sqrt(a));
            EXPECT_NEAR(solveNearParabolic(days(d), q, e), solveEllipticKepler(M, e), 1e-7) << e << " " << d;
        }
        // Either side of e = 1 the anomaly moves by about the same small amount.
        const double below = solveNearParabolic(days(d), q, 1.0 - 1e-6);
        const double above = solveNearParabolic(days(d), q, 1.0 + 1e-6);
        EXPECT_NEAR(below - parabola, parabola - above, 1e-9) << d;
        EXPECT_LT(std::fabs(below - above), 1e-4) << d;
    }
}

// Hyperbolic anomaly from the true anomaly, for checking e sinh H − H = M.
double hyperbolicFromTrue(double v, double e) {
    return 2.0 * std::atanh(std::sqrt((e - 1.0) / (e + 1.0)) * std::tan(v / 2.0));
}

double hyperbolicMeanAnomaly(double dayCount, double q, double e) {
    const double a = q / (e - 1.0);
    return GAUSS_K * dayCount / (a * std::sqrt(a));
}

TEST(SolveNearParabolic, HyperbolicFarFromPerihelionSolvesKeplersEquation) {
    struct Case {
        double q, e, dayCount;
    };
    // Far from perihelion, where the series alone does not converge.
    const Case cases[] = {
        {1.0, 3.0, 1000.0}, {1.0, 3.0, -1000.0}, {0.3, 1.2, 5000.0},
        {1.0, 3.0, 3.0e5},  {4.0, 10.0, 3000.0},
    };
    for (const Case& c : cases) {
        const double v = solveNearParabolic(days(c.dayCount), c.q, c.e);
        ASSERT_TRUE(std::isfinite(v)) << c.e << " " << c.dayCount;
        // Within the asymptotes, on the side of the time's sign.
        EXPECT_LT(std::fabs(v), std::acos(-1.0 / c.e));
        EXPECT_EQ(std::signbit(v), std::signbit(c.dayCount));
        const double H = hyperbolicFromTrue(v, c.e);
        const double M = hyperbolicMeanAnomaly(c.dayCount, c.q, c.e);
        EXPECT_NEAR((c.e * std::sinh(H) - H) / M, 1.0, 1e-10) << c.e << " " << c.dayCount;
    }
}

TEST(SolveNearParabolic, StaysOnTheHyperbolaAtAnyDistance) {
    // Where the series converges it keeps its own answer, which its
    // tolerances hold to about 0.05″; elsewhere the hyperbolic equation
    // answers. Either way no time gives a point off the orbit. (A sum cut
    // off at its 49-term limit once passed for converged here, 11″ off at
    // e = 10 some 290 days out.)
    for (double q : {0.5, 2.0}) {
        for (double e : {1.01, 1.05, 1.2, 1.5, 2.0, 3.0, 10.0}) {
            for (double d = 1.0; d < 1e6; d *= 1.5) {
                for (double sign : {1.0, -1.0}) {
                    const double v = solveNearParabolic(days(sign * d), q, e);
                    const double M = hyperbolicMeanAnomaly(sign * d, q, e);
                    EXPECT_NEAR(v, solveHyperbolicKepler(M, e), 5e-7) << q << " " << e << " " << sign * d;
                }
            }
        }
    }
}

TEST(SolveNearParabolic, ConvergedSeriesAgreesWithTheHyperbolicEquation) {
    for (const ConicCase& c : MEEUS_NEAR_PARABOLIC) {
        if (c.e <= 1.0) {
            continue;
        }
        const double v = solveNearParabolic(days(c.dayCount), c.q, c.e);
        const double M = hyperbolicMeanAnomaly(c.dayCount, c.q, c.e);
        EXPECT_NEAR(solveHyperbolicKepler(M, c.e), v, 1e-8) << c.e;
    }
    // e = 3 near perihelion: the series converges and keeps its own answer.
    const double v = solveNearParabolic(days(30.0), 1.0, 3.0);
    EXPECT_NEAR(v, solveHyperbolicKepler(hyperbolicMeanAnomaly(30.0, 1.0, 3.0), 3.0), 1e-7);
}

TEST(NearParabolicReach, SeriesGivesUpEarlyOnlyWhereItCouldNotConverge) {
    // Across the switch, from well inside the reach to far beyond it, on both
    // sides of perihelion: the series that stops early must end as the full
    // series ends, with the same x to the last bit where that converged, and
    // solveNearParabolic must return that series' answer there.
    int converged = 0;
    int stoppedEarly = 0;
    for (double q : {0.1, 1.0, 5.0}) {
        for (double e : {1.0001, 1.003, 1.05, 1.2, 1.5, 2.0, 3.0, 10.0, 100.0}) {
            const double reach = nearParabolicReach(q, e);
            ASSERT_TRUE(std::isfinite(reach) && reach > 0.0) << q << " " << e;
            for (double f = 0.3; f < 3.0; f *= 1.004) {
                for (double sign : {1.0, -1.0}) {
                    const double t = sign * f * reach;
                    double full = 0.0, early = 0.0;
                    const bool fullConverged = nearParabolicSeries(t, q, e, false, full);
                    const bool earlyConverged = nearParabolicSeries(t, q, e, true, early);
                    ASSERT_EQ(fullConverged, earlyConverged) << q << " " << e << " " << t;
                    if (fullConverged) {
                        ++converged;
                        EXPECT_EQ(std::bit_cast<std::uint64_t>(early), std::bit_cast<std::uint64_t>(full));
                        EXPECT_EQ(std::bit_cast<std::uint64_t>(solveNearParabolic(t, q, e)),
                                  std::bit_cast<std::uint64_t>(2.0 * arctangent(full)));
                    } else if (f > 1.0) {
                        ++stoppedEarly;
                    }
                }
            }
        }
    }
    // Both sides of the switch were seen.
    EXPECT_GT(converged, 1000);
    EXPECT_GT(stoppedEarly, 1000);
}

TEST(NearParabolicReach, NoneForTheEllipseAndTheParabola) {
    EXPECT_EQ(nearParabolicReach(1.0, 1.0), INFINITY);
    EXPECT_EQ(nearParabolicReach(1.0, 0.99), INFINITY);
    // The far-out comet of the benchmarks lies beyond it.
    EXPECT_LT(nearParabolicReach(1.0, 3.0), days(1000.0));
}

TEST(SolveHyperbolicAnomaly, RootsOverAWideRange) {
    for (double e : {1.0001, 1.05, 2.0, 3.0, 50.0}) {
        EXPECT_EQ(solveHyperbolicAnomaly(0.0, e), 0.0);
        for (double M : {1e-8, 0.01, 1.0, 48.65, 1e4, 1e12}) {
            const double H = solveHyperbolicAnomaly(M, e);
            EXPECT_NEAR((e * std::sinh(H) - H) / M, 1.0, 1e-12) << e << " " << M;
            EXPECT_EQ(solveHyperbolicAnomaly(-M, e), -H);
        }
    }
}

// ------------------------------------------------------------ orbit frame

OrbitElements comet(double q, double e, double omega, double node, double inc) {
    OrbitElements el{};
    el.epoch = 0.0;
    el.perihelionDistance = q;
    el.eccentricity = e;
    if (e < 1.0) {
        el.semiMajorAxis = q / (1.0 - e);
        el.meanMotion = GAUSS_K / (el.semiMajorAxis * std::sqrt(el.semiMajorAxis));
    }
    el.argPerihelion = omega;
    el.node = node;
    el.inclination = inc;
    return el;
}

TEST(PrepareOrbitFrame, EclipticOrbitInTheEclipticFrame) {
    const OrbitElements el = comet(1.0, 0.5, 0.0, 0.0, 0.0);
    OrbitFrame f{};
    prepareOrbitFrame(el, 0.0, f);
    EXPECT_NEAR(f.angleX, PI / 2, 1e-15);
    EXPECT_NEAR(f.factorX, 1.0, 1e-15);
    EXPECT_NEAR(f.angleY, 0.0, 1e-15);
    EXPECT_NEAR(f.factorY, 1.0, 1e-15);
    EXPECT_NEAR(f.factorZ, 0.0, 1e-15);
}

TEST(PositionFromElements, CometAtPerihelionIsAtDistanceQ) {
    for (double e : {0.3, 0.9, 1.0, 1.05, 3.0}) {
        const OrbitElements el = comet(0.7, e, 1.1, 2.2, 0.4);
        OrbitFrame f{};
        prepareOrbitFrame(el, J2000_OBLIQUITY, f);
        RectCoord p{};
        positionFromElements(el.epoch, el, f, p);
        EXPECT_NEAR(std::sqrt(p.x * p.x + p.y * p.y + p.z * p.z), 0.7, 1e-14) << e;
    }
}

// Rotation about an axis, to build the orbit's orientation independently of
// the frame's angle-and-factor form.
RectCoord rotateZ(const RectCoord& p, double a) {
    return {p.x * std::cos(a) - p.y * std::sin(a), p.x * std::sin(a) + p.y * std::cos(a), p.z};
}
RectCoord rotateX(const RectCoord& p, double a) {
    return {p.x, p.y * std::cos(a) - p.z * std::sin(a), p.y * std::sin(a) + p.z * std::cos(a)};
}

TEST(PositionFromElements, MatchesTheRotatedOrbitPlane) {
    struct Case {
        double q, e, omega, node, inc, dayCount;
    };
    const Case cases[] = {
        {2.0, 0.1, 0.3, 1.2, 0.2, 400.0},     {0.3, 0.85, 5.0, 4.0, 2.8, -30.0},
        {1.5, 1.0, 2.0, 0.0, PI / 2, 120.0}, {0.8, 1.4, 3.5, 6.0, 1.0, -75.0},
        {1.0, 3.0, 0.1, 3.0, 0.05, 2000.0},
    };
    for (const Case& c : cases) {
        const OrbitElements el = comet(c.q, c.e, c.omega, c.node, c.inc);
        OrbitFrame f{};
        prepareOrbitFrame(el, J2000_OBLIQUITY, f);
        const double T = days(c.dayCount);
        RectCoord p{};
        positionFromElements(T, el, f, p);

        double v = 0.0;
        if (c.e < 1.0) {
            v = solveEllipticKepler(el.meanMotion * c.dayCount, c.e);
        } else if (c.e == 1.0) {
            v = solveParabolic(T, c.q);
        } else {
            v = solveNearParabolic(T, c.q, c.e);
        }
        const double r = c.q * (1.0 + c.e) / (1.0 + c.e * std::cos(v));
        RectCoord ref{r * std::cos(v), r * std::sin(v), 0.0};
        ref = rotateX(rotateZ(rotateX(rotateZ(ref, c.omega), c.inc), c.node), J2000_OBLIQUITY);
        EXPECT_NEAR(p.x, ref.x, 1e-12 * r) << c.e;
        EXPECT_NEAR(p.y, ref.y, 1e-12 * r) << c.e;
        EXPECT_NEAR(p.z, ref.z, 1e-12 * r) << c.e;
    }
}

TEST(PositionFromElements, HyperbolicCometFarOut) {
    // e = 3, 1000 days after perihelion, in the plane of the frame: the
    // position's own radius and direction must fit the conic and Kepler's
    // hyperbolic equation.
    const double q = 1.0;
    const double e = 3.0;
    const OrbitElements el = comet(q, e, 0.0, 0.0, 0.0);
    OrbitFrame f{};
    prepareOrbitFrame(el, 0.0, f);
    for (double d : {1000.0, -1000.0, 20000.0}) {
        RectCoord p{};
        positionFromElements(days(d), el, f, p);
        const double r = std::hypot(p.x, p.y);
        const double v = std::atan2(p.y, p.x);
        EXPECT_NEAR(p.z, 0.0, 1e-12);
        EXPECT_NEAR(r, q * (1.0 + e) / (1.0 + e * std::cos(v)), 1e-9 * r) << d;
        const double a = q / (e - 1.0);
        const double H = std::acosh((1.0 + r / a) / e);  // from r = a (e cosh H − 1)
        const double M = hyperbolicMeanAnomaly(std::fabs(d), q, e);
        EXPECT_NEAR((e * std::sinh(H) - H) / M, 1.0, 1e-9) << d;
        EXPECT_EQ(std::signbit(v), std::signbit(d));
    }
}

TEST(PositionFromElements, EnckeAstrometricPosition) {
    // Meeus, Example 33.a: comet Encke on 1990 Oct 6.0 TD, elements of
    // J2000.0, gives α 10h34m14.2s (158.558965°), δ +19°09′31″
    // (19.158496°). The Sun's J2000.0 rectangular position for the date is
    // from the full VSOP87 series.
    const double T = julianCenturies(julianDay(CalendarDate{1990, 10, 6.0}));
    OrbitElements el{};
    el.epoch = julianCenturies(julianDay(CalendarDate{1990, 10, 28.54502}));
    el.meanAnomaly = 0.0;
    el.semiMajorAxis = 2.2091404;
    el.meanMotion = GAUSS_K / (el.semiMajorAxis * std::sqrt(el.semiMajorAxis));
    el.eccentricity = 0.8502196;
    el.inclination = 11.94524 * DEG;
    el.node = 334.75006 * DEG;
    el.argPerihelion = 186.23352 * DEG;
    OrbitFrame f{};
    prepareOrbitFrame(el, J2000_OBLIQUITY, f);
    const RectCoord sun{-0.9756732235797523, -0.20032539013688253, -0.08685657994636875};

    RectCoord body{};
    SphericalCoord g{};
    positionFromElements(T, el, f, body);
    geocentricFromRect(body, sun, g);
    positionFromElements(T - LIGHT_TIME_PER_AU * g.radius, el, f, body);
    geocentricFromRect(body, sun, g);
    EXPECT_NEAR(g.longitude / DEG, 158.558965, 2e-6);
    EXPECT_NEAR(g.latitude / DEG, 19.158496, 2e-6);
}

}  // namespace
