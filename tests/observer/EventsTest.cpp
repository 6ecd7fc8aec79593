// Rise, transit and set, and the twilights, of a site's day against
// PyEphem's: within a minute where both have the event, and the same
// "no event" where neither has one.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <string>

#include "astro/Calendar.h"
#include "observer/ObserverFrame.h"
#include "observer/ObserverSupport.h"
#include "runs/ObserverEvents.h"

namespace {

double dayStart(const PyEphemDay& row) {
    const RecordedSite& site = RECORDED_SITES[row.site];
    int y = 0, m = 0, d = 0;
    std::sscanf(row.day, "%d-%d-%d", &y, &m, &d);
    return julianDay({static_cast<std::int16_t>(y), static_cast<std::int16_t>(m), static_cast<double>(d)}) -
           site.longitude / 360.0;
}

struct Worst {
    double seconds = 0;
    int compared = 0;
    int noEvent = 0;
};

void compare(const char* what, const PyEphemEvent& theirs, const std::optional<double>& ours,
             const std::string& where, Worst& worst) {
    if (theirs.what == AT) {
        ASSERT_TRUE(ours.has_value()) << where << " " << what << ": PyEphem has it at " << theirs.ut;
        const double seconds = std::fabs(*ours - theirs.ut) * 86400;
        worst.seconds = std::max(worst.seconds, seconds);
        ++worst.compared;
        EXPECT_LT(seconds, 60.0) << where << " " << what;
    } else {
        EXPECT_FALSE(ours.has_value()) << where << " " << what << ": PyEphem has none, ours at " << *ours;
        ++worst.noEvent;
    }
}

TEST(Events, RiseTransitSetAndTwilightsAgreeWithPyEphem) {
    std::map<std::pair<int, std::string>, DayEvents> days;
    Worst worst;
    for (const PyEphemDay& row : PYEPHEM_DAYS) {
        const std::string where = std::string(RECORDED_SITES[row.site].name) + " " + row.day + " " + row.body;
        auto key = std::make_pair(row.site, std::string(row.day));
        if (!days.count(key)) {
            const Site site = RECORDED_SITES[row.site].site();
            const double first = dayStart(row);
            const ObserverFrame frame(site, standardAtmosphere(site.height), first - 0.5, first + 1.5);
            std::vector<SkyBody> bodies;
            for (const char* name : {"sun", "moon", "mars", "jupiter", "saturn", "venus"})
                bodies.push_back(bodyNamed(name));
            days[key] = computeDayEvents(realTheory(), bodies, frame, first, first + 1);
        }
        const DayEvents& events = days[key];
        const std::string body = row.body;
        if (body.rfind("twilight-", 0) == 0) {
            const TwilightEvents& t = body == "twilight-6"    ? events.civil
                                      : body == "twilight-12" ? events.nautical
                                                              : events.astronomical;
            compare("dawn", row.rise, t.dawn, where, worst);
            compare("dusk", row.set, t.dusk, where, worst);
            if (row.rise.what == ALWAYS_ABOVE && row.set.what == ALWAYS_ABOVE) {
                EXPECT_EQ(t.course, DayCourse::AlwaysAbove) << where;
            }
            if (row.rise.what == ALWAYS_BELOW && row.set.what == ALWAYS_BELOW) {
                EXPECT_EQ(t.course, DayCourse::AlwaysBelow) << where;
            }
            continue;
        }
        const char* names[] = {"Sun", "Moon", "Mars", "Jupiter", "Saturn", "Venus"};
        const char* asked[] = {"sun", "moon", "mars", "jupiter", "saturn", "venus"};
        const BodyDayEvents* ours = nullptr;
        for (int i = 0; i < 6; ++i)
            if (body == asked[i]) ours = &events.bodies[static_cast<std::size_t>(i)];
        ASSERT_NE(ours, nullptr);
        (void)names;
        compare("rise", row.rise, ours->rise, where, worst);
        compare("transit", row.transit, ours->transit, where, worst);
        compare("set", row.set, ours->set, where, worst);
        // Circumpolar and never rising are said as such.
        if (row.rise.what == ALWAYS_ABOVE && row.set.what == ALWAYS_ABOVE) {
            EXPECT_EQ(ours->course, DayCourse::AlwaysAbove) << where;
        }
        if (row.rise.what == ALWAYS_BELOW && row.set.what == ALWAYS_BELOW) {
            EXPECT_EQ(ours->course, DayCourse::AlwaysBelow) << where;
        }
    }
    EXPECT_GT(worst.compared, 200);
    EXPECT_GT(worst.noEvent, 20);
    std::printf("events against PyEphem: %d compared, at most %.1f s apart; %d without the event in both\n",
                worst.compared, worst.seconds, worst.noEvent);
}

TEST(Events, MoonPhaseNamesTheEighthsOfTheCycle) {
    const struct {
        double degrees;
        const char* name;
    } cases[] = {{0, "new moon"},         {22, "new moon"},          {23, "waxing crescent"}, {90, "first quarter"},
                 {135, "waxing gibbous"}, {180, "full moon"},        {225, "waning gibbous"}, {270, "last quarter"},
                 {300, "waning crescent"}, {359, "new moon"}};
    for (const auto& c : cases) EXPECT_STREQ(moonPhaseName(c.degrees * DEGREE_TO_RAD), c.name) << c.degrees;
}

}  // namespace
