#include "shell/EphemerisCommand.h"

#include <cmath>
#include <cstdio>
#include <iostream>
#include <limits>
#include <memory>

#include "astro/Constants.h"
#include "observer/ObserverFrame.h"
#include "runs/ObserverTable.h"
#include "shell/ObserverBodies.h"
#include "shell/ObserverFormat.h"
#include "shell/ObserverSetup.h"
#include "system/EchoedText.h"

namespace {

constexpr double NONE = std::numeric_limits<double>::quiet_NaN();
constexpr std::size_t ROW_LIMIT = 1000000;

double degrees(double radians) { return radians * DEGREES_PER_RADIAN; }

// A numeric column: its heading in the text table and its key in CSV and
// JSON (unit in the name), width and decimals, and the value of a row.
struct Column {
    const char* title;
    const char* key;
    int width;
    int decimals;
    bool sky;  // only with a site
    double (*value)(const EphemerisRow&);
};

double magnitudeOf(const EphemerisRow& r) { return r.moonSeparation != r.moonSeparation ? NONE : r.place.magnitude; }

const Column COLUMNS[] = {
    {"Alt", "altitude_deg", 6, 1, true, [](const EphemerisRow& r) { return degrees(r.altitude); }},
    {"Az", "azimuth_deg", 6, 1, true, [](const EphemerisRow& r) { return degrees(r.azimuth); }},
    {"Airmass", "airmass", 8, 2, true, [](const EphemerisRow& r) { return r.airmass > 0 ? r.airmass : NONE; }},
    {"SunAlt", "sun_altitude_deg", 7, 1, true, [](const EphemerisRow& r) { return degrees(r.sunAltitude); }},
    {"MoonAlt", "moon_altitude_deg", 8, 1, true, [](const EphemerisRow& r) { return degrees(r.moonAltitude); }},
    {"Elong", "elongation_deg", 6, 1, false, [](const EphemerisRow& r) { return degrees(r.elongation); }},
    {"MoonSep", "moon_separation_deg", 8, 1, false, [](const EphemerisRow& r) { return degrees(r.moonSeparation); }},
    {"MoonLit", "moon_illuminated", 8, 2, false, [](const EphemerisRow& r) { return r.moonIlluminated; }},
    {"Mag", "magnitude", 6, 1, false, magnitudeOf},
    {"Delta_AU", "distance_au", 12, 7, false, [](const EphemerisRow& r) { return r.place.distance; }},
    {"r_AU", "sun_distance_au", 10, 5, false,
     [](const EphemerisRow& r) { return r.place.sunDistance > 0 ? r.place.sunDistance : NONE; }},
    {"Phase", "phase_angle_deg", 6, 1, false,
     [](const EphemerisRow& r) { return r.place.sunDistance > 0 ? degrees(r.place.phaseAngle) : NONE; }},
};

struct Layout {
    const TimeZone* zone;
    TimeScale scale;
    bool site;
    OutputFormat format;
    const std::string* name;
};

bool shown(const Column& c, const Layout& layout) { return !c.sky || layout.site; }

// The time of a row as the table shows it: UT (or the zone's), or TT.
std::string timeOf(const EphemerisRow& row, const Layout& layout) {
    if (layout.scale == TimeScale::TT) return shownTime(TimeZone(), row.tt, false);
    return shownTime(*layout.zone, row.ut, false);
}

void textRow(std::string& out, const EphemerisRow& row, const Layout& layout) {
    if (layout.scale == TimeScale::UT && !layout.zone->isUt()) {
        appendPadded(out, shownTime(*layout.zone, row.ut, true), 22);
    } else {
        out += timeOf(row, layout);
    }
    out += "  ";
    appendRightAscension(out, row.place.rightAscension);
    out += "  ";
    appendDeclination(out, row.place.declination);
    for (const Column& c : COLUMNS) {
        if (!shown(c, layout)) continue;
        out += ' ';
        appendFixed(out, c.value(row), c.width, c.decimals);
    }
    out += "  ";
    out += row.constellation[0] ? row.constellation : "-";
    out += '\n';
}

void csvRow(std::string& out, const EphemerisRow& row, const Layout& layout) {
    appendCsvText(out, *layout.name);
    out += ',';
    out += timeOf(row, layout);
    out += ',';
    appendCsvNumber(out, degrees(row.place.rightAscension) / 15.0, 7);
    out += ',';
    appendCsvNumber(out, degrees(row.place.declination), 6);
    for (const Column& c : COLUMNS) {
        if (!shown(c, layout)) continue;
        out += ',';
        appendCsvNumber(out, c.value(row), c.decimals + 2);
    }
    out += ',';
    out += row.constellation;
    out += '\n';
}

void jsonRow(std::string& out, const EphemerisRow& row, const Layout& layout, bool first) {
    out += first ? "\n    {" : ",\n    {";
    out += "\"time\":";
    appendJsonString(out, timeOf(row, layout));
    out += ",\"ut_jd\":";
    appendJsonNumber(out, row.ut, 7);
    out += ",\"tt_jd\":";
    appendJsonNumber(out, row.tt, 7);
    out += ",\"ra_hours\":";
    appendJsonNumber(out, degrees(row.place.rightAscension) / 15.0, 7);
    out += ",\"dec_deg\":";
    appendJsonNumber(out, degrees(row.place.declination), 6);
    for (const Column& c : COLUMNS) {
        if (!shown(c, layout)) continue;
        out += ",\"";
        out += c.key;
        out += "\":";
        appendJsonNumber(out, c.value(row), c.decimals + 2);
    }
    out += ",\"constellation\":";
    appendJsonString(out, row.constellation);
    out += '}';
}

std::string scaleText(const Layout& layout) {
    if (layout.scale == TimeScale::TT) return "TT";
    return layout.zone->isUt() ? "UT" : layout.zone->name();
}

std::string textHeading(const Layout& layout, const std::string& siteLine) {
    std::string out = *layout.name + "\n";
    out += siteLine;
    std::string columns;
    const bool zoned = layout.scale == TimeScale::UT && !layout.zone->isUt();
    appendPadded(columns, "Time (" + scaleText(layout) + ")", zoned ? 22 : 16);
    columns += "  ";
    appendPadded(columns, "RA (J2000)", 12);
    columns += "  ";
    appendPadded(columns, "Dec (J2000)", 12);
    for (const Column& c : COLUMNS) {
        if (!shown(c, layout)) continue;
        columns += ' ';
        const std::string title = c.title;
        columns.append(static_cast<std::size_t>(c.width) - std::min<std::size_t>(title.size(), c.width), ' ');
        columns += title;
    }
    columns += "  Con\n";
    out += columns;
    return out;
}

}  // namespace

