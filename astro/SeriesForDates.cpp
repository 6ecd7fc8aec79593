#include "astro/SeriesForDates.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "astro/Elementary.h"
#include "astro/Fk5Correction.h"
#include "astro/SeriesCosine.h"
#include "astro/SeriesCosineVector.h"

namespace {

// Dates of one baseline block: the sums of a block stay in registers while
// the terms stream past.
constexpr int LANES = 8;
// The most dates one call of a block function takes (four AVX-512 vectors).
constexpr int MAX_BLOCK = 32;

struct Terms {
    const double* amplitude;
    const double* phase;
    const double* frequency;
    int count;
};

// sums[j] for LANES dates. Per lane this is theoryPosition's series: the
// chunks of SERIES_CHUNK_TERMS terms, each term A * cos(B + C tau) added to
// the running sum in file order, and a chunk with an argument out of the
// kernel's range summed again with the library cosine (astro/Elementary.h) from
// the sum before it.
[[gnu::always_inline]] inline void blockSums(const Terms& t, const double* tau, double* sums) {
    double sum[LANES];
    for (int j = 0; j < LANES; ++j) sum[j] = 0.0;
    for (int start = 0; start < t.count; start += SERIES_CHUNK_TERMS) {
        const int end = std::min(t.count, start + SERIES_CHUNK_TERMS);
        double before[LANES];
        std::uint64_t outside[LANES];
        for (int j = 0; j < LANES; ++j) {
            before[j] = sum[j];
            outside[j] = 0;
        }
        for (int i = start; i < end; ++i) {
            const double a = t.amplitude[i];
            const double b = t.phase[i];
            const double c = t.frequency[i];
            for (int j = 0; j < LANES; ++j) sum[j] = sum[j] + a * kernelCosine(b + c * tau[j], outside[j]);
        }
        for (int j = 0; j < LANES; ++j) {
            if (outside[j] == 0) continue;
            sum[j] = before[j];
            for (int i = start; i < end; ++i)
                sum[j] = sum[j] + t.amplitude[i] * cosine(t.phase[i] + t.frequency[i] * tau[j]);
        }
    }
    for (int j = 0; j < LANES; ++j) sums[j] = sum[j];
}

// The block of `width` dates from `at` on: the dates past `n` are filled up
// with the last real one, whose results are then not kept.
void padBlock(const double* dates, int n, int width, double* block) {
    for (int j = 0; j < width; ++j) block[j] = dates[std::min(j, n - 1)];
}

// The n <= MAX_BLOCK dates tau -> sums through `block`, WIDTH at a time.
template <int WIDTH, void (*block)(const Terms&, const double*, double*)>
void inBlocks(const Terms& t, const double* tau, double* sums, int n) {
    for (int at = 0; at < n; at += WIDTH) {
        double blockTau[WIDTH];
        double blockSum[WIDTH];
        const int m = std::min(WIDTH, n - at);
        padBlock(tau + at, m, WIDTH, blockTau);
        block(t, blockTau, blockSum);
        std::copy_n(blockSum, m, sums + at);
    }
}

void baselineBlock(const Terms& t, const double* tau, double* sums) { blockSums(t, tau, sums); }
constexpr auto blockSumsBaseline = inBlocks<LANES, baselineBlock>;

#ifdef SERIES_HAVE_X86_VECTOR_KERNELS
#define VELORBIS_HAVE_VECTOR_PATHS 1

std::uint64_t magnitudeBits(double x) { return std::bit_cast<std::uint64_t>(x) & ~(std::uint64_t{1} << 63); }

// Whether no argument b + c tau of the terms [start, end) can leave the
// kernel's range for any |tau| whose bits are at most tauBits. Rounding is
// monotonic, so |fl(b + fl(c tau))| <= fl(max|b| + fl(max|c| max|tau|)); the
// maxima are taken on the bits, so a NaN or an infinity anywhere makes the
// bound NaN or infinite and the chunk is checked lane by lane. Inlined into
// each vector path, so the compiler vectorises it for that path.
[[gnu::always_inline]] inline bool chunkInRange(const Terms& t, int start, int end, std::uint64_t tauBits) {
    std::uint64_t phaseBits = 0;
    std::uint64_t frequencyBits = 0;
    for (int i = start; i < end; ++i) {
        phaseBits = std::max(phaseBits, magnitudeBits(t.phase[i]));
        frequencyBits = std::max(frequencyBits, magnitudeBits(t.frequency[i]));
    }
    const double reach = std::bit_cast<double>(phaseBits) +
                         std::bit_cast<double>(frequencyBits) * std::bit_cast<double>(tauBits);
    return reach < 67108864.0;   // 2^26
}

[[gnu::always_inline]] inline std::uint64_t largestTauBits(const double* tau, int n) {
    std::uint64_t bits = 0;
    for (int j = 0; j < n; ++j) bits = std::max(bits, magnitudeBits(tau[j]));
    return bits;
}

// A lane whose chunk had an argument out of range: the chunk again with
// the library cosine from the sum before it, as every path does.
double chunkWithCosine(const Terms& t, int start, int end, double tau, double sum) {
    for (int i = start; i < end; ++i) sum = sum + t.amplitude[i] * cosine(t.phase[i] + t.frequency[i] * tau);
    return sum;
}

// One block of a vector path: its dates (padded to whole vectors) -> sums.
using VectorBlock = void (*)(const Terms&, const double*, double*);

// The n <= MAX_BLOCK dates in blocks of whole vectors of `lanes` dates each:
// vectorsFor(left) is the number of vectors the next block takes while
// `left` dates remain, blocks[v] the block of v vectors; the last dates of a
// block past n are filled up with the last real one and not kept.
void inVectorBlocks(const Terms& t, const double* tau, double* sums, int n, int lanes, int (*vectorsFor)(int),
                    const VectorBlock* blocks) {
    for (int at = 0; at < n;) {
        const int vectors = vectorsFor(n - at);
        const int m = std::min(n - at, lanes * vectors);
        double blockTau[MAX_BLOCK];
        double blockSum[MAX_BLOCK];
        padBlock(tau + at, m, lanes * vectors, blockTau);
        blocks[vectors](t, blockTau, blockSum);
        std::copy_n(blockSum, m, sums + at);
        at += m;
    }
}

// ---- AVX-512: V vectors of eight dates ----

// Vectors through the kernel side by side, step by step (measured: four
// about 10 % faster than one, the processor finding independent work next
// to every instruction instead of far ahead).
constexpr int AVX512_INTERLEAVE = 4;

template <int V, bool CHECKED>
__attribute__((target("avx512f"), always_inline)) inline void avx512Chunk(const Terms& t, int start, int end,
                                                                          const __m512d* tau, __m512d* sums,
                                                                          __m512i* reaches,
                                                                          const series_cosine::Avx512Tables& k) {
    using namespace series_cosine;
    static_assert(V <= AVX512_INTERLEAVE || V % AVX512_INTERLEAVE == 0, "whole groups of vectors");
    // Copies the compiler can keep in registers: a vector type may alias the
    // term columns, so through the pointers every sum would go to memory.
    __m512d sum[V];
    __m512i reach[V];
    for (int v = 0; v < V; ++v) {
        sum[v] = sums[v];
        if constexpr (CHECKED) reach[v] = reaches[v];
    }
    for (int i = start; i < end; ++i) {
        const __m512d b = _mm512_set1_pd(t.phase[i]);
        const __m512d c = _mm512_set1_pd(t.frequency[i]);
        // The amplitude with each quadrant's sign, picked per lane by n mod 8.
        const __m512d signedA = _mm512_castsi512_pd(
            _mm512_xor_si512(_mm512_castpd_si512(_mm512_set1_pd(t.amplitude[i])), _mm512_castpd_si512(k.sign)));
        for (int g = 0; g < V; g += AVX512_INTERLEAVE) {
            constexpr int W = V < AVX512_INTERLEAVE ? V : AVX512_INTERLEAVE;
            __m512d x[W], value[W];
            __m512i quadrant[W];
            for (int v = 0; v < W; ++v) x[v] = _mm512_add_pd(b, _mm512_mul_pd(c, tau[g + v]));
            if constexpr (CHECKED)
                for (int v = 0; v < W; ++v) reach[g + v] = avx512Reach(reach[g + v], x[v]);
            avx512Cosine<W>(x, k, value, quadrant);
            for (int v = 0; v < W; ++v)
                sum[g + v] = _mm512_add_pd(sum[g + v],
                                           _mm512_mul_pd(_mm512_permutexvar_pd(quadrant[v], signedA), value[v]));
        }
    }
    for (int v = 0; v < V; ++v) {
        sums[v] = sum[v];
        if constexpr (CHECKED) reaches[v] = reach[v];
    }
}

template <int V>
__attribute__((target("avx512f"))) void avx512Block(const Terms& t, const double* dates, double* sums) {
    using namespace series_cosine;
    const Avx512Tables k = avx512Tables();
    __m512d tau[V];
    __m512d sum[V];
    for (int v = 0; v < V; ++v) {
        tau[v] = _mm512_loadu_pd(dates + 8 * v);
        sum[v] = _mm512_setzero_pd();
    }
    const std::uint64_t tauBits = largestTauBits(dates, 8 * V);
    for (int start = 0; start < t.count; start += SERIES_CHUNK_TERMS) {
        const int end = std::min(t.count, start + SERIES_CHUNK_TERMS);
        if (chunkInRange(t, start, end, tauBits)) {
            avx512Chunk<V, false>(t, start, end, tau, sum, nullptr, k);
            continue;
        }
        __m512d before[V];
        __m512i reach[V];
        for (int v = 0; v < V; ++v) {
            before[v] = sum[v];
            reach[v] = _mm512_setzero_si512();
        }
        avx512Chunk<V, true>(t, start, end, tau, sum, reach, k);
        for (int v = 0; v < V; ++v) {
            alignas(64) std::uint64_t seen[8];
            alignas(64) double lane[8];
            alignas(64) double from[8];
            _mm512_store_si512(seen, reach[v]);
            _mm512_store_pd(lane, sum[v]);
            _mm512_store_pd(from, before[v]);
            for (int j = 0; j < 8; ++j)
                if (seen[j] >= OUTSIDE_SHIFTED) lane[j] = chunkWithCosine(t, start, end, dates[8 * v + j], from[j]);
            sum[v] = _mm512_load_pd(lane);
        }
    }
    for (int v = 0; v < V; ++v) _mm512_storeu_pd(sums + 8 * v, sum[v]);
}

// The n <= MAX_BLOCK dates in blocks of four vectors, the rest in one block
// of three, two or one: the fewest lanes filled up with a repeated date, and
// few narrow blocks (one vector alone runs at about half the speed a date).
constexpr VectorBlock AVX512_BLOCKS[5] = {nullptr, avx512Block<1>, avx512Block<2>, avx512Block<3>, avx512Block<4>};

void blockSumsAvx512(const Terms& t, const double* tau, double* sums, int n) {
    inVectorBlocks(t, tau, sums, n, 8, [](int left) { return left > 24 ? 4 : (left + 7) / 8; }, AVX512_BLOCKS);
}

// ---- AVX2: V vectors of four dates ----

template <int V, bool CHECKED>
__attribute__((target("avx2"), always_inline)) inline void avx2Chunk(const Terms& t, int start, int end,
                                                                     const __m256d* tau, __m256d* sums,
                                                                     __m256i* reaches,
                                                                     const series_cosine::Avx2Tables& k) {
    using namespace series_cosine;
    __m256d sum[V];
    __m256i reach[V];
    for (int v = 0; v < V; ++v) {
        sum[v] = sums[v];
        if constexpr (CHECKED) reach[v] = reaches[v];
    }
    for (int i = start; i < end; ++i) {
        const __m256d b = _mm256_set1_pd(t.phase[i]);
        const __m256d c = _mm256_set1_pd(t.frequency[i]);
        const __m256d a = _mm256_set1_pd(t.amplitude[i]);
        __m256d x[V], value[V];
        __m256i quadrant[V];
        for (int v = 0; v < V; ++v) x[v] = _mm256_add_pd(b, _mm256_mul_pd(c, tau[v]));
        if constexpr (CHECKED)
            for (int v = 0; v < V; ++v) reach[v] = avx2Reach(reach[v], x[v]);
        avx2Cosine<V>(x, value, quadrant);
        for (int v = 0; v < V; ++v)
            sum[v] = _mm256_add_pd(sum[v], _mm256_mul_pd(avx2SignedAmplitude(a, quadrant[v], k), value[v]));
    }
    for (int v = 0; v < V; ++v) {
        sums[v] = sum[v];
        if constexpr (CHECKED) reaches[v] = reach[v];
    }
}

template <int V>
__attribute__((target("avx2"))) void avx2Block(const Terms& t, const double* dates, double* sums) {
    using namespace series_cosine;
    const Avx2Tables k = avx2Tables();
    __m256d tau[V];
    __m256d sum[V];
    for (int v = 0; v < V; ++v) {
        tau[v] = _mm256_loadu_pd(dates + 4 * v);
        sum[v] = _mm256_setzero_pd();
    }
    const std::uint64_t tauBits = largestTauBits(dates, 4 * V);
    for (int start = 0; start < t.count; start += SERIES_CHUNK_TERMS) {
        const int end = std::min(t.count, start + SERIES_CHUNK_TERMS);
        if (chunkInRange(t, start, end, tauBits)) {
            avx2Chunk<V, false>(t, start, end, tau, sum, nullptr, k);
            continue;
        }
        __m256d before[V];
        __m256i reach[V];
        for (int v = 0; v < V; ++v) {
            before[v] = sum[v];
            reach[v] = _mm256_setzero_si256();
        }
        avx2Chunk<V, true>(t, start, end, tau, sum, reach, k);
        for (int v = 0; v < V; ++v) {
            alignas(32) std::uint64_t seen[4];
            alignas(32) double lane[4];
            alignas(32) double from[4];
            _mm256_store_si256(reinterpret_cast<__m256i*>(seen), reach[v]);
            _mm256_store_pd(lane, sum[v]);
            _mm256_store_pd(from, before[v]);
            for (int j = 0; j < 4; ++j)
                if (seen[j] != 0) lane[j] = chunkWithCosine(t, start, end, dates[4 * v + j], from[j]);
            sum[v] = _mm256_load_pd(lane);
        }
    }
    for (int v = 0; v < V; ++v) _mm256_storeu_pd(sums + 4 * v, sum[v]);
}

// The n <= MAX_BLOCK dates in blocks of four vectors (measured against one
// and two; the sixteen registers spill either way), the rest in one block of
// two or one: a call for eight dates, as the minor-body run makes, would
// otherwise compute sixteen lanes, half of them thrown away. (A block of
// three vectors measured at about half the speed a date.)
constexpr VectorBlock AVX2_BLOCKS[5] = {nullptr, avx2Block<1>, avx2Block<2>, nullptr, avx2Block<4>};

void blockSumsAvx2(const Terms& t, const double* tau, double* sums, int n) {
    inVectorBlocks(t, tau, sums, n, 4, [](int left) { return left > 8 ? 4 : (left > 4 ? 2 : 1); }, AVX2_BLOCKS);
}
#endif

using BlockFunction = void (*)(const Terms&, const double*, double*, int);

bool cpuHasAvx512() {
#ifdef VELORBIS_HAVE_VECTOR_PATHS
    static const bool has = __builtin_cpu_supports("avx512f");
    return has;
#else
    return false;
#endif
}

bool cpuHasAvx2() {
#ifdef VELORBIS_HAVE_VECTOR_PATHS
    static const bool has = __builtin_cpu_supports("avx2");
    return has;
#else
    return false;
#endif
}

BlockFunction blockFunction(SeriesPath path) {
#ifdef VELORBIS_HAVE_VECTOR_PATHS
    if ((path == SeriesPath::Best || path == SeriesPath::Avx512) && cpuHasAvx512()) return blockSumsAvx512;
    if ((path == SeriesPath::Best || path == SeriesPath::Avx2) && cpuHasAvx2()) return blockSumsAvx2;
#else
    (void)path;
#endif
    return blockSumsBaseline;
}

}  // namespace

