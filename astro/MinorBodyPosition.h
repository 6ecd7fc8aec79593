// The astrometric position and magnitude of a minor planet or comet at one
// time, from its elements and the Sun's geocentric vector at that time: the
// body's heliocentric position (astro/Orbit.h) at T, one light-time step
// back from its distance to the Earth, the geocentric direction of the
// position then with the Sun where it was at T, and the magnitude of the
// H, G system or the comet's g, k. One at a time, or many at once in the
// vector lanes with the same bits.
#pragma once

#include <span>

#include "astro/AstroTypes.h"
#include "astro/Orbit.h"
#include "astro/SeriesForDates.h"

struct MinorBodySighting {
    double rightAscension;  // radians, 0..2π, equator and equinox J2000.0 (the frame of sun and frame)
    double declination;     // radians
    double magnitude;       // unrounded
};

// At T (Julian centuries of dynamical time from J2000.0), sun the Sun's
// geocentric rectangular vector at T (AU, the equatorial frame of `frame`);
// a comet takes g and k from the elements' magnitudes, a minor planet H and G.
MinorBodySighting minorBodySighting(double T, const RectCoord& sun, const OrbitElements& elements,
                                    const OrbitFrame& frame, bool comet);

// One sighting to compute: the orbit (held by the caller), the time and the
// Sun as minorBodySighting takes them.
struct MinorBodyRequest {
    const OrbitElements* elements;
    const OrbitFrame* frame;
    bool comet;
    double T;
    RectCoord sun;
};

// out[k] = minorBodySighting of requests[k], bit for bit, computed as many at
// a time as the instruction set takes (path as the series take it: SSE2 two
// lanes for the baseline, AVX four for Avx2, AVX-512 eight; Best the widest
// the processor has; a path it does not have runs the baseline). The
// requests may mix orbits of every kind and any times; out has their length.
void minorBodySightings(std::span<const MinorBodyRequest> requests, std::span<MinorBodySighting> out,
                        SeriesPath path = SeriesPath::Best);
