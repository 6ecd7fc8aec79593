// A body's best moment of the night: when it stands highest during the dark
// window, and what an observer decides by then. For a body that crosses the
// meridian above the pole's side of the horizon in the dark window that is
// its upper transit (found to a tenth of a second by the hour angle of its
// place at the instant, so a moving body's own motion is in it); otherwise
// it stands highest at the start or the end of the window, whichever finds
// it higher.
//
// What a body is listed by is decided at that moment: its apparent
// (refracted) altitude, its magnitude, its elongation from the Sun and its
// distance from the Moon, all as seen from the site.
#pragma once

#include <optional>
#include <span>
#include <vector>

#include "astro/SeriesForDates.h"
#include "runs/NightSky.h"
#include "runs/SkyPlaces.h"

struct NightBest {
    double ut = 0;          // UT Julian Date
    bool atTransit = false; // else at an end of the dark window
    double altitude = 0;    // apparent, refracted, radians
    double azimuth = 0;     // from the north through the east
    double rightAscension = 0;  // astrometric J2000.0 seen from the site, radians
    double declination = 0;
    double magnitude = 0;       // as the runs give it
    double elongation = 0;      // from the Sun, radians
    double moonSeparation = 0;  // from the Moon's centre, radians
    double moonIlluminated = 0; // 0..1
};

// The best moment of body in sky's dark window (which must exist).
NightBest bestMoment(const NightSky& sky, const SkyBody& body, SeriesPath path = SeriesPath::Best);

// The best moments of many bodies, bit for bit those of bestMoment: the
// minor planets and comets among them computed together in the vector lanes
// (path as the series take it) at each step of the search.
std::vector<NightBest> bestMoments(const NightSky& sky, std::span<const SkyBody> bodies,
                                   SeriesPath path = SeriesPath::Best);

// What the list asks of a body at its best moment. Angles in radians.
struct TonightCriteria {
    double minAltitude = 0;
    double brighter = 12;                 // minor planets and comets only: the planets are listed at any magnitude
    double minElongation = 0;
    std::optional<double> moonDistance;   // farther than this from the Moon, when given
};

bool meetsCriteria(const NightBest& best, const TonightCriteria& criteria, const SkyBody& body);

// The body's apparent altitude (radians) at a moment, refracted, and where
// it stands there.
struct NightPlace {
    Sighting sighting;
    HorizontalPlace horizontal;
};
NightPlace placeAt(const NightSky& sky, const SkyBody& body, const NightMoment& moment);
