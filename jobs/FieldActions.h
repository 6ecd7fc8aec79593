// What every form field does when the form loop hands it over: validate the
// text, store the value in the job settings and write its canonical text back
// into the field. Selected by field id from one table.
#pragma once

#include "jobs/SettingSchema.h"

// Performs the action of the field and returns the key code, 27 for the
// buttons that close their form. Ids without an action return the key.
// text is the field's edited text for text and number fields, else null.
int fieldAction(int fieldId, const char* text, int key);

// The runs behind the three "Execute Calculation" fields are
// supplied from outside; until one is, Enter on its field does nothing. Null
// removes a run. False for any other id.
using RunFunction = void (*)();
bool setRunAction(int fieldId, RunFunction run);

// Writes the setting's value as the job settings hold it into the field and
// into the field of the other form showing the same setting, without
// drawing. Nothing for a field without a setting.
void showSetting(int fieldId);
// The same for a setting given as a value: a real shows the value given, in
// the field's format, as when it is typed.
void showGivenSetting(const GivenSetting& setting);
