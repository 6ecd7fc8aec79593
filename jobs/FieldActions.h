// What every form field does when the form loop hands it over: validate the
// text, store the value in the job settings and write its canonical text back
// into the field. Selected by field id from one table.
#pragma once

// Performs the action of the field and returns the key code, 27 for the
// buttons that close their form. Ids without an action return the key.
// text is the field's edited text for text and number fields, else null.
int fieldAction(int fieldId, const char* text, int key);

// The runs behind the three "Execute Calculation" fields (52, 95, 134) are
// supplied from outside; until one is, Enter on its field does nothing. Null
// removes a run. False for any other id.
using RunFunction = void (*)();
bool setRunAction(int fieldId, RunFunction run);

// Accepts a typed planet year from 1890 to 2090 and, when characters 5 to 8 of
// the planet file name (the year of the default "plan" name) are still the old
// year, puts the new year there, whatever the first four characters are.
void setPlanetYear(const char* text);
