// One theory evaluated from several threads at once gives the same bits as
// from one thread: evaluation only reads the theory. Run under
// ThreadSanitizer (-DVELORBIS_TSAN=ON) this also shows any data race.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <thread>
#include <vector>

#include "TheoryFixture.h"
#include "astro/Geocentric.h"
#include "astro/TheoryPosition.h"

namespace {

// Every coordinate of every record at a spread of times, as bit patterns.
std::vector<std::uint64_t> evaluateAll(const PlanetTheory& theory) {
    std::vector<std::uint64_t> bits;
    for (int body = 0; body <= 9; ++body) {
        for (double T = -1.0; T <= 1.0; T += 0.25) {
            SphericalCoord p{};
            heliocentricPlanet(theory, body, T, p);
            RectCoord sun{};
            sunRectJ2000(theory, T, sun);
            for (double v : {p.longitude, p.latitude, p.radius, sun.x, sun.y, sun.z})
                bits.push_back(std::bit_cast<std::uint64_t>(v));
        }
    }
    return bits;
}

TEST(TheoryThreads, ManyThreadsGiveTheBitsOfOne) {
    theory_fixture::DataFiles files;
    const PlanetTheoryLoad loaded = loadPlanetTheory(files, {0, 1, 2, 3, 4, 5, 6, 7, 8});
    ASSERT_FALSE(loaded.problem) << describeTheoryProblem(loaded.problem);
    const PlanetTheory& theory = loaded.theory;
    const std::vector<std::uint64_t> alone = evaluateAll(theory);

    constexpr int THREADS = 6;
    std::vector<std::vector<std::uint64_t>> results(THREADS);
    {
        std::vector<std::jthread> threads;
        for (int t = 0; t < THREADS; ++t) threads.emplace_back([&, t] { results[t] = evaluateAll(theory); });
    }
    for (int t = 0; t < THREADS; ++t) EXPECT_EQ(results[t], alone) << "thread " << t;
}

}  // namespace
