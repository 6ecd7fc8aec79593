// From the dynamical frame of the planetary theory (VSOP87) to FK5.
#pragma once

#include "astro/AstroTypes.h"

// Heliocentric ecliptic longitude L, latitude B (rad) and radius R (AU) summed
// from a record of the theory at T (Julian centuries of TD from J2000.0) ->
// the same position in FK5: the longitude reduced into 0..2pi, then corrected
// (and not reduced again), the latitude corrected, the radius unchanged.
SphericalCoord fk5FromDynamical(double L, double B, double R, double T);
