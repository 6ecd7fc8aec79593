#include "shell/ObserverSetup.h"

#include <cmath>
#include <cstdio>

#include "jobs/ThousandsText.h"
#include "observer/SiteBook.h"
#include "system/EchoedText.h"

namespace {

std::string quotedText(const std::string& text) { return '"' + echoedText(text) + '"'; }

}  // namespace

DateText dayOrToday(const std::optional<DateText>& date, const SystemDate& today) {
    if (date) return *date;
    DateText day;
    day.year = today.year;
    day.month = today.month;
    day.day = today.day;
    return day;
}

ObserverSetup setUpObserver(const char* command, const ObserverRequest& request, const InstantDefaults& defaults,
                            const SystemDate& today) {
    ObserverSetup setup;
    const std::string prefix = std::string("velorbis ") + command + ": ";
    setup.scale = request.scale.value_or(request.zone.empty() ? defaults.scale : TimeScale::UT);

    if (!request.zone.empty()) {
        std::string why;
        const std::optional<TimeZone> zone = TimeZone::named(request.zone, why);
        if (!zone) {
            setup.error = prefix + "--tz " + quotedText(request.zone) + ": " + why +
                          "; accepted: a zone of the time zone database, such as Europe/Berlin, or UT";
            return setup;
        }
        setup.zone = *zone;
    }

    if (!request.site.empty()) {
        const SiteLookup lookup = lookUpSite(request.site, siteBookPathFromEnvironment());
        if (!lookup.ok) {
            setup.error = prefix + "--site " + quotedText(request.site) + ": " + lookup.why;
            return setup;
        }
        setup.site = ResolvedSite{lookup.site.site, lookup.site.name};
        setup.atmosphere = standardAtmosphere(setup.site->site.height);
    } else {
        setup.atmosphere = standardAtmosphere(0.0);
    }
    if (request.pressure) setup.atmosphere.pressure = *request.pressure;
    if (request.temperature) setup.atmosphere.temperature = *request.temperature;

    // The instants: the zone's civil times, or dates of the scale.
    const auto instantOf = [&](const DateText& date) {
        if (setup.scale == TimeScale::UT && !setup.zone.isUt())
            return setup.zone.utOf(date.year, date.month, date.day, date.hour, date.minute);
        return julianDateOf(date);
    };
    std::optional<DateText> start = request.start;
    if (!start && defaults.startToday) {
        DateText todayText;
        todayText.year = today.year;
        todayText.month = today.month;
        todayText.day = today.day;
        start = todayText;
    }
    if (start) {
        const double step = request.step.value_or(defaults.step);
        const long long stepMinutes = std::llround(step * 1440.0);
        const double first = instantOf(*start);
        // Without a zone each instant is its calendar date's midnight and a
        // number of minutes, as a date given alone is (julianDateAtMinute).
        DateText midnight = *start;
        midnight.hour = midnight.minute = 0;
        const double startMidnight = julianDateOf(midnight);
        const long long startMinute = start->hour * 60 + start->minute;
        const bool byMinutes = setup.scale == TimeScale::TT || setup.zone.isUt();
        std::size_t count = defaults.count;
        if (request.end) {
            const double last = instantOf(*request.end);
            // A tenth of a second of slack for the rounding of the steps.
            const double steps = std::floor((last - first) / step + 1e-6);
            if (!(steps + 1 <= static_cast<double>(defaults.limit))) {
                setup.error = prefix + "--step " + (request.step ? "" : "(1d) ") + "from --start to --end gives " +
                              thousandsText(static_cast<long>(std::min(steps + 1, 2e18))) + " dates, but " +
                              defaults.limitReason + "; accepted: a longer step or a shorter span";
                return setup;
            }
            count = static_cast<std::size_t>(steps) + 1;
        }
        setup.instants.reserve(count);
        for (std::size_t k = 0; k < count; ++k) {
            const long long minutes = startMinute + static_cast<long long>(k) * stepMinutes;
            setup.instants.push_back(byMinutes ? julianDateAtMinute(startMidnight, minutes)
                                               : first + static_cast<double>(minutes - startMinute) / 1440.0);
        }
        // A date past the calendar's years would leave the calendar.
        const double lastJd = setup.instants.back();
        if (lastJd >= 5373484.5) {
            setup.error = prefix + "the dates run past the year 9999; accepted: dates of years 1 to 9999";
            return setup;
        }
    }
    setup.ok = true;
    return setup;
}

std::string shownTime(const TimeZone& zone, double jd, bool withZone) {
    // Rounded to the minute before the calendar is read, so 23:59:40 is
    // the next day's 00:00.
    const double rounded = std::floor(jd * 1440.0 + 0.5) / 1440.0 + 1e-9;
    const CivilTime civil = zone.civil(rounded);
    char text[64];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d", civil.year, civil.month, civil.day, civil.hour,
                  civil.minute);
    std::string shown = text;
    if (withZone) shown += " " + civil.abbreviation;
    return shown;
}
