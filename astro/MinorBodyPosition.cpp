#include "astro/MinorBodyPosition.h"

#include "astro/LanesSse2.h"
#include "astro/OrbitLanes.h"

#ifdef VELORBIS_HAVE_X86_LANES
// The wider paths, each built for its instruction set alone.
void minorBodySightingsAvx(std::span<const MinorBodyRequest> requests, std::span<MinorBodySighting> out);
void minorBodySightingsAvx512(std::span<const MinorBodyRequest> requests, std::span<MinorBodySighting> out);
#endif

MinorBodySighting minorBodySighting(double T, const RectCoord& sun, const OrbitElements& elements,
                                    const OrbitFrame& frame, bool comet) {
    const MinorBodyRequest request{&elements, &frame, comet, T, sun};
    const MinorBodyRequest* in = &request;
    MinorBodySighting sighting{};
    MinorBodySighting* to = &sighting;
    lanes::sightingsInLanes<double>(&in, &to);
    return sighting;
}

void minorBodySightings(std::span<const MinorBodyRequest> requests, std::span<MinorBodySighting> out,
                        SeriesPath path) {
#ifdef VELORBIS_HAVE_X86_LANES
    static const bool avx512 = __builtin_cpu_supports("avx512f");
    static const bool avx = __builtin_cpu_supports("avx");
    // A forced path runs only where the series would take it too; the best
    // takes AVX also on a processor without AVX2.
    if (avx512 && (path == SeriesPath::Best || path == SeriesPath::Avx512))
        return minorBodySightingsAvx512(requests, out);
    if (avx && (path == SeriesPath::Best || (path == SeriesPath::Avx2 && seriesPathAvailable(SeriesPath::Avx2))))
        return minorBodySightingsAvx(requests, out);
    lanes::sightingsOfRequests<lanes::Sse2Lanes>(requests, out);
#else
    (void)path;
    lanes::sightingsOfRequests<double>(requests, out);
#endif
}
