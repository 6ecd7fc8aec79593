#include "tools/strchart/SiteSky.h"

#include <algorithm>
#include <cmath>

#include "astro/Calendar.h"
#include "astro/Constants.h"
#include "astro/Elementary.h"
#include "astro/Geocentric.h"
#include "astro/MoonPhase.h"
#include "astro/MoonPosition.h"
#include "astro/Numeric.h"
#include "astro/Nutation.h"
#include "astro/Obliquity.h"
#include "astro/Precession.h"

namespace strtools::chart {

namespace {

// The Sun from the site, ICRS axes, AU: the frame keeps the observer's
// heliocentric direction and distance.
RectCoord sunFromSite(const ObserverInstant& at) {
    return {-at.astrom.eh[0] * at.astrom.em, -at.astrom.eh[1] * at.astrom.em, -at.astrom.eh[2] * at.astrom.em};
}

void directionOf(const RectCoord& v, double& ra, double& dec) {
    SphericalCoord s{};
    rectToSpherical(v, s);
    ra = s.longitude;
    dec = s.latitude;
}

}  // namespace

MoonSeen moonSeenFrom(const ObserverInstant& at) {
    const double T = julianCenturies(at.tt);
    const double epsilon = meanObliquity(T);
    const double dpsi = nutation(T);
    SphericalCoord moon{};
    moonPosition(T, moon);
    RectCoord geocentric{};
    sphericalToRect(moon, geocentric);
    const RectCoord observer = eclipticOfDate(at.position, at.tt);
    rectToSpherical({geocentric.x - observer.x * KM_PER_AU, geocentric.y - observer.y * KM_PER_AU,
                     geocentric.z - observer.z * KM_PER_AU},
                    moon);
    SphericalCoord sun{};
    rectToSpherical(eclipticOfDate(sunFromSite(at), at.tt), sun);

    MoonSeen seen{};
    seen.distanceKm = moon.radius;
    eclipticToEquatorial(moon.longitude, moon.latitude, epsilon, seen.ra, seen.dec);
    seen.illuminated = moonIlluminatedFraction(moon, sun, dpsi);
    precessEquatorial(T, 0.0, seen.ra, seen.dec);
    const SunSeen sunSeen = sunSeenFrom(at);
    seen.brightLimb = positionAngle(seen.ra, seen.dec, sunSeen.ra, sunSeen.dec);
    seen.seen = observedPlace(at, seen.ra, seen.dec, true);
    return seen;
}

SunSeen sunSeenFrom(const ObserverInstant& at) {
    SunSeen sun{};
    directionOf(sunFromSite(at), sun.ra, sun.dec);
    sun.seen = observedPlace(at, sun.ra, sun.dec, true);
    return sun;
}

bool skyAt(const ObserverInstant& at, double azimuth, double altitude, double& ra, double& dec) {
    eraASTROM astrom = at.astrom;
    // ERFA's inverse refraction is a first-order one; the loop below takes
    // what is left off the observed place that asks for.
    double wantAz = azimuth, wantZd = PI / 2 - altitude;
    for (int round = 0; round < 8; ++round) {
        double ri = 0, di = 0;
        eraAtoiq("A", wantAz, wantZd, &astrom, &ri, &di);
        eraAticq(ri, di, &astrom, &ra, &dec);
        const HorizontalPlace found = observedPlace(at, ra, dec, true);
        const double dAlt = altitude - found.altitude;
        const double dAz = std::remainder(azimuth - found.azimuth, TWO_PI);
        // An azimuth error counts as much as the arc it spans at that altitude.
        if (std::fabs(dAlt) < 1e-10 && std::fabs(dAz * cosine(altitude)) < 1e-10) return true;
        wantZd -= dAlt;
        wantAz += dAz;
    }
    return false;
}

double positionAngle(double ra, double dec, double towardsRa, double towardsDec) {
    const double dRa = towardsRa - ra;
    const double angle = arctangent2(cosine(towardsDec) * sine(dRa),
                                     sine(towardsDec) * cosine(dec) - cosine(towardsDec) * sine(dec) * cosine(dRa));
    return angle < 0 ? angle + TWO_PI : angle;
}

double moonGlareDegrees(double illuminated, double altitude) {
    if (!(altitude > 0) || !(illuminated > 0)) return 0;
    // The phase angle (degrees) of the lit fraction k = (1 + cos a) / 2.
    const double alpha = arccosine(std::clamp(2 * illuminated - 1, -1.0, 1.0)) * DEGREES_PER_RADIAN;
    // The Moon's illuminance above the air (foot-candles), K&S eq. 8.
    const double moonlight = power(10.0, -0.4 * (3.84 + 0.026 * alpha + 4e-9 * power(alpha, 4)));
    // Its light through the air, and the air's share that is scattered (eq. 15),
    // with the sky's path taken as the Moon's.
    constexpr double EXTINCTION = 0.172;
    const double zenith = PI / 2 - altitude;
    const double airMass = 1 / std::sqrt(1 - 0.96 * sine(zenith) * sine(zenith));
    const double through = power(10.0, -0.4 * EXTINCTION * airMass);
    const double scale = moonlight * through * (1 - through);
    // The dark sky in nanolamberts (eq. 1).
    const double darkSky = 34.08 * exponential(20.7233 - 0.92104 * 21.7);
    // Where the aureole's term of the scattering function f(rho) falls to the
    // dark sky: 10^(6.15 - rho/40) beyond 10 degrees, 6.2e7 / rho^2 within.
    const double wanted = darkSky / scale;
    const double far = 40 * (6.15 - logarithm10(wanted));
    if (far >= 10) return std::min(far, 180.0);
    const double near = std::sqrt(6.2e7 / wanted);
    return std::min(near, 10.0);
}

}  // namespace strtools::chart
