// Rigorous precession of equatorial coordinates with the IAU 1976 angles
// zeta, z and theta (FK5 system).
#pragma once

// Refers ra, dec (radians, read and replaced) from the mean equator and
// equinox of T0 to those of T (both Julian centuries from J2000.0, dynamical
// time). The returned right ascension lies in 0..2π.
void precessEquatorial(double T0, double T, double& ra, double& dec);
