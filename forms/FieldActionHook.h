// The form loop hands every confirmed field to the field actions, which live
// with the job settings above this layer; they are plugged in here at start.
#pragma once

// Given a field id, the field's text (null for fields without a value) and the
// key code that ended the field's turn; returns the key code, 27 to close the
// form.
using FieldActionHandler = int (*)(int fieldId, const char* text, int key);

void setFieldActionHandler(FieldActionHandler handler);

// The installed action, or the key unchanged when none is installed.
int callFieldAction(int fieldId, const char* text, int key);
