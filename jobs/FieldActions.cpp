#include "jobs/FieldActions.h"

#include <cstdint>

#include "console/KeyCodes.h"
#include "forms/FieldBuffers.h"
#include "forms/FormDrawing.h"
#include "forms/NumberText.h"
#include "jobs/JobSettings.h"
#include "jobs/SettingSchema.h"

namespace {

using ActionFunction = int (*)(int fieldId, const char* text, int key);

const char* textOrEmpty(const char* text) { return text ? text : ""; }

// The field of the setting and the field of the other form mirroring it.
template <typename Show>
void forBothFields(const SettingDef& setting, Show show) {
    show(setting.fieldId);
    if (setting.mirrorId != NO_FIELD) show(setting.mirrorId);
}

// The typed text is what both fields then show, in the field's own format;
// the job keeps it rounded to what the field shows.
int realField(int fieldId, const char* text, int key) {
    const double v = parseReal(textOrEmpty(text));
    if (setRealSetting(jobSettings, fieldId, v)) showGivenSetting({static_cast<std::int16_t>(fieldId), v});
    return key;
}

int doNothing(int, const char*, int key) { return key; }

int closeForm(int, const char*, int) { return DOS_KEY_ESC; }

int yearField(int fieldId, const char* text, int key) {
    const bool fileFollows = fieldId == PLANET_YEAR && planetFileFollowsYear(planetJob);
    if (!setYearSetting(jobSettings, fieldId, parseInteger(textOrEmpty(text)))) return key;
    if (fileFollows) {
        showSetting(PLANET_FILE);
        redrawField(PLANET_FILE);
    }
    showSetting(fieldId);
    return key;
}

int stepToggle(int fieldId, const char*, int key) {
    const SettingDef& setting = *settingOf(fieldId);
    setToggleSetting(jobSettings, fieldId, nextToggleValue(setting, toggleSettingValue(jobSettings, fieldId)));
    showSetting(fieldId);
    return key;
}

int fileName(int fieldId, const char* text, int key) {
    setFileNameSetting(jobSettings, fieldId, textOrEmpty(text));
    showSetting(fieldId);
    return key;
}

// The field keeps the text as typed, blanks and all, as the job does.
int bodyName(int fieldId, const char* text, int key) {
    setNameSetting(jobSettings, fieldId, textOrEmpty(text));
    setFieldText(fieldId, textOrEmpty(text));
    return key;
}

struct RunSlot {
    std::int16_t fieldId;
    RunFunction run;
};

RunSlot runSlots[] = {{PLANET_EXECUTE, nullptr}, {MINOR_EXECUTE, nullptr}, {COMET_EXECUTE, nullptr}};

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

// The fields without a setting; those with one act by the setting's kind.
const FieldActionEntry FIELD_ACTIONS[] = {
    {MENU_PLANETS, doNothing},          {MENU_MINOR_PLANETS, doNothing}, {MENU_COMETS, doNothing},
    {MENU_INFORMATION, doNothing},      {MENU_QUIT, closeForm},          {PLANET_PREVIOUS, closeForm},
    {MINOR_PREVIOUS, closeForm},        {COMET_PREVIOUS, closeForm},     {INFORMATION_PREVIOUS, closeForm},
    {PLANET_EXECUTE, runCalculation},   {MINOR_EXECUTE, runCalculation}, {COMET_EXECUTE, runCalculation},
};

ActionFunction settingAction(SettingKind kind) {
    switch (kind) {
        case SettingKind::Year: return yearField;
        case SettingKind::Real: return realField;
        case SettingKind::Month:
        case SettingKind::Schedule: return stepToggle;
        case SettingKind::Name: return bodyName;
        case SettingKind::FileName: return fileName;
    }
    return doNothing;
}

}  // namespace

int fieldAction(int fieldId, const char* text, int key) {
    if (const SettingDef* setting = settingOf(fieldId)) return settingAction(setting->kind)(fieldId, text, key);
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

void showGivenSetting(const GivenSetting& given) {
    const SettingDef* setting = settingOf(given.fieldId);
    if (setting == nullptr || setting->kind != SettingKind::Real) return showSetting(given.fieldId);
    forBothFields(*setting, [&given](int id) { setFieldReal(id, given.value); });
}

void showSetting(int fieldId) {
    const SettingDef* setting = settingOf(fieldId);
    if (setting == nullptr) return;
    JobSettings& jobs = jobSettings;
    forBothFields(*setting, [&](int id) {
        switch (setting->kind) {
            case SettingKind::Year:
            case SettingKind::Month: {
                const std::int16_t value = setting->store.whole(jobs);
                if (setting->kind == SettingKind::Year) setFieldInt(id, value);
                else setFieldText(id, monthNames[value]);
                break;
            }
            case SettingKind::Real:
                setFieldReal(id, setting->store.real ? setting->store.real(jobs) : setting->store.single(jobs));
                break;
            case SettingKind::Schedule:
                setFieldText(id, scheduleNames[static_cast<int>(setting->store.schedule(jobs))]);
                break;
            case SettingKind::Name:
            case SettingKind::FileName: setFieldText(id, setting->store.text(jobs)); break;
        }
    });
}
