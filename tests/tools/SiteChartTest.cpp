// A finder chart with an observer's site: the title's altitudes and
// azimuths against the observer's layer and PyEphem, the horizon line on
// altitude 0, the tracks faint exactly on their records below the horizon,
// and the Moon against the program's own Moon.
#include <gtest/gtest.h>

#include <erfa.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <regex>
#include <set>

#include "ChartChecks.h"
#include "StrFixture.h"
#include "SvgTree.h"
#include "observer/ObserverSupport.h"
#include "observer/TimeScale.h"
#include "tools/strchart/SiteLayer.h"
#include "tools/strchart/StarChart.h"

using namespace strtools;
using strfixture::Position;

namespace {

constexpr double DEG = DEGREE_TO_RAD;
const char* const OCTOBER = "Oct";

StrContents contentsOf(const std::vector<Position>& positions) {
    StrContents contents;
    StrFault fault;
    EXPECT_TRUE(parseStrFile(strfixture::strFile(positions), contents, fault)) << describeFault(fault);
    return contents;
}

// 0h TT of a day of October 2024.
double octoberTt(int day) { return 2460584.5 + day; }

// The layer at ut for the records of contents, and the chart it makes.
struct SiteChart {
    StrContents contents;
    std::unique_ptr<chart::SiteLayer> layer;
    svgtree::Document doc;
};

SiteChart siteChart(const std::vector<Position>& positions, const Site& site, double ut, ChartRequest request = {}) {
    SiteChart c;
    c.contents = contentsOf(positions);
    const std::vector<ChartFile> files{{"site.str", c.contents}};
    double first = NAN, last = NAN;
    chart::recordSpan(files, first, last);
    c.layer = std::make_unique<chart::SiteLayer>(site, "", ut, "instant", first, last);
    request.title = "site.str";
    request.layers = {c.layer.get()};
    c.doc = svgtree::parse(renderStarChart(c.contents, request, nullptr).svg);
    EXPECT_EQ(c.doc.error, "");
    return c;
}

struct TitlePlace {
    double altitude, azimuth;  // degrees
};

// "NAME: altitude A°, azimuth Z°" of every body in the title lines.
std::map<std::string, TitlePlace> titlePlaces(const std::vector<std::string>& lines) {
    static const std::regex entry("(?:^|  \xC2\xB7  )([^:\xC2]+): altitude (-?[0-9.]+)\xC2\xB0, azimuth ([0-9.]+)\xC2\xB0");
    std::map<std::string, TitlePlace> places;
    for (const std::string& line : lines)
        for (std::sregex_iterator m(line.begin(), line.end(), entry), end; m != end; ++m)
            places[(*m)[1]] = {std::stod((*m)[2]), std::stod((*m)[3])};
    return places;
}

std::vector<std::string> svgTitleLines(const svgtree::Document& doc) {
    std::vector<std::string> lines;
    for (const auto* t : doc.root->all("text", "subtitle layer")) lines.push_back(t->text);
    return lines;
}

// The chart's point (x, y) as a direction, by the inverse of the test's own
// stereographic projection (degrees).
void skyOf(const chartchecks::Frame& f, double x, double y, double& ra, double& dec) {
    const double px = f.planeX - (x - f.left - f.width / 2) / f.scale;
    const double py = f.planeY - (y - f.top - f.height / 2) / f.scale;
    const double r = std::hypot(px, py), c = 2 * std::atan(r / 2);
    const double d0 = f.centreDec * DEG;
    if (r < 1e-15) {
        ra = f.centreRa, dec = f.centreDec;
        return;
    }
    dec = std::asin(std::cos(c) * std::sin(d0) + py * std::sin(c) * std::cos(d0) / r) / DEG;
    ra = f.centreRa + std::atan2(px * std::sin(c), r * std::cos(d0) * std::cos(c) - py * std::sin(d0) * std::sin(c)) / DEG;
}

double observedAltitude(const ObserverInstant& at, double raDegrees, double decDegrees) {
    return observedPlace(at, raDegrees * DEG, decDegrees * DEG, true).altitude;
}

double angleApart(double a, double b) { return std::fabs(std::remainder(a - b, 360.0)); }

}  // namespace

