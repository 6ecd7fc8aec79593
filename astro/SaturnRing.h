// The aspect of Saturn's ring that enters Saturn's magnitude.
#pragma once

#include "astro/AstroTypes.h"

struct SaturnRingAspect {
    double b;       // B: saturnicentric latitude of the Earth on the ring plane, radians, + north
    double deltaU;  // ΔU: angle between the Sun and the Earth seen from Saturn in the ring plane, radians, 0..π
};

// Ring tilt B and ΔU at T (Julian centuries from J2000.0, the date of the
// position), from Saturn's heliocentric ecliptic position (l, b, r) at the
// light-time-corrected instant and its geocentric one (λ, β; distance unused),
// both referred to the ecliptic and mean equinox of the date.
SaturnRingAspect saturnRing(double T, const SphericalCoord& heliocentric, const SphericalCoord& geocentric);
