#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>
#include <set>

#include "ChartChecks.h"
#include "StrFixture.h"
#include "SvgTree.h"
#include "tools/strchart/SkyProjection.h"
#include "tools/strchart/StarChart.h"

using namespace strtools;
using strfixture::Position;

namespace {

StrContents contentsOf(const std::vector<Position>& positions) {
    StrContents contents;
    StrFault fault;
    const bool ok = parseStrFile(strfixture::strFile(positions), contents, fault);
    EXPECT_TRUE(ok) << describeFault(fault);
    return contents;
}

const SkyData& sky() {
    static SkyData data;
    static const bool loaded = [] {
        std::vector<std::string> problems;
        const bool ok = loadSkyData(VELORBIS_SOURCE_DIR "/data/", data, problems);
        EXPECT_TRUE(ok) << problems.front();
        return ok;
    }();
    (void)loaded;
    return data;
}

svgtree::Document chartOf(const std::vector<Position>& positions, ChartRequest request = {}, bool withSky = true) {
    request.title = "test.str";
    svgtree::Document doc =
        svgtree::parse(renderStarChart(contentsOf(positions), request, withSky ? &sky() : nullptr).svg);
    EXPECT_EQ(doc.error, "");
    return doc;
}

std::vector<Position> concat(std::vector<std::vector<Position>> parts) {
    std::vector<Position> all;
    for (auto& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

ChartRequest field(double raHours, double decDegrees, double fov, double magLimit) {
    ChartRequest r;
    r.centre = SkyVertex{raHours * 15, decDegrees};
    r.fovDegrees = fov;
    r.magLimit = magLimit;
    return r;
}

}  // namespace

TEST(SkyProjection, StereographicAgreesWithRotatedVectors) {
    struct Case {
        const char* where;
        double ra0, dec0, ra, dec;
    };
    const Case cases[] = {
        {"centre", 56.75, 24.1, 56.75, 24.1},
        {"east edge of a 5 degree field", 56.75, 24.1, 59.5, 24.1},
        {"west edge", 56.75, 24.1, 54.0, 24.1},
        {"north edge", 56.75, 24.1, 56.75, 26.6},
        {"corner of a 60 degree field", 300, -20, 330, -45},
        {"the north pole from 80 degrees", 10, 80, 0, 90},
        {"the south pole from -75 degrees", 200, -75, 123, -90},
        {"across 0h, centre just before", 359.5, 10, 0.5, 11},
        {"across 0h, centre just after", 0.25, -30, 358.0, -31},
        {"90 degrees away", 0, 0, 90, 0},
        {"150 degrees away", 0, 0, 150, 10},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.where);
        double x = 0, y = 0;
        ASSERT_TRUE(chartchecks::stereographic(c.ra0, c.dec0, c.ra, c.dec, x, y));
        PlanePoint p;
        ASSERT_TRUE(projectSky({ProjectionKind::Stereographic, c.ra0, c.dec0}, c.ra, c.dec, p));
        EXPECT_NEAR(p.x, x, 1e-12);
        EXPECT_NEAR(p.y, y, 1e-12);
        // And back again.
        double ra = 0, dec = 0;
        ASSERT_TRUE(unprojectSky({ProjectionKind::Stereographic, c.ra0, c.dec0}, p, ra, dec));
        EXPECT_NEAR(chartchecks::separation(ra, dec, c.ra, c.dec), 0.0, 1e-9);
    }
    // East is +x: a point at larger right ascension beside the centre.
    PlanePoint east;
    ASSERT_TRUE(projectSky({ProjectionKind::Stereographic, 359.5, 0}, 0.5, 0, east));
    EXPECT_NEAR(east.x, 1.0 * chartchecks::DEG, 1e-6);
    // Mercator, against y = asinh(tan dec).
    for (const double dec : {-80.0, -45.0, 0.0, 12.5, 60.0, 88.9}) {
        PlanePoint p;
        ASSERT_TRUE(projectSky({ProjectionKind::Mercator, 350, 0}, 20, dec, p));
        EXPECT_NEAR(p.x, 30 * chartchecks::DEG, 1e-12);
        EXPECT_NEAR(p.y, std::asinh(std::tan(dec * chartchecks::DEG)), 1e-12);
    }
}

TEST(FinderChart, DrawsExactlyTheCatalogueStarsInsideTheFieldAndLimit) {
    struct Case {
        const char* name;
        ChartRequest request;
    };
    const Case cases[] = {
        {"a 5 degree finder field to magnitude 11", field(3.79, 24.1, 5, 11)},
        {"a field about the north pole", field(2.0, 84, 20, 8)},
        {"a field across 0h", field(0.05, -5, 12, 9)},
        {"a field near the south pole, left of 0h", field(23.9, -70, 30, 7.5)},
    };
    const auto& all = chartchecks::catalogue();
    ASSERT_GT(all.size(), 100000u);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto doc = chartOf(strfixture::cometTrack("Far", 3, 12.0, 0.1, 0.0, 0.1), c.request);
        const auto frame = chartchecks::frameOf(doc);
        ASSERT_EQ(frame.projection, "stereographic");
        std::set<int> expected, nearEdge;
        for (const auto& s : all) {
            double x = 0, y = 0;
            if (s.magnitude > *c.request.magLimit || !frame.toChart(s.ra, s.dec, x, y)) continue;
            const double inside =
                std::min({x - frame.left, frame.left + frame.width - x, y - frame.top, frame.top + frame.height - y});
            if (std::fabs(inside) < 0.01)
                nearEdge.insert(s.hip);  // where rounding may decide
            else if (inside > 0)
                expected.insert(s.hip);
        }
        std::set<int> drawn;
        for (const auto* star : doc.root->all("circle")) {
            const std::string hip = star->attribute("data-hip");
            if (!hip.empty() && !nearEdge.count(std::stoi(hip))) drawn.insert(std::stoi(hip));
        }
        EXPECT_GT(expected.size(), 20u);
        EXPECT_EQ(drawn, expected);
    }
}

