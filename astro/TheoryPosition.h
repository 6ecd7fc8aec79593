// Heliocentric positions from the loaded records of the planetary theory
// (VSOP87 form), corrected from the VSOP87 dynamical frame to FK5.
#pragma once

#include "astro/AstroTypes.h"

// Record 0..8 (must be loaded) at T (Julian centuries of TD from J2000.0) ->
// heliocentric ecliptic longitude, latitude (rad) and radius (AU), FK5, in
// the record's frame (J2000.0 for record 0, mean equinox of date otherwise).
// The longitude lies in 0..2pi before the FK5 correction and is not reduced
// after it. A record that is not loaded (or a number outside 0..8) gives
// zeros in all three fields.
void theoryPosition(int record, double T, SphericalCoord& out);

// The same sums with one call of the standard cosine per term, in the same
// order: the reference that the fast evaluation is measured against.
void theoryPositionReference(int record, double T, SphericalCoord& out);

// body 9 (Pluto): plutoPosition (J2000.0, needs no record); otherwise
// theoryPosition(body, T, out) with body read as a record number.
void heliocentricPlanet(int body, double T, SphericalCoord& out);

// Geometric geocentric Sun at T from Earth record 3 (date) or 0 (J2000.0):
// longitude + pi reduced into 0..2pi, latitude negated, distance in AU.
void geocentricSun(double T, int record, SphericalCoord& out);
