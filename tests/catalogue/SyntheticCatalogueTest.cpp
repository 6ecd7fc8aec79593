// The synthetic catalogue that the benchmarks read: laid out as MPCORB.DAT,
// the same bytes for the same seed, and spread like the real population.
#include <gtest/gtest.h>

#include <algorithm>
#include <variant>

#include "jobs/CatalogueFile.h"
#include "jobs/CatalogueIdentity.h"
#include "tools/mpcgen/SyntheticCatalogue.h"

namespace {

std::string synthetic(long orbits, std::uint64_t seed) {
    std::string text;
    writeSyntheticCatalogue({orbits, seed}, [&](std::string_view piece) { text += piece; });
    return text;
}

TEST(SyntheticCatalogue, SameSeedSameBytes) {
    EXPECT_EQ(synthetic(3000, 7), synthetic(3000, 7));
    EXPECT_NE(synthetic(3000, 7), synthetic(3000, 8));
}

TEST(SyntheticCatalogue, ReadsAsTheMpcFileWithRealisticSpreads) {
    const long orbits = 40000;
    std::vector<MpcMinorPlanet> bodies;
    long named = 0, numbered = 0;
    CatalogueScanner scanner(MpcLineKind::MinorPlanet, false, [&](const CatalogueBody& body) {
        bodies.push_back(std::get<MpcMinorPlanet>(body.parsed.elements));
        CatalogueIdentity id = identifyCatalogueLine(body.line, MpcLineKind::MinorPlanet);
        if (id.number > 0) ++numbered;
        if (!id.name.empty() && (id.name[0] < '0' || id.name[0] > '9')) ++named;
        return true;
    });
    scanner.feed(synthetic(orbits, 1));
    CatalogueRead read = scanner.finish();

    EXPECT_EQ(read.headerLines, 8);
    EXPECT_EQ(read.lines, read.headerLines + orbits + 2);  // two blank lines between the three groups
    // The few orbits scattered beyond the forms' 100 AU are bodies too.
    EXPECT_EQ(read.bodies, orbits);
    EXPECT_EQ(read.unreadable + read.outOfRange, 0);
    const long beyond = std::count_if(bodies.begin(), bodies.end(), [](auto& b) { return b.semiMajorAxis > 100; });
    EXPECT_GT(beyond, 0);
    EXPECT_LT(beyond, orbits / 1000);
    EXPECT_NEAR(numbered, orbits * 54 / 100, beyond);
    EXPECT_GT(named, orbits / 2);

    auto share = [&](auto in) {
        return static_cast<double>(std::count_if(bodies.begin(), bodies.end(), in)) / static_cast<double>(bodies.size());
    };
    EXPECT_NEAR(share([](const MpcMinorPlanet& b) { return b.semiMajorAxis > 2.1 && b.semiMajorAxis < 3.4; }), 0.93,
                0.02);
    // Near-Earth objects: perihelion inside 1.3 AU.
    EXPECT_NEAR(share([](const MpcMinorPlanet& b) { return b.semiMajorAxis * (1 - b.eccentricity) < 1.3; }), 0.01,
                0.005);
    EXPECT_NEAR(share([](const MpcMinorPlanet& b) { return b.semiMajorAxis > 5.0 && b.semiMajorAxis < 5.4; }), 0.02,
                0.006);
    EXPECT_NEAR(share([](const MpcMinorPlanet& b) { return b.eccentricity < 0.3; }), 0.97, 0.025);
    EXPECT_NEAR(share([](const MpcMinorPlanet& b) { return b.inclination < 20; }), 0.9, 0.05);
    // Faint bodies far outnumber bright ones; a handful are bright enough for small telescopes.
    double faint = share([](const MpcMinorPlanet& b) { return *b.magnitudeH > 15; });
    double bright = share([](const MpcMinorPlanet& b) { return *b.magnitudeH < 10; });
    EXPECT_GT(faint, 0.8);
    EXPECT_GT(bright, 0.0);
    EXPECT_LT(bright, 0.015);  // the distant ones among them, large and so of small H
}

}  // namespace
