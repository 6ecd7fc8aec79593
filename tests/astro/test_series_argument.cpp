/*
 * Checks sines and cosines of sums of signed angle multiples, accumulated one add at a time,
 * against std::sin and std::cos of the summed angle. Further cases pin down zero multiples and
 * per-multiple scaling.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "astro/SeriesArgument.h"

namespace {

TEST(SeriesArgument, CombinesSignedMultiplesLikeDirectTrigonometry) {
    const double X[3] = {0.7, 2.9, -4.1};
    const SignedMultiples<4> a(X[0]);
    const SignedMultiples<4> b(X[1]);
    const SignedMultiples<4> c(X[2]);
    // Multiples stay within ±4, the bound given to the tables; {-2, 1, 3} makes the angle -1.4 +
    // 2.9 - 12.3 = -10.8.
    const int multiples[][3] = {
        {0, 0, 0}, {1, 0, 0},  {-1, 0, 0}, {0, 0, 3},    {0, -4, 0},
        {2, -1, 0}, {-2, 1, 3}, {1, 1, -1}, {-3, -2, -4}, {0, 2, -2},
    };
    for (const auto& m : multiples) {
        SeriesArgument arg;
        arg.add(m[0], a);
        arg.add(m[1], b);
        arg.add(m[2], c);
        const double angle = m[0] * X[0] + m[1] * X[1] + m[2] * X[2];
        EXPECT_NEAR(arg.sine, std::sin(angle), 1e-13) << m[0] << " " << m[1] << " " << m[2];
        EXPECT_NEAR(arg.cosine, std::cos(angle), 1e-13) << m[0] << " " << m[1] << " " << m[2];
    }
}

TEST(SeriesArgument, ZeroMultipleLeavesTheArgumentBitForBit) {
    const SignedMultiples<3> x(1.234);
    const SignedMultiples<2> y(-0.51);
    SeriesArgument with;
    with.add(0, y);
    // Zero multiples come before and after this add, so both a fresh and a filled argument must
    // stay exact.
    with.add(-3, x);
    with.add(0, y);
    EXPECT_EQ(with.sine, x.sine(-3));
    EXPECT_EQ(with.cosine, x.cosine(-3));
}

TEST(SignedMultiples, ScaleAppliesTheFactorOfEachMultipleToTheWholeTerm) {
    SignedMultiples<2> m(1.3);
    const double factors[3] = {1.0, 0.9, 0.81};
    m.scale(factors);
    const SignedMultiples<1> other(0.4);
    for (int k : {-2, -1, 1, 2}) {
        SeriesArgument a;
        a.add(k, m);
        a.add(1, other);
        // Factors go by |k|: k = -2 takes 0.81, expecting 0.81 sin(-2.2).
        const double f = factors[k < 0 ? -k : k];
        EXPECT_NEAR(a.sine, f * std::sin(k * 1.3 + 0.4), 1e-14) << k;
        EXPECT_NEAR(a.cosine, f * std::cos(k * 1.3 + 0.4), 1e-14) << k;
    }
    // With factors[0] at 1.0, multiple 0 must remain the exact identity.
    EXPECT_EQ(m.sine(0), 0.0);
    EXPECT_EQ(m.cosine(0), 1.0);
}

}  // namespace
