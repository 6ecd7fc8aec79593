#include "jobs/JobSettings.h"

#include <cstdio>
#include <cstring>

#include "forms/FieldBuffers.h"

const BodyIndex SCHEDULE_BODIES[SCHEDULE_SLOTS - 1] = {Sun, Mercury, Venus, Mars, Jupiter, Saturn, Uranus, Neptune, Pluto};

const char* const scheduleNames[SCHEDULE_KINDS] = {
    "        None        ",
    "    1st and 15th    ",
    " 1st, 11th and 21st ",
    "1st, 8th, 15th, 23rd",
    "1st,4th,7th,10th....",
};

const std::int16_t scheduleDays[SCHEDULE_KINDS][10] = {
    {0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    {1, 15, 0, 0, 0, 0, 0, 0, 0, 0},
    {1, 11, 21, 0, 0, 0, 0, 0, 0, 0},
    {1, 8, 15, 23, 0, 0, 0, 0, 0, 0},
    {1, 4, 7, 10, 13, 16, 19, 22, 25, 28},
};

const char* const monthNames[13] = {"Dec", "Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                    "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

PlanetJob planetJob;
MinorBodyShared minorBodyShared;
MinorPlanetJob minorPlanetJob;
CometJob cometJob;

namespace {

void copyText(char* destination, std::size_t capacity, const char* text) {
    std::snprintf(destination, capacity, "%s", text);
}

}  // namespace

void resetJobSettings(int year, int month, int day) {
    if (year < 1600 || year > 9999) year = 1998;
    if (month < 1 || month > 12) month = 1;  // indexes monthNames
    const auto year16 = static_cast<std::int16_t>(year);
    const auto month16 = static_cast<std::int16_t>(month);

    using enum DaySchedule;
    planetJob.year = year16;
    const DaySchedule defaults[SCHEDULE_SLOTS] = {ThriceMonthly, FourTimesMonthly, ThriceMonthly, ThriceMonthly,
                                                  ThriceMonthly, TwiceMonthly,     TwiceMonthly,  TwiceMonthly,
                                                  TwiceMonthly,  EveryThirdDay};
    std::memcpy(planetJob.schedules, defaults, sizeof defaults);
    std::snprintf(planetJob.fileName, sizeof planetJob.fileName, "plan%d.str", year);

    minorBodyShared = {0.0, 0.0, 0.0, month16, year16};

    copyText(minorPlanetJob.name, sizeof minorPlanetJob.name, "Minor Planet");
    minorPlanetJob.epoch = {year16, month16, static_cast<double>(day)};
    minorPlanetJob.meanAnomaly = 0.0;
    minorPlanetJob.eccentricity = 0.0;
    minorPlanetJob.semiMajorAxis = 2.5;
    minorPlanetJob.magnitudeH = 5.0f;
    minorPlanetJob.magnitudeG = 0.2f;
    copyText(minorPlanetJob.fileName, sizeof minorPlanetJob.fileName, "Asteroid.str");

    copyText(cometJob.name, sizeof cometJob.name, "Comet");
    cometJob.perihelionDate = {year16, month16, static_cast<double>(day)};
    cometJob.eccentricity = 0.0;
    cometJob.perihelionDistance = 1.5;
    cometJob.magnitudeG = 10.0f;
    cometJob.magnitudeK = 10.0f;
    copyText(cometJob.fileName, sizeof cometJob.fileName, "Comet.str");

    setFieldInt(40, planetJob.year);
    setFieldText(51, planetJob.fileName);
    setFieldInt(81, minorPlanetJob.epoch.year);
    setFieldText(82, monthNames[minorPlanetJob.epoch.month]);
    minorPlanetJob.epoch.day = setFieldReal(83, minorPlanetJob.epoch.day);
    setFieldText(92, monthNames[minorBodyShared.startMonth]);
    setFieldInt(93, minorBodyShared.startYear);
    setFieldInt(121, cometJob.perihelionDate.year);
    setFieldText(122, monthNames[cometJob.perihelionDate.month]);
    cometJob.perihelionDate.day = setFieldReal(123, cometJob.perihelionDate.day);
    setFieldText(131, monthNames[minorBodyShared.startMonth]);
    setFieldInt(132, minorBodyShared.startYear);
}
