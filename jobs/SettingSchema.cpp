#include "jobs/SettingSchema.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <optional>

#include "forms/NumberText.h"
#include "jobs/FileNames.h"

namespace {

using enum SettingKind;

constexpr FieldRange NO_RANGE{0, true, 0, true, "", ""};
constexpr FieldRange YEAR_0_TO_9999{0, true, 9999, true, "year", ""};
constexpr FieldRange DAY{0, true, 32, false, "day", ""};
constexpr FieldRange INCLINATION{0, true, 180, true, "i", "degrees"};
constexpr FieldRange NODE{0, true, 360, false, "node", "degrees"};
constexpr FieldRange PERIHELION_ARG{0, true, 360, false, "w", "degrees"};

constexpr SettingDefault value(double v) { return {DefaultFrom::Value, v, nullptr}; }
constexpr SettingDefault text(const char* t) { return {DefaultFrom::Text, 0, t}; }
constexpr SettingDefault today(DefaultFrom from) { return {from, 0, nullptr}; }
constexpr SettingDefault schedule(DaySchedule s) { return value(static_cast<double>(s)); }

constexpr SettingStore real(double& (*at)(JobSettings&)) { return {.real = at}; }
constexpr SettingStore single(float& (*at)(JobSettings&)) { return {.single = at}; }
constexpr SettingStore whole(std::int16_t& (*at)(JobSettings&)) { return {.whole = at}; }
constexpr SettingStore days(DaySchedule& (*at)(JobSettings&)) { return {.schedule = at}; }
constexpr SettingStore chars(char* (*at)(JobSettings&)) { return {.text = at}; }

// One row per schedule slot; the slot is the row's place after SUN_DAYS.
template <int Slot>
constexpr SettingDef scheduleRow(DaySchedule initial) {
    return {scheduleField(Slot), NO_FIELD, Schedule, 20, NO_RANGE, schedule(initial),
            days([](JobSettings& j) -> DaySchedule& { return j.planet.schedules[Slot]; })};
}

using enum DaySchedule;
using enum DefaultFrom;

constexpr SettingDef SETTINGS[] = {
    {PLANET_YEAR, NO_FIELD, Year, 4, {1890, true, 2090, true, "year", ""}, today(TodayYear),
     whole([](JobSettings& j) -> std::int16_t& { return j.planet.year; })},
    scheduleRow<0>(ThriceMonthly),
    scheduleRow<1>(FourTimesMonthly),
    scheduleRow<2>(ThriceMonthly),
    scheduleRow<3>(ThriceMonthly),
    scheduleRow<4>(ThriceMonthly),
    scheduleRow<5>(TwiceMonthly),
    scheduleRow<6>(TwiceMonthly),
    scheduleRow<7>(TwiceMonthly),
    scheduleRow<8>(TwiceMonthly),
    scheduleRow<SCHEDULE_MOON_SLOT>(EveryThirdDay),
    {PLANET_FILE, NO_FIELD, FileName, 20, NO_RANGE, today(PlanetFileOfYear),
     chars([](JobSettings& j) -> char* { return j.planet.fileName; })},

    {MINOR_NAME, NO_FIELD, Name, 19, NO_RANGE, text("Minor Planet"),
     chars([](JobSettings& j) -> char* { return j.minorPlanet.name; })},
    {MINOR_EPOCH_YEAR, NO_FIELD, Year, 4, YEAR_0_TO_9999, today(TodayYear),
     whole([](JobSettings& j) -> std::int16_t& { return j.minorPlanet.epoch.year; })},
    {MINOR_EPOCH_MONTH, NO_FIELD, Month, 3, NO_RANGE, today(TodayMonth),
     whole([](JobSettings& j) -> std::int16_t& { return j.minorPlanet.epoch.month; })},
    {MINOR_EPOCH_DAY, NO_FIELD, Real, 8, DAY, today(TodayDay),
     real([](JobSettings& j) -> double& { return j.minorPlanet.epoch.day; })},
    {MINOR_MEAN_ANOMALY, NO_FIELD, Real, 9, {0, true, 360, false, "M", "degrees"}, value(0),
     real([](JobSettings& j) -> double& { return j.minorPlanet.meanAnomaly; })},
    {MINOR_ECCENTRICITY, NO_FIELD, Real, 9, {0, true, 1, false, "e", ""}, value(0),
     real([](JobSettings& j) -> double& { return j.minorPlanet.eccentricity; })},
    {MINOR_SEMI_MAJOR_AXIS, NO_FIELD, Real, 9, {0, false, 100, false, "a", "AU"}, value(2.5),
     real([](JobSettings& j) -> double& { return j.minorPlanet.semiMajorAxis; })},
    {MINOR_INCLINATION, COMET_INCLINATION, Real, 9, INCLINATION, value(0),
     real([](JobSettings& j) -> double& { return j.minorBodyShared.inclination; })},
    {MINOR_NODE, COMET_NODE, Real, 9, NODE, value(0),
     real([](JobSettings& j) -> double& { return j.minorBodyShared.node; })},
    {MINOR_PERIHELION_ARG, COMET_PERIHELION_ARG, Real, 9, PERIHELION_ARG, value(0),
     real([](JobSettings& j) -> double& { return j.minorBodyShared.perihelionArg; })},
    {MINOR_H, NO_FIELD, Real, 4, {-9.9, true, 99.9, true, "H", ""}, value(5.0),
     single([](JobSettings& j) -> float& { return j.minorPlanet.magnitudeH; })},
    {MINOR_G, NO_FIELD, Real, 4, {0, true, 1, true, "G", ""}, value(0.2),
     single([](JobSettings& j) -> float& { return j.minorPlanet.magnitudeG; })},
    {MINOR_START_MONTH, COMET_START_MONTH, Month, 3, NO_RANGE, today(TodayMonth),
     whole([](JobSettings& j) -> std::int16_t& { return j.minorBodyShared.startMonth; })},
    {MINOR_START_YEAR, COMET_START_YEAR, Year, 4, YEAR_0_TO_9999, today(TodayYear),
     whole([](JobSettings& j) -> std::int16_t& { return j.minorBodyShared.startYear; })},
    {MINOR_FILE, NO_FIELD, FileName, 20, NO_RANGE, text("Asteroid.str"),
     chars([](JobSettings& j) -> char* { return j.minorPlanet.fileName; })},

    {COMET_NAME, NO_FIELD, Name, 19, NO_RANGE, text("Comet"),
     chars([](JobSettings& j) -> char* { return j.comet.name; })},
    {COMET_PERIHELION_YEAR, NO_FIELD, Year, 4, YEAR_0_TO_9999, today(TodayYear),
     whole([](JobSettings& j) -> std::int16_t& { return j.comet.perihelionDate.year; })},
    {COMET_PERIHELION_MONTH, NO_FIELD, Month, 3, NO_RANGE, today(TodayMonth),
     whole([](JobSettings& j) -> std::int16_t& { return j.comet.perihelionDate.month; })},
    {COMET_PERIHELION_DAY, NO_FIELD, Real, 8, DAY, today(TodayDay),
     real([](JobSettings& j) -> double& { return j.comet.perihelionDate.day; })},
    {COMET_ECCENTRICITY, NO_FIELD, Real, 9, {0, true, 5, false, "e", ""}, value(0),
     real([](JobSettings& j) -> double& { return j.comet.eccentricity; })},
    {COMET_PERIHELION_DISTANCE, NO_FIELD, Real, 9, {0, false, 100, false, "q", "AU"}, value(1.5),
     real([](JobSettings& j) -> double& { return j.comet.perihelionDistance; })},
    {COMET_G, NO_FIELD, Real, 4, {-9.9, true, 99.9, true, "g", ""}, value(10.0),
     single([](JobSettings& j) -> float& { return j.comet.magnitudeG; })},
    {COMET_K, NO_FIELD, Real, 4, {-9.9, true, 99.9, true, "k", ""}, value(10.0),
     single([](JobSettings& j) -> float& { return j.comet.magnitudeK; })},
    {COMET_FILE, NO_FIELD, FileName, 20, NO_RANGE, text("Comet.str"),
     chars([](JobSettings& j) -> char* { return j.comet.fileName; })},
};

// The row of each field id, so a look-up costs no search: catalogues put
// every value of hundreds of thousands of lines through it.
constexpr int LAST_FIELD_ID = INFORMATION_PREVIOUS;
constexpr auto SETTING_ROW_OF_FIELD = [] {
    std::array<std::int8_t, LAST_FIELD_ID + 1> rows{};
    rows.fill(-1);
    for (std::size_t row = 0; row < std::size(SETTINGS); ++row) {
        rows[static_cast<std::size_t>(SETTINGS[row].fieldId)] = static_cast<std::int8_t>(row);
        if (SETTINGS[row].mirrorId != NO_FIELD)
            rows[static_cast<std::size_t>(SETTINGS[row].mirrorId)] = static_cast<std::int8_t>(row);
    }
    return rows;
}();

const SettingDef* settingOfKind(int fieldId, SettingKind kind) {
    const SettingDef* setting = settingOf(fieldId);
    return setting != nullptr && setting->kind == kind ? setting : nullptr;
}

// shown: the value already rounded to the field.
void storeRounded(JobSettings& jobs, const SettingDef& setting, double shown) {
    if (setting.store.real) setting.store.real(jobs) = shown;
    if (setting.store.single) setting.store.single(jobs) = static_cast<float>(shown);
}

// The value rounded to the field when the setting takes it, else nothing. A
// whole number in range fits its field as it is (the widest year is 9999).
std::optional<double> accepted(const SettingDef& setting, double value) {
    if (!fieldRangeHolds(setting.range, value)) return std::nullopt;
    if (setting.kind == Year) return value;
    const double shown = roundToFieldWidth(value, setting.width);
    if (!fieldRangeHolds(setting.range, shown)) return std::nullopt;
    return shown;
}

void renamePlanetFile(JobSettings& jobs, long newYear) {
    // The digits of an accepted year never carry a sign or blank into the name.
    char newDigits[8];
    std::snprintf(newDigits, sizeof newDigits, "%ld", newYear);
    std::memcpy(jobs.planet.fileName + 4, newDigits, 4);
}

}  // namespace

