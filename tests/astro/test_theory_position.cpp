// Heliocentric positions from theory records: the sums, the frame correction
// to FK5, the geocentric Sun, Pluto's way round the store, and the real data
// files against published VSOP87 positions.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "TheoryFixture.h"
#include "astro/Calendar.h"
#include "astro/Constants.h"
#include "astro/Pluto.h"
#include "astro/TheoryPosition.h"
#include "astro/TheoryLoader.h"

namespace {

using namespace theory_fixture;

constexpr double RAD_TO_ARCSEC = 1.0 / ARCSECOND_TO_RAD;

class TheoryPositionTest : public TheoryFolder {};

TEST_F(TheoryPositionTest, SumsEverySeriesTimesItsPowerOfTau) {
    // At T = 5, tau = 0.5; the arguments are chosen so every cosine is exact.
    RecordSeries s;
    s[cell(2, 0)] = {{1.0, 0.0, 0.0}, {0.5, 0.0, 2.0 * PI / 3.0}};   // 1 + 0.5 cos(pi/3) = 1.25
    s[cell(2, 1)] = {{0.4, PI, 0.0}};                                // -0.4 tau = -0.2
    s[cell(2, 5)] = {{0.32, 0.0, 0.0}};                              // 0.32 tau^5 = 0.01
    s[cell(0, 0)] = {{3.0, 0.0, 0.0}, {4.0, 0.0, 0.0}};              // 7 rad, reduced to 7 - 2 pi
    s[cell(0, 2)] = {{0.8, 0.0, 0.0}};                               // 0.8 tau^2 = 0.2
    s[cell(1, 0)] = {{0.02, 0.0, 0.0}};
    s[cell(1, 4)] = {{0.16, 0.0, 0.0}};                              // 0.16 tau^4 = 0.01
    // Record 4 (Mars): 1.5 AU at J2000.0 lies in its range.
    writeTheory({{4, s}});
    load(4);
    ASSERT_TRUE(theory().holds(4));

    SphericalCoord p{};
    theoryPosition(theory(), 4, 5.0, p);
    EXPECT_NEAR(p.radius, 1.06, 1e-15);
    // The longitude and latitude carry the FK5 correction of at most 0.2".
    EXPECT_NEAR(p.longitude, 7.2 - TWO_PI, 0.2 * ARCSECOND_TO_RAD);
    EXPECT_NEAR(p.latitude, 0.03, 0.2 * ARCSECOND_TO_RAD);

    theoryPosition(theory(), 4, 0.0, p);
    EXPECT_NEAR(p.radius, 1.5, 1e-15);
    EXPECT_NEAR(p.latitude, 0.02, 0.2 * ARCSECOND_TO_RAD);
}

TEST_F(TheoryPositionTest, FrameCorrectionToFk5) {
    // L' = L - (1.397 T + 0.00031 T^2) degrees, so each L below gives L' of
    // 45 or 225 degrees (cos L' = sin L': no change in latitude) or 135.
    struct Case {
        double T, longitudeDeg, latitude;
        double dLongitudeArcsec, dLatitudeArcsec;
    };
    const double root2 = std::sqrt(2.0);
    const double tanB = std::tan(0.1);
    const Case cases[] = {
        {0.0, 45.0, 0.1, -0.09033 + 0.03916 * root2 * tanB, 0.0},
        {0.0, 225.0, 0.1, -0.09033 - 0.03916 * root2 * tanB, 0.0},
        {0.0, 225.0, -0.1, -0.09033 + 0.03916 * root2 * tanB, 0.0},
        {0.0, 135.0, 0.0, -0.09033, -0.03916 * root2},
        {1.0, 45.0 + 1.39731, 0.1, -0.09033 + 0.03916 * root2 * tanB, 0.0},
        {-1.0, 45.0 - 1.39669, 0.1, -0.09033 + 0.03916 * root2 * tanB, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "T = " << c.T << ", L = " << c.longitudeDeg);
        writeTheory({{1, constantRecord(c.longitudeDeg * DEGREE_TO_RAD, c.latitude, 0.4)}});
        load(1);
        SphericalCoord p{};
        theoryPosition(theory(), 1, c.T, p);
        release(1);
        EXPECT_NEAR((p.longitude - c.longitudeDeg * DEGREE_TO_RAD) * RAD_TO_ARCSEC, c.dLongitudeArcsec, 1e-9);
        EXPECT_NEAR((p.latitude - c.latitude) * RAD_TO_ARCSEC, c.dLatitudeArcsec, 1e-9);
        EXPECT_EQ(p.radius, 0.4);
    }
}

TEST_F(TheoryPositionTest, LongitudeIsNotReducedAgainAfterTheCorrection) {
    // Just above 0 the correction (-0.09" at latitude 0) takes it below 0.
    writeTheory({{2, constantRecord(1e-9, 0.0, 0.72)}});
    load(2);
    SphericalCoord p{};
    theoryPosition(theory(), 2, 0.0, p);
    EXPECT_LT(p.longitude, 0.0);
    EXPECT_GT(p.longitude, -0.1 * ARCSECOND_TO_RAD);
}

TEST_F(TheoryPositionTest, GeocentricSunIsTheEarthTurnedRound) {
    struct Case {
        double earthDeg, sunDeg;
    };
    for (const Case c : {Case{350.0, 170.0}, Case{170.0, 350.0}}) {
        writeTheory({{3, constantRecord(c.earthDeg * DEGREE_TO_RAD, 2e-6, 0.9833)}});
        load(3);
        SphericalCoord earth{}, sun{};
        theoryPosition(theory(), 3, 0.0, earth);
        geocentricSun(theory(), 0.0, 3, sun);
        release(3);
        EXPECT_NEAR(sun.longitude * DEGREES_PER_RADIAN, c.sunDeg, 0.2 / 3600.0);
        EXPECT_NEAR(sun.longitude, earth.longitude + (c.sunDeg - c.earthDeg) * DEGREE_TO_RAD, 1e-14);
        EXPECT_EQ(sun.latitude, -earth.latitude);
        EXPECT_EQ(sun.radius, earth.radius);
    }
}

TEST_F(TheoryPositionTest, UnloadedEarthGivesNoSun) {
    SphericalCoord sun{1.0, 1.0, 1.0};
    geocentricSun(theory(), 0.0, 0, sun);
    EXPECT_EQ(sun.longitude, 0.0);
    EXPECT_EQ(sun.latitude, 0.0);
    EXPECT_EQ(sun.radius, 0.0);
}

TEST_F(TheoryPositionTest, PlutoNeedsNoRecord) {
    // No theory files exist in the folder: touching the store would fail.
    for (double T : {-0.5, 0.0, 0.7}) {
        SphericalCoord viaBody{}, direct{};
        heliocentricPlanet(theory(), Pluto, T, viaBody);
        plutoPosition(T, direct);
        EXPECT_EQ(viaBody.longitude, direct.longitude);
        EXPECT_EQ(viaBody.latitude, direct.latitude);
        EXPECT_EQ(viaBody.radius, direct.radius);
    }
    for (int r = 0; r < THEORY_RECORDS; ++r) EXPECT_FALSE(theory().holds(r));
}

TEST_F(TheoryPositionTest, HeliocentricPlanetReadsOtherBodiesFromTheirRecord) {
    writeTheory({{5, constantRecord(1.0, 0.01, 5.2)}});
    load(5);
    SphericalCoord viaBody{}, direct{};
    heliocentricPlanet(theory(), Jupiter, 0.4, viaBody);
    theoryPosition(theory(), 5, 0.4, direct);
    EXPECT_EQ(viaBody.longitude, direct.longitude);
    EXPECT_EQ(viaBody.radius, 5.2);
}

TEST_F(TheoryPositionTest, FarArgumentsAndCorruptTermsFollowTheStandardCosine) {
    // Frequencies as large as Mercury's at ten thousand and a hundred
    // thousand years, and a term no sound file holds.
    RecordSeries s;
    s[cell(0, 0)] = {{0.1, 1.0, 417406.4502651872}, {1e-7, 0.5, 26087.9}};
    s[cell(1, 0)] = {{1e-3, 0.2, 1e12}};
    s[cell(2, 0)] = {{0.39, 0.0, 0.0}, {0.07, 3.0, 26087.9031415742}};
    writeTheory({{1, s}});
    load(1);
    for (double T : {0.0, 1.37, -100.0, 1000.0, -1000.0}) {
        SphericalCoord fast{}, plain{};
        theoryPosition(theory(), 1, T, fast);
        theoryPositionReference(*theory().record(1), T, plain);
        EXPECT_NEAR(fast.longitude, plain.longitude, 1e-14) << T;
        EXPECT_NEAR(fast.latitude, plain.latitude, 1e-15) << T;
        EXPECT_NEAR(fast.radius, plain.radius, 1e-15) << T;
    }
}

// The data files of the program itself.
class TheoryDataTest : public ProgramTheory {
protected:
    static double at(int year, int month, double day) { return julianCenturies(julianDay({static_cast<std::int16_t>(year), static_cast<std::int16_t>(month), day})); }
};

TEST_F(TheoryDataTest, VenusAgreesWithTheFullSeries) {
    // Meeus, Astronomical Algorithms, example 32.a, 1992 December 20.0 TD:
    // the complete VSOP87 gives L = 26.11412, B = -2.62060 degrees,
    // R = 0.724602 AU (the book's own abridged series gives 26.11428,
    // -2.62070, 0.724603, which the full series must miss). Venus is held
    // whole; the allowance is the rounding of the published figures plus the
    // FK5 correction (under 0.1").
    SphericalCoord p{};
    theoryPosition(theory(), Venus, at(1992, 12, 20.0), p);
    const double allowance = 0.5e-5 + 0.1 / 3600.0;
    EXPECT_NEAR(p.longitude * DEGREES_PER_RADIAN, 26.11412, allowance);
    EXPECT_NEAR(p.latitude * DEGREES_PER_RADIAN, -2.62060, allowance);
    EXPECT_NEAR(p.radius, 0.724602, 0.5e-6);
}

TEST_F(TheoryDataTest, TheTwoEarthsDifferByThePrecessionInLongitude) {
    // Record 3 refers to the equinox of date, record 0 to J2000.0; the
    // difference is the general precession, 5029.0966" T + 1.11113" T^2.
    for (double T : {-0.5, -0.0703, 0.3}) {
        SphericalCoord ofDate{}, j2000{};
        theoryPosition(theory(), 3, T, ofDate);
        theoryPosition(theory(), 0, T, j2000);
        double difference = std::remainder(ofDate.longitude - j2000.longitude, TWO_PI) * RAD_TO_ARCSEC;
        EXPECT_NEAR(difference, 5029.0966 * T + 1.11113 * T * T, 1.0) << T;
        // The two versions are truncated differently in the published theory.
        EXPECT_NEAR(ofDate.radius, j2000.radius, 1e-8) << T;
    }
}

TEST_F(TheoryDataTest, EveryRecordHoldsItsBody) {
    // Perihelion and aphelion distances (AU) and the largest heliocentric
    // latitude (degrees; the J2000.0 Earth drifts off its fixed ecliptic by
    // about 47" a century), to catch records in the wrong place.
    struct Body {
        int record;
        double perihelion, aphelion, maxLatitude;
    };
    const Body bodies[] = {
        {0, 0.983, 1.017, 0.02}, {1, 0.307, 0.467, 7.1}, {2, 0.718, 0.729, 3.5},  {3, 0.983, 1.017, 0.01},
        {4, 1.38, 1.67, 1.9},    {5, 4.94, 5.46, 1.4},   {6, 9.0, 10.1, 2.6},     {7, 18.2, 20.1, 0.8},
        {8, 29.7, 30.4, 1.8},
    };
    for (const Body& b : bodies) {
        for (double T = -1.0; T <= 1.0; T += 0.0137) {
            SphericalCoord p{};
            theoryPosition(theory(), b.record, T, p);
            EXPECT_GT(p.radius, b.perihelion) << b.record << " at " << T;
            EXPECT_LT(p.radius, b.aphelion) << b.record << " at " << T;
            EXPECT_LT(std::fabs(p.latitude * DEGREES_PER_RADIAN), b.maxLatitude) << b.record << " at " << T;
        }
    }
}

TEST_F(TheoryDataTest, FastSumsEqualThePlainOnes) {
    // 1000 to 3000 within 1e-12 rad (and AU). Far outside, where the sums
    // grow to thousands and their last bit alone exceeds that, to 1e-15 of
    // their size; T = -2000 takes the standard cosine for Mercury's fastest
    // terms.
    std::vector<double> times;
    for (double T = -10.0; T <= 10.0; T += 0.37) times.push_back(T);
    for (double T : {100.0, -2000.0}) times.push_back(T);
    for (int r = 0; r < THEORY_RECORDS; ++r) {
        for (double T : times) {
            SphericalCoord fast{}, plain{};
            theoryPosition(theory(), r, T, fast);
            theoryPositionReference(*theory().record(r), T, plain);
            auto allowance = [](double v) { return std::max(1e-12, 1e-15 * std::fabs(v)); };
            // The longitude is reduced; before that it grew by up to 26088 rad
            // (Mercury) a millennium.
            EXPECT_NEAR(fast.longitude, plain.longitude, allowance(26088.0 * T / 10.0)) << r << " at " << T;
            EXPECT_NEAR(fast.latitude, plain.latitude, allowance(plain.latitude)) << r << " at " << T;
            EXPECT_NEAR(fast.radius, plain.radius, allowance(plain.radius)) << r << " at " << T;
        }
    }
}

}  // namespace
