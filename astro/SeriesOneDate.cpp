#include "astro/SeriesOneDate.h"

#include <cmath>
#include <cstdint>

#include "astro/Elementary.h"
#include "astro/SeriesCosine.h"
#include "astro/SeriesCosineVector.h"

namespace {

// A chunk with an argument out of range: only far from J2000.0 (tens of
// thousands of years) or with a corrupt term. The whole chunk the plain way.
double chunkWithCosine(const double* amplitude, const double* phase, const double* frequency, int n, double tau,
                       double sum) {
    for (int i = 0; i < n; ++i) sum = sum + amplitude[i] * cosine(phase[i] + frequency[i] * tau);
    return sum;
}

// Within a chunk, A cos(B + C tau) of eight terms at a time is one piece of
// vector code (libm's cos is a call per element and cannot be), and the
// eight are then added to the sum one after the other, in file order, so the
// order of summation is that of the plain loop while the adds overlap the
// cosines of the next eight.
SERIES_VECTOR_CLONES
double chunkSumCompiled(const double* __restrict amplitude, const double* __restrict phase,
                        const double* __restrict frequency, int n, double tau, double sum) {
    constexpr int GROUP = 8;
    const double before = sum;
    std::uint64_t outside = 0;
    int i = 0;
    for (; i + GROUP <= n; i += GROUP) {
        double values[GROUP];
        for (int k = 0; k < GROUP; ++k)
            values[k] = amplitude[i + k] * kernelCosine(phase[i + k] + frequency[i + k] * tau, outside);
        for (int k = 0; k < GROUP; ++k) sum = sum + values[k];
    }
    for (; i < n; ++i) sum = sum + amplitude[i] * kernelCosine(phase[i] + frequency[i] * tau, outside);
    if (outside != 0) return chunkWithCosine(amplitude, phase, frequency, n, tau, before);
    return sum;
}

#ifdef SERIES_HAVE_X86_VECTOR_KERNELS
// The same with the hand-written kernel, sixteen terms (two vectors) at a
// time; the sum itself stays one add after the other.
__attribute__((target("avx512f"))) double chunkSumAvx512(const double* amplitude, const double* phase,
                                                        const double* frequency, int n, double tau, double sum) {
    using namespace series_cosine;
    constexpr int W = 2;
    const Avx512Tables k = avx512Tables();
    const __m512d t = _mm512_set1_pd(tau);
    const double before = sum;
    __m512i reach = _mm512_setzero_si512();
    int i = 0;
    for (; i + 8 * W <= n; i += 8 * W) {
        __m512d x[W], value[W];
        __m512i quadrant[W];
        for (int v = 0; v < W; ++v) {
            x[v] = _mm512_add_pd(_mm512_loadu_pd(phase + i + 8 * v),
                                 _mm512_mul_pd(_mm512_loadu_pd(frequency + i + 8 * v), t));
            reach = avx512Reach(reach, x[v]);
        }
        avx512Cosine<W>(x, k, value, quadrant);
        alignas(64) double products[8 * W];
        for (int v = 0; v < W; ++v)
            _mm512_store_pd(products + 8 * v,
                            _mm512_mul_pd(avx512SignedAmplitude(_mm512_loadu_pd(amplitude + i + 8 * v), quadrant[v], k),
                                          value[v]));
        for (double p : products) sum = sum + p;
    }
    std::uint64_t outside = 0;
    for (; i < n; ++i) sum = sum + amplitude[i] * kernelCosine(phase[i] + frequency[i] * tau, outside);
    alignas(64) std::uint64_t seen[8];
    _mm512_store_si512(seen, reach);
    for (std::uint64_t s : seen) outside |= s >= OUTSIDE_SHIFTED ? 1 : 0;
    if (outside != 0) return chunkWithCosine(amplitude, phase, frequency, n, tau, before);
    return sum;
}
#endif

}  // namespace

double seriesChunkSum(const double* amplitude, const double* phase, const double* frequency, int n, double tau,
                      double sum) {
#ifdef SERIES_HAVE_X86_VECTOR_KERNELS
    static const bool avx512 = __builtin_cpu_supports("avx512f");
    if (avx512) return chunkSumAvx512(amplitude, phase, frequency, n, tau, sum);
#endif
    return chunkSumCompiled(amplitude, phase, frequency, n, tau, sum);
}
