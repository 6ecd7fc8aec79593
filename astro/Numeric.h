// Small numeric routines shared by the astronomical library. Every angle that
// passes through them is in radians.
#pragma once

#include <cstdint>

#include "astro/AstroTypes.h"

// c[0] + c[1]·x + … + c[n]·xⁿ by Horner's scheme; c holds n + 1 coefficients,
// lowest power first. A negative degree is the empty polynomial, 0.
double evalPolynomial(const double* c, std::int16_t n, double x);

// x truncated toward zero (−2.7 gives −2.0); values too large to carry a
// fraction come back unchanged.
double integerPart(double x);

// a (radians) reduced into 0..2π.
double normalizeAngle(double a);

// a (radians) reduced into −π..π, closed below: π gives −π.
double normalizeAngleSigned(double a);

// sines[k] = sin(k·a), cosines[k] = cos(k·a) for k = 1..n, from one sine and
// one cosine by the addition theorems; index 0 is never touched, and n < 1
// writes nothing. a in radians.
void multipleAngleSinCos(double a, std::int16_t n, double* sines, double* cosines);

// Longitude, latitude (radians) and radius to x, y, z in the radius's unit.
void sphericalToRect(const SphericalCoord& in, RectCoord& out);

// x, y, z to longitude in 0..2π, latitude in −π/2..π/2 (radians) and radius.
// The zero vector has no direction and gives 0, 0, 0.
void rectToSpherical(const RectCoord& in, SphericalCoord& out);
