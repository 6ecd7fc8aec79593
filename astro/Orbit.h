// Heliocentric positions of minor planets and comets from their orbital
// elements, in the equatorial frame of a chosen obliquity.
#pragma once

#include "astro/AstroTypes.h"

// Osculating elements; angles in radians, referred to the ecliptic and
// equinox of J2000.0 in this program's runs.
struct OrbitElements {
    double epoch;               // T0: epoch (minor planet) or perihelion time (comet), Julian centuries from J2000.0
    double meanAnomaly;         // M0 at the epoch; 0 for a comet
    double semiMajorAxis;       // a, AU; meaningful when e < 1
    double perihelionDistance;  // q, AU; used for e ≥ 1
    double meanMotion;          // n, radians per day; meaningful when e < 1
    double eccentricity;        // e
    double argPerihelion;       // ω
    double node;                // Ω, longitude of the ascending node
    double inclination;         // i
    double magnitudeFirst;      // H (minor planet) or g (comet)
    double magnitudeSecond;     // G (minor planet) or k (comet)
};

// The orientation of the orbit plane in the equatorial frame: one angle and
// one factor per rectangular axis, so that coordinate c is
// r · factorC · sin(angleC + ω + v).
struct OrbitFrame {
    double angleX;
    double angleY;
    double angleZ;
    double factorX;
    double factorY;
    double factorZ;
};

// The frame of the elements' node and inclination for the obliquity epsilon
// (radians; the J2000.0 value in the runs).
void prepareOrbitFrame(const OrbitElements& elements, double epsilon, OrbitFrame& frame);

// Heliocentric equatorial rectangular position (AU) at T (Julian centuries
// from J2000.0, dynamical time): Kepler's equation for e < 1, Barker's for
// e = 1, the near-parabolic solution for e > 1.
void positionFromElements(double T, const OrbitElements& elements, const OrbitFrame& frame,
                          RectCoord& out);