const SettingDef* settingOf(int fieldId) {
    if (fieldId < 0 || fieldId > LAST_FIELD_ID) return nullptr;
    const int row = SETTING_ROW_OF_FIELD[static_cast<std::size_t>(fieldId)];
    return row < 0 ? nullptr : &SETTINGS[row];
}

const SettingDef* settingsBegin() { return std::begin(SETTINGS); }
const SettingDef* settingsEnd() { return std::end(SETTINGS); }

double roundToFieldWidth(double value, int width) {
    // A whole number whose digits and sign fit the width comes back as it is
    // (the cut never reaches its digits); the common days and defaults skip
    // the text.
    if (width >= 1 && width <= 15 && std::trunc(value) == value && std::fabs(value) < std::pow(10.0, width - 1))
        return value;
    char text[400];
    if (!formatReal(value, width, text, sizeof text)) return value;
    if (width >= 0 && width < static_cast<int>(sizeof text)) text[width] = '\0';
    return parseReal(text);
}

bool settingAccepts(const SettingDef& setting, double value) {
    return (setting.kind == Year || setting.kind == Real) && accepted(setting, value).has_value();
}

JobSettings defaultJobSettings(int year, int month, int day) {
    if (year < 1600 || year > 9999) year = 1998;
    if (month < 1 || month > 12) month = 1;  // indexes monthNames
    JobSettings jobs{};
    for (const SettingDef& setting : SETTINGS) {
        const SettingDefault& initial = setting.initial;
        double number = initial.value;
        if (initial.from == TodayYear) number = year;
        if (initial.from == TodayMonth) number = month;
        if (initial.from == TodayDay) number = day;
        switch (setting.kind) {
            case Year:
            case Month: setting.store.whole(jobs) = static_cast<std::int16_t>(number); break;
            case Real: storeRounded(jobs, setting, roundToFieldWidth(number, setting.width)); break;
            case Schedule: setting.store.schedule(jobs) = static_cast<DaySchedule>(static_cast<int>(number)); break;
            case Name:
            case FileName: {
                char* stored = setting.store.text(jobs);
                const auto capacity = static_cast<std::size_t>(setting.width) + 1;
                if (initial.from == PlanetFileOfYear) std::snprintf(stored, capacity, "plan%d.str", year);
                else std::snprintf(stored, capacity, "%s", initial.text);
                break;
            }
        }
    }
    return jobs;
}

