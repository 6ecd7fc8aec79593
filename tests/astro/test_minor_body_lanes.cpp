// Minor planets and comets in the vector lanes against the one-at-a-time
// computation, bit for bit, on every instruction-set path: orbits of every
// kind (ellipses on both sides of the cubic start's switch, nearly parabolic
// ellipses, parabolas, hyperbolas where the near-parabolic series converges
// and beyond its reach, far-out hyperbolas), the dates of one body in the
// lanes as a run takes them and every orbit at one date as a catalogue run
// takes them, with counts that leave a partly filled last vector.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "astro/Constants.h"
#include "astro/Geocentric.h"
#include "astro/Kepler.h"
#include "astro/Magnitude.h"
#include "astro/MinorBodyPosition.h"
#include "astro/Orbit.h"

namespace {

constexpr double DEG = DEGREE_TO_RAD;

struct Orbit {
    const char* what;
    bool comet;
    double q, e;       // AU
    double M0;         // mean anomaly at the epoch, degrees (minor planets)
    double spanDays;   // dates from −span to +span about the epoch
    OrbitElements elements{};
    OrbitFrame frame{};
};

std::vector<Orbit> orbits() {
    std::vector<Orbit> all = {
        {"main-belt minor planet", false, 2.2, 0.15, 40.0, 400},
        {"near-Earth minor planet", false, 0.9, 0.55, 350.0, 300},
        {"ellipse at the cubic start's switch", false, 0.3, 0.97, 0.5, 60},
        {"ellipse just past the switch", false, 0.3, 0.9700001, 0.5, 60},
        {"ellipse of e 0.99 through perihelion", true, 0.5, 0.99, 0.0, 200},
        {"nearly parabolic ellipse", true, 1e-5, 0.9999999, 0.0, 150},
        {"parabola", true, 0.9, 1.0, 0.0, 400},
        {"near parabola e 1.0001", true, 1.3, 1.0001, 0.0, 2000},
        {"near parabola e 1.003", true, 0.4, 1.003, 0.0, 3000},
        {"hyperbola e 1.2", true, 1.11, 1.2, 0.0, 800},
        {"hyperbola e 1.6", true, 0.4, 1.6, 0.0, 5000},
        {"far-out hyperbola e 4.99", true, 3.0, 4.99, 0.0, 40000},
    };
    for (Orbit& o : all) {
        OrbitElements& el = o.elements;
        el.epoch = 0.3;
        el.eccentricity = o.e;
        el.perihelionDistance = o.q;
        el.meanAnomaly = o.M0 * DEG;
        if (o.e < 1.0) {
            el.semiMajorAxis = o.q / (1.0 - o.e);
            el.meanMotion = GAUSS_K / (el.semiMajorAxis * std::sqrt(el.semiMajorAxis));
        }
        el.argPerihelion = 151.5 * DEG;
        el.node = 103.7 * DEG;
        el.inclination = (o.comet ? 109.2 : 7.1) * DEG;
        el.magnitudeFirst = o.comet ? 7.5 : 3.25;
        el.magnitudeSecond = o.comet ? 8.0 : 0.32;
        prepareOrbitFrame(el, J2000_OBLIQUITY, o.frame);
    }
    return all;
}

// The Sun's geocentric vector on a circle of the J2000 equatorial frame.
RectCoord sunAt(double T) {
    const double a = 6.283185307179586 * 100.0 * T;
    return {std::cos(a), 0.917482 * std::sin(a), 0.397777 * std::sin(a)};
}

// The dates of an orbit: across its span, and for the near-parabolic
// hyperbolas also on both sides of the series' reach (where the run
// switches from the series to the hyperbola's equation).
std::vector<double> datesOf(const Orbit& o, int count) {
    std::vector<double> T;
    for (int k = 0; k < count; ++k)
        T.push_back(o.elements.epoch + (-o.spanDays + 2.0 * o.spanDays * k / (count - 1)) / DAYS_PER_JULIAN_CENTURY);
    const double reach = nearParabolicReach(o.q, o.e);
    if (o.e > 1.0 && std::isfinite(reach)) {
        for (double f = 0.9; f < 1.1; f += 0.01) {
            T.push_back(o.elements.epoch + f * reach);
            T.push_back(o.elements.epoch - f * reach);
        }
    }
    return T;
}

std::uint64_t bits(double x) { return std::bit_cast<std::uint64_t>(x); }

struct PathCase {
    const char* name;
    SeriesPath path;
};
const PathCase PATHS[] = {
    {"best", SeriesPath::Best},
    {"baseline", SeriesPath::Baseline},
    {"avx2", SeriesPath::Avx2},
    {"avx512", SeriesPath::Avx512},
};

void expectLanesEqualOneAtATime(const std::vector<MinorBodyRequest>& requests, const std::string& what) {
    for (const PathCase& p : PATHS) {
        if (!seriesPathAvailable(p.path)) continue;
        std::vector<MinorBodySighting> lanes(requests.size());
        minorBodySightings(requests, lanes, p.path);
        int wrong = 0;
        for (std::size_t k = 0; k < requests.size(); ++k) {
            const MinorBodyRequest& r = requests[k];
            const MinorBodySighting one = minorBodySighting(r.T, r.sun, *r.elements, *r.frame, r.comet);
            const bool same = bits(one.rightAscension) == bits(lanes[k].rightAscension) &&
                              bits(one.declination) == bits(lanes[k].declination) &&
                              bits(one.magnitude) == bits(lanes[k].magnitude);
            if (!same && ++wrong <= 3) {
                ADD_FAILURE() << what << ", path " << p.name << ", request " << k << " (e " << r.elements->eccentricity
                              << ", T " << r.T << "): lanes " << lanes[k].rightAscension << " "
                              << lanes[k].declination << " " << lanes[k].magnitude << ", one at a time "
                              << one.rightAscension << " " << one.declination << " " << one.magnitude;
            }
        }
        EXPECT_EQ(wrong, 0) << what << ", path " << p.name;
    }
}

TEST(MinorBodyLanes, DatesOfOneBodyEqualTheOneAtATimeRows) {
    for (const Orbit& o : orbits()) {
        std::vector<MinorBodyRequest> requests;
        // 61 dates and the switch's: no count a multiple of the widths.
        for (double T : datesOf(o, 61)) requests.push_back({&o.elements, &o.frame, o.comet, T, sunAt(T)});
        expectLanesEqualOneAtATime(requests, o.what);
    }
}

TEST(MinorBodyLanes, OneDateOfEveryKindOfOrbitEqualsTheOneAtATimeRows) {
    // Every orbit at each date, so that each vector holds orbits of
    // different kinds, minor planets beside comets.
    const std::vector<Orbit> all = orbits();
    std::vector<MinorBodyRequest> requests;
    for (int k = 0; k < 23; ++k) {
        for (const Orbit& o : all) {
            const double T = o.elements.epoch + (-o.spanDays + 2.0 * o.spanDays * k / 22) / DAYS_PER_JULIAN_CENTURY;
            requests.push_back({&o.elements, &o.frame, o.comet, T, sunAt(T)});
        }
    }
    expectLanesEqualOneAtATime(requests, "every orbit at one date");
}

TEST(MinorBodyLanes, TheSightingIsTheRowOfItsParts) {
    // The one-at-a-time sighting is the composition the run is specified
    // as: position, one light-time step, direction, magnitude.
    for (const Orbit& o : orbits()) {
        for (double T : datesOf(o, 7)) {
            const RectCoord sun = sunAt(T);
            RectCoord body{};
            positionFromElements(T, o.elements, o.frame, body);
            SphericalCoord geo{};
            geocentricFromRect(body, sun, geo);
            positionFromElements(T - geo.radius * LIGHT_TIME_PER_AU, o.elements, o.frame, body);
            geocentricFromRect(body, sun, geo);
            const double r = std::sqrt(body.x * body.x + body.y * body.y + body.z * body.z);
            const double R = std::sqrt(sun.x * sun.x + sun.y * sun.y + sun.z * sun.z);
            const double magnitude =
                o.comet ? cometMagnitude(geo.radius, r, o.elements.magnitudeFirst, o.elements.magnitudeSecond)
                        : minorPlanetMagnitude(geo.radius, r, phaseAngleFromSides(r, R, geo.radius),
                                               o.elements.magnitudeFirst, o.elements.magnitudeSecond);
            const MinorBodySighting s = minorBodySighting(T, sun, o.elements, o.frame, o.comet);
            EXPECT_EQ(bits(s.rightAscension), bits(geo.longitude)) << o.what << " " << T;
            EXPECT_EQ(bits(s.declination), bits(geo.latitude)) << o.what << " " << T;
            EXPECT_EQ(bits(s.magnitude), bits(magnitude)) << o.what << " " << T;
        }
    }
}

}  // namespace