TEST(FinderChart, PleiadesSeparationsOnTheChartMatchTheCatalogue) {
    // Alcyone, Atlas, Electra, Maia, Merope, Taygeta, Pleione, Celaeno.
    const int members[] = {17702, 17847, 17499, 17573, 17608, 17531, 17851, 17489};
    const auto doc = chartOf(strfixture::cometTrack("Far", 3, 12.0, 0.1, 0.0, 0.1), field(3.7833, 24.1167, 2.5, 9));
    const auto frame = chartchecks::frameOf(doc);
    struct Point {
        double x, y, ra, dec;
    };
    std::vector<Point> points;
    for (const int hip : members) {
        const auto& all = chartchecks::catalogue();
        const auto star = std::find_if(all.begin(), all.end(), [&](const auto& s) { return s.hip == hip; });
        ASSERT_NE(star, all.end());
        const auto circles = doc.root->all("circle");
        const auto disc = std::find_if(circles.begin(), circles.end(),
                                       [&](const auto* c) { return c->attribute("data-hip") == std::to_string(hip); });
        ASSERT_NE(disc, circles.end()) << hip;
        points.push_back(
            {std::stod((*disc)->attribute("cx")), std::stod((*disc)->attribute("cy")), star->ra, star->dec});
    }
    // Chart units per radian at the centre; the members lie within a degree of it.
    for (std::size_t i = 0; i < points.size(); ++i)
        for (std::size_t j = i + 1; j < points.size(); ++j) {
            const double onChart =
                std::hypot(points[i].x - points[j].x, points[i].y - points[j].y) / frame.scale / chartchecks::DEG;
            const double true_ = chartchecks::separation(points[i].ra, points[i].dec, points[j].ra, points[j].dec);
            EXPECT_NEAR(onChart / true_, 1.0, 0.005) << members[i] << "-" << members[j];
        }
    // North up, east left: Atlas (east of Alcyone) lies left, Electra (west) right, Pleione (north-east) up.
    EXPECT_LT(points[1].x, points[0].x);
    EXPECT_GT(points[2].x, points[0].x);
    EXPECT_LT(points[6].y, points[1].y);
}

