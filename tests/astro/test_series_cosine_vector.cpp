// The hand-written AVX-512 and AVX2 kernels against kernelCosine, lane by
// lane and bit for bit, and the series over dates on every path against the
// baseline where the hoisted range check decides between its two loops.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "astro/SeriesCosine.h"
#include "astro/SeriesCosineVector.h"
#include "astro/SeriesForDates.h"

namespace {

std::uint64_t bits(double x) { return std::bit_cast<std::uint64_t>(x); }

constexpr double TWO_26 = 67108864.0;
constexpr double INF = std::numeric_limits<double>::infinity();
const double NOT_A_NUMBER = std::numeric_limits<double>::quiet_NaN();

// Arguments of every kind the kernel meets or must refuse.
std::vector<double> kernelArguments() {
    std::vector<double> x = {0.0, -0.0, 5e-324, -5e-324, 1e-300, -1e-300, 1e-9, 0.5, 0.7853981633974483,
                             std::nextafter(TWO_26, 0.0), -std::nextafter(TWO_26, 0.0), TWO_26, -TWO_26,
                             1e300, -1e300, INF, -INF, NOT_A_NUMBER, -NOT_A_NUMBER};
    std::mt19937_64 random(16);
    // Next to multiples of pi/2, where r is tiny and the quadrant flips: the
    // nearest doubles and a few ulps either side.
    for (int k = -2000; k <= 2000; k += 7) {
        const double m = k * 1.5707963267948966;
        double below = m, above = m;
        x.push_back(m);
        for (int step = 0; step < 4; ++step) {
            below = std::nextafter(below, -INF);
            above = std::nextafter(above, INF);
            x.push_back(below);
            x.push_back(above);
        }
    }
    for (double m : {1e5 * 1.5707963267948966, 4e7 * 1.5707963267948966 / 1.0}) {
        x.push_back(m);
        x.push_back(std::nextafter(m, INF));
        x.push_back(std::nextafter(m, -INF));
    }
    std::uniform_real_distribution<double> wide(-TWO_26, TWO_26), narrow(-10.0, 10.0);
    std::uniform_int_distribution<int> exponent(-1074, 1023);
    for (int i = 0; i < 20000; ++i) {
        x.push_back(wide(random));
        x.push_back(narrow(random));
        // Every magnitude, in and out of range.
        x.push_back(std::ldexp(narrow(random) / 10.0, exponent(random)));
    }
    while (x.size() % 32 != 0) x.push_back(1.0);
    return x;
}

struct Lane {
    double value;        // the kernel's value times 1 with the quadrant's sign
    bool outside;
};

#ifdef SERIES_HAVE_X86_VECTOR_KERNELS
// 1 with each lane's sign times the unsigned value, the product the series
// form; W vectors through the kernel at once.
template <int W>
__attribute__((target("avx512f"))) void avx512Lanes(const double* x, Lane* out) {
    using namespace series_cosine;
    const Avx512Tables k = avx512Tables();
    __m512d in[W], value[W];
    __m512i quadrant[W];
    for (int v = 0; v < W; ++v) in[v] = _mm512_loadu_pd(x + 8 * v);
    avx512Cosine<W>(in, k, value, quadrant);
    for (int v = 0; v < W; ++v) {
        alignas(64) double product[8];
        alignas(64) std::uint64_t reach[8];
        _mm512_store_pd(product,
                        _mm512_mul_pd(avx512SignedAmplitude(_mm512_set1_pd(1.0), quadrant[v], k), value[v]));
        _mm512_store_si512(reach, avx512Reach(_mm512_setzero_si512(), in[v]));
        for (int j = 0; j < 8; ++j) out[8 * v + j] = {product[j], reach[j] >= OUTSIDE_SHIFTED};
    }
}

template <int W>
__attribute__((target("avx2"))) void avx2Lanes(const double* x, Lane* out) {
    using namespace series_cosine;
    const Avx2Tables k = avx2Tables();
    __m256d in[W], value[W];
    __m256i quadrant[W];
    for (int v = 0; v < W; ++v) in[v] = _mm256_loadu_pd(x + 4 * v);
    avx2Cosine<W>(in, value, quadrant);
    for (int v = 0; v < W; ++v) {
        alignas(32) double product[4];
        alignas(32) std::uint64_t reach[4];
        _mm256_store_pd(product, _mm256_mul_pd(avx2SignedAmplitude(_mm256_set1_pd(1.0), quadrant[v], k), value[v]));
        _mm256_store_si256(reinterpret_cast<__m256i*>(reach), avx2Reach(_mm256_setzero_si256(), in[v]));
        for (int j = 0; j < 4; ++j) out[4 * v + j] = {product[j], reach[j] != 0};
    }
}

struct KernelCase {
    const char* name;
    SeriesPath needs;
    int lanesPerCall;
    void (*lanes)(const double*, Lane*);
};

TEST(SeriesCosineVectorTest, EveryLaneEqualsKernelCosineBitForBit) {
    const KernelCase cases[] = {
        {"AVX-512, one vector", SeriesPath::Avx512, 8, avx512Lanes<1>},
        {"AVX-512, four vectors interleaved", SeriesPath::Avx512, 32, avx512Lanes<4>},
        {"AVX2, one vector", SeriesPath::Avx2, 4, avx2Lanes<1>},
        {"AVX2, four vectors interleaved", SeriesPath::Avx2, 16, avx2Lanes<4>},
    };
    const std::vector<double> x = kernelArguments();
    int tested = 0;
    for (const KernelCase& c : cases) {
        if (!seriesPathAvailable(c.needs)) continue;
        ++tested;
        int mismatches = 0;
        std::vector<Lane> out(static_cast<std::size_t>(c.lanesPerCall));
        for (std::size_t at = 0; at < x.size() && mismatches < 5; at += static_cast<std::size_t>(c.lanesPerCall)) {
            c.lanes(x.data() + at, out.data());
            for (int j = 0; j < c.lanesPerCall; ++j) {
                const double arg = x[at + static_cast<std::size_t>(j)];
                std::uint64_t outside = 0;
                const double expected = kernelCosine(arg, outside);
                const Lane& lane = out[static_cast<std::size_t>(j)];
                const bool same = lane.outside == (outside != 0) && (lane.outside || bits(lane.value) == bits(expected));
                if (!same) ++mismatches;
                EXPECT_TRUE(same) << c.name << ": x " << arg << " (bits " << std::hex << bits(arg) << std::dec
                                  << "): vector " << lane.value << (lane.outside ? " outside" : "") << ", scalar "
                                  << expected << (outside != 0 ? " outside" : "");
            }
        }
    }
    if (tested == 0) GTEST_SKIP() << "this processor has neither AVX-512 nor AVX2";
}
#endif

std::vector<SeriesPath> vectorPaths() {
    std::vector<SeriesPath> paths;
    for (SeriesPath p : {SeriesPath::Best, SeriesPath::Avx2, SeriesPath::Avx512})
        if (seriesPathAvailable(p)) paths.push_back(p);
    return paths;
}

struct Term {
    double amplitude, phase, frequency;
};

struct SeriesCase {
    std::string name;
    std::vector<Term> terms;
    std::vector<double> tau;
};

// Where the check made once per chunk must let the unchecked loop run, and
// where it must send the chunk to the checked one, whose lanes then fall back
// to std::cos alone; each against the baseline, every lane, bit for bit.
TEST(SeriesCosineVectorTest, SeriesOnEveryPathEqualBaselineAtTheRangeLimit) {
    const double justUnder = std::nextafter(TWO_26, 0.0);
    std::vector<double> someDates;
    for (int j = 0; j < 37; ++j) someDates.push_back(-1.0 + j * 0.0571);
    std::vector<Term> ordinary;
    std::mt19937_64 random(5);
    std::uniform_real_distribution<double> amplitude(-1.0, 1.0), phase(-7.0, 7.0), frequency(-3e4, 3e4);
    for (int i = 0; i < 700; ++i) ordinary.push_back({amplitude(random), phase(random), frequency(random)});
    auto with = [&](std::vector<Term> terms, int at, Term t) {
        terms[static_cast<std::size_t>(at)] = t;
        return terms;
    };
    const std::vector<SeriesCase> cases = {
        {"ordinary terms, three chunks", ordinary, someDates},
        {"an argument just under 2^26 everywhere", with(ordinary, 300, {0.25, justUnder, 0.0}), someDates},
        {"an argument of 2^26 everywhere", with(ordinary, 300, {0.25, TWO_26, 0.0}), someDates},
        {"an argument of -2^26 everywhere", with(ordinary, 600, {0.25, -TWO_26, 0.0}), someDates},
        // max|B| + max|C| max|tau| under 2^26: the unchecked loop.
        {"reach under the limit", {{0.5, 3.0e7, 0.0}, {0.25, 1.0, 3.0e7}, {0.125, 0.0, 0.0}},
         {0.1, 1.0, -0.5, 0.0, -1.0, 0.999}},
        // Past it, yet only tau = 1 takes an argument to 2^26.
        {"reach past the limit, one date out", {{0.5, 3.0e7, 0.0}, {0.25, 0.0, TWO_26}, {0.125, 0.0, 0.0}},
         {0.1, 1.0, -0.5, 0.0, -0.999, 0.999}},
        {"a NaN phase", with(ordinary, 10, {0.5, NOT_A_NUMBER, 1.0}), someDates},
        {"an infinite frequency", with(ordinary, 500, {0.5, 0.0, INF}), {0.0, 0.5, -0.0, 1e-300}},
        {"a date at infinity", ordinary, {0.1, INF, 0.2, -INF}},
        {"a NaN date", ordinary, {0.1, NOT_A_NUMBER, 0.2}},
        {"one date", ordinary, {0.3}},
        {"nine dates", ordinary, {0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 0.7, 0.8, 0.9}},
        // One block of three vectors, its last lane a repeated date.
        {"twenty-three dates", ordinary, std::vector<double>(someDates.begin(), someDates.begin() + 23)},
        {"signed zeros", {{-0.0, 0.0, 0.0}, {0.0, -0.0, -0.0}, {-1.0, 1.5707963267948966, 0.0}}, {0.0, -0.0, 1.0}},
        {"no terms", {}, {0.1, 0.2}},
    };
    for (const SeriesCase& c : cases) {
        std::vector<double> a, b, f;
        for (const Term& t : c.terms) {
            a.push_back(t.amplitude);
            b.push_back(t.phase);
            f.push_back(t.frequency);
        }
        std::vector<double> expected(c.tau.size());
        seriesSumsForDates(a, b, f, c.tau, expected, SeriesPath::Baseline);
        for (SeriesPath path : vectorPaths()) {
            std::vector<double> sums(c.tau.size());
            seriesSumsForDates(a, b, f, c.tau, sums, path);
            for (std::size_t j = 0; j < c.tau.size(); ++j)
                EXPECT_EQ(bits(sums[j]), bits(expected[j]))
                    << c.name << ", path " << static_cast<int>(path) << ", tau " << c.tau[j] << ": " << sums[j]
                    << " against " << expected[j];
        }
    }
}

}  // namespace
