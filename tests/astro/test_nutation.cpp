#include <gtest/gtest.h>

#include <cmath>

#include "astro/Calendar.h"
#include "astro/Constants.h"
#include "astro/LunarArguments.h"
#include "astro/Nutation.h"
#include "astro/Obliquity.h"

namespace {

TEST(MeanObliquity, AtJ2000IsTheConstantTerm) {
    EXPECT_DOUBLE_EQ(meanObliquity(0.0), 0.40909280422232897);
    EXPECT_NEAR(meanObliquity(0.0) / ARCSECOND_TO_RAD, 84381.448, 1e-9);
}

TEST(MeanObliquity, PublishedValues) {
    // Meeus, example 22.a, 1987 April 10 0h TD: 23°26′27.407″.
    EXPECT_NEAR(meanObliquity(julianCenturies(2446895.5)) / ARCSECOND_TO_RAD, 84387.407, 5e-4);
}

TEST(Nutation, PublishedValues) {
    struct Case {
        double jd;
        double dpsiArcsec;
        double tolerance;
    };
    // Meeus, examples 22.a (1987 April 10 0h TD, printed to 0.001″) and 47.a
    // (1992 April 12 0h TD, Δψ = 0.004610°, a step of 0.0036″).
    const Case cases[] = {
        {2446895.5, -3.788, 0.001},
        {2448724.5, 0.004610 * 3600.0, 0.002},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(nutation(julianCenturies(c.jd)) / ARCSECOND_TO_RAD, c.dpsiArcsec, c.tolerance) << c.jd;
    }
}

TEST(Nutation, FollowsTheFullIau1980SeriesOverFourCenturies) {
    // Δψ of the complete 106-term IAU 1980 series (ERFA eraNut80). The terms
    // left out are each below 0.0003″; sampled every 1.37 days over 1800–2200
    // they add up to at most 0.0026″. A coefficient or multiplier mistyped by
    // a few 0.001″ or more breaks at least one of these dates.
    struct Case {
        CalendarDate date;
        double dpsiArcsec;
    };
    const Case cases[] = {
        {{1800, 1, 1.0}, -8.5288},  {{1850, 6, 15.0}, -11.8027}, {{1900, 1, 1.0}, 17.4265},
        {{1962, 9, 3.0}, -13.3692}, {{1987, 4, 10.0}, -3.7878},  {{2000, 1, 1.5}, -13.9234},
        {{2024, 3, 1.0}, -4.4959},  {{2071, 11, 20.0}, -3.0722}, {{2150, 7, 4.0}, -16.7819},
        {{2199, 12, 31.0}, 10.9805},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(nutation(julianCenturies(julianDay(c.date))) / ARCSECOND_TO_RAD, c.dpsiArcsec, 0.003)
            << c.date.year << '-' << c.date.month;
    }
}

TEST(Nutation, StaysWithinTheSizeOfTheSeries) {
    // |Δψ| cannot exceed the sum of the amplitudes, about 19.7″; the leading
    // term alone reaches 17.2″ over one 18.6-year cycle of the node.
    double largest = 0.0;
    for (double T = -0.1; T <= 0.1; T += 0.0005) {
        const double d = nutation(T) / ARCSECOND_TO_RAD;
        ASSERT_TRUE(std::isfinite(d));
        EXPECT_LT(std::abs(d), 19.7) << T;
        largest = std::max(largest, std::abs(d));
    }
    EXPECT_GT(largest, 17.0);
}

TEST(LunarArguments, AtJ2000AreTheConstantTerms) {
    double D, M, Mp, F, E;
    lunarArguments(0.0, D, M, Mp, F, E);
    EXPECT_DOUBLE_EQ(D, 297.8502042 * DEGREE_TO_RAD);
    EXPECT_DOUBLE_EQ(M, 357.5291092 * DEGREE_TO_RAD);
    EXPECT_DOUBLE_EQ(Mp, 134.9634114 * DEGREE_TO_RAD);
    EXPECT_DOUBLE_EQ(F, 93.2720993 * DEGREE_TO_RAD);
    EXPECT_EQ(E, 1.0);
}

TEST(LunarArguments, PublishedValues) {
    // Meeus, example 47.a, 1992 April 12 0h TD. That edition's polynomials
    // for D, M′ and F were revised after the 1991 ones used here, which moves
    // them by up to 6e-6° at this date.
    double D, M, Mp, F, E;
    lunarArguments(julianCenturies(2448724.5), D, M, Mp, F, E);
    EXPECT_NEAR(D * DEGREES_PER_RADIAN, 113.842304, 1e-5);
    EXPECT_NEAR(M * DEGREES_PER_RADIAN, 97.643514, 1e-6);
    EXPECT_NEAR(Mp * DEGREES_PER_RADIAN, 5.150833, 1e-5);
    EXPECT_NEAR(F * DEGREES_PER_RADIAN, 219.889721, 1e-5);
    EXPECT_NEAR(E, 1.000194, 1e-6);
}

TEST(LunarArguments, AlwaysReducedWhileEIsNot) {
    for (double T : {-30.0, -1.0, -0.01, 0.37, 5.0, 30.0}) {
        double D, M, Mp, F, E;
        lunarArguments(T, D, M, Mp, F, E);
        for (double a : {D, M, Mp, F}) {
            EXPECT_GE(a, 0.0) << T;
            EXPECT_LE(a, TWO_PI) << T;
        }
        EXPECT_DOUBLE_EQ(E, 1.0 - 0.002516 * T - 0.0000074 * T * T) << T;
        EXPECT_EQ(E < 1.0, T > 0.0) << T;
    }
}

}  // namespace