bool planetFileFollowsYear(const PlanetJob& job) {
    char year[8];
    std::snprintf(year, sizeof year, "%d", static_cast<int>(job.year));
    return std::strlen(job.fileName) >= 8 && std::strlen(year) >= 4 && std::memcmp(job.fileName + 4, year, 4) == 0;
}

bool setRealSetting(JobSettings& jobs, int fieldId, double value) {
    const SettingDef* setting = settingOfKind(fieldId, Real);
    if (setting == nullptr) return false;
    const std::optional<double> shown = accepted(*setting, value);
    if (!shown) return false;
    storeRounded(jobs, *setting, *shown);
    return true;
}

bool setRealSettingAboveRange(JobSettings& jobs, int fieldId, double value) {
    const SettingDef* setting = settingOfKind(fieldId, Real);
    if (setting == nullptr || !std::isfinite(value)) return false;
    const FieldRange& range = setting->range;
    if (value < range.high || (value == range.high && range.highIncluded)) return false;
    storeRounded(jobs, *setting, roundToFieldWidth(value, setting->width));
    return true;
}

bool setYearSetting(JobSettings& jobs, int fieldId, long value) {
    const SettingDef* setting = settingOfKind(fieldId, Year);
    if (setting == nullptr || !settingAccepts(*setting, static_cast<double>(value))) return false;
    if (setting->fieldId == PLANET_YEAR && planetFileFollowsYear(jobs.planet)) renamePlanetFile(jobs, value);
    setting->store.whole(jobs) = static_cast<std::int16_t>(value);
    return true;
}

