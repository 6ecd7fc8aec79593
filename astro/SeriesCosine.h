// The cosine of the planetary series' terms A cos(B + C tau): written so a
// loop over terms (or over dates) turns into vector code, which libm's cos,
// a call per element, cannot. Every evaluation of the series goes through
// this one kernel, so the scalar and the vector paths round alike.
//
// Range reduction by n pi/2 with pi/2 split in three (the first two parts have
// 27 significant bits, so n P1 and n P2 are exact for |n| < 2^26), then the
// fdlibm kernel polynomials on |r| <= pi/4, grouped in pairs (Estrin) so the
// chain of dependent operations is short. The error stays within 1.2e-16
// (2 ulp), which keeps a full series within 1e-12 rad of the one summed with
// std::cos. Only IEEE add, multiply and bit operations: no fused
// multiply-add unless the whole program is built for one.
#pragma once

#include <bit>
#include <cstdint>

namespace series_cosine {

constexpr double TWO_OVER_PI = 0.6366197723675814;
constexpr double PIO2_1 = 1.570796325802803;        // 105414357 / 2^26
constexpr double PIO2_2 = 9.920935739593517e-10;    // 17871969 / 2^54
constexpr double PIO2_3 = 5.721188726109832e-18;
constexpr double ROUNDING_SHIFT = 6755399441055744.0;   // 1.5 x 2^52

constexpr double S1 = -1.66666666666666324348e-01;
constexpr double S2 = 8.33333333332248946124e-03;
constexpr double S3 = -1.98412698298579493134e-04;
constexpr double S4 = 2.75573137070700676789e-06;
constexpr double S5 = -2.50507602534068634195e-08;
constexpr double S6 = 1.58969099521155010221e-10;
constexpr double C1 = 4.16666666666666019037e-02;
constexpr double C2 = -1.38888888888741095749e-03;
constexpr double C3 = 2.48015872894767294178e-05;
constexpr double C4 = -2.75573143513906633035e-07;
constexpr double C5 = 2.08757232129817482790e-09;
constexpr double C6 = -1.13596475577881948265e-11;

}  // namespace series_cosine

// Put before a loop over terms: the function is built twice, for AVX2 only
// (no FMA: the same IEEE operations as the baseline, four at a time) and for
// the baseline, and the processor picks one when the program starts. Not
// under ThreadSanitizer: the clone's resolver runs while the program is being
// loaded, before the sanitizer's runtime is ready for it.
#if defined(__x86_64__) && defined(__has_attribute) && !defined(__SANITIZE_THREAD__)
#if __has_attribute(target_clones)
#define SERIES_VECTOR_CLONES __attribute__((target_clones("avx2", "default")))
#endif
#endif
#ifndef SERIES_VECTOR_CLONES
#define SERIES_VECTOR_CLONES
#endif

// The series are cut into chunks of this many terms; a chunk with any
// argument outside the kernel's range is summed with the library cosine
// (astro/Elementary.h) instead, by every path alike.
constexpr int SERIES_CHUNK_TERMS = 256;

// x (rad) -> cos x for |x| < 2^26; `outside` gets a non-zero bit for any other
// x (also infinities and NaN), whose value must then come from the library
// cosine.
// Everything after the reduction is integer bit work: floating comparisons
// would keep the compiler from vectorising the loop (they may trap), and SSE2
// and AVX2 have no conversion from double to a 64-bit integer.
inline double kernelCosine(double x, std::uint64_t& outside) {
    using namespace series_cosine;
    // Adding 1.5 x 2^52 rounds x 2/pi to the integer n held in the low bits.
    const double shifted = x * TWO_OVER_PI + ROUNDING_SHIFT;
    const double n = shifted - ROUNDING_SHIFT;
    const std::uint64_t quadrant = std::bit_cast<std::uint64_t>(shifted);
    const double r = ((x - n * PIO2_1) - n * PIO2_2) - n * PIO2_3;
    const double z = r * r;
    const double z2 = z * z;
    const double z4 = z2 * z2;
    const double sinPoly = (S1 + z * S2) + z2 * (S3 + z * S4) + z4 * (S5 + z * S6);
    const double cosPoly = (C1 + z * C2) + z2 * (C3 + z * C4) + z4 * (C5 + z * C6);
    const double sinR = r + z * r * sinPoly;
    const double cosR = 1.0 - (0.5 * z - z * (z * cosPoly));
    // cos(r + n pi/2) is cos r, -sin r, -cos r, sin r for n mod 4 = 0..3.
    const std::uint64_t odd = 0 - (quadrant & 1);
    const std::uint64_t sign = ((quadrant + 1) & 2) << 62;
    const std::uint64_t value =
        ((std::bit_cast<std::uint64_t>(sinR) & odd) | (std::bit_cast<std::uint64_t>(cosR) & ~odd)) ^ sign;
    // Biased exponent of x at 1049 or more: |x| >= 2^26.
    const std::uint64_t exponent = (std::bit_cast<std::uint64_t>(x) << 1) >> 53;
    outside |= (exponent + (2048 - 1049)) >> 11;
    return std::bit_cast<double>(value);
}
