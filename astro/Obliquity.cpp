#include "astro/Obliquity.h"

#include "astro/Constants.h"
#include "astro/Numeric.h"

namespace {

// Arcseconds, powers of U = T/100 (units of 10000 Julian years) 0 to 10.
constexpr double MEAN_OBLIQUITY_COEFFICIENTS[] = {
    84381.448, -4680.93, -1.55, 1999.25, -51.38, -249.67, -39.05, 7.12, 27.87, 5.79, 2.45,
};

}  // namespace

double meanObliquity(double T) {
    const double U = T / 100.0;
    return evalPolynomial(MEAN_OBLIQUITY_COEFFICIENTS, 10, U) * ARCSECOND_TO_RAD;
}
