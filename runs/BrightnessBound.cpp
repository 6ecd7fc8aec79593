#include "runs/BrightnessBound.h"

#include <algorithm>
#include <cmath>

#include "astro/Elementary.h"

namespace {

// The least distance of the body from the observer, when above 0.
std::optional<double> gap(const OrbitSpan& orbit, double nearest, double farthest) {
    const double g = std::max(orbit.perihelion - farthest, nearest - orbit.aphelion);
    if (!(g > 0) || !(orbit.perihelion > 0)) return std::nullopt;
    return g;
}

}  // namespace

OrbitSpan spanFromSemiMajorAxis(double a, double e) { return {a * (1 - e), a * (1 + e)}; }

OrbitSpan spanFromPerihelion(double q, double e) {
    return {q, e < 1 ? q * (1 + e) / (1 - e) : INFINITY};
}

std::optional<double> brightestMinorPlanet(const OrbitSpan& orbit, double H, double nearest, double farthest) {
    const std::optional<double> delta = gap(orbit, nearest, farthest);
    if (!delta) return std::nullopt;
    return H + 5 * logarithm10(orbit.perihelion * *delta);
}

std::optional<double> brightestComet(const OrbitSpan& orbit, double g, double k, double nearest, double farthest) {
    const std::optional<double> delta = gap(orbit, nearest, farthest);
    if (!delta) return std::nullopt;
    // k log10 r is least at the perihelion for k >= 0 and at the aphelion
    // otherwise, which an open orbit does not have.
    if (k < 0 && !std::isfinite(orbit.aphelion)) return std::nullopt;
    return g + 5 * logarithm10(*delta) + k * logarithm10(k >= 0 ? orbit.perihelion : orbit.aphelion);
}
