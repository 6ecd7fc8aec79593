#include "tools/strchart/SkyProjection.h"

#include <cmath>

#include "astro/Constants.h"
#include "astro/Elementary.h"

namespace strtools {

namespace {

constexpr double STEREOGRAPHIC_REACH_DEGREES = 160.0;
constexpr double MERCATOR_POLE_GAP_DEGREES = 1.0;

}  // namespace

bool projectSky(const SkyProjection& projection, double raDegrees, double decDegrees, PlanePoint& plane) {
    double dRa = std::remainder(raDegrees - projection.centreRa, 360.0) * DEGREE_TO_RAD;
    const double dec = decDegrees * DEGREE_TO_RAD;
    if (projection.kind == ProjectionKind::Mercator) {
        if (std::fabs(decDegrees) > 90.0 - MERCATOR_POLE_GAP_DEGREES) return false;
        plane = {dRa, logarithm(tangent(PI / 4 + dec / 2))};
        return true;
    }
    const double dec0 = projection.centreDec * DEGREE_TO_RAD;
    const double cosC = sine(dec0) * sine(dec) + cosine(dec0) * cosine(dec) * cosine(dRa);
    if (cosC < cosine(STEREOGRAPHIC_REACH_DEGREES * DEGREE_TO_RAD)) return false;
    const double k = 2.0 / (1.0 + cosC);
    plane = {k * cosine(dec) * sine(dRa),
             k * (cosine(dec0) * sine(dec) - sine(dec0) * cosine(dec) * cosine(dRa))};
    return true;
}

bool unprojectSky(const SkyProjection& projection, const PlanePoint& plane, double& raDegrees, double& decDegrees) {
    if (projection.kind == ProjectionKind::Mercator) {
        raDegrees = projection.centreRa + plane.x * DEGREES_PER_RADIAN;
        decDegrees = (2 * arctangent(exponential(plane.y)) - PI / 2) * DEGREES_PER_RADIAN;
    } else {
        const double dec0 = projection.centreDec * DEGREE_TO_RAD;
        const double rho = hypotenuse(plane.x, plane.y);
        if (rho == 0) {
            raDegrees = projection.centreRa;
            decDegrees = projection.centreDec;
        } else {
            // The direction's components towards the pole and in the equator, kept
            // as a vector so that atan2 stays accurate near the poles.
            const double c = 2 * arctangent(rho / 2);
            const double z = cosine(c) * sine(dec0) + plane.y * sine(c) * cosine(dec0) / rho;
            const double along = cosine(dec0) * cosine(c) - plane.y * sine(dec0) * sine(c) / rho;
            const double across = plane.x * sine(c) / rho;
            decDegrees = arctangent2(z, hypotenuse(along, across)) * DEGREES_PER_RADIAN;
            raDegrees = projection.centreRa + arctangent2(across, along) * DEGREES_PER_RADIAN;
        }
    }
    raDegrees = std::fmod(raDegrees, 360.0);
    if (raDegrees < 0) raDegrees += 360.0;
    return std::isfinite(raDegrees) && std::isfinite(decDegrees);
}

double angularSeparation(double ra1, double dec1, double ra2, double dec2) {
    // The haversine form keeps its accuracy for the small separations of a finder field.
    const double dDec = (dec2 - dec1) * DEGREE_TO_RAD, dRa = (ra2 - ra1) * DEGREE_TO_RAD;
    const double h = sine(dDec / 2) * sine(dDec / 2) + cosine(dec1 * DEGREE_TO_RAD) *
                                                                   cosine(dec2 * DEGREE_TO_RAD) * sine(dRa / 2) *
                                                                   sine(dRa / 2);
    return 2 * arcsine(std::sqrt(std::fmin(1.0, h))) * DEGREES_PER_RADIAN;
}

double stereographicAngle(double r) { return 2 * arctangent(r / 2) * DEGREES_PER_RADIAN; }

double mercatorScaleAt(double decDegrees) { return 1.0 / cosine(decDegrees * DEGREE_TO_RAD); }

}  // namespace strtools
