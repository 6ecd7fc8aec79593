// The nutation in longitude, IAU 1980 theory truncated to its 63 terms of
// at least 0.0003″.
#pragma once

// T: Julian centuries (TD) from J2000.0. Returns the nutation in longitude
// Δψ (radians).
double nutation(double T);
