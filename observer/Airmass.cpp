#include "observer/Airmass.h"

#include <cmath>

#include "astro/Constants.h"
#include "astro/Elementary.h"

double airmass(double apparentAltitude) {
    const double degrees = apparentAltitude * DEGREES_PER_RADIAN;
    if (!(degrees >= 0.0)) return -1.0;
    return 1.0 / (sine(apparentAltitude) + 0.50572 * power(degrees + 6.07995, -1.6364));
}
