#include <gtest/gtest.h>

#include <cmath>

#include "astro/Calendar.h"
#include "astro/Constants.h"
#include "astro/Pluto.h"

namespace {

TEST(PlutoPosition, AtJ2000) {
    SphericalCoord p{};
    plutoPosition(0.0, p);
    EXPECT_NEAR(p.longitude * DEGREES_PER_RADIAN, 250.5455, 5e-5);
    EXPECT_NEAR(p.latitude * DEGREES_PER_RADIAN, 11.1614, 5e-5);
    EXPECT_NEAR(p.radius, 30.2236, 5e-5);
}

TEST(PlutoPosition, AgreesWithPublishedExample) {
    // 1992 October 13.0 TD. This series is an earlier fit than Table 37.A of
    // Meeus, Astronomical Algorithms (2nd ed., 1998): mean values 238.956785°,
    // −3.908202°, 40.7247248 AU, and a worked example for this date of
    // l = 232.74009°, b = 14.58769°, r = 29.711383 AU. At those digits a
    // coefficient mistyped by a few tens of units shows, unless its term
    // happens to be near a zero of its sine or cosine at this date.
    //
    // Table 37.A (mean values 238.958116°, −3.908239°, 40.7241346 AU) is a
    // refit: every one of its 258 coefficients differs from ours by a smooth
    // amount (row 1, longitude sine: −19799805 against −19798886), and for
    // this date it gives 232.74071°, 14.58782°, 29.711111 AU, which is
    // 6.2e-4°, 1.3e-4° and 2.7e-4 AU from the figures here. That gap is the
    // difference between the two fits (up to 16″ in longitude over
    // 1885–2099), not a transcription fault.
    SphericalCoord p{};
    plutoPosition(julianCenturies(julianDay({1992, 10, 13.0})), p);
    EXPECT_NEAR(p.longitude * DEGREES_PER_RADIAN, 232.74009, 6e-6);
    EXPECT_NEAR(p.latitude * DEGREES_PER_RADIAN, 14.58769, 6e-6);
    EXPECT_NEAR(p.radius, 29.711383, 6e-7);

    EXPECT_NEAR(p.longitude * DEGREES_PER_RADIAN, 232.74071, 7e-4);
    EXPECT_NEAR(p.latitude * DEGREES_PER_RADIAN, 14.58782, 2e-4);
    EXPECT_NEAR(p.radius, 29.711111, 3e-4);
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
        EXPECT_LT(std::abs(p.latitude * DEGREES_PER_RADIAN), 17.5) << T;
    }
}

}  // namespace
