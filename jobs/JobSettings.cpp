#include "jobs/JobSettings.h"

#include "jobs/FieldActions.h"
#include "jobs/SettingSchema.h"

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

JobSettings jobSettings;
PlanetJob& planetJob = jobSettings.planet;
MinorBodyShared& minorBodyShared = jobSettings.minorBodyShared;
MinorPlanetJob& minorPlanetJob = jobSettings.minorPlanet;
CometJob& cometJob = jobSettings.comet;

void resetJobSettings(int year, int month, int day) {
    jobSettings = defaultJobSettings(year, month, day);
    for (int fieldId : {PLANET_YEAR, PLANET_FILE, MINOR_EPOCH_YEAR, MINOR_EPOCH_MONTH, MINOR_EPOCH_DAY,
                        MINOR_START_MONTH, MINOR_START_YEAR, COMET_PERIHELION_YEAR, COMET_PERIHELION_MONTH,
                        COMET_PERIHELION_DAY})
        showSetting(fieldId);
}
