// The sightings of astro/MinorBodyPosition.h four at a time with AVX. Every
// header is read before the instruction set is switched on, so that only
// the lane templates of astro/OrbitLanes.h are built for AVX here.
#include <cfloat>
#include <cmath>
#include <cstddef>
#include <span>

#include "astro/Constants.h"
#include "astro/Kepler.h"
#include "astro/Lanes.h"
#include "astro/LanesSse2.h"
#include "astro/MinorBodyPosition.h"

#ifdef VELORBIS_HAVE_X86_LANES
#pragma GCC push_options
#pragma GCC target("avx")
#include "astro/LanesAvx.h"
#include "astro/OrbitLanes.h"

void minorBodySightingsAvx(std::span<const MinorBodyRequest> requests, std::span<MinorBodySighting> out) {
    lanes::sightingsOfRequests<lanes::AvxLanes>(requests, out);
}
#pragma GCC pop_options
#endif
