#include "runs/SkyPlaces.h"

#include <algorithm>
#include <cmath>

#include "astro/Constants.h"
#include "astro/Elementary.h"
#include "astro/Geocentric.h"
#include "astro/Magnitude.h"
#include "astro/MoonPosition.h"
#include "astro/Numeric.h"
#include "astro/Pluto.h"
#include "astro/TheoryPosition.h"
#include "observer/ObserverFrame.h"
#include "runs/MinorBodyRun.h"
#include "runs/PlanetRun.h"

namespace {

constexpr int MOON = -1;

double length(const RectCoord& v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }

// The heliocentric place of the observer: the Earth's with the observer's
// offset from the geocentre added in the same frame.
SphericalCoord offsetBy(const SphericalCoord& earth, const RectCoord& offset) {
    RectCoord e{};
    sphericalToRect(earth, e);
    SphericalCoord out{};
    rectToSpherical({e.x + offset.x, e.y + offset.y, e.z + offset.z}, out);
    return out;
}

}  // namespace

SkyBody planetBody(int bodyIndex) {
    if (bodyIndex == MOON) return moonBody();
    SkyBody body;
    body.kind = SkyBodyKind::Planet;
    body.planet = bodyIndex;
    body.name = BODY_NAMES[bodyIndex];
    return body;
}

SkyBody moonBody() {
    SkyBody body;
    body.kind = SkyBodyKind::Moon;
    body.planet = MOON;
    body.name = "Moon";
    return body;
}

SkyBody minorBody(std::string name, const OrbitElements& elements, bool comet) {
    SkyBody body;
    body.kind = comet ? SkyBodyKind::Comet : SkyBodyKind::MinorPlanet;
    body.elements = elements;
    prepareOrbitFrame(body.elements, J2000_OBLIQUITY, body.frame);
    body.name = std::move(name);
    return body;
}

std::vector<int> theoryRecordsFor(const SkyBody& body) {
    switch (body.kind) {
        case SkyBodyKind::Moon: return {3};
        case SkyBodyKind::MinorPlanet:
        case SkyBodyKind::Comet: return {0};
        case SkyBodyKind::Planet: break;
    }
    if (body.planet == Pluto) return {0};
    if (body.planet == Sun) return {3};
    return {3, body.planet};
}

SkyBlock::SkyBlock(const PlanetTheory& theory, std::span<const double> T, std::span<const RectCoord> observer,
                   SeriesPath path)
    : theory_(theory), T_(T.begin(), T.end()), seen_(!observer.empty()), path_(path) {
    if (!seen_) return;
    observerGcrs_.assign(observer.begin(), observer.end());
    observerOfDate_.resize(T_.size());
    observerJ2000_.resize(T_.size());
    for (std::size_t k = 0; k < T_.size(); ++k) {
        observerOfDate_[k] = eclipticOfDate(observerGcrs_[k], J2000_JD + T_[k] * DAYS_PER_JULIAN_CENTURY);
        observerJ2000_[k] = eclipticOfJ2000(observerGcrs_[k]);
    }
}

const std::vector<SphericalCoord>& SkyBlock::earthOfDate() const {
    if (earthOfDate_.size() != T_.size()) {
        earthOfDate_.assign(T_.size(), SphericalCoord{0.0, 0.0, 0.0});
        if (const TheoryRecord* earth = theory_.record(3)) recordPositionsForDates(*earth, T_, earthOfDate_, path_);
    }
    return earthOfDate_;
}

const std::vector<RectCoord>& SkyBlock::sunJ2000() const {
    if (sunJ2000_.size() != T_.size()) {
        sunJ2000_.assign(T_.size(), RectCoord{0.0, 0.0, 0.0});
        if (const TheoryRecord* earth = theory_.record(0)) minorBodySuns(*earth, T_, sunJ2000_, path_);
    }
    return sunJ2000_;
}

void SkyBlock::places(const SkyBody& body, std::span<SkyPlace> out) const {
    switch (body.kind) {
        case SkyBodyKind::Planet: planetPlaces(body.planet, out); break;
        case SkyBodyKind::Moon: moonPlaces(out); break;
        case SkyBodyKind::MinorPlanet:
        case SkyBodyKind::Comet: minorPlaces(body, out); break;
    }
}