bool seriesPathAvailable(SeriesPath path) {
    switch (path) {
        case SeriesPath::Avx2: return cpuHasAvx2();
        case SeriesPath::Avx512: return cpuHasAvx512();
        default: return true;
    }
}

void seriesSumsForDates(std::span<const double> amplitude, std::span<const double> phase,
                        std::span<const double> frequency, std::span<const double> tau, std::span<double> sums,
                        SeriesPath path) {
    const BlockFunction block = blockFunction(path);
    const Terms terms{amplitude.data(), phase.data(), frequency.data(), static_cast<int>(amplitude.size())};
    for (std::size_t at = 0; at < tau.size(); at += MAX_BLOCK) {
        const int n = static_cast<int>(std::min<std::size_t>(MAX_BLOCK, tau.size() - at));
        block(terms, tau.data() + at, sums.data() + at, n);
    }
}

void recordPositionsForDates(const TheoryRecord& record, std::span<const double> T, std::span<SphericalCoord> out,
                             SeriesPath path) {
    const TheoryIndexRecord& entry = record.entry();
    const TheoryColumns columns = record.columns();
    const BlockFunction block = blockFunction(path);
    double coordinate[THEORY_COORDINATES][MAX_BLOCK];
    for (std::size_t at = 0; at < T.size(); at += MAX_BLOCK) {
        const int n = static_cast<int>(std::min<std::size_t>(MAX_BLOCK, T.size() - at));
        double tau[MAX_BLOCK];
        for (int j = 0; j < n; ++j) tau[j] = T[at + j] / 10.0;
        int first = 0;
        for (int c = 0; c < THEORY_COORDINATES; ++c) {
            double power[MAX_BLOCK];
            for (int j = 0; j < n; ++j) {
                coordinate[c][j] = 0.0;
                power[j] = 1.0;
            }
            for (int p = 0; p < THEORY_POWERS; ++p) {
                const int count = entry.cells[THEORY_POWERS * c + p].termCount;
                double sum[MAX_BLOCK];
                block(Terms{columns.amplitude + first, columns.phase + first, columns.frequency + first, count}, tau,
                      sum, n);
                first += count;
                for (int j = 0; j < n; ++j) {
                    coordinate[c][j] = coordinate[c][j] + sum[j] * power[j];
                    power[j] = power[j] * tau[j];
                }
            }
        }
        for (int j = 0; j < n; ++j)
            out[at + j] = fk5FromDynamical(coordinate[0][j], coordinate[1][j], coordinate[2][j], T[at + j]);
    }
}