TEST(FinderChart, EachBodyHasItsTrackATickPerRecordAndItsName) {
    const auto positions = concat({strfixture::cometTrack("Halley", 5, 4.0, 0.1, 10.0, 0.5),
                                   strfixture::cometTrack("Mars", 3, 4.2, 0.1, 12.0, 0.2),
                                   {{strfixture::planetLabel("Mars", 1, "Jan", 2026), 1.0f, 4.3, 11.0, 68},
                                    {strfixture::planetLabel("Mars", 15, "Jan", 2026), 1.1f, 4.4, 11.5, 68}}});
    const auto doc = chartOf(positions);
    struct Expected {
        const char* name;
        const char* code;
        std::vector<std::string> records;
    };
    const Expected expected[] = {
        {"Halley", "50", {"1", "2", "3", "4", "5"}}, {"Mars", "50", {"6", "7", "8"}}, {"Mars", "68", {"9", "10"}}};
    const auto bodies = doc.root->all("g", "body");
    ASSERT_EQ(bodies.size(), std::size(expected));
    for (std::size_t b = 0; b < bodies.size(); ++b) {
        SCOPED_TRACE(expected[b].name);
        EXPECT_EQ(bodies[b]->attribute("data-name"), expected[b].name);
        EXPECT_EQ(bodies[b]->attribute("data-code"), expected[b].code);
        EXPECT_EQ(svgtree::vertices(bodies[b]->all("path", "track").at(0)->attribute("d")).size(),
                  expected[b].records.size());
        std::vector<std::string> records;
        for (const auto* tick : bodies[b]->all("line", "tick")) records.push_back(tick->attribute("data-record"));
        EXPECT_EQ(records, expected[b].records);
    }
    EXPECT_EQ(bodies[2]->all("line", "tick").at(1)->attribute("data-date"), "15 Jan 2026");
    std::multiset<std::string> names;
    for (const auto* t : doc.root->all("text", "body-name")) names.insert(t->text);
    EXPECT_EQ(names, (std::multiset<std::string>{"Halley", "Mars", "Mars"}));

    // --body keeps one track, in any case of its name; --centre may name another, which is then not drawn.
    ChartRequest only;
    only.bodyName = "HALLEY";
    EXPECT_EQ(chartOf(positions, only).root->all("g", "body").size(), 1u);
    only.centreBody = "mars";
    const auto centred = chartOf(positions, only);
    EXPECT_EQ(centred.root->all("g", "body").size(), 1u);
    const auto frame = chartchecks::frameOf(centred);
    EXPECT_LT(chartchecks::separation(frame.centreRa, frame.centreDec, 4.3 * 15, 11.5), 1.0);
}

TEST(FinderChart, DatesFitWithoutOverlapAndFollowDatesEvery) {
    struct Case {
        const char* name;
        int records;
        double raStep, decStep;
        std::size_t every;
        std::size_t least, most;
    };
    const Case cases[] = {
        {"sixty spread out: every date", 60, 0.02, 0.3, 0, 60, 60},
        {"sixty standing nearly still: few", 60, 0.00002, 0.0003, 0, 1, 10},
        {"every tenth asked", 60, 0.02, 0.3, 10, 6, 6},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ChartRequest r;
        r.datesEvery = c.every;
        const auto doc = chartOf(strfixture::cometTrack("Dated", c.records, 1.0, c.raStep, 0.0, c.decStep), r);
        const auto dates = doc.root->all("text", "date");
        EXPECT_GE(dates.size(), c.least);
        EXPECT_LE(dates.size(), c.most);
        if (c.every) {
            for (const auto* d : dates) EXPECT_EQ((std::stoi(d->attribute("data-record")) - 1) % 10, 0);
        }
        chartchecks::expectNoTwoOverlap(chartchecks::labelBoxes(doc));
    }
}

TEST(FinderChart, MarksWhereEachBodyIsOnTheDateAsked) {
    // Ten days apart: on 5 Jan (half way), each body sits half way along the great circle.
    const std::vector<Position> positions = {{strfixture::minorLabel("Ceres", 1, "Jan", 2026), 8.f, 6.0, 20.0, 50},
                                             {strfixture::minorLabel("Ceres", 11, "Jan", 2026), 8.f, 6.2, 21.0, 50},
                                             {strfixture::minorLabel("Vesta", 1, "Jan", 2026), 7.f, 5.0, 10.0, 50},
                                             {strfixture::minorLabel("Vesta", 11, "Jan", 2026), 7.f, 5.1, 10.5, 50},
                                             {strfixture::minorLabel("Late", 21, "Jan", 2026), 7.f, 5.5, 15.0, 50},
                                             {strfixture::minorLabel("Late", 31, "Jan", 2026), 7.f, 5.6, 15.5, 50}};
    ChartRequest r;
    r.onJulianDay = 2461041.5 + 5;  // 2026 January 1 0h + 5 days
    r.onText = "2026-01-06";
    ChartDrawing drawing = renderStarChart(contentsOf(positions), r, &sky());
    const auto doc = svgtree::parse(drawing.svg);
    const auto marks = doc.root->all("g", "on-mark");
    ASSERT_EQ(marks.size(), 2u);
    const double expected[][2] = {{(6.0 + 6.2) / 2 * 15, 20.5}, {(5.0 + 5.1) / 2 * 15, 10.25}};
    for (std::size_t i = 0; i < 2; ++i) {
        EXPECT_NEAR(std::stod(marks[i]->attribute("data-ra")), expected[i][0], 0.03);
        EXPECT_NEAR(std::stod(marks[i]->attribute("data-dec")), expected[i][1], 0.03);
    }
    EXPECT_EQ(doc.root->all("text", "on-label").size(), 2u);
    ASSERT_EQ(drawing.notes.size(), 1u);
    EXPECT_NE(drawing.notes[0].find("Late is not on the chart on 2026-01-06"), std::string::npos);
}