int runEphemeris(const CommandLine& command, const std::vector<std::string>& dataFolders, const SystemDate& today) {
    const ObserverRequest& request = command.observer;
    InstantDefaults defaults;
    defaults.scale = TimeScale::UT;
    defaults.limit = ROW_LIMIT;
    defaults.limitReason = "a table takes at most 1,000,000 rows";
    defaults.startToday = true;
    const ObserverSetup setup = setUpObserver("ephemeris", request, defaults, today);
    if (!setup.ok) {
        std::fprintf(stderr, "%s\n", setup.error.c_str());
        return 2;
    }
    const ObserverBodies chosen = observerBodies(command);
    if (!chosen.ok) {
        std::fprintf(stderr, "%s\n", chosen.error.c_str());
        return chosen.status;
    }
    const std::vector<SkyBody>& bodies = chosen.bodies;
    const LoadedTheory theory = loadObserverTheory("ephemeris", bodies, dataFolders);
    if (!theory.ok) {
        std::fprintf(stderr, "%s\n", theory.error.c_str());
        return 1;
    }
    EphemerisRequest table;
    utAndTt(setup.instants, setup.scale, table.ut, table.tt);
    std::unique_ptr<ObserverFrame> frame;
    if (setup.site)
        frame = std::make_unique<ObserverFrame>(setup.site->site, setup.atmosphere, table.ut.front(), table.ut.back());
    table.site = frame.get();
    table.constellation = constellationLookup("ephemeris");

    std::string siteLine;
    if (setup.site) {
        char air[160];
        std::snprintf(air, sizeof air, "; apparent altitude and azimuth refracted for %.1f hPa and %.1f °C\n",
                      setup.atmosphere.pressure, setup.atmosphere.temperature);
        siteLine = "Seen from " + echoedText(setup.site->name) + " (" + siteText(setup.site->site) +
                   "): RA and Dec astrometric J2000.0, topocentric" + air;
    } else {
        siteLine = "From the geocentre: RA and Dec astrometric J2000.0\n";
    }

    std::string out;
    if (request.format == OutputFormat::Json) {
        out += "{\n  \"time_scale\": ";
        appendJsonString(out, setup.scale == TimeScale::TT ? "TT" : "UT");
        out += ",\n  \"zone\": ";
        appendJsonString(out, setup.zone.isUt() || setup.scale == TimeScale::TT ? "UT" : setup.zone.name());
        out += ",\n  \"site\": ";
        if (setup.site) {
            out += "{\"name\": ";
            appendJsonString(out, setup.site->name);
            out += ", \"latitude_deg\": ";
            appendJsonNumber(out, degrees(setup.site->site.latitude), 6);
            out += ", \"longitude_deg\": ";
            appendJsonNumber(out, degrees(setup.site->site.longitude), 6);
            out += ", \"height_m\": ";
            appendJsonNumber(out, setup.site->site.height, 1);
            out += ", \"pressure_hpa\": ";
            appendJsonNumber(out, setup.atmosphere.pressure, 2);
            out += ", \"temperature_c\": ";
            appendJsonNumber(out, setup.atmosphere.temperature, 2);
            out += "}";
        } else {
            out += "null";
        }
        out += ",\n  \"bodies\": [";
    }
    bool firstBody = true;
    for (const SkyBody& body : bodies) {
        table.body = body;
        const Layout layout{&setup.zone, setup.scale, setup.site.has_value(), request.format, &body.name};
        if (request.format == OutputFormat::Text) {
            if (!firstBody) out += '\n';
            out += textHeading(layout, siteLine);
            table.format = [&layout](std::span<const EphemerisRow> rows, std::string& text) {
                for (const EphemerisRow& row : rows) textRow(text, row, layout);
            };
        } else if (request.format == OutputFormat::Csv) {
            if (firstBody) {
                out += "body,time_" + std::string(setup.scale == TimeScale::TT ? "tt" : setup.zone.isUt() ? "ut" : "local") +
                       ",ra_hours,dec_deg";
                for (const Column& c : COLUMNS)
                    if (shown(c, layout)) out += std::string(",") + c.key;
                out += ",constellation\n";
            }
            table.format = [&layout](std::span<const EphemerisRow> rows, std::string& text) {
                for (const EphemerisRow& row : rows) csvRow(text, row, layout);
            };
        } else {
            out += firstBody ? "\n   {\"name\": " : ",\n   {\"name\": ";
            appendJsonString(out, body.name);
            out += ", \"rows\": [";
            // Every row is written after a comma; the table's first one loses it.
            table.format = [&layout](std::span<const EphemerisRow> rows, std::string& text) {
                for (const EphemerisRow& row : rows) jsonRow(text, row, layout, false);
            };
        }
        EphemerisTable computed = computeEphemeris(theory.theory, table);
        if (request.format == OutputFormat::Json) {
            // Every row was written with a comma before it; the first's goes.
            if (!computed.text.empty()) computed.text.erase(0, 1);
            out += computed.text;
            out += "\n   ]}";
        } else {
            out += computed.text;
        }
        firstBody = false;
        std::cout.write(out.data(), static_cast<std::streamsize>(out.size()));
        out.clear();
    }
    if (request.format == OutputFormat::Json) out += "\n  ]\n}\n";
    std::cout.write(out.data(), static_cast<std::streamsize>(out.size()));
    std::cout.flush();
    if (!std::cout) {
        std::fprintf(stderr, "velorbis ephemeris: the table could not be written to standard output\n");
        return 1;
    }
    return 0;
}
