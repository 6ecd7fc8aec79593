#include <gtest/gtest.h>

#include <cmath>

#include "astro/Calendar.h"
#include "astro/Constants.h"
#include "astro/SaturnRing.h"

namespace {

constexpr double DEG = DEGREE_TO_RAD;

// Ring plane at T (the elements the routine uses), to build test geometry.
double ringInclination(double T) { return (28.075216 - 0.012998 * T + 0.000004 * T * T) * DEG; }
double ringNode(double T) { return (169.50847 + 1.394681 * T + 0.000412 * T * T) * DEG; }

TEST(SaturnRing, MeeusExample) {
    // Meeus, Example 45.a: 1992 Dec 16.0 TD gives B 16.442°, ΔU 4.198°.
    // Saturn's positions (light-time corrected heliocentric, and geocentric;
    // mean ecliptic of date, FK5) are from the full VSOP87 series.
    const double T = julianCenturies(julianDay(CalendarDate{1992, 12, 16.0}));
    const SphericalCoord helio{5.570944623185241, -0.01876545623968478, 9.867882072236007};
    const SphericalCoord geo{TWO_PI - 0.7892764832768293, -0.017695615259370464, 10.464597127155107};
    const SaturnRingAspect ring = saturnRing(T, helio, geo);
    EXPECT_NEAR(ring.b / DEG, 16.442, 0.0005);
    EXPECT_NEAR(ring.deltaU / DEG, 4.198, 0.0005);
}

TEST(SaturnRing, EarthInTheRingPlane) {
    const double T = 0.1;
    const double inc = ringInclination(T);
    const double node = ringNode(T);
    // Directions on the ring plane: longitude node + u, latitude chosen so
    // that sin i cos β sin(λ − Ω) = cos i sin β.
    for (double u : {0.3, 1.2, 2.5, 4.0}) {
        const double lambda = node + u;
        const double beta = std::atan(std::tan(inc) * std::sin(u));
        const SaturnRingAspect ring = saturnRing(T, SphericalCoord{lambda, -beta, 9.5}, SphericalCoord{lambda, beta, 8.5});
        EXPECT_NEAR(ring.b, 0.0, 1e-15) << u;
    }
}

TEST(SaturnRing, MirrorThroughTheRingPlaneFlipsOnlyB) {
    // The Earth's direction is reflected through the ring plane in the
    // ring's own frame (about its node line, tilted by i).
    const double T = -0.07;
    const double inc = ringInclination(T);
    const double node = ringNode(T);
    const SphericalCoord helio{5.57, -0.0188, 9.87};
    const SphericalCoord geo{5.49, -0.0177, 10.46};
    // Unit vector of the geocentric direction, in the ring frame.
    const double cb = std::cos(geo.latitude);
    double x = cb * std::cos(geo.longitude - node);
    double y = cb * std::sin(geo.longitude - node);
    double z = std::sin(geo.latitude);
    const double yr = y * std::cos(inc) + z * std::sin(inc);
    const double zr = -y * std::sin(inc) + z * std::cos(inc);
    // Reflect across the ring plane (zr → −zr) and go back to the ecliptic.
    y = yr * std::cos(inc) + zr * std::sin(inc);
    z = yr * std::sin(inc) - zr * std::cos(inc);
    const SphericalCoord mirrored{node + std::atan2(y, x), std::asin(z), geo.radius};

    const SaturnRingAspect a = saturnRing(T, helio, geo);
    const SaturnRingAspect b = saturnRing(T, helio, mirrored);
    EXPECT_NEAR(b.b, -a.b, 1e-12);
    EXPECT_GT(std::fabs(a.b), 0.1);
}

TEST(SaturnRing, SameDirectionGivesSmallDeltaU) {
    const SphericalCoord helio{1.0, 0.01, 9.5};
    const SaturnRingAspect ring = saturnRing(0.0, helio, SphericalCoord{1.0, 0.01, 8.5});
    // Only the small corrections of the Sun's direction remain, about 0.002°.
    EXPECT_LT(ring.deltaU / DEG, 0.01);
    EXPECT_GE(ring.deltaU, 0.0);
}

TEST(SaturnRing, DeltaUUnchangedAcrossTheWrap) {
    // With Saturn's longitude near Ω + 180° the two ring longitudes fall on
    // either side of ±π; ΔU must stay the same small angle as on either
    // side of that line, never close to 360°.
    const double T = 0.0;
    const double node = ringNode(T);
    for (double offset : {-0.05, -0.01, -0.0001, 0.0, 0.0001, 0.01, 0.05}) {
        const double l = node + PI + offset;
        const SphericalCoord helio{l, 0.0, 9.5};
        // The Earth displaced by 3° seen from Saturn, to each side.
        for (double shift : {-3.0 * DEG, 3.0 * DEG}) {
            const SphericalCoord geo{l + shift, 0.0, 8.6};
            const SaturnRingAspect ring = saturnRing(T, helio, geo);
            EXPECT_LT(ring.deltaU, 5.0 * DEG) << offset << " " << shift;
            EXPECT_GT(ring.deltaU, 1.0 * DEG) << offset << " " << shift;
        }
    }
    // The same geometry turned well away from the wrap gives the same ΔU.
    const SaturnRingAspect nearWrap =
        saturnRing(T, SphericalCoord{node + PI - 0.001, 0.0, 9.5}, SphericalCoord{node + PI + 0.03, 0.0, 8.6});
    const SaturnRingAspect awayFromWrap =
        saturnRing(T, SphericalCoord{node - 0.001, 0.0, 9.5}, SphericalCoord{node + 0.03, 0.0, 8.6});
    EXPECT_NEAR(nearWrap.deltaU, awayFromWrap.deltaU, 1e-5);
}

}  // namespace
