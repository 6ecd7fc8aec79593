#include "astro/Fk5Correction.h"

#include <cmath>

#include "astro/Constants.h"
#include "astro/Elementary.h"
#include "astro/Numeric.h"

SphericalCoord fk5FromDynamical(double L, double B, double R, double T) {
    const double longitude = normalizeAngle(L);
    const double shifted = longitude - (1.397 * T + 0.00031 * T * T) * DEGREE_TO_RAD;
    const double cosShifted = cosine(shifted);
    const double sinShifted = sine(shifted);
    const double dL = (-0.09033 + 0.03916 * (cosShifted + sinShifted) * tangent(B)) * ARCSECOND_TO_RAD;
    const double dB = 0.03916 * (cosShifted - sinShifted) * ARCSECOND_TO_RAD;
    SphericalCoord out;
    out.longitude = longitude + dL;
    out.latitude = B + dB;
    out.radius = R;
    return out;
}
