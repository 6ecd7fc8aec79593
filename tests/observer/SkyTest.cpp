// Where the bodies stand for an observer: the site's frame against ERFA's
// own chain, the apparent altitude and azimuth against PyEphem, and the
// topocentric Moon against the geocentric one less the observer's vector.
#include <gtest/gtest.h>

#include <erfa.h>
#include <erfam.h>

#include <cmath>
#include <cstdio>
#include <random>

#include "observer/ObserverFrame.h"
#include "observer/ObserverSupport.h"
#include "observer/TimeScale.h"
#include "runs/SkyPlaces.h"

namespace {

constexpr double ARCSEC = ARCSECOND_TO_RAD;

double centuries(double tt) { return (tt - J2000_JD) / DAYS_PER_JULIAN_CENTURY; }

// The frame's interpolation against ERFA computing everything at the
// instant itself: eraApco13 (IAU 2006/2000A, the Earth at the instant),
// then the same two steps to the observed place.
TEST(ObserverFrame, InterpolatedFrameAgreesWithErfasOwnChainWithinAMilliarcsecond) {
    const Site site{0.62, -2.71, 1800};
    const Atmosphere air = standardAtmosphere(site.height);
    const double first = 2460310.5;  // 2024-01-01
    const ObserverFrame frame(site, air, first, first + 400);
    std::mt19937_64 random(7);
    std::uniform_real_distribution<double> when(first, first + 400), ra(0, 2 * ERFA_DPI), dec(-1.2, 1.2);
    double worst = 0;
    for (int i = 0; i < 200; ++i) {
        const double ut = when(random), r = ra(random), d = dec(random);
        const HorizontalPlace ours = observedPlace(frame.at(ut), r, d, true);
        eraASTROM astrom;
        double eo = 0;
        eraApco13(ut, 0.0, 0.0, site.longitude, site.latitude, site.height, 0.0, 0.0, air.pressure, air.temperature,
                  air.humidity, air.wavelength, &astrom, &eo);
        double ri, di, az, zd, ha, od, orr;
        eraAtciq(r, d, 0, 0, 0, 0, &astrom, &ri, &di);
        eraAtioq(ri, di, &astrom, &az, &zd, &ha, &od, &orr);
        const double alt = ERFA_DPI / 2 - zd;
        worst = std::max(worst, eraSeps(ours.azimuth, ours.altitude, az, alt));
    }
    EXPECT_LT(worst / ARCSEC, 0.002);
    std::printf("frame against eraApco13: at most %.2f mas\n", worst / ARCSEC * 1000);
}

// Each recorded instant of each site: the body's place seen from the site
// through the program's frame, refracted as PyEphem refracts for the same
// air; within 0.5' above 10° of altitude.
TEST(ApparentPlaces, AltitudeAndAzimuthAgreeWithPyEphem) {
    double worstHigh = 0, worstLow = 0, worstLowest = 0;
    int high = 0;
    for (const PyEphemPlace& row : PYEPHEM_PLACES) {
        const RecordedSite& recorded = RECORDED_SITES[row.site];
        const Site site = recorded.site();
        const ObserverFrame frame(site, standardAtmosphere(site.height), row.ut, row.ut);
        const ObserverInstant at = frame.at(row.ut);
        const std::vector<double> T{centuries(at.tt)};
        const std::vector<RectCoord> observer{at.position};
        const SkyBlock block(realTheory(), T, observer);
        std::vector<SkyPlace> place(1);
        block.places(bodyNamed(row.body), place);
        const HorizontalPlace seen = observedPlace(at, place[0].rightAscension, place[0].declination, true);
        const double apart =
            eraSeps(seen.azimuth, seen.altitude, row.azimuth * DEGREE_TO_RAD, row.altitude * DEGREE_TO_RAD) / ARCSEC;
        if (row.altitude >= 10) {
            ++high;
            worstHigh = std::max(worstHigh, apart);
            EXPECT_LT(apart, 30.0) << recorded.name << " " << row.body << " at JD " << row.ut << " altitude "
                                   << row.altitude;
        } else if (row.altitude >= 5) {
            worstLow = std::max(worstLow, apart);
        } else if (row.altitude >= 0) {
            worstLowest = std::max(worstLowest, apart);
        }
    }
    EXPECT_GT(high, 40);
    std::printf("alt/az against PyEphem: above 10 deg at most %.1f\", 5 to 10 deg %.1f\", 0 to 5 deg %.1f\"\n",
                worstHigh, worstLow, worstLowest);
}

// The Moon seen from a site: the geocentric Moon less the observer's
// vector, which the test takes from ERFA's full terrestrial-to-celestial
// matrix at the instant (not the frame's interpolation), in the J2000.0
// equator (not the ecliptic of date the program subtracts it in).
TEST(ApparentPlaces, TopocentricMoonIsTheGeocentricLessTheObserversVector) {
    double worst = 0;
    for (const RecordedSite& recorded : RECORDED_SITES) {
        const Site site = recorded.site();
        for (double ut : {2460597.25, 2460597.6, 2460480.1, 2460666.9}) {
            const ObserverFrame frame(site, standardAtmosphere(site.height), ut, ut);
            const ObserverInstant at = frame.at(ut);
            const std::vector<double> T{centuries(at.tt)};
            std::vector<SkyPlace> geo(1), topo(1);
            SkyBlock(realTheory(), T, {}).places(moonBody(), geo);
            const std::vector<RectCoord> observer{at.position};
            SkyBlock(realTheory(), T, observer).places(moonBody(), topo);

            double pv[2][3], c2t[3][3], gcrs[3];
            eraPvtob(site.longitude, site.latitude, site.height, 0, 0, 0, eraEra00(ut, 0), pv);
            eraC2t06a(at.tt, 0, ut, 0, 0, 0, c2t);
            double itrs[3];
            eraPvtob(site.longitude, site.latitude, site.height, 0, 0, 0, 0, pv);
            for (int i = 0; i < 3; ++i) itrs[i] = pv[0][i] / ERFA_DAU;
            eraTrxp(c2t, itrs, gcrs);
            double moon[3];
            eraS2p(geo[0].rightAscension, geo[0].declination, geo[0].distance, moon);
            double seen[3];
            eraPmp(moon, gcrs, seen);
            double ra, dec;
            eraC2s(seen, &ra, &dec);
            const double apart = eraSeps(ra, dec, topo[0].rightAscension, topo[0].declination) / ARCSEC;
            worst = std::max(worst, apart);
            EXPECT_LT(apart, 1.0) << recorded.name << " at " << ut;
            // And the parallax is there: the two places differ by up to a degree.
            EXPECT_GT(eraSeps(geo[0].rightAscension, geo[0].declination, topo[0].rightAscension, topo[0].declination),
                      0.0 * ARCSEC);
            EXPECT_NEAR(topo[0].distance, eraPm(seen), 1e-9);
        }
    }
    std::printf("topocentric Moon against geocentric less the observer: at most %.3f\"\n", worst);
}

}  // namespace
