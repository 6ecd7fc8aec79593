// The settings of the three runs. The forms' own instance lives as long as
// the program; the field actions write it, the runs only read it.
#pragma once

#include <cstdint>

#include "astro/AstroTypes.h"

// Days of every month on which a body's position is computed.
enum class DaySchedule : std::int16_t {
    None = 0,
    TwiceMonthly = 1,      // 1, 15
    ThriceMonthly = 2,     // 1, 11, 21
    FourTimesMonthly = 3,  // 1, 8, 15, 23
    EveryThirdDay = 4,     // 1, 4, ..., 28
};

constexpr int SCHEDULE_KINDS = 5;
constexpr int SCHEDULE_SLOTS = 10;  // Sun, Mercury, Venus, Mars, Jupiter, Saturn, Uranus, Neptune, Pluto, Moon
constexpr int SCHEDULE_MOON_SLOT = 9;

// The body of each schedule slot but the Moon's, which has no BodyIndex.
extern const BodyIndex SCHEDULE_BODIES[SCHEDULE_SLOTS - 1];

// The text a schedule field shows for each schedule, 20 characters each.
extern const char* const scheduleNames[SCHEDULE_KINDS];
// The days of each schedule; a row ends at its first 0.
extern const std::int16_t scheduleDays[SCHEDULE_KINDS][10];
// Three-letter month names by month number 1..12 (index 0 is "Dec").
extern const char* const monthNames[13];

constexpr int FILE_NAME_CAPACITY = 21;  // 20 characters and the terminator
constexpr int BODY_NAME_CAPACITY = 20;  // 19 characters and the terminator

struct PlanetJob {
    std::int16_t year;
    DaySchedule schedules[SCHEDULE_SLOTS];
    char fileName[FILE_NAME_CAPACITY];
};

// Settings the minor planet and the comet job hold in common; a change on
// either form is a change for both.
struct MinorBodyShared {
    double inclination;    // degrees, ecliptic of J2000.0, 0..180
    double node;           // degrees, equinox J2000.0, 0 <= v < 360
    double perihelionArg;  // degrees, 0 <= v < 360
    std::int16_t startMonth;  // first month of the six-month run, 1..12
    std::int16_t startYear;   // 0..9999
};

struct MinorPlanetJob {
    char name[BODY_NAME_CAPACITY];
    CalendarDate epoch;    // epoch of the elements, day with fraction
    double meanAnomaly;    // degrees at the epoch
    double eccentricity;   // 0 <= e < 1
    double semiMajorAxis;  // AU, 0 < a < 100 (a catalogue's may be greater)
    float magnitudeH;
    float magnitudeG;
    char fileName[FILE_NAME_CAPACITY];
};

struct CometJob {
    char name[BODY_NAME_CAPACITY];
    CalendarDate perihelionDate;  // time of perihelion passage T
    double eccentricity;          // 0 <= e < 5
    double perihelionDistance;    // AU, q
    float magnitudeG;
    float magnitudeK;
    char fileName[FILE_NAME_CAPACITY];
};

// The settings of all three runs: what one set of forms edits, and what a
// command line fills in.
struct JobSettings {
    PlanetJob planet;
    MinorBodyShared minorBodyShared;
    MinorPlanetJob minorPlanet;
    CometJob comet;
};

// The settings the forms edit, and each run's part of them by name.
extern JobSettings jobSettings;
extern PlanetJob& planetJob;
extern MinorBodyShared& minorBodyShared;
extern MinorPlanetJob& minorPlanetJob;
extern CometJob& cometJob;

// Sets every job to its defaults for the given day (defaultJobSettings) and
// puts the date-dependent texts into their fields. The field buffers must
// exist (allocFieldBuffers).
void resetJobSettings(int year, int month, int day);
