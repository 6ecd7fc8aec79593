#include "astro/Precession.h"

#include <cmath>

#include "astro/Constants.h"
#include "astro/Elementary.h"

void precessEquatorial(double T0, double T, double& ra, double& dec) {
    const double t = T - T0;
    const double common = 2306.2181 + (1.39656 - 0.000139 * T0) * T0;
    const double zeta = (common + ((0.30188 - 0.000344 * T0) + 0.017998 * t) * t) * t * ARCSECOND_TO_RAD;
    const double z = (common + ((1.09468 + 0.000066 * T0) + 0.018203 * t) * t) * t * ARCSECOND_TO_RAD;
    const double theta = ((2004.3109 - (0.8533 + 0.000217 * T0) * T0) -
                          ((0.42665 + 0.000217 * T0) + 0.041833 * t) * t) *
                         t * ARCSECOND_TO_RAD;

    const double cosDec = cosine(dec);
    const double sinDec = sine(dec);
    const double cosTheta = cosine(theta);
    const double sinTheta = sine(theta);
    const double cosA = cosine(ra + zeta);
    const double u = cosDec * sine(ra + zeta);
    const double v = cosTheta * cosDec * cosA - sinTheta * sinDec;
    const double w = sinTheta * cosDec * cosA + cosTheta * sinDec;

    // asin(w) even near the poles: the callers never come close enough for
    // the loss of precision there to matter.
    double alpha = arctangent2(u, v) + z;
    if (alpha < 0.0) {
        alpha += TWO_PI;
    }
    ra = alpha;
    dec = arcsine(w);
}
