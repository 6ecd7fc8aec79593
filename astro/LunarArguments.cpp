#include "astro/LunarArguments.h"

#include "astro/Constants.h"
#include "astro/Numeric.h"

namespace {

// Degrees, powers of T lowest first.
constexpr double ELONGATION[] = {297.8502042, 445267.1115168, -0.00163, 1.831945e-06, -8.84447e-09};
constexpr double SUN_ANOMALY[] = {357.5291092, 35999.0502909, -0.0001536, 4.083299e-08};
constexpr double MOON_ANOMALY[] = {134.9634114, 477198.8676313, 0.008997, 1.434741e-05, -6.79717e-08};
constexpr double LATITUDE_ARGUMENT[] = {93.2720993, 483202.0175273, -0.0034029, -2.836075e-07, 1.15833e-09};

double argument(const double* coefficients, short degree, double T) {
    return normalizeAngle(evalPolynomial(coefficients, degree, T) * DEGREE_TO_RAD);
}

}  // namespace

void lunarArguments(double T, double& D, double& M, double& Mp, double& F, double& E) {
    D = argument(ELONGATION, 4, T);
    M = argument(SUN_ANOMALY, 3, T);
    Mp = argument(MOON_ANOMALY, 4, T);
    F = argument(LATITUDE_ARGUMENT, 4, T);
    E = 1.0 - T * (0.002516 + 0.0000074 * T);
}
