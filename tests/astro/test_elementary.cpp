// The program's elementary functions against the same functions in quad
// precision (libquadmath), over the arguments the program meets and well
// beyond: each within the 1-ulp accuracy of the kind it is taken from, which
// a wrong entry point (a 3.5-ulp kind, the wrong function) would not be.
// Beside it, the same bits from the pure C entry point as from the one the
// program calls, since a machine without SSE2 takes the former.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <random>
#include <vector>

#include "astro/Elementary.h"

#if defined(__x86_64__)
#include <quadmath.h>
#define VELORBIS_HAVE_QUAD 1
#endif

namespace {

struct Range {
    double low, high;
};

// Arguments spread over each range, the same on every run.
std::vector<double> argumentsIn(const std::vector<Range>& ranges, int perRange, std::uint64_t seed) {
    std::mt19937_64 random(seed);
    std::vector<double> x;
    for (const Range& r : ranges) {
        for (int k = 0; k < perRange; ++k) {
            const double u = static_cast<double>(random() >> 11) * 0x1p-53;
            x.push_back(r.low + (r.high - r.low) * u);
        }
    }
    return x;
}

const std::vector<Range> ANGLES = {{-0.8, 0.8}, {-7.0, 7.0}, {-1e3, 1e3}, {-1e7, 1e7}};
const std::vector<Range> UNIT = {{-1.0, 1.0}, {-1e-3, 1e-3}, {0.99, 1.0}, {-1.0, -0.99}};
const std::vector<Range> WIDE = {{-1.0, 1.0}, {-50.0, 50.0}, {-1e6, 1e6}};
const std::vector<Range> POSITIVE = {{1e-6, 1.0}, {0.5, 2.0}, {1.0, 1e6}};

#ifdef VELORBIS_HAVE_QUAD
__extension__ typedef __float128 Quad;

// |computed - exact| in units of the last place of the exact value as a
// double.
double ulpError(double computed, Quad exact) {
    if (exact == 0) return computed == 0 ? 0.0 : INFINITY;
    const int exponent = ilogbq(exact);
    const Quad ulp = ldexpq(1, (exponent < -1022 ? -1022 : exponent) - 52);
    return static_cast<double>(fabsq(static_cast<Quad>(computed) - exact) / ulp);
}

struct OneArgument {
    const char* name;
    double (*program)(double);
    Quad (*exact)(Quad);
    std::vector<Range> ranges;
};

TEST(ElementaryFunctions, WithinOneUlpOfQuadPrecision) {
    const OneArgument functions[] = {
        {"sine", sine, sinq, ANGLES},
        {"cosine", cosine, cosq, ANGLES},
        {"tangent", tangent, tanq, ANGLES},
        {"arcsine", arcsine, asinq, UNIT},
        {"arccosine", arccosine, acosq, UNIT},
        {"arctangent", arctangent, atanq, WIDE},
        {"hyperbolicSine", hyperbolicSine, sinhq, {{-1.0, 1.0}, {-30.0, 30.0}}},
        {"hyperbolicCosine", hyperbolicCosine, coshq, {{-1.0, 1.0}, {-30.0, 30.0}}},
        {"hyperbolicTangent", hyperbolicTangent, tanhq, {{-1.0, 1.0}, {-20.0, 20.0}}},
        {"areaHyperbolicSine", areaHyperbolicSine, asinhq, WIDE},
        {"areaHyperbolicCosine", areaHyperbolicCosine, acoshq, {{1.0, 2.0}, {1.0, 1e6}}},
        {"areaHyperbolicTangent", areaHyperbolicTangent, atanhq, UNIT},
        {"exponential", exponential, expq, {{-1.0, 1.0}, {-700.0, 700.0}}},
        {"logarithm", logarithm, logq, POSITIVE},
        {"logarithm10", logarithm10, log10q, POSITIVE},
        {"cubeRoot", cubeRoot, cbrtq, WIDE},
    };
    std::uint64_t seed = 1;
    for (const OneArgument& f : functions) {
        double worst = 0, worstAt = 0;
        for (double x : argumentsIn(f.ranges, 4000, seed++)) {
            const double error = ulpError(f.program(x), f.exact(static_cast<Quad>(x)));
            if (!(error <= worst)) worst = error, worstAt = x;
        }
        EXPECT_LE(worst, 1.0) << f.name << " at " << worstAt;
        std::printf("  %-22s largest error %.3f ulp\n", f.name, worst);
    }
}

TEST(ElementaryFunctions, TwoArgumentsWithinOneUlpOfQuadPrecision) {
    const std::vector<double> x = argumentsIn(WIDE, 4000, 101), y = argumentsIn(WIDE, 4000, 102);
    const std::vector<double> base = argumentsIn({{1e-3, 1.0}, {0.5, 10.0}}, 6000, 103);
    const std::vector<double> exponent = argumentsIn({{-3.0, 3.0}, {0.5, 1.5}}, 6000, 104);
    double atan2Worst = 0, powWorst = 0, hypotWorst = 0;
    for (std::size_t k = 0; k < x.size(); ++k) {
        atan2Worst = std::fmax(atan2Worst, ulpError(arctangent2(y[k], x[k]), atan2q(y[k], x[k])));
        hypotWorst = std::fmax(hypotWorst, ulpError(hypotenuse(x[k], y[k]), hypotq(x[k], y[k])));
    }
    for (std::size_t k = 0; k < base.size(); ++k)
        powWorst = std::fmax(powWorst, ulpError(power(base[k], exponent[k]), powq(base[k], exponent[k])));
    EXPECT_LE(atan2Worst, 1.0);
    EXPECT_LE(powWorst, 1.0);
    EXPECT_LE(hypotWorst, 0.5001);
    std::printf("  arctangent2 %.3f, power %.3f, hypotenuse %.3f ulp\n", atan2Worst, powWorst, hypotWorst);

    double sincosWorst = 0;
    for (double a : argumentsIn(ANGLES, 4000, 105)) {
        const SineCosine both = sineAndCosine(a);
        sincosWorst = std::fmax(sincosWorst, ulpError(both.sine, sinq(a)));
        sincosWorst = std::fmax(sincosWorst, ulpError(both.cosine, cosq(a)));
    }
    EXPECT_LE(sincosWorst, 1.0);
}
#endif

// Where the program takes the SSE2 entry point, the pure C one (what another
// machine may take) must give the same bits.
TEST(ElementaryFunctions, PureCEntryPointsGiveTheSameBits) {
    struct Pair {
        const char* name;
        double (*program)(double);
        double (*pureC)(double);
        std::vector<Range> ranges;
    };
    const Pair functions[] = {
        {"sine", sine, [](double x) { return Sleef_cinz_sind1_u10purec(x); }, ANGLES},
        {"cosine", cosine, [](double x) { return Sleef_cinz_cosd1_u10purec(x); }, ANGLES},
        {"tangent", tangent, [](double x) { return Sleef_cinz_tand1_u10purec(x); }, ANGLES},
        {"arcsine", arcsine, [](double x) { return Sleef_cinz_asind1_u10purec(x); }, UNIT},
        {"arccosine", arccosine, [](double x) { return Sleef_cinz_acosd1_u10purec(x); }, UNIT},
        {"arctangent", arctangent, [](double x) { return Sleef_cinz_atand1_u10purec(x); }, WIDE},
        {"hyperbolicSine", hyperbolicSine, [](double x) { return Sleef_cinz_sinhd1_u10purec(x); }, WIDE},
        {"hyperbolicCosine", hyperbolicCosine, [](double x) { return Sleef_cinz_coshd1_u10purec(x); }, WIDE},
        {"hyperbolicTangent", hyperbolicTangent, [](double x) { return Sleef_cinz_tanhd1_u10purec(x); }, WIDE},
        {"areaHyperbolicSine", areaHyperbolicSine, [](double x) { return Sleef_cinz_asinhd1_u10purec(x); }, WIDE},
        {"areaHyperbolicCosine", areaHyperbolicCosine, [](double x) { return Sleef_cinz_acoshd1_u10purec(x); }, POSITIVE},
        {"areaHyperbolicTangent", areaHyperbolicTangent, [](double x) { return Sleef_cinz_atanhd1_u10purec(x); }, UNIT},
        {"exponential", exponential, [](double x) { return Sleef_cinz_expd1_u10purec(x); }, WIDE},
        {"logarithm", logarithm, [](double x) { return Sleef_cinz_logd1_u10purec(x); }, POSITIVE},
        {"logarithm10", logarithm10, [](double x) { return Sleef_cinz_log10d1_u10purec(x); }, POSITIVE},
        {"cubeRoot", cubeRoot, [](double x) { return Sleef_cinz_cbrtd1_u10purec(x); }, WIDE},
    };
    for (const Pair& f : functions) {
        for (double x : argumentsIn(f.ranges, 20000, 7)) {
            ASSERT_EQ(std::bit_cast<std::uint64_t>(f.program(x)), std::bit_cast<std::uint64_t>(f.pureC(x)))
                << f.name << " at " << x;
        }
    }
    for (double x : argumentsIn(WIDE, 20000, 8)) {
        const double y = x * 0.37 - 1.0, base = std::fabs(x) + 1e-3;
        ASSERT_EQ(std::bit_cast<std::uint64_t>(arctangent2(y, x)),
                  std::bit_cast<std::uint64_t>(Sleef_cinz_atan2d1_u10purec(y, x))) << x;
        ASSERT_EQ(std::bit_cast<std::uint64_t>(power(base, y / 1e3)),
                  std::bit_cast<std::uint64_t>(Sleef_cinz_powd1_u10purec(base, y / 1e3))) << x;
        ASSERT_EQ(std::bit_cast<std::uint64_t>(hypotenuse(x, y)),
                  std::bit_cast<std::uint64_t>(Sleef_cinz_hypotd1_u05purec(x, y))) << x;
        const SineCosine both = sineAndCosine(x);
        const auto pure = Sleef_cinz_sincosd1_u10purec(x);
        ASSERT_EQ(std::bit_cast<std::uint64_t>(both.sine), std::bit_cast<std::uint64_t>(pure.x)) << x;
        ASSERT_EQ(std::bit_cast<std::uint64_t>(both.cosine), std::bit_cast<std::uint64_t>(pure.y)) << x;
    }
}

// What C's functions promise at the edges of their domains, which the
// program relies on (a position at exact opposition, a zero angle's sign).
TEST(ElementaryFunctions, EdgesOfTheDomains) {
    EXPECT_TRUE(std::signbit(sine(-0.0)));
    EXPECT_EQ(cosine(0.0), 1.0);
    EXPECT_EQ(arccosine(1.0), 0.0);
    EXPECT_EQ(arccosine(-1.0), 3.141592653589793);
    EXPECT_EQ(arcsine(1.0), 1.5707963267948966);
    EXPECT_EQ(arctangent2(0.0, -1.0), 3.141592653589793);
    EXPECT_EQ(arctangent2(-0.0, -1.0), -3.141592653589793);
    EXPECT_EQ(arctangent2(1.0, 0.0), 1.5707963267948966);
    EXPECT_TRUE(std::isnan(arcsine(1.0000000000000002)));
    EXPECT_TRUE(std::isnan(logarithm(-1.0)));
    EXPECT_EQ(logarithm10(1.0), 0.0);
    EXPECT_EQ(power(0.0, 0.63), 0.0);
    EXPECT_EQ(power(2.5, 0.0), 1.0);
    EXPECT_EQ(exponential(0.0), 1.0);
    EXPECT_EQ(cubeRoot(-27.0), -3.0);
    EXPECT_EQ(areaHyperbolicTangent(1.0), INFINITY);
    EXPECT_EQ(hyperbolicTangent(INFINITY), 1.0);
}

}  // namespace
