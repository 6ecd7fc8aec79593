// The events of one day at a site: rise, transit and set of each body, the
// three twilights, and the Moon's phase.
//
// Each body's geocentric place is computed exactly (runs/SkyPlaces) every
// two hours through the day and interpolated between (four-point Lagrange:
// under 0.01″ for the Moon); the observer's place is taken off it at every
// instant looked at, and the altitude follows from the site's frame. The
// altitude is sampled every ten minutes and each crossing refined to a
// tenth of a second. Rise and set are those of the body's centre at the
// standard altitude (observer/RiseSet.h), transit the upper meridian
// passage, its altitude the apparent (refracted) one.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "astro/PlanetTheory.h"
#include "observer/ObserverFrame.h"
#include "observer/RiseSet.h"
#include "runs/SkyPlaces.h"

struct BodyDayEvents {
    std::string name;
    std::optional<double> rise;     // UT Julian Dates, within the day
    std::optional<double> transit;
    std::optional<double> set;
    double transitAltitude = 0;     // radians, apparent; with a transit only
    DayCourse course = DayCourse::Crosses;  // AlwaysAbove: circumpolar; AlwaysBelow: does not rise
};

// One twilight: the Sun's centre crossing its altitude. dawn: going up,
// dusk: going down. course AlwaysAbove: the Sun stays above it all day (no
// darkness of that kind); AlwaysBelow: it stays below (the twilight's
// darkness lasts all day).
struct TwilightEvents {
    double altitude;  // radians: −6°, −12°, −18°
    std::optional<double> dawn;
    std::optional<double> dusk;
    DayCourse course = DayCourse::Crosses;
};

struct MoonPhaseAt {
    double ut = 0;
    double illuminated = 0;  // 0..1
    double elongation = 0;   // the Moon's ecliptic longitude less the Sun's, 0..2π (waxing below π)
};

struct DayEvents {
    std::vector<BodyDayEvents> bodies;  // in the order asked
    TwilightEvents civil{CIVIL_TWILIGHT, {}, {}, DayCourse::Crosses};
    TwilightEvents nautical{NAUTICAL_TWILIGHT, {}, {}, DayCourse::Crosses};
    TwilightEvents astronomical{ASTRONOMICAL_TWILIGHT, {}, {}, DayCourse::Crosses};
    MoonPhaseAt moon;
};

// The day from firstUt to lastUt (UT Julian Dates: the site's civil day,
// which the caller sets from its zone) for the bodies; frame must cover the
// day; theory holds records 0, 3 and those the bodies need. The Moon's
// phase is given at lastUt, the night that ends the day.
DayEvents computeDayEvents(const PlanetTheory& theory, const std::vector<SkyBody>& bodies, const ObserverFrame& frame,
                           double firstUt, double lastUt);

// The phase's name from the elongation: "new moon", "waxing crescent",
// "first quarter", "waxing gibbous", "full moon", "waning gibbous", "last
// quarter", "waning crescent" (each the eighth of the cycle centred on it).
const char* moonPhaseName(double elongation);
