#include "shell/EventsCommand.h"

#include <cmath>
#include <cstdio>
#include <iostream>

#include "astro/Calendar.h"
#include "astro/Constants.h"
#include "observer/ObserverFrame.h"
#include "runs/ObserverEvents.h"
#include "shell/ObserverBodies.h"
#include "shell/ObserverFormat.h"
#include "shell/ObserverSetup.h"
#include "system/EchoedText.h"

namespace {

double degrees(double radians) { return radians * DEGREES_PER_RADIAN; }

struct Shown {
    const TimeZone& zone;
    const DateText& date;
    double localOffset;  // days: the zone's own (0, applied by the zone) or the mean solar time's
};

// "07:23", or with the date when it differs from the day's ("07:23 -1d"),
// which can happen only when UT shows a site's local mean day.
std::string clock(const Shown& shown, double ut) {
    const std::string full = shownTime(shown.zone, ut, false);  // "YYYY-MM-DD HH:MM"
    char day[16];
    std::snprintf(day, sizeof day, "%04d-%02d-%02d", shown.date.year, shown.date.month, shown.date.day);
    const int y = std::stoi(full.substr(0, 4)), m = std::stoi(full.substr(5, 2)), d = std::stoi(full.substr(8, 2));
    const double dayJd = julianDay({static_cast<std::int16_t>(shown.date.year), static_cast<std::int16_t>(shown.date.month),
                                    static_cast<double>(shown.date.day)});
    const double shownJd = julianDay({static_cast<std::int16_t>(y), static_cast<std::int16_t>(m), static_cast<double>(d)});
    const long offset = std::lround(shownJd - dayJd);
    std::string text = full.substr(11);
    if (offset != 0) {
        text += offset > 0 ? " +" : " ";
        text += std::to_string(offset);
        text += 'd';
    }
    return text;
}

const char* courseText(DayCourse course, bool sun) {
    switch (course) {
        case DayCourse::AlwaysAbove: return sun ? "polar day: the Sun does not set" : "circumpolar: does not set";
        case DayCourse::AlwaysBelow: return sun ? "polar night: the Sun does not rise" : "does not rise";
        case DayCourse::Crosses: break;
    }
    return "";
}

const char* courseKey(DayCourse course) {
    switch (course) {
        case DayCourse::AlwaysAbove: return "always_above";
        case DayCourse::AlwaysBelow: return "always_below";
        case DayCourse::Crosses: break;
    }
    return "crosses";
}

const char* twilightName(const TwilightEvents& t) {
    return t.altitude > -0.15 ? "civil" : t.altitude > -0.25 ? "nautical" : "astronomical";
}

std::string twilightCourse(const TwilightEvents& t) {
    const std::string level = std::to_string(static_cast<int>(std::lround(-degrees(t.altitude))));
    if (t.course == DayCourse::AlwaysAbove)
        return std::string("no ") + twilightName(t) + " darkness: the Sun stays above -" + level + "°";
    if (t.course == DayCourse::AlwaysBelow) return "the Sun stays below -" + level + "° all day";
    return "";
}

std::string isoTime(const Shown& shown, double ut) { return shownTime(shown.zone, ut, false); }

}  // namespace

