// The air mass along the line of sight.
#pragma once

// Relative air mass (1 at the zenith) at an apparent altitude (radians,
// refraction included), from F. Kasten and A. T. Young, "Revised optical air
// mass tables and approximation formula", Applied Optics 28, 4735 (1989):
// X = 1 / (sin h + 0.50572 (h + 6.07995°)^−1.6364), h in degrees; about 38
// at the horizon. Negative (none) below the horizon.
double airmass(double apparentAltitude);
