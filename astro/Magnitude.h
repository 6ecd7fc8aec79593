// Phase angle, illuminated fraction and visual magnitudes from the sides of
// the Sun–body–Earth triangle. Distances in AU, angles in radians,
// logarithms decimal; no result is rounded.
#pragma once

#include <cstdint>

// Illuminated fraction of the disk (0..1) from r (body–Sun), R (Earth–Sun)
// and delta (body–Earth).
double illuminatedFractionFromSides(double r, double R, double delta);

// Phase angle (0..π) at the body from r (body–Sun), R (Earth–Sun) and delta
// (body–Earth).
double phaseAngleFromSides(double r, double R, double delta);

// Visual magnitude of a planet (BodyIndex 1..9 but 3) at distances r and
// delta, phase angle i; Saturn adds its ring terms from deltaU and B
// (radians, from saturnRing), which the other planets ignore. Bodies without
// table terms (Sun, Earth, other numbers) get 5 log10(r·delta) alone.
double planetMagnitude(std::int16_t body, double r, double delta, double i, double deltaU, double B);

// Total magnitude of a comet, g + 5 log10 delta + k log10 r.
double cometMagnitude(double delta, double r, double g, double k);

// Visual magnitude of a minor planet in the H, G system at distances delta
// and r and phase angle beta.
double minorPlanetMagnitude(double delta, double r, double beta, double H, double G);