bool setToggleSetting(JobSettings& jobs, int fieldId, int value) {
    const SettingDef* setting = settingOf(fieldId);
    if (setting == nullptr) return false;
    if (setting->kind == Month && value >= 1 && value <= 12) {
        setting->store.whole(jobs) = static_cast<std::int16_t>(value);
        return true;
    }
    if (setting->kind == Schedule && value >= 0 && value < SCHEDULE_KINDS) {
        setting->store.schedule(jobs) = static_cast<DaySchedule>(value);
        return true;
    }
    return false;
}

bool setNameSetting(JobSettings& jobs, int fieldId, const char* text) {
    const SettingDef* setting = settingOfKind(fieldId, Name);
    if (setting == nullptr) return false;
    std::snprintf(setting->store.text(jobs), static_cast<std::size_t>(setting->width) + 1, "%s", text);
    return true;
}

bool setFileNameSetting(JobSettings& jobs, int fieldId, const char* text) {
    const SettingDef* setting = settingOfKind(fieldId, FileName);
    if (setting == nullptr) return false;
    normaliseFileName(setting->store.text(jobs), text);
    return true;
}

int toggleSettingValue(const JobSettings& jobs, int fieldId) {
    const SettingDef* setting = settingOf(fieldId);
    if (setting == nullptr) return -1;
    // The stores hand out references a setter writes through; a copy is
    // read instead of the caller's job.
    JobSettings copy = jobs;
    if (setting->kind == Month) return setting->store.whole(copy);
    if (setting->kind == Schedule) return static_cast<int>(setting->store.schedule(copy));
    return -1;
}

int nextToggleValue(const SettingDef& setting, int value) {
    if (setting.kind == Month) return value >= 12 ? 1 : value + 1;
    return (value + 1) % SCHEDULE_KINDS;
}
