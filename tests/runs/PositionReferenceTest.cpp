// Positions of the rows against an independent calculation: the astronomia
// library (Meeus's methods, full VSOP87), see reference/astrometric_reference.mjs.
// A wrong sign, frame, light-time direction or precession shows as arcminutes
// or degrees; the methods agree to a fraction of an arcsecond.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "astro/Calendar.h"
#include "jobs/TheoryFiles.h"
#include "jobs/JobSettings.h"
#include "runs/MinorBodyRun.h"
#include "runs/PlanetRun.h"

namespace {

constexpr double PI = 3.141592653589793;
constexpr double ARCSECONDS_PER_RADIAN = 180.0 / PI * 3600.0;

struct Reference {
    const char* what;
    int body;  // BodyIndex, or -1 for the Moon
    int year, month, day;
    double raDegrees, decDegrees;
    double toleranceArcseconds;
};

// Separation on the sky between the computed and the reference position.
double separationArcseconds(double ra, double dec, double refRaDegrees, double refDecDegrees) {
    const double ra0 = refRaDegrees * PI / 180.0, dec0 = refDecDegrees * PI / 180.0;
    const double c = std::sin(dec) * std::sin(dec0) + std::cos(dec) * std::cos(dec0) * std::cos(ra - ra0);
    const double s = std::hypot(std::cos(dec0) * std::sin(ra - ra0),
                                std::cos(dec) * std::sin(dec0) - std::sin(dec) * std::cos(dec0) * std::cos(ra - ra0));
    return std::atan2(s, c) * ARCSECONDS_PER_RADIAN;
}

class ReferencePositions : public ::testing::Test {
protected:
    // The records a row needs, from the program's data files.
    static PlanetTheory records(const std::vector<int>& numbers) {
        const PlanetTheoryLoad loaded = TheoryFiles(VELORBIS_SOURCE_DIR "/data/").load(numbers);
        EXPECT_FALSE(loaded.problem) << describeTheoryProblem(loaded.problem);
        return loaded.theory;
    }
};

TEST_F(ReferencePositions, sunMoonAndPlanets) {
    // Pluto's series here carries slightly different constant terms from the
    // reference's, a few arcseconds at Pluto's distance.
    const Reference cases[] = {
        {"Sun", Sun, 1995, 10, 11, 195.91568757, -6.78042935, 0.5},
        {"Sun", Sun, 1992, 10, 13, 198.47353258, -7.82245786, 0.5},
        {"Mercury", Mercury, 1995, 8, 23, 172.15680408, 3.38439573, 0.5},
        {"Venus", Venus, 1995, 3, 21, 323.90596061, -14.56793456, 0.5},
        {"Venus", Venus, 1992, 12, 20, 316.27164082, -18.86012248, 0.5},
        {"Mars", Mars, 2003, 8, 28, 339.51531556, -15.77941109, 0.5},
        {"Jupiter", Jupiter, 1995, 11, 21, 259.45370470, -22.77413447, 0.5},
        {"Saturn", Saturn, 1995, 6, 15, 355.69960919, -4.08181937, 0.5},
        {"Uranus", Uranus, 1995, 12, 15, 300.73097518, -20.98617400, 0.5},
        {"Neptune", Neptune, 1995, 12, 15, 295.93836637, -20.79818936, 0.5},
        {"Neptune", Neptune, 1890, 1, 1, 62.06793847, 19.25766264, 0.5},
        {"Pluto", Pluto, 1995, 1, 1, 240.24947444, -7.02795317, 10.0},
        {"Moon", -1, 1995, 4, 4, 55.87011117, 17.71789322, 0.5},
        {"Moon", -1, 1992, 4, 12, 134.79027282, 13.73915332, 0.5},
        // Ninety years out the two lunar series part by about an arcsecond.
        {"Moon", -1, 2090, 12, 28, 356.52386664, -2.73234928, 1.5},
    };
    for (const Reference& c : cases) {
        const CalendarDate date{static_cast<std::int16_t>(c.year), static_cast<std::int16_t>(c.month),
                                static_cast<double>(c.day)};
        RowPosition position{};
        if (c.body < 0) {
            position = moonRowPosition(records({3}), date);
        } else {
            const int observer = c.body == Pluto ? 0 : 3;
            std::vector<int> needed{observer};
            if (c.body != Sun && c.body != Pluto) needed.push_back(c.body);
            position = planetRowPosition(records(needed), c.body, date, observer);
        }
        EXPECT_LT(separationArcseconds(position.rightAscension, position.declination, c.raDegrees, c.decDegrees),
                  c.toleranceArcseconds)
            << c.what << " " << c.year << "-" << c.month << "-" << c.day << ": ra "
            << position.rightAscension * 180 / PI << " dec " << position.declination * 180 / PI;
    }
}

// Comet Encke's orbit (Meeus, example 33.a), as a minor planet with its mean
// anomaly 0 at perihelion, as a comet with e < 1, and with its perihelion
// kept but e = 1 and e = 1.2.
TEST_F(ReferencePositions, orbitsOfEveryKind) {
    MinorBodyShared shared{};
    shared.inclination = 11.94524;
    shared.node = 334.75006;
    shared.perihelionArg = 186.23352;
    const CalendarDate perihelion{1990, 10, 28.54502};
    const double q = 0.3307858, e = 0.8502196;

    MinorPlanetJob minorPlanet{};
    minorPlanet.epoch = perihelion;
    minorPlanet.eccentricity = e;
    minorPlanet.semiMajorAxis = q / (1 - e);
    CometJob comet{};
    comet.perihelionDate = perihelion;
    comet.perihelionDistance = q;

    struct OrbitCase {
        const char* what;
        bool isComet;
        double eccentricity;
        int day;
        double raDegrees, decDegrees;
    };
    const OrbitCase cases[] = {
        {"minor planet", false, e, 1, 207.17754102, -12.88711790},
        {"minor planet", false, e, 28, 253.30262646, -27.61363348},
        {"comet e < 1", true, e, 1, 207.17754102, -12.88711790},
        {"comet e < 1", true, e, 28, 253.30262646, -27.61363348},
        {"comet e = 1", true, 1.0, 1, 207.31018203, -12.98422982},
        {"comet e = 1", true, 1.0, 28, 252.47365041, -27.81402297},
        {"comet e = 1.2", true, 1.2, 1, 207.47868735, -13.10741532},
        {"comet e = 1.2", true, 1.2, 28, 251.54949955, -28.03418913},
    };
    const PlanetTheory earth = records({0});
    for (const OrbitCase& c : cases) {
        comet.eccentricity = c.eccentricity;
        const OrbitElements elements = c.isComet ? cometElements(comet, shared) : minorPlanetElements(minorPlanet, shared);
        OrbitFrame frame{};
        prepareOrbitFrame(elements, 0.40909280420293637, frame);
        const RowPosition position = minorBodyRowPosition(earth, CalendarDate{1990, 11, static_cast<double>(c.day)}, elements,
                                                          frame, c.isComet);
        EXPECT_LT(separationArcseconds(position.rightAscension, position.declination, c.raDegrees, c.decDegrees), 0.5)
            << c.what << " Nov " << c.day << ": ra " << position.rightAscension * 180 / PI << " dec "
            << position.declination * 180 / PI;
    }
}

}  // namespace
