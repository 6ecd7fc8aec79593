#include "astro/SaturnRing.h"

#include <cmath>

#include "astro/Constants.h"
#include "astro/Elementary.h"
#include "astro/Numeric.h"

SaturnRingAspect saturnRing(double T, const SphericalCoord& helio, const SphericalCoord& geo) {
    const double inc = (28.075216 + (-0.012998 + 0.000004 * T) * T) * DEGREE_TO_RAD;
    const double node = (169.50847 + (1.394681 + 0.000412 * T) * T) * DEGREE_TO_RAD;
    const double sinI = sine(inc);
    const double cosI = cosine(inc);

    const double lambda = geo.longitude;
    const double beta = geo.latitude;
    const double sinBeta = sine(beta);
    const double cosBeta = cosine(beta);
    const double B = arcsine(sinI * cosBeta * sine(lambda - node) - cosI * sinBeta);

    // The Sun seen from Saturn is displaced by aberration; N is the node of
    // Saturn's orbit, which sets the latitude part of that displacement.
    const double N = (113.6655 + 0.8771 * T) * DEGREE_TO_RAD;
    const double l = helio.longitude - 0.00030700341542580256 / helio.radius;
    const double b = helio.latitude - 1.3334315485236678e-05 * cosine(l - N) / helio.radius;
    const double sinB = sine(b);
    const double cosB = cosine(b);

    const double u1 = arctangent2(sinI * sinB + cosI * cosB * sine(l - node), cosB * cosine(l - node));
    const double u2 = arctangent2(sinI * sinBeta + cosI * cosBeta * sine(lambda - node),
                                 cosBeta * cosine(lambda - node));
    // U1 and U2 may fall on either side of ±π; the angle between them is the
    // difference taken the short way round.
    return SaturnRingAspect{B, std::fabs(normalizeAngleSigned(u1 - u2))};
}
