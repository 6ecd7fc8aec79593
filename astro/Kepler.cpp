// The solvers are written once over vector lanes (astro/OrbitLanes.h); these
// are their one-value forms.
#include "astro/Kepler.h"

#include "astro/OrbitLanes.h"

double keplerStartingValue(double M, double e) { return lanes::keplerStart(M, e); }

double solveEllipticKepler(double M, double e) { return lanes::ellipticTrueAnomaly(M, e, true); }

double solveParabolic(double t, double q) { return lanes::parabolicTrueAnomaly(t, q, true); }

double nearParabolicReach(double q, double e) { return lanes::nearParabolicReach(q, e); }

bool nearParabolicSeries(double t, double q, double e, bool stopEarly, double& x) {
    return lanes::nearParabolicSeries(t, q, e, stopEarly, x, true);
}

double solveNearParabolic(double t, double q, double e) { return lanes::nearParabolicTrueAnomaly(t, q, e, true); }

double solveHyperbolicAnomaly(double M, double e) { return lanes::hyperbolicAnomaly(M, e, true); }

double solveHyperbolicKepler(double M, double e) { return lanes::hyperbolicTrueAnomaly(M, e, true); }