TEST(FinderChart, NamesBrightStarsAndDeepSkyObjectsWithoutCoveringEachOther) {
    // Orion: Betelgeuse, Rigel, the belt and M42.
    const auto doc = chartOf(strfixture::cometTrack("Comet", 30, 5.2, 0.02, -3.0, 0.25), field(5.55, 0, 30, 6.5));
    std::set<std::string> names, designations;
    for (const auto* t : doc.root->all("text", "star-name")) names.insert(t->text);
    for (const auto* t : doc.root->all("text", "dso-name")) designations.insert(t->text);
    for (const char* star : {"Betelgeuse", "Rigel", "Bellatrix", "Alnilam"}) EXPECT_TRUE(names.count(star)) << star;
    EXPECT_TRUE(designations.count("M42"));
    const auto objects = doc.root->all("g");
    EXPECT_TRUE(std::any_of(objects.begin(), objects.end(), [](const auto* g) {
        return g->attribute("data-designation") == "M42" && g->attribute("data-kind") == "nebula";
    }));
    EXPECT_FALSE(doc.root->all("path").empty());
    chartchecks::expectNoTwoOverlap(chartchecks::labelBoxes(doc));
}

TEST(FinderChart, WithoutTheSkyFilesDrawsTheTracksAndSaysSo) {
    const auto doc = chartOf(strfixture::cometTrack("Alone", 10, 3.0, 0.1, 5.0, 0.2), {}, false);
    EXPECT_EQ(doc.root->all("g", "body").size(), 1u);
    EXPECT_EQ(doc.root->all("line", "tick").size(), 10u);
    for (const auto* c : doc.root->all("circle")) EXPECT_EQ(c->attribute("data-hip"), "");
    const auto credits = doc.root->all("text", "credit");
    ASSERT_EQ(credits.size(), 1u);
    EXPECT_NE(credits[0]->text.find("No sky files"), std::string::npos);
}

TEST(FinderChart, AWholeSkyTrackGetsTheMercatorBandAndTheCredit) {
    // A year of the Sun: all the way round.
    std::vector<Position> sun;
    for (int i = 0; i < 36; ++i)
        sun.push_back({strfixture::planetLabel("Sun", 1 + (i % 3) * 10, "Jan", 2026), 0, i * 24.0 / 36,
                       23.44 * std::sin(i * 2 * 3.14159265 / 36), 63});
    const auto doc = chartOf(sun);
    EXPECT_EQ(chartchecks::frameOf(doc).projection, "mercator");
    const auto credits = doc.root->all("text", "credit");
    ASSERT_EQ(credits.size(), 1u);
    EXPECT_NE(credits[0]->text.find("Olaf Frohn, BSD-3-Clause"), std::string::npos);
    EXPECT_GT(doc.root->all("circle").size(), 5000u);
}

TEST(FinderChart, EscapesNamesAndShowsTheirCharacters) {
    const std::string awkward = "A&B <C> \"D\" 'E'";
    const std::string cp437 = "K\x94hler";  // o with diaeresis in the console's code page
    const auto doc = chartOf(concat({strfixture::cometTrack(awkward, 3, 1.0, 0.1, 0.0, 1.0),
                                     strfixture::cometTrack(cp437, 3, 2.0, 0.1, 0.0, 1.0)}));
    const auto bodies = doc.root->all("g", "body");
    ASSERT_EQ(bodies.size(), 2u);
    EXPECT_EQ(bodies[0]->attribute("data-name"), awkward);
    EXPECT_EQ(bodies[1]->attribute("data-name"), "K\u00F6hler");
}

TEST(FinderChart, NamesTheFirstRecordThatIsNoSkyPosition) {
    auto positions = strfixture::cometTrack("Odd", 4, 1.0, 0.1, 0.0, 1.0);
    EXPECT_EQ(unchartableRecord(contentsOf(positions)), "");
    const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
    struct Case {
        double ra, dec;
        const char* message;
    };
    const Case cases[] = {
        {nan, 0.0, "record 2 at offset 266: right ascension is not between 0h and 24h"},
        {inf, 0.0, "record 2 at offset 266: right ascension is not between 0h and 24h"},
        {-0.5, 0.0, "record 2 at offset 266: right ascension is not between 0h and 24h"},
        {25.0, 0.0, "record 2 at offset 266: right ascension is not between 0h and 24h"},
        {1.0, 90.5, "record 2 at offset 266: declination is not between -90 and +90 degrees"},
        {1.0, nan, "record 2 at offset 266: declination is not between -90 and +90 degrees"},
    };
    for (const auto& c : cases) {
        positions[1].raHours = c.ra;
        positions[1].decDegrees = c.dec;
        EXPECT_EQ(unchartableRecord(contentsOf(positions)), c.message);
    }
}
