// The geocentric Moon from the truncated ELP-2000/82 lunar theory (60 terms
// in longitude and distance, 60 in latitude, and eight additive terms).
#pragma once

#include "astro/AstroTypes.h"

// T: Julian centuries (TD) from J2000.0. out: geocentric ecliptic longitude λ
// (radians, at least 0; may pass 2π by up to the periodic terms) and latitude
// β (radians), mean ecliptic and equinox of date, no nutation; radius: the
// distance between the centres of the Earth and the Moon in kilometres.
void moonPosition(double T, SphericalCoord& out);
