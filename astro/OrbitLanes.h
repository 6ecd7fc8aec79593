// The two-body motion of a minor planet or comet and its astrometric
// position and magnitude, written once over a lane type (astro/Lanes.h): the
// program's one-at-a-time functions (astro/Kepler.h, astro/Orbit.h,
// astro/Magnitude.h, astro/Geocentric.h, astro/MinorBodyPosition.h) are
// these templates for L = double, and the vector paths the same templates
// for wider lanes, so each lane's result is the one-at-a-time result to the
// last bit. Lanes may hold orbits of different kinds: each kind's solver
// runs, over the lanes of its kind alone, only when some lane has it.
//
// Units and frames as the one-at-a-time functions say: angles in radians,
// times in Julian centuries of dynamical time from J2000.0 (t since
// perihelion where a solver says so), distances in AU.
//
// Only templates here: a file that builds them for an instruction set
// includes this header after every other one, where that set is in force
// (astro/LanesAvx.h says why).
#pragma once

#include <cfloat>
#include <cmath>
#include <cstddef>
#include <span>

#include "astro/Constants.h"
#include "astro/Kepler.h"
#include "astro/Lanes.h"
#include "astro/MinorBodyPosition.h"

namespace lanes {

// Every lane set.
template <typename L>
MaskOf<L> everyLane() {
    return L(0.0) == L(0.0);
}

template <typename L>
MaskOf<L> isFinite(L x) {
    return absolute(x) <= L(DBL_MAX);
}

template <typename L>
L normalizeAngle(L a) {
    return a - TWO_PI * floorOf(a / TWO_PI);
}

template <typename L>
L normalizeAngleSigned(L a) {
    return a - TWO_PI * floorOf(a / TWO_PI + 0.5);
}

// ---------------------------------------------------------------- the conics

// Mikkola's cubic start where e > 0.97 and |M| < 0.6, elsewhere M.
template <typename L>
L keplerStart(L M, L e) {
    const MaskOf<L> cubic = (e > 0.97) & (absolute(M) < 0.6);
    if (!anyLane(cubic)) return M;
    // Newton from E = M is slow and erratic for nearly parabolic ellipses
    // close to perihelion.
    const L alpha = (1.0 - e) / (4.0 * e + 0.5);
    const L beta = M / (8.0 * e + 1.0);
    const L root = cubeRoot(absolute(beta) + squareRoot(beta * beta + alpha * alpha * alpha));
    const L z = select(beta < 0.0, -root, root);
    L s = z - alpha / z;
    s = s - 0.078 * s * s * s * s * s / (1.0 + e);
    return select(cubic, M + e * s * (3.0 - 4.0 * s * s), M);
}

// True anomaly on an ellipse, for the lanes of `among`.
template <typename L>
L ellipticTrueAnomaly(L M, L e, MaskOf<L> among) {
    M = normalizeAngleSigned(M);
    L E = keplerStart(M, e);
    MaskOf<L> active = among;
    for (int k = 0; k < KEPLER_ITERATION_LIMIT && anyLane(active); ++k) {
        const L dE = (M + e * sine(E) - E) / (1.0 - e * cosine(E));
        E = select(active, E + dE, E);
        // A NaN step fails the comparison and ends the lane's iteration too.
        active = active & (absolute(dE) > 0.000001);
    }
    return 2.0 * arctangent(squareRoot((1.0 + e) / (1.0 - e)) * tangent(E / 2.0));
}

// Barker's equation, for the lanes of `among`.
template <typename L>
L parabolicTrueAnomaly(L t, L q, MaskOf<L> among) {
    const L W = BARKER_CONSTANT * t * DAYS_PER_JULIAN_CENTURY / (q * squareRoot(q));
    L s = W / 3.0;
    MaskOf<L> active = among;
    for (int k = 0; k < BARKER_ITERATION_LIMIT && anyLane(active); ++k) {
        const L ds = (W - s * (s * s + 3.0)) / (3.0 * s * s + 3.0);
        s = select(active, s + ds, s);
        active = active & (absolute(ds) > 0.000001);
    }
    return 2.0 * arctangent(s);
}

template <typename L>
L nearParabolicReach(L q, L e) {
    const MaskOf<L> hyperbola = e > 1.0;
    if (!anyLane(hyperbola)) return L(INFINITY);
    // The sum's terms shrink by u = g x^2 each (g = (e - 1)/(e + 1)), so it is
    // complete within its 49 terms only where x^2 u^49 <= 1e-8, that is
    // u^50 <= 1e-8 g. The reach is where u^50 = 1e-6 g instead: 5 % further
    // out in x (and below the asymptote tan(v/2) = 1/sqrt(g), which u < 1
    // keeps it under), from x to the time by the hyperbola's own equation.
    const L g = (e - 1.0) / (e + 1.0);
    const L u = power(1e-6 * g, L(1.0 / 50.0));
    const L H = 2.0 * areaHyperbolicTangent(squareRoot(u));
    const L M = e * hyperbolicSine(H) - H;
    const L perAxis = (e - 1.0) / q;
    return select(hyperbola, M / (GAUSS_K * perAxis * squareRoot(perAxis)) / DAYS_PER_JULIAN_CENTURY, L(INFINITY));
}

// The near-parabolic series for the lanes of `among`; the lanes where it
// converged (as nearParabolicSeries in astro/Kepler.h says), with x there.
template <typename L>
MaskOf<L> nearParabolicSeries(L t, L q, L e, bool stopEarly, L& x, MaskOf<L> among) {
    using Mask = MaskOf<L>;
    // The reach is asked once for a lane, where a sum of it is or will
    // likely be cut off (astro/Kepler.h); it is computed once for all lanes.
    Mask asked = stopEarly ? !everyLane<L>() : everyLane<L>();
    Mask failed = !everyLane<L>();
    L reach{};
    bool reachKnown = false;
    const auto ask = [&](Mask now) {
        now = now & !asked;
        if (!anyLane(now)) return;
        if (!reachKnown) reach = nearParabolicReach(q, e);
        reachKnown = true;
        failed = failed | (now & (absolute(t) > reach));
        asked = asked | now;
    };
    const L ratio = (e - 1.0) / (e + 1.0);
    const Mask opening = among & (ratio > 0.0);
    if (anyLane(opening & !asked)) {
        const L s2 = 0.5 / ratio;
        const L W = BARKER_CONSTANT * t * DAYS_PER_JULIAN_CENTURY / (q * squareRoot(q));
        ask(opening & (absolute(W) > squareRoot(s2) * (s2 + 3.0)));
    }
    Mask active = among & !failed;
    x = select(active, tangent(parabolicTrueAnomaly(t, q, active) / 2.0), x);
    const L gamma = (1.0 - e) / (1.0 + e);
    const L Q = (GAUSS_K / (2.0 * q)) * squareRoot((1.0 + e) / q) * t * DAYS_PER_JULIAN_CENTURY;
    L d = 0.0;
    Mask sumComplete = !everyLane<L>();
    for (int counter = 1; counter < 50 && anyLane(active); ++counter) {
        const L x0 = x;
        L z = Q;
        L F = 0.0;
        L y = -x0 * x0;
        Mask complete = !everyLane<L>();
        Mask summing = active;
        for (int j = 1; j + 1 <= 50 && anyLane(summing); ++j) {
            const L c = j - (j + 1) * gamma;
            z = select(summing, z + c * y * x0 / (2.0 * j + 1.0), z);
            F = select(summing, F + c * y, F);
            y = select(summing, -gamma * x0 * x0 * y, y);
            const Mask done = summing & (absolute(y) <= 0.00000001);
            complete = complete | done;
            summing = summing & !done;
        }
        sumComplete = (active & complete) | ((!active) & sumComplete);
        ask(active & !complete);
        active = active & !failed;
        const L step = (z - x0) / (F - 1.0);
        d = select(active, step, d);
        x = select(active, x0 - step, x);
        active = active & !(absolute(step) <= 0.00001);
    }
    return among & !failed & (absolute(d) <= 0.00001) & sumComplete & isFinite(x);
}

template <typename L>
L hyperbolicAnomaly(L M, L e, MaskOf<L> among) {
    const L m = absolute(M);
    // e sinh H − H ≥ (e − 1) sinh H, so this start lies at or beyond the root;
    // the function is convex and increasing there, so Newton's steps approach
    // the root from that side without overshooting it.
    L H = areaHyperbolicSine(m / (e - 1.0));
    MaskOf<L> active = among;
    for (int k = 0; k < HYPERBOLIC_ITERATION_LIMIT && anyLane(active); ++k) {
        const L dH = (e * hyperbolicSine(H) - H - m) / (e * hyperbolicCosine(H) - 1.0);
        H = select(active, H - dH, H);
        active = active & (absolute(dH) > 1e-14 * (1.0 + H));
    }
    return select(M < 0.0, -H, H);
}

template <typename L>
L hyperbolicTrueAnomaly(L M, L e, MaskOf<L> among) {
    const L H = hyperbolicAnomaly(M, e, among);
    return 2.0 * arctangent(squareRoot((e + 1.0) / (e - 1.0)) * hyperbolicTangent(H / 2.0));
}

template <typename L>
L nearParabolicTrueAnomaly(L t, L q, L e, MaskOf<L> among) {
    L x = 0.0;
    const MaskOf<L> converged = nearParabolicSeries(t, q, e, true, x, among);
    L v = 2.0 * arctangent(x);
    // The series diverges for e well away from 1 far from perihelion; there
    // the conic's own equation, with the mean anomaly from q and e, gives the
    // position instead of whatever the series reached.
    const MaskOf<L> rest = among & !converged;
    if (!anyLane(rest)) return v;
    const L days = t * DAYS_PER_JULIAN_CENTURY;
    const MaskOf<L> hyperbola = rest & (e > 1.0), ellipse = rest & (e < 1.0);
    const MaskOf<L> parabola = rest & (!(e > 1.0)) & (!(e < 1.0));
    if (anyLane(hyperbola)) {
        const L perAxis = (e - 1.0) / q;
        v = select(hyperbola, hyperbolicTrueAnomaly(GAUSS_K * days * perAxis * squareRoot(perAxis), e, hyperbola), v);
    }
    if (anyLane(ellipse)) {
        const L perAxis = (1.0 - e) / q;
        v = select(ellipse, ellipticTrueAnomaly(GAUSS_K * days * perAxis * squareRoot(perAxis), e, ellipse), v);
    }
    if (anyLane(parabola)) v = select(parabola, parabolicTrueAnomaly(t, q, parabola), v);
    return v;
}

// ---------------------------------------------------------------- the orbit

// The elements and the orbit frame of astro/Orbit.h, one orbit a lane.
template <typename L>
struct OrbitIn {
    L epoch, meanAnomaly, semiMajorAxis, perihelionDistance, meanMotion, eccentricity, argPerihelion;
    L angleX, angleY, angleZ, factorX, factorY, factorZ;
};

template <typename L>
struct RectIn {
    L x, y, z;
};

// Heliocentric equatorial position at T (positionFromElements).
template <typename L>
RectIn<L> positionFromElements(L T, const OrbitIn<L>& o) {
    using Mask = MaskOf<L>;
    const L e = o.eccentricity;
    const L t = T - o.epoch;
    const Mask ellipse = e < 1.0, parabola = e == 1.0;
    const Mask nearParabola = (!ellipse) & (!parabola);
    L v = 0.0;
    L r = 0.0;
    if (anyLane(ellipse)) {
        const L M = o.meanAnomaly + o.meanMotion * t * DAYS_PER_JULIAN_CENTURY;
        const L ve = ellipticTrueAnomaly(M, e, ellipse);
        v = select(ellipse, ve, v);
        r = select(ellipse, o.semiMajorAxis * (1.0 - e * e) / (1.0 + e * cosine(ve)), r);
    }
    if (anyLane(parabola | nearParabola)) {
        L vo = 0.0;
        if (anyLane(parabola)) vo = select(parabola, parabolicTrueAnomaly(t, o.perihelionDistance, parabola), vo);
        if (anyLane(nearParabola))
            vo = select(nearParabola, nearParabolicTrueAnomaly(t, o.perihelionDistance, e, nearParabola), vo);
        const Mask open = !ellipse;
        v = select(open, vo, v);
        r = select(open, o.perihelionDistance * (1.0 + e) / (1.0 + e * cosine(vo)), r);
    }
    const L u = o.argPerihelion + v;
    return {r * o.factorX * sine(o.angleX + u), r * o.factorY * sine(o.angleY + u), r * o.factorZ * sine(o.angleZ + u)};
}

template <typename L>
L length(const RectIn<L>& v) {
    return squareRoot(v.x * v.x + v.y * v.y + v.z * v.z);
}

// Direction and distance of body + sun (geocentricFromRect).
template <typename L>
struct GeocentricIn {
    L longitude, latitude, radius;
};

template <typename L>
GeocentricIn<L> geocentricFromRect(const RectIn<L>& body, const RectIn<L>& sun) {
    const L xi = body.x + sun.x;
    const L eta = body.y + sun.y;
    const L zeta = body.z + sun.z;
    const L delta = squareRoot(xi * xi + eta * eta + zeta * zeta);
    return {normalizeAngle(arctangent2(eta, xi)), arcsine(zeta / delta), delta};
}

// ---------------------------------------------------------------- magnitudes

// Cosine of the phase angle. Rounding can carry it just past ±1 at exact
// opposition or conjunction; it is held inside so the arc cosine stays real.
template <typename L>
L phaseCosine(L r, L R, L delta) {
    const L u = (r * r + delta * delta - R * R) / (2.0 * r * delta);
    return select(u < -1.0, L(-1.0), select(u > 1.0, L(1.0), u));
}

template <typename L>
L phaseAngleFromSides(L r, L R, L delta) {
    const L u = phaseCosine(r, R, delta);
    return select(u != u, L(PI), arccosine(u));
}

template <typename L>
L cometMagnitude(L delta, L r, L g, L k) {
    return g + 5.0 * logarithm10(delta) + k * logarithm10(r);
}

template <typename L>
L minorPlanetMagnitude(L delta, L r, L beta, L H, L G) {
    const L t = tangent(beta / 2.0);
    const L phi1 = exponential(-3.33 * power(t, L(0.63)));
    const L phi2 = exponential(-1.87 * power(t, L(1.22)));
    return 5.0 * logarithm10(delta * r) + H - 2.5 * logarithm10((1.0 - G) * phi1 + G * phi2);
}

// ---------------------------------------------------------------- the row

template <typename L>
struct SightingIn {
    L rightAscension, declination, magnitude;
};

// The astrometric position and magnitude at T of the orbit o, the Sun's
// geocentric vector at T given: one light-time step, the Sun where it was
// at T; magnitudes first and second are H and G, or g and k where comet.
template <typename L>
SightingIn<L> minorBodySighting(L T, const RectIn<L>& sun, const OrbitIn<L>& o, L first, L second,
                                MaskOf<L> comet) {
    RectIn<L> body = positionFromElements(T, o);
    // Only the distance of the geometric position is used: it is taken as
    // geocentricFromRect takes it, without the two angles it would add.
    const L xi = body.x + sun.x, eta = body.y + sun.y, zeta = body.z + sun.z;
    const L delta = squareRoot(xi * xi + eta * eta + zeta * zeta);

    body = positionFromElements(T - delta * LIGHT_TIME_PER_AU, o);
    const GeocentricIn<L> geo = geocentricFromRect(body, sun);

    const L r = length(body);
    L magnitude = 0.0;
    if (anyLane(comet)) magnitude = select(comet, cometMagnitude(geo.radius, r, first, second), magnitude);
    if (anyLane(!comet)) {
        const L beta = phaseAngleFromSides(r, length(sun), geo.radius);
        magnitude = select(comet, magnitude, minorPlanetMagnitude(geo.radius, r, beta, first, second));
    }
    return {geo.longitude, geo.latitude, magnitude};
}

}  // namespace lanes

