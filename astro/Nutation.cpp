#include "astro/Nutation.h"

#include <cstdint>
#include <iterator>

#include "astro/Constants.h"
#include "astro/Numeric.h"
#include "astro/SeriesArgument.h"

namespace {

// One term: multipliers of M′, M, F, D, Ω, the coefficient of the sine of the
// argument (0.0001″) and its rate per Julian century (0.00001″).
struct NutationTerm {
    std::int16_t moonAnomaly, sunAnomaly, latitudeArgument, elongation, node;
    std::int16_t coefficient;
    std::int16_t rate;
};

// The leading term in Ω alone is not here; it is summed first on its own.
constexpr NutationTerm NUTATION_TERMS[] = {
    // M′   M   F   D   Ω    Δψ   Δψ·T
    { 0,  0,  2, -2,  2, -13187, -16},
    { 0,  0,  2,  0,  2,  -2274,  -2},
    { 0,  0,  0,  0,  2,   2062,   2},
    { 0,  1,  0,  0,  0,   1426, -34},
    { 1,  0,  0,  0,  0,    712,   1},
    { 0,  1,  2, -2,  2,   -517,  12},
    { 0,  0,  2,  0,  1,   -386,  -4},
    { 1,  0,  2,  0,  2,   -301,   0},
    { 0, -1,  2, -2,  2,    217,  -5},
    { 1,  0,  0, -2,  0,   -158,   0},
    { 0,  0,  2, -2,  1,    129,   1},
    {-1,  0,  2,  0,  2,    123,   0},
    { 0,  0,  0,  2,  0,     63,   0},
    { 1,  0,  0,  0,  1,     63,   1},
    {-1,  0,  2,  2,  2,    -59,   0},
    {-1,  0,  0,  0,  1,    -58,  -1},
    { 1,  0,  2,  0,  1,    -51,   0},
    { 2,  0,  0, -2,  0,     48,   0},
    {-2,  0,  2,  0,  1,     46,   0},
    { 0,  0,  2,  2,  2,    -38,   0},
    { 2,  0,  2,  0,  2,    -31,   0},
    { 2,  0,  0,  0,  0,     29,   0},
    { 1,  0,  2, -2,  2,     29,   0},
    { 0,  0,  2,  0,  0,     26,   0},
    { 0,  0,  2, -2,  0,    -22,   0},
    {-1,  0,  2,  0,  1,     21,   0},
    { 0,  2,  0,  0,  0,     17,  -1},
    {-1,  0,  0,  2,  1,     16,   0},
    { 0,  2,  2, -2,  2,    -16,   1},
    { 0,  1,  0,  0,  1,    -15,   0},
    { 1,  0,  0, -2,  1,    -13,   0},
    { 0, -1,  0,  0,  1,    -12,   0},
    { 2,  0, -2,  0,  0,     11,   0},
    {-1,  0,  2,  2,  1,    -10,   0},
    { 1,  0,  2,  2,  2,     -8,   0},
    { 0,  1,  2,  0,  2,      7,   0},
    { 1,  1,  0, -2,  0,     -7,   0},
    { 0, -1,  2,  0,  2,     -7,   0},
    { 0,  0,  2,  2,  1,     -7,   0},
    { 1,  0,  0,  2,  0,      6,   0},
    { 2,  0,  2, -2,  2,      6,   0},
    { 1,  0,  2, -2,  1,      6,   0},
    {-2,  0,  0,  2,  1,     -6,   0},
    { 0,  0,  0,  2,  1,     -6,   0},
    { 1, -1,  0,  0,  0,      5,   0},
    { 0, -1,  2, -2,  1,     -5,   0},
    { 0,  0,  0, -2,  1,     -5,   0},
    { 2,  0,  2,  0,  1,     -5,   0},
    { 2,  0,  0, -2,  1,      4,   0},
    { 0,  1,  2, -2,  1,      4,   0},
    { 1,  0, -2,  0,  0,      4,   0},
    { 1,  0,  0, -1,  0,     -4,   0},
    { 0,  1,  0, -2,  0,     -4,   0},
    { 0,  0,  0,  1,  0,     -4,   0},
    {-2,  0,  2,  0,  2,     -3,   0},
    { 1, -1,  0, -1,  0,     -3,   0},
    { 1,  1,  0,  0,  0,     -3,   0},
    { 1, -1,  2,  0,  2,     -3,   0},
    {-1, -1,  2,  2,  2,     -3,   0},
    { 3,  0,  2,  0,  2,     -3,   0},
    { 0, -1,  2,  2,  2,     -3,   0},
    { 1,  0,  2,  0,  0,      3,   0},
};

// Degrees, powers of T lowest first (IAU 1980 arguments).
constexpr double MOON_ANOMALY[] = {134.9629814, 477198.8673981, 0.0086972, 1.778e-05};
constexpr double SUN_ANOMALY[] = {357.5277233, 35999.05034, -0.0001603, -3.33e-06};
constexpr double LATITUDE_ARGUMENT[] = {93.2719103, 483202.0175381, -0.0036825, 3.056e-06};
constexpr double ELONGATION[] = {297.8503631, 445267.11148, -0.0019142, 5.278e-06};
constexpr double NODE[] = {125.0445222, -1934.1362608, 0.00207083, 2.22e-06};

// Largest multiples needed of each argument, in the order of the table.
constexpr std::int16_t MAX_MOON_ANOMALY = 3;
constexpr std::int16_t MAX_SUN_ANOMALY = 2;
constexpr std::int16_t MAX_LATITUDE_ARGUMENT = 4;
constexpr std::int16_t MAX_ELONGATION = 4;
constexpr std::int16_t MAX_NODE = 2;

constexpr bool multiplesFitTables() {
    for (const NutationTerm& t : NUTATION_TERMS) {
        if (!SignedMultiples<MAX_MOON_ANOMALY>::holds(t.moonAnomaly) ||
            !SignedMultiples<MAX_SUN_ANOMALY>::holds(t.sunAnomaly) ||
            !SignedMultiples<MAX_LATITUDE_ARGUMENT>::holds(t.latitudeArgument) ||
            !SignedMultiples<MAX_ELONGATION>::holds(t.elongation) || !SignedMultiples<MAX_NODE>::holds(t.node)) {
            return false;
        }
    }
    return true;
}
static_assert(std::size(NUTATION_TERMS) == 62 && multiplesFitTables());

double argument(const double* coefficients, double T) {
    return normalizeAngle(evalPolynomial(coefficients, 3, T) * DEGREE_TO_RAD);
}

}  // namespace

double nutation(double T) {
    const SignedMultiples<MAX_MOON_ANOMALY> moonAnomaly(argument(MOON_ANOMALY, T));
    const SignedMultiples<MAX_SUN_ANOMALY> sunAnomaly(argument(SUN_ANOMALY, T));
    const SignedMultiples<MAX_LATITUDE_ARGUMENT> latitudeArgument(argument(LATITUDE_ARGUMENT, T));
    const SignedMultiples<MAX_ELONGATION> elongation(argument(ELONGATION, T));
    const SignedMultiples<MAX_NODE> node(argument(NODE, T));

    double dpsi = (-17.1996 - 0.01742 * T) * node.sine(1);
    for (const NutationTerm& t : NUTATION_TERMS) {
        SeriesArgument a;
        a.add(t.moonAnomaly, moonAnomaly);
        a.add(t.sunAnomaly, sunAnomaly);
        a.add(t.latitudeArgument, latitudeArgument);
        a.add(t.elongation, elongation);
        a.add(t.node, node);
        double amplitude = t.coefficient * 0.0001;
        if (t.rate != 0) {
            amplitude += t.rate * 0.00001 * T;
        }
        dpsi += amplitude * a.sine;
    }
    return dpsi * ARCSECOND_TO_RAD;
}
