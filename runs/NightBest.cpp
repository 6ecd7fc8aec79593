#include "runs/NightBest.h"

#include <cmath>
#include <vector>

#include "astro/Constants.h"
#include "astro/MinorBodyPosition.h"

namespace {

// The hour angle grows by a turn in a sidereal day.
constexpr double HOUR_ANGLE_PER_DAY = TWO_PI * 1.00273781191135448;
constexpr double SETTLED = 0.1 / 86400.0;  // days: the transit to a tenth of a second
constexpr int MOST_STEPS = 4;

NightBest bestAt(const NightMoment& moment, const NightPlace& place, bool atTransit) {
    NightBest best;
    best.ut = moment.frame.ut;
    best.atTransit = atTransit;
    best.altitude = place.horizontal.altitude;
    best.azimuth = place.horizontal.azimuth;
    best.rightAscension = place.sighting.rightAscension;
    best.declination = place.sighting.declination;
    best.magnitude = place.sighting.magnitude;
    best.elongation = angleFrom(moment.sun, best.rightAscension, best.declination);
    best.moonSeparation = angleFrom(moment.moon, best.rightAscension, best.declination);
    best.moonIlluminated = moment.moonIlluminated;
    return best;
}

}  // namespace

NightPlace placeAt(const NightSky& sky, const SkyBody& body, const NightMoment& moment) {
    NightPlace place;
    place.sighting = sightingAt(sky, body, moment);
    place.horizontal = observedPlace(moment.frame, place.sighting.rightAscension, place.sighting.declination, true);
    return place;
}

namespace {

bool isMinorBody(const SkyBody& body) {
    return body.kind == SkyBodyKind::MinorPlanet || body.kind == SkyBodyKind::Comet;
}

// The places of bodies[which[k]] at moments[k]: the minor planets and comets
// together in the vector lanes (bit for bit their places one at a time), the
// planets one by one.
std::vector<NightPlace> placesAt(const NightSky& sky, std::span<const SkyBody> bodies,
                                 const std::vector<std::size_t>& which, const std::vector<const NightMoment*>& moments,
                                 SeriesPath path) {
    std::vector<NightPlace> places(which.size());
    std::vector<MinorBodyRequest> requests;
    std::vector<std::size_t> minor;
    for (std::size_t k = 0; k < which.size(); ++k) {
        const SkyBody& body = bodies[which[k]];
        if (isMinorBody(body)) {
            requests.push_back({&body.elements, &body.frame, body.kind == SkyBodyKind::Comet, moments[k]->T,
                                moments[k]->sun});
            minor.push_back(k);
        } else {
            places[k].sighting = sightingAt(sky, body, *moments[k]);
        }
    }
    std::vector<MinorBodySighting> sightings(requests.size());
    minorBodySightings(requests, sightings, path);
    for (std::size_t m = 0; m < minor.size(); ++m)
        places[minor[m]].sighting = {sightings[m].rightAscension, sightings[m].declination, sightings[m].magnitude};
    for (std::size_t k = 0; k < which.size(); ++k)
        places[k].horizontal = observedPlace(moments[k]->frame, places[k].sighting.rightAscension,
                                             places[k].sighting.declination, true);
    return places;
}

}  // namespace

std::vector<NightBest> bestMoments(const NightSky& sky, std::span<const SkyBody> bodies, SeriesPath path) {
    const double start = sky.darkStart(), end = sky.darkEnd();
    const std::size_t n = bodies.size();
    std::vector<NightBest> best(n);
    // The upper transit nearest the window's middle, each body's motion
    // followed by a few steps of its hour angle; the bodies that are still
    // stepping are computed together at each step.
    std::vector<double> t(n);
    std::vector<NightMoment> moments(n);
    std::vector<NightPlace> places(n);
    std::vector<char> settled(n, 0);
    std::vector<std::size_t> stepping(n);
    for (std::size_t i = 0; i < n; ++i) stepping[i] = i;
    {
        const std::vector<NightPlace> middle =
            placesAt(sky, bodies, stepping, std::vector<const NightMoment*>(n, &sky.middleMoment()), path);
        for (std::size_t i = 0; i < n; ++i)
            t[i] = sky.middleMoment().frame.ut - middle[i].horizontal.hourAngle / HOUR_ANGLE_PER_DAY;
    }
    for (int step = 0; step < MOST_STEPS; ++step) {
        std::vector<std::size_t> now;
        for (std::size_t i : stepping)
            if (t[i] > start - 0.1 && t[i] < end + 0.1) now.push_back(i);
        if (now.empty()) break;
        std::vector<const NightMoment*> at;
        for (std::size_t i : now) {
            moments[i] = sky.at(t[i]);
            at.push_back(&moments[i]);
        }
        const std::vector<NightPlace> found = placesAt(sky, bodies, now, at, path);
        stepping.clear();
        for (std::size_t k = 0; k < now.size(); ++k) {
            const std::size_t i = now[k];
            places[i] = found[k];
            const double next = t[i] - places[i].horizontal.hourAngle / HOUR_ANGLE_PER_DAY;
            if (std::fabs(next - t[i]) < SETTLED) {
                settled[i] = 1;
            } else {
                t[i] = next;
                stepping.push_back(i);
            }
        }
    }
    // No transit in the window: the higher of its ends.
    std::vector<std::size_t> ends;
    for (std::size_t i = 0; i < n; ++i) {
        if (settled[i] && t[i] > start && t[i] < end) best[i] = bestAt(moments[i], places[i], true);
        else ends.push_back(i);
    }
    if (!ends.empty()) {
        const std::vector<NightPlace> first =
            placesAt(sky, bodies, ends, std::vector<const NightMoment*>(ends.size(), &sky.duskMoment()), path);
        const std::vector<NightPlace> last =
            placesAt(sky, bodies, ends, std::vector<const NightMoment*>(ends.size(), &sky.dawnMoment()), path);
        for (std::size_t k = 0; k < ends.size(); ++k)
            best[ends[k]] = first[k].horizontal.altitude >= last[k].horizontal.altitude
                                ? bestAt(sky.duskMoment(), first[k], false)
                                : bestAt(sky.dawnMoment(), last[k], false);
    }
    return best;
}

NightBest bestMoment(const NightSky& sky, const SkyBody& body, SeriesPath path) {
    return bestMoments(sky, std::span<const SkyBody>(&body, 1), path).front();
}

bool meetsCriteria(const NightBest& best, const TonightCriteria& criteria, const SkyBody& body) {
    if (!(best.altitude >= criteria.minAltitude)) return false;
    const bool planet = body.kind == SkyBodyKind::Planet || body.kind == SkyBodyKind::Moon;
    if (!planet && !(best.magnitude <= criteria.brighter)) return false;
    if (!(best.elongation >= criteria.minElongation)) return false;
    if (criteria.moonDistance && !(best.moonSeparation > *criteria.moonDistance)) return false;
    return true;
}
