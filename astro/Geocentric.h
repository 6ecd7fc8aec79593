// Geocentric positions from heliocentric ones, and ecliptic to equatorial
// coordinates. Angles in radians, distances in AU; a result is referred to
// the frame of its inputs unless a routine says otherwise.
#pragma once

#include "astro/AstroTypes.h"
#include "astro/PlanetTheory.h"

// Ecliptic longitude lambda and latitude beta to right ascension ra (0..2π)
// and declination dec, for the obliquity epsilon the caller chooses (the
// mean obliquity of the date, or that of J2000.0 for J2000.0 positions).
void eclipticToEquatorial(double lambda, double beta, double epsilon, double& ra, double& dec);

// Geocentric longitude (0..2π), latitude and distance of a body from its
// heliocentric ecliptic position and the observer's (the Earth's), both in
// the same frame. A body of radius 0 yields the Sun seen from the observer.
void geocentricFromSpherical(const SphericalCoord& body, const SphericalCoord& observer,
                             SphericalCoord& out);

// Geocentric longitude or right ascension (0..2π), latitude or declination and
// distance of a body from its heliocentric rectangular vector and the Sun's
// geocentric vector, both in the same frame (equatorial in the minor body run).
void geocentricFromRect(const RectCoord& body, const RectCoord& sun, SphericalCoord& out);

// Rotates a rectangular vector from the J2000.0 dynamical ecliptic of the
// planetary theory to the FK5 equator and equinox of J2000.0.
void vsopEclipticToFk5(const RectCoord& ecliptic, RectCoord& equatorial);

// The Sun's geometric geocentric rectangular coordinates (AU), FK5 equator
// and equinox J2000.0, at T (Julian centuries from J2000.0, dynamical time).
// From record 0 of the theory (zeros when it does not hold it).
void sunRectJ2000(const PlanetTheory& theory, double T, RectCoord& out);
