#include "shell/TonightCharts.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <set>

#include "astro/Constants.h"
#include "astro/Elementary.h"
#include "observer/ObservedToAstrometric.h"
#include "observer/TimeScale.h"
#include "runs/CatalogueRun.h"
#include "shell/ObserverFormat.h"
#include "system/EchoedText.h"
#include "tools/sky/SkyDataFolder.h"
#include "tools/strchart/ChartText.h"
#include "tools/strchart/SiteLayer.h"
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

SkyVertex vertexOf(const RectCoord& v) {
    return vertexOf(arctangent2(v.y, v.x), arctangent2(v.z, hypotenuse(v.x, v.y)));
}

// A record's label: the body's name as ASCII, then its date (TT) as the
// runs write it, " 14 Oct 2024", which the chart reads back from the end.
std::string labelOf(const std::string& name, double ttJd) {
    const CivilTime date = TimeZone().civil(ttJd);
    char text[32];
    std::snprintf(text, sizeof text, " %d %s %d", date.day, MONTHS[date.month], date.year);
    return strtools::chart::asciiOnly(name) + text;
}

// The instants of a row's track, UT.
std::vector<double> trackInstants(const TonightReport& report, const TonightRow& row, bool& night) {
    const NightSky& sky = *report.sky;
    std::vector<double> ut;
    night = row.motion * DEGREES * 24 * (sky.darkEnd() - sky.darkStart()) > NIGHT_TRACK_DEGREES;
    if (night) {
        // The dark window's ends and the zone's whole hours between them.
        ut.push_back(sky.darkStart());
        const TimeZone& zone = *report.zone;
        const double offset = zone.isUt() ? 0.0 : zone.civil(sky.darkStart()).offsetSeconds / 86400.0;
        for (double hour = std::ceil((sky.darkStart() + offset) * 24 - 1e-6) / 24 - offset; hour < sky.darkEnd();
             hour += 1.0 / 24)
            if (hour > sky.darkStart() + 1e-6) ut.push_back(hour);
        ut.push_back(sky.darkEnd());
    } else {
        // 0h TT of each day.
        const double midnight = std::floor(ttFromUt(row.body.best.ut) - 0.5) + 0.5;
        for (int d = -TRACK_DAYS; d <= TRACK_DAYS + 1; ++d) ut.push_back(utFromTt(midnight + d));
    }
    return ut;
}

// What the site shows at the body's best moment.
strtools::chart::SiteSky siteSkyOf(const TonightReport& report, const TonightRow& row, bool night,
                                   const std::vector<double>& ut, const std::vector<SkyPlace>& places) {
    const NightSky& sky = *report.sky;
    const NightBest& best = row.body.best;
    const NightMoment moment = sky.at(best.ut);
    strtools::chart::SiteSky site;
    for (int az = 0; az <= 360; az += 2) {
        const AstrometricPlace p = astrometricPlaceOf(moment.frame, az * DEGREE_TO_RAD, 0.0, false);
        site.horizon.push_back(vertexOf(p.rightAscension, p.declination));
        if (report.criteria.minAltitude > 0) {
            const AstrometricPlace q = astrometricPlaceOf(moment.frame, az * DEGREE_TO_RAD, report.criteria.minAltitude, true);
            site.limit.push_back(vertexOf(q.rightAscension, q.declination));
        }
    }
    site.limitLabel = fixed(report.criteria.minAltitude * DEGREES, 0) + "°";
    const char* cardinals[] = {"N", "E", "S", "W"};
    for (int k = 0; k < 4; ++k) {
        const AstrometricPlace p = astrometricPlaceOf(moment.frame, k * PI / 2, 0.0, false);
        site.cardinals.push_back({vertexOf(p.rightAscension, p.declination), cardinals[k]});
    }
    const double moonKm = std::sqrt(moment.moon.x * moment.moon.x + moment.moon.y * moment.moon.y +
                                    moment.moon.z * moment.moon.z) * KM_PER_AU;
    site.moon = vertexOf(moment.moon);
    site.moonRadius = arcsine(MOON_RADIUS_KM / moonKm) * DEGREES;
    site.moonLabel = "Moon " + fixed(moment.moonIlluminated * 100, 0) + "%";
    site.mark = vertexOf(best.rightAscension, best.declination);
    site.markLabel = clockOf(*report.zone, best.ut);
    if (night) {
        for (std::size_t k = 1; k + 1 < ut.size(); ++k)
            site.times.push_back({vertexOf(places[k].rightAscension, places[k].declination), clockOf(*report.zone, ut[k])});
    }
    const std::string zone = report.zone->isUt() ? "UT" : report.zone->civil(best.ut).abbreviation;
    site.title.push_back("Seen from " + echoedText(report.siteName) + " at " + clockOf(*report.zone, best.ut) + " " +
                         zone + (best.atTransit ? " (transit)" : "") + ": altitude " +
                         fixed(best.altitude * DEGREES, 1) + "°, azimuth " + fixed(best.azimuth * DEGREES, 1) +
                         "°, magnitude " + fixed(best.magnitude, 1));
    site.title.push_back(std::string(night ? "Track through the dark window, the hours marked"
                                           : "Track of 0h TT each day, three days on either side") +
                         "; the horizon (green) and " + site.limitLabel + " (red) at that moment");
    return site;
}

std::string htmlEscaped(const std::string& text) {
    std::string out;
    for (char c : text) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            default: out += c;
        }
    }
    return out;
}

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
    bool night = false;
    const std::vector<double> ut = trackInstants(report, row, night);
    const std::vector<SkyPlace> places = exactPlaces(sky, row.body.body, ut);

    strtools::ChartFile file;
    file.name = row.body.body.name;
    for (std::size_t k = 0; k < ut.size(); ++k) {
        strtools::StrRecord record;
        record.label = labelOf(row.body.body.name, ttFromUt(ut[k]));
        record.magnitude = static_cast<float>(places[k].magnitude);
        record.rightAscensionMinutes = places[k].rightAscension * HOURS_PER_RADIAN * 60;
        record.declinationArcMinutes = places[k].declination * DEGREES * 60;
        record.objectCode = TRACK_CODE;
        file.contents.records.push_back(std::move(record));
    }

    const SkyVertex centre = vertexOf(row.body.best.rightAscension, row.body.best.declination);
    double extent = 0;
    for (const SkyPlace& p : places)
        extent = std::max(extent, angularSeparation(row.body.best.rightAscension, row.body.best.declination,
                                                    p.rightAscension, p.declination) * DEGREES);
    strtools::ChartRequest request;
    request.title = strtools::chart::asciiOnly(row.body.body.name);
    request.centre = centre;
    request.fovDegrees = std::clamp(2.8 * extent, NARROWEST_FIELD, WIDEST_FIELD);
    if (night) request.datesEvery = ut.size() + 1;  // the hours are marked instead
    const strtools::chart::SiteLayer layer(siteSkyOf(report, row, night, ut, places));
    request.layers.push_back(&layer);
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
