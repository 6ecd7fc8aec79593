#include "tools/strchart/StarChart.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "StrFixture.h"
#include "SvgTree.h"
#include "tools/strchart/BodyTracks.h"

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

svgtree::Document chartOf(const std::vector<Position>& positions) {
    svgtree::Document doc = svgtree::parse(renderStarChart(contentsOf(positions), "test.str"));
    EXPECT_EQ(doc.error, "");
    return doc;
}

std::vector<Position> concat(std::vector<std::vector<Position>> parts) {
    std::vector<Position> all;
    for (auto& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

struct Frame {
    double left, top, right, bottom;
};

Frame frameOf(const svgtree::Document& doc) {
    const auto frames = doc.root->all("rect", "frame");
    EXPECT_EQ(frames.size(), 1u);
    const double x = std::stod(frames.at(0)->attribute("x")), y = std::stod(frames.at(0)->attribute("y"));
    return {x, y, x + std::stod(frames.at(0)->attribute("width")), y + std::stod(frames.at(0)->attribute("height"))};
}

std::vector<std::string> axisLabels(const svgtree::Document& doc) {
    std::vector<std::string> labels;
    for (const auto* text : doc.root->all("text", "axis")) labels.push_back(text->text);
    return labels;
}

bool contains(const std::vector<std::string>& list, const std::string& item) {
    return std::find(list.begin(), list.end(), item) != list.end();
}

double distanceToPolyline(double x, double y, const std::vector<svgtree::Vertex>& line) {
    double best = std::numeric_limits<double>::infinity();
    for (std::size_t i = 1; i < line.size(); ++i) {
        if (line[i].command != 'L') continue;
        const double ax = line[i - 1].x, ay = line[i - 1].y, bx = line[i].x, by = line[i].y;
        const double lengthSquared = (bx - ax) * (bx - ax) + (by - ay) * (by - ay);
        double t = lengthSquared > 0 ? ((x - ax) * (bx - ax) + (y - ay) * (by - ay)) / lengthSquared : 0;
        t = std::clamp(t, 0.0, 1.0);
        best = std::min(best, std::hypot(x - (ax + t * (bx - ax)), y - (ay + t * (by - ay))));
    }
    return best;
}

}  // namespace

TEST(StarChart, DrawsOnePathPerBodyWithAVertexAndADotPerRecord) {
    // Minor bodies share code 50 and differ by name; a comet named "Mars" is not the planet.
    const auto positions = concat({strfixture::cometTrack("Halley", 5, 4.0, 0.1, 10.0, 0.5),
                                   strfixture::cometTrack("Encke", 7, 5.0, 0.1, 12.0, -0.5),
                                   strfixture::cometTrack("Mars", 3, 6.0, 0.1, 14.0, 0.2),
                                   {{strfixture::planetLabel("Mars", 1, "Jan", 2026), 1.0f, 7.0, 20.0, 68},
                                    {strfixture::planetLabel("Mars", 15, "Jan", 2026), 1.1f, 7.1, 20.5, 68},
                                    {strfixture::planetLabel("Mars", 1, "Feb", 2026), 1.2f, 7.2, 21.0, 68},
                                    {strfixture::planetLabel("Mars", 15, "Feb", 2026), 1.3f, 7.3, 21.5, 68}}});
    const auto doc = chartOf(positions);

    struct Expected {
        const char* name;
        const char* code;
        std::size_t records;
    };
    const Expected expected[] = {{"Halley", "50", 5}, {"Encke", "50", 7}, {"Mars", "50", 3}, {"Mars", "68", 4}};
    const auto bodies = doc.root->all("g", "body");
    ASSERT_EQ(bodies.size(), std::size(expected));
    for (const auto& e : expected) {
        SCOPED_TRACE(std::string(e.name) + " " + e.code);
        const auto body = std::find_if(bodies.begin(), bodies.end(), [&](const svgtree::Node* b) {
            return b->attribute("data-name") == e.name && b->attribute("data-code") == e.code;
        });
        ASSERT_NE(body, bodies.end());
        const auto paths = (*body)->all("path", "track");
        ASSERT_EQ(paths.size(), 1u);
        const auto vertices = svgtree::vertices(paths[0]->attribute("d"));
        EXPECT_EQ(vertices.size(), e.records);
        EXPECT_EQ(std::count_if(vertices.begin(), vertices.end(), [](auto v) { return v.command == 'M'; }), 1);
        EXPECT_EQ((*body)->all("circle").size(), e.records);
    }

    const auto legend = doc.root->all("g", "legend-entry");
    ASSERT_EQ(legend.size(), 4u);
    EXPECT_EQ(legend[0]->all("text").at(0)->text, "Halley \u2014 5 positions, 1 Jan 2026 \u2013 13 Jan 2026");
    EXPECT_EQ(legend[3]->all("text").at(0)->text, "Mars \u2014 4 positions, 1 Jan 2026 \u2013 15 Feb 2026");
}

TEST(StarChart, RightAscensionGrowsToTheLeftAndDeclinationUpwards) {
    const auto doc = chartOf(strfixture::cometTrack("Tempel", 10, 3.0, 0.15, -5.0, 1.5));
    const Frame frame = frameOf(doc);
    const auto dots = doc.root->all("g", "body").at(0)->all("circle");
    ASSERT_EQ(dots.size(), 10u);
    for (std::size_t i = 0; i < dots.size(); ++i) {
        const double x = std::stod(dots[i]->attribute("cx")), y = std::stod(dots[i]->attribute("cy"));
        EXPECT_GT(x, frame.left);
        EXPECT_LT(x, frame.right);
        EXPECT_GT(y, frame.top);
        EXPECT_LT(y, frame.bottom);
        if (i > 0) {
            EXPECT_LT(x, std::stod(dots[i - 1]->attribute("cx")));
            EXPECT_LT(y, std::stod(dots[i - 1]->attribute("cy")));
        }
    }
    // The hour labels grow from right to left.
    std::vector<std::pair<double, double>> hours;  // x, minutes of time
    for (const auto* text : doc.root->all("text", "axis")) {
        if (text->attribute("text-anchor") != "middle") continue;
        int h = 0, m = 0;
        ASSERT_GE(std::sscanf(text->text.c_str(), "%dh%dm", &h, &m), 1) << text->text;
        hours.emplace_back(std::stod(text->attribute("x")), h * 60 + m);
    }
    ASSERT_GE(hours.size(), 3u);
    std::sort(hours.begin(), hours.end());
    for (std::size_t i = 1; i < hours.size(); ++i) EXPECT_LT(hours[i].second, hours[i - 1].second);
    EXPECT_LE(hours.back().second, 3 * 60);
    EXPECT_GE(hours.front().second, 3 * 60 + 9 * 9);
}

TEST(StarChart, FitsTheExtentToThePathsUnlessOneCrossesZeroHours) {
    // Between 6h and 6.5h: the grid stays near the path.
    auto labels = axisLabels(chartOf(strfixture::cometTrack("Near", 6, 6.0, 0.1, 10.0, 0.4)));
    EXPECT_TRUE(contains(labels, "6h")) << testing::PrintToString(labels);
    EXPECT_TRUE(contains(labels, "+10\u00B0")) << testing::PrintToString(labels);
    EXPECT_FALSE(contains(labels, "12h")) << testing::PrintToString(labels);
    EXPECT_FALSE(contains(labels, "+30\u00B0")) << testing::PrintToString(labels);

    // From 23h to 1h the path wraps: the whole band from 0h to 24h is shown.
    labels = axisLabels(chartOf(strfixture::cometTrack("Wrap", 6, 23.0, 0.4, 10.0, 0.4)));
    for (const char* hour : {"0h", "6h", "12h", "18h", "22h"}) EXPECT_TRUE(contains(labels, hour)) << hour;
}

TEST(StarChart, CutsAPathAtTheEdgesWhereItCrossesZeroHours) {
    struct Case {
        const char* name;
        double raStart, raStep;
        double edgeLeavingX;  // which frame edge the path leaves by: 0 left (24h), 1 right (0h)
    };
    const Case cases[] = {{"eastward past 24h", 23.2, 0.6, 0}, {"westward past 0h", 0.8, -0.6, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Four points, the crossing between the second and the third, half-way in declination steps of 1.
        const auto doc = chartOf(strfixture::cometTrack("Crosser", 4, c.raStart, c.raStep, 0.0, 1.0));
        const Frame frame = frameOf(doc);
        const auto v = svgtree::vertices(doc.root->all("path", "track").at(0)->attribute("d"));
        ASSERT_EQ(v.size(), 6u);  // four records and the two edge points of the cut
        const std::string commands = {v[0].command, v[1].command, v[2].command, v[3].command, v[4].command, v[5].command};
        EXPECT_EQ(commands, "MLLMLL");
        const double leaving = c.edgeLeavingX == 0 ? frame.left : frame.right;
        const double entering = c.edgeLeavingX == 0 ? frame.right : frame.left;
        EXPECT_NEAR(v[2].x, leaving, 0.11);
        EXPECT_NEAR(v[3].x, entering, 0.11);
        // The crossing lies at 0.2h of a 0.6h step: a third of the way from dec 1 to dec 2.
        EXPECT_NEAR(v[2].y, v[3].y, 1e-9);
        EXPECT_NEAR((v[2].y - v[1].y) / (v[4].y - v[1].y), 1.0 / 3.0, 0.01);
        EXPECT_EQ(doc.root->all("g", "body").at(0)->all("circle").size(), 4u);
    }
}

TEST(StarChart, DrawsTheEclipticOfJ2000) {
    // Dots at the solstices lie on the ecliptic; a dot on the equator at 6h does not.
    const double epsilon = 23.4392911;
    const std::vector<Position> probes = {{strfixture::minorLabel("Summer", 1, "Jan", 2026), 0, 6.0, epsilon, 50},
                                          {strfixture::minorLabel("Winter", 1, "Jan", 2026), 0, 18.0, -epsilon, 50},
                                          {strfixture::minorLabel("Equinox", 1, "Jan", 2026), 0, 12.0, 0.0, 50},
                                          {strfixture::minorLabel("Off", 1, "Jan", 2026), 0, 6.0, 0.0, 50}};
    const auto doc = chartOf(probes);
    const auto ecliptic = doc.root->all("path", "ecliptic");
    ASSERT_EQ(ecliptic.size(), 1u);
    const auto line = svgtree::vertices(ecliptic[0]->attribute("d"));
    const auto bodies = doc.root->all("g", "body");
    ASSERT_EQ(bodies.size(), 4u);
    for (const auto* body : bodies) {
        const auto* dot = body->all("circle").at(0);
        const double distance = distanceToPolyline(std::stod(dot->attribute("cx")), std::stod(dot->attribute("cy")), line);
        SCOPED_TRACE(body->attribute("data-name"));
        if (body->attribute("data-name") == "Off")
            EXPECT_GT(distance, 20.0);
        else
            EXPECT_LT(distance, 0.5);
    }
}

TEST(StarChart, EscapesNamesAndShowsTheirCharacters) {
    const std::string awkward = "A&B <C> \"D\" 'E'";
    const std::string cp437 = "K\x94hler";  // o with diaeresis in the console's code page
    const auto doc = chartOf(concat({strfixture::cometTrack(awkward, 3, 1.0, 0.1, 0.0, 1.0),
                                     strfixture::cometTrack(cp437, 3, 2.0, 0.1, 0.0, 1.0)}));
    const auto bodies = doc.root->all("g", "body");
    ASSERT_EQ(bodies.size(), 2u);
    EXPECT_EQ(bodies[0]->attribute("data-name"), awkward);
    EXPECT_EQ(bodies[1]->attribute("data-name"), "K\u00F6hler");
    const auto legend = doc.root->all("g", "legend-entry");
    ASSERT_EQ(legend.size(), 2u);
    EXPECT_EQ(legend[0]->all("text").at(0)->text.rfind(awkward + " \u2014 3 positions", 0), 0u);
}

TEST(StarChart, WritesTheDateBesideEveryFewDotsWithoutCoveringOneAnother) {
    struct Case {
        const char* name;
        int records;
        double raStep, decStep;
        std::vector<std::string> firstDates;
    };
    const Case cases[] = {
        {"sixty spread out: every fifth dot", 60, 0.05, 0.5, {"1 Jan 2026", "16 Jan", "1 Feb", "16 Feb", "1 Mar", "16 Mar", "1 Apr", "16 Apr", "1 May", "16 May", "1 Jun", "16 Jun"}},
        {"five: every dot", 5, 0.02, 0.2, {"1 Jan 2026", "4 Jan", "7 Jan", "10 Jan", "13 Jan"}},
        // A body that hardly moves: its dates would pile up on one spot, so only one on each side of it is written.
        {"standing still", 24, 0.0001, 0.0001, {"1 Jan 2026", "7 Jan"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto doc = chartOf(strfixture::cometTrack("Dated", c.records, 1.0, c.raStep, 0.0, c.decStep));
        const auto dates = doc.root->all("text", "date");
        std::vector<std::string> texts;
        for (const auto* date : dates) texts.push_back(date->text);
        EXPECT_EQ(texts, c.firstDates);
    }
}

TEST(StarChart, NamesTheFirstRecordThatIsNoSkyPosition) {
    auto positions = strfixture::cometTrack("Odd", 4, 1.0, 0.1, 0.0, 1.0);
    EXPECT_EQ(unchartableRecord(contentsOf(positions)), "");

    struct Case {
        double ra, dec;
        const char* message;
    };
    const Case cases[] = {
        {std::numeric_limits<double>::quiet_NaN(), 0.0, "record 2 at offset 266: right ascension is not a finite number"},
        {std::numeric_limits<double>::infinity(), 0.0, "record 2 at offset 266: right ascension is not a finite number"},
        {1.0, 90.5, "record 2 at offset 266: declination is not between -90 and +90 degrees"},
        {1.0, std::numeric_limits<double>::quiet_NaN(), "record 2 at offset 266: declination is not between -90 and +90 degrees"},
    };
    for (const auto& c : cases) {
        positions[1].raHours = c.ra;
        positions[1].decDegrees = c.dec;
        EXPECT_EQ(unchartableRecord(contentsOf(positions)), c.message);
    }
}

TEST(StarChart, WithoutRecordsDrawsAnEmptyWholeSkyGrid) {
    const auto doc = svgtree::parse(renderStarChart(contentsOf({}), "empty.str"));
    ASSERT_EQ(doc.error, "");
    EXPECT_TRUE(doc.root->all("g", "body").empty());
    const auto labels = axisLabels(doc);
    for (const char* label : {"0h", "12h", "+90\u00B0", "-90\u00B0"}) EXPECT_TRUE(contains(labels, label)) << label;
}
