// The fundamental arguments of the Moon's motion of the ELP-2000/82 theory.
#pragma once

// T: Julian centuries (TD) from J2000.0. Writes the Moon's mean elongation D,
// the Sun's mean anomaly M, the Moon's mean anomaly Mp and the Moon's argument
// of latitude F (radians, each in 0..2π) and E, the factor of the decreasing
// eccentricity of the Earth's orbit (dimensionless, 1 at J2000.0).
void lunarArguments(double T, double& D, double& M, double& Mp, double& F, double& E);
