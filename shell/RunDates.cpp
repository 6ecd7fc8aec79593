#include "shell/RunDates.h"

#include <cmath>
#include <memory>

#include "astro/Calendar.h"
#include "observer/ObserverFrame.h"
#include "runs/MinorBodyRun.h"
#include "runs/PlanetRun.h"
#include "shell/ObserverSetup.h"

namespace {

const char* commandName(CommandKind kind) {
    return kind == CommandKind::Planets ? "planets" : kind == CommandKind::MinorPlanet ? "minor" : "comet";
}

CalendarDate calendarDateOf(const CivilTime& civil) {
    return {static_cast<std::int16_t>(civil.year), static_cast<std::int16_t>(civil.month),
            static_cast<double>(civil.day)};
}

// To the minute, so that the steps' rounding never moves a date to the day before.
double roundedToMinute(double jd) { return std::floor(jd * 1440.0 + 0.5) / 1440.0 + 1e-9; }

}  // namespace

RunDatesSetup runDatesOf(const CommandLine& command) {
    RunDatesSetup result;
    const ObserverRequest& request = command.observer;
    const char* name = commandName(command.kind);
    const bool planets = command.kind == CommandKind::Planets;
    if (planets && !request.start) {
        result.error = std::string("velorbis planets: --time-scale, --site and --tz need the dates of --start (with --end "
                                   "and --step); the schedules of --year and --days are in TT from the geocentre");
        return result;
    }
    InstantDefaults defaults;
    defaults.scale = TimeScale::TT;
    if (planets) {
        const int bodies = std::max(1, scheduledPlanetRecordCount(command.jobs.planet.schedules, 1));
        defaults.limit = static_cast<std::size_t>(32767 / bodies);
        defaults.limitReason = bodies == 1 ? "a position file holds at most 32,767 records"
                                           : "a position file holds at most 32,767 records, every body a record a date";
    }
    const SystemDate unused{2000, 1, 1};
    ObserverSetup setup = setUpObserver(name, request, defaults, unused);
    if (!setup.ok) {
        result.error = setup.error;
        return result;
    }
    const bool zoned = setup.scale == TimeScale::UT && !setup.zone.isUt();
    if (!request.start) {
        // The job's six months, each date at 0h of the scale (of the zone's day with a zone).
        const MinorBodyShared& shared = command.jobs.minorBodyShared;
        for (const CalendarDate& date : minorBodyRunDates(shared.startYear, shared.startMonth))
            setup.instants.push_back(zoned ? setup.zone.utOf(date.year, date.month, static_cast<int>(date.day), 0, 0)
                                           : julianDay(date));
    }
    RunSchedule& schedule = result.schedule;
    std::unique_ptr<ObserverFrame> frame;
    const auto utOf = [&](double jd) { return setup.scale == TimeScale::UT ? jd : utFromTt(jd); };
    if (setup.site)
        frame = std::make_unique<ObserverFrame>(setup.site->site, setup.atmosphere, utOf(setup.instants.front()),
                                                utOf(setup.instants.back()));
    const TimeZone ut;
    for (double instant : setup.instants) {
        const double jd = roundedToMinute(instant);
        ScheduledDate date;
        date.T = julianCenturies(toTt(instant, setup.scale));
        // The label's day is the date of the run's scale; the listing's that of its zone.
        date.label = calendarDateOf(ut.civil(jd));
        const CivilTime shown = zoned ? setup.zone.civil(jd) : ut.civil(jd);
        date.shown = calendarDateOf(shown);
        if (request.start) {
            char text[32];
            std::snprintf(text, sizeof text, " %02d:%02d", shown.hour, shown.minute);
            date.time = text;
            if (zoned) {
                date.time += ' ';
                date.time += shown.abbreviation;
                date.time.resize(std::max<std::size_t>(date.time.size(), 12), ' ');
            }
        }
        if (frame) schedule.observer.push_back(frame->at(utOf(instant)).position);
        schedule.dates.push_back(std::move(date));
    }
    schedule.timeWidth = request.start ? (zoned ? 12 : 6) : 0;
    const ScheduledRunKind kind = planets ? ScheduledRunKind::Planets
                                  : command.kind == CommandKind::Comet ? ScheduledRunKind::Comet
                                                                       : ScheduledRunKind::MinorPlanet;
    schedule.description = scheduledDescription(kind, setup.scale == TimeScale::UT, setup.site.has_value());
    schedule.headingLabel = std::string(setup.site ? "Topocentric" : "Astrometric") + " J2000.0, " +
                            (setup.scale == TimeScale::TT ? "TT" : zoned ? setup.zone.name() : "UT");
    if (!planets) {
        const char* jobName = command.kind == CommandKind::Comet ? command.jobs.comet.name : command.jobs.minorPlanet.name;
        schedule.bodyName = !command.wholeName.empty() ? command.wholeName : jobName;
    }
    result.ok = true;
    return result;
}
