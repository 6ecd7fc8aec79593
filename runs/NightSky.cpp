#include "runs/NightSky.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "astro/Calendar.h"
#include "astro/Constants.h"
#include "astro/Elementary.h"
#include "astro/MinorBodyPosition.h"
#include "runs/MinorBodyRun.h"

namespace {

constexpr double NODE_STEP = 1.0 / 24.0;  // days between the exact Suns and Moons
// Nodes reach this far beyond the window on either side, so that every
// instant of it, and the three quarters of a day about it, has two nodes on
// each side.
constexpr double NODE_MARGIN = 0.75 + 2 * NODE_STEP;
// The ObserverFrame's span: the window and the days a slow body's track
// takes on either side.
constexpr double FRAME_MARGIN = 4.0;

double centuries(double tt) { return (tt - J2000_JD) / DAYS_PER_JULIAN_CENTURY; }

RectCoord minus(const RectCoord& a, const RectCoord& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
double length(const RectCoord& v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }

RectCoord vectorOf(double ra, double dec, double distance) {
    const double c = cosine(dec);
    return {distance * c * cosine(ra), distance * c * sine(ra), distance * sine(dec)};
}

// Four-point Lagrange weights at u, 0..1 between the middle two nodes.
std::array<double, 4> weights(double u) {
    const double um = u + 1, u1 = u - 1, u2 = u - 2;
    return {-u * u1 * u2 / 6, um * u1 * u2 / 2, -um * u * u2 / 2, um * u * u1 / 6};
}

RectCoord interpolated(const RectCoord* p, const std::array<double, 4>& w) {
    return {w[0] * p[0].x + w[1] * p[1].x + w[2] * p[2].x + w[3] * p[3].x,
            w[0] * p[0].y + w[1] * p[1].y + w[2] * p[2].y + w[3] * p[3].y,
            w[0] * p[0].z + w[1] * p[1].z + w[2] * p[2].z + w[3] * p[3].z};
}

// The geocentric Sun of record 0 and the geocentric Moon at each T.
void sunsAndMoons(const PlanetTheory& theory, std::span<const double> T, std::vector<RectCoord>& suns,
                  std::vector<RectCoord>& moons, std::vector<double>& lit) {
    suns.assign(T.size(), RectCoord{0.0, 0.0, 0.0});
    if (const TheoryRecord* earth = theory.record(0)) minorBodySuns(*earth, T, suns);
    std::vector<SkyPlace> places(T.size());
    SkyBlock(theory, T, {}).places(moonBody(), places);
    moons.resize(T.size());
    lit.resize(T.size());
    for (std::size_t k = 0; k < T.size(); ++k) {
        moons[k] = vectorOf(places[k].rightAscension, places[k].declination, places[k].distance);
        lit[k] = places[k].illuminated;
    }
}

}  // namespace

double angleFrom(const RectCoord& v, double ra, double dec) {
    const double c = cosine(dec);
    const double cosAngle = (v.x * c * cosine(ra) + v.y * c * sine(ra) + v.z * sine(dec)) / length(v);
    return arccosine(std::clamp(cosAngle, -1.0, 1.0));
}

NightSky::NightSky(const PlanetTheory& theory, const Site& site, const Atmosphere& atmosphere, int year, int month,
                   int day)
    : theory_(theory),
      // The local mean noon of the date: 12h UT less the longitude's hours.
      frame_(site, atmosphere,
             julianDay({static_cast<std::int16_t>(year), static_cast<std::int16_t>(month), static_cast<double>(day)}) +
                 0.5 - site.longitude / TWO_PI - FRAME_MARGIN,
             julianDay({static_cast<std::int16_t>(year), static_cast<std::int16_t>(month), static_cast<double>(day)}) +
                 1.5 - site.longitude / TWO_PI + FRAME_MARGIN) {
    windowStart_ =
        julianDay({static_cast<std::int16_t>(year), static_cast<std::int16_t>(month), static_cast<double>(day)}) + 0.5 -
        site.longitude / TWO_PI;

    firstNode_ = windowStart_ - NODE_MARGIN;
    const int nodes = static_cast<int>(std::ceil((1.0 + 2 * NODE_MARGIN) / NODE_STEP)) + 1;
    std::vector<double> T(static_cast<std::size_t>(nodes));
    for (int k = 0; k < nodes; ++k) T[static_cast<std::size_t>(k)] = centuries(frame_.at(firstNode_ + k * NODE_STEP).tt);
    sunsAndMoons(theory_, T, sunNodes_, moonNodes_, litNodes_);

    events_ = computeDayEvents(theory_, {planetBody(Sun), moonBody()}, frame_, windowStart(), windowEnd());
    // Astronomical darkness, else nautical; a twilight crossed only one way
    // in the window begins or ends the darkness at the window's edge.
    darkness_ = Darkness::None;
    for (const TwilightEvents* twilight : {&events_.astronomical, &events_.nautical}) {
        if (twilight->course == DayCourse::AlwaysAbove) continue;
        if (twilight->course == DayCourse::AlwaysBelow) {
            darkness_ = twilight == &events_.astronomical ? Darkness::AllNight : Darkness::Nautical;
            darkStart_ = windowStart();
            darkEnd_ = windowEnd();
        } else {
            darkness_ = twilight == &events_.astronomical ? Darkness::Astronomical : Darkness::Nautical;
            darkStart_ = twilight->dusk.value_or(windowStart());
            darkEnd_ = twilight->dawn.value_or(windowEnd());
            if (!(darkEnd_ > darkStart_)) darkEnd_ = windowEnd();
        }
        break;
    }
    if (darkness_ == Darkness::None) darkStart_ = darkEnd_ = windowStart() + 0.5;
    dusk_ = at(darkStart_);
    middle_ = at((darkStart_ + darkEnd_) / 2);
    dawn_ = at(darkEnd_);

    nearestSun_ = INFINITY;
    farthestSun_ = 0;
    for (double ut = windowStart(); ut <= windowEnd() + 1e-9; ut += NODE_STEP) {
        const double R = length(at(ut).sun);
        nearestSun_ = std::min(nearestSun_, R);
        farthestSun_ = std::max(farthestSun_, R);
    }
}

NightMoment NightSky::at(double ut) const {
    NightMoment moment;
    moment.frame = frame_.at(ut);
    moment.T = centuries(moment.frame.tt);
    const double x = (ut - firstNode_) / NODE_STEP;
    const long i = static_cast<long>(std::floor(x));
    RectCoord sun{}, moon{};
    if (i >= 1 && i + 2 < static_cast<long>(sunNodes_.size())) {
        const double u = x - static_cast<double>(i);
        const std::array<double, 4> w = weights(u);
        const std::size_t first = static_cast<std::size_t>(i - 1);
        sun = interpolated(&sunNodes_[first], w);
        moon = interpolated(&moonNodes_[first], w);
        moment.moonIlluminated = litNodes_[first + 1] + u * (litNodes_[first + 2] - litNodes_[first + 1]);
    } else {
        std::vector<RectCoord> suns, moons;
        std::vector<double> lit;
        sunsAndMoons(theory_, std::array<double, 1>{moment.T}, suns, moons, lit);
        sun = suns[0];
        moon = moons[0];
        moment.moonIlluminated = lit[0];
    }
    moment.sun = minus(sun, moment.frame.position);
    moment.moon = minus(moon, moment.frame.position);
    return moment;
}

Sighting sightingAt(const NightSky& sky, const SkyBody& body, const NightMoment& moment) {
    if (body.kind == SkyBodyKind::MinorPlanet || body.kind == SkyBodyKind::Comet) {
        const MinorBodySighting s =
            minorBodySighting(moment.T, moment.sun, body.elements, body.frame, body.kind == SkyBodyKind::Comet);
        return {s.rightAscension, s.declination, s.magnitude};
    }
    std::array<SkyPlace, 1> place{};
    SkyBlock(sky.theory(), std::array<double, 1>{moment.T}, std::array<RectCoord, 1>{moment.frame.position})
        .places(body, place);
    return {place[0].rightAscension, place[0].declination, place[0].magnitude};
}

std::vector<SkyPlace> exactPlaces(const NightSky& sky, const SkyBody& body, std::span<const double> ut) {
    std::vector<double> T(ut.size());
    std::vector<RectCoord> observer(ut.size());
    for (std::size_t k = 0; k < ut.size(); ++k) {
        const ObserverInstant frame = sky.frame().at(ut[k]);
        T[k] = centuries(frame.tt);
        observer[k] = frame.position;
    }
    std::vector<SkyPlace> places(ut.size());
    SkyBlock(sky.theory(), T, observer).places(body, places);
    return places;
}
