#include "astro/Geocentric.h"

#include <cmath>

#include "astro/Constants.h"
#include "astro/Elementary.h"
#include "astro/Numeric.h"
#include "astro/OrbitLanes.h"
#include "astro/TheoryPosition.h"

void eclipticToEquatorial(double lambda, double beta, double epsilon, double& ra, double& dec) {
    const double sinEps = sine(epsilon);
    const double cosEps = cosine(epsilon);
    const double sinLam = sine(lambda);
    const double cosLam = cosine(lambda);
    const double sinBet = sine(beta);
    const double cosBet = cosine(beta);
    double alpha = arctangent2(cosBet * sinLam * cosEps - sinBet * sinEps, cosBet * cosLam);
    if (alpha < 0.0) {
        alpha += TWO_PI;
    }
    ra = alpha;
    dec = arcsine(sinBet * cosEps + cosBet * sinEps * sinLam);
}

void geocentricFromSpherical(const SphericalCoord& body, const SphericalCoord& observer,
                             SphericalCoord& out) {
    RectCoord b{};
    RectCoord o{};
    sphericalToRect(body, b);
    sphericalToRect(observer, o);
    const RectCoord d{b.x - o.x, b.y - o.y, b.z - o.z};
    rectToSpherical(d, out);
}

void geocentricFromRect(const RectCoord& body, const RectCoord& sun, SphericalCoord& out) {
    const lanes::GeocentricIn<double> g =
        lanes::geocentricFromRect(lanes::RectIn<double>{body.x, body.y, body.z}, lanes::RectIn<double>{sun.x, sun.y, sun.z});
    out = SphericalCoord{g.longitude, g.latitude, g.radius};
}

void vsopEclipticToFk5(const RectCoord& e, RectCoord& q) {
    // The published VSOP87-to-FK5 rotation at J2000.0; it already contains
    // the J2000.0 obliquity, so no separate obliquity enters here.
    const double x = e.x + 0.000000440360 * e.y - 0.000000190919 * e.z;
    const double y = -0.000000479966 * e.x + 0.917482137087 * e.y - 0.397776982902 * e.z;
    const double z = 0.397776982902 * e.y + 0.917482137087 * e.z;
    q = RectCoord{x, y, z};
}

void sunRectJ2000(const PlanetTheory& theory, double T, RectCoord& out) {
    SphericalCoord sun{};
    geocentricSun(theory, T, 0, sun);
    RectCoord ecliptic{};
    sphericalToRect(sun, ecliptic);
    vsopEclipticToFk5(ecliptic, out);
}