// Each drawn body's altitude and azimuth in the title are the observer's
// layer's at the instant (UT), for the body where its track puts it then;
// north, south and across the date line.
TEST(SiteChart, TitleGivesEachBodysPlaceAsTheObserversLayerSeesIt) {
    std::vector<Position> positions;
    for (int day = 10; day <= 18; ++day) {
        positions.push_back({strfixture::minorLabel("Fast", day, OCTOBER, 2024), 5.0f, 13.5 + 0.4 * (day - 10),
                             -5.0 + 3.0 * (day - 10), 50});
        positions.push_back({strfixture::minorLabel("Slow", day, OCTOBER, 2024), 9.0f, 2.0 + 0.01 * (day - 10), 30.0, 50});
    }
    const double ut = octoberTt(14) + 19.2 / 24;  // 14 Oct 19:12 UT
    for (const RecordedSite& recorded : RECORDED_SITES) {
        SCOPED_TRACE(recorded.name);
        const SiteChart c = siteChart(positions, recorded.site(), ut);
        const auto places = titlePlaces(svgTitleLines(c.doc));
        ASSERT_EQ(places.size(), 2u);
        const auto bodies = groupIntoBodies(c.contents);
        for (const BodyTrack& body : bodies) {
            double ra = 0, dec = 0;
            ASSERT_TRUE(positionOn(body, ttFromUt(ut), ra, dec));
            const HorizontalPlace seen = observedPlace(c.layer->instant(), ra * DEG, dec * DEG, true);
            const TitlePlace& shown = places.at(body.name);
            EXPECT_NEAR(shown.altitude, seen.altitude / DEG, 0.05 + 1e-9) << body.name;
            EXPECT_LE(angleApart(shown.azimuth, seen.azimuth / DEG), 0.05 + 1e-9) << body.name;
        }
    }
}

