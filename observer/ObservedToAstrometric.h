// The way back from the observer's sky to the catalogue's: the astrometric
// direction (ICRS, taken as FK5 J2000.0) that appears at a given azimuth and
// altitude from the site at an instant, the inverse of observedPlace. Used
// to draw the horizon, or a circle of equal altitude, among the stars.
#pragma once

#include "observer/ObserverFrame.h"

struct AstrometricPlace {
    double rightAscension;  // radians, 0..2π
    double declination;
};

// azimuth from the north through the east, altitude (radians); refracted:
// the altitude is the apparent one (the frame's atmosphere applied), else
// the geometric one. Through eraAtoiq (refraction, site, Earth's rotation
// to CIRS) and eraAticq (precession-nutation, aberration, light deflection
// back to the ICRS).
AstrometricPlace astrometricPlaceOf(const ObserverInstant& frame, double azimuth, double altitude, bool refracted);
