#include "astro/Orbit.h"

#include <cmath>

#include "astro/Constants.h"
#include "astro/Elementary.h"
#include "astro/Kepler.h"

void prepareOrbitFrame(const OrbitElements& el, double epsilon, OrbitFrame& frame) {
    const double sinNode = sine(el.node);
    const double cosNode = cosine(el.node);
    const double sinInc = sine(el.inclination);
    const double cosInc = cosine(el.inclination);
    const double sinEps = sine(epsilon);
    const double cosEps = cosine(epsilon);

    const double F = cosNode;
    const double G = sinNode * cosEps;
    const double H = sinNode * sinEps;
    const double P = -sinNode * cosInc;
    const double Q = cosNode * cosInc * cosEps - sinInc * sinEps;
    const double R = cosNode * cosInc * sinEps + sinInc * cosEps;

    frame.angleX = arctangent2(F, P);
    frame.angleY = arctangent2(G, Q);
    frame.angleZ = arctangent2(H, R);
    frame.factorX = std::sqrt(F * F + P * P);
    frame.factorY = std::sqrt(G * G + Q * Q);
    frame.factorZ = std::sqrt(H * H + R * R);
}

void positionFromElements(double T, const OrbitElements& el, const OrbitFrame& frame, RectCoord& out) {
    const double e = el.eccentricity;
    const double t = T - el.epoch;
    double v = 0.0;
    double r = 0.0;
    if (e < 1.0) {
        const double M = el.meanAnomaly + el.meanMotion * t * DAYS_PER_JULIAN_CENTURY;
        v = solveEllipticKepler(M, e);
        r = el.semiMajorAxis * (1.0 - e * e) / (1.0 + e * cosine(v));
    } else {
        v = e == 1.0 ? solveParabolic(t, el.perihelionDistance)
                     : solveNearParabolic(t, el.perihelionDistance, e);
        r = el.perihelionDistance * (1.0 + e) / (1.0 + e * cosine(v));
    }
    const double u = el.argPerihelion + v;
    out.x = r * frame.factorX * sine(frame.angleX + u);
    out.y = r * frame.factorY * sine(frame.angleY + u);
    out.z = r * frame.factorZ * sine(frame.angleZ + u);
}