// Against PyEphem's recorded apparent places: the planets through records of
// the program's own topocentric places a day apart about the instant, the
// Moon as the layer computes it; to the title's tenth of a degree and the
// half arcminute the observer's layer keeps to PyEphem, between 10 and 80
// degrees of altitude (nearer the zenith an azimuth means little).
TEST(SiteChart, TitleAgreesWithPyEphem) {
    int planets = 0, moons = 0;
    for (const PyEphemPlace& row : PYEPHEM_PLACES) {
        if (row.altitude < 10 || row.altitude > 80) continue;
        const RecordedSite& recorded = RECORDED_SITES[row.site];
        SCOPED_TRACE(std::string(recorded.name) + " " + row.body + " at UT JD " + std::to_string(row.ut));
        const Site site = recorded.site();
        const std::string body = row.body;
        if (body == "sun") continue;
        // The records: 0h TT of the day of the instant and of the next, seen from the site.
        const double tt = ttFromUt(row.ut), day = std::floor(tt - 0.5) + 0.5;
        const ObserverFrame frame(site, standardAtmosphere(site.height), day - 1, day + 2);
        std::vector<Position> positions;
        for (const double recordTt : {day, day + 1}) {
            const ObserverInstant at = frame.at(utFromTt(recordTt));
            const std::vector<double> T{(recordTt - J2000_JD) / DAYS_PER_JULIAN_CENTURY};
            const std::vector<RectCoord> observer{at.position};
            std::vector<SkyPlace> place(1);
            SkyBlock(realTheory(), T, observer).places(bodyNamed(body), place);
            // The label's calendar date of 0h TT.
            int year = 0, month = 0, dayOfMonth = 0;
            double fraction = 0;
            eraJd2cal(recordTt, 0.0, &year, &month, &dayOfMonth, &fraction);
            static const char* MONTHS[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                           "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
            positions.push_back({strfixture::planetLabel(body, dayOfMonth, MONTHS[month - 1], year), 1.0f,
                                 place[0].rightAscension * HOURS_PER_RADIAN, place[0].declination / DEG,
                                 static_cast<std::int16_t>(body == "moon" ? 62 : 66)});
        }
        const StrContents contents = contentsOf(positions);
        const std::vector<ChartFile> files{{"p.str", contents}};
        double first = NAN, last = NAN;
        ASSERT_TRUE(chart::recordSpan(files, first, last));
        const chart::SiteLayer layer(site, "", row.ut, "instant", first, last);
        const auto bodies = groupIntoBodies(contents);
        ASSERT_EQ(bodies.size(), 1u);
        const std::vector<std::string> lines = layer.titleLines({&bodies[0]});
        TitlePlace shown{};
        if (body == "moon") {
            static const std::regex moon("Moon [0-9]+% lit, altitude (-?[0-9.]+)\xC2\xB0, azimuth ([0-9.]+)\xC2\xB0");
            std::smatch m;
            ASSERT_TRUE(std::regex_search(lines.at(0), m, moon)) << lines.at(0);
            shown = {std::stod(m[1]), std::stod(m[2])};
            const double apart = eraSeps(layer.moon().seen.azimuth, layer.moon().seen.altitude, row.azimuth * DEG,
                                         row.altitude * DEG) / ARCSECOND_TO_RAD;
            EXPECT_LT(apart, 30.0);
            ++moons;
        } else {
            const auto places = titlePlaces(lines);
            ASSERT_EQ(places.size(), 1u) << lines.back();
            shown = places.begin()->second;
            ++planets;
        }
        EXPECT_NEAR(shown.altitude, row.altitude, 0.05 + 30.0 / 3600);
        EXPECT_LE(angleApart(shown.azimuth, row.azimuth), 0.05 + 30.0 / 3600 / std::cos(row.altitude * DEG));
    }
    EXPECT_GT(planets, 20);
    EXPECT_GT(moons, 3);
}

// The horizon line's points lie at altitude 0 to the drawing's tenth of a
// unit, its strokes point below it, in a finder's field and a wide one, at
// mid-northern, polar and southern sites; a field at the zenith has none.
TEST(SiteChart, TheHorizonLineLiesAtAltitudeZero) {
    const struct {
        int site;
        double ut;
        double azimuth, altitude, fov;  // where the field is centred and how wide
    } cases[] = {
        {0, 2460597.80, 250, 1.5, 5},   {0, 2460597.80, 100, 12, 60},  {1, 2460666.37, 180, 4, 20},
        {3, 2460482.62, 30, 20, 100},   {4, 2460597.50, 300, 0.3, 1},  {2, 2460483.12, 90, 60, 20},
    };
    const std::vector<Position> track = strfixture::cometTrack("Comet", 5, 3.0, 0.05, 10.0, 0.3);
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(RECORDED_SITES[c.site].name) + " azimuth " + std::to_string(c.azimuth) + " fov " +
                     std::to_string(c.fov));
        const Site site = RECORDED_SITES[c.site].site();
        const ObserverFrame frame(site, standardAtmosphere(site.height), c.ut, c.ut);
        const ObserverInstant at = frame.at(c.ut);
        double ra = 0, dec = 0;
        ASSERT_TRUE(chart::skyAt(at, c.azimuth * DEG, c.altitude * DEG, ra, dec));
        ChartRequest request;
        request.centre = SkyVertex{ra / DEG < 0 ? ra / DEG + 360 : ra / DEG, dec / DEG};
        request.fovDegrees = c.fov;
        const SiteChart chart = siteChart(track, site, c.ut, request);
        const auto frameData = chartchecks::frameOf(chart.doc);
        const auto lines = chart.doc.root->all("path", "horizon-line");
        if (c.altitude - c.fov > 0) {  // the whole field well above the horizon
            EXPECT_TRUE(lines.empty());
            continue;
        }
        ASSERT_EQ(lines.size(), 1u);
        // The numbers are written to a tenth of a unit, so a vertex may lie a
        // twentieth off in x and in y; between vertices the chord keeps within
        // a twentieth more. In degrees at the centre's scale (less farther out).
        const double unit = 1 / (frameData.scale * DEG) * DEG;
        const double atVertex = std::hypot(0.05, 0.05) * unit, alongChord = atVertex + 0.05 * unit;
        int inside = 0;
        double worst = 0, worstChord = 0;
        const auto vertices = svgtree::vertices(lines[0]->attribute("d"));
        const auto onPlot = [&](double x, double y) {
            return x >= frameData.left && x <= frameData.left + frameData.width && y >= frameData.top &&
                   y <= frameData.top + frameData.height;
        };
        for (std::size_t i = 0; i < vertices.size(); ++i) {
            const auto& v = vertices[i];
            if (!onPlot(v.x, v.y)) continue;
            ++inside;
            double pra = 0, pdec = 0;
            skyOf(frameData, v.x, v.y, pra, pdec);
            worst = std::max(worst, std::fabs(observedAltitude(at, pra, pdec)));
            if (i + 1 < vertices.size() && onPlot(vertices[i + 1].x, vertices[i + 1].y)) {
                skyOf(frameData, (v.x + vertices[i + 1].x) / 2, (v.y + vertices[i + 1].y) / 2, pra, pdec);
                worstChord = std::max(worstChord, std::fabs(observedAltitude(at, pra, pdec)));
            }
        }
        EXPECT_LE(worst, atVertex) << worst / DEG * 3600 << "\" against " << atVertex / DEG * 3600 << "\"";
        EXPECT_LE(worstChord, alongChord) << worstChord / DEG * 3600 << "\" against " << alongChord / DEG * 3600 << "\"";
        EXPECT_GE(inside, 2);
        // Each stroke runs from the line to below it.
        const auto strokes = chart.doc.root->all("path", "horizon-below");
        ASSERT_EQ(strokes.size(), 1u);
        const auto ends = svgtree::vertices(strokes[0]->attribute("d"));
        ASSERT_GT(ends.size(), 4u);
        for (std::size_t i = 1; i < ends.size(); i += 2) {
            double pra = 0, pdec = 0;
            skyOf(frameData, ends[i].x, ends[i].y, pra, pdec);
            EXPECT_LT(observedAltitude(at, pra, pdec), 0.0);
        }
    }
}

