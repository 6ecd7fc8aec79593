// Two vector lanes with SSE2, which every x86-64 has (astro/Lanes.h says
// what a lane type offers): each operation one IEEE instruction lane by
// lane, the elementary functions SSE2 entry points of the SLEEF kind that
// astro/Elementary.h takes, which give the bits of its scalar functions.
// The wider lanes are astro/LanesAvx.h and astro/LanesAvx512.h.
#pragma once

#if defined(__x86_64__)
#define VELORBIS_HAVE_X86_LANES 1

#include "astro/Elementary.h"  // SLEEF's header with the SSE2 entry points, and the intrinsics
#include "astro/Lanes.h"

// The elementary functions of a lane type as its friends, from the SLEEF
// entry points of its width and suffix (also for astro/LanesAvx.h and
// astro/LanesAvx512.h).
#define VELORBIS_LANE_FUNCTIONS(Lanes, ATTRIBUTES, width, suffix)                                                 \
    friend ATTRIBUTES Lanes sine(Lanes x) { return Lanes(Sleef_cinz_sind##width##_u10##suffix(x.v)); }            \
    friend ATTRIBUTES Lanes cosine(Lanes x) { return Lanes(Sleef_cinz_cosd##width##_u10##suffix(x.v)); }          \
    friend ATTRIBUTES Lanes tangent(Lanes x) { return Lanes(Sleef_cinz_tand##width##_u10##suffix(x.v)); }         \
    friend ATTRIBUTES Lanes arcsine(Lanes x) { return Lanes(Sleef_cinz_asind##width##_u10##suffix(x.v)); }        \
    friend ATTRIBUTES Lanes arccosine(Lanes x) { return Lanes(Sleef_cinz_acosd##width##_u10##suffix(x.v)); }      \
    friend ATTRIBUTES Lanes arctangent(Lanes x) { return Lanes(Sleef_cinz_atand##width##_u10##suffix(x.v)); }     \
    friend ATTRIBUTES Lanes arctangent2(Lanes y, Lanes x) {                                                       \
        return Lanes(Sleef_cinz_atan2d##width##_u10##suffix(y.v, x.v));                                           \
    }                                                                                                             \
    friend ATTRIBUTES Lanes hyperbolicSine(Lanes x) { return Lanes(Sleef_cinz_sinhd##width##_u10##suffix(x.v)); } \
    friend ATTRIBUTES Lanes hyperbolicCosine(Lanes x) {                                                           \
        return Lanes(Sleef_cinz_coshd##width##_u10##suffix(x.v));                                                 \
    }                                                                                                             \
    friend ATTRIBUTES Lanes hyperbolicTangent(Lanes x) {                                                          \
        return Lanes(Sleef_cinz_tanhd##width##_u10##suffix(x.v));                                                 \
    }                                                                                                             \
    friend ATTRIBUTES Lanes areaHyperbolicSine(Lanes x) {                                                         \
        return Lanes(Sleef_cinz_asinhd##width##_u10##suffix(x.v));                                                \
    }                                                                                                             \
    friend ATTRIBUTES Lanes areaHyperbolicTangent(Lanes x) {                                                      \
        return Lanes(Sleef_cinz_atanhd##width##_u10##suffix(x.v));                                                \
    }                                                                                                             \
    friend ATTRIBUTES Lanes exponential(Lanes x) { return Lanes(Sleef_cinz_expd##width##_u10##suffix(x.v)); }     \
    friend ATTRIBUTES Lanes logarithm(Lanes x) { return Lanes(Sleef_cinz_logd##width##_u10##suffix(x.v)); }       \
    friend ATTRIBUTES Lanes logarithm10(Lanes x) { return Lanes(Sleef_cinz_log10d##width##_u10##suffix(x.v)); }   \
    friend ATTRIBUTES Lanes power(Lanes x, Lanes y) {                                                             \
        return Lanes(Sleef_cinz_powd##width##_u10##suffix(x.v, y.v));                                             \
    }                                                                                                             \
    friend ATTRIBUTES Lanes cubeRoot(Lanes x) { return Lanes(Sleef_cinz_cbrtd##width##_u10##suffix(x.v)); }

// The declarations of the wider entry points (astro/LanesAvx.h,
// astro/LanesAvx512.h), for their instruction set.
#define VELORBIS_SLEEF_DECLARE(vector, width, suffix, ISA)                                          \
    ISA vector Sleef_cinz_sind##width##_u10##suffix(vector);                                       \
    ISA vector Sleef_cinz_cosd##width##_u10##suffix(vector);                                       \
    ISA vector Sleef_cinz_tand##width##_u10##suffix(vector);                                       \
    ISA vector Sleef_cinz_asind##width##_u10##suffix(vector);                                      \
    ISA vector Sleef_cinz_acosd##width##_u10##suffix(vector);                                      \
    ISA vector Sleef_cinz_atand##width##_u10##suffix(vector);                                      \
    ISA vector Sleef_cinz_atan2d##width##_u10##suffix(vector, vector);                             \
    ISA vector Sleef_cinz_sinhd##width##_u10##suffix(vector);                                      \
    ISA vector Sleef_cinz_coshd##width##_u10##suffix(vector);                                      \
    ISA vector Sleef_cinz_tanhd##width##_u10##suffix(vector);                                      \
    ISA vector Sleef_cinz_asinhd##width##_u10##suffix(vector);                                     \
    ISA vector Sleef_cinz_atanhd##width##_u10##suffix(vector);                                     \
    ISA vector Sleef_cinz_expd##width##_u10##suffix(vector);                                       \
    ISA vector Sleef_cinz_logd##width##_u10##suffix(vector);                                       \
    ISA vector Sleef_cinz_log10d##width##_u10##suffix(vector);                                     \
    ISA vector Sleef_cinz_powd##width##_u10##suffix(vector, vector);                               \
    ISA vector Sleef_cinz_cbrtd##width##_u10##suffix(vector);

namespace lanes {

#define VELORBIS_SSE2 __attribute__((always_inline)) inline

struct Sse2Mask {
    __m128d m;
    friend VELORBIS_SSE2 Sse2Mask operator&(Sse2Mask a, Sse2Mask b) { return {_mm_and_pd(a.m, b.m)}; }
    friend VELORBIS_SSE2 Sse2Mask operator|(Sse2Mask a, Sse2Mask b) { return {_mm_or_pd(a.m, b.m)}; }
    friend VELORBIS_SSE2 Sse2Mask operator!(Sse2Mask a) {
        return {_mm_xor_pd(a.m, _mm_castsi128_pd(_mm_set1_epi64x(-1)))};
    }
    friend VELORBIS_SSE2 bool anyLane(Sse2Mask a) { return _mm_movemask_pd(a.m) != 0; }
};

struct Sse2Lanes {
    __m128d v;
    Sse2Lanes() = default;
    VELORBIS_SSE2 Sse2Lanes(double x) : v(_mm_set1_pd(x)) {}
    VELORBIS_SSE2 explicit Sse2Lanes(__m128d x) : v(x) {}

    friend VELORBIS_SSE2 Sse2Lanes operator+(Sse2Lanes a, Sse2Lanes b) { return Sse2Lanes(_mm_add_pd(a.v, b.v)); }
    friend VELORBIS_SSE2 Sse2Lanes operator-(Sse2Lanes a, Sse2Lanes b) { return Sse2Lanes(_mm_sub_pd(a.v, b.v)); }
    friend VELORBIS_SSE2 Sse2Lanes operator*(Sse2Lanes a, Sse2Lanes b) { return Sse2Lanes(_mm_mul_pd(a.v, b.v)); }
    friend VELORBIS_SSE2 Sse2Lanes operator/(Sse2Lanes a, Sse2Lanes b) { return Sse2Lanes(_mm_div_pd(a.v, b.v)); }
    friend VELORBIS_SSE2 Sse2Lanes operator-(Sse2Lanes a) { return Sse2Lanes(_mm_xor_pd(a.v, _mm_set1_pd(-0.0))); }
    friend VELORBIS_SSE2 Sse2Mask operator<(Sse2Lanes a, Sse2Lanes b) { return {_mm_cmplt_pd(a.v, b.v)}; }
    friend VELORBIS_SSE2 Sse2Mask operator<=(Sse2Lanes a, Sse2Lanes b) { return {_mm_cmple_pd(a.v, b.v)}; }
    friend VELORBIS_SSE2 Sse2Mask operator>(Sse2Lanes a, Sse2Lanes b) { return {_mm_cmpgt_pd(a.v, b.v)}; }
    friend VELORBIS_SSE2 Sse2Mask operator>=(Sse2Lanes a, Sse2Lanes b) { return {_mm_cmpge_pd(a.v, b.v)}; }
    friend VELORBIS_SSE2 Sse2Mask operator==(Sse2Lanes a, Sse2Lanes b) { return {_mm_cmpeq_pd(a.v, b.v)}; }
    friend VELORBIS_SSE2 Sse2Mask operator!=(Sse2Lanes a, Sse2Lanes b) { return {_mm_cmpneq_pd(a.v, b.v)}; }

    friend VELORBIS_SSE2 Sse2Lanes select(Sse2Mask m, Sse2Lanes a, Sse2Lanes b) {
        return Sse2Lanes(_mm_or_pd(_mm_and_pd(m.m, a.v), _mm_andnot_pd(m.m, b.v)));
    }
    friend VELORBIS_SSE2 Sse2Lanes squareRoot(Sse2Lanes x) { return Sse2Lanes(_mm_sqrt_pd(x.v)); }
    friend VELORBIS_SSE2 Sse2Lanes absolute(Sse2Lanes x) { return Sse2Lanes(_mm_andnot_pd(_mm_set1_pd(-0.0), x.v)); }
    // SSE2 has no rounding instruction; SLEEF's floor is exact.
    friend VELORBIS_SSE2 Sse2Lanes floorOf(Sse2Lanes x) { return Sse2Lanes(Sleef_cinz_floord2_sse2(x.v)); }
    friend VELORBIS_SSE2 void storeLanes(Sse2Lanes x, double* out) { _mm_storeu_pd(out, x.v); }

    VELORBIS_LANE_FUNCTIONS(Sse2Lanes, VELORBIS_SSE2, 2, sse2)
};

template <>
VELORBIS_SSE2 Sse2Lanes loadLanes<Sse2Lanes>(const double* values) {
    return Sse2Lanes(_mm_loadu_pd(values));
}

#undef VELORBIS_SSE2

}  // namespace lanes

template <>
struct LaneTraits<lanes::Sse2Lanes> {
    using Mask = lanes::Sse2Mask;
    static constexpr int width = 2;
};
#endif  // __x86_64__
