#include "astro/SeriesForDates.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "astro/Fk5Correction.h"
#include "astro/SeriesCosine.h"

namespace {

// Dates evaluated together: two AVX2 vectors, so the sums of a block stay in
// registers while the terms stream past.
constexpr int LANES = 8;

struct Terms {
    const double* amplitude;
    const double* phase;
    const double* frequency;
    int count;
};

// sums[j] for LANES dates. Per lane this is theoryPosition's series: the
// chunks of SERIES_CHUNK_TERMS terms, each term A * cos(B + C tau) added to
// the running sum in file order, and a chunk with an argument out of the
// kernel's range summed again with std::cos from the sum before it.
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
                sum[j] = sum[j] + t.amplitude[i] * std::cos(t.phase[i] + t.frequency[i] * tau[j]);
        }
    }
    for (int j = 0; j < LANES; ++j) sums[j] = sum[j];
}

void blockSumsBaseline(const Terms& t, const double* tau, double* sums) { blockSums(t, tau, sums); }

#if defined(__x86_64__) && defined(__has_attribute)
#if __has_attribute(target)
#define VELORBIS_HAVE_AVX2_PATH 1
// AVX2 only (no FMA): the same IEEE operations as the baseline, four at a time.
__attribute__((target("avx2"))) void blockSumsAvx2(const Terms& t, const double* tau, double* sums) {
    blockSums(t, tau, sums);
}
#endif
#endif

using BlockFunction = void (*)(const Terms&, const double*, double*);

BlockFunction blockFunction(SeriesPath path) {
#ifdef VELORBIS_HAVE_AVX2_PATH
    static const bool avx2 = __builtin_cpu_supports("avx2");
    if (avx2 && path != SeriesPath::Baseline) return blockSumsAvx2;
#else
    (void)path;
#endif
    return blockSumsBaseline;
}

// The block of LANES dates from `at` on: the last block is filled up with its
// last date, whose results are then not kept. Returns how many are real.
std::size_t takeBlock(std::span<const double> dates, std::size_t at, double* block) {
    const std::size_t n = std::min<std::size_t>(LANES, dates.size() - at);
    for (std::size_t j = 0; j < LANES; ++j) block[j] = dates[at + std::min(j, n - 1)];
    return n;
}

}  // namespace

bool seriesPathAvailable(SeriesPath path) {
    if (path != SeriesPath::Avx2) return true;
#ifdef VELORBIS_HAVE_AVX2_PATH
    return __builtin_cpu_supports("avx2");
#else
    return false;
#endif
}

void seriesSumsForDates(std::span<const double> amplitude, std::span<const double> phase,
                        std::span<const double> frequency, std::span<const double> tau, std::span<double> sums,
                        SeriesPath path) {
    const BlockFunction block = blockFunction(path);
    const Terms terms{amplitude.data(), phase.data(), frequency.data(), static_cast<int>(amplitude.size())};
    for (std::size_t at = 0; at < tau.size(); at += LANES) {
        double blockTau[LANES];
        double blockSum[LANES];
        const std::size_t n = takeBlock(tau, at, blockTau);
        block(terms, blockTau, blockSum);
        std::copy_n(blockSum, n, sums.begin() + static_cast<std::ptrdiff_t>(at));
    }
}

void recordPositionsForDates(const TheoryRecord& record, std::span<const double> T, std::span<SphericalCoord> out,
                             SeriesPath path) {
    const TheoryIndexRecord& entry = record.entry();
    const TheoryColumns columns = record.columns();
    const BlockFunction block = blockFunction(path);
    double coordinate[THEORY_COORDINATES][LANES];
    for (std::size_t at = 0; at < T.size(); at += LANES) {
        double blockT[LANES];
        double tau[LANES];
        const std::size_t n = takeBlock(T, at, blockT);
        for (int j = 0; j < LANES; ++j) tau[j] = blockT[j] / 10.0;
        int first = 0;
        for (int c = 0; c < THEORY_COORDINATES; ++c) {
            double power[LANES];
            for (int j = 0; j < LANES; ++j) {
                coordinate[c][j] = 0.0;
                power[j] = 1.0;
            }
            for (int p = 0; p < THEORY_POWERS; ++p) {
                const int count = entry.cells[THEORY_POWERS * c + p].termCount;
                double sum[LANES];
                block(Terms{columns.amplitude + first, columns.phase + first, columns.frequency + first, count}, tau,
                      sum);
                first += count;
                for (int j = 0; j < LANES; ++j) {
                    coordinate[c][j] = coordinate[c][j] + sum[j] * power[j];
                    power[j] = power[j] * tau[j];
                }
            }
        }
        for (std::size_t j = 0; j < n; ++j)
            out[at + j] = fk5FromDynamical(coordinate[0][j], coordinate[1][j], coordinate[2][j], blockT[j]);
    }
}
