// Eight vector lanes with AVX-512 (astro/Lanes.h says what a lane type
// offers): each operation one IEEE instruction lane by lane, the elementary
// functions the AVX-512 entry points of the SLEEF kind that astro/Elementary.h
// takes, which give the bits of its scalar functions.
//
// Include this only where `#pragma GCC target("avx512f")` holds, after every
// other header: the compiler lays the types out for the instruction set in
// force where they are defined, and GCC passes a vector in a struct between
// functions wrongly where that set was off at the definition.
#pragma once

#include "astro/LanesSse2.h"

#ifdef VELORBIS_HAVE_X86_LANES
// SLEEF's header declares the AVX-512 entry points only where the whole
// build is for AVX-512.
extern "C" {
#if !defined(__AVX512F__)
VELORBIS_SLEEF_DECLARE(__m512d, 8, avx512fnofma, __attribute__((target("avx512f"))))
#endif
}

namespace lanes {

#define VELORBIS_AVX512 __attribute__((always_inline, target("avx512f"))) inline

struct Avx512Mask {
    __mmask8 m;
    friend VELORBIS_AVX512 Avx512Mask operator&(Avx512Mask a, Avx512Mask b) {
        return {static_cast<__mmask8>(a.m & b.m)};
    }
    friend VELORBIS_AVX512 Avx512Mask operator|(Avx512Mask a, Avx512Mask b) {
        return {static_cast<__mmask8>(a.m | b.m)};
    }
    friend VELORBIS_AVX512 Avx512Mask operator!(Avx512Mask a) { return {static_cast<__mmask8>(~a.m)}; }
    friend VELORBIS_AVX512 bool anyLane(Avx512Mask a) { return a.m != 0; }
};

struct Avx512Lanes {
    __m512d v;
    Avx512Lanes() = default;
    VELORBIS_AVX512 Avx512Lanes(double x) : v(_mm512_set1_pd(x)) {}
    VELORBIS_AVX512 explicit Avx512Lanes(__m512d x) : v(x) {}

    friend VELORBIS_AVX512 Avx512Lanes operator+(Avx512Lanes a, Avx512Lanes b) {
        return Avx512Lanes(_mm512_add_pd(a.v, b.v));
    }
    friend VELORBIS_AVX512 Avx512Lanes operator-(Avx512Lanes a, Avx512Lanes b) {
        return Avx512Lanes(_mm512_sub_pd(a.v, b.v));
    }
    friend VELORBIS_AVX512 Avx512Lanes operator*(Avx512Lanes a, Avx512Lanes b) {
        return Avx512Lanes(_mm512_mul_pd(a.v, b.v));
    }
    friend VELORBIS_AVX512 Avx512Lanes operator/(Avx512Lanes a, Avx512Lanes b) {
        return Avx512Lanes(_mm512_div_pd(a.v, b.v));
    }
    // AVX-512F has no floating-point xor: the sign bit flipped as an integer.
    friend VELORBIS_AVX512 Avx512Lanes operator-(Avx512Lanes a) {
        return Avx512Lanes(_mm512_castsi512_pd(
            _mm512_xor_si512(_mm512_castpd_si512(a.v), _mm512_set1_epi64(static_cast<long long>(1ULL << 63)))));
    }
    friend VELORBIS_AVX512 Avx512Mask operator<(Avx512Lanes a, Avx512Lanes b) {
        return {_mm512_cmp_pd_mask(a.v, b.v, _CMP_LT_OQ)};
    }
    friend VELORBIS_AVX512 Avx512Mask operator<=(Avx512Lanes a, Avx512Lanes b) {
        return {_mm512_cmp_pd_mask(a.v, b.v, _CMP_LE_OQ)};
    }
    friend VELORBIS_AVX512 Avx512Mask operator>(Avx512Lanes a, Avx512Lanes b) {
        return {_mm512_cmp_pd_mask(a.v, b.v, _CMP_GT_OQ)};
    }
    friend VELORBIS_AVX512 Avx512Mask operator>=(Avx512Lanes a, Avx512Lanes b) {
        return {_mm512_cmp_pd_mask(a.v, b.v, _CMP_GE_OQ)};
    }
    friend VELORBIS_AVX512 Avx512Mask operator==(Avx512Lanes a, Avx512Lanes b) {
        return {_mm512_cmp_pd_mask(a.v, b.v, _CMP_EQ_OQ)};
    }
    friend VELORBIS_AVX512 Avx512Mask operator!=(Avx512Lanes a, Avx512Lanes b) {
        return {_mm512_cmp_pd_mask(a.v, b.v, _CMP_NEQ_UQ)};
    }

    friend VELORBIS_AVX512 Avx512Lanes select(Avx512Mask m, Avx512Lanes a, Avx512Lanes b) {
        return Avx512Lanes(_mm512_mask_blend_pd(m.m, b.v, a.v));
    }
    friend VELORBIS_AVX512 Avx512Lanes squareRoot(Avx512Lanes x) { return Avx512Lanes(_mm512_sqrt_pd(x.v)); }
    friend VELORBIS_AVX512 Avx512Lanes absolute(Avx512Lanes x) { return Avx512Lanes(_mm512_abs_pd(x.v)); }
    friend VELORBIS_AVX512 Avx512Lanes floorOf(Avx512Lanes x) {
        return Avx512Lanes(_mm512_roundscale_pd(x.v, _MM_FROUND_TO_NEG_INF | _MM_FROUND_NO_EXC));
    }
    friend VELORBIS_AVX512 void storeLanes(Avx512Lanes x, double* out) { _mm512_storeu_pd(out, x.v); }

    VELORBIS_LANE_FUNCTIONS(Avx512Lanes, VELORBIS_AVX512, 8, avx512fnofma)
};

template <>
VELORBIS_AVX512 Avx512Lanes loadLanes<Avx512Lanes>(const double* values) {
    return Avx512Lanes(_mm512_loadu_pd(values));
}

#undef VELORBIS_AVX512
}  // namespace lanes

template <>
struct LaneTraits<lanes::Avx512Lanes> {
    using Mask = lanes::Avx512Mask;
    static constexpr int width = 8;
};

#endif
