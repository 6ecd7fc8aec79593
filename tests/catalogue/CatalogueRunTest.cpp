// The catalogue run itself: the shared Sun changes no bit of a position, the
// brightness search finds exactly the bodies a full computation finds, and
// the one-file limit and the split folder hold the same records.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "CatalogueFixture.h"
#include "astro/Calendar.h"
#include "astro/Constants.h"
#include "astro/Geocentric.h"
#include "astro/Magnitude.h"
#include "jobs/DataFolderFixture.h"
#include "jobs/SettingSchema.h"
#include "runs/CatalogueRun.h"
#include "runs/MinorBodyRun.h"
#include "runs/StrFile.h"
#include "tools/mpcgen/SyntheticCatalogue.h"

namespace {

const TheoryFiles THEORY(VELORBIS_SOURCE_DIR "/data/");

JobSettings startingIn(int year, int month) {
    JobSettings jobs = defaultJobSettings(2024, 3, 5);
    jobs.minorBodyShared.startYear = static_cast<std::int16_t>(year);
    jobs.minorBodyShared.startMonth = static_cast<std::int16_t>(month);
    return jobs;
}

std::string fileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

std::string synthetic(long orbits, std::uint64_t seed) {
    std::string text;
    writeSyntheticCatalogue({orbits, seed}, [&](std::string_view piece) { text += piece; });
    return text;
}

std::string written(const TemporaryFolder& folder, const std::string& name, const std::string& text) {
    const std::string path = folder.prefix() + name;
    std::ofstream(path, std::ios::binary) << text;
    return path;
}

PlanetTheory earth() {
    TheoryRecordLoad loaded = THEORY.loadRecord(0);
    EXPECT_FALSE(loaded.problem);
    return PlanetTheory({loaded.record});
}

struct Orbit {
    OrbitElements elements{};
    OrbitFrame frame{};
};

Orbit orbitOfLine(const std::string& line, bool comet, const JobSettings& base) {
    JobSettings jobs = base;
    Orbit orbit;
    EXPECT_TRUE(fillFromCatalogueLine(line, comet ? MpcLineKind::Comet : MpcLineKind::MinorPlanet, jobs).accepted)
        << line;
    orbit.elements = comet ? cometElements(jobs.comet, jobs.minorBodyShared)
                           : minorPlanetElements(jobs.minorPlanet, jobs.minorBodyShared);
    prepareOrbitFrame(orbit.elements, J2000_OBLIQUITY, orbit.frame);
    return orbit;
}

bool sameBits(const RowPosition& a, const RowPosition& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// The row as the run's steps compute it, one library call after another.
RowPosition rowByTheSteps(const PlanetTheory& theory, const CalendarDate& date, const Orbit& orbit, bool comet) {
    const double T = julianCenturies(julianDay(date));
    RectCoord sun{}, body{};
    sunRectJ2000(theory, T, sun);
    SphericalCoord geo{};
    positionFromElements(T, orbit.elements, orbit.frame, body);
    geocentricFromRect(body, sun, geo);
    positionFromElements(T - geo.radius * 1.5812507323750856e-07, orbit.elements, orbit.frame, body);
    geocentricFromRect(body, sun, geo);
    const double r = std::sqrt(body.x * body.x + body.y * body.y + body.z * body.z);
    const double R = std::sqrt(sun.x * sun.x + sun.y * sun.y + sun.z * sun.z);
    const OrbitElements& e = orbit.elements;
    const double m = comet ? cometMagnitude(geo.radius, r, e.magnitudeFirst, e.magnitudeSecond)
                           : minorPlanetMagnitude(geo.radius, r, phaseAngleFromSides(r, R, geo.radius),
                                                  e.magnitudeFirst, e.magnitudeSecond);
    return RowPosition{geo.longitude, geo.latitude, m};
}

TEST(CatalogueRun, SharedSunGivesEveryPositionBitForBit) {
    const PlanetTheory theory = earth();
    const JobSettings jobs = startingIn(2024, 11);
    const MinorBodyDates dates = minorBodyRunDates(2024, 11);
    // Elliptic, near-parabolic and hyperbolic orbits: the sample files' bodies.
    for (const auto& [file, kind] : {std::pair{MPCORB_SAMPLE, MpcLineKind::MinorPlanet},
                                     std::pair{COMETELS_SAMPLE, MpcLineKind::Comet}}) {
        const bool comet = kind == MpcLineKind::Comet;
        for (const TakenBody& body : readCatalogue(cataloguePath(file), kind).bodies) {
            const Orbit orbit = orbitOfLine(body.line, comet, jobs);
            for (const CalendarDate& date : dates) {
                const double T = minorBodyCenturies(date);
                RectCoord sun{};
                sunRectJ2000(theory, T, sun);
                const RowPosition steps = rowByTheSteps(theory, date, orbit, comet);
                EXPECT_TRUE(sameBits(minorBodyRowPositionFromSun(T, sun, orbit.elements, orbit.frame, comet), steps))
                    << body.line;
                EXPECT_TRUE(sameBits(minorBodyRowPosition(theory, date, orbit.elements, orbit.frame, comet), steps));
            }
        }
    }
}

TEST(CatalogueRun, DatesOfTheRunCrossTheYearAndStopAt9999) {
    const MinorBodyDates december = minorBodyRunDates(2024, 12);
    EXPECT_EQ(december[0].year, 2024);
    EXPECT_EQ(december[10].year, 2025);
    EXPECT_EQ(december[10].month, 1);
    EXPECT_EQ(december[59].month, 5);
    EXPECT_EQ(december[59].day, 28.0);
    const MinorBodyDates last = minorBodyRunDates(9999, 10);
    EXPECT_EQ(last[30].year, 9999);
    EXPECT_EQ(last[30].month, 1);
}

// Every body's brightest magnitude over the run, computed in full.
struct Brightness {
    long lineNumber;
    double brightest;
};

std::vector<Brightness> everyBodysBrightest(const std::string& path, const JobSettings& jobs) {
    const PlanetTheory theory = earth();
    const MinorBodyDates dates = minorBodyRunDates(jobs.minorBodyShared.startYear, jobs.minorBodyShared.startMonth);
    std::vector<RectCoord> suns(dates.size());
    for (std::size_t k = 0; k < dates.size(); ++k) sunRectJ2000(theory, minorBodyCenturies(dates[k]), suns[k]);
    std::vector<Brightness> all;
    for (const TakenBody& body : readCatalogue(path, MpcLineKind::MinorPlanet).bodies) {
        const Orbit orbit = orbitOfLine(body.line, false, jobs);
        double brightest = INFINITY;
        for (std::size_t k = 0; k < dates.size(); ++k) {
            brightest = std::min(brightest, minorBodyRowPositionFromSun(minorBodyCenturies(dates[k]), suns[k],
                                                                        orbit.elements, orbit.frame, false)
                                                .magnitude);
        }
        all.push_back({body.lineNumber, brightest});
    }
    std::stable_sort(all.begin(), all.end(), [](auto& a, auto& b) { return a.brightest < b.brightest; });
    return all;
}

TEST(CatalogueRun, BrighterFindsExactlyTheBodiesThatFullComputationFinds) {
    TemporaryFolder folder;
    const std::string path = written(folder, "MPCORB.DAT", synthetic(4000, 3));
    const JobSettings jobs = startingIn(2025, 9);
    const std::vector<Brightness> all = everyBodysBrightest(path, jobs);
    ASSERT_GT(all.size(), 3900u);

    // Limits that take a few bodies, and a couple of hundred: the second
    // reaches well into the orbits that a bound alone cannot pass over.
    for (std::size_t passing : {5u, 200u}) {
        CatalogueRequest request;
        request.path = path;
        request.brighter = all[passing - 1].brightest;
        const std::string out = folder.prefix() + "bright.str";
        const CatalogueRunResult result = runCatalogue(request, MpcLineKind::MinorPlanet, jobs, out.c_str(), THEORY);
        ASSERT_EQ(result.outcome, CatalogueRunOutcome::Completed);
        std::size_t expected = passing;
        while (expected < all.size() && all[expected].brightest == all[passing - 1].brightest) ++expected;
        ASSERT_EQ(result.bodies.size(), expected) << "limit " << *request.brighter;
        EXPECT_EQ(result.chosen, static_cast<long>(expected));
        for (std::size_t i = 0; i < expected; ++i) {
            EXPECT_EQ(result.bodies[i].lineNumber, all[i].lineNumber) << i;
            EXPECT_EQ(result.bodies[i].brightest, all[i].brightest) << i;
        }
    }

    // With a limit: the brightest so many, brightest first.
    CatalogueRequest request;
    request.path = path;
    request.brighter = all[199].brightest;
    request.limit = 7;
    const std::string out = folder.prefix() + "seven.str";
    const CatalogueRunResult result = runCatalogue(request, MpcLineKind::MinorPlanet, jobs, out.c_str(), THEORY);
    ASSERT_EQ(result.bodies.size(), 7u);
    for (std::size_t i = 0; i < 7; ++i) EXPECT_EQ(result.bodies[i].lineNumber, all[i].lineNumber);
    EXPECT_EQ(fileBytes(out).size(), strFileSize(7 * 60));
}

// The first n orbit lines of the synthetic catalogue as a file of its own.
std::string orbitLines(const std::string& text, std::size_t n) {
    std::string lines;
    std::size_t taken = 0;
    for (const std::string& line : linesOf(text)) {
        if (taken == n) break;
        if (readCatalogueLine(line, MpcLineKind::MinorPlanet).kind != CatalogueLineKind::Body) continue;
        lines += line + '\n';
        ++taken;
    }
    EXPECT_EQ(taken, n);
    return lines;
}

TEST(CatalogueRun, OneFileHoldsAt546BodiesAndSplitWritesTheSameRecordsOneFileABody) {
    TemporaryFolder folder;
    const std::string text = synthetic(700, 5);
    const std::string full = written(folder, "full.txt", orbitLines(text, 546));
    const std::string over = written(folder, "over.txt", orbitLines(text, 547));
    const JobSettings jobs = startingIn(2025, 1);
    CatalogueRequest request;

    request.path = over;
    const std::string tooMany = folder.prefix() + "too-many.str";
    CatalogueRunResult result = runCatalogue(request, MpcLineKind::MinorPlanet, jobs, tooMany.c_str(), THEORY);
    EXPECT_EQ(result.outcome, CatalogueRunOutcome::TooMany);
    EXPECT_EQ(result.chosen, 547);
    EXPECT_NE(result.refusal.find("547 bodies"), std::string::npos) << result.refusal;
    EXPECT_FALSE(std::filesystem::exists(tooMany));

    request.path = full;
    const std::string one = folder.prefix() + "one.str";
    result = runCatalogue(request, MpcLineKind::MinorPlanet, jobs, one.c_str(), THEORY);
    ASSERT_EQ(result.outcome, CatalogueRunOutcome::Completed);
    EXPECT_EQ(result.records, 32760);
    const std::string oneFile = fileBytes(one);
    ASSERT_EQ(oneFile.size(), strFileSize(32760));

    // 547 bodies split: the first 546 have the records of the one file.
    request.path = over;
    request.splitFolder = folder.prefix() + "bodies";
    result = runCatalogue(request, MpcLineKind::MinorPlanet, jobs, nullptr, THEORY);
    ASSERT_EQ(result.outcome, CatalogueRunOutcome::Completed);
    ASSERT_EQ(result.bodies.size(), 547u);
    EXPECT_EQ(folderEntries(request.splitFolder).size(), 547u);
    const std::size_t bodyBytes = 60 * STR_RECORD_BYTES;
    for (std::size_t i = 0; i < 546; i += 545) {
        const std::string own = fileBytes(result.bodies[i].fileName);
        ASSERT_EQ(own.size(), strFileSize(60)) << result.bodies[i].fileName;
        EXPECT_EQ(own.compare(STR_HEADER_BYTES, bodyBytes, oneFile, STR_HEADER_BYTES + i * bodyBytes, bodyBytes), 0)
            << i;
    }
}

TEST(CatalogueRun, SplitNamesFollowTheDesignationAndNeverCollide) {
    EXPECT_EQ(splitFileName("(433)"), "433.str");
    EXPECT_EQ(splitFileName("2024 AB1"), "2024_AB1.str");
    EXPECT_EQ(splitFileName("C/2023 A3"), "C_2023_A3.str");
    EXPECT_EQ(splitFileName("73P-B"), "73P-B.str");
    EXPECT_EQ(splitFileName("../.."), "body.str");

    // Ceres twice in one file: two files.
    TemporaryFolder folder;
    const std::string ceres = linesOf(fileBytes(cataloguePath(MPCORB_SAMPLE)))[9];
    CatalogueRequest request;
    request.path = written(folder, "twice.txt", ceres + '\n' + ceres + '\n');
    request.splitFolder = folder.prefix() + "out";
    const CatalogueRunResult result =
        runCatalogue(request, MpcLineKind::MinorPlanet, startingIn(2025, 1), nullptr, THEORY);
    ASSERT_EQ(result.outcome, CatalogueRunOutcome::Completed);
    EXPECT_EQ(folderEntries(request.splitFolder), (std::vector<std::string>{"1-2.str", "1.str"}));
    EXPECT_EQ(fileBytes(request.splitFolder + "/1.str"), fileBytes(request.splitFolder + "/1-2.str"));
}

}  // namespace
