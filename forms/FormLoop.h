// Modal forms: the focus, its highlight and help, moves by key, and the hand
// over of every confirmed field to its field action.
#pragma once

// Shows the form and returns when its field action closes it. The focus
// starts on the field at focusIndex, or on the form's first field when it
// is negative.
void openForm(int formId, int focusIndex = -1);

// Shows the menu as if Enter had been pressed on its item that opens
// targetForm: that form opens with the focus on the field at focusIndex, and
// when it closes the menu goes on as it does after that Enter.
void openFormThrough(int menuFormId, int targetForm, int focusIndex);

// The index of the form's command field ("Execute Calculation"), or -1.
int commandFieldOf(int formId);

// Runs the form from the field at that index until a field action returns Esc.
void runFormLoop(int fieldIndex);

// One turn of the field at that index. Text and number fields return 13, 72,
// 80 or 15; other kinds the first code of the key read (0 for an extended key,
// whose second code is still waiting), or what the field action made of it.
int handleFieldKey(int fieldIndex);
