// The brightest a minor planet or comet can appear from an observer who
// stands between two distances from the Sun, from the orbit's distances
// alone, before any position is computed: the cheap test that sets aside,
// of a whole catalogue, the bodies that cannot reach a magnitude limit.
//
// At distance r from the Sun and delta from the observer:
//   - a minor planet is at least H + 5 log10(r delta): the phase term of
//     the H, G system never brightens it for G in 0..1, the slopes the job
//     takes;
//   - a comet is g + 5 log10 delta + k log10 r (this program's law).
// r lies between the perihelion distance q and the aphelion distance Q;
// delta is at least the gap between that span and the observer's span of
// distances from the Sun. An orbit whose span meets the observer's has no
// bound: such a body may pass the observer at any distance.
#pragma once

#include <optional>

struct OrbitSpan {
    double perihelion;  // q, AU
    double aphelion;    // Q, AU; infinite for e >= 1
};

// The span of an orbit of eccentricity e: from the semi-major axis (minor
// planets, e < 1) or from q (comets, any e).
OrbitSpan spanFromSemiMajorAxis(double a, double e);
OrbitSpan spanFromPerihelion(double q, double e);

// The least magnitude the body can have; none when the orbit has no bound.
// nearest, farthest: the observer's least and greatest distance from the
// Sun (AU).
std::optional<double> brightestMinorPlanet(const OrbitSpan& orbit, double H, double nearest, double farthest);
std::optional<double> brightestComet(const OrbitSpan& orbit, double g, double k, double nearest, double farthest);
