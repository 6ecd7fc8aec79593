// The elementary functions of the whole program: every sine, logarithm or
// power whose result reaches a listing or a position file comes from here, so
// that a file has the same bytes on every machine. libm does not give that:
// glibc picks a variant of each function for the processor it runs on (with
// or without fused multiply-add), and they differ in the last bit.
//
// The source is SLEEF's deterministic kind without fused multiply-add
// ("cinz", 1.0-ulp accuracy): within that kind every entry point, the pure C
// one and the SSE2, AVX and AVX-512 ones, gives the same bits for the same
// argument, whatever the processor, so a value computed here equals the one a
// vector lane computes for it. On x86-64 the SSE2 entry point is called with
// the argument in its first lane (every x86-64 has SSE2, and it is faster
// than the pure C one); elsewhere the pure C one.
//
// Angles in radians; domains, special values and signs of zero as C's
// functions of the same names. sqrt, fabs and floor are exact in IEEE
// arithmetic and stay std::sqrt, std::fabs, std::floor.
#pragma once

// The library's header brings the compiler's intrinsics: GCC 12 takes the
// undefined pass-through operand of its own AVX-512 intrinsics for an
// uninitialised variable (bug 105593), a false alarm.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#pragma GCC diagnostic ignored "-Wuninitialized"
#include <sleef.h>
#pragma GCC diagnostic pop
// Two macros of the library's header that say nothing to the code here.
#undef CONST
#undef IMPORT

// The entry point of one function of the kind, and a call of it with scalars.
#if defined(__SSE2__)
#define VELORBIS_SLEEF(name, accuracy) Sleef_cinz_##name##d2_##accuracy##sse2
namespace elementary {
template <typename F>
[[gnu::always_inline]] inline double call(F f, double x) {
    return _mm_cvtsd_f64(f(_mm_set_sd(x)));
}
template <typename F>
[[gnu::always_inline]] inline double call(F f, double x, double y) {
    return _mm_cvtsd_f64(f(_mm_set_sd(x), _mm_set_sd(y)));
}
}  // namespace elementary
#else
#define VELORBIS_SLEEF(name, accuracy) Sleef_cinz_##name##d1_##accuracy##purec
namespace elementary {
template <typename F>
[[gnu::always_inline]] inline double call(F f, double x) { return f(x); }
template <typename F>
[[gnu::always_inline]] inline double call(F f, double x, double y) { return f(x, y); }
}  // namespace elementary
#endif

inline double sine(double x) { return elementary::call(VELORBIS_SLEEF(sin, u10), x); }
inline double cosine(double x) { return elementary::call(VELORBIS_SLEEF(cos, u10), x); }
inline double tangent(double x) { return elementary::call(VELORBIS_SLEEF(tan, u10), x); }

// −π/2..π/2, 0..π, −π/2..π/2.
inline double arcsine(double x) { return elementary::call(VELORBIS_SLEEF(asin, u10), x); }
inline double arccosine(double x) { return elementary::call(VELORBIS_SLEEF(acos, u10), x); }
inline double arctangent(double x) { return elementary::call(VELORBIS_SLEEF(atan, u10), x); }

// The angle of the point (x, y), −π..π, as atan2(y, x).
inline double arctangent2(double y, double x) { return elementary::call(VELORBIS_SLEEF(atan2, u10), y, x); }

struct SineCosine {
    double sine;
    double cosine;
};

// Both at once, cheaper than the two calls; each may differ from sine(x) and
// cosine(x) in the last bit, so a computation takes one or the other for an
// angle, the same on every path.
inline SineCosine sineAndCosine(double x) {
#if defined(__SSE2__)
    const Sleef___m128d_2 both = VELORBIS_SLEEF(sincos, u10)(_mm_set_sd(x));
    return {_mm_cvtsd_f64(both.x), _mm_cvtsd_f64(both.y)};
#else
    const auto both = VELORBIS_SLEEF(sincos, u10)(x);
    return {both.x, both.y};
#endif
}

inline double hyperbolicSine(double x) { return elementary::call(VELORBIS_SLEEF(sinh, u10), x); }
inline double hyperbolicCosine(double x) { return elementary::call(VELORBIS_SLEEF(cosh, u10), x); }
inline double hyperbolicTangent(double x) { return elementary::call(VELORBIS_SLEEF(tanh, u10), x); }
inline double areaHyperbolicSine(double x) { return elementary::call(VELORBIS_SLEEF(asinh, u10), x); }
inline double areaHyperbolicCosine(double x) { return elementary::call(VELORBIS_SLEEF(acosh, u10), x); }
inline double areaHyperbolicTangent(double x) { return elementary::call(VELORBIS_SLEEF(atanh, u10), x); }

// e^x, the natural and the decimal logarithm, x^y, the real cube root.
inline double exponential(double x) { return elementary::call(VELORBIS_SLEEF(exp, u10), x); }
inline double logarithm(double x) { return elementary::call(VELORBIS_SLEEF(log, u10), x); }
inline double logarithm10(double x) { return elementary::call(VELORBIS_SLEEF(log10, u10), x); }
inline double power(double x, double y) { return elementary::call(VELORBIS_SLEEF(pow, u10), x, y); }
inline double cubeRoot(double x) { return elementary::call(VELORBIS_SLEEF(cbrt, u10), x); }

// sqrt(x² + y²) without overflow or underflow on the way (0.5 ulp).
inline double hypotenuse(double x, double y) { return elementary::call(VELORBIS_SLEEF(hypot, u05), x, y); }

#undef VELORBIS_SLEEF
