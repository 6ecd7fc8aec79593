#include "runs/NightBest.h"

#include <cmath>

#include "astro/Constants.h"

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

NightBest bestMoment(const NightSky& sky, const SkyBody& body) {
    const double start = sky.darkStart(), end = sky.darkEnd();
    // The upper transit nearest the window's middle, the body's motion
    // followed by a few steps of the hour angle.
    NightMoment moment = sky.middleMoment();
    NightPlace place = placeAt(sky, body, moment);
    double t = moment.frame.ut - place.horizontal.hourAngle / HOUR_ANGLE_PER_DAY;
    bool settled = false;
    for (int step = 0; step < MOST_STEPS && t > start - 0.1 && t < end + 0.1; ++step) {
        moment = sky.at(t);
        place = placeAt(sky, body, moment);
        const double next = t - place.horizontal.hourAngle / HOUR_ANGLE_PER_DAY;
        if (std::fabs(next - t) < SETTLED) {
            settled = true;
            break;
        }
        t = next;
    }
    if (settled && t > start && t < end) return bestAt(moment, place, true);
    // No transit in the window: the higher of its ends.
    const NightPlace first = placeAt(sky, body, sky.duskMoment());
    const NightPlace last = placeAt(sky, body, sky.dawnMoment());
    return first.horizontal.altitude >= last.horizontal.altitude
               ? bestAt(sky.duskMoment(), first, false)
               : bestAt(sky.dawnMoment(), last, false);
}

bool meetsCriteria(const NightBest& best, const TonightCriteria& criteria, const SkyBody& body) {
    if (!(best.altitude >= criteria.minAltitude)) return false;
    const bool planet = body.kind == SkyBodyKind::Planet || body.kind == SkyBodyKind::Moon;
    if (!planet && !(best.magnitude <= criteria.brighter)) return false;
    if (!(best.elongation >= criteria.minElongation)) return false;
    if (criteria.moonDistance && !(best.moonSeparation > *criteria.moonDistance)) return false;
    return true;
}