int runEvents(const CommandLine& command, const std::vector<std::string>& dataFolders, const SystemDate& today) {
    const ObserverRequest& request = command.observer;
    const ObserverSetup setup = setUpObserver("events", request, InstantDefaults{}, today);
    if (!setup.ok) {
        std::fprintf(stderr, "%s\n", setup.error.c_str());
        return 2;
    }
    const DateText date = dayOrToday(request.date, today);
    // The day: the zone's civil day, or the site's local mean solar day.
    DayWindow window{};
    double meanOffset = 0;
    if (!setup.zone.isUt()) {
        window.first = setup.zone.utOf(date.year, date.month, date.day, 0, 0);
        const double next = julianDateOf(date) + 1.0;
        DateText tomorrow = date;
        int y = 0, m = 0, d = 0;
        {
            // The calendar date after the day, through the program's calendar.
            const CivilTime civil = TimeZone().civil(next + 0.25 / 24);
            y = civil.year;
            m = civil.month;
            d = civil.day;
        }
        tomorrow.year = y;
        tomorrow.month = m;
        tomorrow.day = d;
        window.last = setup.zone.utOf(tomorrow.year, tomorrow.month, tomorrow.day, 0, 0);
    } else {
        meanOffset = setup.site->site.longitude / TWO_PI;
        window.first = julianDateOf(date) - meanOffset;
        window.last = window.first + 1.0;
    }

    const ObserverBodies chosen = observerBodies(command);
    if (!chosen.ok) {
        std::fprintf(stderr, "%s\n", chosen.error.c_str());
        return chosen.status;
    }
    const std::vector<SkyBody>& bodies = chosen.bodies;
    const LoadedTheory theory = loadObserverTheory("events", bodies, dataFolders);
    if (!theory.ok) {
        std::fprintf(stderr, "%s\n", theory.error.c_str());
        return 1;
    }
    const ObserverFrame frame(setup.site->site, setup.atmosphere, window.first - 0.5, window.last + 0.5);
    const DayEvents events = computeDayEvents(theory.theory, bodies, frame, window.first, window.last);
    const Shown shown{setup.zone, date, meanOffset};
    const std::string zoneText = setup.zone.isUt() ? "UT" : setup.zone.name();
    char dayText[16];
    std::snprintf(dayText, sizeof dayText, "%04d-%02d-%02d", date.year, date.month, date.day);

    std::string out;
    if (request.format == OutputFormat::Text) {
        out += std::string("Events of ") + dayText + " at " + echoedText(setup.site->name) + " (" +
               siteText(setup.site->site) + "), times in " + zoneText +
               (setup.zone.isUt() ? " for the site's local mean day" : "") + "\n";
        out += "Rise and set of the centre at the standard altitude; transit altitude apparent\n\n";
        std::size_t nameWidth = 4;
        for (const BodyDayEvents& b : events.bodies) nameWidth = std::max(nameWidth, b.name.size());
        appendPadded(out, "Body", nameWidth);
        out += "  Rise       Transit    Alt   Set\n";
        for (std::size_t i = 0; i < events.bodies.size(); ++i) {
            const BodyDayEvents& b = events.bodies[i];
            const bool sun = bodies[i].kind == SkyBodyKind::Planet && bodies[i].planet == Sun;
            appendPadded(out, b.name, nameWidth);
            out += "  ";
            appendPadded(out, b.rise ? clock(shown, *b.rise) : "-", 9);
            out += "  ";
            appendPadded(out, b.transit ? clock(shown, *b.transit) : "-", 9);
            appendFixed(out, b.transit ? degrees(b.transitAltitude) : NAN, 5, 1);
            out += "   ";
            out += b.set ? clock(shown, *b.set) : "-";
            if (b.course != DayCourse::Crosses) {
                out += "  ";
                out += courseText(b.course, sun);
            } else if (!b.rise || !b.set) {
                out += !b.rise ? "  (no rise this day)" : "  (no set this day)";
            }
            out += '\n';
        }
        out += "\nTwilight      Dawn       Dusk\n";
        for (const TwilightEvents* t : {&events.civil, &events.nautical, &events.astronomical}) {
            appendPadded(out, twilightName(*t), 12);
            out += "  ";
            appendPadded(out, t->dawn ? clock(shown, *t->dawn) : "-", 9);
            out += "  ";
            out += t->dusk ? clock(shown, *t->dusk) : "-";
            const std::string course = twilightCourse(*t);
            if (!course.empty()) out += "  " + course;
            out += '\n';
        }
        char moon[160];
        std::snprintf(moon, sizeof moon, "\nMoon at the day's end (%s): %.0f%% lit, %s\n",
                      clock(shown, events.moon.ut).c_str(), events.moon.illuminated * 100,
                      moonPhaseName(events.moon.elongation));
        out += moon;
    } else if (request.format == OutputFormat::Csv) {
        out += std::string("body,event,time_") + (setup.zone.isUt() ? "ut" : "local") + ",altitude_deg,note\n";
        const auto line = [&](const std::string& body, const char* event, const std::optional<double>& at,
                              double altitude, const std::string& note) {
            appendCsvText(out, body);
            out += ',';
            out += event;
            out += ',';
            if (at) out += isoTime(shown, *at);
            out += ',';
            appendCsvNumber(out, altitude, 2);
            out += ',';
            appendCsvText(out, note);
            out += '\n';
        };
        for (std::size_t i = 0; i < events.bodies.size(); ++i) {
            const BodyDayEvents& b = events.bodies[i];
            const bool sun = bodies[i].kind == SkyBodyKind::Planet && bodies[i].planet == Sun;
            const std::string note = courseText(b.course, sun);
            line(b.name, "rise", b.rise, NAN, note);
            line(b.name, "transit", b.transit, b.transit ? degrees(b.transitAltitude) : NAN, "");
            line(b.name, "set", b.set, NAN, note);
        }
        for (const TwilightEvents* t : {&events.civil, &events.nautical, &events.astronomical}) {
            const std::string name = std::string(twilightName(*t)) + " twilight";
            line(name, "dawn", t->dawn, degrees(t->altitude), twilightCourse(*t));
            line(name, "dusk", t->dusk, degrees(t->altitude), twilightCourse(*t));
        }
        char lit[32];
        std::snprintf(lit, sizeof lit, "%.4f", events.moon.illuminated);
        line("Moon", "phase", events.moon.ut, NAN, std::string(moonPhaseName(events.moon.elongation)) + " " + lit);
    } else {
        const auto time = [&](const std::optional<double>& at) {
            if (at) appendJsonString(out, isoTime(shown, *at));
            else out += "null";
        };
        out += "{\n  \"date\": ";
        appendJsonString(out, dayText);
        out += ",\n  \"zone\": ";
        appendJsonString(out, zoneText);
        out += ",\n  \"site\": {\"name\": ";
        appendJsonString(out, setup.site->name);
        out += ", \"latitude_deg\": ";
        appendJsonNumber(out, degrees(setup.site->site.latitude), 6);
        out += ", \"longitude_deg\": ";
        appendJsonNumber(out, degrees(setup.site->site.longitude), 6);
        out += ", \"height_m\": ";
        appendJsonNumber(out, setup.site->site.height, 1);
        out += "},\n  \"day\": {\"first_ut_jd\": ";
        appendJsonNumber(out, window.first, 6);
        out += ", \"last_ut_jd\": ";
        appendJsonNumber(out, window.last, 6);
        out += "},\n  \"bodies\": [";
        for (std::size_t i = 0; i < events.bodies.size(); ++i) {
            const BodyDayEvents& b = events.bodies[i];
            out += i ? ",\n    {\"name\": " : "\n    {\"name\": ";
            appendJsonString(out, b.name);
            out += ", \"rise\": ";
            time(b.rise);
            out += ", \"transit\": ";
            time(b.transit);
            out += ", \"transit_altitude_deg\": ";
            appendJsonNumber(out, b.transit ? degrees(b.transitAltitude) : NAN, 2);
            out += ", \"set\": ";
            time(b.set);
            out += ", \"course\": \"";
            out += courseKey(b.course);
            out += "\"}";
        }
        out += "\n  ],\n  \"twilight\": {";
        bool first = true;
        for (const TwilightEvents* t : {&events.civil, &events.nautical, &events.astronomical}) {
            out += first ? "\n    \"" : ",\n    \"";
            first = false;
            out += twilightName(*t);
            out += "\": {\"sun_altitude_deg\": ";
            appendJsonNumber(out, degrees(t->altitude), 0);
            out += ", \"dawn\": ";
            time(t->dawn);
            out += ", \"dusk\": ";
            time(t->dusk);
            out += ", \"course\": \"";
            out += courseKey(t->course);
            out += "\"}";
        }
        out += "\n  },\n  \"moon\": {\"at\": ";
        time(events.moon.ut);
        out += ", \"illuminated\": ";
        appendJsonNumber(out, events.moon.illuminated, 4);
        out += ", \"phase\": ";
        appendJsonString(out, moonPhaseName(events.moon.elongation));
        out += "}\n}\n";
    }
    std::cout.write(out.data(), static_cast<std::streamsize>(out.size()));
    std::cout.flush();
    if (!std::cout) {
        std::fprintf(stderr, "velorbis events: the events could not be written to standard output\n");
        return 1;
    }
    return 0;
}
