#include "runs/ObserverEvents.h"

#include <erfa.h>
#include <erfam.h>

#include <algorithm>
#include <array>
#include <cmath>

#include "astro/Constants.h"
#include "astro/Elementary.h"

namespace {

constexpr double NODE_STEP = 2.0 / 24.0;       // days between exact places
constexpr double SAMPLE_STEP = 10.0 / 1440.0;  // days between altitudes looked at
constexpr double ARCSECOND = ARCSECOND_TO_RAD;

double centuries(double tt) { return (tt - J2000_JD) / DAYS_PER_JULIAN_CENTURY; }

// A body's geocentric vector (FK5 J2000.0, AU) at nodes NODE_STEP apart in
// UT, interpolated between them.
class GeocentricTrack {
public:
    GeocentricTrack(const SkyBlock& block, const SkyBody& body, double firstNodeUt) : firstUt_(firstNodeUt) {
        std::vector<SkyPlace> places(block.size());
        block.places(body, places);
        nodes_.reserve(places.size());
        for (const SkyPlace& p : places) {
            const double c = cosine(p.declination);
            nodes_.push_back({p.distance * c * cosine(p.rightAscension), p.distance * c * sine(p.rightAscension),
                              p.distance * sine(p.declination)});
        }
    }

    RectCoord at(double ut) const {
        const double x = (ut - firstUt_) / NODE_STEP;
        long i = static_cast<long>(std::floor(x));
        i = std::clamp(i, 1L, static_cast<long>(nodes_.size()) - 3);
        const double u = x - static_cast<double>(i);
        const RectCoord* p = &nodes_[static_cast<std::size_t>(i - 1)];
        const double um = u + 1, u1 = u - 1, u2 = u - 2;
        const double a = -u * u1 * u2 / 6, b = um * u1 * u2 / 2, c = -um * u * u2 / 2, d = um * u * u1 / 6;
        return {a * p[0].x + b * p[1].x + c * p[2].x + d * p[3].x, a * p[0].y + b * p[1].y + c * p[2].y + d * p[3].y,
                a * p[0].z + b * p[1].z + c * p[2].z + d * p[3].z};
    }

private:
    double firstUt_;
    std::vector<RectCoord> nodes_;
};

// The body seen from the site at one instant.
struct Seen {
    double ra, dec, distance;
};

Seen seenFrom(const GeocentricTrack& track, const ObserverInstant& frame) {
    const RectCoord g = track.at(frame.ut);
    const RectCoord v{g.x - frame.position.x, g.y - frame.position.y, g.z - frame.position.z};
    const double distance = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    return {arctangent2(v.y, v.x), arcsine(v.z / distance), distance};
}

// The standard altitude of a body's centre at its distance (AU).
double standardAltitude(const SkyBody& body, double distance) {
    if (body.kind == SkyBodyKind::Moon)
        return HORIZON_REFRACTION - arcsine(MOON_RADIUS_KM / (distance * KM_PER_AU));
    if (body.kind == SkyBodyKind::Planet && body.planet == Sun)
        return HORIZON_REFRACTION - SUN_RADIUS_ARCSEC_AT_1AU / distance * ARCSECOND;
    return HORIZON_REFRACTION;
}

// What the day's search looks at for one body, at the shared sample instants.
struct BodySearch {
    const SkyBody& body;
    const GeocentricTrack& track;
    const ObserverFrame& frame;

    double aboveStandard(const ObserverInstant& at) const {
        const Seen s = seenFrom(track, at);
        return observedPlace(at, s.ra, s.dec, false).altitude - standardAltitude(body, s.distance);
    }
    double hourAngle(const ObserverInstant& at) const {
        const Seen s = seenFrom(track, at);
        return observedPlace(at, s.ra, s.dec, false).hourAngle;
    }
};

}  // namespace

const char* moonPhaseName(double elongation) {
    static constexpr const char* NAMES[8] = {"new moon",  "waxing crescent", "first quarter", "waxing gibbous",
                                             "full moon", "waning gibbous",  "last quarter",  "waning crescent"};
    const double eighth = TWO_PI / 8;
    long k = static_cast<long>(std::floor((elongation + eighth / 2) / eighth)) % 8;
    if (k < 0) k += 8;
    return NAMES[k];
}

