#include <gtest/gtest.h>

#include "astro/Calendar.h"
#include "astro/Constants.h"
#include "astro/Pluto.h"

namespace {

constexpr double RAD_TO_DEG = 180.0 / PI;

TEST(PlutoPosition, AtJ2000) {
    SphericalCoord p{};
    plutoPosition(0.0, p);
    EXPECT_NEAR(p.longitude * RAD_TO_DEG, 250.5455, 5e-5);
    EXPECT_NEAR(p.latitude * RAD_TO_DEG, 11.1614, 5e-5);
    EXPECT_NEAR(p.radius, 30.2236, 5e-5);
}

TEST(PlutoPosition, AgreesWithPublishedExample) {
    // Meeus, example 37.a, 1992 October 13.0 TD: l = 232.74009°,
    // b = 14.58782°, r = 29.711111 AU. The longitude terms here are those of
    // the book to within rounding; latitude and radius differ by a few 1e-4.
    SphericalCoord p{};
    plutoPosition(julianCenturies(julianDay({1992, 10, 13.0})), p);
    EXPECT_NEAR(p.longitude * RAD_TO_DEG, 232.74009, 2e-5);
    EXPECT_NEAR(p.latitude * RAD_TO_DEG, 14.58782, 5e-4);
    EXPECT_NEAR(p.radius, 29.711111, 5e-4);
}

TEST(PlutoPosition, LongitudeAlwaysInRangeAndOrbitStaysBounded) {
    for (double T = -1.0; T <= 1.0; T += 0.0625) {
        SphericalCoord p{};
        plutoPosition(T, p);
        EXPECT_GE(p.longitude, 0.0) << T;
        EXPECT_LT(p.longitude, TWO_PI) << T;
        // Perihelion 29.7 AU, aphelion 49.3 AU, inclination 17°.
        EXPECT_GT(p.radius, 29.5) << T;
        EXPECT_LT(p.radius, 49.5) << T;
        EXPECT_LT(std::abs(p.latitude * RAD_TO_DEG), 17.5) << T;
    }
}

}  // namespace
