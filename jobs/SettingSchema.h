// Every setting of the three runs, described once: the form field that edits
// it (and the field of the other form that shows the same setting), the
// field's width, the values it accepts, its default and where the job keeps
// it. The field actions, the command line and the MPC lines all read and set
// values through this table, so a value is checked, rounded and stored the
// same way whichever way it came in.
#pragma once

#include <cstdint>

#include "jobs/FieldRange.h"
#include "jobs/JobSettings.h"

// The ids of the form fields, by what they hold. Ids are unique over all
// forms and are what the form tables, the field actions and the help texts
// are keyed by.
enum FieldId : std::int16_t {
    NO_FIELD = -1,

    MENU_PLANETS = 0,
    MENU_MINOR_PLANETS = 1,
    MENU_COMETS = 2,
    MENU_INFORMATION = 3,
    MENU_QUIT = 4,

    PLANET_YEAR = 40,
    SUN_DAYS = 41,  // the ten schedules follow in SCHEDULE_BODIES order, the Moon's last
    MOON_DAYS = 50,
    PLANET_FILE = 51,
    PLANET_EXECUTE = 52,
    PLANET_PREVIOUS = 53,

    MINOR_NAME = 80,
    MINOR_EPOCH_YEAR = 81,
    MINOR_EPOCH_MONTH = 82,
    MINOR_EPOCH_DAY = 83,
    MINOR_MEAN_ANOMALY = 84,
    MINOR_ECCENTRICITY = 85,
    MINOR_SEMI_MAJOR_AXIS = 86,
    MINOR_INCLINATION = 87,
    MINOR_NODE = 88,
    MINOR_PERIHELION_ARG = 89,
    MINOR_H = 90,
    MINOR_G = 91,
    MINOR_START_MONTH = 92,
    MINOR_START_YEAR = 93,
    MINOR_FILE = 94,
    MINOR_EXECUTE = 95,
    MINOR_PREVIOUS = 96,

    COMET_NAME = 120,
    COMET_PERIHELION_YEAR = 121,
    COMET_PERIHELION_MONTH = 122,
    COMET_PERIHELION_DAY = 123,
    COMET_ECCENTRICITY = 124,
    COMET_PERIHELION_DISTANCE = 125,
    COMET_INCLINATION = 126,
    COMET_NODE = 127,
    COMET_PERIHELION_ARG = 128,
    COMET_G = 129,
    COMET_K = 130,
    COMET_START_MONTH = 131,
    COMET_START_YEAR = 132,
    COMET_FILE = 133,
    COMET_EXECUTE = 134,
    COMET_PREVIOUS = 135,

    INFORMATION_PREVIOUS = 160,
};

// The schedule field of a schedule slot (0 the Sun .. 9 the Moon).
constexpr std::int16_t scheduleField(int slot) { return static_cast<std::int16_t>(SUN_DAYS + slot); }

enum class SettingKind : std::int16_t {
    Year,      // a whole number in a number field
    Real,      // a number shown in fixed point in a number field
    Month,     // a toggle through the month names, 1..12
    Schedule,  // a toggle through the day schedules, 0..4
    Name,      // the body's name, as typed
    FileName,  // the position file, normalised as a DOS path
};

// Where a default comes from: a fixed value or text, or the day the program
// starts.
enum class DefaultFrom : std::int16_t { Value, Text, TodayYear, TodayMonth, TodayDay, PlanetFileOfYear };

struct SettingDefault {
    DefaultFrom from;
    double value;      // Value: the number, the month or the DaySchedule
    const char* text;  // Text: the name or file name
};

// Where the job keeps the setting; the one member that suits the kind is
// set (a real is kept as a double or, for the magnitudes, as a float).
struct SettingStore {
    double& (*real)(JobSettings&) = nullptr;
    float& (*single)(JobSettings&) = nullptr;
    std::int16_t& (*whole)(JobSettings&) = nullptr;  // years and months
    DaySchedule& (*schedule)(JobSettings&) = nullptr;
    char* (*text)(JobSettings&) = nullptr;  // capacity: the field width and a terminator
};

struct SettingDef {
    std::int16_t fieldId;   // the field that edits the setting
    std::int16_t mirrorId;  // the field of the other form showing it too, or NO_FIELD
    SettingKind kind;
    std::int16_t width;  // characters of the field (a real is rounded to what fits)
    FieldRange range;    // Year and Real: the values accepted
    SettingDefault initial;
    SettingStore store;
};

// A setting as a command line or an MPC line gave it, for the forms to show:
// a real keeps the value before rounding, since its field shows the given
// value in the field's format, as if typed there.
struct GivenSetting {
    std::int16_t fieldId;
    double value = 0;  // reals only
};

// The setting edited or shown by a field, or null for a field without one.
const SettingDef* settingOf(int fieldId);

// Every setting, in the order of the forms.
const SettingDef* settingsBegin();
const SettingDef* settingsEnd();

// value rounded as a field of that width shows it: fixed point with the
// fewest decimals (at least one) that fill the width, cut to the width and
// read back. 0.99999999 in a 9-wide field is 1.0000000, 2.5 stays 2.5.
double roundToFieldWidth(double value, int width);

// True when the Year or Real setting takes value: it lies in the range, and
// so does the value once rounded to the field's width (a stored eccentricity
// of 1 is no ellipse).
bool settingAccepts(const SettingDef& setting, double value);

// The settings of a run on the given day: every default of the table (a
// year outside 1600..9999 counts as 1998, a month outside 1..12 as January).
JobSettings defaultJobSettings(int year, int month, int day);

// Each setter checks the value once and stores it into jobs, rounded to the
// field; false (and jobs unchanged) when the setting refuses the value or the
// field has no setting of that kind.
//
// A new planet year also renames a planet file still named after the old
// year (characters 5 to 8 of the name), whatever its first four characters.
bool setRealSetting(JobSettings& jobs, int fieldId, double value);
// A finite value above the Real setting's range (a catalogue's semi-major
// axis beyond the form's 100 AU), rounded as the field shows it and stored
// without the range's check; false, and jobs unchanged, for any other value.
bool setRealSettingAboveRange(JobSettings& jobs, int fieldId, double value);
bool setYearSetting(JobSettings& jobs, int fieldId, long value);
// A toggle takes its value directly: the month 1..12 or the DaySchedule 0..4.
bool setToggleSetting(JobSettings& jobs, int fieldId, int value);
// At most the field's width of the text is kept.
bool setNameSetting(JobSettings& jobs, int fieldId, const char* text);
// The text as typed into the file field: normalised as a DOS path; a text
// that gives no name leaves the name as it was (and still returns true).
bool setFileNameSetting(JobSettings& jobs, int fieldId, const char* text);

// True while characters 5 to 8 of the planet file name are the planet year,
// so a new year renames the file.
bool planetFileFollowsYear(const PlanetJob& job);

// The value a toggle holds, or -1 for a field that is no toggle.
int toggleSettingValue(const JobSettings& jobs, int fieldId);
// The value after value when the toggle is stepped once (December wraps to
// January, the last schedule to None).
int nextToggleValue(const SettingDef& setting, int value);
