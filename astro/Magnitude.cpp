#include "astro/Magnitude.h"

#include <cmath>
#include <iterator>

#include "astro/Constants.h"
#include "astro/Elementary.h"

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

// Cosine of the phase angle. Rounding can carry it just past ±1 at exact
// opposition or conjunction; it is held inside so the arc cosine stays real.
double phaseCosine(double r, double R, double delta) {
    const double u = (r * r + delta * delta - R * R) / (2.0 * r * delta);
    return u < -1.0 ? -1.0 : (u > 1.0 ? 1.0 : u);
}

}  // namespace

double illuminatedFractionFromSides(double r, double R, double delta) {
    return (phaseCosine(r, R, delta) + 1.0) / 2.0;
}

double phaseAngleFromSides(double r, double R, double delta) {
    const double u = phaseCosine(r, R, delta);
    if (std::isnan(u)) {
        return PI;
    }
    return arccosine(u);
}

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

double cometMagnitude(double delta, double r, double g, double k) {
    return g + 5.0 * logarithm10(delta) + k * logarithm10(r);
}

double minorPlanetMagnitude(double delta, double r, double beta, double H, double G) {
    const double t = tangent(beta / 2.0);
    const double phi1 = exponential(-3.33 * power(t, 0.63));
    const double phi2 = exponential(-1.87 * power(t, 1.22));
    return 5.0 * logarithm10(delta * r) + H - 2.5 * logarithm10((1.0 - G) * phi1 + G * phi2);
}
