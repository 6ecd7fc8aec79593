// One record for many dates at once: every lane must give theoryPosition's
// result for its date to the last bit, on every instruction-set path.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "TheoryFixture.h"
#include "astro/SeriesForDates.h"
#include "astro/TheoryPosition.h"

namespace {

using namespace theory_fixture;

std::vector<SeriesPath> availablePaths() {
    std::vector<SeriesPath> paths;
    for (SeriesPath p : {SeriesPath::Best, SeriesPath::Baseline, SeriesPath::Avx2, SeriesPath::Avx512})
        if (seriesPathAvailable(p)) paths.push_back(p);
    return paths;
}

const char* pathName(SeriesPath p) {
    return p == SeriesPath::Baseline ? "baseline" : p == SeriesPath::Avx2 ? "avx2" : p == SeriesPath::Avx512 ? "avx512" : "best";
}

std::uint64_t bits(double x) { return std::bit_cast<std::uint64_t>(x); }

void expectSameAsTheoryPosition(const TheoryRecord& record, const std::vector<double>& T, SeriesPath path) {
    std::vector<SphericalCoord> out(T.size());
    recordPositionsForDates(record, T, out, path);
    int mismatches = 0;
    for (std::size_t j = 0; j < T.size() && mismatches < 5; ++j) {
        SphericalCoord one{};
        theoryPosition(record, T[j], one);
        const bool same = bits(one.longitude) == bits(out[j].longitude) &&
                          bits(one.latitude) == bits(out[j].latitude) && bits(one.radius) == bits(out[j].radius);
        if (!same) ++mismatches;
        EXPECT_TRUE(same) << "record " << record.number() << ", T " << T[j] << ", " << pathName(path) << ": "
                          << out[j].longitude - one.longitude << " " << out[j].latitude - one.latitude << " "
                          << out[j].radius - one.radius;
    }
}

class SeriesForDatesDataTest : public ProgramTheory {};

TEST_F(SeriesForDatesDataTest, EveryRecordEqualsTheoryPositionBitForBit) {
    // 1003 dates over +-30 centuries at an uneven step, so the last block of
    // dates is a partial one and no two blocks are alike.
    std::vector<double> T;
    std::mt19937_64 random(11);
    std::uniform_real_distribution<double> jitter(0.0, 0.06);
    for (double t = -30.0; T.size() < 1003; t += jitter(random)) T.push_back(t);
    for (SeriesPath path : availablePaths())
        for (int record = 0; record < THEORY_RECORDS; ++record)
            expectSameAsTheoryPosition(*theory().record(record), T, path);
}

TEST_F(SeriesForDatesDataTest, FarDateFallsBackAloneAmongNearOnes) {
    // At 3 million years Mercury's fastest terms leave the kernel's range; the
    // other dates of the same block must keep the kernel's sums.
    const std::vector<double> T = {0.1, -0.13, 30000.0, 0.5, 1.0, -30000.0, 2.0, 3.0, 4.0, 25000.0, 0.0};
    for (SeriesPath path : availablePaths())
        for (int record = 0; record < THEORY_RECORDS; ++record)
            expectSameAsTheoryPosition(*theory().record(record), T, path);
}

TEST_F(SeriesForDatesDataTest, EveryCountOfDatesGivesTheSameBits) {
    // A call's dates go in blocks of several widths, the last filled up with
    // a repeated date: counts that end on each width and just past it, with
    // a far date among the first ones so a narrow block falls back too.
    std::vector<double> all = {0.1, -0.13, 30000.0};
    while (all.size() < 40) all.push_back(-2.0 + 0.37 * static_cast<double>(all.size()));
    for (std::size_t count : {1, 2, 3, 4, 5, 7, 8, 9, 12, 13, 16, 17, 24, 25, 31, 32, 33, 40}) {
        const std::vector<double> T(all.begin(), all.begin() + static_cast<std::ptrdiff_t>(count));
        for (SeriesPath path : availablePaths())
            for (int record = 0; record < THEORY_RECORDS; ++record) {
                SCOPED_TRACE(::testing::Message() << count << " dates");
                expectSameAsTheoryPosition(*theory().record(record), T, path);
            }
    }
}

class SeriesForDatesFixtureTest : public TheoryFolder {};

TEST_F(SeriesForDatesFixtureTest, SeriesSumsAreTheSumsOfTheRadius) {
    // The radius has only R0, so theoryPosition's radius is that series' sum
    // itself: a Mars-like 1.5 AU and 600 small terms, three chunks, one term
    // of the second leaving the kernel's range at all but the dates next to
    // J2000.0, so only that chunk falls back, and only there.
    std::vector<TheoryTerm> terms = {{1.5, 0.0, 0.0}};
    std::mt19937_64 random(3);
    std::uniform_real_distribution<double> amplitude(-1e-3, 1e-3), phase(0.0, 6.28), frequency(0.0, 30000.0);
    for (int i = 0; i < 600; ++i) terms.push_back({amplitude(random), phase(random), frequency(random)});
    terms[300] = {0.1, 0.3, 1e9};
    RecordSeries s = constantRecord(1.0, 0.01, 0.0);
    s[cell(2, 0)] = terms;
    writeTheory({{4, s}});
    ASSERT_TRUE(load(4)) << describeTheoryProblem(problem());

    std::vector<double> amplitudes, phases, frequencies;
    for (const TheoryTerm& t : terms) {
        amplitudes.push_back(t.amplitude);
        phases.push_back(t.phase);
        frequencies.push_back(t.frequency);
    }
    std::vector<double> T, tau;
    for (double t = -30.0; t < 120.0; t += 3.7) {
        T.push_back(t);
        tau.push_back(t / 10.0);
    }
    for (SeriesPath path : availablePaths()) {
        std::vector<double> sums(tau.size());
        seriesSumsForDates(amplitudes, phases, frequencies, tau, sums, path);
        for (std::size_t j = 0; j < tau.size(); ++j) {
            SphericalCoord one{};
            theoryPosition(theory(), 4, T[j], one);
            EXPECT_EQ(bits(sums[j]), bits(one.radius)) << "T " << T[j] << ", " << pathName(path);
        }
    }
}

}  // namespace
