// The night and a body's best moment in it: the dark window and the best
// moments of catalogue bodies against PyEphem's, the darkness of polar and
// summer nights, and the best moment as the highest of the dark window
// found by looking at every minute of it.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

#include "jobs/SettingSchema.h"
#include "runs/NightBest.h"
#include "runs/TonightList.h"
#include "tonight/TonightSupport.h"

namespace {

constexpr double ARCMINUTE = DEGREE_TO_RAD / 60;

NightSky nightOf(const PyEphemNight& row) {
    int y = 0, m = 0, d = 0;
    std::sscanf(row.date, "%d-%d-%d", &y, &m, &d);
    return nightAt(RECORDED_NIGHT_SITES[row.site], y, m, d);
}

TonightBody bodyOf(const std::string& catalogue, int line, const NightSky& sky) {
    const std::string text = catalogueLine(catalogue, line);
    const MpcLineKind kind = classifyMpcLine(text);
    const std::optional<TonightBody> body =
        tonightBodyOf(text, kind, defaultJobSettings(2025, 1, 1), (sky.darkStart() + sky.darkEnd()) / 2);
    EXPECT_TRUE(body.has_value()) << catalogue << " line " << line;
    return body.value_or(TonightBody{});
}

double geometricSunAltitude(const NightSky& sky, double ut) {
    const NightMoment m = sky.at(ut);
    const double ra = std::atan2(m.sun.y, m.sun.x);
    const double dec = std::atan2(m.sun.z, std::hypot(m.sun.x, m.sun.y));
    return observedPlace(m.frame, ra, dec, false).altitude;
}

TEST(TonightNight, DarkWindowAndBestMomentsAgreeWithPyEphem) {
    double worstDusk = 0, worstMinutes = 0, worstAltitude = 0, worstAzimuth = 0;
    for (const PyEphemNight& row : PYEPHEM_NIGHTS) {
        const std::string where = std::string(RECORDED_NIGHT_SITES[row.site].name) + " " + row.date + " " +
                                  row.catalogue + ":" + std::to_string(row.line);
        const NightSky sky = nightOf(row);
        ASSERT_EQ(sky.darkness(), Darkness::Astronomical) << where;
        const double dusk = std::fabs(sky.darkStart() - row.dusk) * 86400, dawn = std::fabs(sky.darkEnd() - row.dawn) * 86400;
        EXPECT_LT(dusk, 30.0) << where << " dusk";
        EXPECT_LT(dawn, 30.0) << where << " dawn";
        worstDusk = std::max({worstDusk, dusk, dawn});

        const TonightBody body = bodyOf(row.catalogue, row.line, sky);
        const NightBest best = bestMoment(sky, body.body);
        EXPECT_EQ(best.atTransit, row.where == AT_TRANSIT) << where;
        if (row.where == AT_DUSK) {
            EXPECT_EQ(best.ut, sky.darkStart()) << where;
        } else if (row.where == AT_DAWN) {
            EXPECT_EQ(best.ut, sky.darkEnd()) << where;
        }
        const double minutes = std::fabs(best.ut - row.best) * 1440;
        const double altitude = std::fabs(best.altitude - row.altitude * DEGREE_TO_RAD);
        const double azimuth = std::fabs(std::remainder(best.azimuth - row.azimuth * DEGREE_TO_RAD, TWO_PI)) *
                               std::cos(best.altitude);
        EXPECT_LT(minutes, 2.0) << where;
        EXPECT_LT(altitude, ARCMINUTE) << where;
        EXPECT_LT(azimuth, ARCMINUTE) << where;
        worstMinutes = std::max(worstMinutes, minutes);
        worstAltitude = std::max(worstAltitude, altitude);
        worstAzimuth = std::max(worstAzimuth, azimuth);
    }
    std::printf("worst against PyEphem: dusk or dawn %.1f s, best moment %.2f min, altitude %.1f\", azimuth %.1f\"\n",
                worstDusk, worstMinutes, worstAltitude / ARCSECOND_TO_RAD, worstAzimuth / ARCSECOND_TO_RAD);
}

struct DarknessCase {
    const char* name;
    NightSite site;
    int year, month, day;
    Darkness darkness;
};

TEST(TonightNight, EachKindOfDarknessHoldsTheSunWhereItSays) {
    const DarknessCase cases[] = {
        {"BerlinInAutumn", BERLIN, 2024, 10, 14, Darkness::Astronomical},
        // At 52.5° N the midsummer Sun stays above -14°.
        {"BerlinAtMidsummer", BERLIN, 2024, 6, 21, Darkness::Nautical},
        // At 78° N the midsummer Sun stays above +11°.
        {"LongyearbyenAtMidsummer", {"longyearbyen", 78.22, 15.65, 10}, 2024, 6, 21, Darkness::None},
        // At 78° N the midwinter noon still reaches -11.7°.
        {"LongyearbyenAtMidwinter", {"longyearbyen", 78.22, 15.65, 10}, 2024, 12, 21, Darkness::Astronomical},
        // Beyond 84.6° N the midwinter Sun stays below -18°.
        {"NearThePoleAtMidwinter", {"pole", 89.0, 0.0, 0}, 2024, 12, 21, Darkness::AllNight},
        {"McMurdoAtItsMidsummer", {"mcmurdo", -77.85, 166.67, 10}, 2024, 12, 21, Darkness::None},
    };
    for (const DarknessCase& c : cases) {
        SCOPED_TRACE(c.name);
        const NightSky sky = nightAt(c.site, c.year, c.month, c.day);
        ASSERT_EQ(sky.darkness(), c.darkness);
        const double level = (c.darkness == Darkness::Nautical ? -12 : -18) * DEGREE_TO_RAD;
        switch (c.darkness) {
            case Darkness::Astronomical:
            case Darkness::Nautical:
                EXPECT_NEAR(geometricSunAltitude(sky, sky.darkStart()), level, 1e-4);
                EXPECT_NEAR(geometricSunAltitude(sky, sky.darkEnd()), level, 1e-4);
                EXPECT_LT(geometricSunAltitude(sky, (sky.darkStart() + sky.darkEnd()) / 2), level);
                EXPECT_GT(geometricSunAltitude(sky, sky.darkStart() - 0.01), level);
                EXPECT_GT(geometricSunAltitude(sky, sky.darkEnd() + 0.01), level);
                break;
            case Darkness::AllNight:
                EXPECT_EQ(sky.darkStart(), sky.windowStart());
                EXPECT_EQ(sky.darkEnd(), sky.windowEnd());
                for (double t = sky.windowStart(); t <= sky.windowEnd(); t += 1.0 / 24)
                    EXPECT_LT(geometricSunAltitude(sky, t), level);
                break;
            case Darkness::None:
                EXPECT_FALSE(sky.hasDarkWindow());
                for (double t = sky.windowStart(); t <= sky.windowEnd(); t += 1.0 / 24)
                    EXPECT_GT(geometricSunAltitude(sky, t), -12 * DEGREE_TO_RAD);
                break;
        }
    }
}

// Every body of the sample catalogues and every planet, on nights of each
// kind: the best moment is as high as the body stands at any moment of the
// dark window looked at, and none is higher.
TEST(TonightNight, BestMomentIsTheHighestOfTheDarkWindow) {
    struct Night {
        NightSite site;
        int year, month, day;
    };
    const Night nights[] = {{BERLIN, 2025, 3, 20}, {MAUNA_KEA, 2024, 10, 14}, {BERLIN, 2024, 6, 21}};
    for (const Night& n : nights) {
        const NightSky sky = nightAt(n.site, n.year, n.month, n.day);
        std::vector<TonightBody> bodies;
        for (const auto& [file, lines] :
             {std::pair<const char*, std::vector<int>>{"MPCORB-sample.DAT", {10, 11, 12, 13, 14, 15, 16, 19, 21, 22, 24}},
              {"CometEls-sample.txt", {1, 2, 3, 4, 6, 7, 8, 10, 11, 12}}})
            for (int line : lines) bodies.push_back(bodyOf(file, line, sky));
        for (int planet : {Mercury, Venus, Mars, Jupiter, Saturn, Uranus, Neptune, Pluto}) {
            TonightBody body;
            body.body = planetBody(planet);
            bodies.push_back(body);
        }
        for (const TonightBody& body : bodies) {
            SCOPED_TRACE(body.body.name + " " + std::to_string(n.year) + "-" + std::to_string(n.month));
            const NightBest best = bestMoment(sky, body.body);
            ASSERT_GE(best.ut, sky.darkStart());
            ASSERT_LE(best.ut, sky.darkEnd());
            // Every other minute, and every second about the best moment,
            // where a body near the zenith changes its altitude fastest.
            double highest = -INFINITY;
            const auto look = [&](double t) {
                if (t >= sky.darkStart() && t <= sky.darkEnd())
                    highest = std::max(highest, placeAt(sky, body.body, sky.at(t)).horizontal.altitude);
            };
            for (double t = sky.darkStart(); t <= sky.darkEnd(); t += 2.0 / 1440) look(t);
            for (double t = best.ut - 90.0 / 86400; t <= best.ut + 90.0 / 86400; t += 1.0 / 86400) look(t);
            highest = std::max(highest, placeAt(sky, body.body, sky.dawnMoment()).horizontal.altitude);
            EXPECT_NEAR(best.altitude, highest, 2 * ARCSECOND_TO_RAD);
        }
    }
}

TEST(TonightNight, ABodyThatRisesAfterDawnIsNotListed) {
    // Mercury in the morning twilight of 2024 September 21 at Berlin.
    const NightSky sky = nightAt(BERLIN, 2024, 9, 20);
    TonightBody mercury;
    mercury.body = planetBody(Mercury);
    mercury.best = bestMoment(sky, mercury.body);
    EXPECT_FALSE(meetsCriteria(mercury.best, TonightCriteria{}, mercury.body));
    EXPECT_LT(mercury.best.altitude, 0.0);
    const std::vector<TonightRow> rows = describeTonight(sky, {mercury}, TonightCriteria{}, {});
    ASSERT_TRUE(rows[0].events.rise.has_value());
    EXPECT_GT(*rows[0].events.rise, sky.darkEnd());
    EXPECT_LT(*rows[0].events.rise, sky.events().bodies[0].rise.value());
    // The planets that are up in the dark are listed at any magnitude.
    const std::vector<TonightBody> listed = planetsTonight(sky, TonightCriteria{});
    ASSERT_FALSE(listed.empty());
    for (const TonightBody& body : listed) EXPECT_NE(body.body.planet, Mercury);
}

}  // namespace