void SkyBlock::planetPlaces(int body, std::span<SkyPlace> out) const {
    const std::size_t n = T_.size();
    // The observer's heliocentric place in the body's frame.
    std::vector<SphericalCoord> observer(n);
    if (body == Pluto) {
        for (std::size_t k = 0; k < n; ++k) {
            theoryPosition(theory_, 0, T_[k], observer[k]);
            if (seen_) observer[k] = offsetBy(observer[k], observerJ2000_[k]);
        }
    } else {
        const std::vector<SphericalCoord>& earth = earthOfDate();
        for (std::size_t k = 0; k < n; ++k) observer[k] = seen_ ? offsetBy(earth[k], observerOfDate_[k]) : earth[k];
    }
    std::vector<SphericalCoord> helio(n, SphericalCoord{0.0, 0.0, 0.0});
    if (body != Sun) {
        std::vector<double> lightTime(n);
        if (body == Pluto) {
            for (std::size_t k = 0; k < n; ++k) plutoPosition(T_[k], helio[k]);
        } else if (const TheoryRecord* record = theory_.record(body)) {
            recordPositionsForDates(*record, T_, helio, path_);
        }
        for (std::size_t k = 0; k < n; ++k) lightTime[k] = lightTimeDate(T_[k], helio[k], observer[k]);
        if (body == Pluto) {
            for (std::size_t k = 0; k < n; ++k) plutoPosition(lightTime[k], helio[k]);
        } else if (const TheoryRecord* record = theory_.record(body)) {
            recordPositionsForDates(*record, lightTime, helio, path_);
        }
    }
    for (std::size_t k = 0; k < n; ++k) {
        const RowPosition row = planetRowFromPositions(body, T_[k], helio[k], observer[k]);
        SphericalCoord geo{};
        geocentricFromSpherical(helio[k], observer[k], geo);
        SkyPlace& place = out[k];
        place.rightAscension = row.rightAscension;
        place.declination = row.declination;
        place.distance = geo.radius;
        place.sunDistance = helio[k].radius;
        place.magnitude = row.magnitude;
        if (body == Sun) {
            place.illuminated = 1.0;
            place.phaseAngle = 0.0;
        } else {
            place.illuminated = illuminatedFractionFromSides(helio[k].radius, observer[k].radius, geo.radius);
            place.phaseAngle = phaseAngleFromSides(helio[k].radius, observer[k].radius, geo.radius);
        }
    }
}

void SkyBlock::moonPlaces(std::span<SkyPlace> out) const {
    const std::vector<SphericalCoord>& earth = earthOfDate();
    for (std::size_t k = 0; k < T_.size(); ++k) {
        SphericalCoord sun = sunFromEarth(earth[k]);
        RowPosition row{};
        double distanceKm = 0;
        if (seen_) {
            const RectCoord& o = observerOfDate_[k];
            RectCoord s{};
            sphericalToRect(sun, s);
            rectToSpherical({s.x - o.x, s.y - o.y, s.z - o.z}, sun);
            row = moonRowSeenFrom(T_[k], sun, {o.x * KM_PER_AU, o.y * KM_PER_AU, o.z * KM_PER_AU}, distanceKm);
        } else {
            row = moonRowFromSun(T_[k], sun);
            SphericalCoord moon{};
            moonPosition(T_[k], moon);
            distanceKm = moon.radius;
        }
        SkyPlace& place = out[k];
        place.rightAscension = row.rightAscension;
        place.declination = row.declination;
        place.distance = distanceKm / KM_PER_AU;
        place.sunDistance = sun.radius;  // the Moon's distance from the Sun differs by under 0.3 %
        place.magnitude = row.magnitude;
        place.illuminated = row.magnitude;
        place.phaseAngle = arccosine(std::clamp(2.0 * row.magnitude - 1.0, -1.0, 1.0));
    }
}

void SkyBlock::minorPlaces(const SkyBody& body, std::span<SkyPlace> out) const {
    const std::vector<RectCoord>& sun = sunJ2000();
    const bool comet = body.kind == SkyBodyKind::Comet;
    for (std::size_t k = 0; k < T_.size(); ++k) {
        // The Sun as the observer sees it: the geocentric vector less the
        // observer's place, which is all the row needs to be topocentric.
        RectCoord seenSun = sun[k];
        if (seen_) {
            seenSun.x -= observerGcrs_[k].x;
            seenSun.y -= observerGcrs_[k].y;
            seenSun.z -= observerGcrs_[k].z;
        }
        const RowPosition row = minorBodyRowPositionFromSun(T_[k], seenSun, body.elements, body.frame, comet);
        // The distances of the row's light-time place, by the row's steps.
        RectCoord helio{};
        positionFromElements(T_[k], body.elements, body.frame, helio);
        const double delta = length({helio.x + seenSun.x, helio.y + seenSun.y, helio.z + seenSun.z});
        positionFromElements(T_[k] - delta * LIGHT_TIME_PER_AU, body.elements, body.frame, helio);
        const double r = length(helio);
        const double distance = length({helio.x + seenSun.x, helio.y + seenSun.y, helio.z + seenSun.z});
        SkyPlace& place = out[k];
        place.rightAscension = row.rightAscension;
        place.declination = row.declination;
        place.distance = distance;
        place.sunDistance = r;
        place.magnitude = row.magnitude;
        place.illuminated = illuminatedFractionFromSides(r, length(seenSun), distance);
        place.phaseAngle = phaseAngleFromSides(r, length(seenSun), distance);
    }
}
