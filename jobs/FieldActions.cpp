#include "jobs/FieldActions.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "console/KeyCodes.h"
#include "forms/FieldBuffers.h"
#include "forms/FormDrawing.h"
#include "forms/NumberText.h"
#include "jobs/FieldRange.h"
#include "jobs/FileNames.h"
#include "jobs/JobSettings.h"

namespace {

using ActionFunction = int (*)(int fieldId, const char* text, int key);

const char* textOrEmpty(const char* text) { return text ? text : ""; }

// A real field: the field whose width shapes the stored value, the field on
// the other form that shows the same setting, and where the value goes. The
// accepted ranges are the table the command line checks its values against.
struct RealFieldRule {
    std::int16_t id;
    std::int16_t shownIn;
    std::int16_t mirroredIn;  // -1: none
    double* storedDouble;
    float* storedFloat;
};

const RealFieldRule REAL_FIELD_RULES[] = {
    {83, 83, -1, &minorPlanetJob.epoch.day, nullptr},
    {84, 84, -1, &minorPlanetJob.meanAnomaly, nullptr},
    {85, 85, -1, &minorPlanetJob.eccentricity, nullptr},
    {86, 86, -1, &minorPlanetJob.semiMajorAxis, nullptr},
    {87, 87, 126, &minorBodyShared.inclination, nullptr},
    {126, 87, 126, &minorBodyShared.inclination, nullptr},
    {88, 88, 127, &minorBodyShared.node, nullptr},
    {127, 88, 127, &minorBodyShared.node, nullptr},
    {89, 89, 128, &minorBodyShared.perihelionArg, nullptr},
    {128, 89, 128, &minorBodyShared.perihelionArg, nullptr},
    {90, 90, -1, nullptr, &minorPlanetJob.magnitudeH},
    {91, 91, -1, nullptr, &minorPlanetJob.magnitudeG},
    {123, 123, -1, &cometJob.perihelionDate.day, nullptr},
    {124, 124, -1, &cometJob.eccentricity, nullptr},
    {125, 125, -1, &cometJob.perihelionDistance, nullptr},
    {129, 129, -1, nullptr, &cometJob.magnitudeG},
    {130, 130, -1, nullptr, &cometJob.magnitudeK},
};

int realField(int fieldId, const char* text, int key) {
    for (const RealFieldRule& rule : REAL_FIELD_RULES) {
        if (rule.id != fieldId) continue;
        const double v = parseReal(textOrEmpty(text));
        if (!fieldAccepts(rule.id, v)) return key;
        const double shown = setFieldReal(rule.shownIn, v);
        if (rule.storedDouble) *rule.storedDouble = shown;
        if (rule.storedFloat) *rule.storedFloat = static_cast<float>(shown);
        if (rule.mirroredIn >= 0) setFieldReal(rule.mirroredIn, v);
        return key;
    }
    return key;
}

int doNothing(int, const char*, int key) { return key; }

int closeForm(int, const char*, int) { return DOS_KEY_ESC; }

int planetYear(int, const char* text, int key) {
    setPlanetYear(textOrEmpty(text));
    return key;
}

int stepSchedule(int fieldId, const char*, int key) {
    DaySchedule& schedule = planetJob.schedules[fieldId - 41];
    const int next = (static_cast<int>(schedule) + 1) % SCHEDULE_KINDS;
    schedule = static_cast<DaySchedule>(next);
    setFieldText(fieldId, scheduleNames[next]);
    return key;
}

int fileName(int fieldId, const char* text, int key) {
    char* name = fieldId == 51 ? planetJob.fileName : fieldId == 94 ? minorPlanetJob.fileName : cometJob.fileName;
    normaliseFileName(name, textOrEmpty(text));
    setFieldText(fieldId, name);
    return key;
}

int bodyName(int fieldId, const char* text, int key) {
    char* name = fieldId == 80 ? minorPlanetJob.name : cometJob.name;
    std::snprintf(name, BODY_NAME_CAPACITY, "%s", textOrEmpty(text));
    setFieldText(fieldId, textOrEmpty(text));
    return key;
}

int yearField(int fieldId, const char* text, int key) {
    const long v = parseInteger(textOrEmpty(text));
    if (!fieldAccepts(fieldId, static_cast<double>(v))) return key;
    const auto year = static_cast<std::int16_t>(v);
    switch (fieldId) {
        case 81:
            minorPlanetJob.epoch.year = year;
            setFieldInt(81, year);
            break;
        case 121:
            cometJob.perihelionDate.year = year;
            setFieldInt(121, year);
            break;
        default:  // 93, 132
            minorBodyShared.startYear = year;
            setFieldInt(93, year);
            setFieldInt(132, year);
            break;
    }
    return key;
}

std::int16_t nextMonth(std::int16_t month) { return static_cast<std::int16_t>(month >= 12 ? 1 : month + 1); }

int stepMonth(int fieldId, const char*, int key) {
    switch (fieldId) {
        case 82:
            minorPlanetJob.epoch.month = nextMonth(minorPlanetJob.epoch.month);
            setFieldText(82, monthNames[minorPlanetJob.epoch.month]);
            break;
        case 122:
            cometJob.perihelionDate.month = nextMonth(cometJob.perihelionDate.month);
            setFieldText(122, monthNames[cometJob.perihelionDate.month]);
            break;
        default:  // 92, 131
            minorBodyShared.startMonth = nextMonth(minorBodyShared.startMonth);
            setFieldText(92, monthNames[minorBodyShared.startMonth]);
            setFieldText(131, monthNames[minorBodyShared.startMonth]);
            break;
    }
    return key;
}

struct RunSlot {
    std::int16_t fieldId;
    RunFunction run;
};

RunSlot runSlots[] = {{52, nullptr}, {95, nullptr}, {134, nullptr}};

int runCalculation(int fieldId, const char*, int key) {
    for (const RunSlot& slot : runSlots) {
        if (slot.fieldId != fieldId || slot.run == nullptr) continue;
        slot.run();
        drawForm(formOfField(fieldId));
    }
    return key;
}

struct FieldActionEntry {
    std::int16_t id;
    ActionFunction action;
};

const FieldActionEntry FIELD_ACTIONS[] = {
    {0, doNothing},       {1, doNothing},       {2, doNothing},      {3, doNothing},
    {4, closeForm},       {53, closeForm},      {96, closeForm},     {135, closeForm},
    {160, closeForm},

    {40, planetYear},
    {41, stepSchedule},   {42, stepSchedule},   {43, stepSchedule},  {44, stepSchedule},
    {45, stepSchedule},   {46, stepSchedule},   {47, stepSchedule},  {48, stepSchedule},
    {49, stepSchedule},   {50, stepSchedule},
    {51, fileName},
    {52, runCalculation},

    {80, bodyName},       {81, yearField},      {82, stepMonth},     {83, realField},
    {84, realField},      {85, realField},      {86, realField},     {87, realField},
    {88, realField},      {89, realField},      {90, realField},     {91, realField},
    {92, stepMonth},      {93, yearField},      {94, fileName},      {95, runCalculation},

    {120, bodyName},      {121, yearField},     {122, stepMonth},    {123, realField},
    {124, realField},     {125, realField},     {126, realField},    {127, realField},
    {128, realField},     {129, realField},     {130, realField},    {131, stepMonth},
    {132, yearField},     {133, fileName},      {134, runCalculation},
};

}  // namespace

