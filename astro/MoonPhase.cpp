#include "astro/MoonPhase.h"

#include <cmath>

#include "astro/Constants.h"
#include "astro/Elementary.h"

double moonIlluminatedFraction(const SphericalCoord& moon, const SphericalCoord& sun, double dpsi) {
    const double apparentLongitude = moon.longitude + dpsi;
    const double elongation = arccosine(cosine(moon.latitude) * cosine(apparentLongitude - sun.longitude));
    const double R = sun.radius;
    double phaseAngle =
        arctangent(R * sine(elongation) / (moon.radius / KM_PER_AU - R * cosine(elongation)));
    // The numerator is never negative, so the sign of the quotient is that of
    // the denominator; at an exact conjunction the quotient is −0, which is a
    // phase angle of π (new moon), not 0 (full moon).
    if (std::signbit(phaseAngle)) {
        phaseAngle += PI;
    }
    return (cosine(phaseAngle) + 1.0) / 2.0;
}
