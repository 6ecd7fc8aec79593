// Pluto's heliocentric position from a built-in periodic series of 43 terms
// in the mean longitudes of Jupiter, Saturn and Pluto.
#pragma once

#include "astro/AstroTypes.h"

// T: Julian centuries (TD) from J2000.0. out: heliocentric ecliptic longitude
// (radians, 0..2π), latitude (radians) and radius vector (AU), ecliptic and
// equinox J2000.0.
void plutoPosition(double T, SphericalCoord& out);
