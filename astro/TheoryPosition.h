// Heliocentric positions from records of the planetary theory (VSOP87 form),
// corrected from the VSOP87 dynamical frame to FK5. Every function only reads
// the theory, so any number of threads may evaluate one theory at once.
#pragma once

#include "astro/AstroTypes.h"
#include "astro/PlanetTheory.h"

// The record at T (Julian centuries of TD from J2000.0) -> heliocentric
// ecliptic longitude, latitude (rad) and radius (AU), FK5, in the record's
// frame (J2000.0 for record 0, mean equinox of date otherwise). The longitude
// lies in 0..2pi before the FK5 correction and is not reduced after it.
void theoryPosition(const TheoryRecord& record, double T, SphericalCoord& out);

// The same sums with one call of the standard cosine per term, in the same
// order: the reference that the fast evaluation is measured against.
void theoryPositionReference(const TheoryRecord& record, double T, SphericalCoord& out);

// Record 0..8 of the theory; a record the theory does not hold (or a number
// outside 0..8) gives zeros in all three fields.
void theoryPosition(const PlanetTheory& theory, int record, double T, SphericalCoord& out);

// body 9 (Pluto): plutoPosition (J2000.0, needs no record); otherwise
// theoryPosition(theory, body, T, out) with body read as a record number.
void heliocentricPlanet(const PlanetTheory& theory, int body, double T, SphericalCoord& out);

// Geometric geocentric Sun at T from Earth record 3 (date) or 0 (J2000.0):
// longitude + pi reduced into 0..2pi, latitude negated, distance in AU.
void geocentricSun(const PlanetTheory& theory, double T, int record, SphericalCoord& out);

// The same turn-round from the Earth's heliocentric position (rad, AU) as
// theoryPosition gave it: the geometric geocentric Sun in the Earth's frame.
SphericalCoord sunFromEarth(const SphericalCoord& earth);