DayEvents computeDayEvents(const PlanetTheory& theory, const std::vector<SkyBody>& bodies, const ObserverFrame& frame,
                           double firstUt, double lastUt) {
    DayEvents events;
    // Nodes from two before the day to two after it, so every instant of
    // the day has two on each side.
    const double firstNode = firstUt - 2 * NODE_STEP;
    const int nodes = static_cast<int>(std::ceil((lastUt - firstNode) / NODE_STEP)) + 3;
    std::vector<double> T(static_cast<std::size_t>(nodes));
    for (int k = 0; k < nodes; ++k) T[static_cast<std::size_t>(k)] = centuries(frame.at(firstNode + k * NODE_STEP).tt);
    const SkyBlock block(theory, T, {});

    // The frames of the samples, shared by every body.
    const int samples = static_cast<int>(std::ceil((lastUt - firstUt) / SAMPLE_STEP - 1e-9)) + 1;
    const double step = (lastUt - firstUt) / (samples - 1);
    std::vector<ObserverInstant> frames;
    frames.reserve(static_cast<std::size_t>(samples));
    for (int i = 0; i < samples; ++i) frames.push_back(frame.at(firstUt + i * step));

    const SkyBody sunBody = planetBody(Sun);
    const GeocentricTrack sunTrack(block, sunBody, firstNode);
    std::vector<double> values(frames.size()), hourAngles(frames.size());

    for (const SkyBody& body : bodies) {
        const bool isSun = body.kind == SkyBodyKind::Planet && body.planet == Sun;
        const GeocentricTrack own = isSun ? sunTrack : GeocentricTrack(block, body, firstNode);
        const BodySearch search{body, own, frame};
        for (std::size_t i = 0; i < frames.size(); ++i) {
            values[i] = search.aboveStandard(frames[i]);
            hourAngles[i] = search.hourAngle(frames[i]);
        }
        const auto above = [&](double ut) { return search.aboveStandard(frame.at(ut)); };
        const auto hour = [&](double ut) { return search.hourAngle(frame.at(ut)); };
        const std::vector<Crossing> crossings = findCrossings(values, firstUt, step, above);
        const RiseAndSet riseSet = riseAndSet(values, crossings);
        BodyDayEvents day;
        day.name = body.name;
        day.rise = riseSet.rise;
        day.set = riseSet.set;
        day.course = riseSet.course;
        day.transit = findTransit(hourAngles, firstUt, step, hour);
        if (day.transit) {
            const ObserverInstant at = frame.at(*day.transit);
            const Seen s = seenFrom(own, at);
            day.transitAltitude = observedPlace(at, s.ra, s.dec, true).altitude;
        }
        events.bodies.push_back(std::move(day));
    }

    // The twilights from the Sun's geometric altitude.
    std::vector<double> sunAltitudes(frames.size());
    const auto sunAltitude = [&](const ObserverInstant& at) {
        const Seen s = seenFrom(sunTrack, at);
        return observedPlace(at, s.ra, s.dec, false).altitude;
    };
    for (std::size_t i = 0; i < frames.size(); ++i) sunAltitudes[i] = sunAltitude(frames[i]);
    for (TwilightEvents* twilight : {&events.civil, &events.nautical, &events.astronomical}) {
        std::vector<double> v(sunAltitudes.size());
        for (std::size_t i = 0; i < v.size(); ++i) v[i] = sunAltitudes[i] - twilight->altitude;
        const double level = twilight->altitude;
        const auto f = [&](double ut) { return sunAltitude(frame.at(ut)) - level; };
        const RiseAndSet found = riseAndSet(v, findCrossings(v, firstUt, step, f));
        twilight->dawn = found.rise;
        twilight->dusk = found.set;
        twilight->course = found.course;
    }

    // The Moon's phase at the day's end, from the geocentric Moon and Sun.
    const SkyBlock end(theory, std::vector<double>{centuries(frame.at(lastUt).tt)}, {});
    std::array<SkyPlace, 1> moon{}, sun{};
    end.places(moonBody(), moon);
    end.places(sunBody, sun);
    double moonLongitude = 0, moonLatitude = 0, sunLongitude = 0, sunLatitude = 0;
    eraEqec06(ERFA_DJ00, 0.0, moon[0].rightAscension, moon[0].declination, &moonLongitude, &moonLatitude);
    eraEqec06(ERFA_DJ00, 0.0, sun[0].rightAscension, sun[0].declination, &sunLongitude, &sunLatitude);
    events.moon.ut = lastUt;
    events.moon.illuminated = moon[0].illuminated;
    events.moon.elongation = eraAnp(moonLongitude - sunLongitude);
    return events;
}