// A track that rises and sets again across its records is faint exactly on
// the records below the horizon at their own instants: their ticks, and the
// curve from halfway before each to halfway after it, where the bright part
// takes over.
TEST(SiteChart, ATrackIsFaintExactlyOnItsRecordsBelowTheHorizon) {
    const Site site = RECORDED_SITES[0].site();
    const ObserverFrame frame(site, standardAtmosphere(site.height), octoberTt(1), octoberTt(20));
    // At each record's 0h TT, 11.5 - 2.5 |i - 6| degrees up, towards the south-south-west.
    std::vector<Position> positions;
    std::set<std::string> below;
    for (int i = 0; i <= 12; ++i) {
        const ObserverInstant at = frame.at(utFromTt(octoberTt(3 + i)));
        double ra = 0, dec = 0;
        ASSERT_TRUE(chart::skyAt(at, 200 * DEG, (11.5 - 2.5 * std::abs(i - 6)) * DEG, ra, dec));
        positions.push_back({strfixture::minorLabel("Riser", 3 + i, OCTOBER, 2024), 8.0f,
                             (ra < 0 ? ra + 2 * PI : ra) * HOURS_PER_RADIAN, dec / DEG, 50});
        if (observedAltitude(at, positions.back().raHours * 15, positions.back().decDegrees) < 0)
            below.insert(std::to_string(i + 1));
    }
    ASSERT_EQ(below, (std::set<std::string>{"1", "2", "12", "13"}));
    const SiteChart c = siteChart(positions, site, octoberTt(9));
    std::set<std::string> faintTicks, brightTicks;
    for (const auto* t : c.doc.root->all("line", "tick faint")) faintTicks.insert(t->attribute("data-record"));
    for (const auto* t : c.doc.root->all("line", "tick")) brightTicks.insert(t->attribute("data-record"));
    EXPECT_EQ(faintTicks, below);
    EXPECT_EQ(brightTicks.size(), 9u);

    // Each record's point (its tick's middle) is a vertex of the line of its kind and not of the other.
    const auto faintPaths = c.doc.root->all("path", "track faint"), brightPaths = c.doc.root->all("path", "track");
    ASSERT_EQ(faintPaths.size(), 1u);
    ASSERT_EQ(brightPaths.size(), 1u);
    const auto faintVertices = svgtree::vertices(faintPaths[0]->attribute("d"));
    const auto brightVertices = svgtree::vertices(brightPaths[0]->attribute("d"));
    const auto holds = [](const std::vector<svgtree::Vertex>& vertices, double x, double y) {
        return std::any_of(vertices.begin(), vertices.end(),
                           [&](const svgtree::Vertex& v) { return std::hypot(v.x - x, v.y - y) < 0.15; });
    };
    for (const auto* tick : c.doc.root->all("line")) {
        if (tick->attribute("class").rfind("tick", 0) != 0) continue;
        const double x = (std::stod(tick->attribute("x1")) + std::stod(tick->attribute("x2"))) / 2;
        const double y = (std::stod(tick->attribute("y1")) + std::stod(tick->attribute("y2"))) / 2;
        const bool isBelow = below.count(tick->attribute("data-record")) > 0;
        SCOPED_TRACE("record " + tick->attribute("data-record"));
        EXPECT_EQ(holds(faintVertices, x, y), isBelow);
        EXPECT_EQ(holds(brightVertices, x, y), !isBelow);
    }
    // Two faint parts, each ending halfway to a bright record, where a bright part begins or ends.
    const std::string faintData = faintPaths[0]->attribute("d");
    EXPECT_EQ(std::count(faintData.begin(), faintData.end(), 'M'), 2);
    EXPECT_EQ(faintVertices.size(), 2u * 3u);
}

