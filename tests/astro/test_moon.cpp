#include <gtest/gtest.h>

#include <cmath>

#include "astro/Calendar.h"
#include "astro/Constants.h"
#include "astro/MoonPhase.h"
#include "astro/MoonPosition.h"

namespace {

TEST(MoonPosition, PublishedExample) {
    // Meeus, example 47.a, 1992 April 12 0h TD: λ = 133.162655°,
    // β = −3.229126°, Δ = 368409.7 km. That edition revised the polynomials
    // of the mean arguments after the 1991 ones used here, which moves λ by
    // about 5e-6°.
    SphericalCoord m{};
    moonPosition(julianCenturies(julianDay({1992, 4, 12.0})), m);
    EXPECT_NEAR(m.longitude * DEGREES_PER_RADIAN, 133.162655, 1e-5);
    EXPECT_NEAR(m.latitude * DEGREES_PER_RADIAN, -3.229126, 2e-6);
    EXPECT_NEAR(m.radius, 368409.7, 0.1);
}

TEST(MoonPosition, MatchesAnIndependentCopyOfTheSeries) {
    // ERFA's eraMoon98 carries the same 120 terms, typed independently, with
    // the 1998 polynomials of the mean arguments; its position is turned into
    // the mean ecliptic and equinox of date with eraEcm06. It leaves out the
    // −0.70″ of light time that our mean longitude holds, and the revised
    // polynomials drift from ours by up to 0.25″ in λ over these dates.
    // Latitude and distance agree within 0.01″ and 0.04 km, so a latitude
    // term mistyped by a few tens of units, a distance term by about a
    // hundred or a longitude term by a few hundred breaks one of these dates.
    struct Case {
        CalendarDate date;
        double lambdaDeg, betaDeg, distanceKm;
    };
    const Case cases[] = {
        {{1960, 1, 1.0}, 310.2589050, 3.7220535, 365704.23},
        {{1975, 7, 15.0}, 191.0879512, -3.8387682, 369699.09},
        {{1987, 4, 10.0}, 150.2701937, 3.4855499, 395998.34},
        {{1999, 12, 31.0}, 205.0845158, 5.1771731, 397115.24},
        {{2005, 3, 3.0}, 243.1216990, -3.3056652, 376299.37},
        {{2013, 8, 20.0}, 312.3209776, 5.0242448, 362931.67},
        {{2024, 3, 1.0}, 220.4744323, -2.1651278, 398942.69},
        {{2035, 11, 11.0}, 349.7114295, -1.5091541, 388058.19},
    };
    constexpr double LIGHT_TIME_ARCSEC = -0.70;
    for (const Case& c : cases) {
        SphericalCoord m{};
        moonPosition(julianCenturies(julianDay(c.date)), m);
        const double dLambda = std::remainder(m.longitude - c.lambdaDeg * DEGREE_TO_RAD, TWO_PI) / ARCSECOND_TO_RAD;
        EXPECT_NEAR(dLambda, LIGHT_TIME_ARCSEC, 0.3) << c.date.year;
        EXPECT_NEAR((m.latitude - c.betaDeg * DEGREE_TO_RAD) / ARCSECOND_TO_RAD, 0.0, 0.02) << c.date.year;
        EXPECT_NEAR(m.radius, c.distanceKm, 0.06) << c.date.year;
    }
}

TEST(MoonPosition, StaysWithinTheMoonsOrbitOverCenturies) {
    // Perigee no closer than 356,300 km, apogee no farther than 406,800 km,
    // |β| below 5.4°; λ raised to non-negative, and above 2π by at most the
    // periodic terms (their amplitudes add up to 9.2°).
    for (double T = -10.0; T <= 10.0; T += 0.0137) {
        SphericalCoord m{};
        moonPosition(T, m);
        ASSERT_GE(m.longitude, 0.0) << T;
        ASSERT_LT(m.longitude, TWO_PI + 9.21 * DEGREE_TO_RAD) << T;
        ASSERT_LT(std::abs(m.latitude * DEGREES_PER_RADIAN), 5.4) << T;
        ASSERT_GT(m.radius, 356000.0) << T;
        ASSERT_LT(m.radius, 407000.0) << T;
    }
}

TEST(MoonPosition, MovesAboutThirteenDegreesADay) {
    const double T0 = julianCenturies(julianDay({2024, 3, 1.0}));
    SphericalCoord a{};
    SphericalCoord b{};
    moonPosition(T0, a);
    moonPosition(T0 + 1.0 / DAYS_PER_JULIAN_CENTURY, b);
    double step = std::remainder(b.longitude - a.longitude, TWO_PI) * DEGREES_PER_RADIAN;
    EXPECT_GT(step, 11.5);
    EXPECT_LT(step, 15.5);
}

struct PhaseFixture {
    SphericalCoord moon;
    SphericalCoord sun;
};

// The Moon of 1992 April 12 0h TD (Meeus, examples 47.a and 48.a) and the
// Sun's apparent longitude and distance from that example's α₀ = 1h22m37.9s,
// δ₀ = +8°41′47″, ε = 23.440636°, R = 149971520 km.
double sunApparentLongitude1992() {
    const double alpha = (1.0 + 22.0 / 60.0 + 37.9 / 3600.0) * 15.0 * DEGREE_TO_RAD;
    const double delta = (8.0 + 41.0 / 60.0 + 47.0 / 3600.0) * DEGREE_TO_RAD;
    const double eps = 23.440636 * DEGREE_TO_RAD;
    return std::atan2(std::sin(alpha) * std::cos(eps) + std::tan(delta) * std::sin(eps), std::cos(alpha));
}

TEST(MoonIlluminatedFraction, PublishedExample) {
    const SphericalCoord moon{133.162655 * DEGREE_TO_RAD, -3.229126 * DEGREE_TO_RAD, 368409.7};
    const SphericalCoord sun{sunApparentLongitude1992(), 0.0, 149971520.0 / KM_PER_AU};
    EXPECT_NEAR(moonIlluminatedFraction(moon, sun, 0.004610 * DEGREE_TO_RAD), 0.6786, 5e-5);
}

TEST(MoonIlluminatedFraction, NewHalfAndFullMoon) {
    const double R = 0.99;
    const double delta = 384400.0;
    const double quarter = std::acos(delta / KM_PER_AU / R);  // phase angle π/2
    struct Case {
        double elongation;
        double latitude;
        double k;
        double tolerance;
    };
    const Case cases[] = {
        {0.0, 0.0, 0.0, 1e-12},  // exact conjunction
        {1e-4, 0.0, 0.0, 1e-8},
        {0.0, 5.0 * DEGREE_TO_RAD, 0.0019, 1e-4},
        {PI, 0.0, 1.0, 1e-12},
        {PI - 1e-4, 0.0, 1.0, 1e-8},
        {quarter, 0.0, 0.5, 1e-12},
        {-quarter, 0.0, 0.5, 1e-12},
    };
    for (const Case& c : cases) {
        const SphericalCoord moon{1.0 + c.elongation, c.latitude, delta};
        const SphericalCoord sun{1.0, 0.3, R};
        EXPECT_NEAR(moonIlluminatedFraction(moon, sun, 0.0), c.k, c.tolerance) << c.elongation;
    }
}

TEST(MoonIlluminatedFraction, NutationMovesTheMoonAlone) {
    const SphericalCoord sun{0.5, 0.0, 1.0};
    const double dpsi = 17.0 * ARCSECOND_TO_RAD;
    const SphericalCoord moon{2.0, 0.05, 390000.0};
    const SphericalCoord shifted{2.0 + dpsi, 0.05, 390000.0};
    const double k = moonIlluminatedFraction(moon, sun, dpsi);
    EXPECT_DOUBLE_EQ(k, moonIlluminatedFraction(shifted, sun, 0.0));
    EXPECT_NE(k, moonIlluminatedFraction(moon, sun, 0.0));
    EXPECT_NEAR(k, moonIlluminatedFraction(moon, sun, 0.0), 5e-5);
    // The Sun's latitude plays no part.
    EXPECT_EQ(k, moonIlluminatedFraction(moon, SphericalCoord{0.5, 0.7, 1.0}, dpsi));
}

}  // namespace
