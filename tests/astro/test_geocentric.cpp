#include <gtest/gtest.h>

#include <cmath>

#include "astro/Constants.h"
#include "astro/Geocentric.h"

namespace {

double hms(double h, double m, double s) { return (h + m / 60.0 + s / 3600.0) * 15.0 * DEGREE_TO_RAD; }
double dms(double d, double m, double s) { return (d + m / 60.0 + s / 3600.0) * DEGREE_TO_RAD; }

struct EquatorialCase {
    const char* name;
    double lambda, beta, epsilon;
    double ra, dec;
    double tol;
};

TEST(EclipticToEquatorial, KnownDirections) {
    const EquatorialCase cases[] = {
        {"equinox", 0.0, 0.0, J2000_OBLIQUITY, 0.0, 0.0, 1e-15},
        {"solstice", PI / 2, 0.0, J2000_OBLIQUITY, PI / 2, J2000_OBLIQUITY, 1e-15},
        {"autumn equinox", PI, 0.0, J2000_OBLIQUITY, PI, 0.0, 1e-15},
        {"ecliptic pole", 0.0, PI / 2, J2000_OBLIQUITY, 3 * PI / 2, PI / 2 - J2000_OBLIQUITY, 1e-12},
        // Pollux, epoch J2000.0: λ 113.215630°, β +6.684170°, ε 23.4392911°
        // give α 7h45m18.946s, δ +28°01′34.26″ (Meeus, Example 13.a).
        {"Pollux", 113.215630 * DEGREE_TO_RAD, 6.684170 * DEGREE_TO_RAD, 23.4392911 * DEGREE_TO_RAD,
         hms(7, 45, 18.946), dms(28, 1, 34.26), 3e-8},
    };
    for (const EquatorialCase& c : cases) {
        double ra = -1.0;
        double dec = -1.0;
        eclipticToEquatorial(c.lambda, c.beta, c.epsilon, ra, dec);
        EXPECT_NEAR(ra, c.ra, c.tol) << c.name;
        EXPECT_NEAR(dec, c.dec, c.tol) << c.name;
    }
}

TEST(EclipticToEquatorial, RightAscensionNeverNegative) {
    // Just below the equinox, atan2 gives a tiny negative angle.
    for (double lambda : {TWO_PI - 1e-9, TWO_PI - 0.3, -0.2, 5.0}) {
        double ra = 0.0;
        double dec = 0.0;
        eclipticToEquatorial(lambda, -0.01, J2000_OBLIQUITY, ra, dec);
        EXPECT_GE(ra, 0.0) << lambda;
        EXPECT_LT(ra, TWO_PI) << lambda;
    }
    double ra = 0.0;
    double dec = 0.0;
    eclipticToEquatorial(TWO_PI - 1e-9, 0.0, J2000_OBLIQUITY, ra, dec);
    EXPECT_GT(ra, TWO_PI - 1e-8);
}

TEST(GeocentricFromSpherical, ZeroBodyGivesTheObserverReversed) {
    const SphericalCoord observers[] = {
        {1.0, 0.00001, 0.983},
        {350.0 * DEGREE_TO_RAD, -0.00002, 1.0167},
        {170.0 * DEGREE_TO_RAD, 0.0, 0.9833},
    };
    for (const SphericalCoord& o : observers) {
        SphericalCoord sun{};
        geocentricFromSpherical(SphericalCoord{0.0, 0.0, 0.0}, o, sun);
        double expected = o.longitude + PI;
        if (expected >= TWO_PI) {
            expected -= TWO_PI;
        }
        EXPECT_NEAR(sun.longitude, expected, 1e-14);
        EXPECT_NEAR(sun.latitude, -o.latitude, 1e-14);
        EXPECT_NEAR(sun.radius, o.radius, 1e-15);
    }
}

TEST(GeocentricFromSpherical, VenusFromTheEarth) {
    // Venus at 1992 Dec 20.0 TD minus its light time and the Earth at the
    // date, mean ecliptic of date (full VSOP87 series); the geocentric values
    // were worked out from the same figures by an independent program.
    const SphericalCoord venus{0.4556307348097235, -0.0457436726178084, 0.724602367945203};
    const SphericalCoord earth{1.5421206473250564, 0.000002901951494257435, 0.983824164271141};
    SphericalCoord g{};
    geocentricFromSpherical(venus, earth, g);
    EXPECT_NEAR(g.longitude / DEGREE_TO_RAD, 313.0808463015053, 1e-9);
    EXPECT_NEAR(g.latitude / DEGREE_TO_RAD, -2.084691252655145, 1e-9);
    EXPECT_NEAR(g.radius, 0.9109477011669144, 1e-12);
}

struct RectCase {
    RectCoord body;
    RectCoord sun;
    double ra, dec, delta;
};

TEST(GeocentricFromRect, AddsTheSunAndConverts) {
    const RectCase cases[] = {
        {{1, 0, 0}, {0, 0, 0}, 0.0, 0.0, 1.0},
        {{0, -1, 0}, {0, 0, 0}, 3 * PI / 2, 0.0, 1.0},
        {{-1, 0, 0}, {0, 0, 0}, PI, 0.0, 1.0},
        {{2, 1, 0}, {-1, -1, 1}, 0.0, PI / 4, std::sqrt(2.0)},
        {{0.5, 0.5, 0}, {-1, -1, 0}, 5 * PI / 4, 0.0, std::sqrt(0.5)},
    };
    for (const RectCase& c : cases) {
        SphericalCoord g{};
        geocentricFromRect(c.body, c.sun, g);
        EXPECT_NEAR(g.longitude, c.ra, 1e-15);
        EXPECT_NEAR(g.latitude, c.dec, 1e-15);
        EXPECT_NEAR(g.radius, c.delta, 1e-15);
        EXPECT_GE(g.longitude, 0.0);
        EXPECT_LT(g.longitude, TWO_PI);
    }
}

TEST(VsopEclipticToFk5, IsARotationOntoTheJ2000Equator) {
    const RectCoord vectors[] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {-0.93, -0.31, 0.0002}, {3.0, -4.0, 12.0}};
    for (const RectCoord& v : vectors) {
        RectCoord q{};
        vsopEclipticToFk5(v, q);
        const double before = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
        const double after = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z);
        EXPECT_NEAR(after / before, 1.0, 1e-12);
    }
    // The ecliptic pole lands at the J2000.0 obliquity from the equator's
    // pole, within the 0.04″ by which the theory's dynamical ecliptic differs.
    RectCoord pole{};
    vsopEclipticToFk5(RectCoord{0, 0, 1}, pole);
    EXPECT_NEAR(std::acos(pole.z), J2000_OBLIQUITY, 0.05 * ARCSECOND_TO_RAD);
    EXPECT_LT(pole.y, 0.0);
    // The equinox stays on the x axis to within the frame tie (about 0.1″).
    RectCoord equinox{};
    vsopEclipticToFk5(RectCoord{1, 0, 0}, equinox);
    EXPECT_NEAR(equinox.x, 1.0, 1e-12);
    EXPECT_LT(std::hypot(equinox.y, equinox.z), 1e-6);
}

}  // namespace

