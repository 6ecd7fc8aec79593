#include <gtest/gtest.h>

#include <cmath>

#include "astro/Numeric.h"
#include "astro/SeriesArgument.h"

namespace {

TEST(SeriesArgument, CombinesSignedMultiplesLikeDirectTrigonometry) {
    const double X[3] = {0.7, 2.9, -4.1};
    double s[3][5];
    double c[3][5];
    for (int a = 0; a < 3; ++a) {
        multipleAngleSinCos(X[a], 4, s[a], c[a]);
    }
    const int multiples[][3] = {
        {1, 0, 0}, {-1, 0, 0}, {0, 0, 3}, {0, -4, 0}, {2, -1, 0}, {-2, 1, 3}, {1, 1, -1}, {-3, -2, -4}, {0, 2, -2},
    };
    for (const auto& m : multiples) {
        SeriesArgument arg;
        for (int a = 0; a < 3; ++a) {
            arg.add(m[a], s[a], c[a]);
        }
        const double angle = m[0] * X[0] + m[1] * X[1] + m[2] * X[2];
        EXPECT_NEAR(arg.sine, std::sin(angle), 1e-13) << m[0] << " " << m[1] << " " << m[2];
        EXPECT_NEAR(arg.cosine, std::cos(angle), 1e-13) << m[0] << " " << m[1] << " " << m[2];
    }
}

TEST(SeriesArgument, FactorScalesTheTermOnce) {
    double s[3];
    double c[3];
    multipleAngleSinCos(1.3, 2, s, c);
    double t[2];
    double u[2];
    multipleAngleSinCos(0.4, 1, t, u);

    // Factor on the first multiple and on a later one: both scale the whole term.
    SeriesArgument first;
    first.add(-2, s, c, 0.9);
    first.add(1, t, u);
    SeriesArgument later;
    later.add(1, t, u);
    later.add(-2, s, c, 0.9);
    const double angle = -2 * 1.3 + 0.4;
    for (const SeriesArgument& a : {first, later}) {
        EXPECT_NEAR(a.sine, 0.9 * std::sin(angle), 1e-14);
        EXPECT_NEAR(a.cosine, 0.9 * std::cos(angle), 1e-14);
    }
}

}  // namespace
