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

// The days of a planet year that any body's schedule takes, in the run's
// order (month by month, day by day): each body then takes its own.
std::vector<CalendarDate> planetYearDates(const PlanetJob& job) {
    bool taken[32] = {};
    for (DaySchedule schedule : job.schedules)
        for (std::int16_t day : scheduleDays[static_cast<int>(schedule)])
            if (day > 0 && day < 32) taken[day] = true;
    std::vector<CalendarDate> dates;
    for (std::int16_t month = 1; month <= 12; ++month)
        for (int day = 1; day < 32; ++day)
            if (taken[day]) dates.push_back({job.year, month, static_cast<double>(day)});
    return dates;
}

}  // namespace

RunDatesSetup runDatesOf(const CommandLine& command) {
    RunDatesSetup result;
    const ObserverRequest& request = command.observer;
    const char* name = commandName(command.kind);
    const bool planets = command.kind == CommandKind::Planets;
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
        // The job's dates (its six months, or the year's days of the
        // planets), each at 0h of the scale, as the file's readers take a
        // date without a schedule; a zone only tells when that is there.
        std::vector<CalendarDate> dates;
        if (planets) {
            dates = planetYearDates(command.jobs.planet);
        } else {
            const MinorBodyShared& shared = command.jobs.minorBodyShared;
            const MinorBodyDates sixty = minorBodyRunDates(shared.startYear, shared.startMonth);
            dates.assign(sixty.begin(), sixty.end());
        }
        for (const CalendarDate& date : dates) setup.instants.push_back(julianDay(date));
    }
    RunSchedule& schedule = result.schedule;
    std::unique_ptr<ObserverFrame> frame;
    const auto utOf = [&](double jd) { return setup.scale == TimeScale::UT ? jd : utFromTt(jd); };
    if (setup.site && !setup.instants.empty())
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
        if (request.start || zoned) {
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
    schedule.timeWidth = zoned ? 12 : request.start ? 6 : 0;
    schedule.byBodyDays = planets && !request.start;
    const ScheduledRunKind kind = planets ? ScheduledRunKind::Planets
                                  : command.kind == CommandKind::Comet ? ScheduledRunKind::Comet
                                                                       : ScheduledRunKind::MinorPlanet;
    std::optional<ScheduleStep> step;
    if (request.start) {
        // The first instant in the file's scale (UT with a zone), to the minute.
        const CivilTime first = ut.civil(roundedToMinute(setup.instants.front()));
        step = ScheduleStep{setup.scale == TimeScale::UT, first.year, first.month, first.day, first.hour, first.minute,
                            std::llround(request.step.value_or(defaults.step) * 1440.0)};
    }
    schedule.descriptionLines = scheduledDescription(kind, setup.scale == TimeScale::UT, setup.site.has_value(),
                                                     step ? &*step : nullptr);
    schedule.description = schedule.descriptionLines->lines.data();
    schedule.headingLabel = std::string(setup.site ? "Topocentric" : "Astrometric") + " J2000.0, " +
                            (setup.scale == TimeScale::TT ? "TT" : zoned ? setup.zone.name() : "UT");
    result.ok = true;
    return result;
}
