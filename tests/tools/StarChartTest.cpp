#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>
#include <cstdio>
#include <set>

#include "ChartChecks.h"
#include "StrFixture.h"
#include "SvgTree.h"
#include "tools/sky/ZoneStarCatalogue.h"
#include "tools/strchart/ChartLayer.h"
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
    only.bodyNames = {"HALLEY"};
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
        {"every tenth asked, and the last", 60, 0.02, 0.3, 10, 7, 7},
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
            for (const auto* d : dates) {
                const int record = std::stoi(d->attribute("data-record"));
                EXPECT_TRUE((record - 1) % 10 == 0 || record == c.records) << record;
            }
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
    r.onDates = {{2461041.5 + 5, "2026-01-06"}};  // 2026 January 1 0h + 5 days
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

namespace {

// The stars of a chart's disc layer: Hipparcos numbers, and the chart points
// of the stars without one.
struct DrawnStars {
    std::set<int> hips;
    std::vector<std::pair<double, double>> others;
};
DrawnStars drawnStars(const svgtree::Document& doc) {
    DrawnStars drawn;
    const auto layers = doc.root->all("g", "stars");
    if (layers.empty()) return drawn;
    for (const auto* c : layers[0]->all("circle")) {
        const std::string hip = c->attribute("data-hip");
        if (!hip.empty())
            drawn.hips.insert(std::stoi(hip));
        else
            drawn.others.push_back({std::stod(c->attribute("cx")), std::stod(c->attribute("cy"))});
    }
    return drawn;
}

}  // namespace

// With Stellarium's catalogue the field shows every star to its limit: the
// shipped Hipparcos stars by number, and each star the zone files hold
// without a number at its own place, as a scan of the files written apart
// from the reader finds them; in a crowded field and about the pole.
TEST(FinderChart, DrawsEveryStarOfTheDeeperCatalogueInTheField) {
    const auto zoneStars = chartchecks::zoneFileStars(STELLARIUM_STARS_FOLDER);
    if (zoneStars.empty()) GTEST_SKIP() << "stellarium-data is not installed";
    ZoneStarCatalogue deeper;
    std::vector<std::string> notes;
    std::string why;
    ASSERT_TRUE(deeper.open(STELLARIUM_STARS_FOLDER, notes, why)) << why;
    const StarSource stars(&sky().stars, &deeper);
    struct Case {
        const char* name;
        double raHours, dec, fov;
        std::size_t least;
    };
    const Case cases[] = {{"a 2 degree field in Cygnus", 20.35, 40.0, 2.0, 120},
                          {"a 3 degree field about the north pole", 2.0, 88.6, 3.0, 40}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ChartRequest request;
        request.title = "test.str";
        request.centre = SkyVertex{c.raHours * 15, c.dec};
        request.fovDegrees = c.fov;
        const std::vector<ChartFile> files{{"test.str", contentsOf(strfixture::cometTrack("Far", 3, 12.0, 0.1, 0.0, 0.1))}};
        const auto doc = svgtree::parse(renderStarChart(files, request, &sky(), stars).svg);
        ASSERT_EQ(doc.error, "");
        const auto frame = chartchecks::frameOf(doc);
        EXPECT_EQ(frame.magLimit, 10.5);  // the field asks for 11; the catalogue is complete to 10.5
        const auto inside = [&](double ra, double dec, double& x, double& y) {
            if (!frame.toChart(ra, dec, x, y)) return 0;
            const double margin =
                std::min({x - frame.left, frame.left + frame.width - x, y - frame.top, frame.top + frame.height - y});
            return std::fabs(margin) < 0.05 ? -1 : margin > 0 ? 1 : 0;  // -1: where rounding decides
        };
        std::set<int> hips, edgeHips;
        for (const auto& s : chartchecks::catalogue()) {
            double x, y;
            if (s.magnitude > 10.5) continue;
            const int where = inside(s.ra, s.dec, x, y);
            if (where == 1) hips.insert(s.hip);
            if (where == -1) edgeHips.insert(s.hip);
        }
        std::vector<std::pair<double, double>> others;
        std::size_t edgeOthers = 0;
        for (const auto& s : zoneStars) {
            double x, y;
            if (s.hip != 0 || s.magnitude > 10.5 + 1e-9) continue;
            const int where = inside(s.ra, s.dec, x, y);
            if (where == 1) others.push_back({x, y});
            edgeOthers += where == -1;
        }
        DrawnStars drawn = drawnStars(doc);
        for (const int hip : edgeHips) drawn.hips.erase(hip);
        EXPECT_EQ(drawn.hips, hips);
        EXPECT_GT(others.size(), c.least);
        // Each star without a number at its place, to the tenth of a unit the chart writes.
        std::size_t matched = 0;
        for (const auto& [x, y] : others) {
            const auto at = std::find_if(drawn.others.begin(), drawn.others.end(), [&](const auto& d) {
                return std::fabs(d.first - x) <= 0.06 && std::fabs(d.second - y) <= 0.06;
            });
            if (at == drawn.others.end()) {
                ADD_FAILURE() << "no disc at " << x << " " << y;
                continue;
            }
            drawn.others.erase(at);
            ++matched;
        }
        EXPECT_EQ(matched, others.size());
        EXPECT_LE(drawn.others.size(), edgeOthers);  // nothing else but what lies on the frame's edge
        const auto subtitle = doc.root->all("text", "subtitle");
        ASSERT_FALSE(subtitle.empty());
        EXPECT_NE(subtitle[0]->text.find("stars to magnitude 10.5"), std::string::npos) << subtitle[0]->text;
        const auto credit = doc.root->all("text", "credit");
        ASSERT_EQ(credit.size(), 1u);
        EXPECT_NE(credit[0]->text.find("Tycho-2"), std::string::npos);
    }
}

