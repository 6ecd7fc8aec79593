#include "astro/Orbit.h"

#include <cmath>

#include "astro/Constants.h"
#include "astro/Kepler.h"

void prepareOrbitFrame(const OrbitElements& el, double epsilon, OrbitFrame& frame) {
    const double sinNode = std::sin(el.node);
    const double cosNode = std::cos(el.node);
    const double sinInc = std::sin(el.inclination);
    const double cosInc = std::cos(el.inclination);
    const double sinEps = std::sin(epsilon);
    const double cosEps = std::cos(epsilon);

    const double F = cosNode;
    const double G = sinNode * cosEps;
    const double H = sinNode * sinEps;
    const double P = -sinNode * cosInc;
    const double Q = cosNode * cosInc * cosEps - sinInc * sinEps;
    const double R = cosNode * cosInc * sinEps + sinInc * cosEps;

    frame.angleX = std::atan2(F, P);
    frame.angleY = std::atan2(G, Q);
    frame.angleZ = std::atan2(H, R);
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
        r = el.semiMajorAxis * (1.0 - e * e) / (1.0 + e * std::cos(v));
    } else {
        v = e == 1.0 ? solveParabolic(t, el.perihelionDistance)
                     : solveNearParabolic(t, el.perihelionDistance, e);
        r = el.perihelionDistance * (1.0 + e) / (1.0 + e * std::cos(v));
    }
    const double u = el.argPerihelion + v;
    out.x = r * frame.factorX * std::sin(frame.angleX + u);
    out.y = r * frame.factorY * std::sin(frame.angleY + u);
    out.z = r * frame.factorZ * std::sin(frame.angleZ + u);
}
