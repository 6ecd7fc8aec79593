// kernelCosine (SeriesCosine.h) written out by hand for AVX-512 (eight
// doubles a vector) and AVX2 (four), giving every lane the bits the scalar
// kernel gives for the same argument.
//
// Where the scalar kernel computes both the sine and the cosine polynomial
// and then keeps one, these compute one polynomial per lane: the two have
// the same shape, so a lane whose quadrant is odd takes the sine's six
// coefficients and an even one the cosine's (picked by the quadrant's low
// bit: from a table on AVX-512, by a blend on AVX2), and the same operations
// in the same order then give
// exactly sinPoly or cosPoly. The two tails
//     sinR = r + (z r) P        cosR = 1 - (0.5 z - z (z P))
// become one: t = (z V) W with V, W = r, P (sine) or P, z (cosine), and
//     result = A - (H - t),  A, H = r, -0 (sine) or 1, 0.5 z (cosine).
// For the sine -0 - t is -t exactly (signed zeros too) and r - (-t) is r + t
// exactly; products commute exactly. The sign the quadrant gives (cos r,
// -sin r, -cos r, sin r for n mod 4 = 0..3) is not applied to the result:
// the caller puts it on the amplitude, (-a) v being -(a v) to the last bit.
//
// Input: x (rad), |x| < 2^26 for a valid lane. Outputs: the unsigned value,
// the quadrant (the low bits of n, for the sign and the tables) and, for the
// range check, the argument's bits shifted left by one (the sign dropped):
// a lane is out of range exactly when that is at least OUTSIDE_SHIFTED, the
// test kernelCosine makes. Only IEEE add, subtract and multiply: no fused
// multiply-add (the program is built with -ffp-contract=off, and these
// intrinsics are plain vector arithmetic to the compiler).
#pragma once

#include <cstdint>

#include "astro/SeriesCosine.h"

#if defined(__x86_64__) && defined(__has_attribute)
#if __has_attribute(target)
#define SERIES_HAVE_X86_VECTOR_KERNELS 1
#endif
#endif

namespace series_cosine {

// (biased exponent 1049, the first out of range) << 53, as (bits(x) << 1) of
// |x| = 2^26 is.
constexpr std::uint64_t OUTSIDE_SHIFTED = std::uint64_t{1049} << 53;

}  // namespace series_cosine

#ifdef SERIES_HAVE_X86_VECTOR_KERNELS
// GCC 12 takes the undefined pass-through operand of its own AVX-512
// intrinsics for an uninitialised variable (bug 105593): a false alarm.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#pragma GCC diagnostic ignored "-Wuninitialized"
#endif
#include <immintrin.h>
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

#define SERIES_AVX512 __attribute__((target("avx512f"), always_inline)) inline
#define SERIES_AVX2 __attribute__((target("avx2"), always_inline)) inline

