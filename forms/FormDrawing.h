// Drawing forms, their field values, the focus colours and the help panel.
#pragma once

#include <cstdint>

#include "forms/FormTables.h"

// The help panel of the form drawn last, and the help index it shows now
// (-1 at start and after each drawing of a help panel).
extern Rect helpPanelRect;
extern std::int16_t lastHelpShown;

// Writes the field's text at its place in the current colours, blanks over the
// rest of its width, and leaves the cursor on its first cell. Only fields with
// a value buffer are drawn.
void drawFieldValue(int fieldIndex);
void redrawField(int fieldId);

// Recolours the field's cells on the screen, whatever they show.
void paintField(int fieldIndex, int foreground, int background);

// The panel, the help panel, the labels and the field values of the form.
void drawForm(int formId);

void drawHelpPanel(const Rect& rect);

// Shows the help text in the help panel unless it is already shown; a
// negative index only forgets what is shown, 29 or more is ignored.
void showHelp(int helpIndex);