int fieldAction(int fieldId, const char* text, int key) {
    for (const FieldActionEntry& entry : FIELD_ACTIONS)
        if (entry.id == fieldId) return entry.action(fieldId, text, key);
    return key;
}

bool setRunAction(int fieldId, RunFunction run) {
    for (RunSlot& slot : runSlots) {
        if (slot.fieldId == fieldId) {
            slot.run = run;
            return true;
        }
    }
    return false;
}

void setPlanetYear(const char* text) {
    const long v = parseInteger(text);
    if (!fieldAccepts(40, static_cast<double>(v))) return;

    char oldYear[8];
    char newYear[8];
    std::snprintf(oldYear, sizeof oldYear, "%d", static_cast<int>(planetJob.year));
    // The digits of the accepted value: within the 4-cell field they are the
    // typed text, and they never carry a sign or blank into the file name.
    std::snprintf(newYear, sizeof newYear, "%ld", v);
    char* yearInName = planetJob.fileName + 4;
    if (std::strlen(planetJob.fileName) >= 8 && std::strlen(oldYear) >= 4 && std::memcmp(yearInName, oldYear, 4) == 0) {
        std::memcpy(yearInName, newYear, 4);
        setFieldText(51, planetJob.fileName);
        redrawField(51);
    }
    planetJob.year = static_cast<std::int16_t>(v);
    setFieldInt(40, planetJob.year);
}
