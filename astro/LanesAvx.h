// Four vector lanes with AVX (astro/Lanes.h says what a lane type
// offers): each operation one IEEE instruction lane by lane, the elementary
// functions the AVX entry points of the SLEEF kind that astro/Elementary.h
// takes, which give the bits of its scalar functions.
//
// Include this only where `#pragma GCC target("avx")` holds, after every
// other header: the compiler lays the types out for the instruction set in
// force where they are defined, and GCC passes a vector in a struct between
// functions wrongly where that set was off at the definition.
#pragma once

#include "astro/LanesSse2.h"

#ifdef VELORBIS_HAVE_X86_LANES
// SLEEF's header declares the AVX entry points only where the whole build is
// for AVX.
extern "C" {
#if !defined(__AVX__)
VELORBIS_SLEEF_DECLARE(__m256d, 4, avx, __attribute__((target("avx"))))
#endif
}

namespace lanes {

#define VELORBIS_AVX __attribute__((always_inline, target("avx"))) inline

struct AvxMask {
    __m256d m;
    friend VELORBIS_AVX AvxMask operator&(AvxMask a, AvxMask b) { return {_mm256_and_pd(a.m, b.m)}; }
    friend VELORBIS_AVX AvxMask operator|(AvxMask a, AvxMask b) { return {_mm256_or_pd(a.m, b.m)}; }
    friend VELORBIS_AVX AvxMask operator!(AvxMask a) {
        return {_mm256_xor_pd(a.m, _mm256_castsi256_pd(_mm256_set1_epi64x(-1)))};
    }
    friend VELORBIS_AVX bool anyLane(AvxMask a) { return _mm256_movemask_pd(a.m) != 0; }
};

struct AvxLanes {
    __m256d v;
    AvxLanes() = default;
    VELORBIS_AVX AvxLanes(double x) : v(_mm256_set1_pd(x)) {}
    VELORBIS_AVX explicit AvxLanes(__m256d x) : v(x) {}

    friend VELORBIS_AVX AvxLanes operator+(AvxLanes a, AvxLanes b) { return AvxLanes(_mm256_add_pd(a.v, b.v)); }
    friend VELORBIS_AVX AvxLanes operator-(AvxLanes a, AvxLanes b) { return AvxLanes(_mm256_sub_pd(a.v, b.v)); }
    friend VELORBIS_AVX AvxLanes operator*(AvxLanes a, AvxLanes b) { return AvxLanes(_mm256_mul_pd(a.v, b.v)); }
    friend VELORBIS_AVX AvxLanes operator/(AvxLanes a, AvxLanes b) { return AvxLanes(_mm256_div_pd(a.v, b.v)); }
    friend VELORBIS_AVX AvxLanes operator-(AvxLanes a) {
        return AvxLanes(_mm256_xor_pd(a.v, _mm256_set1_pd(-0.0)));
    }
    friend VELORBIS_AVX AvxMask operator<(AvxLanes a, AvxLanes b) { return {_mm256_cmp_pd(a.v, b.v, _CMP_LT_OQ)}; }
    friend VELORBIS_AVX AvxMask operator<=(AvxLanes a, AvxLanes b) { return {_mm256_cmp_pd(a.v, b.v, _CMP_LE_OQ)}; }
    friend VELORBIS_AVX AvxMask operator>(AvxLanes a, AvxLanes b) { return {_mm256_cmp_pd(a.v, b.v, _CMP_GT_OQ)}; }
    friend VELORBIS_AVX AvxMask operator>=(AvxLanes a, AvxLanes b) { return {_mm256_cmp_pd(a.v, b.v, _CMP_GE_OQ)}; }
    friend VELORBIS_AVX AvxMask operator==(AvxLanes a, AvxLanes b) { return {_mm256_cmp_pd(a.v, b.v, _CMP_EQ_OQ)}; }
    friend VELORBIS_AVX AvxMask operator!=(AvxLanes a, AvxLanes b) {
        return {_mm256_cmp_pd(a.v, b.v, _CMP_NEQ_UQ)};
    }

    friend VELORBIS_AVX AvxLanes select(AvxMask m, AvxLanes a, AvxLanes b) {
        return AvxLanes(_mm256_blendv_pd(b.v, a.v, m.m));
    }
    friend VELORBIS_AVX AvxLanes squareRoot(AvxLanes x) { return AvxLanes(_mm256_sqrt_pd(x.v)); }
    friend VELORBIS_AVX AvxLanes absolute(AvxLanes x) {
        return AvxLanes(_mm256_andnot_pd(_mm256_set1_pd(-0.0), x.v));
    }
    friend VELORBIS_AVX AvxLanes floorOf(AvxLanes x) { return AvxLanes(_mm256_floor_pd(x.v)); }
    friend VELORBIS_AVX void storeLanes(AvxLanes x, double* out) { _mm256_storeu_pd(out, x.v); }

    VELORBIS_LANE_FUNCTIONS(AvxLanes, VELORBIS_AVX, 4, avx)
};

template <>
VELORBIS_AVX AvxLanes loadLanes<AvxLanes>(const double* values) {
    return AvxLanes(_mm256_loadu_pd(values));
}

#undef VELORBIS_AVX

}  // namespace lanes

template <>
struct LaneTraits<lanes::AvxLanes> {
    using Mask = lanes::AvxMask;
    static constexpr int width = 4;
};
#endif
