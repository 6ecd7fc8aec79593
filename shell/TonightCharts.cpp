#include "shell/TonightCharts.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <set>

#include "astro/Constants.h"
#include "astro/Elementary.h"
#include "observer/TimeScale.h"
#include "runs/CatalogueRun.h"
#include "shell/ObserverFormat.h"
#include "system/EchoedText.h"
#include "tools/sky/SkyDataFolder.h"
#include "tools/strchart/ChartText.h"
#include "tools/strchart/NightMarks.h"
#include "tools/strchart/SiteLayer.h"
#include "tools/strchart/SiteSky.h"
#include "tools/strchart/StarChart.h"

namespace {

using strtools::SkyVertex;

constexpr double DEGREES = DEGREES_PER_RADIAN;
// A body that moves less than this in the dark window gets the track of a week.
constexpr double NIGHT_TRACK_DEGREES = 1.0;
constexpr int TRACK_DAYS = 3;             // on either side of the best moment
constexpr double NARROWEST_FIELD = 5.0;   // degrees: a finder's field
constexpr double WIDEST_FIELD = 90.0;
constexpr std::int16_t TRACK_CODE = 50;   // the code of the runs' minor planets and comets
constexpr const char* MONTHS[] = {"", "Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                  "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

std::string clockOf(const TimeZone& zone, double ut) { return tonightClock(zone, ut).substr(11); }

std::string fixed(double value, int decimals) {
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

SkyVertex vertexOf(double ra, double dec) {
    double raDegrees = ra * DEGREES;
    if (raDegrees < 0) raDegrees += 360;
    return {raDegrees, dec * DEGREES};
}

// A record's label: the body's name as ASCII, then its date as the runs
// write it, " 14 Oct 2024", which the chart reads back from the end.
std::string labelOf(const std::string& name, double jd) {
    const CivilTime date = TimeZone().civil(jd);
    char text[32];
    std::snprintf(text, sizeof text, " %d %s %d", date.day, MONTHS[date.month], date.year);
    return strtools::chart::asciiOnly(name) + text;
}

// A row's track: its instants (UT) and the description line that states them.
struct Track {
    bool night = false;
    std::vector<double> ut;
    std::vector<double> labelJd;  // the instant in the scale of the labels
    std::string schedule;         // "UT 2024-10-14 19:00 +1h"; empty for the days' 0h TT
};

Track trackOf(const TonightReport& report, const TonightRow& row) {
    const NightSky& sky = *report.sky;
    Track track;
    track.night = row.motion * DEGREES * 24 * (sky.darkEnd() - sky.darkStart()) > NIGHT_TRACK_DEGREES;
    if (track.night) {
        // Whole hours of UT from the one before dusk to the one after dawn:
        // a Julian Date times 24 is whole at every hour.
        const double first = std::floor(sky.darkStart() * 24) / 24;
        for (int k = 0; first + (k - 1) / 24.0 < sky.darkEnd(); ++k) {
            track.ut.push_back(first + k / 24.0);
            track.labelJd.push_back(track.ut.back());
        }
        const CivilTime start = TimeZone().civil(first + 1e-7);
        char line[40];
        std::snprintf(line, sizeof line, "UT %04d-%02d-%02d %02d:00 +1h", start.year, start.month, start.day,
                      start.hour);
        track.schedule = line;
    } else {
        // 0h TT of each day.
        const double midnight = std::floor(ttFromUt(row.body.best.ut) - 0.5) + 0.5;
        for (int d = -TRACK_DAYS; d <= TRACK_DAYS + 1; ++d) {
            track.ut.push_back(utFromTt(midnight + d));
            track.labelJd.push_back(midnight + d);
        }
    }
    return track;
}

SkyVertex skyOf(const ObserverInstant& at, double azimuth, double altitude) {
    double ra = 0, dec = 0;
    strtools::chart::skyAt(at, azimuth, altitude, ra, dec);
    return vertexOf(ra, dec);
}

// What the night adds to the site's sky at the body's best moment.
strtools::chart::NightMarkPlaces nightMarksOf(const TonightReport& report, const TonightRow& row, const Track& track,
                                              const std::vector<SkyPlace>& places) {
    const ObserverInstant at = report.sky->frame().at(row.body.best.ut);
    strtools::chart::NightMarkPlaces marks;
    if (report.criteria.minAltitude > 0)
        for (int az = 0; az <= 360; az += 2) marks.limit.push_back(skyOf(at, az * DEGREE_TO_RAD, report.criteria.minAltitude));
    marks.limitLabel = fixed(report.criteria.minAltitude * DEGREES, 0) + "°";
    const char* cardinals[] = {"N", "E", "S", "W"};
    for (int k = 0; k < 4; ++k) marks.cardinals.push_back({skyOf(at, k * PI / 2, 0.0), cardinals[k]});
    if (track.night)
        for (std::size_t k = 0; k < track.ut.size(); ++k)
            marks.times.push_back({vertexOf(places[k].rightAscension, places[k].declination),
                                   clockOf(*report.zone, track.ut[k])});
    const TimeZone& zone = *report.zone;
    const NightBest& best = row.body.best;
    marks.title.push_back("Best at " + clockOf(zone, best.ut) + " " +
                          (zone.isUt() ? "UT" : zone.civil(best.ut).abbreviation) +
                          (best.atTransit ? " (transit)" : "") + ", magnitude " + fixed(best.magnitude, 1) + "; " +
                          (track.night ? "the track through the night, the hours marked in " +
                                             (zone.isUt() ? std::string("UT") : zone.name())
                                       : std::string("the track of 0h TT each day, three days either side")) +
                          "; " + marks.limitLabel + " altitude dashed");
    return marks;
}

// HTML's escapes are XML's.
std::string htmlEscaped(const std::string& text) { return strtools::chart::xmlEscape(text); }

}  // namespace

void loadChartSky(ChartSky& chart) {
    std::string folder, why;
    chart.haveSky = strtools::findSkyFolder(strtools::SkyPart::Stars, folder, chart.notes, why);
    if (chart.haveSky) {
        strtools::loadSkyData(folder, chart.sky, chart.notes);
        for (const strtools::SkyPartFile& file : strtools::SKY_FILES) chart.paths.push_back(folder + file.file);
    }
    std::error_code ec;
    if (std::filesystem::exists(strtools::STELLARIUM_STARS_FOLDER, ec)) {
        std::string deeperWhy;
        chart.haveDeeper = chart.deeper.open(strtools::STELLARIUM_STARS_FOLDER, chart.notes, deeperWhy);
        if (chart.haveDeeper) {
            for (const std::string& path : chart.deeper.paths()) chart.paths.push_back(path);
        } else {
            chart.notes.push_back(deeperWhy + "; the charts show the shipped Hipparcos stars");
        }
    }
    if (!chart.haveSky) chart.notes.push_back(why + "; the charts show the tracks without the sky files' stars and lines");
}

std::vector<std::string> chartFileNames(const std::vector<TonightRow>& rows) {
    std::set<std::string> used{TONIGHT_INDEX, TONIGHT_INDEX_PLOT};
    std::vector<std::string> names;
    for (const TonightRow& row : rows) {
        const std::string str = splitFileName(row.body.designation);
        const std::string stem = str.substr(0, str.size() - 4);
        std::string name = stem + ".svg";
        for (int k = 2; !used.insert(name).second; ++k) name = stem + "-" + std::to_string(k) + ".svg";
        names.push_back(name);
    }
    return names;
}

bool isTonightChartsName(std::string_view name) {
    if (name == TONIGHT_INDEX) return true;
    if (name.size() <= 4 || name.substr(name.size() - 4) != ".svg") return false;
    for (char c : name.substr(0, name.size() - 4))
        if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '-' || c == '_'))
            return false;
    return true;
}

