// The sky of a site at one instant as a finder chart shows it: the Moon and
// the Sun where the observer sees them, the horizon as a line among the
// stars, and how far the Moon's glare reaches.
//
// Places are astrometric (J2000.0, ICRS, topocentric, as the stars and the
// tracks of the chart are); altitudes and azimuths are apparent, refracted
// for the frame's air (observedPlace), so that a body the title gives at
// altitude 0 lies on the horizon line. Angles in radians unless named
// otherwise.
#pragma once

#include "observer/ObserverFrame.h"

namespace strtools::chart {

struct MoonSeen {
    double ra, dec;        // astrometric J2000.0, topocentric (the parallax of up to 1 degree included)
    double distanceKm;     // from the observer
    double illuminated;    // lit fraction of the disc, 0..1
    double brightLimb;     // position angle of the bright limb's midpoint, from the north through the east
    HorizontalPlace seen;  // refracted
};

// The Moon as the program computes it (the truncated ELP-2000/82 theory,
// the mean place precessed to J2000.0, no light time; the lit fraction with
// the nutation), with the observer's place taken off the geocentric vector
// in the mean ecliptic of date, as a run from a site does. The Sun of the
// phase is the frame's (ERFA's Earth), seen from the site.
MoonSeen moonSeenFrom(const ObserverInstant& at);

struct SunSeen {
    double ra, dec;  // astrometric J2000.0 from the site
    HorizontalPlace seen;
};
SunSeen sunSeenFrom(const ObserverInstant& at);

// The astrometric place (ra, dec) that the observer sees at azimuth and
// apparent altitude (refracted), to 1e-9 rad of observedPlace's own altitude
// and azimuth: ERFA's inverse chain (eraAtoiq, eraAticq), then corrected by
// the difference observedPlace finds. False if the correction does not
// settle (it settles everywhere but within a few arcseconds of the zenith).
bool skyAt(const ObserverInstant& at, double azimuth, double altitude, double& ra, double& dec);

// The position angle (from the north through the east, 0..2π) at a place of
// the direction towards another, both astrometric ra, dec.
double positionAngle(double ra, double dec, double towardsRa, double towardsDec);

// How far from the Moon its glare spoils a dark sky, in degrees: the radius
// within which the Moon's aureole (the light its forward scattering by the
// air's aerosols sends, which falls off away from it) is brighter than the
// night sky of a dark site, 21.7 V magnitudes per square arcsecond, after
// the model of K. Krisciunas and B. E. Schaefer, "A model of the brightness
// of moonlight", PASP 103, 1033 (1991), with its V extinction of 0.172
// magnitudes per air mass and its air mass X(Z) = (1 - 0.96 sin^2 Z)^-1/2,
// the sky taken at the Moon's own zenith distance: about 78 degrees for a
// full Moon at 45 degrees, 15 for a crescent a quarter lit. 0 when the Moon
// is below the horizon or unlit. illuminated: the lit fraction; altitude:
// the Moon's apparent altitude.
double moonGlareDegrees(double illuminated, double altitude);

}  // namespace strtools::chart