// Without the deeper catalogue a 2-degree field asks for stars to 11, but
// the title states the faintest the shipped Hipparcos stars reach there.
TEST(FinderChart, TheTitleStatesTheFaintestStarDrawn) {
    ChartRequest request = field(20.35, 40.0, 2.0, 11);
    const auto doc = chartOf(strfixture::cometTrack("Far", 3, 12.0, 0.1, 0.0, 0.1), request);
    float faintest = 0;
    for (const auto* c : doc.root->all("circle")) {
        const std::string hip = c->attribute("data-hip");
        if (hip.empty()) continue;
        for (const auto& s : chartchecks::catalogue())
            if (s.hip == std::stoi(hip)) faintest = std::max(faintest, static_cast<float>(s.magnitude));
    }
    ASSERT_GT(faintest, 8.0f);
    ASSERT_LT(faintest, 10.5f);
    char expected[64];
    std::snprintf(expected, sizeof expected, "stars to magnitude %.1f", std::ceil(faintest * 10 - 1e-4) / 10);
    const auto subtitle = doc.root->all("text", "subtitle");
    ASSERT_FALSE(subtitle.empty());
    EXPECT_NE(subtitle[0]->text.find(expected), std::string::npos) << subtitle[0]->text;
    EXPECT_EQ(subtitle[0]->text.find("magnitude 11"), std::string::npos);
    EXPECT_NE(doc.root->all("text", "credit").at(0)->text.find("Hipparcos catalogue (ESA 1997)"), std::string::npos);
}

// Records 10 degrees apart through a 5-degree field: the curve still runs
// across the field from edge to edge, where the old chart drew one tick.
TEST(FinderChart, ATrackRunsAcrossAFieldNarrowerThanItsSteps) {
    std::vector<Position> track;
    for (int i = 0; i < 6; ++i)
        track.push_back({strfixture::minorLabel("Fast", 1 + i, "Mar", 2026), 9.f, (4.0 + i * 10.0 / 15) / 1.0, 10.0, 50});
    const auto doc = chartOf(track, field(4.0 + 25.0 / 15, 10.0, 5, 8));
    const auto frame = chartchecks::frameOf(doc);
    const auto paths = doc.root->all("path", "track");
    ASSERT_EQ(paths.size(), 1u);
    double leftmost = 1e9, rightmost = -1e9;
    for (const auto& c : svgtree::cubics(paths[0]->attribute("d")))
        for (int k = 0; k <= 20000; ++k) {
            const auto [x, y] = chartchecks::pointOf(c, k / 20000.0);
            if (y >= frame.top && y <= frame.top + frame.height && x >= frame.left && x <= frame.left + frame.width) {
                leftmost = std::min(leftmost, x);
                rightmost = std::max(rightmost, x);
            }
        }
    EXPECT_LT(leftmost, frame.left + 1);
    EXPECT_GT(rightmost, frame.left + frame.width - 1);
}

// A chosen centre stays the centre, even a pole without --fov; a band
// taller than 150 degrees still labels its meridians.
TEST(FinderChart, APoleCentreGivesAPolarChartAndATallBandItsHours) {
    const auto track = strfixture::cometTrack("Round", 24, 0.0, 1.0, -70.0, 6.0);
    ChartRequest polar;
    polar.centre = SkyVertex{0, 90};
    const auto frame = chartchecks::frameOf(chartOf(track, polar));
    EXPECT_EQ(frame.projection, "stereographic");
    EXPECT_EQ(frame.centreDec, 90.0);
    ChartRequest band;
    band.fovDegrees = 360;
    const auto doc = chartOf(track, band);
    EXPECT_EQ(chartchecks::frameOf(doc).projection, "mercator");
    std::set<std::string> hours;
    for (const auto* t : doc.root->all("text", "axis"))
        if (t->text.find('h') != std::string::npos) hours.insert(t->text);
    EXPECT_GE(hours.size(), 6u);
}