namespace series_cosine {

// The sign of cos(r + n pi/2) against cos r or sin r, by n mod 4 (0 or -0.0:
// only the sign bit set).
constexpr double SIGN_BY_QUADRANT[4] = {0.0, -0.0, -0.0, 0.0};

// ---- AVX-512: tables of eight, indexed by n mod 8 ----

struct Avx512Tables {
    __m512d coefficient[6];   // S_k in odd entries, C_k in even ones
    __m512d half;             // 0.5
    __m512d negativeZero;     // the sine's H
    __m512d one;
    __m512d sign;             // SIGN_BY_QUADRANT
};

SERIES_AVX512 __m512d avx512ByParity(double even, double odd) {
    return _mm512_setr_pd(even, odd, even, odd, even, odd, even, odd);
}

SERIES_AVX512 Avx512Tables avx512Tables() {
    Avx512Tables t;
    const double s[6] = {S1, S2, S3, S4, S5, S6};
    const double c[6] = {C1, C2, C3, C4, C5, C6};
    for (int k = 0; k < 6; ++k) t.coefficient[k] = avx512ByParity(c[k], s[k]);
    t.half = _mm512_set1_pd(0.5);
    t.negativeZero = _mm512_set1_pd(-0.0);
    t.one = _mm512_set1_pd(1.0);
    t.sign = _mm512_setr_pd(SIGN_BY_QUADRANT[0], SIGN_BY_QUADRANT[1], SIGN_BY_QUADRANT[2], SIGN_BY_QUADRANT[3],
                            SIGN_BY_QUADRANT[0], SIGN_BY_QUADRANT[1], SIGN_BY_QUADRANT[2], SIGN_BY_QUADRANT[3]);
    return t;
}

// W vectors at once, step by step, so that neighbouring instructions are
// independent and the processor need not look far ahead for work.
template <int W>
SERIES_AVX512 void avx512Cosine(const __m512d* x, const Avx512Tables& t, __m512d* value, __m512i* quadrant) {
    __m512d n[W], r[W], z[W], z2[W], z4[W], poly[W];
    __mmask8 even[W];
    for (int v = 0; v < W; ++v) {
        const __m512d shifted =
            _mm512_add_pd(_mm512_mul_pd(x[v], _mm512_set1_pd(TWO_OVER_PI)), _mm512_set1_pd(ROUNDING_SHIFT));
        quadrant[v] = _mm512_castpd_si512(shifted);
        n[v] = _mm512_sub_pd(shifted, _mm512_set1_pd(ROUNDING_SHIFT));
    }
    for (int v = 0; v < W; ++v) r[v] = _mm512_sub_pd(x[v], _mm512_mul_pd(n[v], _mm512_set1_pd(PIO2_1)));
    for (int v = 0; v < W; ++v) r[v] = _mm512_sub_pd(r[v], _mm512_mul_pd(n[v], _mm512_set1_pd(PIO2_2)));
    for (int v = 0; v < W; ++v) r[v] = _mm512_sub_pd(r[v], _mm512_mul_pd(n[v], _mm512_set1_pd(PIO2_3)));
    for (int v = 0; v < W; ++v) z[v] = _mm512_mul_pd(r[v], r[v]);
    for (int v = 0; v < W; ++v) {
        z2[v] = _mm512_mul_pd(z[v], z[v]);
        // Lanes whose n is even take the cosine's coefficients and tail.
        even[v] = _mm512_testn_epi64_mask(quadrant[v], _mm512_set1_epi64(1));
    }
    for (int v = 0; v < W; ++v) z4[v] = _mm512_mul_pd(z2[v], z2[v]);
    for (int v = 0; v < W; ++v) {
        const __m512d k0 = _mm512_permutexvar_pd(quadrant[v], t.coefficient[0]);
        const __m512d k1 = _mm512_permutexvar_pd(quadrant[v], t.coefficient[1]);
        const __m512d k2 = _mm512_permutexvar_pd(quadrant[v], t.coefficient[2]);
        const __m512d k3 = _mm512_permutexvar_pd(quadrant[v], t.coefficient[3]);
        const __m512d k4 = _mm512_permutexvar_pd(quadrant[v], t.coefficient[4]);
        const __m512d k5 = _mm512_permutexvar_pd(quadrant[v], t.coefficient[5]);
        poly[v] = _mm512_add_pd(_mm512_add_pd(_mm512_add_pd(k0, _mm512_mul_pd(z[v], k1)),
                                              _mm512_mul_pd(z2[v], _mm512_add_pd(k2, _mm512_mul_pd(z[v], k3)))),
                                _mm512_mul_pd(z4[v], _mm512_add_pd(k4, _mm512_mul_pd(z[v], k5))));
    }
    for (int v = 0; v < W; ++v) {
        const __m512d h = _mm512_mask_mul_pd(t.negativeZero, even[v], z[v], t.half);
        const __m512d t1 = _mm512_mul_pd(z[v], _mm512_mask_blend_pd(even[v], r[v], poly[v]));
        const __m512d t2 = _mm512_mul_pd(t1, _mm512_mask_blend_pd(even[v], poly[v], z[v]));
        const __m512d a = _mm512_mask_blend_pd(even[v], r[v], t.one);
        value[v] = _mm512_sub_pd(a, _mm512_sub_pd(h, t2));
    }
}

// The amplitudes a (one per lane) with the sign of each lane's quadrant.
SERIES_AVX512 __m512d avx512SignedAmplitude(__m512d a, __m512i quadrant, const Avx512Tables& t) {
    return _mm512_castsi512_pd(
        _mm512_xor_si512(_mm512_castpd_si512(a), _mm512_castpd_si512(_mm512_permutexvar_pd(quadrant, t.sign))));
}

// For the range check: the largest of `seen` and x's bits shifted left by one.
SERIES_AVX512 __m512i avx512Reach(__m512i seen, __m512d x) {
    return _mm512_max_epu64(seen, _mm512_slli_epi64(_mm512_castpd_si512(x), 1));
}

// ---- AVX2: coefficients picked by the sign bit of n << 63 (vblendvpd) ----
// A blend with the constants as memory operands: on processors that split a
// 256-bit operation in two, a variable vpermilpd from a table costs more
// (measured on a Zen 1: 15 % of the whole kernel), and the tables held 8 of
// the 16 registers.

struct Avx2Tables {
    __m256d sign;             // 0, -0.0: picked by bit 1 of n + 1
};

SERIES_AVX2 __m256d avx2ByParity(double even, double odd) { return _mm256_setr_pd(even, odd, even, odd); }

SERIES_AVX2 Avx2Tables avx2Tables() {
    Avx2Tables t;
    t.sign = avx2ByParity(0.0, -0.0);
    return t;
}

// The odd lanes' (sign bit of `odd` set) value, else the even lanes'.
SERIES_AVX2 __m256d avx2ByLane(double even, double odd, __m256d oddLanes) {
    return _mm256_blendv_pd(_mm256_set1_pd(even), _mm256_set1_pd(odd), oddLanes);
}

template <int W>
SERIES_AVX2 void avx2Cosine(const __m256d* x, __m256d* value, __m256i* quadrant) {
    __m256d n[W], r[W], z[W], z2[W], z4[W], poly[W], odd[W];
    for (int v = 0; v < W; ++v) {
        const __m256d shifted =
            _mm256_add_pd(_mm256_mul_pd(x[v], _mm256_set1_pd(TWO_OVER_PI)), _mm256_set1_pd(ROUNDING_SHIFT));
        quadrant[v] = _mm256_castpd_si256(shifted);
        n[v] = _mm256_sub_pd(shifted, _mm256_set1_pd(ROUNDING_SHIFT));
    }
    for (int v = 0; v < W; ++v) r[v] = _mm256_sub_pd(x[v], _mm256_mul_pd(n[v], _mm256_set1_pd(PIO2_1)));
    for (int v = 0; v < W; ++v) r[v] = _mm256_sub_pd(r[v], _mm256_mul_pd(n[v], _mm256_set1_pd(PIO2_2)));
    for (int v = 0; v < W; ++v) r[v] = _mm256_sub_pd(r[v], _mm256_mul_pd(n[v], _mm256_set1_pd(PIO2_3)));
    for (int v = 0; v < W; ++v) {
        z[v] = _mm256_mul_pd(r[v], r[v]);
        // blendv picks by the sign bit: n's parity moved there.
        odd[v] = _mm256_castsi256_pd(_mm256_slli_epi64(quadrant[v], 63));
    }
    for (int v = 0; v < W; ++v) z2[v] = _mm256_mul_pd(z[v], z[v]);
    for (int v = 0; v < W; ++v) z4[v] = _mm256_mul_pd(z2[v], z2[v]);
    for (int v = 0; v < W; ++v) {
        const __m256d k0 = avx2ByLane(C1, S1, odd[v]);
        const __m256d k1 = avx2ByLane(C2, S2, odd[v]);
        const __m256d k2 = avx2ByLane(C3, S3, odd[v]);
        const __m256d k3 = avx2ByLane(C4, S4, odd[v]);
        const __m256d k4 = avx2ByLane(C5, S5, odd[v]);
        const __m256d k5 = avx2ByLane(C6, S6, odd[v]);
        poly[v] = _mm256_add_pd(_mm256_add_pd(_mm256_add_pd(k0, _mm256_mul_pd(z[v], k1)),
                                              _mm256_mul_pd(z2[v], _mm256_add_pd(k2, _mm256_mul_pd(z[v], k3)))),
                                _mm256_mul_pd(z4[v], _mm256_add_pd(k4, _mm256_mul_pd(z[v], k5))));
    }
    for (int v = 0; v < W; ++v) {
        const __m256d h = _mm256_mul_pd(z[v], avx2ByLane(0.5, -0.0, odd[v]));
        const __m256d t1 = _mm256_mul_pd(z[v], _mm256_blendv_pd(poly[v], r[v], odd[v]));
        const __m256d t2 = _mm256_mul_pd(t1, _mm256_blendv_pd(z[v], poly[v], odd[v]));
        const __m256d a = _mm256_blendv_pd(_mm256_set1_pd(1.0), r[v], odd[v]);
        value[v] = _mm256_sub_pd(a, _mm256_sub_pd(h, t2));
    }
}

SERIES_AVX2 __m256d avx2SignedAmplitude(__m256d a, __m256i quadrant, const Avx2Tables& t) {
    // The sign is bit 1 of n + 1: set for n mod 4 = 1, 2.
    const __m256i control = _mm256_add_epi64(quadrant, _mm256_set1_epi64x(1));
    return _mm256_xor_pd(a, _mm256_permutevar_pd(t.sign, control));
}

// For the range check: AVX2 has no unsigned 64-bit maximum, so this keeps
// all ones in a lane once an argument there was out of range.
SERIES_AVX2 __m256i avx2Reach(__m256i seen, __m256d x) {
    const __m256i magnitude = _mm256_and_si256(_mm256_castpd_si256(x), _mm256_set1_epi64x(INT64_MAX));
    const __m256i limit = _mm256_set1_epi64x(static_cast<std::int64_t>(OUTSIDE_SHIFTED >> 1) - 1);
    return _mm256_or_si256(seen, _mm256_cmpgt_epi64(magnitude, limit));
}

}  // namespace series_cosine

#endif
