#include "astro/Orbit.h"

#include <cmath>

#include "astro/Constants.h"
#include "astro/Elementary.h"
#include "astro/OrbitLanes.h"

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
    // The orbit as the lanes take it, one lane of it.
    const MinorBodyRequest request{&el, &frame, false, T, {}};
    const MinorBodyRequest* one = &request;
    const lanes::RectIn<double> p = lanes::positionFromElements(T, lanes::orbitsInLanes<double>(&one));
    out = RectCoord{p.x, p.y, p.z};
}
