// The catalogue's bodies tonight: setting aside by the orbit's brightness
// bound changes nothing but the time (the list equals the one of every
// body computed), no body is brighter than its bound, and the list does
// not depend on the file being compressed or on the threads.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdio>
#include <map>

#include "jobs/CatalogueFile.h"
#include "jobs/DataFolderFixture.h"
#include "jobs/SettingSchema.h"
#include "runs/BrightnessBound.h"
#include "runs/TonightList.h"
#include "tonight/TonightSupport.h"
#include "tools/mpcgen/SyntheticCatalogue.h"

namespace {

constexpr long ORBITS = 30000;

// A synthetic catalogue of MPCORB's layout, plain and gzip-compressed.
class SyntheticFiles : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        folder_ = new TemporaryFolder;
        std::FILE* plain = std::fopen(plainPath().c_str(), "wb");
        gzFile packed = gzopen(packedPath().c_str(), "wb6");
        ASSERT_TRUE(plain != nullptr && packed != nullptr);
        SyntheticCatalogueOptions options;
        options.orbits = ORBITS;
        options.seed = 21;
        writeSyntheticCatalogue(options, [&](std::string_view text) {
            std::fwrite(text.data(), 1, text.size(), plain);
            gzwrite(packed, text.data(), static_cast<unsigned>(text.size()));
        });
        std::fclose(plain);
        gzclose(packed);
    }
    static void TearDownTestSuite() {
        delete folder_;
        folder_ = nullptr;
    }
    static std::string plainPath() { return folder_->path() + "/MPCORB.DAT"; }
    static std::string packedPath() { return folder_->path() + "/MPCORB.DAT.gz"; }

    static TonightCatalogue search(const NightSky& sky, const std::string& path, double brighter, bool everyBody,
                                   int threads = 0, double minAltitude = 20 * DEGREE_TO_RAD) {
        TonightSearch request;
        request.path = path;
        request.criteria.minAltitude = minAltitude;
        request.criteria.brighter = brighter;
        request.everyBody = everyBody;
        request.threads = threads;
        return searchTonight(sky, request, defaultJobSettings(2024, 10, 1));
    }

    static inline TemporaryFolder* folder_ = nullptr;
};

// What a list is: its bodies, where each stands in the file, and its best moment.
std::vector<std::string> listOf(const TonightCatalogue& found) {
    std::vector<std::string> list;
    char text[200];
    for (const TonightBody& b : found.bodies) {
        std::snprintf(text, sizeof text, "%ld %s %.17g %.17g %.17g", b.lineNumber, b.designation.c_str(), b.best.ut,
                      b.best.altitude, b.best.magnitude);
        list.push_back(text);
    }
    return list;
}

TEST_F(SyntheticFiles, SettingAsideByTheBoundListsWhatComputingEveryBodyLists) {
    const NightSky sky = nightAt(BERLIN, 2024, 10, 14);
    for (double brighter : {12.0, 15.0}) {
        SCOPED_TRACE(brighter);
        const TonightCatalogue quick = search(sky, plainPath(), brighter, false);
        const TonightCatalogue every = search(sky, plainPath(), brighter, true);
        ASSERT_EQ(quick.read.outcome, CatalogueOutcome::Complete);
        EXPECT_EQ(every.setAside, 0);
        EXPECT_EQ(every.computed, every.read.bodies);
        EXPECT_EQ(quick.setAside + quick.computed, quick.read.bodies);
        // The bound does the work: most of the file is never computed.
        EXPECT_GT(quick.setAside, quick.read.bodies * 9 / 10);
        EXPECT_GT(quick.listed, brighter > 12 ? 5 : 0);
        EXPECT_EQ(listOf(quick), listOf(every));
        EXPECT_EQ(quick.listed, every.listed);
    }
    // The comets' bound: a distant periodic comet is set aside, the list is the same.
    const NightSky march = nightAt(BERLIN, 2025, 3, 20);
    const std::string comets = sampleCatalogue("CometEls-sample.txt");
    const TonightCatalogue quick = search(march, comets, 12, false, 0, 0);
    const TonightCatalogue every = search(march, comets, 12, true, 0, 0);
    EXPECT_GT(quick.setAside, 0);
    EXPECT_EQ(listOf(quick), listOf(every));
}

