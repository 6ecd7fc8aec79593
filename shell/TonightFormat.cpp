#include "shell/TonightFormat.h"

#include <cmath>
#include <cstdio>

#include "astro/Constants.h"
#include "runs/ObserverEvents.h"
#include "shell/ObserverFormat.h"
#include "shell/ObserverSetup.h"
#include "jobs/ThousandsText.h"
#include "system/EchoedText.h"

namespace {

double degrees(double radians) { return radians * DEGREES_PER_RADIAN; }
double arcsecondsPerHour(double radiansPerHour) { return radiansPerHour * DEGREES_PER_RADIAN * 3600; }

std::string dateText(const DateText& date) {
    char text[48];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", date.year, date.month, date.day);
    return text;
}

std::string fixed(double value, int decimals) {
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

const char* darknessKey(Darkness darkness) {
    switch (darkness) {
        case Darkness::Astronomical: return "astronomical";
        case Darkness::Nautical: return "nautical";
        case Darkness::AllNight: return "all_night";
        case Darkness::None: break;
    }
    return "none";
}

const char* sortName(TonightSort sort) {
    switch (sort) {
        case TonightSort::Magnitude: return "magnitude";
        case TonightSort::Altitude: return "altitude";
        case TonightSort::Time: break;
    }
    return "time";
}

const char* kindName(const SkyBody& body) {
    switch (body.kind) {
        case SkyBodyKind::MinorPlanet: return "minor planet";
        case SkyBodyKind::Comet: return "comet";
        case SkyBodyKind::Moon: return "moon";
        case SkyBodyKind::Planet: break;
    }
    return "planet";
}

std::string zoneText(const TimeZone& zone) { return zone.isUt() ? "UT" : zone.name(); }

// A rise or set of the day as a clock, "up" for a body that stays up.
std::string eventClock(const TimeZone& zone, const std::optional<double>& at, DayCourse course) {
    if (at) return tonightClock(zone, *at);
    return course == DayCourse::AlwaysAbove ? "up" : "-";
}

std::string criteriaText(const TonightReport& report) {
    const TonightCriteria& c = report.criteria;
    std::string text = "at least " + fixed(degrees(c.minAltitude), 0) + "° high at the best moment";
    if (c.minElongation > 0) text += ", at least " + fixed(degrees(c.minElongation), 0) + "° from the Sun";
    if (c.moonDistance) text += ", more than " + fixed(degrees(*c.moonDistance), 0) + "° from the Moon";
    if (report.minorBodies) text += ", minor planets and comets of magnitude " + fixed(c.brighter, 1) + " or brighter";
    if (report.planets) text += ", the planets at any magnitude";
    return text;
}

std::string countText(const TonightReport& report) {
    const std::size_t shown = report.rows.size();
    std::string text = static_cast<long>(shown) < report.listed
                           ? "the first " + std::to_string(shown) + " of " + std::to_string(report.listed)
                           : std::to_string(shown) + (shown == 1 ? " body" : " bodies");
    return text + ", by " + sortName(report.sort);
}

// The clocks of the heading, "20:06": the window is one night.
std::string shortClock(const TimeZone& zone, double ut) { return tonightClock(zone, ut).substr(11); }

std::size_t characters(const std::string& utf8) {
    std::size_t n = 0;
    for (unsigned char c : utf8)
        if ((c & 0xC0) != 0x80) ++n;
    return n;
}

std::string moonText(const TonightReport& report) {
    const NightSky& sky = *report.sky;
    const BodyDayEvents& moon = sky.events().bodies[1];
    std::string text = "Moon " + fixed(sky.middleMoment().moonIlluminated * 100, 0) + "% lit (" +
                       moonPhaseName(sky.events().moon.elongation) + ")";
    if (moon.course == DayCourse::AlwaysAbove) return text + ", up all day";
    if (moon.course == DayCourse::AlwaysBelow) return text + ", below the horizon all day";
    if (moon.rise) text += ", rises " + shortClock(*report.zone, *moon.rise);
    if (moon.set) text += std::string(moon.rise ? "," : "") + " sets " + shortClock(*report.zone, *moon.set);
    return text;
}

std::string darkWindowText(const TonightReport& report) {
    const NightSky& sky = *report.sky;
    const TimeZone& zone = *report.zone;
    std::string text;
    if (sky.darkness() == Darkness::AllNight) {
        text = "Dark all day (" + darknessText(sky.darkness()) + ")";
    } else {
        text = "Dark from " + shortClock(zone, sky.darkStart()) + " to " + shortClock(zone, sky.darkEnd()) + " (" +
               darknessText(sky.darkness()) + ")";
    }
    const BodyDayEvents& sun = sky.events().bodies[0];
    if (sun.set) text += "; the Sun sets " + shortClock(zone, *sun.set);
    if (sun.rise) text += std::string(sun.set ? "," : ";") + " rises " + shortClock(zone, *sun.rise);
    return text;
}

void appendCell(std::string& out, const std::string& text, std::size_t width) {
    appendPadded(out, text, width);
    out += ' ';
}

void appendRight(std::string& out, const std::string& text, std::size_t width) {
    if (text.size() < width) out.append(width - text.size(), ' ');
    out += text;
    out += ' ';
}

}  // namespace

std::string tonightClock(const TimeZone& zone, double ut) { return shownTime(zone, ut, false); }

std::string darknessText(Darkness darkness) {
    switch (darkness) {
        case Darkness::Astronomical: return "astronomical darkness: the Sun below -18°";
        case Darkness::Nautical: return "no astronomical darkness; nautical: the Sun below -12°";
        case Darkness::AllNight: return "polar night: the Sun below -18° all day";
        case Darkness::None: break;
    }
    return "no dark window: the Sun above -12° all night";
}

std::string siteShown(const TonightReport& report) {
    // A site given as coordinates is named by them once.
    if (readSiteCoordinates(report.siteName).ok) return siteText(report.site);
    return echoedText(report.siteName) + " (" + siteText(report.site) + ")";
}

std::string noDarkWindowText(const TonightReport& report) {
    return "No dark window at " + siteShown(report) + " on the night of " +
           dateText(report.date) + ": the Sun stays above -12° all night, so nothing is listed\n";
}

std::vector<std::string> tonightHeading(const TonightReport& report) {
    std::vector<std::string> lines{"Tonight at " + siteShown(report) + ": the night of " + dateText(report.date) +
                                       ", times in " + zoneText(*report.zone),
                                   darkWindowText(report), moonText(report)};
    for (const TonightCatalogueSummary& c : report.catalogues) {
        lines.push_back("From " + echoedText(c.path) + ": " + thousandsText(c.bodies) +
                        (c.comets ? (c.bodies == 1 ? " comet" : " comets") : (c.bodies == 1 ? " minor planet" : " minor planets")) +
                        ", " + thousandsText(c.setAside) + " of them set aside by the brightness their orbits allow, " +
                        thousandsText(c.computed) + " computed");
    }
    lines.push_back("Listed: " + criteriaText(report) + "; " + countText(report));
    return lines;
}

std::string tonightText(const TonightReport& report) {
    const TimeZone& zone = *report.zone;
    const auto clock = [&](double ut) { return shortClock(zone, ut); };
    std::string out;
    for (const std::string& line : tonightHeading(report)) out += line + "\n";
    out += "\n";
    if (report.rows.empty()) return out + "No body meets the criteria tonight.\n";

    std::size_t nameWidth = 4;
    for (const TonightRow& row : report.rows) nameWidth = std::max(nameWidth, characters(echoedText(row.body.body.name)));
    const std::string above = "Above " + fixed(degrees(report.criteria.minAltitude), 0) + "°";
    appendCell(out, "Body", nameWidth);
    out += "  Mag  Best    Alt    Az  ";
    appendCell(out, above, 11);
    out += "Rise  Trans Set   RA (J2000.0)  Dec (J2000.0)  Con  Elong  Moon  Lit   \"/h    PA\n";
    bool notes = false;
    for (const TonightRow& row : report.rows) {
        const TonightBody& b = row.body;
        appendCell(out, echoedText(b.body.name), nameWidth);
        appendRight(out, fixed(b.best.magnitude, 1), 5);
        appendCell(out, clock(b.best.ut), 5);
        appendRight(out, fixed(degrees(b.best.altitude), 1), 5);
        appendRight(out, fixed(degrees(b.best.azimuth), 1), 5);
        appendCell(out, clock(row.aboveFrom) + "-" + clock(row.aboveTo), 11);
        const auto event = [&](const std::optional<double>& at) {
            const std::string text = eventClock(zone, at, row.events.course);
            return text.size() > 11 ? text.substr(11) : text;
        };
        appendCell(out, event(row.events.rise), 5);
        appendCell(out, row.events.transit ? clock(*row.events.transit) : "-", 5);
        appendCell(out, event(row.events.set), 5);
        std::string ra, dec;
        appendRightAscension(ra, b.best.rightAscension);
        appendDeclination(dec, b.best.declination);
        appendCell(out, ra, 13);
        appendRight(out, dec, 13);
        appendCell(out, row.constellation[0] ? row.constellation : "-", 4);
        appendRight(out, fixed(degrees(b.best.elongation), 1), 5);
        appendRight(out, fixed(degrees(b.best.moonSeparation), 1), 5);
        appendRight(out, fixed(b.best.moonIlluminated * 100, 0) + "%", 4);
        const double motion = arcsecondsPerHour(row.motion);
        appendRight(out, fixed(motion, motion < 1000 ? 1 : 0), 6);
        appendRight(out, fixed(degrees(row.motionAngle), 0), 4);
        if (!b.warning.empty()) {
            out += " !";
            notes = true;
        }
        while (!out.empty() && out.back() == ' ') out.pop_back();
        out += '\n';
    }
    if (notes) {
        out += "\n! Old elements:\n";
        for (const TonightRow& row : report.rows)
            if (!row.body.warning.empty()) out += "  " + echoedText(row.body.body.name) + ": " + row.body.warning + "\n";
    }
    return out;
}

std::string tonightCsv(const TonightReport& report) {
    const TimeZone& zone = *report.zone;
    const std::string suffix = zone.isUt() ? "_ut" : "_local";
    std::string out = "designation,name,kind,magnitude,best_time" + suffix +
                      ",best_at_transit,altitude_deg,azimuth_deg,above_from" + suffix + ",above_to" + suffix +
                      ",rise" + suffix + ",transit" + suffix + ",set" + suffix +
                      ",ra_hours,dec_deg,constellation,elongation_deg,moon_separation_deg,moon_illuminated,"
                      "motion_arcsec_per_hour,motion_pa_deg,epoch,element_age_days,warning\n";
    for (const TonightRow& row : report.rows) {
        const TonightBody& b = row.body;
        const auto field = [&](const std::string& text) {
            appendCsvText(out, text);
            out += ',';
        };
        const auto number = [&](double value, int decimals) {
            appendCsvNumber(out, value, decimals);
            out += ',';
        };
        field(b.designation);
        field(b.body.name);
        field(kindName(b.body));
        number(b.best.magnitude, 2);
        field(tonightClock(zone, b.best.ut));
        field(b.best.atTransit ? "yes" : "no");
        number(degrees(b.best.altitude), 2);
        number(degrees(b.best.azimuth), 2);
        field(tonightClock(zone, row.aboveFrom));
        field(tonightClock(zone, row.aboveTo));
        field(row.events.rise ? tonightClock(zone, *row.events.rise) : "");
        field(row.events.transit ? tonightClock(zone, *row.events.transit) : "");
        field(row.events.set ? tonightClock(zone, *row.events.set) : "");
        number(b.best.rightAscension * HOURS_PER_RADIAN, 6);
        number(degrees(b.best.declination), 5);
        field(row.constellation);
        number(degrees(b.best.elongation), 2);
        number(degrees(b.best.moonSeparation), 2);
        number(b.best.moonIlluminated, 3);
        number(arcsecondsPerHour(row.motion), 2);
        number(degrees(row.motionAngle), 1);
        field(b.epoch);
        number(b.ageDays.value_or(NAN), 1);
        appendCsvText(out, b.warning);
        out += '\n';
    }
    return out;
}

std::string tonightJson(const TonightReport& report) {
    const NightSky& sky = *report.sky;
    const TimeZone& zone = *report.zone;
    std::string out;
    const auto time = [&](const std::optional<double>& at) {
        if (at) appendJsonString(out, tonightClock(zone, *at));
        else out += "null";
    };
    const auto key = [&](const char* name) {
        out += '"';
        out += name;
        out += "\": ";
    };
    out += "{\n  \"date\": ";
    appendJsonString(out, dateText(report.date));
    out += ",\n  \"zone\": ";
    appendJsonString(out, zoneText(zone));
    out += ",\n  \"site\": {\"name\": ";
    appendJsonString(out, report.siteName);
    out += ", \"latitude_deg\": ";
    appendJsonNumber(out, degrees(report.site.latitude), 6);
    out += ", \"longitude_deg\": ";
    appendJsonNumber(out, degrees(report.site.longitude), 6);
    out += ", \"height_m\": ";
    appendJsonNumber(out, report.site.height, 1);
    out += "},\n  \"night\": {\"darkness\": \"";
    out += darknessKey(sky.darkness());
    out += "\", \"dark_from\": ";
    time(sky.hasDarkWindow() ? std::optional<double>(sky.darkStart()) : std::nullopt);
    out += ", \"dark_to\": ";
    time(sky.hasDarkWindow() ? std::optional<double>(sky.darkEnd()) : std::nullopt);
    out += ", \"sunset\": ";
    time(sky.events().bodies[0].set);
    out += ", \"sunrise\": ";
    time(sky.events().bodies[0].rise);
    out += "},\n  \"moon\": {\"illuminated\": ";
    appendJsonNumber(out, sky.middleMoment().moonIlluminated, 3);
    out += ", \"phase\": ";
    appendJsonString(out, moonPhaseName(sky.events().moon.elongation));
    out += ", \"rise\": ";
    time(sky.events().bodies[1].rise);
    out += ", \"set\": ";
    time(sky.events().bodies[1].set);
    out += "},\n  \"criteria\": {\"min_altitude_deg\": ";
    appendJsonNumber(out, degrees(report.criteria.minAltitude), 3);
    out += ", \"brighter\": ";
    appendJsonNumber(out, report.minorBodies ? report.criteria.brighter : NAN, 2);
    out += ", \"min_elongation_deg\": ";
    appendJsonNumber(out, degrees(report.criteria.minElongation), 3);
    out += ", \"moon_distance_deg\": ";
    appendJsonNumber(out, report.criteria.moonDistance ? degrees(*report.criteria.moonDistance) : NAN, 3);
    out += ", \"sort\": \"";
    out += sortName(report.sort);
    out += "\"},\n  \"catalogues\": [";
    for (std::size_t i = 0; i < report.catalogues.size(); ++i) {
        const TonightCatalogueSummary& c = report.catalogues[i];
        out += i ? ", {" : "{";
        key("path");
        appendJsonString(out, c.path);
        out += ", ";
        key("kind");
        appendJsonString(out, c.comets ? "comets" : "minor planets");
        out += ", ";
        key("bodies");
        out += std::to_string(c.bodies) + ", ";
        key("set_aside");
        out += std::to_string(c.setAside) + ", ";
        key("computed");
        out += std::to_string(c.computed) + "}";
    }
    out += "],\n  \"listed\": " + std::to_string(report.listed) + ",\n  \"bodies\": [";
    for (std::size_t i = 0; i < report.rows.size(); ++i) {
        const TonightRow& row = report.rows[i];
        const TonightBody& b = row.body;
        out += i ? ",\n    {" : "\n    {";
        key("designation");
        appendJsonString(out, b.designation);
        out += ", ";
        key("name");
        appendJsonString(out, b.body.name);
        out += ", ";
        key("kind");
        appendJsonString(out, kindName(b.body));
        out += ", ";
        key("magnitude");
        appendJsonNumber(out, b.best.magnitude, 2);
        out += ",\n     ";
        key("best");
        out += "{";
        key("time");
        time(b.best.ut);
        out += ", ";
        key("at_transit");
        out += b.best.atTransit ? "true" : "false";
        out += ", ";
        key("altitude_deg");
        appendJsonNumber(out, degrees(b.best.altitude), 2);
        out += ", ";
        key("azimuth_deg");
        appendJsonNumber(out, degrees(b.best.azimuth), 2);
        out += ", ";
        key("ra_hours");
        appendJsonNumber(out, b.best.rightAscension * HOURS_PER_RADIAN, 6);
        out += ", ";
        key("dec_deg");
        appendJsonNumber(out, degrees(b.best.declination), 5);
        out += "},\n     ";
        key("above_from");
        time(row.aboveFrom);
        out += ", ";
        key("above_to");
        time(row.aboveTo);
        out += ", ";
        key("rise");
        time(row.events.rise);
        out += ", ";
        key("transit");
        time(row.events.transit);
        out += ", ";
        key("set");
        time(row.events.set);
        out += ",\n     ";
        key("constellation");
        appendJsonString(out, row.constellation);
        out += ", ";
        key("elongation_deg");
        appendJsonNumber(out, degrees(b.best.elongation), 2);
        out += ", ";
        key("moon_separation_deg");
        appendJsonNumber(out, degrees(b.best.moonSeparation), 2);
        out += ", ";
        key("moon_illuminated");
        appendJsonNumber(out, b.best.moonIlluminated, 3);
        out += ", ";
        key("motion_arcsec_per_hour");
        appendJsonNumber(out, arcsecondsPerHour(row.motion), 2);
        out += ", ";
        key("motion_pa_deg");
        appendJsonNumber(out, degrees(row.motionAngle), 1);
        out += ",\n     ";
        key("epoch");
        if (b.epoch.empty()) out += "null";
        else appendJsonString(out, b.epoch);
        out += ", ";
        key("element_age_days");
        appendJsonNumber(out, b.ageDays.value_or(NAN), 1);
        out += ", ";
        key("warning");
        if (b.warning.empty()) out += "null";
        else appendJsonString(out, b.warning);
        out += "}";
    }
    out += report.rows.empty() ? "]\n}\n" : "\n  ]\n}\n";
    return out;
}
