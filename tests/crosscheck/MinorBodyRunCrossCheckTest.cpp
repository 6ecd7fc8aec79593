// The minor planet and comet run against an independent two-body
// propagation (elliptic Kepler, Barker's equation in closed form, hyperbolic
// Kepler) seen from the complete VSOP87B Earth with light time iterated
// (tools/reference/make_reference.js). Both use the same two-body model, so
// what is checked is the program's handling of the elements, its orbit
// solvers for every kind of conic, the ecliptic-to-equator frame, the Earth
// of theory record 0 and the light-time step.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "crosscheck/CrossCheckSupport.h"
#include "jobs/JobSettings.h"
#include "runs/ListingSink.h"
#include "runs/MinorBodyRun.h"

namespace {

using namespace crosscheck;

struct OrbitCase {
    const char* name;
    int comet;
    struct {
        int year, month;
        double day;
    } epoch;  // epoch of the elements, or the perihelion date of a comet
    double meanAnomaly, eccentricity, semiMajorAxis, perihelionDistance;  // degrees, AU
    double inclination, node, perihelionArg;                             // degrees, J2000 ecliptic
    double magnitude1, magnitude2;                                       // H, G or g, k
    int startYear, startMonth;
};

const OrbitCase CASES[] = {
#include "crosscheck/MinorBodyCases.inc"
};

struct ReferenceRow {
    int orbitCase, year, month, day;
    double ra, dec, distance, heliocentricDistance;  // degrees of EQJ, AU
    double magnitude;
};

const ReferenceRow REFERENCE[] = {
#include "crosscheck/MinorBodyReference.inc"
};

const char* const MONTHS[13] = {"", "Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// Left over when the model is shared: the Earth of record 0 is cut to about
// 0.05" of heliocentric direction, which seen from a body at distance D moves
// it by some 0.05"/D (the comets here come to 0.3 AU), and the obliquity and
// the single light-time step differ from the reference by far less. Measured
// through the run (arcseconds): Ceres 0.060, Vesta 1950 0.057, Halley 0.219,
// parabola 0.083, near parabola 0.091, hyperbola 0.126. Leaving the light
// time out would move a minor planet by about 10", a comet near the Earth by
// more; a wrong frame by degrees.
constexpr double POSITION_TOLERANCE_ARCSEC = 0.5;
// Unrounded in the file; only the float H, G, g, k of the job differ.
constexpr double MAGNITUDE_TOLERANCE = 0.001;

std::vector<StoredPosition> runCase(const OrbitCase& c) {
    RunFolder folder;
    EXPECT_TRUE(folder.ready());
    MinorPlanetJob minorPlanet{};
    CometJob comet{};
    MinorBodyShared shared{};
    const CalendarDate epoch{static_cast<std::int16_t>(c.epoch.year), static_cast<std::int16_t>(c.epoch.month),
                             c.epoch.day};
    std::snprintf(minorPlanet.name, sizeof minorPlanet.name, "%s", c.name);
    std::snprintf(comet.name, sizeof comet.name, "%s", c.name);
    std::snprintf(minorPlanet.fileName, sizeof minorPlanet.fileName, "Asteroid.str");
    std::snprintf(comet.fileName, sizeof comet.fileName, "Comet.str");
    minorPlanet.epoch = epoch;
    minorPlanet.meanAnomaly = c.meanAnomaly;
    minorPlanet.eccentricity = c.eccentricity;
    minorPlanet.semiMajorAxis = c.semiMajorAxis;
    minorPlanet.magnitudeH = static_cast<float>(c.magnitude1);
    minorPlanet.magnitudeG = static_cast<float>(c.magnitude2);
    comet.perihelionDate = epoch;
    comet.eccentricity = c.eccentricity;
    comet.perihelionDistance = c.perihelionDistance;
    comet.magnitudeG = static_cast<float>(c.magnitude1);
    comet.magnitudeK = static_cast<float>(c.magnitude2);
    shared.inclination = c.inclination;
    shared.node = c.node;
    shared.perihelionArg = c.perihelionArg;
    shared.startYear = static_cast<std::int16_t>(c.startYear);
    shared.startMonth = static_cast<std::int16_t>(c.startMonth);
    std::ostringstream listing;
    PlainTextListing sink(listing);
    const TheoryFiles theory(VELORBIS_SOURCE_DIR "/data/");
    const RunResult result = c.comet ? runComet(comet, shared, theory, sink)
                                     : runMinorPlanet(minorPlanet, shared, theory, sink);
    EXPECT_EQ(result.outcome, RunOutcome::Completed) << describeTheoryProblem(result.theory);
    return readStoredPositions(c.comet ? comet.fileName : minorPlanet.fileName);
}

class MinorBodyRunCrossCheck : public ::testing::TestWithParam<int> {};

TEST_P(MinorBodyRunCrossCheck, PositionsAndMagnitudesAgreeWithTheTwoBodyReference) {
    const int index = GetParam();
    const OrbitCase& c = CASES[index];
    const std::vector<StoredPosition> stored = runCase(c);
    std::vector<const ReferenceRow*> rows;
    for (const ReferenceRow& row : REFERENCE)
        if (row.orbitCase == index) rows.push_back(&row);
    ASSERT_EQ(rows.size(), 60u);
    ASSERT_EQ(stored.size(), rows.size());
    Worst position, magnitude;
    for (std::size_t k = 0; k < rows.size(); ++k) {
        const ReferenceRow& row = *rows[k];
        char label[48];
        std::snprintf(label, sizeof label, "%s%s%d %s %d", c.name, row.day < 10 ? "  " : " ", row.day,
                      MONTHS[row.month], row.year);
        ASSERT_EQ(stored[k].label, label) << "record " << k;
        const double sep =
            separationArcsec(stored[k].rightAscension, stored[k].declination, row.ra * DEGREE, row.dec * DEGREE);
        position.see(sep, label);
        magnitude.see(std::fabs(stored[k].magnitude - row.magnitude), label);
        EXPECT_LE(sep, POSITION_TOLERANCE_ARCSEC) << label << " at " << row.distance << " AU";
        EXPECT_NEAR(stored[k].magnitude, row.magnitude, MAGNITUDE_TOLERANCE) << label;
    }
    std::printf("  %-14s largest %.3f\" (%s), magnitude %.5f\n", c.name, position.value, position.where.c_str(),
                magnitude.value);
}

INSTANTIATE_TEST_SUITE_P(Orbits, MinorBodyRunCrossCheck,
                         ::testing::Range(0, static_cast<int>(sizeof CASES / sizeof CASES[0])),
                         [](const ::testing::TestParamInfo<int>& info) {
                             std::string name = CASES[info.param].name;
                             for (char& ch : name)
                                 if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             return name;
                         });

}  // namespace