TEST_F(SyntheticFiles, NoBodyIsBrighterThanItsOrbitAllows) {
    const NightSky sky = nightAt(MAUNA_KEA, 2025, 3, 20);
    // Every body at its best moment, up or not.
    const TonightCatalogue every = search(sky, plainPath(), 99, true, 0, -90 * DEGREE_TO_RAD);
    ASSERT_EQ(static_cast<long>(every.bodies.size()), every.read.bodies);
    std::map<long, double> bound;
    readCatalogueFile(plainPath(), MpcLineKind::MinorPlanet, false, [&](const CatalogueBody& body) {
        const MpcMinorPlanet& mp = std::get<MpcMinorPlanet>(body.parsed.elements);
        const std::optional<double> b =
            brightestMinorPlanet(spanFromSemiMajorAxis(mp.semiMajorAxis, mp.eccentricity), mp.magnitudeH.value_or(5),
                                 sky.nearestSun(), sky.farthestSun());
        if (b) bound[body.lineNumber] = *b;
        return true;
    });
    ASSERT_GT(bound.size(), every.bodies.size() * 9 / 10);
    long bounded = 0;
    double closest = INFINITY;
    for (const TonightBody& body : every.bodies) {
        const auto found = bound.find(body.lineNumber);
        if (found == bound.end()) continue;
        ++bounded;
        // The job rounds H to its field; the run keeps its bound that far from the limit.
        EXPECT_GE(body.best.magnitude, found->second - 0.25) << body.designation;
        closest = std::min(closest, body.best.magnitude - found->second);
    }
    EXPECT_EQ(bounded, static_cast<long>(bound.size()));
    std::printf("least excess of a magnitude over its bound: %.3f\n", closest);
}

TEST_F(SyntheticFiles, TheListIsTheSameFromTheGzipFileAndOnAnyNumberOfThreads) {
    const NightSky sky = nightAt(BERLIN, 2025, 3, 20);
    const std::vector<std::string> plain = listOf(search(sky, plainPath(), 15, false));
    ASSERT_GT(plain.size(), 5u);
    EXPECT_EQ(listOf(search(sky, packedPath(), 15, false)), plain);
    EXPECT_EQ(listOf(search(sky, plainPath(), 15, false, 1)), plain);
    EXPECT_EQ(listOf(search(sky, packedPath(), 15, false, 3)), plain);
}

// Many bodies' best moments in the vector lanes, on every instruction set,
// are bit for bit those of each body alone.
TEST_F(SyntheticFiles, BestMomentsInTheLanesAreThoseOfEachBodyAlone) {
    const NightSky sky = nightAt(BERLIN, 2025, 3, 20);
    std::vector<SkyBody> bodies;
    readCatalogueFile(plainPath(), MpcLineKind::MinorPlanet, false, [&](const CatalogueBody& body) {
        if (body.lineNumber % 97 == 0) {
            const std::optional<TonightBody> b =
                tonightBodyOf(body.line, MpcLineKind::MinorPlanet, defaultJobSettings(2025, 3, 1), 2460755.5);
            if (b) bodies.push_back(b->body);
        }
        return bodies.size() < 250;
    });
    for (int planet : {Mars, Jupiter}) bodies.push_back(planetBody(planet));
    ASSERT_GT(bodies.size(), 200u);
    const auto same = [](const NightBest& a, const NightBest& b) {
        return a.ut == b.ut && a.atTransit == b.atTransit && a.altitude == b.altitude && a.azimuth == b.azimuth &&
               a.rightAscension == b.rightAscension && a.declination == b.declination && a.magnitude == b.magnitude &&
               a.elongation == b.elongation && a.moonSeparation == b.moonSeparation;
    };
    long transits = 0;
    for (SeriesPath path : {SeriesPath::Best, SeriesPath::Baseline, SeriesPath::Avx2, SeriesPath::Avx512}) {
        const std::vector<NightBest> together = bestMoments(sky, bodies, path);
        for (std::size_t i = 0; i < bodies.size(); ++i) {
            EXPECT_TRUE(same(together[i], bestMoment(sky, bodies[i], SeriesPath::Baseline))) << i;
            transits += together[i].atTransit;
        }
    }
    EXPECT_GT(transits, 0);
}

TEST_F(SyntheticFiles, TheKindOfACatalogueIsToldByItsLines) {
    EXPECT_EQ(catalogueKindOf(plainPath()), MpcLineKind::MinorPlanet);
    EXPECT_EQ(catalogueKindOf(packedPath()), MpcLineKind::MinorPlanet);
    EXPECT_EQ(catalogueKindOf(sampleCatalogue("CometEls-sample.txt.gz")), MpcLineKind::Comet);
    EXPECT_EQ(catalogueKindOf(sampleCatalogue("MPCORB-sample.DAT")), MpcLineKind::MinorPlanet);
}

}  // namespace