std::string tonightChartSvg(const TonightReport& report, const TonightRow& row, const ChartSky& chart) {
    const NightSky& sky = *report.sky;
    const Track track = trackOf(report, row);
    const std::vector<SkyPlace> places = exactPlaces(sky, row.body.body, track.ut);

    strtools::ChartFile file;
    file.name = row.body.body.name;
    if (!track.schedule.empty()) file.contents.description[0] = track.schedule;
    for (std::size_t k = 0; k < track.ut.size(); ++k) {
        strtools::StrRecord record;
        record.label = labelOf(row.body.body.name, track.labelJd[k]);
        record.magnitude = static_cast<float>(places[k].magnitude);
        record.rightAscensionMinutes = places[k].rightAscension * HOURS_PER_RADIAN * 60;
        record.declinationArcMinutes = places[k].declination * DEGREES * 60;
        record.objectCode = TRACK_CODE;
        file.contents.records.push_back(std::move(record));
    }

    double extent = 0;
    for (const SkyPlace& p : places)
        extent = std::max(extent, angularSeparation(row.body.best.rightAscension, row.body.best.declination,
                                                    p.rightAscension, p.declination) * DEGREES);
    strtools::ChartRequest request;
    request.title = strtools::chart::asciiOnly(row.body.body.name);
    request.centre = vertexOf(row.body.best.rightAscension, row.body.best.declination);
    request.fovDegrees = std::clamp(2.8 * extent, NARROWEST_FIELD, WIDEST_FIELD);
    // The hours are marked in the zone's time instead of the records' dates.
    if (track.night) request.datesEvery = track.ut.size() + 1;
    request.onDates.push_back({ttFromUt(row.body.best.ut), clockOf(*report.zone, row.body.best.ut)});
    double firstTt = ttFromUt(track.ut.front()), lastTt = ttFromUt(track.ut.back());
    const strtools::chart::SiteLayer site(report.site, readSiteCoordinates(report.siteName).ok ? "" : report.siteName,
                                          row.body.best.ut, tonightClock(TimeZone(), row.body.best.ut), firstTt, lastTt);
    const strtools::chart::NightMarks marks(nightMarksOf(report, row, track, places));
    request.layers = {&site, &marks};
    return strtools::renderStarChart({file}, request, chart.haveSky ? &chart.sky : nullptr, chart.stars()).svg;
}

