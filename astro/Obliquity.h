// The mean obliquity of the ecliptic.
#pragma once

// T: Julian centuries (TD) from J2000.0. Returns the mean obliquity of the
// ecliptic of date ε₀ (radians), from a degree-10 polynomial in T/100.
double meanObliquity(double T);
