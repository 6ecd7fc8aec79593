#include "astro/MoonPhase.h"

#include <cmath>

#include "astro/Constants.h"

double moonIlluminatedFraction(const SphericalCoord& moon, const SphericalCoord& sun, double dpsi) {
    const double apparentLongitude = moon.longitude + dpsi;
    const double elongation = std::acos(std::cos(moon.latitude) * std::cos(apparentLongitude - sun.longitude));
    const double R = sun.radius;
    double phaseAngle =
        std::atan(R * std::sin(elongation) / (moon.radius / KM_PER_AU - R * std::cos(elongation)));
    // The numerator is never negative, so the sign of the quotient is that of
    // the denominator; at an exact conjunction the quotient is −0, which is a
    // phase angle of π (new moon), not 0 (full moon).
    if (std::signbit(phaseAngle)) {
        phaseAngle += PI;
    }
    return (std::cos(phaseAngle) + 1.0) / 2.0;
}
