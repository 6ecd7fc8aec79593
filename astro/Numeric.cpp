#include "astro/Numeric.h"

#include <cmath>

#include "astro/Constants.h"
#include "astro/Elementary.h"

double evalPolynomial(const double* c, std::int16_t n, double x) {
    if (n < 0) {
        return 0.0;
    }
    double r = c[n];
    for (int k = n - 1; k >= 0; --k) {
        r = c[k] + r * x;
    }
    return r;
}

double integerPart(double x) {
    double whole = 0.0;
    std::modf(x, &whole);
    return whole;
}

double normalizeAngle(double a) {
    return a - TWO_PI * std::floor(a / TWO_PI);
}

double normalizeAngleSigned(double a) {
    return a - TWO_PI * std::floor(a / TWO_PI + 0.5);
}

void multipleAngleSinCos(double a, std::int16_t n, double* sines, double* cosines) {
    if (n < 1) {
        return;
    }
    const double s1 = sine(a);
    const double c1 = cosine(a);
    sines[1] = s1;
    cosines[1] = c1;
    for (int k = 2; k <= n; ++k) {
        sines[k] = sines[k - 1] * c1 + cosines[k - 1] * s1;
        cosines[k] = cosines[k - 1] * c1 - sines[k - 1] * s1;
    }
}

void sphericalToRect(const SphericalCoord& in, RectCoord& out) {
    const double cosLat = cosine(in.latitude);
    out.x = cosine(in.longitude) * in.radius * cosLat;
    out.y = sine(in.longitude) * in.radius * cosLat;
    out.z = sine(in.latitude) * in.radius;
}

void rectToSpherical(const RectCoord& in, SphericalCoord& out) {
    const double radius = std::sqrt(in.y * in.y + in.x * in.x + in.z * in.z);
    if (radius == 0.0) {
        out = SphericalCoord{0.0, 0.0, 0.0};
        return;
    }
    double longitude = arctangent2(in.y, in.x);
    if (longitude < 0.0) {
        longitude += TWO_PI;
    }
    out.longitude = longitude;
    out.radius = radius;
    out.latitude = arcsine(in.z / radius);
}
