#include "astro/Kepler.h"

#include <cmath>

#include "astro/Constants.h"
#include "astro/Elementary.h"
#include "astro/Numeric.h"

double keplerStartingValue(double M, double e) {
    if (!(e > 0.97 && std::fabs(M) < 0.6)) {
        return M;
    }
    // Mikkola's cubic start: Newton from E = M is slow and erratic for
    // nearly parabolic ellipses close to perihelion.
    const double alpha = (1.0 - e) / (4.0 * e + 0.5);
    const double beta = M / (8.0 * e + 1.0);
    const double root = cubeRoot(std::fabs(beta) + std::sqrt(beta * beta + alpha * alpha * alpha));
    const double z = beta < 0.0 ? -root : root;
    double s = z - alpha / z;
    s = s - 0.078 * s * s * s * s * s / (1.0 + e);
    return M + e * s * (3.0 - 4.0 * s * s);
}

double solveEllipticKepler(double M, double e) {
    M = normalizeAngleSigned(M);
    double E = keplerStartingValue(M, e);
    for (int k = 0; k < KEPLER_ITERATION_LIMIT; ++k) {
        const double dE = (M + e * sine(E) - E) / (1.0 - e * cosine(E));
        E += dE;
        // A NaN step fails the comparison and ends the loop as well.
        if (!(std::fabs(dE) > 0.000001)) {
            break;
        }
    }
    return 2.0 * arctangent(std::sqrt((1.0 + e) / (1.0 - e)) * tangent(E / 2.0));
}

double solveParabolic(double t, double q) {
    const double W = BARKER_CONSTANT * t * DAYS_PER_JULIAN_CENTURY / (q * std::sqrt(q));
    double s = W / 3.0;
    for (int k = 0; k < BARKER_ITERATION_LIMIT; ++k) {
        const double ds = (W - s * (s * s + 3.0)) / (3.0 * s * s + 3.0);
        s += ds;
        if (!(std::fabs(ds) > 0.000001)) {
            break;
        }
    }
    return 2.0 * arctangent(s);
}

double nearParabolicReach(double q, double e) {
    if (!(e > 1.0)) return INFINITY;
    // The sum's terms shrink by u = g x^2 each (g = (e - 1)/(e + 1)), so it is
    // complete within its 49 terms only where x^2 u^49 <= 1e-8, that is
    // u^50 <= 1e-8 g. The reach is where u^50 = 1e-6 g instead: 5 % further
    // out in x (and below the asymptote tan(v/2) = 1/sqrt(g), which u < 1
    // keeps it under), from x to the time by the hyperbola's own equation.
    const double g = (e - 1.0) / (e + 1.0);
    const double u = power(1e-6 * g, 1.0 / 50.0);
    const double H = 2.0 * areaHyperbolicTangent(std::sqrt(u));
    const double M = e * hyperbolicSine(H) - H;
    const double perAxis = (e - 1.0) / q;
    return M / (GAUSS_K * perAxis * std::sqrt(perAxis)) / DAYS_PER_JULIAN_CENTURY;
}

bool nearParabolicSeries(double t, double q, double e, bool stopEarly, double& x) {
    // Beyond the reach every complete sum lies so far inside the solution
    // that its Newton step exceeds the tolerance, and every other sum is cut
    // off: the series would end without converging whatever it did. Asked
    // once, where a sum is or will likely be cut off: where the terms of the
    // first shrink by less than half, which the parabola's tan(v/2) = s tells
    // before it is solved for (s^3 + 3 s = W, Barker), or at the first sum cut
    // off.
    bool reachAsked = !stopEarly;
    const auto beyondReach = [&] {
        if (reachAsked) return false;
        reachAsked = true;
        return std::fabs(t) > nearParabolicReach(q, e);
    };
    const double ratio = (e - 1.0) / (e + 1.0);
    if (ratio > 0.0) {
        const double s2 = 0.5 / ratio;
        const double W = BARKER_CONSTANT * t * DAYS_PER_JULIAN_CENTURY / (q * std::sqrt(q));
        if (std::fabs(W) > std::sqrt(s2) * (s2 + 3.0) && beyondReach()) return false;
    }
    x = tangent(solveParabolic(t, q) / 2.0);
    const double gamma = (1.0 - e) / (1.0 + e);
    const double Q = (GAUSS_K / (2.0 * q)) * std::sqrt((1.0 + e) / q) * t * DAYS_PER_JULIAN_CENTURY;
    double d = 0.0;
    bool sumComplete = false;
    for (int counter = 1; counter < 50; ++counter) {
        const double x0 = x;
        double z = Q;
        double F = 0.0;
        double y = -x0 * x0;
        sumComplete = false;
        for (int j = 1; j + 1 <= 50; ++j) {
            const double c = j - (j + 1) * gamma;
            z += c * y * x0 / (2.0 * j + 1.0);
            F += c * y;
            y = -gamma * x0 * x0 * y;
            if (std::fabs(y) <= 0.00000001) {
                sumComplete = true;
                break;
            }
        }
        if (!sumComplete && beyondReach()) return false;
        d = (z - x0) / (F - 1.0);
        x = x0 - d;
        if (std::fabs(d) <= 0.00001) {
            break;
        }
    }
    return std::fabs(d) <= 0.00001 && sumComplete && std::isfinite(x);
}

double solveNearParabolic(double t, double q, double e) {
    double x = 0.0;
    if (nearParabolicSeries(t, q, e, true, x)) {
        return 2.0 * arctangent(x);
    }
    // The series diverges for e well away from 1 far from perihelion; there
    // the conic's own equation, with the mean anomaly from q and e, gives the
    // position instead of whatever the series reached.
    const double days = t * DAYS_PER_JULIAN_CENTURY;
    if (e > 1.0) {
        const double perAxis = (e - 1.0) / q;
        return solveHyperbolicKepler(GAUSS_K * days * perAxis * std::sqrt(perAxis), e);
    }
    if (e < 1.0) {
        const double perAxis = (1.0 - e) / q;
        return solveEllipticKepler(GAUSS_K * days * perAxis * std::sqrt(perAxis), e);
    }
    return solveParabolic(t, q);
}

double solveHyperbolicAnomaly(double M, double e) {
    const double m = std::fabs(M);
    // e sinh H − H ≥ (e − 1) sinh H, so this start lies at or beyond the root;
    // the function is convex and increasing there, so Newton's steps approach
    // the root from that side without overshooting it.
    double H = areaHyperbolicSine(m / (e - 1.0));
    for (int k = 0; k < HYPERBOLIC_ITERATION_LIMIT; ++k) {
        const double dH = (e * hyperbolicSine(H) - H - m) / (e * hyperbolicCosine(H) - 1.0);
        H -= dH;
        if (!(std::fabs(dH) > 1e-14 * (1.0 + H))) {
            break;
        }
    }
    return M < 0.0 ? -H : H;
}

double solveHyperbolicKepler(double M, double e) {
    const double H = solveHyperbolicAnomaly(M, e);
    return 2.0 * arctangent(std::sqrt((e + 1.0) / (e - 1.0)) * hyperbolicTangent(H / 2.0));
}
