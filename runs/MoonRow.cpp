#include "astro/Calendar.h"
#include "astro/Geocentric.h"
#include "astro/MoonPhase.h"
#include "astro/MoonPosition.h"
#include "astro/Numeric.h"
#include "astro/Nutation.h"
#include "astro/Obliquity.h"
#include "astro/Precession.h"
#include "astro/TheoryPosition.h"
#include "runs/PlanetRun.h"

RowPosition moonRowPosition(const PlanetTheory& theory, const CalendarDate& date) {
    const double T = julianCenturies(julianDay(date));
    SphericalCoord sun{};
    geocentricSun(theory, T, 3, sun);
    return moonRowFromSun(T, sun);
}

RowPosition moonRowFromSun(double T, const SphericalCoord& sun) {
    const double epsilon = meanObliquity(T);
    // Nutation enters the illuminated fraction only; the position is the mean
    // one, like every other position of the run.
    const double dpsi = nutation(T);
    SphericalCoord moon{};
    moonPosition(T, moon);

    RowPosition position{0.0, 0.0, 0.0};
    eclipticToEquatorial(moon.longitude, moon.latitude, epsilon, position.rightAscension, position.declination);
    position.magnitude = moonIlluminatedFraction(moon, sun, dpsi);
    precessEquatorial(T, 0.0, position.rightAscension, position.declination);
    return position;
}

RowPosition moonRowSeenFrom(double T, const SphericalCoord& sun, const RectCoord& observerKm, double& distanceKm) {
    const double epsilon = meanObliquity(T);
    const double dpsi = nutation(T);
    SphericalCoord moon{};
    moonPosition(T, moon);
    RectCoord geocentric{};
    sphericalToRect(moon, geocentric);
    const RectCoord seen{geocentric.x - observerKm.x, geocentric.y - observerKm.y, geocentric.z - observerKm.z};
    rectToSpherical(seen, moon);
    distanceKm = moon.radius;

    RowPosition position{0.0, 0.0, 0.0};
    eclipticToEquatorial(moon.longitude, moon.latitude, epsilon, position.rightAscension, position.declination);
    position.magnitude = moonIlluminatedFraction(moon, sun, dpsi);
    precessEquatorial(T, 0.0, position.rightAscension, position.declination);
    return position;
}
