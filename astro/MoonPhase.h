// The illuminated fraction of the Moon's disk.
#pragma once

#include "astro/AstroTypes.h"

// moon: geocentric λ, β (radians, mean equinox of date) and distance (km);
// sun: geometric geocentric longitude (radians, mean equinox of date) and
// distance (AU), latitude unused; dpsi: nutation in longitude (radians),
// added to the Moon alone. Returns the illuminated fraction k, 0..1.
double moonIlluminatedFraction(const SphericalCoord& moon, const SphericalCoord& sun, double dpsi);
