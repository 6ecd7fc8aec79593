/*
 * Checks the phase, illuminated-fraction and magnitude functions against published examples,
 * closed-form values and degenerate geometry. The tests are mostly tables: a loop feeds each row
 * to the function and compares the result with a tolerance chosen for that row or table. Angles
 * are written in degrees in the magnitude tables and converted at the call, because the functions
 * take radians. The first test also chains the functions, passing the computed phase angle on to
 * the magnitude. No state is shared, so the tests can run in any order.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "astro/AstroTypes.h"
#include "astro/Constants.h"
#include "astro/Magnitude.h"

namespace {

// Multiplying by this turns degrees into radians, and dividing turns a result back into degrees.
constexpr double DEG = DEGREE_TO_RAD;

TEST(PhaseAngleFromSides, VenusWorkedExample) {
    // Meeus, Example 41.a: Venus on 1992 Dec 20.0 TD, r 0.724604, Δ 0.910947,
    // R 0.983824: i 72.96°, k 0.647, and with the 1984 expression m −4.2.
    const double r = 0.724604;
    const double R = 0.983824;
    const double delta = 0.910947;
    const double i = phaseAngleFromSides(r, R, delta);
    // Each tolerance is half a unit of the last printed digit, so the result must round to the
    // published figure.
    EXPECT_NEAR(i / DEG, 72.96, 0.005);
    EXPECT_NEAR(illuminatedFractionFromSides(r, R, delta), 0.647, 0.0005);
    EXPECT_NEAR(planetMagnitude(Venus, r, delta, i, 0.0, 0.0), -4.2, 0.05);
}

// The three sides are the Sun–body, Sun–Earth and Earth–body distances in one common unit; the
// phase angle lies between r and delta, opposite R.
struct SidesCase {
    const char* name;
    double r, R, delta;
    double phase;     // radians
    double fraction;  // 0..1
};

TEST(PhaseAngleFromSides, ExactOppositionAndConjunctionAreFinite) {
    // Triangles flattened onto the Sun–Earth line, where rounding can carry
    // the cosine just past ±1.
    const SidesCase cases[] = {
        {"opposition", 5.2, 1.0, 4.2, 0.0, 1.0},
        {"opposition, decimal sides", 1.523679, 0.983291, 1.523679 - 0.983291, 0.0, 1.0},
        {"opposition, far", 39.48, 1.0167, 39.48 - 1.0167, 0.0, 1.0},
        // Sides whose cosine comes out 1 + 2e-15 and 1 + 4e-15 in doubles.
        {"opposition, rounded above 1", 1.0002473999999999, 0.98360000000000003, 0.016647399999999868, 0.0, 1.0},
        {"opposition, rounded above 1 again", 1.0007421999999999, 0.98480000000000001, 0.015942199999999906, 0.0,
         1.0},
        // And one whose cosine comes out −1 − 2e-16.
        {"conjunction, rounded below -1", 0.30000599999999999, 0.98360000000000003, 0.68359400000000003, PI, 0.0},
        {"inferior conjunction", 0.723332, 0.983291, 0.983291 - 0.723332, PI, 0.0},
        {"inferior conjunction, Mercury", 0.307499, 1.016714, 1.016714 - 0.307499, PI, 0.0},
        {"superior conjunction", 0.72, 1.0, 1.72, 0.0, 1.0},
        {"right angle", 1.0, std::sqrt(2.0), 1.0, PI / 2, 0.5},
    };
    for (const SidesCase& c : cases) {
        // By the law of cosines the cosine is (r² + Δ² − R²) / (2rΔ). For 5.2, 1.0 and 4.2 that is
        // (27.04 + 17.64 − 1) / 43.68 = 1, which gives phase 0 and fraction 1.
        const double phase = phaseAngleFromSides(c.r, c.R, c.delta);
        const double k = illuminatedFractionFromSides(c.r, c.R, c.delta);
        ASSERT_FALSE(std::isnan(phase)) << c.name;
        // A fraction even slightly outside 0..1 would put 2k − 1 outside the domain of acos and
        // give NaN.
        ASSERT_FALSE(std::isnan(std::acos(2.0 * k - 1.0))) << c.name;
        // The angle needs a looser tolerance than the fraction: near a cosine of ±1, acos turns an
        // error of 4e-15 into about 9e-8 radians, while k changes only by half the cosine's error.
        EXPECT_NEAR(phase, c.phase, 2e-7) << c.name;
        EXPECT_NEAR(k, c.fraction, 1e-12) << c.name;
        EXPECT_GE(phase, 0.0);
        EXPECT_LE(phase, PI);
        EXPECT_GE(k, 0.0);
        EXPECT_LE(k, 1.0);
    }
}

TEST(PhaseAngleFromSides, CosineBeyondEitherBoundIsHeld) {
    // Sides that cannot form a triangle push u outside −1..1 by a lot.
    EXPECT_EQ(phaseAngleFromSides(1.0, 3.0, 1.0), PI);
    EXPECT_EQ(phaseAngleFromSides(3.0, 0.1, 1.0), 0.0);
    EXPECT_EQ(illuminatedFractionFromSides(1.0, 3.0, 1.0), 0.0);
    EXPECT_EQ(illuminatedFractionFromSides(3.0, 0.1, 1.0), 1.0);
    // An undefined cosine must end at the lower bound, not spread as NaN.
    EXPECT_EQ(phaseAngleFromSides(0.0, 1.0, 0.0), PI);  // 0/0
}

// The last three angles are the phase angle and Saturn's two ring arguments, all in degrees. Rows
// with r and delta of 1 make the distance term 5 log10(rΔ) zero, leaving the constant and the
// angle terms exposed.
struct MagnitudeCase {
    const char* name;
    std::int16_t body;
    double r, delta, iDeg, deltaUDeg, bDeg;
    double expected;
    double tol;
};

TEST(PlanetMagnitude, TableValues) {
    const MagnitudeCase cases[] = {
        {"Uranus at unit distances", Uranus, 1, 1, 30, 0, 0, -7.19, 1e-12},
        {"Neptune ignores phase", Neptune, 1, 1, 2, 0, 0, -6.87, 1e-12},
        {"Pluto", Pluto, 1, 1, 1, 0, 0, -1.00, 1e-12},
        {"Mars at opposition", Mars, 1, 1, 0, 0, 0, -1.52, 1e-12},
        {"Mars at 40 degrees", Mars, 1, 1, 40, 0, 0, -1.52 + 0.64, 1e-12},
        {"Jupiter at 10 degrees", Jupiter, 1, 1, 10, 0, 0, -9.35, 1e-12},
        {"Jupiter at opposition", Jupiter, 5.2, 4.2, 0, 0, 0, -9.40 + 5 * std::log10(5.2 * 4.2), 1e-12},
        {"Mercury at 50 degrees", Mercury, 1, 1, 50, 0, 0, -0.42 + 1.9 - 0.6825 + 0.25, 1e-12},
        {"Venus at 100 degrees", Venus, 1, 1, 100, 0, 0, -4.40 + 0.09 + 2.39 - 0.65, 1e-12},
        {"Saturn, ring north", Saturn, 1, 1, 5, 0, 26.7, -8.88 - 0.916, 0.001},
        {"Saturn, ring south", Saturn, 1, 1, 5, 0, -26.7, -8.88 - 0.916, 0.001},
        {"Saturn, ring edge-on", Saturn, 9.5, 8.5, 5, 0, 0, -8.88 + 5 * std::log10(9.5 * 8.5), 1e-12},
        {"Saturn, delta U", Saturn, 1, 1, 0, 4.198, 0, -8.88 + 0.044 * 4.198, 1e-12},
    };
    for (const MagnitudeCase& c : cases) {
        const double m = planetMagnitude(c.body, c.r, c.delta, c.iDeg * DEG, c.deltaUDeg * DEG, c.bDeg * DEG);
        // The tilted-ring rows allow 0.001 because their −0.916 is rounded: −2.60 sin 26.7° + 1.25
        // sin² 26.7° ≈ −0.9159. Both signs of the tilt expect the same value.
        EXPECT_NEAR(m, c.expected, c.tol) << c.name;
    }
}

TEST(PlanetMagnitude, RingTermsOnlyForSaturn) {
    for (std::int16_t body : {Mercury, Venus, Mars, Jupiter, Uranus, Neptune, Pluto}) {
        // Exact equality is intended: for these bodies the ring arguments must not enter the sum
        // at all.
        EXPECT_EQ(planetMagnitude(body, 2.0, 1.5, 0.3, 0.0, 0.0), planetMagnitude(body, 2.0, 1.5, 0.3, 0.1, 0.4))
            << body;
    }
    const double noRing = planetMagnitude(Saturn, 9.5, 8.5, 0.1, 0.0, 0.0);
    EXPECT_NE(planetMagnitude(Saturn, 9.5, 8.5, 0.1, 0.0, 0.4), noRing);
    // Saturn's formula takes delta U in place of the phase angle, so changing i from 0.1 to 0.9
    // must leave the result identical.
    EXPECT_EQ(planetMagnitude(Saturn, 9.5, 8.5, 0.1, 0.0, 0.0), planetMagnitude(Saturn, 9.5, 8.5, 0.9, 0.0, 0.0));
}

struct CometCase {
    double delta, r, g, k, expected;
};

// The law is g + 5 log10(Δ) + k log10(r), with k applied directly to the logarithm. At Δ 1 and r
// 10, 6.5 + 10 gives 16.5; at Δ 10 and r 1, 6.5 + 5 gives 11.5.
TEST(CometMagnitude, TotalMagnitudeLaw) {
    const CometCase cases[] = {
        {1.0, 1.0, 6.5, 10.0, 6.5},
        {1.0, 10.0, 6.5, 10.0, 16.5},
        {10.0, 1.0, 6.5, 10.0, 11.5},
        {0.5, 2.0, 8.0, 4.0, 8.0 + 5 * std::log10(0.5) + 4 * std::log10(2.0)},
        {2.0, 0.5, 5.0, 0.0, 5.0 + 5 * std::log10(2.0)},
    };
    for (const CometCase& c : cases) {
        EXPECT_NEAR(cometMagnitude(c.delta, c.r, c.g, c.k), c.expected, 1e-12);
    }
}

struct MinorPlanetCase {
    double delta, r, betaDeg, H, G, expected, tol;
};

// At 90° the tangent of half the angle is 1, so the phase functions reduce to exp(−3.33) and
// exp(−1.87). With G 0.15 their weighted sum is about 0.0535, and −2.5 log10 of it adds 3.178 to H
// = 10.
TEST(MinorPlanetMagnitude, HgSystem) {
    const MinorPlanetCase cases[] = {
        {1.0, 1.0, 0.0, 7.0, 0.15, 7.0, 1e-12},
        {2.0, 3.0, 0.0, 3.34, 0.12, 3.34 + 5 * std::log10(6.0), 1e-12},
        {1.0, 1.0, 90.0, 10.0, 0.15, 13.178, 0.0005},
        // G = 0 and G = 1 leave one phase function alone.
        {1.0, 1.0, 90.0, 0.0, 0.0, 2.5 * 3.33 / std::log(10.0), 1e-12},
        {1.0, 1.0, 90.0, 0.0, 1.0, 2.5 * 1.87 / std::log(10.0), 1e-12},
    };
    for (const MinorPlanetCase& c : cases) {
        EXPECT_NEAR(minorPlanetMagnitude(c.delta, c.r, c.betaDeg * DEG, c.H, c.G), c.expected, c.tol) << c.betaDeg;
    }
    // Fainter as the phase angle grows.
    double previous = minorPlanetMagnitude(1.5, 2.5, 0.0, 8.0, 0.25);
    for (double b = 5.0; b < 120.0; b += 5.0) {
        const double m = minorPlanetMagnitude(1.5, 2.5, b * DEG, 8.0, 0.25);
        EXPECT_GT(m, previous) << b;
        // Carrying the last value forward makes every 5° step strictly fainter than the one
        // before, not just fainter than at zero phase.
        previous = m;
    }
}

}  // namespace