#include "astro/Calendar.h"
#include "TheoryFixture.h"
#include "astro/TheoryPosition.h"

namespace {

class SunRectTest : public ::testing::Test {
protected:
    void SetUp() override {
        theory_fixture::DataFiles files;
        PlanetTheoryLoad loaded = loadPlanetTheory(files, {0});
        ASSERT_FALSE(loaded.problem) << describeTheoryProblem(loaded.problem);
        earth = loaded.theory;
    }
    PlanetTheory earth;
};

TEST_F(SunRectTest, LengthIsTheEarthsRadiusVector) {
    for (double T : {-5.0, -0.5, 0.0, 0.2, 3.0}) {
        RectCoord sun{};
        sunRectJ2000(earth, T, sun);
        SphericalCoord heliocentric{};
        theoryPosition(earth, 0, T, heliocentric);
        EXPECT_NEAR(std::sqrt(sun.x * sun.x + sun.y * sun.y + sun.z * sun.z) / heliocentric.radius, 1.0, 1e-12) << T;
    }
}

TEST_F(SunRectTest, AgreesWithTheFullSeries) {
    // The Sun's J2000.0 equatorial coordinates from the complete VSOP87
    // (version B) through the same rotation, computed by an independent
    // program. Ours also carries the theory's FK5 correction of the ecliptic
    // longitude, a further −0.09″ (about 4e-7 AU), and the file's series are
    // truncated, so the allowance is 1e-6 AU.
    struct Case {
        CalendarDate date;
        RectCoord expected;
    };
    const Case cases[] = {
        {{1990, 10, 6.0}, {-0.9756732235797523, -0.20032539013688253, -0.08685657994636875}},
        {{1992, 10, 13.0}, {-0.9373970683858582, -0.3131672424381162, -0.13577841113093178}},
    };
    for (const Case& c : cases) {
        RectCoord sun{};
        sunRectJ2000(earth, julianCenturies(julianDay(c.date)), sun);
        EXPECT_NEAR(sun.x, c.expected.x, 1e-6) << c.date.year;
        EXPECT_NEAR(sun.y, c.expected.y, 1e-6) << c.date.year;
        EXPECT_NEAR(sun.z, c.expected.z, 1e-6) << c.date.year;
    }
}

}  // namespace
