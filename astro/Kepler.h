// Solutions of the equations of orbital motion: true anomaly from the time
// on an elliptic, parabolic or hyperbolic orbit. Angles in radians; times
// since perihelion in Julian centuries; distances in AU.
#pragma once

#include "astro/Constants.h"  // GAUSS_K

// 3k/√2, the factor of the time in Barker's equation.
inline constexpr double BARKER_CONSTANT = 0.03649116245;

// Safety limits of the iterations. Newton's method converges long before
// these for every orbit the job forms accept; they only stop a runaway loop.
inline constexpr int KEPLER_ITERATION_LIMIT = 100;
inline constexpr int BARKER_ITERATION_LIMIT = 200;
inline constexpr int HYPERBOLIC_ITERATION_LIMIT = 100;

// Starting value of the eccentric anomaly for Kepler's equation at mean
// anomaly M (already in −π..π) and eccentricity e: Mikkola's cubic
// approximation when e > 0.97 and |M| < 0.6, otherwise M itself.
double keplerStartingValue(double M, double e);

// True anomaly (−π..π) of an ellipse of eccentricity e (0 ≤ e < 1) at mean
// anomaly M; Kepler's equation E − e sin E = M by Newton's method, from a
// cubic start when e > 0.97 and |M| < 0.6.
double solveEllipticKepler(double M, double e);

// True anomaly of a parabola of perihelion distance q at t Julian centuries
// after perihelion (negative before); Barker's equation by Newton's method.
double solveParabolic(double t, double q);

// True anomaly at t Julian centuries after perihelion on an orbit of
// perihelion distance q and eccentricity e near 1 (the program passes e > 1),
// by the series of the near-parabolic solution started from the parabola.
// Where the series has not converged within its limits the true anomaly comes
// from the equation of the conic itself (hyperbolic or elliptic Kepler
// equation, or Barker's equation for e = 1), so a value far from perihelion
// is still a position on the orbit.
double solveNearParabolic(double t, double q, double e);

// The near-parabolic series for x = tan(v/2) at t Julian centuries after
// perihelion (q in AU), started from the parabola; true when its last
// correction fell within the tolerance, the sum behind that correction was
// complete (not cut off at its 49-term limit) and x is a finite number. A sum
// cut off at the limit can settle on a wrong x, by arcseconds for large e.
// With stopEarly, a series at a |t| beyond nearParabolicReach gives up as
// soon as a sum is (or is about to be) cut off: it could not have converged
// there, and gives false as the full series would. x is the series' answer
// only when the result is true.
bool nearParabolicSeries(double t, double q, double e, bool stopEarly, double& x);

// For e > 1: the time from perihelion (Julian centuries, either side) beyond
// which the near-parabolic series cannot converge on an orbit of perihelion
// distance q (AU); infinity for e <= 1.
double nearParabolicReach(double q, double e);

// Hyperbolic anomaly H of e sinh H − H = M for e > 1 (M in radians, any
// sign), by Newton's method from a start on the far side of the root.
double solveHyperbolicAnomaly(double M, double e);

// True anomaly (−π..π) on a hyperbola of eccentricity e > 1 at mean anomaly
// M = k t (e − 1)^1.5 / q^1.5, t in days.
double solveHyperbolicKepler(double M, double e);
