// The observer's frame: where the site is and how the sky stands above it at
// any instant of a span, from ERFA. Built once for the span (an Earth
// ephemeris every four days and the celestial intermediate pole every day,
// the costly parts), then asked for any instant at a small cost, so that a
// year's hourly table or the events of many bodies share the Earth's
// rotation, orientation and motion.
//
// Frames: GCRS and ICRS are taken as the FK5 equator and equinox of J2000.0
// that the positions of this program are referred to (they differ by under
// 0.03″). Times: ut is UT (UTC, or UT1 where the leap-second table ends; see
// observer/TimeScale.h), tt its TT. Polar motion is neglected (under 0.5″).
#pragma once

#include <erfa.h>
#include <erfam.h>

#include <vector>

#include "astro/AstroTypes.h"
#include "observer/Atmosphere.h"
#include "observer/Site.h"

// The frame at one instant.
struct ObserverInstant {
    double ut;  // Julian Dates
    double tt;
    // ERFA's star-independent parameters from the astrometric place (ICRS)
    // to the observed one: light deflection by the Sun, annual and diurnal
    // aberration, precession-nutation, the Earth's rotation, the site, and
    // the refraction of the frame's atmosphere.
    eraASTROM astrom;
    RectCoord position;  // the observer's geocentric place, GCRS, AU
    RectCoord velocity;  // and its velocity about the geocentre, AU per day
};

class ObserverFrame {
public:
    // For instants from firstUt to lastUt (UT Julian Dates, firstUt <= lastUt).
    ObserverFrame(const Site& site, const Atmosphere& atmosphere, double firstUt, double lastUt);

    // The frame at ut. Inside the span the Earth's place and velocity are
    // interpolated between the ephemeris of every fourth day (cubic Hermite:
    // under 10 km and 0.1 m/s) and the pole between the days (four-point
    // Lagrange: under 0.0001″); outside it they are computed at ut itself.
    ObserverInstant at(double ut) const;

    const Site& site() const { return site_; }
    const Atmosphere& atmosphere() const { return atmosphere_; }

private:
    struct EarthNode {
        double barycentric[2][3];  // position AU, velocity AU/day
        double heliocentric[2][3];
    };
    struct PoleNode {
        double x, y, s;
    };
    ObserverInstant instant(double ut, double tt, const double barycentric[2][3], const double heliocentric[3],
                            const PoleNode& pole) const;

    Site site_;
    Atmosphere atmosphere_;
    double refa_ = 0, refb_ = 0;
    double firstTt_ = 0;        // of the first node of each kind
    double firstEarthTt_ = 0;
    std::vector<PoleNode> poles_;
    std::vector<EarthNode> earth_;
};

// Where a body stands for the observer.
struct HorizontalPlace {
    double azimuth;    // radians, from the north through the east, 0..2π
    double altitude;   // radians; refracted or not as asked
    double hourAngle;  // radians, −π..π, west positive
};

// The observed place of a body whose astrometric place for this observer
// (topocentric, light time included, ICRS) is ra, dec (radians): through
// eraAtciq (deflection, aberration, precession-nutation to CIRS) and
// eraAtioq (Earth's rotation, site, and refraction when refracted is true).
HorizontalPlace observedPlace(const ObserverInstant& frame, double ra, double dec, bool refracted);

// A GCRS vector in the mean ecliptic and equinox of the TT date (the frame
// of the Sun, the Moon and the planets of this program's theory) and in the
// ecliptic of J2000.0 (Pluto's): ERFA's IAU 2006 ecliptic, which differs
// from the theory's by milliarcseconds, nothing to a site's few thousand
// kilometres.
RectCoord eclipticOfDate(const RectCoord& gcrs, double tt);
RectCoord eclipticOfJ2000(const RectCoord& gcrs);

// The angle between two directions given as right ascension and
// declination (radians), 0..π.
double angularSeparation(double ra1, double dec1, double ra2, double dec2);
