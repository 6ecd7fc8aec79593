#include <gtest/gtest.h>

#include <cmath>

#include "astro/Calendar.h"
#include "astro/Constants.h"
#include "astro/Precession.h"

namespace {

double hms(double h, double m, double s) { return (h + m / 60.0 + s / 3600.0) * 15.0 * DEGREE_TO_RAD; }
double dms(double d, double m, double s) { return (d + m / 60.0 + s / 3600.0) * DEGREE_TO_RAD; }

constexpr double ARCSEC = ARCSECOND_TO_RAD;

TEST(PrecessEquatorial, ThetaPersei) {
    // Meeus, Example 21.b: θ Persei from J2000.0 to 2028 Nov 13.19 TD. The
    // routine takes no proper motion, so it starts from the example's
    // position already carried forward by it: α0 2h44m12.975s,
    // δ0 +49°13′39.896″ (from 2h44m11.986s, +49°13′42.48″ and
    // +0.03425 s, −0.0895″ a year over 28.86705 years).
    const double T = julianCenturies(julianDay(CalendarDate{2028, 11, 13.19}));
    double ra = hms(2, 44, 12.975);
    double dec = dms(49, 13, 39.896);
    precessEquatorial(0.0, T, ra, dec);
    EXPECT_NEAR(ra, hms(2, 46, 11.331), 0.002 * 15.0 * ARCSEC);
    EXPECT_NEAR(dec, dms(49, 20, 54.54), 0.01 * ARCSEC);
}

TEST(PrecessEquatorial, SameEpochLeavesThePositionAlone) {
    double ra = 1.234;
    double dec = -0.5;
    precessEquatorial(0.4, 0.4, ra, dec);
    EXPECT_DOUBLE_EQ(ra, 1.234);
    EXPECT_DOUBLE_EQ(dec, -0.5);

    double negative = -0.25;
    double dec2 = 0.1;
    precessEquatorial(-0.3, -0.3, negative, dec2);
    EXPECT_NEAR(negative, TWO_PI - 0.25, 1e-15);
}

struct RoundTripCase {
    double T;  // the date's epoch
    double ra;
    double dec;
};

// The runs precess from the date to J2000.0; going back must recover the
// input, which fails if any angle's polynomial or sign is wrong.
TEST(PrecessEquatorial, DateToJ2000AndBack) {
    const RoundTripCase cases[] = {
        {0.25, 0.1, 0.2},       {-0.9, 6.2, -1.1},     {1.0, 3.0, 1.45},
        {-10.0, 4.5, -0.3},     {9.99, 2.0, 0.0},      {0.0001, 5.9, 0.7},
        {-0.25, PI, -1.5},      {5.0, 0.0001, 1.0},
    };
    for (const RoundTripCase& c : cases) {
        double ra = c.ra;
        double dec = c.dec;
        precessEquatorial(c.T, 0.0, ra, dec);
        EXPECT_GE(ra, 0.0);
        EXPECT_LT(ra, TWO_PI);
        precessEquatorial(0.0, c.T, ra, dec);
        const double dra = std::remainder(ra - c.ra, TWO_PI) * std::cos(c.dec);
        EXPECT_NEAR(dra, 0.0, 1e-4 * ARCSEC) << c.T;
        EXPECT_NEAR(dec, c.dec, 1e-4 * ARCSEC) << c.T;
    }
}

TEST(PrecessEquatorial, AnglesFollowTheDirectionOfTime) {
    // A star on the equator at α = 0: ζ + z moves it east by the general
    // precession in right ascension, about 46.1″ a year, when going forward,
    // and west going back from a later date.
    double ra = 0.0;
    double dec = 0.0;
    precessEquatorial(0.0, 0.01, ra, dec);
    EXPECT_NEAR(ra / ARCSEC, 46.12, 0.01);
    EXPECT_NEAR(dec / ARCSEC, 20.04, 0.01);

    ra = 0.0;
    dec = 0.0;
    precessEquatorial(0.01, 0.0, ra, dec);
    EXPECT_NEAR((ra - TWO_PI) / ARCSEC, -46.12, 0.01);
    EXPECT_NEAR(dec / ARCSEC, -20.04, 0.01);
}

}  // namespace
