#include "astro/Magnitude.h"

#include <cmath>
#include <iterator>

#include "astro/Constants.h"
#include "astro/Elementary.h"
#include "astro/OrbitLanes.h"

namespace {

// V(1,0) and the phase polynomial c1 i + c2 i² + c3 i³ (i in degrees).
struct PlanetMagnitudeTerms {
    double v10;
    double c1;
    double c2;
    double c3;
};

constexpr PlanetMagnitudeTerms PLANET_MAGNITUDES[] = {
    {0.0, 0.0, 0.0, 0.0},               // Sun
    {-0.42, 0.038, -0.000273, 0.000002},  // Mercury
    {-4.40, 0.0009, 0.000239, -0.00000065},  // Venus
    {0.0, 0.0, 0.0, 0.0},               // Earth
    {-1.52, 0.016, 0.0, 0.0},           // Mars
    {-9.40, 0.005, 0.0, 0.0},           // Jupiter
    {-8.88, 0.0, 0.0, 0.0},             // Saturn, ring terms apart
    {-7.19, 0.0, 0.0, 0.0},             // Uranus
    {-6.87, 0.0, 0.0, 0.0},             // Neptune
    {-1.00, 0.0, 0.0, 0.0},             // Pluto
};
constexpr int SATURN_INDEX = 6;

}  // namespace

double illuminatedFractionFromSides(double r, double R, double delta) {
    return (lanes::phaseCosine(r, R, delta) + 1.0) / 2.0;
}

double phaseAngleFromSides(double r, double R, double delta) { return lanes::phaseAngleFromSides(r, R, delta); }

double planetMagnitude(std::int16_t body, double r, double delta, double i, double deltaU, double B) {
    double m = 5.0 * logarithm10(r * delta);
    if (body < 0 || body >= static_cast<int>(std::size(PLANET_MAGNITUDES))) {
        return m;
    }
    const PlanetMagnitudeTerms& p = PLANET_MAGNITUDES[body];
    const double deg = i * DEGREES_PER_RADIAN;
    m += p.v10 + ((p.c3 * deg + p.c2) * deg + p.c1) * deg;
    if (body == SATURN_INDEX) {
        // The ring brightens by its tilt alone: north and south views of the
        // same opening give the same magnitude.
        const double sinB = sine(B);
        m += 0.044 * (deltaU * DEGREES_PER_RADIAN) - 2.60 * std::fabs(sinB) + 1.25 * sinB * sinB;
    }
    return m;
}

double cometMagnitude(double delta, double r, double g, double k) { return lanes::cometMagnitude(delta, r, g, k); }

double minorPlanetMagnitude(double delta, double r, double beta, double H, double G) {
    return lanes::minorPlanetMagnitude(delta, r, beta, H, G);
}