std::string tonightIndexHtml(const TonightReport& report, const std::vector<std::string>& chartNames,
                             const std::string& plotName) {
    const TimeZone& zone = *report.zone;
    const std::vector<std::string> heading = tonightHeading(report);
    std::string html =
        "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n<title>" + htmlEscaped(heading[0]) +
        "</title>\n<style>\n"
        "body { font-family: \"DejaVu Sans\", sans-serif; margin: 24px; color: #202020; background: #ffffff; }\n"
        "h1 { font-size: 20px; margin: 0 0 8px 0; }\n"
        "h2 { font-size: 16px; margin: 0 0 6px 0; }\n"
        "p { margin: 2px 0; font-size: 14px; }\n"
        "img.plot { width: 100%; max-width: 1100px; margin: 14px 0; border: 1px solid #c0c0c0; }\n"
        "table { border-collapse: collapse; }\n"
        "td { border-top: 1px solid #d0d0d0; padding: 10px 12px 10px 0; vertical-align: top; font-size: 14px; }\n"
        "td.chart img { width: 560px; border: 1px solid #c0c0c0; }\n"
        "td.facts p { margin: 4px 0; line-height: 1.35; }\n"
        ".warning { color: #b2182b; }\n"
        "</style>\n</head>\n<body>\n";
    html += "<h1>" + htmlEscaped(heading[0]) + "</h1>\n";
    for (std::size_t i = 1; i < heading.size(); ++i) html += "<p>" + htmlEscaped(heading[i]) + "</p>\n";
    html += "<img class=\"plot\" src=\"" + htmlEscaped(plotName) +
            "\" alt=\"Altitude of the listed bodies through the night\">\n";
    if (report.rows.empty()) return html + "<p>No body meets the criteria tonight.</p>\n</body>\n</html>\n";
    const std::string least = fixed(report.criteria.minAltitude * DEGREES, 0) + "°";
    html += "<table>\n";
    for (std::size_t i = 0; i < report.rows.size(); ++i) {
        const TonightRow& row = report.rows[i];
        const TonightBody& b = row.body;
        const auto clock = [&](const std::optional<double>& at) { return at ? clockOf(zone, *at) : std::string("-"); };
        std::string ra, dec;
        appendRightAscension(ra, b.best.rightAscension);
        appendDeclination(dec, b.best.declination);
        const bool up = row.events.course == DayCourse::AlwaysAbove;
        html += "<tr><td class=\"chart\"><a href=\"" + htmlEscaped(chartNames[i]) + "\"><img src=\"" +
                htmlEscaped(chartNames[i]) + "\" alt=\"Finder chart of " + htmlEscaped(b.body.name) +
                "\"></a></td>\n<td class=\"facts\"><h2>" + htmlEscaped(b.body.name) + "</h2>\n";
        html += "<p>Magnitude " + fixed(b.best.magnitude, 1) + "; best at " + clockOf(zone, b.best.ut) +
                (b.best.atTransit ? " (transit)" : "") + ", altitude " + fixed(b.best.altitude * DEGREES, 1) +
                "°, azimuth " + fixed(b.best.azimuth * DEGREES, 1) + "°</p>\n";
        html += "<p>Above " + least + " from " + clockOf(zone, row.aboveFrom) + " to " + clockOf(zone, row.aboveTo) +
                (up ? "; up all day" : "; rises " + clock(row.events.rise) + ", transits " + clock(row.events.transit) +
                                           ", sets " + clock(row.events.set)) + "</p>\n";
        html += "<p>RA " + ra + ", Dec " + dec + " (J2000.0)" +
                (row.constellation[0] ? std::string(" in ") + row.constellation : std::string()) + "</p>\n";
        html += "<p>" + fixed(b.best.elongation * DEGREES, 1) + "° from the Sun, " +
                fixed(b.best.moonSeparation * DEGREES, 1) + "° from the Moon (" +
                fixed(b.best.moonIlluminated * 100, 0) + "% lit); moving " + fixed(row.motion * DEGREES * 3600, 1) +
                "″ an hour towards position angle " + fixed(row.motionAngle * DEGREES, 0) + "°</p>\n";
        if (!b.warning.empty()) html += "<p class=\"warning\">" + htmlEscaped(b.warning) + "</p>\n";
        html += "</td></tr>\n";
    }
    return html + "</table>\n</body>\n</html>\n";
}
