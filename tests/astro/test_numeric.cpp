/*
 * Checks the numeric helpers that reduce angles, evaluate polynomials, build multiple-angle tables
 * and convert between rectangular and spherical coordinates. Expected values come from direct
 * arithmetic or the standard library, and the two coordinate conversions are also run against each
 * other. Much of the weight is on the edges: which end of a range is included, which array slots
 * are written, and what a zero vector gives. Each test builds its own inputs and can run alone.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

#include "astro/Constants.h"
#include "astro/Numeric.h"

namespace {

TEST(Constants, AreTheConventionalDoubles) {
    EXPECT_EQ(TWO_PI, 2.0 * PI);
    EXPECT_EQ(DEGREE_TO_RAD, PI / 180.0);
    // Doubles of this size are about 8.5e-22 apart, so the tolerance allows a difference of one
    // step in the last place.
    EXPECT_NEAR(ARCSECOND_TO_RAD, DEGREE_TO_RAD / 3600.0, 1e-21);
}

// The coefficient index is the power of x, and the second argument is the highest power, not the
// number of coefficients. At x = 2 the full cubic is 1 − 4 + 2 + 24 = 23; degree 1 at x = 10 uses
// only 1 − 20.
TEST(EvalPolynomial, HornerFromHighestPower) {
    const double c[] = {1.0, -2.0, 0.5, 3.0};
    EXPECT_DOUBLE_EQ(evalPolynomial(c, 3, 2.0), 1.0 - 4.0 + 2.0 + 24.0);
    EXPECT_DOUBLE_EQ(evalPolynomial(c, 3, -1.5), 1.0 + 3.0 + 1.125 - 10.125);
    EXPECT_DOUBLE_EQ(evalPolynomial(c, 1, 10.0), -19.0);
    EXPECT_DOUBLE_EQ(evalPolynomial(c, 0, 1e9), 1.0);
    // A negative degree means no terms, so the sum is zero and no coefficient counts.
    EXPECT_DOUBLE_EQ(evalPolynomial(c, -1, 2.0), 0.0);
}

TEST(IntegerPart, TruncatesTowardZero) {
    EXPECT_EQ(integerPart(2.7), 2.0);
    EXPECT_EQ(integerPart(-2.7), -2.0);
    // Flooring would give −1 here. The comparison accepts negative zero, since −0.0 equals 0.0.
    EXPECT_EQ(integerPart(-0.3), 0.0);
    EXPECT_EQ(integerPart(5.0), 5.0);
    // This is far beyond any built-in integer type, so a result obtained by casting to one would
    // fail; the value already has no fraction and must come back unchanged.
    EXPECT_EQ(integerPart(1e300), 1e300);
    EXPECT_EQ(integerPart(-4503599627370497.0), -4503599627370497.0);
}

struct AngleCase {
    double in;
    double out;
};

TEST(NormalizeAngle, ReducesIntoZeroToTwoPi) {
    const AngleCase cases[] = {
        {0.0, 0.0},
        {TWO_PI, 0.0},
        {-0.5, TWO_PI - 0.5},
        {7.0 * PI, PI},
        {-7.0 * PI, PI},
        {1.0, 1.0},
        {1000.0, 1000.0 - 159.0 * TWO_PI},
        {-1000.0, -1000.0 + 160.0 * TWO_PI},
    };
    for (const AngleCase& c : cases) {
        const double r = normalizeAngle(c.in);
        EXPECT_NEAR(r, c.out, 1e-12) << c.in;
        EXPECT_GE(r, 0.0) << c.in;
        // The upper end is inclusive because a tiny negative angle plus 2π can round to exactly
        // 2π. Callers must not rely on the result being strictly below it.
        EXPECT_LE(r, TWO_PI) << c.in;
    }
}

// The range includes −π and leaves out π, so π itself comes back as −π. An angle of 1.5π loses a
// full turn and becomes −0.5π.
TEST(NormalizeAngleSigned, ReducesIntoMinusPiToPi) {
    const AngleCase cases[] = {
        {PI, -PI},
        {-PI, -PI},
        {1.5 * PI, -0.5 * PI},
        {-1.5 * PI, 0.5 * PI},
        {0.1, 0.1},
        {TWO_PI + 0.1, 0.1},
        {-TWO_PI - 0.1, -0.1},
    };
    for (const AngleCase& c : cases) {
        EXPECT_NEAR(normalizeAngleSigned(c.in), c.out, 1e-12) << c.in;
    }
}

TEST(MultipleAngleSinCos, MatchesDirectSinesAndCosines) {
    constexpr std::int16_t n = 12;
    for (double a : {0.0, 0.3, -1.1, 2.9, 5.5, 100.0}) {
        // The functions index by multiple, so the arrays need n + 1 slots. Slot 0 stays
        // uninitialised here and must not be read, hence the loop from 1.
        double s[n + 1];
        double c[n + 1];
        multipleAngleSinCos(a, n, s, c);
        for (int k = 1; k <= n; ++k) {
            EXPECT_NEAR(s[k], std::sin(k * a), 1e-13) << a << " k=" << k;
            EXPECT_NEAR(c[k], std::cos(k * a), 1e-13) << a << " k=" << k;
        }
    }
}

TEST(MultipleAngleSinCos, WritesOnlyIndicesOneToN) {
    // No sine or cosine can equal −99, so any slot still holding it was not written.
    const double mark = -99.0;
    double s[4] = {mark, mark, mark, mark};
    double c[4] = {mark, mark, mark, mark};
    multipleAngleSinCos(0.7, 1, s, c);
    EXPECT_EQ(s[0], mark);
    EXPECT_EQ(c[0], mark);
    EXPECT_DOUBLE_EQ(s[1], std::sin(0.7));
    EXPECT_DOUBLE_EQ(c[1], std::cos(0.7));
    EXPECT_EQ(s[2], mark);
    EXPECT_EQ(c[2], mark);

    // With the pointers shifted by 2, index 1 of the call is slot 3. Checking that slot catches a
    // first multiple written without testing n.
    multipleAngleSinCos(0.7, 0, s + 2, c + 2);  // nothing to write
    EXPECT_EQ(s[3], mark);
    EXPECT_EQ(c[3], mark);
}

TEST(RectToSpherical, AxesAndQuadrants) {
    struct Case {
        RectCoord in;
        SphericalCoord out;
    };
    const Case cases[] = {
        {{1, 0, 0}, {0, 0, 1}},
        {{-1, 0, 0}, {PI, 0, 1}},
        {{0, 1, 0}, {0.5 * PI, 0, 1}},
        {{0, -1, 0}, {1.5 * PI, 0, 1}},
        {{0, 0, 2}, {0, 0.5 * PI, 2}},
        {{0, 0, -3}, {0, -0.5 * PI, 3}},
        {{1, -1, std::sqrt(2.0)}, {1.75 * PI, 0.25 * PI, 2}},
    };
    // Longitude is expected in 0..2π, so −y gives 1.5π and not −0.5π; on the poles it is 0. The
    // last row has a horizontal length of √2 equal to its z, giving latitude π/4 and radius 2.
    for (const Case& c : cases) {
        SphericalCoord s{};
        rectToSpherical(c.in, s);
        EXPECT_NEAR(s.longitude, c.out.longitude, 1e-15);
        EXPECT_NEAR(s.latitude, c.out.latitude, 1e-15);
        EXPECT_NEAR(s.radius, c.out.radius, 1e-15);
    }
}

TEST(RectToSpherical, ZeroVectorGivesFiniteZeros) {
    // Starting from ones proves that all three fields are written, not merely left at zero.
    SphericalCoord s{1, 1, 1};
    rectToSpherical({0, 0, 0}, s);
    EXPECT_EQ(s.longitude, 0.0);
    EXPECT_EQ(s.latitude, 0.0);
    EXPECT_EQ(s.radius, 0.0);
}

TEST(SphericalRect, RoundTripReturnsInputWithLongitudeInRange) {
    const SphericalCoord cases[] = {
        {0.3, 0.2, 1.5},     {3.0, -1.2, 30.2},   {-0.4, 0.7, 0.0026},
        {7.0, -0.01, 5.2},   {6.2, 1.5, 385000.0}, {-3.5, -1.5, 1.0},
    };
    for (const SphericalCoord& in : cases) {
        RectCoord r{};
        SphericalCoord back{};
        sphericalToRect(in, r);
        rectToSpherical(r, back);
        // Longitude returns reduced, so −0.4 comes back as 2π − 0.4. Latitude needs no reduction
        // because each input lies within ±π/2.
        EXPECT_NEAR(back.longitude, normalizeAngle(in.longitude), 1e-12);
        EXPECT_NEAR(back.latitude, in.latitude, 1e-12);
        // The tolerance scales with the radius, since rounding error at 385000 is far larger than
        // at 0.0026.
        EXPECT_NEAR(back.radius, in.radius, 1e-12 * in.radius);
    }
}

TEST(SphericalToRect, PointsAlongTheAxes) {
    RectCoord r{};
    sphericalToRect({0.5 * PI, 0.0, 2.0}, r);
    EXPECT_NEAR(r.x, 0.0, 1e-15);
    EXPECT_NEAR(r.y, 2.0, 1e-15);
    EXPECT_NEAR(r.z, 0.0, 1e-15);
    // At the pole the longitude of 1.0 must not matter: cos(π/2) is only about 6e-17 in doubles,
    // so x and y are compared with a tolerance.
    sphericalToRect({1.0, -0.5 * PI, 3.0}, r);
    EXPECT_NEAR(r.x, 0.0, 1e-15);
    EXPECT_NEAR(r.y, 0.0, 1e-15);
    EXPECT_NEAR(r.z, -3.0, 1e-15);
}

}  // namespace