// The Moon drawn where the program's own Moon is from the site (the
// topocentric run's place and lit fraction), its lit part the right share of
// the disc on the side of the Sun; the glare's circle at its radius, none
// from a Moon below the horizon.
TEST(SiteChart, TheMoonIsTheProgramsMoonWithItsPhaseTowardsTheSun) {
    const struct {
        int site;
        double ut;
    } cases[] = {{0, 2460591.21}, {0, 2460597.73}, {0, 2460601.0}, {0, 2460607.7}, {3, 2460482.62}, {2, 2460666.9}};
    int above = 0, belowHorizon = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(RECORDED_SITES[c.site].name) + " at UT JD " + std::to_string(c.ut));
        const Site site = RECORDED_SITES[c.site].site();
        const ObserverFrame frame(site, standardAtmosphere(site.height), c.ut, c.ut);
        const ObserverInstant at = frame.at(c.ut);
        const std::vector<double> T{(at.tt - J2000_JD) / DAYS_PER_JULIAN_CENTURY};
        const std::vector<RectCoord> observer{at.position};
        std::vector<SkyPlace> moon(1), sun(1);
        const SkyBlock block(realTheory(), T, observer);
        block.places(moonBody(), moon);
        block.places(planetBody(Sun), sun);
        const double moonRa = moon[0].rightAscension / DEG, moonDec = moon[0].declination / DEG;

        ChartRequest request;
        request.centre = SkyVertex{moonRa, moonDec};
        request.fovDegrees = 2;
        const SiteChart chart = siteChart(strfixture::cometTrack("Comet", 5, moonRa / 15, 0.01, moonDec + 0.5, 0.01),
                                          site, c.ut, request);
        const auto groups = chart.doc.root->all("g");
        const svgtree::Node* drawn = nullptr;
        for (const auto* g : groups)
            if (g->attribute("class").rfind("moon", 0) == 0) drawn = g;
        ASSERT_NE(drawn, nullptr);
        EXPECT_LT(chartchecks::separation(std::stod(drawn->attribute("data-ra")), std::stod(drawn->attribute("data-dec")),
                                          moonRa, moonDec) * 3600,
                  0.05);
        EXPECT_NEAR(std::stod(drawn->attribute("data-illuminated")), moon[0].illuminated, 2e-4);

        // The lit part: its share of the disc and the position angle of its middle.
        const auto discs = drawn->all("circle", "moon-dark");
        const auto lit = drawn->all("path", "moon-lit");
        ASSERT_EQ(discs.size(), 1u);
        ASSERT_EQ(lit.size(), 1u);
        const double cx = std::stod(discs[0]->attribute("cx")), cy = std::stod(discs[0]->attribute("cy"));
        const double r = std::stod(discs[0]->attribute("r"));
        const auto outline = svgtree::vertices(lit[0]->attribute("d"));
        double area = 0, mx = 0, my = 0;
        for (std::size_t i = 0; i < outline.size(); ++i) {
            const auto& a = outline[i];
            const auto& b = outline[(i + 1) % outline.size()];
            const double cross = a.x * b.y - b.x * a.y;
            area += cross / 2;
            mx += (a.x + b.x) * cross / 6;
            my += (a.y + b.y) * cross / 6;
        }
        EXPECT_NEAR(std::fabs(area) / (PI * r * r), moon[0].illuminated, 0.01);
        if (moon[0].illuminated > 0.02 && moon[0].illuminated < 0.98) {
            // North is up and east to the left at the chart's centre.
            const double pa = std::atan2(-(mx / area - cx), -(my / area - cy));
            const double expected = eraPas(moon[0].rightAscension, moon[0].declination, sun[0].rightAscension,
                                           sun[0].declination);
            EXPECT_LT(std::fabs(std::remainder(pa - expected, 2 * PI)) / DEG, 0.5);
        }

        const double glare = std::stod(drawn->attribute("data-glare"));
        if (observedPlace(at, moon[0].rightAscension, moon[0].declination, true).altitude < 0) {
            ++belowHorizon;
            EXPECT_EQ(drawn->attribute("class"), "moon below");
            EXPECT_EQ(glare, 0);
            EXPECT_TRUE(drawn->all("path", "moon-glare").empty());
            continue;
        }
        ++above;
        EXPECT_EQ(drawn->attribute("class"), "moon");
        ASSERT_GT(glare, 0);
        // The circle at that radius, seen on a field that holds it.
        request.fovDegrees = std::min(170.0, 2.6 * glare);
        const SiteChart wide = siteChart(strfixture::cometTrack("Comet", 5, moonRa / 15, 0.01, moonDec + 0.5, 0.01),
                                         site, c.ut, request);
        const auto frameData = chartchecks::frameOf(wide.doc);
        const auto circles = wide.doc.root->all("path", "moon-glare");
        ASSERT_EQ(circles.size(), 1u);
        for (const auto& v : svgtree::vertices(circles[0]->attribute("d"))) {
            double pra = 0, pdec = 0;
            skyOf(frameData, v.x, v.y, pra, pdec);
            EXPECT_NEAR(chartchecks::separation(pra, pdec, moonRa, moonDec), glare, 0.01);
        }
    }
    EXPECT_GE(above, 3);
    EXPECT_GE(belowHorizon, 1);
}