namespace {

// A layer as an observer's site would add: faint before a time, a line of title.
class FaintBefore : public chart::ChartLayer {
public:
    explicit FaintBefore(double jd) : jd_(jd) {}
    bool faintAt(const BodyTrack& body, std::size_t i) const override { return body.julianDay(i) < jd_; }
    std::vector<std::string> titleLines(const std::vector<const BodyTrack*>& drawn) const override {
        return {"below the horizon before 11 Jan, " + std::to_string(drawn.size()) + " body"};
    }

private:
    double jd_;
};

}  // namespace

// What a later layer says is faint is drawn faint, and the rest not: the
// faint records' ticks, and the curve to halfway to the first bright record,
// where the bright part begins; the layer's line joins the title.
TEST(FinderChart, ALayerDrawsPartsOfATrackFaint) {
    const FaintBefore layer(2461041.5 + 10);  // 2026 January 11
    ChartRequest request;
    request.layers = {&layer};
    const auto doc = chartOf(strfixture::cometTrack("Comet", 10, 3.0, 0.05, 10.0, 0.3), request);
    const auto bright = doc.root->all("path", "track"), faint = doc.root->all("path", "track faint");
    ASSERT_EQ(bright.size(), 1u);
    ASSERT_EQ(faint.size(), 1u);
    // Records 1..4 Jan are days 1, 4, 7, 10 before the 11th: the faint part
    // runs through the first four records and on to halfway to the 5th.
    const auto faintEnds = svgtree::vertices(faint[0]->attribute("d")), brightEnds = svgtree::vertices(bright[0]->attribute("d"));
    EXPECT_EQ(faintEnds.size(), 5u);
    EXPECT_EQ(brightEnds.size(), 7u);
    EXPECT_NEAR(faintEnds.back().x, brightEnds.front().x, 0.01);
    EXPECT_NEAR(faintEnds.back().y, brightEnds.front().y, 0.01);
    std::vector<std::string> faintTicks;
    for (const auto* tick : doc.root->all("line", "tick faint")) faintTicks.push_back(tick->attribute("data-record"));
    EXPECT_EQ(faintTicks, (std::vector<std::string>{"1", "2", "3", "4"}));
    EXPECT_EQ(doc.root->all("line", "tick").size(), 6u);
    bool titled = false;
    for (const auto* t : doc.root->all("text")) titled = titled || t->text == "below the horizon before 11 Jan, 1 body";
    EXPECT_TRUE(titled);
}

// At night every colour of the chart is a red on black.
TEST(FinderChart, NightIsRedOnBlack) {
    ChartRequest night;
    night.night = true;
    const auto positions = concat({strfixture::cometTrack("Halley", 5, 4.0, 0.1, 10.0, 0.5),
                                   {{strfixture::planetLabel("Mars", 1, "Jan", 2026), 1.0f, 4.3, 11.0, 68},
                                    {strfixture::planetLabel("Mars", 15, "Jan", 2026), 1.1f, 4.4, 11.5, 68}}});
    const std::string svg = renderStarChart(contentsOf(positions), [&] {
                                ChartRequest r = night;
                                r.title = "night.str";
                                return r;
                            }(), &sky()).svg;
    std::size_t colours = 0;
    for (std::size_t at = svg.find('#'); at != std::string::npos; at = svg.find('#', at + 1)) {
        if (at + 7 > svg.size() || !std::isxdigit(static_cast<unsigned char>(svg[at + 6]))) continue;
        const int r = std::stoi(svg.substr(at + 1, 2), nullptr, 16), g = std::stoi(svg.substr(at + 3, 2), nullptr, 16),
                  b = std::stoi(svg.substr(at + 5, 2), nullptr, 16);
        ++colours;
        if (r == 0 && g == 0 && b == 0) continue;  // the paper
        EXPECT_LE(g, 0.6 * r) << svg.substr(at, 7);
        EXPECT_LE(b, 0.6 * r) << svg.substr(at, 7);
    }
    EXPECT_GT(colours, 10u);
    EXPECT_NE(svg.find(".paper { fill: #000000; }"), std::string::npos);
}

// The brightest star of a field keeps its name even where a track starts
// beside it and its date and name would take the room.
TEST(FinderChart, TheBrightestStarsAreNamedBesideATrack) {
    const struct {
        const char* star;
        double raHours, dec;
    } cases[] = {{"Altair", 19.8464, 8.8683}, {"Regulus", 10.1395, 11.9672}, {"Aldebaran", 4.5987, 16.5093}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.star);
        const auto doc = chartOf(strfixture::cometTrack("Comet", 10, c.raHours, 0.01, c.dec, 0.1));
        std::set<std::string> names;
        for (const auto* t : doc.root->all("text", "star-name")) names.insert(t->text);
        EXPECT_TRUE(names.count(c.star));
        chartchecks::expectNoTwoOverlap(chartchecks::labelBoxes(doc));
    }
}
