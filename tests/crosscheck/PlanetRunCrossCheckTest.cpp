// The Sun, Moon and planets run against independent ephemerides: the whole
// run, every body on days 1 and 15 of every month, in six years from 1890 to
// 2090 (2024 and 2025 bring Saturn to where its ring longitudes straddle
// ±180°), read back from the STR file it leaves. The references are the
// complete VSOP87B series (J2000 frame, so no precession enters it) for the
// Sun and Mercury to Neptune, and astronomy-engine for every body, the Moon's
// illuminated fraction and the magnitudes (tools/reference/make_reference.js).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "crosscheck/CrossCheckSupport.h"
#include "jobs/JobSettings.h"
#include "runs/ListingSink.h"
#include "runs/PlanetRun.h"

namespace {

using namespace crosscheck;

struct ReferenceRow {
    int year, month, day;
    int body;                     // BodyIndex, 10 for the Moon
    double ra, dec, distance;     // astronomy-engine, degrees of EQJ, AU
    double fullRa, fullDec;       // complete VSOP87B, degrees; NAN for Pluto and the Moon
    double libraryMagnitude;      // astronomy-engine's Illumination()
    double almanacMagnitude;      // the program's magnitude expressions on the library's geometry
    double illuminatedFraction;
};

const ReferenceRow REFERENCE[] = {
#include "crosscheck/PlanetReference.inc"
};

constexpr int MOON = 10;
const char* const NAMES[11] = {"Sun",    "Mercury", "Venus",  "Earth",   "Mars", "Jupiter",
                               "Saturn", "Uranus",  "Neptune", "Pluto", "Moon"};
const char* const MONTHS[13] = {"", "Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// Per body, how far the program may be from each reference, and why.
//
// Complete VSOP87B: the program evaluates the VSOP87D series of the date cut
// to about 0.05" over 1890-2090, turns them with the mean obliquity of the
// date and precesses with the IAU 1976 angles, while the reference sums every
// VSOP87B term in the J2000 frame and rotates to FK5. What remains is the
// truncation and the mismatch of VSOP87D's own precession with IAU 1976, both
// a few hundredths of an arcsecond. 0.06" is tight enough that leaving out the
// FK5 correction (0.09"), a light-time step at the wrong instant or the
// nutation (up to 17") would show.
//
// astronomy-engine keeps only the largest VSOP87 terms, so for the Sun and
// the planets it is itself off by up to 22" (its rows against the complete
// series' rows of the table: Sun 1.72", Mercury 11.03", Venus 18.63", Mars
// 6.92", Jupiter 9.53", Saturn 21.58", Uranus 17.93", Neptune 15.72"); the
// bounds below carry that. Pluto: the program's 43-term series is fitted to DE200 and grows
// apart from the library's modern integration to about 5" after 2020. Moon:
// the program's truncated ELP-2000/82 (60 + 60 terms, about 10" in longitude)
// against the library's Montenbruck-Pfleger series (a few arcseconds).
//
// Largest differences measured through the whole run (arcseconds):
//             complete VSOP87B   astronomy-engine
//   Sun            0.004               1.73
//   Mercury        0.007              11.03
//   Venus          0.010              18.62
//   Mars           0.014               6.92
//   Jupiter        0.011               9.53
//   Saturn         0.017              21.58
//   Uranus         0.034              17.93
//   Neptune        0.026              15.75
//   Pluto            -                 5.33
//   Moon             -                 9.84
struct Tolerance {
    double fullSeries;  // arcseconds; 0: no such reference
    double library;     // arcseconds
};
const Tolerance TOLERANCE[11] = {
    {0.06, 3.0},   // Sun
    {0.06, 30.0},  // Mercury
    {0.06, 30.0},  // Venus
    {0, 0},        // Earth: no rows
    {0.06, 30.0},  // Mars
    {0.06, 30.0},  // Jupiter
    {0.06, 30.0},  // Saturn
    {0.06, 30.0},  // Uranus
    {0.06, 30.0},  // Neptune
    {0, 8.0},      // Pluto
    {0, 20.0},     // Moon
};

// The run rounds magnitudes to 0.1, so 0.05 of any difference is its own;
// the rest comes from the geometry (here well under 0.01).
constexpr double ROUNDED_MAGNITUDE_TOLERANCE = 0.06;
// The Moon's fraction is recorded unrounded; the program works from mean
// positions and Meeus's elongation formula, the library from its vectors:
// measured at most 0.00005 apart.
constexpr double MOON_FRACTION_TOLERANCE = 0.001;

std::string labelOf(const ReferenceRow& row) {
    char text[40];
    std::snprintf(text, sizeof text, "%s%s%d %s %d", NAMES[row.body], row.day <= 9 ? "   " : "  ", row.day,
                  MONTHS[row.month], row.year);
    return text;
}

// The records of the run of one year with every body on the 1st and 15th,
// by label; each year is run once for all the tests.
const std::map<std::string, StoredPosition>& runOfYear(int year) {
    static std::map<int, std::map<std::string, StoredPosition>> runs;
    const auto found = runs.find(year);
    if (found != runs.end()) return found->second;
    std::map<std::string, StoredPosition>& records = runs[year];
    RunFolder folder;
    EXPECT_TRUE(folder.ready());
    PlanetJob job{};
    job.year = static_cast<std::int16_t>(year);
    for (DaySchedule& s : job.schedules) s = DaySchedule::TwiceMonthly;
    std::snprintf(job.fileName, sizeof job.fileName, "cross%d.str", year);
    std::ostringstream listing;
    PlainTextListing sink(listing);
    const RunResult result = runPlanets(job, TheoryFiles(VELORBIS_SOURCE_DIR "/data/"), sink);
    EXPECT_EQ(result.outcome, RunOutcome::Completed) << describeTheoryProblem(result.theory);
    const std::vector<StoredPosition> stored = readStoredPositions(job.fileName);
    EXPECT_EQ(stored.size(), 10u * 24u) << "ten bodies, 24 days each";
    for (const StoredPosition& p : stored) records[p.label] = p;
    return records;
}

std::vector<const ReferenceRow*> rowsOfYear(int year) {
    std::vector<const ReferenceRow*> rows;
    for (const ReferenceRow& row : REFERENCE)
        if (row.year == year) rows.push_back(&row);
    return rows;
}

class PlanetRunCrossCheck : public ::testing::TestWithParam<int> {};

TEST_P(PlanetRunCrossCheck, SunAndPlanetsAgreeWithTheCompleteSeries) {
    const auto& run = runOfYear(GetParam());
    Worst worst[11];
    for (const ReferenceRow* row : rowsOfYear(GetParam())) {
        if (TOLERANCE[row->body].fullSeries == 0) continue;
        const std::string label = labelOf(*row);
        const auto found = run.find(label);
        ASSERT_NE(found, run.end()) << "no record " << label;
        const double sep = separationArcsec(found->second.rightAscension, found->second.declination,
                                            row->fullRa * DEGREE, row->fullDec * DEGREE);
        worst[row->body].see(sep, label);
        EXPECT_LE(sep, TOLERANCE[row->body].fullSeries) << label;
    }
    for (int b = 0; b < 9; ++b)
        if (b != 3) std::printf("  %-8s largest %.3f\" (%s)\n", NAMES[b], worst[b].value, worst[b].where.c_str());
}

TEST_P(PlanetRunCrossCheck, EveryBodyAgreesWithAstronomyEngine) {
    const auto& run = runOfYear(GetParam());
    Worst worst[11];
    for (const ReferenceRow* row : rowsOfYear(GetParam())) {
        const std::string label = labelOf(*row);
        const auto found = run.find(label);
        ASSERT_NE(found, run.end()) << "no record " << label;
        const double sep = separationArcsec(found->second.rightAscension, found->second.declination,
                                            row->ra * DEGREE, row->dec * DEGREE);
        worst[row->body].see(sep, label);
        EXPECT_LE(sep, TOLERANCE[row->body].library) << label;
    }
    for (int b = 0; b < 11; ++b)
        if (b != 3) std::printf("  %-8s largest %.2f\" (%s)\n", NAMES[b], worst[b].value, worst[b].where.c_str());
}

// The magnitude expressions are the program's own (Astronomical Almanac
// 1984), evaluated by the reference on the library's distances, phase angle
// and Saturn's ring aspect: this checks what the run feeds them, the
// light-time-corrected radius and the ring above all.
TEST_P(PlanetRunCrossCheck, MagnitudesFollowFromTheIndependentGeometry) {
    const auto& run = runOfYear(GetParam());
    Worst worst[11];
    for (const ReferenceRow* row : rowsOfYear(GetParam())) {
        if (row->body == 0 || row->body == MOON) continue;
        const std::string label = labelOf(*row);
        const auto found = run.find(label);
        ASSERT_NE(found, run.end()) << "no record " << label;
        const double diff = std::fabs(found->second.magnitude - row->almanacMagnitude);
        worst[row->body].see(diff, label);
        EXPECT_LE(diff, ROUNDED_MAGNITUDE_TOLERANCE) << label << " reference " << row->almanacMagnitude;
    }
    for (int b = 1; b < 10; ++b)
        if (b != 3) std::printf("  %-8s largest %.3f mag (%s)\n", NAMES[b], worst[b].value, worst[b].where.c_str());
}

// astronomy-engine's own magnitudes, only where its expression is the
// program's: Mars, Jupiter and Neptune the same; Uranus adds 0.0025 i and
// Pluto 0.04 i, i the phase angle in degrees (at most 3.2 and 2.0 here). The
// library's Mercury and Venus (Mallama 2006) and Saturn (a different ring
// law) are other models and are left out.
TEST_P(PlanetRunCrossCheck, MagnitudesMatchTheLibraryWhereItsModelIsTheSame) {
    const auto& run = runOfYear(GetParam());
    const std::map<int, double> bound = {{4, ROUNDED_MAGNITUDE_TOLERANCE},
                                         {5, ROUNDED_MAGNITUDE_TOLERANCE},
                                         {7, ROUNDED_MAGNITUDE_TOLERANCE + 0.0025 * 3.2},
                                         {8, ROUNDED_MAGNITUDE_TOLERANCE},
                                         {9, ROUNDED_MAGNITUDE_TOLERANCE + 0.04 * 2.0}};
    for (const ReferenceRow* row : rowsOfYear(GetParam())) {
        const auto limit = bound.find(row->body);
        if (limit == bound.end()) continue;
        const std::string label = labelOf(*row);
        const auto found = run.find(label);
        ASSERT_NE(found, run.end()) << "no record " << label;
        EXPECT_NEAR(found->second.magnitude, row->libraryMagnitude, limit->second) << label;
    }
}

TEST_P(PlanetRunCrossCheck, MoonIlluminatedFractionAgreesWithTheLibrary) {
    const auto& run = runOfYear(GetParam());
    Worst worst;
    for (const ReferenceRow* row : rowsOfYear(GetParam())) {
        if (row->body != MOON) continue;
        const std::string label = labelOf(*row);
        const auto found = run.find(label);
        ASSERT_NE(found, run.end()) << "no record " << label;
        const double diff = std::fabs(found->second.magnitude - row->illuminatedFraction);
        worst.see(diff, label);
        EXPECT_LE(diff, MOON_FRACTION_TOLERANCE) << label;
    }
    std::printf("  Moon     largest fraction difference %.5f (%s)\n", worst.value, worst.where.c_str());
}

INSTANTIATE_TEST_SUITE_P(Years, PlanetRunCrossCheck, ::testing::Values(1890, 1950, 2000, 2024, 2025, 2090),
                         [](const ::testing::TestParamInfo<int>& info) { return "Year" + std::to_string(info.param); });

}  // namespace