// ---------------------------------------------------------------- requests

namespace lanes {

// The orbits of W = LaneTraits<L>::width requests into the lanes.
template <typename L>
OrbitIn<L> orbitsInLanes(const MinorBodyRequest* const* requests) {
    constexpr int W = LaneTraits<L>::width;
    const auto field = [&](auto of) {
        double values[W];
        for (int i = 0; i < W; ++i) values[i] = of(*requests[i]);
        return loadLanes<L>(values);
    };
    OrbitIn<L> o;
    o.epoch = field([](const MinorBodyRequest& r) { return r.elements->epoch; });
    o.meanAnomaly = field([](const MinorBodyRequest& r) { return r.elements->meanAnomaly; });
    o.semiMajorAxis = field([](const MinorBodyRequest& r) { return r.elements->semiMajorAxis; });
    o.perihelionDistance = field([](const MinorBodyRequest& r) { return r.elements->perihelionDistance; });
    o.meanMotion = field([](const MinorBodyRequest& r) { return r.elements->meanMotion; });
    o.eccentricity = field([](const MinorBodyRequest& r) { return r.elements->eccentricity; });
    o.argPerihelion = field([](const MinorBodyRequest& r) { return r.elements->argPerihelion; });
    o.angleX = field([](const MinorBodyRequest& r) { return r.frame->angleX; });
    o.angleY = field([](const MinorBodyRequest& r) { return r.frame->angleY; });
    o.angleZ = field([](const MinorBodyRequest& r) { return r.frame->angleZ; });
    o.factorX = field([](const MinorBodyRequest& r) { return r.frame->factorX; });
    o.factorY = field([](const MinorBodyRequest& r) { return r.frame->factorY; });
    o.factorZ = field([](const MinorBodyRequest& r) { return r.frame->factorZ; });
    return o;
}

// The sightings of W requests at once: each lane its request's.
template <typename L>
void sightingsInLanes(const MinorBodyRequest* const* requests, MinorBodySighting* const* out) {
    constexpr int W = LaneTraits<L>::width;
    const auto field = [&](auto of) {
        double values[W];
        for (int i = 0; i < W; ++i) values[i] = of(*requests[i]);
        return loadLanes<L>(values);
    };
    const L T = field([](const MinorBodyRequest& r) { return r.T; });
    const RectIn<L> sun{field([](const MinorBodyRequest& r) { return r.sun.x; }),
                        field([](const MinorBodyRequest& r) { return r.sun.y; }),
                        field([](const MinorBodyRequest& r) { return r.sun.z; })};
    const L first = field([](const MinorBodyRequest& r) { return r.elements->magnitudeFirst; });
    const L second = field([](const MinorBodyRequest& r) { return r.elements->magnitudeSecond; });
    // A comet's lane holds 1, a minor planet's 0.
    const MaskOf<L> comet = field([](const MinorBodyRequest& r) { return r.comet ? 1.0 : 0.0; }) == 1.0;
    const SightingIn<L> s = minorBodySighting(T, sun, orbitsInLanes<L>(requests), first, second, comet);
    double ra[W], dec[W], magnitude[W];
    storeLanes(s.rightAscension, ra);
    storeLanes(s.declination, dec);
    storeLanes(s.magnitude, magnitude);
    for (int i = 0; i < W; ++i) *out[i] = MinorBodySighting{ra[i], dec[i], magnitude[i]};
}

// Every request, W at a time; the last ones filled up with the last request,
// whose extra results are not kept.
template <typename L>
void sightingsOfRequests(std::span<const MinorBodyRequest> requests, std::span<MinorBodySighting> out) {
    constexpr int W = LaneTraits<L>::width;
    const std::size_t n = requests.size();
    MinorBodySighting spare[W];
    for (std::size_t at = 0; at < n; at += W) {
        const MinorBodyRequest* in[W];
        MinorBodySighting* to[W];
        for (int i = 0; i < W; ++i) {
            const std::size_t k = at + static_cast<std::size_t>(i) < n ? at + static_cast<std::size_t>(i) : n - 1;
            in[i] = &requests[k];
            to[i] = at + static_cast<std::size_t>(i) < n ? &out[k] : &spare[i];
        }
        sightingsInLanes<L>(in, to);
    }
}

}  // namespace lanes
